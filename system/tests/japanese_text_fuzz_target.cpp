// libFuzzer entry: any failing property stops the run with its description.
#include <cstdio>
#include <cstdlib>

#include "japanese_text_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string failure = quil::checkJapaneseTextProperties(data, size);
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    std::abort();
  }
  return 0;
}
