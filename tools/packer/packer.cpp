/*
 * Links a list of already-read objects into the four image blobs and a text map. packObjects
 * builds an ObjectLinker, whose constructor lays out every section and whose run() then patches
 * relocations in place in the laid-out code1 and data1 bytes. While patching, it collects three
 * side lists: call sites per outside name, code sites that hold data addresses, and data words
 * that need a base added. After the header words are written, those lists become the link records
 * (code2) and the relocation list (data2). Every refusal is a PackError, so a failure anywhere
 * yields no result at all.
 */
#include "packer.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "coff_format.h"
#include "link_names.h"
#include "link_records.h"
#include "pack_error.h"
#include "relocation_list.h"
#include "runtime/base/hex_text.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// Fixed eight-digit hex, so offsets line up in the map's columns.
std::string hex(std::uint32_t v) { return hexText(v, 8); }

// What a relocation's symbol stands for: a place in the image, or a name
// that only the run-time's linking can resolve.
struct Target {
  // When false, the symbol was found nowhere in the layout and location carries no meaning; of the
  // relocation kinds, only a call accepts such a target.
  bool defined;
  Location location;
};

// Links the laid-out objects into one image: resolves and applies their
// relocations, threads the calls to names outside the image into chains, and
// writes the header, the link records, the relocation list and the map. (The
// run-time's Linker does the second half of the work when the image loads.)
class ObjectLinker {
 public:
  // The layout is computed here, before run(); objects and options are held by reference and must
  // outlive the linker, which packObjects' temporary meets.
  ObjectLinker(const std::vector<ObjectFile>& objects, const PackOptions& options)
      : objects_(objects), options_(options), layout_(layoutImage(objects)) {}

  // Order matters: the relocation passes fill chains_, dataAddresses_ and relocations_;
  // writeHeader adds the two header relocations; and the link records must be built before code1
  // is moved out, because threading the chains writes into code1. The map text follows the same
  // order.
  PackResult run() {
    for (std::size_t o = 0; o < objects_.size(); ++o) {
      for (std::size_t s = 0; s < objects_[o].coff.sections.size(); ++s) {
        // Skip and Bss sections are not patched.
        const SectionRole role = layout_.sections[o][s].role;
        if (role == SectionRole::Code) relocateCode(o, s);
        if (role == SectionRole::Data) relocateData(o, s);
      }
    }
    writeHeader();
    writePlacementMap();
    PackResult result;
    result.image.code2 = buildLinkRecords();
    result.image.data2 = buildRelocationList();
    result.image.code1 = std::move(layout_.code1);
    result.image.data1 = std::move(layout_.data1);
    result.map = map_.str();
    return result;
  }

 private:
  // A COFF sectionNumber is 1-based for a defining section, negative for absolute symbols and zero
  // for undefined and common ones; `place` only feeds the messages.
  Target resolve(std::size_t o, const CoffSymbol& symbol, const std::string& place) {
    if (symbol.sectionNumber > 0) {
      const PlacedSection& placed = layout_.sections[o][symbol.sectionNumber - 1];
      if (!placed.base) {
        throw PackError(place + " refers to " + symbol.name + " in section " +
                        objects_[o].coff.sections[symbol.sectionNumber - 1].name +
                        ", which is left out of the image");
      }
      // The location is the section's placed offset plus the symbol's value within it, e.g. base
      // 0x200 and value 0x18 give 0x218 in that section's space.
      return {true, {placed.base->space, placed.base->offset + symbol.value}};
    }
    if (symbol.sectionNumber < 0) {
      throw PackError(place + " refers to absolute symbol " + symbol.name +
                      ", which the image cannot represent");
    }
    // A symbol undefined in this object may be defined by another; layout_.globals holds those
    // external definitions, and only a name absent there is left to run-time linking.
    const auto global = layout_.globals.find(symbol.name);
    if (global != layout_.globals.end()) return {true, global->second.location};
    return {false, {Space::Code, 0}};
  }

  void relocateCode(std::size_t o, std::size_t s) {
    const ObjectFile& object = objects_[o];
    const CoffSection& section = object.coff.sections[s];
    // Offset of this section inside code1; relocation offsets are relative to the section's start.
    const std::uint32_t base = layout_.sections[o][s].base->offset;
    for (const CoffRelocation& reloc : section.relocations) {
      // kRelAbsolute entries carry no fix-up and are skipped before their symbol is looked up.
      if (reloc.type == coff::kRelAbsolute) continue;
      const CoffSymbol& symbol = object.coff.symbols[reloc.symbolIndex];
      const std::string place = placeName(object, section, reloc.offset);
      const Target target = resolve(o, symbol, place);
      const std::uint32_t site = base + reloc.offset;
      std::uint8_t* field = &layout_.code1[site];
      // The field's existing contents act as the addend, as COFF i386 relocations keep it in
      // place.
      const std::uint32_t addend = readLE32(field);

      if (reloc.type == coff::kRelRel32) {
        if (!target.defined) {
          addCallSite(symbol.name, section, reloc.offset, site, addend, place);
        } else if (target.location.space == Space::Code) {
          // rel32 counts from the end of the 4-byte field, which for a call is the next
          // instruction. Example: target 0x100, site 0x40, addend 0 gives 0x100 - 0x44 = 0xBC.
          writeLE32(field, target.location.offset - (site + 4) + addend);
        } else {
          throw PackError("relative reference from code to data symbol " + symbol.name + " at " +
                          place + " cannot be represented; refer to data by absolute address");
        }
      } else if (reloc.type == coff::kRelDir32) {
        if (!target.defined) {
          throw PackError("undefined symbol " + symbol.name + " is used as an address at " + place +
                          "; names outside the image can only be called (call rel32)");
        }
        if (target.location.space == Space::Code) {
          throw PackError("the address of routine " + symbol.name + " is taken in code at " +
                          place +
                          "; the image has no record for code addresses in code, keep routine "
                          "addresses in initialised data (a table of pointers) instead");
        }
        // Only the data-image offset is written; the data base still has to be added at load time,
        // hence the site is recorded.
        writeLE32(field, target.location.offset + addend);
        // These code sites become data-address records in code2, sorted, in buildLinkRecords.
        dataAddresses_.push_back(site);
      } else {
        throw PackError("relocation type " + hexText(reloc.type) + " against " + symbol.name +
                        " at " + place + " is not supported in code");
      }
    }
  }

  // Records one call to a name outside the image. `offset` is within the section and `site` within
  // code1; the opcode check reads the section's own bytes.
  void addCallSite(const std::string& symbol, const CoffSection& section, std::uint32_t offset,
                   std::uint32_t site, std::uint32_t addend, const std::string& place) {
    // offset < 1 keeps the check from reading before the section's first byte; the byte just
    // before the rel32 field must be the call opcode.
    if (offset < 1 || section.data[offset - 1] != kCallRel32) {
      throw PackError(
          "undefined symbol " + symbol + " is referenced at " + place +
          " by something other than a call (E8 rel32); names outside the image can only be called");
    }
    if (addend != 0) {
      throw PackError("call to " + symbol + " at " + place + " carries an addend (" + hex(addend) +
                      "); a call to a name outside the image must target the name itself");
    }
    // Only RunTime-kind names are checked against isKnownRunTimeName, which ignores ASCII case;
    // other kinds are not checked here.
    const LinkName name = linkNameForSymbol(symbol);
    if (name.kind == LinkNameKind::RunTime && !options_.allowUnknownNames &&
        !isKnownRunTimeName(name.name)) {
      throw PackError("undefined symbol " + symbol + " called at " + place +
                      ": the run-time provides no routine of that name");
    }
    // emplace leaves an existing chain alone, so repeated calls to one name share its chain;
    // chainOrder_ keeps first-seen order because chains_ iterates alphabetically.
    auto [it, inserted] = chains_.emplace(name.name, std::vector<std::uint32_t>{});
    if (inserted) chainOrder_.push_back(name.name);
    it->second.push_back(site);
  }

  // Data may hold only absolute 32-bit addresses of defined symbols; each patched word is recorded
  // with the base, code or data, that the loader must add.
  void relocateData(std::size_t o, std::size_t s) {
    const ObjectFile& object = objects_[o];
    const CoffSection& section = object.coff.sections[s];
    const std::uint32_t base = layout_.sections[o][s].base->offset;
    for (const CoffRelocation& reloc : section.relocations) {
      if (reloc.type == coff::kRelAbsolute) continue;
      const CoffSymbol& symbol = object.coff.symbols[reloc.symbolIndex];
      const std::string place = placeName(object, section, reloc.offset);
      if (reloc.type != coff::kRelDir32) {
        throw PackError("relocation type " + hexText(reloc.type) + " against " + symbol.name +
                        " at " + place +
                        " is not supported in data; data can only hold absolute addresses");
      }
      const Target target = resolve(o, symbol, place);
      if (!target.defined) {
        throw PackError("undefined symbol " + symbol.name + " is referenced from data at " + place +
                        "; data can only point into the image");
      }
      // `word` is a byte offset in data1, not a word index.
      const std::uint32_t word = base + reloc.offset;
      std::uint8_t* field = &layout_.data1[word];
      // As in code, the stored value acts as the addend: a pointer 8 bytes into a .rdata section
      // placed at 0x40 becomes 0x48 before the loader adds the data base.
      writeLE32(field, target.location.offset + readLE32(field));
      relocations_.push_back({word, target.location.space == Space::Code ? RelocationBase::Code
                                                                         : RelocationBase::Data});
    }
  }

  // A defined external named `name` or, as C spells it, `_name`.
  const GlobalSymbol* findGlobal(const std::string& name, const char* role) {
    // Having both spellings defined is refused rather than resolved by picking one, e.g. QuilMain
    // in one object and _QuilMain in another.
    const auto bare = layout_.globals.find(name);
    const auto decorated = layout_.globals.find("_" + name);
    if (bare != layout_.globals.end() && decorated != layout_.globals.end()) {
      throw PackError(std::string("the ") + role + " " + name + " is defined twice, as " + name +
                      " and _" + name);
    }
    if (bare != layout_.globals.end()) return &bare->second;
    if (decorated != layout_.globals.end()) return &decorated->second;
    return nullptr;
  }

  // The header words sit at fixed offsets in data1 and hold image offsets, so each gets a
  // relocation like any other pointer in data.
  void writeHeader() {
    // The entry routine is required and must be in code; its offset goes into the header with a
    // Code relocation.
    const GlobalSymbol* entry = findGlobal(options_.entryName, "entry routine");
    if (!entry) {
      throw PackError("no object defines the entry routine " + options_.entryName +
                      " (an external routine; choose another with --entry)");
    }
    if (entry->location.space != Space::Code) {
      throw PackError("the entry routine " + options_.entryName + " is data, not a routine");
    }
    writeLE32(&layout_.data1[kDataEntryRoutine], entry->location.offset);
    relocations_.push_back({kDataEntryRoutine, RelocationBase::Code});
    map_ << "entry " << options_.entryName << " at code " << hex(entry->location.offset) << "\n";

    // The description is optional: without it, the header word is left as laid out and only the
    // map notes its absence.
    const GlobalSymbol* description =
        findGlobal(options_.descriptionName, "application description");
    if (!description) {
      map_ << "no application description (" << options_.descriptionName << ")\n";
      return;
    }
    if (description->location.space != Space::Data) {
      throw PackError("the application description " + options_.descriptionName +
                      " is a routine, not data");
    }
    writeLE32(&layout_.data1[kDataDescription], description->location.offset);
    relocations_.push_back({kDataDescription, RelocationBase::Data});
    map_ << "application description " << options_.descriptionName << " at data "
         << hex(description->location.offset) << "\n";
  }

  // For each name in chainOrder_, the sites are sorted ascending and threaded through code1 into a
  // chain, and a link record with the name and the chain's head is appended; both helpers report
  // failure through `error`. The sorted data-address sites then follow as records.
  Bytes buildLinkRecords() {
    Bytes records;
    std::string error;
    map_ << "\nlinks (name, chain head, sites)\n";
    for (const std::string& name : chainOrder_) {
      // operator[] inserts nothing here, since every name in chainOrder_ was emplaced into
      // chains_.
      std::vector<std::uint32_t>& sites = chains_[name];
      std::sort(sites.begin(), sites.end());
      std::uint32_t head = 0;
      if (!threadCallChain(layout_.code1, sites, head, error) ||
          !appendSymbolLink(records, name, head, error)) {
        throw PackError(error);
      }
      map_ << "  " << name << "  " << hex(head) << " ";
      for (std::uint32_t site : sites) map_ << " " << hex(site);
      map_ << "\n";
    }
    // Sorted so these records come out in ascending site order, whatever order the sections were
    // relocated in.
    std::sort(dataAddresses_.begin(), dataAddresses_.end());
    map_ << "data addresses in code:";
    for (std::uint32_t site : dataAddresses_) {
      appendDataAddress(records, site);
      map_ << " " << hex(site);
    }
    map_ << "\n";
    return records;
  }

  Bytes buildRelocationList() {
    std::vector<std::uint16_t> words;
    std::string error;
    // relocations_ is passed by value, so the encoder's sorting leaves this list in insertion
    // order.
    if (!encodeRelocationWords(relocations_, words, error)) throw PackError(error);
    // Runs of adjacent same-base words share one list word, so the two counts differ.
    map_ << "data relocations: " << relocations_.size() << " words relocated, " << words.size()
         << " list words\n";
    return relocationWordsToBytes(words);
  }

  // Lists code1's routines in object and section order, then data1: the header, Data sections, Bss
  // sections and commons, and finally every external definition.
  void writePlacementMap() {
    map_ << "\ncode1 (" << layout_.code1.size() << " bytes): offset, length, routine, source\n";
    for (std::size_t o = 0; o < objects_.size(); ++o) {
      for (std::size_t s = 0; s < objects_[o].coff.sections.size(); ++s) {
        const PlacedSection& p = layout_.sections[o][s];
        if (p.role != SectionRole::Code) continue;
        // Indexed by RoutineEnding's value, so the entries must stay in the enum's order:
        // LeaveRet, PopRet, FrameMap.
        static const char* const endings[] = {
            "frame map added", "pop ebp rewritten, frame map added", "own frame map"};
        map_ << "  " << hex(p.base->offset) << " " << hex(p.length) << "  " << p.routineName << "  "
             << objects_[o].name << " " << objects_[o].coff.sections[s].name << "  ("
             << endings[static_cast<int>(p.ending)] << ")\n";
      }
    }
    map_ << "\ndata1 (" << layout_.data1.size() << " bytes): offset, length, source\n";
    map_ << "  " << hex(0) << " " << hex(kDataHeaderSize) << "  header\n";
    for (SectionRole role : {SectionRole::Data, SectionRole::Bss}) {
      for (std::size_t o = 0; o < objects_.size(); ++o) {
        for (std::size_t s = 0; s < objects_[o].coff.sections.size(); ++s) {
          const PlacedSection& p = layout_.sections[o][s];
          if (p.role != role) continue;
          map_ << "  " << hex(p.base->offset) << " " << hex(p.length) << "  " << objects_[o].name
               << " " << objects_[o].coff.sections[s].name << "\n";
        }
      }
    }
    for (const CommonPlacement& c : layout_.commons) {
      map_ << "  " << hex(c.location.offset) << " " << hex(c.size) << "  common " << c.name << "\n";
    }
    map_ << "\nsymbols (external definitions)\n";
    for (const auto& [name, global] : layout_.globals) {
      map_ << "  " << (global.location.space == Space::Code ? "code " : "data ")
           << hex(global.location.offset) << "  " << name << "  " << global.objectName << "\n";
    }
  }

  const std::vector<ObjectFile>& objects_;
  const PackOptions& options_;
  ImageLayout layout_;
  // Outside names in the order they were first called, which fixes the order of the link records.
  std::vector<std::string> chainOrder_;
  // Call-site offsets in code1 per outside name.
  std::map<std::string, std::vector<std::uint32_t>> chains_;
  // code1 offsets of fields that hold data-image addresses.
  std::vector<std::uint32_t> dataAddresses_;
  // Data words to relocate, including the two header words.
  std::vector<DataRelocation> relocations_;
  // Accumulates the map text in the order run() calls the writers.
  std::ostringstream map_;
};

}  // namespace

PackResult packObjects(const std::vector<ObjectFile>& objects, const PackOptions& options) {
  // An empty object list is refused up front, before any layout is computed.
  if (objects.empty()) throw PackError("no object files given");
  return ObjectLinker(objects, options).run();
}

}  // namespace quil
