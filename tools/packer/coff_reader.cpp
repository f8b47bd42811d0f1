/*
 * Parses an i386 COFF object held in memory into a CoffObject of sections, relocations and
 * symbols. readCoffObject runs a one-shot ObjectParser. It reads the file header first, then the
 * string table found right after the symbol table, then each section header with its contents and
 * relocations. Symbols come last, because checking their section numbers and recording section
 * lengths needs the sections already read. Every range read from the file is checked by need
 * before use, and malformed input throws PackError prefixed with the display name.
 */
#include "coff_reader.h"

#include <cstring>

#include "coff_format.h"
#include "pack_error.h"
#include "runtime/base/hex_text.h"

namespace quil {

std::uint32_t CoffSection::alignment() const {
  // Bits 20..23 hold the code; e.g. code 5 gives 1 << 4 = 16 bytes, code 14 gives 8192, and code
  // 15 falls back to 16.
  const std::uint32_t code = (characteristics & coff::kScnAlignMask) >> 20;
  // Codes 1..14 stand for 1..8192 bytes; an object without one defaults to 16.
  if (code == 0 || code > 14) return 16;
  return 1u << (code - 1);
}

bool CoffSection::isUninitialized() const {
  return (characteristics & coff::kScnCntUninitializedData) != 0 &&
         (characteristics & coff::kScnCntInitializedData) == 0;
}

// Masks bits 4..5 of the type word: e.g. types 0x20 and 0x24 match, while 0x30 does not.
bool CoffSymbol::isFunction() const { return (type & 0x30) == coff::kTypeFunction; }

namespace {

class ObjectParser {
 public:
  // Keeps references to the file and the name, so the parser must not outlive them; readCoffObject
  // uses it only as a temporary.
  ObjectParser(const Bytes& file, const std::string& name) : file_(file), name_(name) {}

  CoffObject parse() {
    need(0, coff::kFileHeaderSize, "file header");
    const std::uint8_t* h = file_.data();
    const std::uint16_t machine = readLE16(h);
    if (machine != coff::kMachineI386) {
      fail("not an i386 COFF object (machine type " + hexText(machine) + ")");
    }
    const std::uint16_t sectionCount = readLE16(h + 2);
    symbolTable_ = readLE32(h + 8);
    symbolCount_ = readLE32(h + 12);
    const std::uint16_t optionalHeaderSize = readLE16(h + 16);
    // The product is taken in 64 bits so that a huge symbol count cannot wrap and slip past the
    // bounds check.
    need(symbolTable_, static_cast<std::uint64_t>(symbolCount_) * coff::kSymbolSize,
         "symbol table");

    // Must run before sections and symbols are read, since both resolve long names through
    // stringAt.
    readStringTable();
    CoffObject object;
    const std::size_t sectionTable = coff::kFileHeaderSize + optionalHeaderSize;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
      object.sections.push_back(readSection(sectionTable + i * coff::kSectionHeaderSize));
    }
    readSymbols(object);
    return object;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw PackError(name_ + ": " + what); }

  // Both values are 64-bit, so adding 32-bit offsets and sizes from the file cannot wrap past
  // file_.size().
  void need(std::uint64_t offset, std::uint64_t length, const char* what) const {
    if (offset + length > file_.size())
      fail(std::string("truncated object: ") + what + " runs past the end");
  }

  void readStringTable() {
    // Without a string table, strings_ and stringsSize_ stay 0, so any long name later fails in
    // stringAt.
    if (symbolTable_ == 0 || symbolCount_ == 0) return;
    const std::uint64_t at =
        symbolTable_ + static_cast<std::uint64_t>(symbolCount_) * coff::kSymbolSize;
    if (at + 4 > file_.size()) return;  // no string table at all
    const std::uint32_t size = readLE32(file_.data() + at);
    // The size counts its own 4 bytes, so a value under 4 is treated like an absent table.
    if (size < 4) return;
    need(at, size, "string table");
    strings_ = static_cast<std::size_t>(at);
    stringsSize_ = size;
  }

  std::string stringAt(std::uint64_t offset) const {
    // Offsets 0..3 fall on the size word itself; e.g. with stringsSize_ 40, only offsets 4..39 are
    // accepted.
    if (offset < 4 || offset >= stringsSize_)
      fail("name offset " + std::to_string(offset) + " is outside the string table");
    const char* start = reinterpret_cast<const char*>(file_.data() + strings_ + offset);
    const std::size_t limit = static_cast<std::size_t>(stringsSize_ - offset);
    // strnlen stops at the table's end, so a name lacking a terminating zero is cut there rather
    // than read past the file.
    return std::string(start, strnlen(start, limit));
  }

  static std::string shortName(const std::uint8_t* p) {
    const char* s = reinterpret_cast<const char*>(p);
    // An 8-byte name has no terminator, hence the limit of 8.
    return std::string(s, strnlen(s, 8));
  }

  CoffSection readSection(std::size_t at) {
    need(at, coff::kSectionHeaderSize, "section table");
    const std::uint8_t* h = file_.data() + at;
    CoffSection section;
    section.name = shortName(h);
    // Names longer than 8 bytes are stored as "/" + decimal string-table offset.
    if (section.name.size() > 1 && section.name[0] == '/') {
      // At most seven digits fit after the "/", so offset cannot overflow; "/27" names the string
      // at table offset 27.
      std::uint64_t offset = 0;
      for (std::size_t i = 1; i < section.name.size(); ++i) {
        const char c = section.name[i];
        if (c < '0' || c > '9') fail("unsupported long section name form " + section.name);
        offset = offset * 10 + static_cast<unsigned>(c - '0');
      }
      section.name = stringAt(offset);
    }
    section.size = readLE32(h + 16);
    const std::uint32_t rawPointer = readLE32(h + 20);
    const std::uint32_t relocPointer = readLE32(h + 24);
    std::uint32_t relocCount = readLE16(h + 32);
    section.characteristics = readLE32(h + 36);

    // Uninitialized sections keep empty data and only their size.
    if (!section.isUninitialized() && section.size > 0) {
      if (rawPointer == 0) fail("section " + section.name + " has a size but no contents");
      need(rawPointer, section.size, "section contents");
      section.data.assign(file_.begin() + rawPointer, file_.begin() + rawPointer + section.size);
    }

    std::uint32_t first = 0;
    if ((section.characteristics & coff::kScnLnkNrelocOvfl) && relocCount == 0xFFFF) {
      // More than 65535 relocations: the first entry holds the real count.
      need(relocPointer, coff::kRelocationSize, "relocations");
      relocCount = readLE32(file_.data() + relocPointer);
      // The loop below starts at 1 and stops at relocCount, so the count read here is taken to
      // include this first entry.
      first = 1;
    }
    need(relocPointer, static_cast<std::uint64_t>(relocCount) * coff::kRelocationSize,
         "relocations");
    for (std::uint32_t i = first; i < relocCount; ++i) {
      const std::uint8_t* r = file_.data() + relocPointer + i * coff::kRelocationSize;
      section.relocations.push_back({readLE32(r), readLE32(r + 4), readLE16(r + 8)});
    }
    return section;
  }

  void readSymbols(CoffObject& object) {
    // Sized up front so that aux slots keep their indices and relocations can index symbols
    // directly.
    object.symbols.resize(symbolCount_);
    for (std::uint32_t i = 0; i < symbolCount_; ++i) {
      const std::uint8_t* s = file_.data() + symbolTable_ + i * coff::kSymbolSize;
      CoffSymbol& symbol = object.symbols[i];
      // A zero first word means a long name, whose string-table offset is the second word.
      symbol.name = readLE32(s) == 0 ? stringAt(readLE32(s + 4)) : shortName(s);
      symbol.value = readLE32(s + 8);
      symbol.sectionNumber = static_cast<std::int16_t>(readLE16(s + 12));
      symbol.type = readLE16(s + 14);
      symbol.storageClass = s[16];
      symbol.auxCount = s[17];
      // Only the upper bound is checked; zero and negative numbers, such as the undefined,
      // absolute and debug markers, pass.
      if (symbol.sectionNumber > static_cast<std::int32_t>(object.sections.size())) {
        fail("symbol " + symbol.name + " refers to section " +
             std::to_string(symbol.sectionNumber) + ", which does not exist");
      }
      // E.g. with 10 symbols, symbol 8 may have one aux record, at index 9, but not two.
      if (static_cast<std::uint64_t>(i) + symbol.auxCount >= symbolCount_) {
        fail("symbol " + symbol.name + " has aux records past the end of the symbol table");
      }
      // A static symbol named after its section, with an aux record,
      // is the section definition; its aux record has the unpadded length.
      if (symbol.storageClass == coff::kClassStatic && symbol.auxCount >= 1 &&
          symbol.sectionNumber > 0 && symbol.value == 0) {
        CoffSection& section = object.sections[symbol.sectionNumber - 1];
        if (section.name == symbol.name && !section.definedLength) {
          // The first 4 bytes of the aux record after the symbol hold the length.
          section.definedLength = readLE32(s + coff::kSymbolSize);
        }
      }
      // Marked so that relocations naming aux slots are refused below; adding auxCount to i skips
      // over them.
      for (std::uint8_t a = 0; a < symbol.auxCount; ++a) object.symbols[i + 1 + a].isAuxSlot = true;
      i += symbol.auxCount;
    }
    // Checked only after all symbols are read, since a relocation may name a symbol at any index.
    for (const CoffSection& section : object.sections) {
      for (const CoffRelocation& reloc : section.relocations) {
        if (reloc.symbolIndex >= symbolCount_ || object.symbols[reloc.symbolIndex].isAuxSlot) {
          fail("a relocation in section " + section.name + " names symbol index " +
               std::to_string(reloc.symbolIndex) + ", which is not a symbol");
        }
      }
    }
  }

  const Bytes& file_;
  const std::string& name_;
  std::uint32_t symbolTable_ = 0;
  std::uint32_t symbolCount_ = 0;
  std::size_t strings_ = 0;
  std::uint64_t stringsSize_ = 0;
};

}  // namespace

CoffObject readCoffObject(const Bytes& file, const std::string& displayName) {
  return ObjectParser(file, displayName).parse();
}

}  // namespace quil
