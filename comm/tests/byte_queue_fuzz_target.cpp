// The byte queue against a plain string: every sequence of appends, takes,
// consumes and in-place tail fills leaves both holding the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comm/byte_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quil::ByteQueue q;
  std::string model;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const size_t n = data[i + 1];
    switch (data[i] % 5) {
      case 0:
        q.append(reinterpret_cast<const char*>(data), std::min(n, size));
        model.append(reinterpret_cast<const char*>(data), std::min(n, size));
        break;
      case 1: {
        const std::string got = q.take(n);
        if (got != model.substr(0, got.size()) || got.size() != std::min(n, model.size()))
          std::abort();
        model.erase(0, got.size());
        break;
      }
      case 2:
        q.consume(n);
        model.erase(0, std::min(n, model.size()));
        break;
      case 3:
        if (q.takeAll() != model) std::abort();
        model.clear();
        break;
      case 4: {  // a receive that fills part of the room it asked for
        const size_t used = std::min(n / 2, size);
        std::memcpy(q.reserveTail(n + 1), data, used);
        q.commitTail(used);
        model.append(reinterpret_cast<const char*>(data), used);
        break;
      }
    }
    if (q.size() != model.size() || std::string(q.data(), q.size()) != model) std::abort();
  }
  return 0;
}
