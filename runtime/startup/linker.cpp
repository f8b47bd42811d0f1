/*
 * Links a loaded code image by walking its link records in order. A symbol record names a chain of
 * call sites threaded through their displacement fields, and a data-address record names one code
 * word to rebase onto the data image. For each chain, checkChain first validates every site and
 * claims it in claimed_; only after that does patchChain run, or, for plug-in names, the chain is
 * queued in deferred_ for resolveDeferred. Both record kinds share claimed_, so no code offset is
 * patched twice.
 */
#include "linker.h"

#include "load_failure.h"
#include "runtime/base/byte_order.h"
#include "runtime/base/hex_text.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

// Offsets in the failure texts: "0x1C".
std::string hexOffset(uint32_t v) { return hexText(v, 1, HexCase::Upper); }

}  // namespace

// Walks a chain without changing it, claiming its sites. Each site must be
// the displacement of a call instruction inside the code image, and no site
// may be visited twice: that catches loops and chains that run into another.
bool Linker::checkChain(uint32_t head, const std::string& name, std::string* failure) {
  for (uint32_t site = head; site != kChainEnd;) {
    // Written as length - site so that a site near 0xFFFFFFFF cannot wrap. All four displacement
    // bytes must lie inside the image.
    if (site >= code_.length || code_.length - site < 4) {
      *failure = damagedImageText("a call site of " + name + " at code offset " + hexOffset(site) +
                                  " lies outside the code image");
      return false;
    }
    if (code_.bytes[site - 1] != kCallRel32) {
      *failure = damagedImageText("the call site of " + name + " at code offset " +
                                  hexOffset(site) + " is not a call instruction");
      return false;
    }
    if (claimed_[site]) {
      *failure = damagedImageText("the call chain of " + name +
                                  " loops or meets another at code offset " + hexOffset(site));
      return false;
    }
    claimed_[site] = true;
    // Until it is patched, the displacement field holds the offset of the next site. kChainEnd
    // ends the chain.
    site = readLE32(code_.bytes + site);
  }
  return true;
}

void Linker::patchChain(uint32_t head, uint32_t target) {
  for (uint32_t site = head; site != kChainEnd;) {
    // The next link is read before the field is overwritten, because the same four bytes hold it.
    // The value is relative to the end of the displacement: with base 0x1000, site 0x10 and target
    // 0x2000 it becomes 0x2000 - 0x1014 = 0xFEC.
    const uint32_t next = readLE32(code_.bytes + site);
    writeLE32(code_.bytes + site, target - (code_.base + site + 4));
    site = next;
  }
}

bool Linker::link(const uint8_t* records, uint32_t length, uint32_t dataBase, uint32_t dataLength,
                  LinkTargets& targets, std::string* failure) {
  uint32_t pos = 0;
  while (pos < length) {
    const uint8_t kind = records[pos];
    if (kind == kLinkDataAddress) {
      if (length - pos < kDataAddressRecordSize) {
        *failure = damagedImageText("the link record at " + hexOffset(pos) + " is cut short");
        return false;
      }
      const uint32_t offset = readLE32(records + pos + kLinkRecordWord);
      if (offset >= code_.length || code_.length - offset < 4 || claimed_[offset]) {
        *failure = damagedImageText("the data address at code offset " + hexOffset(offset) +
                                    (offset < code_.length && claimed_[offset]
                                         ? " is claimed twice"
                                         : " lies outside the code image"));
        return false;
      }
      uint8_t* word = code_.bytes + offset;
      // A stored offset equal to dataLength is accepted, which points just past the end of the
      // data image. For example, 0x20 with dataBase 0x400000 becomes 0x400020.
      if (readLE32(word) > dataLength) {
        *failure = damagedImageText("the data address at code offset " + hexOffset(offset) +
                                    " points outside the data image");
        return false;
      }
      claimed_[offset] = true;
      writeLE32(word, readLE32(word) + dataBase);
      pos += kDataAddressRecordSize;
      continue;
    }
    if (kind != kLinkSymbol) {
      ++pos;  // not a record: skipped
      continue;
    }
    // The first test ensures that the subtraction in the second cannot underflow before the
    // name-length byte is read.
    if (length - pos < kLinkRecordName ||
        length - pos - kLinkRecordName < records[pos + kLinkRecordNameLength]) {
      *failure = damagedImageText("the link record at " + hexOffset(pos) + " is cut short");
      return false;
    }
    const uint32_t head = readLE32(records + pos + kLinkRecordWord);
    const uint8_t nameLength = records[pos + kLinkRecordNameLength];
    const std::string name(reinterpret_cast<const char*>(records + pos + kLinkRecordName),
                           nameLength);
    pos += kLinkRecordName + nameLength;

    if (!checkChain(head, name.empty() ? std::string("an unnamed routine") : name, failure))
      return false;

    // The text after the prefix is split at the first mark. The part before the mark is the
    // library, and the rest is the routine, which may itself contain marks.
    if (name.compare(0, kLibraryLinkPrefix.size(), kLibraryLinkPrefix) == 0) {
      const std::string rest = name.substr(kLibraryLinkPrefix.size());
      const size_t bang = rest.find(kLinkNameMark);
      if (bang == std::string::npos) {
        *failure = damagedImageText("the link record for " + name + " names no routine");
        return false;
      }
      const std::string library = rest.substr(0, bang);
      const std::string routine = rest.substr(bang + 1);
      uint32_t address = 0;
      if (!targets.libraryRoutine(library, routine, &address, failure)) return false;
      patchChain(head, address);
    } else if (!name.empty() && name[0] == kLinkNameMark) {
      // Inserting at the front keeps the list newest first. The chain has been checked but stays
      // unpatched until resolveDeferred.
      deferred_.insert(deferred_.begin(), DeferredLink{name.substr(1), head});
    } else {
      // An unknown name is refused rather than leaving calls that jump
      // nowhere; a record without call sites harms nothing and passes.
      const uint32_t address = targets.runtimeRoutine(name);
      if (address == 0 && head != 0) {
        *failure = missingRuntimeRoutineText(name);
        return false;
      }
      patchChain(head, address);
    }
  }
  return true;
}

}  // namespace quil
