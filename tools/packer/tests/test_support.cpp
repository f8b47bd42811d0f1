/*
 * Shared helpers for the packer tests. Fixtures are read from the folder given by
 * QUILPACK_FIXTURE_DIR and parsed with readCoffObject. The decoders read packer output back the
 * way a loader would: the data relocation word list, the link records in code2, chains of sites
 * threaded through code1, and zero-terminated strings. On malformed input they add a non-fatal
 * gtest failure and stop or skip ahead rather than read past the end.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include "runtime/base/hex_text.h"
#include "tools/packer/coff_reader.h"
#include "tools/packer/file_io.h"

namespace quil::test {

std::string fixturePath(const std::string& objectName) {
  return std::string(QUILPACK_FIXTURE_DIR) + "/" + objectName;
}

ObjectFile loadFixture(const std::string& objectName) {
  return {objectName, readCoffObject(readWholeFile(fixturePath(objectName)), objectName)};
}

std::vector<ObjectFile> loadFixtures(const std::vector<std::string>& objectNames) {
  std::vector<ObjectFile> objects;
  for (const std::string& name : objectNames) objects.push_back(loadFixture(name));
  return objects;
}

// A cursor starts at 0. A skip word moves it by its byte count, and a run word records one
// relocation per word at the cursor, 4 bytes apart. Code-pointer runs count as code-base
// relocations, other kinds are ignored without moving the cursor, and a trailing odd byte is not
// read. Example: 4000 4200 800B 4200 gives 0 code, 4 data, then 8 + 12 = 20 data.
std::vector<DataRelocation> decodeRelocationList(const Bytes& data2) {
  std::vector<DataRelocation> found;
  std::uint32_t cursor = 0;
  for (std::size_t i = 0; i + 1 < data2.size(); i += 2) {
    const std::uint16_t w = readLE16(&data2[i]);
    const std::uint16_t kind = relocRunKind(w);
    if (isRelocSkip(w)) {
      cursor += relocSkipBytes(w);
    } else if (kind == kRelocCodeRun || kind == kRelocDataRun || kind == kRelocCodePointerRun) {
      const RelocationBase base =
          kind == kRelocDataRun ? RelocationBase::Data : RelocationBase::Code;
      for (std::uint32_t n = relocRunWords(w); n > 0; --n, cursor += 4)
        found.push_back({cursor, base});
    }
  }
  return found;
}

// Symbol records have a fixed header that holds a name length byte, followed by the name; data
// address records have one fixed size. A truncated record fails the test and ends the walk.
std::vector<LinkRecord> decodeLinkRecords(const Bytes& code2) {
  std::vector<LinkRecord> records;
  std::size_t at = 0;
  while (at < code2.size()) {
    const std::uint8_t kind = code2[at];
    if (kind == kLinkSymbol) {
      EXPECT_LE(at + kLinkRecordName, code2.size()) << "truncated symbol link";
      if (at + kLinkRecordName > code2.size()) break;
      const std::size_t name = at + kLinkRecordName;
      const std::size_t n = code2[at + kLinkRecordNameLength];
      EXPECT_LE(name + n, code2.size()) << "truncated name";
      if (name + n > code2.size()) break;
      records.push_back({kind, readLE32(&code2[at + kLinkRecordWord]),
                         std::string(code2.begin() + name, code2.begin() + name + n)});
      at = name + n;
    } else if (kind == kLinkDataAddress) {
      EXPECT_LE(at + kDataAddressRecordSize, code2.size()) << "truncated data address";
      if (at + kDataAddressRecordSize > code2.size()) break;
      records.push_back({kind, readLE32(&code2[at + kLinkRecordWord]), ""});
      at += kDataAddressRecordSize;
    } else {
      // An unknown kind is reported and skipped one byte at a time, so the walk still reaches the
      // end.
      ADD_FAILURE() << "the packer wrote link record kind " << int(kind);
      ++at;
    }
  }
  return records;
}

// Each site holds the little-endian offset of the next, and the walk ends at kChainEnd. A site
// without 4 bytes left, or more sites than code1 has bytes (as a cycle would cause), fails the
// test instead of reading out of range or looping forever.
std::vector<std::uint32_t> walkChain(const Bytes& code1, std::uint32_t head) {
  std::vector<std::uint32_t> sites;
  for (std::uint32_t site = head; site != kChainEnd;) {
    if (site + 4 > code1.size() || sites.size() > code1.size()) {
      ADD_FAILURE() << "chain leaves the code image at " << hexText(site);
      break;
    }
    sites.push_back(site);
    site = readLE32(&code1[site]);
  }
  return sites;
}

std::string stringAt(const Bytes& image, std::uint32_t offset) {
  // Reads up to a zero byte or the end of the image; an offset at or past the end gives an empty
  // string.
  std::string s;
  while (offset < image.size() && image[offset] != 0) s += static_cast<char>(image[offset++]);
  return s;
}

}  // namespace quil::test
