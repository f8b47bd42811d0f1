/*
 * Places the sections of all input objects into one code image and one data image and records
 * where each external symbol landed. Layouter::run classifies every section first, then runs whole
 * passes over all objects: routines, then initialised data, then uninitialised data, so all .bss
 * follows all .data. Globals are collected only after that, because a symbol's location is its
 * section's base plus its value, and COMMON symbols go last, behind everything. layout_.sections,
 * indexed [object][section] in input order, is the state the passes share.
 */
#include "image_layout.h"

#include <algorithm>

#include "coff_format.h"
#include "pack_error.h"
#include "runtime/base/hex_text.h"

namespace quil {

std::string placeName(const ObjectFile& object, const CoffSection& section, std::uint32_t offset) {
  return object.name + " " + section.name + "+" + hexText(offset);
}

namespace {

// Matches the symbol the assembler emits for the section itself, so it is not mistaken for a
// routine label.
bool isSectionDefinition(const CoffSymbol& symbol, const CoffSection& section) {
  return symbol.storageClass == coff::kClassStatic && symbol.auxCount > 0 && symbol.value == 0 &&
         symbol.name == section.name;
}

// Symbols that name a routine entry in a code section: anything typed as a
// function, and any external label.
std::vector<const CoffSymbol*> routineSymbols(const CoffObject& coff, std::size_t sectionIndex) {
  std::vector<const CoffSymbol*> found;
  const CoffSection& section = coff.sections[sectionIndex];
  for (const CoffSymbol& symbol : coff.symbols) {
    // sectionNumber is 1-based, so section index s matches number s + 1; aux slots carry no symbol
    // of their own.
    if (symbol.isAuxSlot || symbol.sectionNumber != static_cast<std::int32_t>(sectionIndex + 1))
      continue;
    if (isSectionDefinition(symbol, section)) continue;
    if (symbol.isFunction() || symbol.storageClass == coff::kClassExternal)
      found.push_back(&symbol);
  }
  return found;
}

std::uint32_t alignUp(std::size_t value, std::uint32_t alignment) {
  // Rounds up to a multiple of a nonzero alignment: value 0x13 with alignment 16 gives (0x13 + 15)
  // / 16 * 16 = 0x20.
  return static_cast<std::uint32_t>((value + alignment - 1) / alignment * alignment);
}

void checkFits(const Bytes& image, const char* what) {
  // Keeping each image at or below UINT32_MAX / 2 bytes leaves room for the 32-bit offsets used
  // throughout.
  if (image.size() > UINT32_MAX / 2)
    throw PackError(std::string("the ") + what + " image grows past 2 GiB");
}

// mingw's assembler records a COMMON symbol's alignment in the .drectve
// section as -aligncomm:"name",log2 (or without quotes).
void readCommonAlignments(const CoffObject& coff,
                          std::map<std::string, std::uint32_t>& alignments) {
  for (const CoffSection& section : coff.sections) {
    if (section.name != ".drectve") continue;
    const std::string text(section.data.begin(), section.data.end());
    const std::string key = "-aligncomm:";
    // Each search resumes one byte past the previous hit; an unclosed quote or a missing comma
    // ends the scan of this section.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      std::size_t p = at + key.size();
      std::string name;
      if (p < text.size() && text[p] == '"') {
        const std::size_t close = text.find('"', p + 1);
        if (close == std::string::npos) break;
        name = text.substr(p + 1, close - p - 1);
        p = close + 1;
      } else {
        const std::size_t comma = text.find(',', p);
        if (comma == std::string::npos) break;
        name = text.substr(p, comma - p);
        p = comma;
      }
      // A quoted name not followed by a comma is skipped without recording an alignment.
      if (p >= text.size() || text[p] != ',') continue;
      std::uint32_t log2 = 0;
      for (++p; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
        log2 = log2 * 10 + (text[p] - '0');
      // Exponents above 13 are ignored, so the largest alignment taken is 8192; "-aligncomm:buf,4"
      // gives 16, and across objects the largest value seen for a name is kept.
      if (log2 <= 13) alignments[name] = std::max(alignments[name], 1u << log2);
    }
  }
}

class Layouter {
 public:
  explicit Layouter(const std::vector<ObjectFile>& objects) : objects_(objects) {}

  ImageLayout run() {
    // Zeroed header space comes first, so no data section or COMMON symbol lands below offset
    // kDataHeaderSize.
    layout_.data1.assign(kDataHeaderSize, 0);
    for (const ObjectFile& object : objects_) {
      std::vector<PlacedSection> placed;
      for (const CoffSection& section : object.coff.sections) {
        PlacedSection p;
        p.role = classifySection(section, object.name);
        placed.push_back(p);
      }
      layout_.sections.push_back(std::move(placed));
    }
    for (std::size_t o = 0; o < objects_.size(); ++o) placeRoutines(o);
    for (std::size_t o = 0; o < objects_.size(); ++o) placeData(o, SectionRole::Data);
    for (std::size_t o = 0; o < objects_.size(); ++o) placeData(o, SectionRole::Bss);
    // Must follow every placement pass, since it reads placed.base; it also gathers the COMMON
    // sizes and alignments that placeCommons needs.
    for (std::size_t o = 0; o < objects_.size(); ++o) collectGlobals(o);
    placeCommons();
    checkFits(layout_.code1, "code");
    checkFits(layout_.data1, "data");
    return std::move(layout_);
  }

 private:
  void placeRoutines(std::size_t o) {
    const ObjectFile& object = objects_[o];
    for (std::size_t s = 0; s < object.coff.sections.size(); ++s) {
      PlacedSection& placed = layout_.sections[o][s];
      if (placed.role != SectionRole::Code) continue;
      const CoffSection& section = object.coff.sections[s];
      const std::vector<const CoffSymbol*> symbols = routineSymbols(object.coff, s);
      const std::string where = object.name + " " + section.name;
      // An empty .text that names no routine is just the assembler's default section.
      if (section.data.empty() && symbols.empty()) {
        placed.role = SectionRole::Skip;
        continue;
      }
      if (symbols.size() > 1) {
        throw PackError(where + " holds more than one routine (" + symbols[0]->name + ", " +
                        symbols[1]->name + "); put each routine in its own section");
      }
      // A section with bytes but no routine symbol is named after the section.
      placed.routineName = symbols.empty() ? section.name : symbols[0]->name;
      const std::string routine = "routine " + placed.routineName + " (" + where + ")";
      if (!symbols.empty() && symbols[0]->value != 0) {
        throw PackError(routine + " does not begin at the start of its section");
      }
      Bytes contents = section.data;
      // definedLength drops the padding counted in SizeOfRawData; it never lengthens the contents.
      if (section.definedLength && *section.definedLength < contents.size()) {
        contents.resize(*section.definedLength);
      }
      ShapedRoutine shaped;
      std::string reason;
      // The shaped code, not the section's bytes, is what goes into the image, and its ending
      // decides how much of it relocations may reach.
      if (!shapeRoutine(contents, shaped, reason)) throw PackError(routine + " " + reason);
      placed.ending = shaped.ending;
      placed.length = static_cast<std::uint32_t>(shaped.code.size());
      // Relocations may only touch the routine's own bytes, not an appended frame map.
      placed.contentLength =
          shaped.ending == RoutineEnding::FrameMap ? placed.length : placed.length - 2;
      for (const CoffRelocation& reloc : section.relocations) {
        // Added in 64 bits so an offset near UINT32_MAX cannot wrap past the check; the whole
        // 4-byte field must lie inside contentLength.
        if (static_cast<std::uint64_t>(reloc.offset) + 4 > placed.contentLength) {
          throw PackError(routine + " has a relocation at " +
                          placeName(object, section, reloc.offset) + " outside its code");
        }
      }
      // Routines are appended back to back with no alignment padding between them.
      placed.base = Location{Space::Code, static_cast<std::uint32_t>(layout_.code1.size())};
      appendBytes(layout_.code1, shaped.code);
    }
  }

  void placeData(std::size_t o, SectionRole role) {
    const ObjectFile& object = objects_[o];
    for (std::size_t s = 0; s < object.coff.sections.size(); ++s) {
      PlacedSection& placed = layout_.sections[o][s];
      if (placed.role != role) continue;
      const CoffSection& section = object.coff.sections[s];
      Bytes& data = layout_.data1;
      // Padding to the section's alignment is zero-filled; with data1 at 0x45 and alignment 4, the
      // section starts at 0x48.
      data.resize(alignUp(data.size(), section.alignment()), 0);
      placed.base = Location{Space::Data, static_cast<std::uint32_t>(data.size())};
      placed.length = placed.contentLength = section.size;
      if (role == SectionRole::Data) {
        appendBytes(data, section.data);
      } else {
        // Uninitialised sections still take space in data1, as zeroes.
        data.resize(data.size() + section.size, 0);
      }
      for (const CoffRelocation& reloc : section.relocations) {
        if (static_cast<std::uint64_t>(reloc.offset) + 4 > placed.contentLength) {
          throw PackError("relocation at " + placeName(object, section, reloc.offset) +
                          " lies outside its section");
        }
      }
    }
  }

  void collectGlobals(std::size_t o) {
    const ObjectFile& object = objects_[o];
    // Collected from every object before placeCommons runs, since run calls collectGlobals for all
    // objects first.
    readCommonAlignments(object.coff, commonAlignments_);
    for (const CoffSymbol& symbol : object.coff.symbols) {
      if (symbol.isAuxSlot) continue;
      if (symbol.storageClass == coff::kClassWeakExternal) {
        throw PackError(object.name + ": weak symbol " + symbol.name + " is not supported");
      }
      if (symbol.storageClass != coff::kClassExternal) continue;
      if (symbol.sectionNumber == coff::kSymUndefined) {
        if (symbol.value > 0) {  // COMMON: value is the size
          std::uint32_t& size = commonSizes_[symbol.name];
          size = std::max(size, symbol.value);
        }
        continue;
      }
      // The section number minus one below is only valid for positive numbers.
      if (symbol.sectionNumber < 0) continue;  // absolute: resolved (and refused) when referenced
      const PlacedSection& placed = layout_.sections[o][symbol.sectionNumber - 1];
      if (!placed.base) continue;  // defined in a section left out of the image
      // A symbol's value is its offset within its section, so base 0x100 and value 8 give 0x108.
      const Location location{placed.base->space, placed.base->offset + symbol.value};
      // emplace never overwrites, so the first definition stays and a second one is reported.
      const auto [it, inserted] =
          layout_.globals.emplace(symbol.name, GlobalSymbol{location, object.name});
      if (!inserted) {
        throw PackError("symbol " + symbol.name + " is defined in both " + it->second.objectName +
                        " and " + object.name);
      }
    }
  }

  void placeCommons() {
    for (const auto& [name, size] : commonSizes_) {
      if (layout_.globals.count(name)) continue;  // a real definition wins over COMMON
      std::uint32_t alignment = 1;
      const auto known = commonAlignments_.find(name);
      if (known != commonAlignments_.end()) {
        alignment = known->second;
      } else {
        while (alignment < 16 && alignment * 2 <= size) alignment *= 2;
      }
      Bytes& data = layout_.data1;
      data.resize(alignUp(data.size(), alignment), 0);
      const Location location{Space::Data, static_cast<std::uint32_t>(data.size())};
      data.resize(data.size() + size, 0);
      // The check above means this emplace always inserts.
      layout_.globals.emplace(name, GlobalSymbol{location, "(common)"});
      layout_.commons.push_back({name, location, size});
    }
  }

  const std::vector<ObjectFile>& objects_;
  ImageLayout layout_;
  // Keyed by name and iterated in name order, so COMMON symbols are placed alphabetically
  // regardless of which object declared them; each keeps the largest size declared.
  std::map<std::string, std::uint32_t> commonSizes_;
  std::map<std::string, std::uint32_t> commonAlignments_;
};

}  // namespace

ImageLayout layoutImage(const std::vector<ObjectFile>& objects) { return Layouter(objects).run(); }

}  // namespace quil
