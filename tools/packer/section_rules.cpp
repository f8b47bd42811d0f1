/*
 * Classifies one section by name and flags in a fixed order. Removable, info, debug and a few
 * named sections are skipped first, so they pass even when they are also link-once. Then link-once
 * sections are refused, .text-family sections must be marked as code, and the data families become
 * Data or Bss.
 */
#include "section_rules.h"

#include "coff_format.h"
#include "pack_error.h"

namespace quil {

namespace {

bool hasPrefix(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// ".text" and ".text$anything", and likewise for the other families.
bool inFamily(const std::string& name, const std::string& family) {
  // The `$` is required: .text$QuilMain is in the .text family, while .textual is not.
  return name == family || hasPrefix(name, family + "$");
}

bool isOmitted(const CoffSection& s) {
  if (s.characteristics & (coff::kScnLnkRemove | coff::kScnLnkInfo)) return true;
  for (const char* prefix : {".debug", ".zdebug", ".stab"}) {
    if (hasPrefix(s.name, prefix)) return true;
  }
  return s.name == ".eh_frame" || s.name == ".drectve" || s.name == ".rdata$zzz";
}

std::string refusalReason(const std::string& name) {
  for (const char* family : {".ctors", ".dtors", ".init_array", ".fini_array", ".CRT"}) {
    // Also matches dotted forms such as .ctors.100.
    if (inFamily(name, family) || hasPrefix(name, std::string(family) + ".")) {
      return "holds static constructors or destructors, which the run-time never calls";
    }
  }
  if (inFamily(name, ".tls")) return "holds thread-local data, which the image cannot represent";
  return "is not code (.text*) or data (.data*, .rdata*, .bss*) and cannot be represented in the "
         "image";
}

}  // namespace

SectionRole classifySection(const CoffSection& section, const std::string& objectName) {
  if (isOmitted(section)) return SectionRole::Skip;
  const std::string where = objectName + ": section " + section.name + " ";
  if (section.characteristics & coff::kScnLnkComdat) {
    throw PackError(where + "is a link-once (COMDAT) section, which the packer does not merge");
  }
  const bool code = (section.characteristics & coff::kScnCntCode) != 0;
  if (inFamily(section.name, ".text")) {
    if (!code) throw PackError(where + "is not marked as code");
    return SectionRole::Code;
  }
  const bool dataFamily = inFamily(section.name, ".data") || inFamily(section.name, ".rdata") ||
                          inFamily(section.name, ".bss");
  if (!dataFamily) throw PackError(where + refusalReason(section.name));
  if (code) throw PackError(where + "is marked as code but named as data");
  // A .bss-family section is always Bss, and one with relocations is refused.
  if (inFamily(section.name, ".bss")) {
    if (!section.relocations.empty())
      throw PackError(where + "is uninitialised but has relocations");
    return SectionRole::Bss;
  }
  // Other data families count as Bss when the section is uninitialised, e.g. a .data$x with no
  // contents.
  return section.isUninitialized() ? SectionRole::Bss : SectionRole::Data;
}

}  // namespace quil
