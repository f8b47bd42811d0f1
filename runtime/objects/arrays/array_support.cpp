#include "array_support.h"

#include <cstring>

#include "runtime/core/block_allocator.h"
#include "runtime/core/class_record.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"

namespace quil {

namespace {

// What the walks need to know of the array, taken before anything is
// released (a finalizer might change the array itself).
struct Shape {
  int32_t dimensions;
  ElementKind kind;
  bool leafAt(int32_t depth) const { return depth >= dimensions - 1; }
};

Shape shapeOf(const ArrayRecord* a) { return {a->dimensionCount, a->elementKind}; }

void releaseReference(ElementKind kind, GrowableVector* v, int32_t i) {
  if (kind == ElementKind::kString) unlockString(vectorData<StringRecord*>(v)[i]);
  if (kind == ElementKind::kObject) unlockObject(vectorData<Object*>(v)[i]);
}

// Releases everything below `v` (a vector at `depth` that the array no
// longer reaches) and gives back its storage.
void releaseContents(Shape shape, GrowableVector* v, int32_t depth) {
  if (shape.leafAt(depth)) {
    if (holdsReferences(shape.kind))
      for (int32_t i = 0; i < v->count; ++i) releaseReference(shape.kind, v, i);
  } else {
    for (int32_t i = 0; i < v->count; ++i) {
      GrowableVector* child = vectorData<GrowableVector*>(v)[i];
      if (!child) continue;
      releaseContents(shape, child, depth + 1);
      deleteVector(child);
    }
  }
  clearVector(v);
}

// Cuts every vector at `depth` below `v` (which lies at `vDepth`) to `keep`
// elements. With `cut`, the 4-byte elements cut off (references, or
// sub-vector pointers) are moved there; without, they are dropped (numbers).
void cutTails(GrowableVector* v, int32_t vDepth, int32_t depth, int32_t keep, GrowableVector* cut) {
  if (vDepth == depth) {
    if (v->count <= keep) return;
    if (cut) {
      const int32_t start = cut->count;
      requireMemory(resizeVector(cut, start + (v->count - keep)));
      std::memcpy(vectorData<uint32_t>(cut) + start, vectorData<uint32_t>(v) + keep,
                  size_t(v->count - keep) * 4);
    }
    resizeVector(v, keep);
    return;
  }
  for (int32_t i = 0; i < v->count; ++i)
    if (GrowableVector* child = vectorData<GrowableVector*>(v)[i])
      cutTails(child, vDepth + 1, depth, keep, cut);
}

}  // namespace

void reportAbsentArray(AssertionSite site) { reportFailedAssertion(site); }

bool settleOrRefuseElementKind(ArrayRecord* a, ElementKind kind) {
  if (a->elementKind == ElementKind::kUnsettled) {
    a->elementKind = kind;
    return true;
  }
  reportFailedAssertion(AssertionSite::ArrayElementKindChanged);
  return false;
}

void raiseOutOfBounds() { raiseNewException("OutOfBoundsException"); }

void memoryRefused() { quitOutOfMemory(); }

void cutArrayLevel(ArrayRecord* a, int32_t depth, int32_t keep) {
  const Shape shape = shapeOf(a);
  const bool leaves = shape.leafAt(depth);
  if (leaves && !holdsReferences(shape.kind)) {
    cutTails(&a->top, 0, depth, keep, nullptr);
    return;
  }
  GrowableVector cut;
  initVector(&cut, 4);
  cutTails(&a->top, 0, depth, keep, &cut);
  for (int32_t i = 0; i < cut.count; ++i) {
    if (leaves) {
      releaseReference(shape.kind, &cut, i);
    } else if (GrowableVector* child = vectorData<GrowableVector*>(&cut)[i]) {
      releaseContents(shape, child, depth + 1);
      deleteVector(child);
    }
  }
  clearVector(&cut);
}

void emptyArray(ArrayRecord* a) {
  const Shape shape = shapeOf(a);
  GrowableVector detached = a->top;
  initVector(&a->top, 4);
  releaseContents(shape, &detached, 0);
}

}  // namespace quil
