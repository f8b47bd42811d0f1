/*
 * Tests readCoffObject against two fixture objects, one compiled and one assembled, checking
 * sections, long names, symbols, aux slots and relocation targets. It also feeds in three damaged
 * copies of the compiled one, each of which must throw a PackError whose message starts with the
 * file name and contains its reason.
 */
#include "tools/packer/coff_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "tools/packer/coff_format.h"
#include "tools/packer/file_io.h"
#include "tools/packer/pack_error.h"

namespace quil {
namespace {

const CoffSection* findSection(const CoffObject& object, const std::string& name) {
  for (const CoffSection& s : object.sections) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const CoffSymbol* findSymbol(const CoffObject& object, const std::string& name) {
  for (const CoffSymbol& s : object.symbols) {
    // Aux slots hold no symbol of their own, so name lookups skip them.
    if (!s.isAuxSlot && s.name == name) return &s;
  }
  return nullptr;
}

TEST(CoffReader, ReadsGccObject) {
  const CoffObject object = test::loadFixture("app.o").coff;

  const CoffSection* main = findSection(object, ".text$QuilMain");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->characteristics & coff::kScnCntCode);
  // The fixture's code section is expected to carry an alignment of 4 in its flags.
  EXPECT_EQ(main->alignment(), 4u);
  // definedLength may be shorter than the raw data but never longer, while the raw data matches
  // the header's size.
  ASSERT_TRUE(main->definedLength.has_value());
  EXPECT_LE(*main->definedLength, main->data.size());
  EXPECT_EQ(main->data.size(), main->size);
  // The frame prologue 55 89 E5 must open the routine's raw bytes.
  EXPECT_EQ(Bytes(main->data.begin(), main->data.begin() + 3), (Bytes{0x55, 0x89, 0xE5}));

  // Names over 8 bytes come from the string table.
  EXPECT_NE(findSection(object, ".rdata$QuilAppDescription"), nullptr);
  EXPECT_NE(findSection(object, ".rdata$zzz"), nullptr);

  // In this object, C symbols carry a leading underscore.
  const CoffSymbol* entry = findSymbol(object, "_QuilMain");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->storageClass, coff::kClassExternal);
  EXPECT_TRUE(entry->isFunction());
  // sectionNumber is 1-based, hence the -1.
  EXPECT_EQ(object.sections[entry->sectionNumber - 1].name, ".text$QuilMain");

  // The call to the DLL routine is a REL32 against the asm label, right after E8.
  bool sawLibraryCall = false, sawStringAddress = false;
  for (const CoffRelocation& r : main->relocations) {
    const CoffSymbol& target = object.symbols[r.symbolIndex];
    if (target.name == "__lib$kernel32.dll$_lwrite") {
      sawLibraryCall = true;
      EXPECT_EQ(r.type, coff::kRelRel32);
      // The byte before the relocated field is the call opcode E8, which the packer requires for
      // names outside the image.
      EXPECT_EQ(main->data[r.offset - 1], 0xE8);
      EXPECT_EQ(target.sectionNumber, coff::kSymUndefined);
    }
    // The string's address appears as a DIR32 against the .rdata section symbol.
    if (target.name == ".rdata" && r.type == coff::kRelDir32) sawStringAddress = true;
  }
  EXPECT_TRUE(sawLibraryCall);
  EXPECT_TRUE(sawStringAddress);
}

TEST(CoffReader, ReadsAssemblerObjectWithCommonAndBss) {
  const CoffObject object = test::loadFixture("frame_map.o").coff;
  const CoffSymbol* common = findSymbol(object, "_asm_buffer");
  ASSERT_NE(common, nullptr);
  // A common symbol is undefined, with its size in value: here 40 bytes.
  EXPECT_EQ(common->sectionNumber, coff::kSymUndefined);
  EXPECT_EQ(common->value, 40u);

  const CoffSection* bss = findSection(object, ".bss");
  ASSERT_NE(bss, nullptr);
  EXPECT_TRUE(bss->isUninitialized());
  // An uninitialised section has a size but no raw bytes.
  EXPECT_TRUE(bss->data.empty());
  EXPECT_GE(bss->size, 12u);

  // Aux records occupy symbol table slots, and relocations index past them.
  EXPECT_TRUE(std::any_of(object.symbols.begin(), object.symbols.end(),
                          [](const CoffSymbol& s) { return s.isAuxSlot; }));
  const CoffSection* code = findSection(object, ".text$asm_routine");
  ASSERT_NE(code, nullptr);
  std::vector<std::string> targets;
  for (const CoffRelocation& r : code->relocations)
    targets.push_back(object.symbols[r.symbolIndex].name);
  // The targets come in relocation-table order, with undecorated, decorated and prefixed names all
  // kept as spelled.
  EXPECT_EQ(targets,
            (std::vector<std::string>{"BitwiseAnd", "_BitwiseOr", "__plugin$MBeepTwice", ".data"}));
}

TEST(CoffReader, RefusesDamagedInput) {
  const Bytes good = readWholeFile(test::fixturePath("app.o"));

  Bytes wrongMachine = good;
  // Overwrites the machine field in the file's first two bytes.
  wrongMachine[0] = 0x64;
  wrongMachine[1] = 0x86;

  Bytes truncated(good.begin(), good.begin() + 100);

  // Point the first relocation of the first section that has any at a
  // symbol index past the table.
  Bytes badSymbol = good;
  const std::uint16_t sections = readLE16(&good[2]);
  for (std::uint16_t i = 0; i < sections; ++i) {
    // COFF section headers are 40 bytes each and follow the 20-byte file header; at +24 is the
    // file offset of the relocation table and at +32 the relocation count.
    const std::size_t header = 20 + 40 * i;
    if (readLE16(&good[header + 32]) == 0) continue;
    // A relocation entry holds its 4-byte address first and then the symbol index, which is what
    // gets overwritten here.
    writeLE32(&badSymbol[readLE32(&good[header + 24]) + 4], 0x7FFFFFF0);
    break;
  }

  struct Case {
    const Bytes* file;
    const char* reason;
  };
  for (const Case& c : {Case{&wrongMachine, "not an i386 COFF object"},
                        Case{&truncated, "truncated"}, Case{&badSymbol, "not a symbol"}}) {
    try {
      readCoffObject(*c.file, "damaged.o");
      ADD_FAILURE() << "accepted input that should fail with: " << c.reason;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // rfind from position 0 matches only a prefix, so the message must begin with the file name.
      EXPECT_EQ(std::string(e.what()).rfind("damaged.o: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace quil
