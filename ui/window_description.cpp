/*
 * Decodes the binary body of a window description and parses the text values of its properties.
 * parseBody reads window properties, then controls, then bindings in a fixed order through
 * BodyReader; parseWindowDescription resets the output on both outcomes, so a failure leaves an
 * empty description.
 */
#include "window_description.h"

#include <limits>

#include "description_reader.h"
#include "runtime/base/case_fold.h"

namespace quil {

namespace {

bool parseBody(BodyReader& in, int32_t classCount, WindowDescription* out) {
  int32_t propertyCount = 0;
  // The window's pair count comes before its class index.
  if (!in.integer(&propertyCount) || !in.classIndex(&out->classIndex, classCount) ||
      !in.fits(propertyCount, 2))
    return false;
  out->properties.resize(size_t(propertyCount));
  for (DescribedProperty& p : out->properties)
    if (!in.text(&p.name) || !in.text(&p.value)) return false;

  int32_t controlCount = 0;
  if (!in.count(&controlCount, 2)) return false;
  out->controls.resize(size_t(controlCount));
  for (DescribedControl& c : out->controls)
    if (!in.classIndex(&c.classIndex, classCount) || !in.pairs(&c.properties)) return false;

  int32_t bindingCount = 0;
  if (!in.count(&bindingCount, 7)) return false;
  // Each count passes the reader before its vector is resized, so no items are read under a
  // rejected count.
  out->bindings.resize(size_t(bindingCount));
  for (DescribedBinding& b : out->bindings) {
    // Two text fields of each binding are read only to move past them.
    std::string_view ignored;
    if (!in.integer(&b.source) || !in.text(&ignored) || !in.integer(&b.target) ||
        !in.text(&ignored) || !in.classIndex(&b.binderClass, classCount) ||
        !in.text(&b.sourcePart) || !in.text(&b.targetPart))
      return false;
  }
  return true;
}

}  // namespace

const char* describeFault(DescriptionFault fault) {
  switch (fault) {
    case DescriptionFault::kNone:
      return "none";
    case DescriptionFault::kTruncated:
      return "truncated";
    case DescriptionFault::kOversizedInteger:
      return "oversized integer";
    case DescriptionFault::kNegativeCount:
      return "negative count";
    case DescriptionFault::kCountTooLarge:
      return "count too large";
    case DescriptionFault::kBadClassIndex:
      return "bad class index";
    case DescriptionFault::kNestedTooDeep:
      return "nested too deep";
    case DescriptionFault::kBadMenuKind:
      return "bad menu kind";
  }
  return "?";
}

bool readDescriptionInteger(const uint8_t* bytes, uint32_t end, uint32_t* pos, int32_t* value,
                            DescriptionFault* fault) {
  if (*pos >= end) {
    *fault = DescriptionFault::kTruncated;
    return false;
  }
  // The first byte holds the sign in 0x40 and six magnitude bits; 0x80 continues with seven bits
  // per byte. Bytes C1 02 give magnitude 1 | 2 << 6 = 129, negative, so -129. A fifth byte still
  // marked to continue is oversized.
  uint8_t b = bytes[(*pos)++];
  const bool negative = (b & 0x40) != 0;
  uint64_t magnitude = b & 0x3F;
  int shift = 6;
  for (int taken = 1; b & 0x80; ++taken) {
    if (taken == 5) {
      *fault = DescriptionFault::kOversizedInteger;
      return false;
    }
    if (*pos >= end) {
      *fault = DescriptionFault::kTruncated;
      return false;
    }
    b = bytes[(*pos)++];
    magnitude |= uint64_t(b & 0x7F) << shift;
    shift += 7;
  }
  // Five bytes can carry 34 bits, so magnitudes above 32 bits are refused here.
  if (magnitude > 0xFFFFFFFFu) {
    *fault = DescriptionFault::kOversizedInteger;
    return false;
  }
  uint32_t v = uint32_t(magnitude);
  // 0x80000000 stands for itself: negating it would give it back anyway, and
  // the sign bit must not turn it into something else.
  if (negative && v != 0x80000000u) v = 0u - v;
  *value = int32_t(v);
  return true;
}

DescriptionFault parseWindowDescription(const uint8_t* body, uint32_t length, int32_t classCount,
                                        WindowDescription* out) {
  *out = WindowDescription();
  BodyReader in(body, length);
  if (parseBody(in, classCount, out)) return DescriptionFault::kNone;
  *out = WindowDescription();
  // A failure the reader recorded no fault for is reported as kCountTooLarge.
  return in.fault() == DescriptionFault::kNone ? DescriptionFault::kCountTooLarge : in.fault();
}

// Leading spaces and tabs and one sign are skipped, and reading stops at the first non-digit:
// "12ab" gives 12 and empty text 0. Digits beyond 2^31 are clamped while read, so "-99999999999"
// gives -2147483648 and "3000000000" gives 2147483647.
int32_t parseIntegerText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > kLimit) v = kLimit;
  }
  if (negative) return int32_t(-v);
  return v >= kLimit ? std::numeric_limits<int32_t>::max() : int32_t(v);
}

bool parseBooleanText(std::string_view text) {
  // The whole text is compared with "True" through equalFolded; any other text is false.
  return equalFolded(text.data(), text.size(), "True", 4);
}

// 40000 gives 32767 and -40000 gives -32768.
int16_t clampToGeometry(int32_t value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return int16_t(value);
}

}  // namespace quil
