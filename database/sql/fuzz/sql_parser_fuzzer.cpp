// libFuzzer target: arbitrary bytes as SQL text. Parsing must accept or
// refuse with a code and a message, never crash, hang or recurse deeply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/sql/sql_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quil::db::sql;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Statement statement;
  SqlError error;
  const bool parsed = parseStatement(text, &statement, &error);
  // A refusal always says why; an accepted statement never carries an error.
  if (parsed == error.failed() || (!parsed && error.message.empty())) std::abort();
  return 0;
}
