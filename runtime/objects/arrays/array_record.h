// The language's arrays: Integer, Single, Double, String and object
// elements, up to 20 dimensions, each with a stored upper bound (the lower
// bound is always 0), and storage that exists only where elements were
// written.
//
// An array with N dimensions is a tree of growable vectors: the top vector
// and the vectors of levels 1 ... N-1 hold pointers to vectors of the next
// level (vector records of their own), the vectors of level N hold the
// elements. A vector may hold fewer elements than its bound allows; missing
// elements and missing sub-vectors read as 0, 0.0, the empty string or nil,
// and reading never allocates.
//
// Element size. Some entry points name no element type (the Integer forms
// of Redim, Dispose and Remove serve Single and Double arrays too), so the
// array itself records what it holds: the first entry point that names a
// type (a read, write, append, insert or sort) settles the array's element
// kind, and with it the element size (8 bytes for Double, 4 otherwise).
// Until then the array holds no elements, so nothing needs the size. A later
// entry point of another type is refused (a failed assertion) and stores
// nothing; Redim, Dispose and Remove act by the recorded kind, whichever
// form is called, so String and object references are always released.
//
// The multi-index access cursor: compiled code passes the indexes of a
// multi-dimensional access one call at a time; the record keeps the level
// reached and the vector there. Any change of shape (Redim, Remove, Insert,
// Append, Dispose) ends an access in progress.
#pragma once
#include <cstdint>

#include "growable_vector.h"

namespace quil {

constexpr int32_t kMaxArrayDimensions = 20;
// The largest upper bound: one more element must still be countable.
constexpr int32_t kMaxUpperBound = INT32_MAX - 1;

enum class ElementKind : int32_t {
  kUnsettled = 0,
  kInteger = 1,
  kSingle = 2,
  kDouble = 3,
  kString = 4,
  kObject = 5,
};

inline int32_t elementSizeOf(ElementKind kind) { return kind == ElementKind::kDouble ? 8 : 4; }
inline bool holdsReferences(ElementKind kind) {
  return kind == ElementKind::kString || kind == ElementKind::kObject;
}

// accessLevel while no access is in progress, and after an index of the
// access was refused (the rest of that access then does nothing).
constexpr int32_t kNoAccess = 0;
constexpr int32_t kAccessRefused = -1;

struct ArrayRecord {
  GrowableVector top;
  int32_t dimensionCount;                    // 0 ... 20
  int32_t upperBounds[kMaxArrayDimensions];  // -1 ... kMaxUpperBound
  int32_t accessLevel;                       // indexes consumed by the access in progress
  GrowableVector* accessCursor;              // the vector reached, or null (none stored)
  ElementKind elementKind;
};

}  // namespace quil
