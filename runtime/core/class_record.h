// Objects and class records: the shapes that compiled code, the run-time and
// plug-ins share. Every object starts with a 24-byte header; fields follow,
// the root class's first. Every class, built-in or compiled, has one record.
#pragma once
#include <cstdint>

#include "string_record.h"

namespace quil {

struct ClassRecord;

struct Object {
  int32_t refCount;  // 1 at creation
  ClassRecord* cls;
  Object* newer;  // towards the head of the live-object list
  Object* older;
  uint32_t reserved[2];
};
static_assert(sizeof(Object) == 24, "the object header is 24 bytes");

// Compiled code: an address in the code image (or, in tests, any cdecl
// routine), always called through quilCallCompiled.
using CodeAddress = const void*;

struct PropertyDef {
  PropertyDef* next;
  uint32_t flags;
  const char* name;
  const char* typeName;
  CodeAddress getter;
  CodeAddress setter;  // null for a read-only property
  uint32_t parameter;  // the field's byte offset for the generic accessors
};

struct MethodDef {
  MethodDef* next;
  StringRecord* name;
  CodeAddress code;
  uint8_t isInterfaceMethod;
  uint32_t interfaceSlot;  // 1, 2, 3... in an interface's declaration order
  // Called when compiled code assigns to the method, as in
  // obj.Method(args) = value: the method's arguments, then the value.
  // Null for methods that take no assignment.
  CodeAddress assigning;
};

struct EventDecl {
  EventDecl* next;
  const char* name;
  const char* parameters;  // e.g. "X As Integer, Y As Integer"
  const char* resultType;  // "" for none
};

struct Hook {
  Hook* next;
  StringRecord* name;
  int32_t key;
  CodeAddress code;
};

struct ConstantDef {
  ConstantDef* next;
  StringRecord* name;
  int32_t value;
};

struct InterfaceImpl {
  InterfaceImpl* next;
  ClassRecord* interfaceClass;
  CodeAddress* table;  // entry 0 unused; entry k implements interface method k
  uint32_t entryCount;
};

struct ClassRecord {
  uint32_t mark;  // always 3
  ClassRecord* superclass;
  const CodeAddress* vtable;  // in the data image (application classes)
  uint32_t interfaceGeneration;
  uint32_t vtableLength;
  StringRecord* name;
  StringRecord* alternateName;
  uint8_t builtIn;
  uint8_t secondFlag;
  ClassRecord* nextClass;  // the global class list
  int32_t instanceSize;
  PropertyDef* properties;
  MethodDef* methods;
  EventDecl* events;
  Hook* hooks;
  ConstantDef* constants;
  InterfaceImpl* interfaces;
  uint8_t isInterface;
  CodeAddress initializer;  // called as initializer(object, class)
  CodeAddress finalizer;    // called as finalizer(object, class)
  // Words kept for compiled code that this layer does not interpret.
  int32_t unused1;  // -1 at construction
  uint32_t unused2;
};

// Walks from a class to the root.
template <class F>
void forEachClassUpward(ClassRecord* c, F f) {
  for (; c; c = c->superclass) f(c);
}

}  // namespace quil
