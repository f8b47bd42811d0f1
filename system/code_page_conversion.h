// Converting bytes from one code page to another: through UTF-16 with the
// platform's code-page services, and through Shift-JIS with the run-time's
// own converters for EUC-JP and ISO-2022-JP (see encoding_code_pages.h for
// the numbers).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace quil {

// Converts text[0, n) from code page `source` to `destination` into `out`.
// False when the text yields no characters or the platform refuses a code
// page. Equal code pages copy the text.
bool convertCodePages(int32_t source, int32_t destination, const uint8_t* text, size_t n,
                      std::string& out);

}  // namespace quil
