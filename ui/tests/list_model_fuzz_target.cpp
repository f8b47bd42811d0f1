// Any bytes as a list's initial text and ColumnWidths text, then a script of
// list operations driven by the remaining bytes: the model never reads
// outside its rows, keeps its anchor on a row, and gives no negative width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/list_column_widths.h"
#include "ui/list_rows.h"

// The first three bytes steer the run: data[0] places the split between list text and script,
// data[1] gives the width and the list's flags, data[2] the column count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // size - 3 is the divisor below, so three bytes alone would divide by zero.
  if (size < 4) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  // split lies in 3 .. size - 1; size 10 with data[0] 20 gives 20 % 7 + 3 = 9: text is bytes 3 to
  // 8, script byte 9.
  const size_t split = data[0] % (size - 3) + 3;
  const std::string_view text = all.substr(3, split - 3), script = all.substr(split);

  // A signed byte times 8 gives widths from -1024 to 1016, and 0 to 69 columns runs past the
  // 64-column cap.
  for (int w : quil::computeColumnWidths(int(int8_t(data[1])) * 8, data[2] % 70, text))
    if (w < 0) std::abort();

  quil::ListRows rows;
  rows.hierarchical = data[1] & 1;
  rows.selectionType =
      (data[1] & 2) ? quil::ListSelectionType::kMultiple : quil::ListSelectionType::kSingle;
  rows.loadInitialText(text, data[1] & 4);
  for (size_t i = 0; i + 1 < script.size(); i += 2) {
    // Rows run from -1 to count(), one outside at each end: with 3 rows, byte 9 gives 9 % 5 - 1 =
    // 3.
    const int row = int(uint8_t(script[i + 1])) % (rows.count() + 2) - 1;
    const uint32_t mods =
        (script[i] & 0x10 ? quil::kListShift : 0) | (script[i] & 0x20 ? quil::kListControl : 0);
    switch (script[i] & 0x0F) {
      case 0:
        rows.addRow("r", script[i] & 0x40);
        break;
      case 1:
        rows.insertRow(row, "i");
        break;
      case 2:
        rows.removeRow(row);
        break;
      case 3:
        rows.click(row, mods);
        break;
      case 4:
        rows.dragTo(row);
        break;
      case 5:
        rows.arrowKey(script[i] & 0x40 ? quil::kListKeyUp : quil::kListKeyDown, mods);
        break;
      case 6:
        rows.beginExpand(row);
        break;
      case 7:
        rows.endExpand();
        break;
      case 8:
        // removeDescendants follows only a collapse that reported a change, the same order the
        // native test uses.
        if (rows.collapse(row)) rows.removeDescendants(row);
        break;
      case 9:
        rows.sortByColumn(uint8_t(script[i + 1]) % 66 - 1, script[i] & 0x40);
        break;
      case 10:
        // Where char is signed the column can be negative; validCell rejects it before the write.
        if (rows.validCell(row, script[i + 1] % 64))
          rows.cellForWrite(row, script[i + 1] % 64).text = "c";
        break;
      default:
        rows.clickOutside();
        break;
    }
    // The invariants, checked after every step.
    if (rows.anchor() < -1 || rows.anchor() >= rows.count()) std::abort();
    if (rows.expandingFolder() < -1 || rows.expandingFolder() >= rows.count()) std::abort();
    if (rows.selectionType == quil::ListSelectionType::kSingle && rows.selectedCount() > 1)
      std::abort();
  }
  return 0;
}
