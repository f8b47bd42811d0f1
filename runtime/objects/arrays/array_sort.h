// The sort behind the arrays' Sort: an unstable, in-place quicksort that is
// O(n log n) on every input and keeps its stack within log2(n) frames.
//
// - The pivot is the median of three elements, or of three medians of three
//   on larger ranges.
// - Partitioning moves elements equal to the pivot to the right part; when a
//   range's pivot equals the pivot that bounds it on the left (the range is
//   then a run of equal keys followed by larger ones), the equal keys are
//   split off in one linear pass and never looked at again. All-equal and
//   few-valued inputs (what an array whose bound lies beyond its stored
//   elements holds) therefore sort in linear time.
// - A badly unbalanced partition shuffles a few elements to break the
//   pattern; after log2(n) of them the range is heap-sorted, which bounds
//   the worst case.
// - The smaller part is sorted by recursion, the larger one by the loop.
// - A partition that needed no swaps is tried with an insertion sort that
//   gives up after a few moves, so sorted and reversed inputs take linear
//   time.
// Ranges below 24 elements are insertion-sorted.
//
// `less` must be a strict weak order for the result to be sorted. The sort
// never reads or writes outside the range whatever `less` answers, as long
// as it gives the same answer to the same question (a locale comparison
// that is not quite transitive cannot make it run off the range).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quil {

namespace sort_detail {

constexpr std::ptrdiff_t kInsertionSortBelow = 24;
constexpr std::ptrdiff_t kNintherAbove = 128;
constexpr std::ptrdiff_t kPartialInsertionMoves = 8;

template <class T, class Less>
void insertionSort(T* begin, T* end, Less& less) {
  if (begin == end) return;
  for (T* cur = begin + 1; cur != end; ++cur) {
    T* sift = cur;
    T* before = cur - 1;
    if (less(*sift, *before)) {
      T moving = *sift;
      do {
        *sift-- = *before;
      } while (sift != begin && less(moving, *--before));
      *sift = moving;
    }
  }
}

// An insertion sort that gives up once it has moved more than a few
// elements; true when the range is sorted.
template <class T, class Less>
bool partialInsertionSort(T* begin, T* end, Less& less) {
  if (begin == end) return true;
  std::ptrdiff_t moves = 0;
  for (T* cur = begin + 1; cur != end; ++cur) {
    T* sift = cur;
    T* before = cur - 1;
    if (less(*sift, *before)) {
      T moving = *sift;
      do {
        *sift-- = *before;
      } while (sift != begin && less(moving, *--before));
      *sift = moving;
      moves += cur - sift;
      if (moves > kPartialInsertionMoves) return false;
    }
  }
  return true;
}

template <class T, class Less>
void sort2(T* a, T* b, Less& less) {
  if (less(*b, *a)) std::swap(*a, *b);
}

// Puts the median of the three in *b.
template <class T, class Less>
void sort3(T* a, T* b, T* c, Less& less) {
  sort2(a, b, less);
  sort2(b, c, less);
  sort2(a, b, less);
}

// Partitions around *begin: elements less than the pivot go left, the
// others right. Returns the pivot's final place and whether the range was
// already partitioned (no swap was needed).
template <class T, class Less>
std::pair<T*, bool> partitionRight(T* begin, T* end, Less& less) {
  const T pivot = *begin;
  T* first = begin;
  T* last = end;
  // The median selection leaves an element not less than the pivot near the
  // end, but only a consistent `less` guarantees it: the scan is bounded.
  while (++first != end && less(*first, pivot)) {
  }
  // Elements begin+1 ... first-1 are less than the pivot, so this scan stops
  // at first-1 at the latest; with none of them it is bounded by first.
  if (first - 1 == begin) {
    while (first < last && !less(*--last, pivot)) {
    }
  } else {
    while (!less(*--last, pivot)) {
    }
  }
  const bool alreadyPartitioned = first >= last;
  // Each swap leaves a stopper for both scans: the element now at `last` is
  // not less than the pivot, the one now at `first` is.
  while (first < last) {
    std::swap(*first, *last);
    while (less(*++first, pivot)) {
    }
    while (!less(*--last, pivot)) {
    }
  }
  T* pivotPlace = first - 1;
  *begin = *pivotPlace;
  *pivotPlace = pivot;
  return {pivotPlace, alreadyPartitioned};
}

// For a range whose elements are all not less than the pivot *begin:
// elements equal to the pivot go left, greater ones right. Returns the
// pivot's final place; everything before it equals it.
template <class T, class Less>
T* partitionLeft(T* begin, T* end, Less& less) {
  const T pivot = *begin;
  T* first = begin;
  T* last = end;
  while (--last != begin && less(pivot, *last)) {
  }
  // Elements after `last` are greater than the pivot: a stopper when any.
  if (last + 1 == end) {
    while (first < last && !less(pivot, *++first)) {
    }
  } else {
    while (!less(pivot, *++first)) {
    }
  }
  while (first < last) {
    std::swap(*first, *last);
    while (less(pivot, *--last)) {
    }
    while (!less(pivot, *++first)) {
    }
  }
  *begin = *last;
  *last = pivot;
  return last;
}

template <class T, class Less>
void heapSort(T* begin, T* end, Less& less) {
  std::make_heap(begin, end, less);
  std::sort_heap(begin, end, less);
}

// Swaps a few elements of a part that came out of a badly unbalanced
// partition, so that its next pivot is drawn from other places.
template <class T>
void breakPatterns(T* begin, T* end) {
  const std::ptrdiff_t size = end - begin;
  if (size < kInsertionSortBelow) return;
  const std::ptrdiff_t q = size / 4;
  std::swap(begin[0], begin[q]);
  std::swap(end[-1], end[-q]);
  if (size > kNintherAbove) {
    std::swap(begin[1], begin[q + 1]);
    std::swap(begin[2], begin[q + 2]);
    std::swap(end[-2], end[-q - 1]);
    std::swap(end[-3], end[-q - 2]);
  }
}

// `leftmost`: no element lies before the range; otherwise begin[-1] is a
// pivot not greater than any element of the range.
template <class T, class Less>
void sortLoop(T* begin, T* end, Less& less, int badAllowed, bool leftmost) {
  for (;;) {
    const std::ptrdiff_t size = end - begin;
    if (size < kInsertionSortBelow) {
      insertionSort(begin, end, less);
      return;
    }
    const std::ptrdiff_t half = size / 2;
    if (size > kNintherAbove) {
      sort3(begin, begin + half, end - 1, less);
      sort3(begin + 1, begin + (half - 1), end - 2, less);
      sort3(begin + 2, begin + (half + 1), end - 3, less);
      sort3(begin + (half - 1), begin + half, begin + (half + 1), less);
      std::swap(*begin, begin[half]);
    } else {
      sort3(begin + half, begin, end - 1, less);
    }
    if (!leftmost && !less(begin[-1], *begin)) {
      begin = partitionLeft(begin, end, less) + 1;
      continue;
    }
    const auto [pivot, alreadyPartitioned] = partitionRight(begin, end, less);
    const std::ptrdiff_t leftSize = pivot - begin;
    const std::ptrdiff_t rightSize = end - (pivot + 1);
    if (leftSize < size / 8 || rightSize < size / 8) {
      if (--badAllowed == 0) {
        heapSort(begin, end, less);
        return;
      }
      breakPatterns(begin, pivot);
      breakPatterns(pivot + 1, end);
    } else if (alreadyPartitioned && partialInsertionSort(begin, pivot, less) &&
               partialInsertionSort(pivot + 1, end, less)) {
      return;
    }
    if (leftSize < rightSize) {
      sortLoop(begin, pivot, less, badAllowed, leftmost);
      begin = pivot + 1;
      leftmost = false;
    } else {
      sortLoop(pivot + 1, end, less, badAllowed, false);
      end = pivot;
    }
  }
}

}  // namespace sort_detail

// Sorts the n elements at `elements` ascending by `less`.
template <class T, class Less>
void sortElements(T* elements, std::ptrdiff_t n, Less less) {
  if (n < 2) return;
  int log2n = 0;
  for (std::ptrdiff_t m = n; m > 1; m >>= 1) ++log2n;
  sort_detail::sortLoop(elements, elements + n, less, log2n, true);
}

}  // namespace quil
