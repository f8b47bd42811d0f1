/*
 * Wires the Socket class into the runtime. The initializer gives each new object its own
 * SocketConnection, and the finalizer releases it and unlocks the Address string. The property
 * rows bind Address and Port to plain field accessors at their offsets, and the read-only
 * properties to the socket entry points. replaceConnection does the same release and then creates
 * a fresh connection.
 */
#include "socket_object.h"

#include <cstddef>

#include "comm_fields.h"
#include "runtime/core/class_registry.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {

namespace {

void __cdecl initSocket(Object* o, ClassRecord*) {
  asSocket(o)->connection = new SocketConnection(o);
}

void __cdecl finalizeSocket(Object* o, ClassRecord*) {
  SocketObject* s = asSocket(o);
  // release may only detach a connection that is raising an event and delete it later, so the
  // pointer is cleared here in either case.
  SocketConnection::release(s->connection);
  s->connection = nullptr;
  unlockString(s->address);
  s->address = nullptr;
}

#define F(name) reinterpret_cast<CodeAddress>(&name)

const FieldRow kSocketRows[] = {
    {"Address", "String", F(stringGetter), F(stringSetter), offsetof(SocketObject, address)},
    {"Port", "Integer", F(intFieldGetter), F(intFieldSetter), offsetof(SocketObject, port)},
    {"LocalAddress", "String", F(socketLocalAddressGetter), nullptr, 0},
    {"RemoteAddress", "String", F(socketRemoteAddressGetter), nullptr, 0},
    {"LastErrorCode", "Integer", F(socketLastErrorCode), nullptr, 0},
    {"Lookahead", "String", F(socketLookahead), nullptr, 0},
    {"PPPStatus", "Integer", F(socketPPPStatus), nullptr, 0},
};

}  // namespace

void installSocketClass() {
  ClassRecord* c = findBuiltInClass("Socket");
  c->initializer = F(initSocket);
  c->finalizer = F(finalizeSocket);
  addFieldRows(c, kSocketRows);
}

void replaceConnection(SocketObject* s) {
  SocketConnection::release(s->connection);
  // The new connection's owner is the object header, the same pointer the initializer was given.
  s->connection = new SocketConnection(&s->header);
}

}  // namespace quil
