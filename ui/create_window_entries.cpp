// Entry points that build windows and controls from descriptions and find
// controls by key.
#include "control_dictionary.h"
#include "create_window.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"

using namespace quil;

namespace {

// Returns the dictionary's pointer without adding a reference; null for a null window or one
// without a dictionary.
Object* fetch(Object* window, const std::string& key) {
  if (!window || !asWindow(window)->controls) return nullptr;
  return asWindow(window)->controls->find(key.data(), key.size());
}

std::string text(String* s) {
  return std::string(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
}

}  // namespace

extern "C" {

Object* __cdecl RuntimeCreateWindow(const void* description, Object** variable) {
  return createWindowFromDescription(static_cast<const uint8_t*>(description), variable);
}

// A null window reports a failed assertion instead of cloning.
Object* __cdecl RuntimeCloneControlReference(Object* window, String* name) {
  if (!window) {
    reportFailedAssertion(AssertionSite::CloneOnNilWindow);
    return nullptr;
  }
  return cloneControl(asWindow(window), reinterpret_cast<const char*>(stringBytes(name)),
                      size_t(stringLength(name)));
}

// Fetch only lends the control; the Reference entry points below add a reference for the caller.
Object* __cdecl RuntimeControlFetch(Object* window, String* key) {
  return fetch(window, text(key));
}

Object* __cdecl RuntimeControlReference(Object* window, String* key) {
  Object* c = fetch(window, text(key));
  lockObject(c);
  return c;
}

Object* __cdecl RuntimeControlArrayItemReference(Object* window, String* name, int32_t index) {
  // The key is Name$index: name "Button" with index 3 looks up "Button$3".
  Object* c = fetch(window, controlKey(text(name), index));
  lockObject(c);
  return c;
}

}  // extern "C"
