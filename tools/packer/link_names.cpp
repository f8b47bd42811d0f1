/*
 * Turns an undefined symbol into the link name a symbol-link record carries, choosing the form by
 * prefix: __lib$ symbols become library routine names, __plugin$ symbols become plug-in member
 * names, and any other symbol is a run-time name with at most one leading underscore removed. Each
 * special form refuses pieces containing kLinkNameMark, and every result is checked against
 * kMaxLinkNameLength.
 */
#include "link_names.h"

#include "pack_error.h"
#include "tools/sdk/image_format.h"

namespace quil {

namespace {

const std::string kLibraryPrefix = "__lib$";
const std::string kPluginPrefix = "__plugin$";

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// For "__lib$kernel32$Sleep", rest is "kernel32$Sleep" and the split is at the first "$", so the
// library is "kernel32" and the routine "Sleep"; further "$" stay in the routine part.
LinkName libraryName(const std::string& symbol) {
  const std::string rest = symbol.substr(kLibraryPrefix.size());
  const std::size_t split = rest.find('$');
  const std::string library = rest.substr(0, split);
  // Refuses a missing second "$", an empty library and an empty routine.
  if (split == std::string::npos || library.empty() || split + 1 == rest.size()) {
    throw PackError("symbol " + symbol + " must have the form __lib$LIBRARY$ROUTINE");
  }
  // The run-time splits the link name at its first "!" into library and routine.
  if (library.find(kLinkNameMark) != std::string::npos) {
    throw PackError("library name in symbol " + symbol + " must not contain \"!\"");
  }
  return {LinkNameKind::Library,
          std::string(kLibraryLinkPrefix) + library + kLinkNameMark + rest.substr(split + 1)};
}

LinkName pluginName(const std::string& symbol) {
  const std::string rest = symbol.substr(kPluginPrefix.size());
  const std::string form =
      " must have the form __plugin$KCLASS$MEMBER or __plugin$KMEMBER, K one of M W G S";
  // rest[0] must be one of kPluginMemberKinds and at least one character must follow it.
  if (rest.size() < 2 || std::string(kPluginMemberKinds).find(rest[0]) == std::string::npos) {
    throw PackError("symbol " + symbol + form);
  }
  const std::size_t split = rest.find('$');
  if (split == std::string::npos) {
    if (rest.find(kLinkNameMark) != std::string::npos) {
      throw PackError("member name in symbol " + symbol + " must not contain \"!\"");
    }
    // A global member keeps its kind letter: "__plugin$Gcount" gives kLinkNameMark + "Gcount".
    return {LinkNameKind::PluginMember, kLinkNameMark + rest};
  }
  // The class name skips the kind letter: for rest "MWindow$show" it is "Window", and the result
  // is kLinkNameMark + "MWindow" + kLinkNameMark + "show".
  const std::string className = rest.substr(1, split - 1);
  if (className.empty() || split + 1 == rest.size()) throw PackError("symbol " + symbol + form);
  if (className.find(kLinkNameMark) != std::string::npos) {
    throw PackError("class name in symbol " + symbol + " must not contain \"!\"");
  }
  return {LinkNameKind::PluginMember,
          kLinkNameMark + rest.substr(0, split) + kLinkNameMark + rest.substr(split + 1)};
}

}  // namespace

LinkName linkNameForSymbol(const std::string& symbol) {
  LinkName result;
  if (startsWith(symbol, kLibraryPrefix)) {
    result = libraryName(symbol);
  } else if (startsWith(symbol, kPluginPrefix)) {
    result = pluginName(symbol);
  } else {
    // i686 C symbols carry one leading underscore; hand-written assembly
    // may call the bare name.
    const std::string name = startsWith(symbol, "_") ? symbol.substr(1) : symbol;
    if (name.empty()) throw PackError("symbol " + symbol + " names no routine");
    result = {LinkNameKind::RunTime, name};
  }
  // Applies to all three kinds.
  if (result.name.size() > kMaxLinkNameLength) {
    throw PackError("symbol " + symbol + " gives a link name of " +
                    std::to_string(result.name.size()) + " bytes; at most " +
                    std::to_string(kMaxLinkNameLength) + " are allowed");
  }
  return result;
}

}  // namespace quil
