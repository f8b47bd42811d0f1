// Helpers shared by the packer tests: fixture objects, and readers that
// decode the image blobs the way the run-time's loader does, so that tests
// check what the loader will see rather than the writer's own idea of it.
#ifndef QUIL_PACKER_TESTS_TEST_SUPPORT_H
#define QUIL_PACKER_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/base/byte_order.h"
#include "tools/packer/image_layout.h"
#include "tools/packer/relocation_list.h"
#include "tools/sdk/image_format.h"

namespace quil::test {

std::string fixturePath(const std::string& objectName);
ObjectFile loadFixture(const std::string& objectName);
std::vector<ObjectFile> loadFixtures(const std::vector<std::string>& objectNames);

// The loader's walk over data2: every relocated word with its base.
std::vector<DataRelocation> decodeRelocationList(const Bytes& data2);

struct LinkRecord {
  std::uint8_t kind;
  std::uint32_t value;  // chain head or code offset
  std::string name;     // symbol links only
};

// The loader's walk over code2. Fails the current test on a malformed stream.
std::vector<LinkRecord> decodeLinkRecords(const Bytes& code2);

// The call sites of a chain, following the next-offset words from head.
std::vector<std::uint32_t> walkChain(const Bytes& code1, std::uint32_t head);

// A NUL-terminated string at `offset` in `image`.
std::string stringAt(const Bytes& image, std::uint32_t offset);

}  // namespace quil::test

#endif
