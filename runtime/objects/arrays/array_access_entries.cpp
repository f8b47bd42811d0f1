// Array element access entry points: one-dimensional direct reads and
// writes, and the multi-index access that passes one index per call.
#include "array_access.h"
#include "array_elements.h"
#include "array_record.h"
#include "array_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

// Failed-assertion lines (source "commonruntime") for an absent array. The
// Integer forms and the multi-index steps keep the numbers they have always
// reported.
constexpr int32_t kReadIntegerAbsent = 144;
constexpr int32_t kReadSingleAbsent = 879;
constexpr int32_t kReadDoubleAbsent = 904;
constexpr int32_t kReadStringAbsent = 930;
constexpr int32_t kReadObjectAbsent = 959;
constexpr int32_t kWriteIntegerAbsent = 160;
constexpr int32_t kWriteSingleAbsent = 1009;
constexpr int32_t kWriteDoubleAbsent = 1039;
constexpr int32_t kWriteStringAbsent = 1071;
constexpr int32_t kWriteObjectAbsent = 1112;
constexpr int32_t kStartReadAbsent = 176;
constexpr int32_t kStartWriteAbsent = 179;
constexpr int32_t kAddReadIndexAbsent = 182;
constexpr int32_t kAddWriteIndexAbsent = 185;

}  // namespace
}  // namespace quil

using namespace quil;

extern "C" {

int32_t __cdecl RuntimeDirectReadIntArray(Array* a, int32_t index) {
  return directRead<IntegerElement>(a, index, kReadIntegerAbsent);
}
String* __cdecl RuntimeDirectReadStringArray(Array* a, int32_t index) {
  return directRead<StringElement>(a, index, kReadStringAbsent);
}
Object* __cdecl RuntimeDirectReadObjectArray(Array* a, int32_t index) {
  return directRead<ObjectElement>(a, index, kReadObjectAbsent);
}
double __cdecl RuntimeDirectReadSingleArray(Array* a, int32_t index) {
  return directRead<SingleElement>(a, index, kReadSingleAbsent);
}
double __cdecl RuntimeDirectReadDoubleArray(Array* a, int32_t index) {
  return directRead<DoubleElement>(a, index, kReadDoubleAbsent);
}

void __cdecl RuntimeDirectWriteIntArray(Array* a, int32_t index, int32_t value) {
  directWrite<IntegerElement>(a, index, value, kWriteIntegerAbsent);
}
void __cdecl RuntimeDirectWriteStringArray(Array* a, int32_t index, String* value) {
  directWrite<StringElement>(a, index, value, kWriteStringAbsent);
}
void __cdecl RuntimeDirectWriteObjectArray(Array* a, int32_t index, Object* value) {
  directWrite<ObjectElement>(a, index, value, kWriteObjectAbsent);
}
void __cdecl RuntimeDirectWriteSingleArray(Array* a, int32_t index, double value) {
  directWrite<SingleElement>(a, index, value, kWriteSingleAbsent);
}
void __cdecl RuntimeDirectWriteDoubleArray(Array* a, int32_t index, double value) {
  directWrite<DoubleElement>(a, index, value, kWriteDoubleAbsent);
}

void __cdecl RuntimeArrayStartReadAccess(Array* a, int32_t index) {
  if (arrayPresent(a, kStartReadAbsent)) startAccess(a, index, false);
}
void __cdecl RuntimeArrayStartWriteAccess(Array* a, int32_t index) {
  if (arrayPresent(a, kStartWriteAbsent)) startAccess(a, index, true);
}
void __cdecl RuntimeArrayAddReadIndex(Array* a, int32_t index) {
  if (arrayPresent(a, kAddReadIndexAbsent)) addIndex(a, index, false);
}
void __cdecl RuntimeArrayAddWriteIndex(Array* a, int32_t index) {
  if (arrayPresent(a, kAddWriteIndexAbsent)) addIndex(a, index, true);
}

int32_t __cdecl RuntimeReadIntArray(Array* a, int32_t index) { return accessRead<IntegerElement>(a, index); }
double __cdecl RuntimeReadSingleArray(Array* a, int32_t index) { return accessRead<SingleElement>(a, index); }
double __cdecl RuntimeReadDoubleArray(Array* a, int32_t index) { return accessRead<DoubleElement>(a, index); }
String* __cdecl RuntimeReadStringArray(Array* a, int32_t index) { return accessRead<StringElement>(a, index); }
Object* __cdecl RuntimeReadObjectArray(Array* a, int32_t index) { return accessRead<ObjectElement>(a, index); }

void __cdecl RuntimeWriteIntArray(Array* a, int32_t index, int32_t value) {
  accessWrite<IntegerElement>(a, index, value);
}
void __cdecl RuntimeWriteSingleArray(Array* a, int32_t index, double value) {
  accessWrite<SingleElement>(a, index, value);
}
void __cdecl RuntimeWriteDoubleArray(Array* a, int32_t index, double value) {
  accessWrite<DoubleElement>(a, index, value);
}
void __cdecl RuntimeWriteStringArray(Array* a, int32_t index, String* value) {
  accessWrite<StringElement>(a, index, value);
}
void __cdecl RuntimeWriteObjectArray(Array* a, int32_t index, Object* value) {
  accessWrite<ObjectElement>(a, index, value);
}

}  // extern "C"
