// How an undefined symbol of an object becomes the name in a symbol-link
// record, and which plain names the run-time provides.
//
//   _Name                          -> Name                 (run-time entry point;
//                                                           C names carry one "_")
//   __lib$LIBRARY$ROUTINE          -> !XLIBRARY!ROUTINE    (routine of a DLL)
//   __plugin$KCLASS$MEMBER         -> !KCLASS!MEMBER       (plug-in class member)
//   __plugin$KMEMBER               -> !KMEMBER             (plug-in global member)
//
// K is M (method), W (assigning method), G (getter) or S (setter). The two
// special forms are asm labels, which the compiler leaves undecorated; the
// assembler rejects "!" in symbols, hence the "$" spelling.
#ifndef QUIL_PACKER_LINK_NAMES_H
#define QUIL_PACKER_LINK_NAMES_H

#include <string>

namespace quil {

enum class LinkNameKind { RunTime, Library, PluginMember };

struct LinkName {
  LinkNameKind kind;
  std::string name;
};

// Throws PackError when the symbol's special form is malformed or the result
// is longer than a link record can hold.
LinkName linkNameForSymbol(const std::string& symbol);

// Whether the run-time's entry-point table has this name (ASCII case ignored,
// as the run-time's lookup does).
bool isKnownRunTimeName(const std::string& name);

}  // namespace quil

#endif
