// Entry points of the Socket class. Each checks its object (nil raises
// NilObjectException) and converts strings before calling the connection.
#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "socket_object.h"

using namespace quil;

namespace {

// Raises NilObjectException for a nil object and then returns null, so every entry point below
// tests the result before it touches the connection or the object's fields.
SocketConnection* connectionOf(Object* o) {
  if (!o) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  return asSocket(o)->connection;
}

// Copies exactly stringLength bytes rather than stopping at a zero byte, so addresses and data
// containing NUL bytes pass through unchanged.
std::string text(const String* s) {
  return std::string(reinterpret_cast<const char*>(stringBytes(s)), size_t(stringLength(s)));
}

// An empty std::string becomes the null string rather than a zero-length record, which is why a
// socket with no remote address reads back as nullptr.
String* toString(const std::string& bytes) {
  return bytes.empty() ? nullptr : newString(bytes.data(), int32_t(bytes.size()));
}

// The first `count` received bytes as a string; `take` removes them.
String* inputString(SocketConnection* c, const ByteQueue& input, size_t count, bool take) {
  // The length is capped by the request, by what is queued and by INT32_MAX, because newString
  // takes an int32_t length; asking for 10 bytes with 4 queued copies 4.
  const size_t n = std::min({count, input.size(), size_t(INT32_MAX)});
  if (n == 0) return nullptr;
  String* s = newString(input.data(), int32_t(n));
  // The bytes leave the queue only after they have been copied into the new string; a lookahead
  // passes take as false and leaves them queued.
  if (take) c->consumeInput(n);
  return s;
}

}  // namespace

extern "C" {

void __cdecl SocketConnect(Object* o) {
  if (SocketConnection* c = connectionOf(o))
    c->connect(text(asSocket(o)->address), asSocket(o)->port);
}

void __cdecl socketDirectConnect(Object* o, String* address, int32_t port) {
  if (SocketConnection* c = connectionOf(o)) c->connect(text(address), port);
}

void __cdecl SocketListen(Object* o) {
  if (SocketConnection* c = connectionOf(o)) c->listen(asSocket(o)->port);
}

void __cdecl socketClose(Object* o) {
  // Close does not close the connection in place: it releases it and installs a fresh one, so the
  // object starts again idle, with error 0 and empty buffers.
  if (connectionOf(o)) replaceConnection(asSocket(o));
}

void __cdecl SocketWrite(Object* o, String* data) {
  if (SocketConnection* c = connectionOf(o)) c->write(data);
}

// A count of 0 or less reads nothing.
String* __cdecl socketRead(Object* o, int32_t count) {
  SocketConnection* c = connectionOf(o);
  // count is tested before it is converted to size_t, so a negative count reads nothing instead of
  // becoming a huge request.
  return c && count > 0 ? inputString(c, c->input(), size_t(count), true) : nullptr;
}

String* __cdecl SocketReadAll(Object* o) {
  SocketConnection* c = connectionOf(o);
  return c ? inputString(c, c->input(), SIZE_MAX, true) : nullptr;
}

String* __cdecl socketLookahead(Object* o) {
  SocketConnection* c = connectionOf(o);
  // lookahead() first receives whatever has already arrived, so the peek can show bytes that no
  // notification has delivered yet.
  return c ? inputString(c, c->lookahead(), SIZE_MAX, false) : nullptr;
}

String* __cdecl pluginSocketRead(Object* o, int32_t count) { return socketRead(o, count); }
String* __cdecl pluginSocketReadAll(Object* o) { return SocketReadAll(o); }
String* __cdecl pluginSocketLookahead(Object* o) { return socketLookahead(o); }

void __cdecl socketPoll(Object* o) {
  if (SocketConnection* c = connectionOf(o)) c->poll();
}

int32_t __cdecl socketPPPStatus(Object* o) {
  SocketConnection* c = connectionOf(o);
  // A nil object gives 0, which is the same value as kSocketIdle.
  return c ? c->state() : 0;
}

// Dial-up links are not the run-time's to make: both do nothing.
void __cdecl socketPPPConnect(Object* o) { connectionOf(o); }
// Both call connectionOf only so that a nil object still raises NilObjectException.
void __cdecl socketPPPDisconnect(Object* o) { connectionOf(o); }

int32_t __cdecl socketGetEvents(Object* o) {
  SocketConnection* c = connectionOf(o);
  // takeEvents hands back the accumulated bits and clears them, so each bit is reported once.
  return c ? c->takeEvents() : 0;
}

int32_t __cdecl socketLastErrorCode(Object* o) {
  SocketConnection* c = connectionOf(o);
  return c ? c->lastError() : 0;
}

String* __cdecl socketLocalAddressGetter(Object* o) {
  // The local address does not depend on the connection; the object is consulted only for the nil
  // check.
  return connectionOf(o) ? toString(localAddress()) : nullptr;
}

String* __cdecl socketRemoteAddressGetter(Object* o) {
  SocketConnection* c = connectionOf(o);
  return c ? toString(c->remoteAddress()) : nullptr;
}

}  // extern "C"
