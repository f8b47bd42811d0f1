// Lists written as one text: the rows of a pop-up menu's InitialValue and
// the tabs of a tab panel's TabDefinition. Pieces are separated by carriage
// returns (and, for tab definitions, NUL characters too); a last piece
// without a separator is a row as well, while the empty rest after a final
// separator is not.
#pragma once
#include <string_view>
#include <vector>

namespace quil {

enum class RowSeparators { kCarriageReturn, kCarriageReturnOrNul };

std::vector<std::string_view> splitRows(std::string_view text, RowSeparators separators);

}  // namespace quil
