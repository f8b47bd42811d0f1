// Window descriptions as the data image carries them: a 32-bit little-endian
// body length, then a body of description integers and strings (the window's
// class and property texts, its control records, its binding records).
//
// The reader checks the whole body before anything is built from it, so a
// damaged description is refused without a single object created: every
// read stays inside the length field's body, an integer takes at most five
// bytes, counts cannot promise more records than the bytes left could hold,
// and class indexes lie inside the application's class table.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace quil {

// One (property name, value text) pair; views into the caller's body bytes.
struct DescribedProperty {
  std::string_view name;
  std::string_view value;
};

struct DescribedControl {
  int32_t classIndex = 0;
  std::vector<DescribedProperty> properties;
};

struct DescribedBinding {
  int32_t source = 0;  // a position in the control order; past the end means none
  int32_t target = 0;
  int32_t binderClass = 0;
  std::string_view sourcePart;
  std::string_view targetPart;
};

struct WindowDescription {
  int32_t classIndex = 0;
  std::vector<DescribedProperty> properties;
  std::vector<DescribedControl> controls;
  std::vector<DescribedBinding> bindings;
};

enum class DescriptionFault {
  kNone,
  kTruncated,         // a read would pass the end of the body
  kOversizedInteger,  // more than five bytes, or a magnitude beyond 32 bits
  kNegativeCount,
  kCountTooLarge,  // more records than the remaining bytes can hold
  kBadClassIndex,  // outside 0 .. classCount - 1
  kNestedTooDeep,  // menus within menus past the reader's depth limit
  kBadMenuKind,    // a menu record's kind other than 0, 1 or 2
};

const char* describeFault(DescriptionFault fault);

// Reads one description integer at *pos, advancing it. False when the
// integer runs past `end` or is oversized.
bool readDescriptionInteger(const uint8_t* bytes, uint32_t end, uint32_t* pos, int32_t* value,
                            DescriptionFault* fault);

// Parses the body (without its length field). Class indexes of the window,
// the controls and the binders must lie in [0, classCount).
DescriptionFault parseWindowDescription(const uint8_t* body, uint32_t length, int32_t classCount,
                                        WindowDescription* out);

// Integer property text: leading blanks, an optional sign, then decimal
// digits up to the first other character. Values beyond 32 bits saturate
// instead of wrapping.
int32_t parseIntegerText(std::string_view text);

// Boolean property text: true exactly for "True" in any letter case.
bool parseBooleanText(std::string_view text);

// A 32-bit coordinate brought into the 16-bit range of pane geometry by
// clamping, so that "70000" becomes 32767 and not a wrapped 4464.
int16_t clampToGeometry(int32_t value);

}  // namespace quil
