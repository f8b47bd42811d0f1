// The language's TextEncoding and TextConverter classes and the Japanese
// encoding guess, as compiled code calls them.
#include <windows.h>

#include <new>
#include <string>

#include "code_page_conversion.h"
#include "encoding_code_pages.h"
#include "japanese_encoding_guess.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "text_encoding_objects.h"

using namespace quil;

namespace {

Object* newTextEncoding(int32_t base, int32_t variant, int32_t format) {
  Object* o = newObjectNamed("TextEncoding");
  TextEncodingObject* e = asTextEncoding(o);
  e->base = base;
  e->variant = variant;
  e->format = format;
  return o;
}

bool isValidCodePage(int32_t codePage) { return IsValidCodePage(UINT(codePage)) != FALSE; }

const uint8_t* bytesOf(const String* s) { return reinterpret_cast<const uint8_t*>(cText(s)); }

// A property read on nil raises, as it would in compiled code; 0 is what
// the caller sees when the report returns.
int32_t encodingField(Object* encoding, int32_t TextEncodingObject::*field) {
  if (!encoding) {
    raiseNewException("NilObjectException");
    return 0;
  }
  return asTextEncoding(encoding)->*field;
}

}  // namespace

extern "C" {

String* __cdecl textConverterConvert(Object* converter, String* text) {
  if (!converter) {
    raiseNewException("NilObjectException");
    return nullptr;
  }
  if (!text) return nullptr;
  const TextConverterObject* c = asTextConverter(converter);
  if (c->sourceCodePage == c->destinationCodePage) {
    lockString(text);  // the same string: the caller gets a reference of its own
    return text;
  }
  std::string out;
  try {
    if (!convertCodePages(c->sourceCodePage, c->destinationCodePage, bytesOf(text),
                          size_t(stringLength(text)), out))
      return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;  // a text too large to convert in memory: failure, as a result
  }
  return newString(out.data(), int32_t(out.size()));
}

Object* __cdecl getTextConverter(Object* source, Object* destination) {
  if (!source || !destination) return nullptr;
  const TextEncodingObject* s = asTextEncoding(source);
  const TextEncodingObject* d = asTextEncoding(destination);
  const ConverterCodePages pages =
      converterCodePages(s->base, s->format, d->base, d->format, &isValidCodePage);
  if (!pages.possible) return nullptr;
  Object* o = newObjectNamed("TextConverter");
  asTextConverter(o)->sourceCodePage = pages.source;
  asTextConverter(o)->destinationCodePage = pages.destination;
  return o;
}

int32_t __cdecl textEncodingBaseGetter(Object* encoding) {
  return encodingField(encoding, &TextEncodingObject::base);
}

int32_t __cdecl textEncodingVariantGetter(Object* encoding) {
  return encodingField(encoding, &TextEncodingObject::variant);
}

int32_t __cdecl textEncodingFormatGetter(Object* encoding) {
  return encodingField(encoding, &TextEncodingObject::format);
}

Object* __cdecl getTextEncoding(int32_t base, int32_t variant, int32_t format) {
  return newTextEncoding(base, variant, format);
}

// The platform offers no encodings by internet name or by font, so these
// answer "none".
Object* __cdecl getInternetTextEncoding(String*) { return nullptr; }
Object* __cdecl getFontTextEncoding(String*) { return nullptr; }
String* __cdecl textEncodingInternetName(Object*) { return nullptr; }

Object* __cdecl guessJapaneseEncoding(String* text) {
  if (!text) return nullptr;
  const int32_t base = guessJapaneseBase(bytesOf(text), size_t(stringLength(text)));
  return base ? newTextEncoding(base, 0, 0) : nullptr;
}

// A converter keeps no state between calls, so there is nothing to clear.
void __cdecl textConverterClear(Object*) {}

}  // extern "C"
