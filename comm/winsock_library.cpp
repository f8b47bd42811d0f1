/*
 * Loads the Winsock library by name on first demand, fetches each routine it needs into one table,
 * then starts it. A failure at any step unloads the library and leaves the globals untouched, so a
 * later call tries again. On success an owned resource is registered that cleans Winsock up and
 * unloads it at teardown.
 */
#include "winsock_library.h"

#include "runtime/core/owned_resources.h"

namespace quil {

namespace {

// Only the pointer is kept, so a name given to setWinsockLibraryName must stay valid until
// winsock() loads the library.
const char* gLibraryName = "wsock32.dll";
WinsockRoutines gRoutines;
bool gStarted = false;

// Cleans up and unloads at teardown; until then the library stays.
class LoadedWinsock : public OwnedResource {
 public:
  explicit LoadedWinsock(HMODULE module) : module_(module) {}
  ~LoadedWinsock() override {
    gRoutines.WSACleanup();
    gStarted = false;
    FreeLibrary(module_);
  }

 private:
  HMODULE module_;
};

// GetProcAddress returns a generic procedure pointer; casting through void* lets one template fill
// a slot of any pointer type. Returns false when the name is not exported.
template <class F>
bool fetch(HMODULE module, const char* name, F* slot) {
  *slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *slot != nullptr;
}

// The && chain stops at the first missing routine, and winsock() then discards the partly filled
// table.
bool fetchAll(HMODULE m, WinsockRoutines* r) {
  return fetch(m, "WSAStartup", &r->WSAStartup) && fetch(m, "WSACleanup", &r->WSACleanup) &&
         fetch(m, "socket", &r->socket) && fetch(m, "closesocket", &r->closesocket) &&
         fetch(m, "inet_addr", &r->inet_addr) && fetch(m, "connect", &r->connect) &&
         fetch(m, "bind", &r->bind) && fetch(m, "send", &r->send) && fetch(m, "recv", &r->recv) &&
         fetch(m, "ioctlsocket", &r->ioctlsocket) && fetch(m, "gethostbyname", &r->gethostbyname) &&
         fetch(m, "WSAAsyncSelect", &r->WSAAsyncSelect) &&
         fetch(m, "WSAGetLastError", &r->WSAGetLastError) && fetch(m, "accept", &r->accept) &&
         fetch(m, "listen", &r->listen) && fetch(m, "getsockname", &r->getsockname) &&
         fetch(m, "gethostname", &r->gethostname) && fetch(m, "setsockopt", &r->setsockopt);
}

}  // namespace

const WinsockRoutines* winsock() {
  if (gStarted) return &gRoutines;
  HMODULE module = LoadLibraryA(gLibraryName);
  if (!module) return nullptr;
  // Filled locally so gRoutines is replaced only after every routine is found and WSAStartup
  // succeeds; it never holds a partial set.
  WinsockRoutines r{};
  WSADATA data;
  if (!fetchAll(module, &r) || r.WSAStartup(0x0101, &data) != 0) {
    FreeLibrary(module);
    return nullptr;
  }
  gRoutines = r;
  gStarted = true;
  addOwnedResource(new LoadedWinsock(module));
  return &gRoutines;
}

const WinsockRoutines* startedWinsock() { return gStarted ? &gRoutines : nullptr; }

void setWinsockLibraryName(const char* name) { gLibraryName = name; }

}  // namespace quil
