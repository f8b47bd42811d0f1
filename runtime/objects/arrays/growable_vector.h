// The run-time's growable vector: `count` elements of one size (4 bytes, 8
// for the elements of Double arrays) in storage that grows geometrically, so
// that a run of appends costs amortised constant time per element. Arrays
// keep their elements in vectors, and the rest of the run-time uses a vector
// of 4-byte elements as its list of 32-bit values (the list functions below).
//
// Elements past `count` do not exist: growing the count zero-fills the new
// elements, whatever the storage held there before. Shrinking keeps the
// storage unless the count falls to a quarter of the capacity, when it is
// given back (all of it at count 0).
//
// Misuse (an index outside the vector) is reported as a failed assertion
// (source "array") and changes nothing. Storage comes from the block
// allocator; growth that cannot get memory leaves the vector unchanged and
// returns false, and the list functions then end the process with the
// out-of-memory message, as for any run-time record.
#pragma once
#include <cstdint>
#include <cstring>

namespace quil {

struct GrowableVector {
  uint8_t* data;        // null while the capacity is 0
  int32_t count;        // elements present
  int32_t capacity;     // elements the storage holds
  int32_t elementSize;  // bytes per element: 4, or 8
};
static_assert(sizeof(GrowableVector) == 16, "vector records are 16 bytes");

// An empty vector in place (no storage), and its storage given back.
void initVector(GrowableVector* v, int32_t elementSize);
void clearVector(GrowableVector* v);

// A vector record of its own (a guarded record), empty; deleteVector gives
// back its storage and the record. Null is ignored.
GrowableVector* newVector(int32_t elementSize);
void deleteVector(GrowableVector* v);

// Sets the count to n (n >= 0); elements from the old count up to n are
// zero. False, with the vector unchanged, when the storage cannot be had or
// n is negative.
bool resizeVector(GrowableVector* v, int32_t n);
// Makes room for n elements without changing the count.
bool reserveVector(GrowableVector* v, int32_t n);

// Address of element i, 0 <= i < count; otherwise a failed assertion and
// null.
void* vectorElement(GrowableVector* v, int32_t i);
// The elements as an array of T (T of the element size), unchecked.
template <class T>
T* vectorData(GrowableVector* v) {
  return reinterpret_cast<T*>(v->data);
}

// Opens a zeroed element at i, 0 <= i <= count, moving the later ones up,
// and returns its address. Null for an index outside (a failed assertion)
// or when the storage cannot grow; the vector is then unchanged.
void* vectorInsert(GrowableVector* v, int32_t i);
// Opens a zeroed element at the end (vectorInsert at count, with the common
// case inline: appends are the hot path of arrays and lists).
inline void* vectorAppend(GrowableVector* v) {
  if (v->count < v->capacity) {
    auto* slot = reinterpret_cast<uint32_t*>(v->data + v->count * v->elementSize);
    slot[0] = 0;
    if (v->elementSize == 8) slot[1] = 0;
    ++v->count;
    return slot;
  }
  return vectorInsert(v, v->count);
}
// Removes element i, 0 <= i < count, moving the later ones down. False for
// an index outside (a failed assertion).
bool vectorRemove(GrowableVector* v, int32_t i);

// The run-time's list of 32-bit values (a vector of 4-byte elements): T is
// any 4-byte type (Integer, pointer). An index outside reports a failed
// assertion; listGet then gives a zero T and listPut stores nothing.
template <class T>
T listGet(GrowableVector* v, int32_t i) {
  static_assert(sizeof(T) == 4, "list elements are 32 bits");
  T value{};
  if (const void* p = vectorElement(v, i)) std::memcpy(&value, p, 4);
  return value;
}
template <class T>
void listPut(GrowableVector* v, int32_t i, T value) {
  static_assert(sizeof(T) == 4, "list elements are 32 bits");
  if (void* p = vectorElement(v, i)) std::memcpy(p, &value, 4);
}
void listInsertWord(GrowableVector* v, int32_t i, uint32_t word);
template <class T>
void listInsert(GrowableVector* v, int32_t i, T value) {
  static_assert(sizeof(T) == 4, "list elements are 32 bits");
  uint32_t word;
  std::memcpy(&word, &value, 4);
  listInsertWord(v, i, word);
}
// Ends the process with the out-of-memory message.
[[noreturn]] void listGrowthFailed();
template <class T>
void listAppend(GrowableVector* v, T value) {
  static_assert(sizeof(T) == 4, "list elements are 32 bits");
  void* slot = vectorAppend(v);
  if (!slot) listGrowthFailed();
  std::memcpy(slot, &value, 4);
}
inline void listRemove(GrowableVector* v, int32_t i) { vectorRemove(v, i); }

}  // namespace quil
