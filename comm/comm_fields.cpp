/*
 * Accessors that read and write an integer of some width at a byte offset from the object's start.
 */
#include "comm_fields.h"

namespace quil {

namespace {
template <class T>
T* field(Object* o, int32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(o) + offset);
}
}  // namespace

int32_t __cdecl intFieldGetter(Object* o, int32_t offset) { return *field<int32_t>(o, offset); }
void __cdecl intFieldSetter(Object* o, int32_t offset, int32_t v) {
  *field<int32_t>(o, offset) = v;
}
// Sign-extends on read; writes keep the low 16 bits, so 70000 stores 4464.
int32_t __cdecl shortFieldGetter(Object* o, int32_t offset) { return *field<int16_t>(o, offset); }
void __cdecl shortFieldSetter(Object* o, int32_t offset, int32_t v) {
  *field<int16_t>(o, offset) = int16_t(v);
}
int32_t __cdecl byteFieldGetter(Object* o, int32_t offset) { return *field<uint8_t>(o, offset); }
// Any nonzero value stores 1.
void __cdecl byteFieldSetter(Object* o, int32_t offset, int32_t v) {
  *field<uint8_t>(o, offset) = v ? 1 : 0;
}

}  // namespace quil
