// The Socket object's fields after the common header, and the class's
// installation (initializer, finalizer, property rows).
#pragma once
#include "runtime/core/class_record.h"
#include "socket_connection.h"

namespace quil {

struct SocketObject {
  Object header;
  SocketConnection* connection;  // owned; replaced by Close
  StringRecord* address;         // Address
  int32_t port;                  // Port
};
static_assert(sizeof(SocketObject) == 36, "Socket objects are 36 bytes");

inline SocketObject* asSocket(Object* o) { return reinterpret_cast<SocketObject*>(o); }

void installSocketClass();

// Gives the object a fresh connection in place of the one it has.
void replaceConnection(SocketObject* s);

}  // namespace quil
