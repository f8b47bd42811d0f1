// The fields of the language's TextEncoding and TextConverter objects, after
// the common object header.
#pragma once
#include <cstdint>

#include "runtime/core/class_record.h"

namespace quil {

struct TextEncodingObject {
  Object header;
  int32_t base;     // the language's encoding number, e.g. 1280 Windows Latin 1
  int32_t variant;  // kept, never used in conversion
  int32_t format;   // for the Unicode bases: 0 UTF-16, 1 UTF-7, 2 UTF-8
};

struct TextConverterObject {
  Object header;
  int32_t sourceCodePage;  // code pages, see system/encoding_code_pages.h
  int32_t destinationCodePage;
};

inline TextEncodingObject* asTextEncoding(Object* o) {
  return reinterpret_cast<TextEncodingObject*>(o);
}
inline TextConverterObject* asTextConverter(Object* o) {
  return reinterpret_cast<TextConverterObject*>(o);
}

}  // namespace quil
