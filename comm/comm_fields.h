// Property rows of the communication classes, and the plain accessors of
// their integer fields (getter(object, offset), setter(object, offset, v)).
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/class_record.h"
#include "runtime/core/class_registry.h"

namespace quil {

struct FieldRow {
  const char* name;
  const char* type;
  CodeAddress getter;
  CodeAddress setter;  // null: read-only
  uint32_t offset;
};

template <size_t N>
void addFieldRows(ClassRecord* c, const FieldRow (&rows)[N]) {
  for (const FieldRow& r : rows)
    addBuiltInProperty(c, r.name, r.type, 0, r.getter, r.setter, r.offset);
}

int32_t __cdecl intFieldGetter(Object* o, int32_t offset);
void __cdecl intFieldSetter(Object* o, int32_t offset, int32_t v);
int32_t __cdecl shortFieldGetter(Object* o, int32_t offset);
void __cdecl shortFieldSetter(Object* o, int32_t offset, int32_t v);
int32_t __cdecl byteFieldGetter(Object* o, int32_t offset);
void __cdecl byteFieldSetter(Object* o, int32_t offset, int32_t v);

}  // namespace quil
