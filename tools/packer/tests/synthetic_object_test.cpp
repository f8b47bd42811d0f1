// Objects assembled in memory for input the mingw tools rarely or never write
// but other producers may: odd padding, addends on calls, relocation types
// and symbol kinds the image cannot carry, COMMON merging.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "test_support.h"
#include "tools/packer/coff_format.h"
#include "tools/packer/pack_error.h"
#include "tools/packer/packer.h"
#include "tools/sdk/image_format.h"

namespace quil {
namespace {

// Section flags for the synthetic sections: kData carries the same extra bits as kCode, with the
// initialized-data content flag in place of the code flag.
constexpr std::uint32_t kCode = coff::kScnCntCode | 0x00300000;  // 4-byte aligned
constexpr std::uint32_t kData = coff::kScnCntInitializedData | 0x00300000;

// Builds an ObjectFile in memory piece by piece. Sections are numbered from 1, as COFF does, so
// section() returns the new count and relocation() indexes section - 1. Symbols are numbered from
// 0, so symbol() returns the index a relocation refers to. A symbol in section 0 is undefined, or
// COMMON with its value as the size. A section must exist before relocations are added to it.
class ObjectBuilder {
 public:
  explicit ObjectBuilder(std::string name) { object_.name = std::move(name); }

  // `definedLength`, when given, is how much of `data` the packer keeps, while `size` still
  // records the full length of `data`.
  std::int16_t section(const std::string& name, std::uint32_t characteristics, Bytes data,
                       std::optional<std::uint32_t> definedLength = std::nullopt) {
    CoffSection s;
    s.name = name;
    s.characteristics = characteristics;
    s.size = static_cast<std::uint32_t>(data.size());
    s.data = std::move(data);
    s.definedLength = definedLength;
    object_.coff.sections.push_back(std::move(s));
    return static_cast<std::int16_t>(object_.coff.sections.size());
  }

  // The defaults make an external, non-function symbol.
  std::uint32_t symbol(const std::string& name, std::int16_t section, std::uint32_t value = 0,
                       std::uint8_t storageClass = coff::kClassExternal, std::uint16_t type = 0) {
    CoffSymbol s;
    s.name = name;
    s.sectionNumber = section;
    s.value = value;
    s.storageClass = storageClass;
    s.type = type;
    object_.coff.symbols.push_back(s);
    return static_cast<std::uint32_t>(object_.coff.symbols.size() - 1);
  }

  void relocation(std::int16_t section, std::uint32_t offset, std::uint32_t symbol,
                  std::uint16_t type) {
    object_.coff.sections[section - 1].relocations.push_back({offset, symbol, type});
  }

  // A QuilMain routine: prologue, `body`, leave; ret. Returns the section.
  std::int16_t mainRoutine(const Bytes& body) {
    // The routine is prologue, body, leave and ret with no frame map, so packing appends the empty
    // map. Its section and symbol carry the entry's names.
    Bytes code(std::begin(kRoutinePrologue), std::end(kRoutinePrologue));
    code.insert(code.end(), body.begin(), body.end());
    code.push_back(kLeave);
    code.push_back(kRet);
    const std::int16_t s = section(".text$QuilMain", kCode, code);
    symbol("_QuilMain", s, 0, coff::kClassExternal, coff::kTypeFunction);
    return s;
  }

  // Returns a copy, so the builder stays usable afterwards.
  ObjectFile build() const { return object_; }

 private:
  ObjectFile object_;
};

// A call opcode with a zero operand; a relocation at offset 4 targets that operand.
const Bytes kCallBody{kCallRel32, 0, 0, 0, 0};  // site at routine offset 4

// Packs with default options and returns the whole result; refusals come out as a thrown
// PackError.
PackResult pack(const std::vector<ObjectFile>& objects) {
  return packObjects(objects, PackOptions{});
}

// The section holds 8 bytes but only 5 are defined, so the three 0xCC bytes are cut. code1 is then
// the prologue, leave; ret and the appended empty map 2F 00.
TEST(SyntheticObject, DefinedLengthCutsPaddingThatIsNotNops) {
  ObjectBuilder b("pad.o");
  const std::int16_t s =
      b.section(".text$QuilMain", kCode, {0x55, 0x89, 0xE5, 0xC9, 0xC3, 0xCC, 0xCC, 0xCC}, 5);
  b.symbol("_QuilMain", s, 0, coff::kClassExternal, coff::kTypeFunction);
  EXPECT_EQ(pack({b.build()}).image.code1, (Bytes{0x55, 0x89, 0xE5, 0xC9, 0xC3, 0x2F, 0x00}));
}

// _bitwisexor is undefined and is matched to a run-time name regardless of case. The link record
// stores the name without the leading underscore, and its value 4 is the call operand's offset in
// code1, which equals its routine offset because QuilMain is the only routine.
TEST(SyntheticObject, RunTimeNamesMatchIgnoringCase) {
  ObjectBuilder b("case.o");
  const std::int16_t s = b.mainRoutine(kCallBody);
  b.relocation(s, 4, b.symbol("_bitwisexor", 0), coff::kRelRel32);
  const auto records = test::decodeLinkRecords(pack({b.build()}).image.code2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "bitwisexor");
  EXPECT_EQ(records[0].value, 4u);
}

// _shared is COMMON in both objects, with 8 and 24 bytes, and merges into one 24-byte block.
// _defined is COMMON in a.o but defined in b.o, so the definition wins and no COMMON block is made
// for it.
TEST(SyntheticObject, CommonBlocksMergeAndYieldToDefinitions) {
  ObjectBuilder a("a.o");
  a.mainRoutine({});
  a.symbol("_shared", 0, 8);    // COMMON, 8 bytes
  a.symbol("_defined", 0, 64);  // COMMON, but b.o defines it
  ObjectBuilder b("b.o");
  b.symbol("_shared", 0, 24);  // COMMON, 24 bytes: the larger wins
  const std::int16_t data = b.section(".data$defined", kData, {1, 2, 3, 4});
  b.symbol("_defined", data);

  const ImageLayout layout = layoutImage({a.build(), b.build()});
  ASSERT_EQ(layout.commons.size(), 1u);
  EXPECT_EQ(layout.commons[0].name, "_shared");
  EXPECT_EQ(layout.commons[0].size, 24u);
  EXPECT_EQ(layout.globals.at("_defined").objectName, "b.o");
  // The merged block must end inside data1.
  EXPECT_GE(layout.data1.size(), layout.commons[0].location.offset + 24u);
}

// Each case holds a factory, so its objects are built only when the test calls it.
struct SyntheticRefusal {
  const char* name;
  std::function<std::vector<ObjectFile>()> objects;
  const char* reason;
};

void PrintTo(const SyntheticRefusal& c, std::ostream* os) { *os << c.name; }

class SyntheticRefusals : public ::testing::TestWithParam<SyntheticRefusal> {};

// Only a PackError counts as a refusal: a normal return is reported as a failure, and any other
// exception escapes to gtest as an error. The message must contain the case's reason.
TEST_P(SyntheticRefusals, AreRefused) {
  try {
    pack(GetParam().objects());
    ADD_FAILURE() << "packed although it should refuse";
  } catch (const PackError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
  }
}

// The operand bytes hold 4 instead of 0, which gives the call an addend that the packer refuses.
std::vector<ObjectFile> callWithAddend() {
  ObjectBuilder b("addend.o");
  const std::int16_t s = b.mainRoutine({kCallRel32, 4, 0, 0, 0});
  b.relocation(s, 4, b.symbol("_BitwiseAnd", 0), coff::kRelRel32);
  return {b.build()};
}

// Places one relocation of `type` against _value in a 4-byte data section. It goes either at the
// mov operand in code (offset 4) or at offset 0 of the data section.
std::vector<ObjectFile> relocationType(std::uint16_t type, bool inData) {
  ObjectBuilder b("types.o");
  const std::int16_t code = b.mainRoutine({0xB8, 0, 0, 0, 0});
  const std::int16_t data = b.section(".data", kData, {0, 0, 0, 0});
  const std::uint32_t target = b.symbol("_value", data);
  b.relocation(inData ? data : code, inData ? 0 : 4, target, type);
  return {b.build()};
}

// Section number kSymAbsolute makes _fixed an absolute symbol with no section; a DIR32 reference
// to it must be refused.
std::vector<ObjectFile> absoluteSymbol() {
  ObjectBuilder b("absolute.o");
  const std::int16_t s = b.mainRoutine({0xB8, 0, 0, 0, 0});
  b.relocation(s, 4, b.symbol("_fixed", coff::kSymAbsolute, 0x1234), coff::kRelDir32);
  return {b.build()};
}

// The weak external is declared but never referenced, and its declaration alone must be refused.
std::vector<ObjectFile> weakSymbol() {
  ObjectBuilder b("weak.o");
  b.mainRoutine({});
  b.symbol("_maybe", 0, 0, coff::kClassWeakExternal);
  return {b.build()};
}

// Adds an unreferenced 4-byte section with the given name and flags beside a valid entry routine,
// so any refusal comes from that section.
std::vector<ObjectFile> sectionNamed(const std::string& name, std::uint32_t characteristics) {
  ObjectBuilder b("odd.o");
  b.mainRoutine({});
  b.section(name, characteristics, {0, 0, 0, 0});
  return {b.build()};
}

// A second function named QuilMain, without the underscore, collides with _QuilMain, so both
// spellings name the same entry.
std::vector<ObjectFile> entryDefinedTwice() {
  ObjectBuilder b("twice.o");
  b.mainRoutine({});
  const std::int16_t s = b.section(".text$other", kCode, {0x55, 0x89, 0xE5, 0xC9, 0xC3});
  b.symbol("QuilMain", s, 0, coff::kClassExternal, coff::kTypeFunction);
  return {b.build()};
}

// The debug section is kept out of the image, so the code's reference to its symbol cannot be
// resolved and is refused.
std::vector<ObjectFile> referenceIntoDebugSection() {
  ObjectBuilder b("debugref.o");
  const std::int16_t code = b.mainRoutine({0xB8, 0, 0, 0, 0});
  const std::int16_t debug = b.section(".debug_info", 0x42000000, {0, 0, 0, 0});
  b.relocation(code, 4, b.symbol(".debug_info", debug, 0, coff::kClassStatic), coff::kRelDir32);
  return {b.build()};
}

// Reasons are matched as substrings, and relocation types are reported in hex, for example 0x7 for
// kRelDir32Nb and 0xb for kRelSecRel.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyntheticRefusals,
    ::testing::Values(
        SyntheticRefusal{"call_with_addend", callWithAddend, "carries an addend"},
        SyntheticRefusal{"dir32nb_in_code", [] { return relocationType(coff::kRelDir32Nb, false); },
                         "relocation type 0x7"},
        SyntheticRefusal{"secrel_in_code", [] { return relocationType(coff::kRelSecRel, false); },
                         "relocation type 0xb"},
        SyntheticRefusal{"rel32_in_data", [] { return relocationType(coff::kRelRel32, true); },
                         "not supported in data"},
        SyntheticRefusal{"section_in_data", [] { return relocationType(coff::kRelSection, true); },
                         "relocation type 0xa"},
        SyntheticRefusal{"absolute_symbol", absoluteSymbol, "absolute symbol _fixed"},
        SyntheticRefusal{"weak_symbol", weakSymbol, "weak symbol _maybe"},
        SyntheticRefusal{"comdat_section",
                         [] { return sectionNamed(".text$inline", kCode | coff::kScnLnkComdat); },
                         "link-once (COMDAT)"},
        SyntheticRefusal{"thread_local_data", [] { return sectionNamed(".tls$", kData); },
                         "thread-local"},
        SyntheticRefusal{"unknown_section", [] { return sectionNamed(".idata$5", kData); },
                         "cannot be represented"},
        SyntheticRefusal{"entry_defined_twice", entryDefinedTwice, "defined twice"},
        SyntheticRefusal{"reference_into_debug_section", referenceIntoDebugSection,
                         "left out of the image"}),
    [](const ::testing::TestParamInfo<SyntheticRefusal>& info) {
      // The case name becomes the test name.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace quil
