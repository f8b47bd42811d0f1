// Packs objects that the real toolchain built and checks the image the way
// the run-time will read it.
#include "tools/packer/packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "runtime/base/hex_text.h"
#include "test_support.h"
#include "tools/packer/coff_format.h"
#include "tools/packer/link_records.h"
#include "tools/sdk/image_format.h"

namespace quil {
namespace {

// Routine starts in code1, checking that routines lie back to back, each
// from 55 89 E5 to the 0 that ends the frame map behind C9 C3 2F.
std::vector<std::uint32_t> routineStarts(const Bytes& code) {
  // Walks code1 from offset 0: expects a prologue at each start, scans byte by byte to the end
  // marker, steps over the frame map to its 0, and takes the following byte as the next routine's
  // start.
  std::vector<std::uint32_t> starts;
  std::size_t at = 0;
  while (at < code.size()) {
    const Bytes prologue(std::begin(kRoutinePrologue), std::end(kRoutinePrologue));
    // The min keeps the slice inside the code when fewer bytes remain than the prologue is long.
    EXPECT_EQ(Bytes(code.begin() + at, code.begin() + std::min(code.size(), at + prologue.size())),
              prologue)
        << "no prologue at " << hexText(static_cast<std::uint32_t>(at));
    starts.push_back(static_cast<std::uint32_t>(at));
    std::size_t end = at;
    while (end + kRoutineEndMarkerSize <= code.size() && !isRoutineEndMarker(&code[end])) ++end;
    // Without an end marker the next start cannot be found, so the walk stops.
    if (end + kRoutineEndMarkerSize > code.size()) {
      ADD_FAILURE() << "routine at " << hexText(static_cast<std::uint32_t>(at))
                    << " has no end marker";
      break;
    }
    // Entries are skipped by their own size, so only a byte in entry position ends the map; C9 C3
    // 2F 00, for example, ends in an empty map.
    std::size_t p = end + kRoutineEndMarkerSize;
    while (p < code.size() && code[p] != kFrameMapEnd) p += frameMapEntrySize(code[p]);
    at = p + 1;
  }
  EXPECT_EQ(at, code.size()) << "the last frame map must end the code image";
  return starts;
}

// Throws when the fixture has no such section, rather than returning a bad reference.
const CoffSection& section(const ObjectFile& object, const std::string& name) {
  for (const CoffSection& s : object.coff.sections) {
    if (s.name == name) return s;
  }
  throw std::runtime_error("fixture lacks section " + name);
}

// Packs app.o, app_util.o and frame_map.o for each test and keeps the decoded pieces: routine
// starts, one walked call chain per symbol record, the data-address sites, and the entry and
// description words from the data header.
class PackedApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    objects = test::loadFixtures({"app.o", "app_util.o", "frame_map.o"});
    image = packObjects(objects, PackOptions{}).image;
    starts = routineStarts(image.code1);
    // A symbol record's value is the head of its chain through code1; any other record is a
    // data-address site.
    for (const test::LinkRecord& r : test::decodeLinkRecords(image.code2)) {
      if (r.kind == kLinkSymbol) {
        EXPECT_EQ(chains.count(r.name), 0u) << "two records for " << r.name;
        chains[r.name] = test::walkChain(image.code1, r.value);
      } else {
        dataAddresses.push_back(r.value);
      }
    }
    entry = readLE32(&image.data1[kDataEntryRoutine]);
    description = readLE32(&image.data1[kDataDescription]);
  }

  // Start of the routine holding code offset `at`.
  std::uint32_t routineOf(std::uint32_t at) const {
    // upper_bound finds the first start above at and prev steps back to the routine holding it;
    // with starts 0, 40, 90 and at 50 this gives 40. at must not lie below starts[0].
    return *std::prev(std::upper_bound(starts.begin(), starts.end(), at));
  }

  std::uint32_t dataWord(std::uint32_t at) const { return readLE32(&image.data1[at]); }

  std::vector<ObjectFile> objects;
  ImageBlobs image;
  std::vector<std::uint32_t> starts;
  std::map<std::string, std::vector<std::uint32_t>> chains;
  std::vector<std::uint32_t> dataAddresses;
  std::uint32_t entry = 0;
  std::uint32_t description = 0;
};

TEST_F(PackedApplication, RoutinesInInputOrder) {
  // add_one, QuilMain (app.o), util_twice (app_util.o), asm_routine (frame_map.o).
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_EQ(starts[0], 0u);
  EXPECT_EQ(entry, starts[1]);
}

TEST_F(PackedApplication, OneChainPerNameThroughEveryCallSite) {
  const std::map<std::string, std::size_t> expected{
      {"BitwiseXor", 2},   {"BitwiseAnd", 2}, {"BitwiseOr", 1}, {"!Xkernel32.dll!_lwrite", 1},
      {"!GShape!Area", 1}, {"!MBeepTwice", 1}};
  ASSERT_EQ(chains.size(), expected.size());
  std::set<std::uint32_t> allSites;
  for (const auto& [name, count] : expected) {
    ASSERT_EQ(chains.count(name), 1u) << name;
    const std::vector<std::uint32_t>& sites = chains[name];
    EXPECT_EQ(sites.size(), count) << name;
    for (std::uint32_t site : sites) {
      // Each site is the rel32 field of a call, so the byte before it is the call opcode; a site
      // in two chains would be written twice.
      EXPECT_EQ(image.code1[site - 1], kCallRel32) << name << " site " << hexText(site);
      EXPECT_TRUE(allSites.insert(site).second) << "site in two chains";
    }
  }
  // BitwiseAnd is called by util_twice (as _BitwiseAnd) and by the assembly (bare name).
  EXPECT_EQ(routineOf(chains["BitwiseAnd"][0]), starts[2]);
  EXPECT_EQ(routineOf(chains["BitwiseAnd"][1]), starts[3]);
  EXPECT_EQ(routineOf(chains["!Xkernel32.dll!_lwrite"][0]), entry);
}

TEST_F(PackedApplication, CallsInsideTheImageResolvedAtPackTime) {
  const ObjectFile& app = objects[0];
  const CoffSection& mainCode = section(app, ".text$QuilMain");
  std::map<std::string, std::uint32_t> targets;
  // Reads only rel32 relocations to add_one's section and to util_twice; the site is the
  // relocation offset counted from QuilMain's start, which is entry.
  for (const CoffRelocation& r : mainCode.relocations) {
    const CoffSymbol& symbol = app.coff.symbols[r.symbolIndex];
    if (r.type != coff::kRelRel32 ||
        (symbol.name != ".text$add_one" && symbol.name != "_util_twice"))
      continue;
    const std::uint32_t site = entry + r.offset;
    // A rel32 counts from the end of its four bytes, so the target is site + 4 + the stored value.
    targets[symbol.name] = site + 4 + readLE32(&image.code1[site]);
  }
  EXPECT_EQ(targets[".text$add_one"], starts[0]);
  EXPECT_EQ(targets["_util_twice"], starts[2]);
}

TEST_F(PackedApplication, EpiloguesAndFrameMaps) {
  const Bytes& original = section(objects[0], ".text$add_one").data;
  const std::size_t length = *section(objects[0], ".text$add_one").definedLength;
  // Checks the fixture itself before checking what the packer made of it.
  ASSERT_EQ(original[length - 2], 0x5D) << "fixture should end add_one with pop ebp; ret";
  // add_one: pop ebp; ret became leave; ret with an empty frame map.
  EXPECT_EQ(Bytes(image.code1.begin() + starts[1] - 4, image.code1.begin() + starts[1]),
            (Bytes{0xC9, 0xC3, 0x2F, 0x00}));
  // The assembly routine's own frame map is kept byte for byte.
  EXPECT_EQ(Bytes(image.code1.end() - 7, image.code1.end()),
            (Bytes{0xC9, 0xC3, 0x2F, 0x06, 0xFF, 0xF8, 0x00}));
}

TEST_F(PackedApplication, CompilerIdentIsLeftOut) {
  const std::string ident = "GCC: (GNU)";
  EXPECT_EQ(std::search(image.data1.begin(), image.data1.end(), ident.begin(), ident.end()),
            image.data1.end());
}

TEST_F(PackedApplication, HeaderNamesEntryAndDescription) {
  // The description's first word points at the application's name string in data1.
  const std::uint32_t name = dataWord(description);
  EXPECT_EQ(test::stringAt(image.data1, name), "Fixture");
  EXPECT_EQ(dataWord(description + 4), 3u);
}

TEST_F(PackedApplication, DataRelocationsCoverEveryAddressInData) {
  std::map<std::uint32_t, RelocationBase> relocated;
  for (const DataRelocation& r : test::decodeRelocationList(image.data2))
    relocated[r.offset] = r.base;

  // Expected: the two header words, the description's name pointer, both operations-table entries
  // and the assembly table's entry; the equality at the end means none are missing and none are
  // extra.
  std::map<std::uint32_t, RelocationBase> expected{{kDataEntryRoutine, RelocationBase::Code},
                                                   {kDataDescription, RelocationBase::Data},
                                                   {description, RelocationBase::Data}};
  // The operations table holds add_one and util_twice.
  const ImageLayout layout = layoutImage(objects);
  const std::uint32_t operations = layout.globals.at("_operations").location.offset;
  expected[operations] = expected[operations + 4] = RelocationBase::Code;
  EXPECT_EQ(dataWord(operations), starts[0]);
  EXPECT_EQ(dataWord(operations + 4), starts[2]);
  // The assembly's table holds its own routine; find it through the routine's
  // data-address record (movl $asm_table, %eax).
  const auto asmAddress = std::find_if(dataAddresses.begin(), dataAddresses.end(),
                                       [&](std::uint32_t at) { return at > starts[3]; });
  ASSERT_NE(asmAddress, dataAddresses.end());
  const std::uint32_t asmTable = readLE32(&image.code1[*asmAddress]);
  EXPECT_EQ(dataWord(asmTable), starts[3]);
  expected[asmTable] = RelocationBase::Code;

  EXPECT_EQ(relocated, expected);
}

TEST_F(PackedApplication, DataAddressesInCode) {
  // QuilMain: "hi there" and result_value; asm_routine: asm_table.
  ASSERT_EQ(dataAddresses.size(), 3u);
  // Each site's four bytes hold an offset that must fall inside data1.
  std::vector<std::uint32_t> targets;
  for (std::uint32_t at : dataAddresses) {
    targets.push_back(readLE32(&image.code1[at]));
    EXPECT_LT(targets.back(), image.data1.size());
  }
  // Both of the first two sites lie in QuilMain; which one loads the literal is not fixed, so
  // either may point at it.
  EXPECT_EQ(routineOf(dataAddresses[0]), entry);
  EXPECT_EQ(routineOf(dataAddresses[1]), entry);
  // The string literal's push carries an addend inside .rdata; it must survive.
  const bool pointsAtLiteral = test::stringAt(image.data1, targets[0]) == "hi there" ||
                               test::stringAt(image.data1, targets[1]) == "hi there";
  EXPECT_TRUE(pointsAtLiteral);
}

TEST_F(PackedApplication, CommonAndUninitialisedDataAreZeroed) {
  const ImageLayout layout = layoutImage(objects);
  const GlobalSymbol& buffer = layout.globals.at("_asm_buffer");
  EXPECT_EQ(buffer.location.space, Space::Data);
  EXPECT_EQ(buffer.location.offset % 16, 0u) << "COMMON alignment from -aligncomm";
  ASSERT_LE(buffer.location.offset + 40, image.data1.size());
  EXPECT_TRUE(std::all_of(image.data1.begin() + buffer.location.offset,
                          image.data1.begin() + buffer.location.offset + 40,
                          [](std::uint8_t b) { return b == 0; }));
}

TEST(Packer, DebugInformationIsLeftOut) {
  const auto debugObjects = test::loadFixtures({"app.o", "app_util_debug.o", "frame_map.o"});
  const auto& debugSections = debugObjects[1].coff.sections;
  // Confirms the debug fixture really has sections whose names begin with .debug, or the
  // comparison would prove nothing.
  ASSERT_TRUE(std::any_of(debugSections.begin(), debugSections.end(),
                          [](const CoffSection& s) { return s.name.rfind(".debug", 0) == 0; }));
  const ImageBlobs plain =
      packObjects(test::loadFixtures({"app.o", "app_util.o", "frame_map.o"}), {}).image;
  const ImageBlobs debug = packObjects(debugObjects, {}).image;
  // All four blobs must match the plain build byte for byte.
  EXPECT_EQ(debug.code1, plain.code1);
  EXPECT_EQ(debug.code2, plain.code2);
  EXPECT_EQ(debug.data1, plain.data1);
  EXPECT_EQ(debug.data2, plain.data2);
}

TEST(Packer, WithoutDescriptionHeaderWordIsZeroAndUnrelocated) {
  PackOptions options;
  // Without this the unknown name would be refused, as the refusal tests show.
  options.allowUnknownNames = true;
  const ImageBlobs image = packObjects(test::loadFixtures({"unknown_call.o"}), options).image;
  EXPECT_EQ(readLE32(&image.data1[kDataDescription]), 0u);
  const auto relocated = test::decodeRelocationList(image.data2);
  // A zero description word gets no relocation, leaving one code-based relocation at data offset
  // 0.
  ASSERT_EQ(relocated.size(), 1u);
  EXPECT_EQ(relocated[0].offset, 0u);
  EXPECT_EQ(relocated[0].base, RelocationBase::Code);
  const auto records = test::decodeLinkRecords(image.code2);
  ASSERT_EQ(records.size(), 1u);
  // The record carries the name with the C underscore stripped.
  EXPECT_EQ(records[0].name, "NoSuchRoutine");
}

TEST(Packer, EntryCanBeChosen) {
  PackOptions options;
  options.entryName = "util_twice";
  // app.o and app_util.o hold add_one, QuilMain and util_twice in that order, so util_twice is the
  // third start.
  const ImageBlobs image = packObjects(test::loadFixtures({"app.o", "app_util.o"}), options).image;
  const std::vector<std::uint32_t> starts = routineStarts(image.code1);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(readLE32(&image.data1[kDataEntryRoutine]), starts[2]);
}

}  // namespace
}  // namespace quil
