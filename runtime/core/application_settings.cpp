/*
 * Parses the application settings item through a cursor that checks every read against the length.
 * The item holds a header byte, two big-endian 32-bit words, a counted list of file types of four
 * strings each, a counted list of messages, a flag byte and the frame caption. Counts and string
 * lengths use the signed variable-length form that readSettingsCount decodes. A read past the end
 * returns false and leaves the fields filled so far in place.
 */
#include "application_settings.h"

#include "runtime/base/byte_order.h"

namespace quil {

bool readSettingsCount(const uint8_t* bytes, size_t length, size_t* pos, int32_t* value) {
  if (*pos >= length) return false;
  uint8_t b = bytes[(*pos)++];
  // For the bytes C1 02, bit 6 sets the sign and bit 7 continues. The magnitude is 1 plus 2<<6,
  // which is 129, so the value is -129.
  const bool negative = b & 0x40;
  uint32_t magnitude = b & 0x3F;
  int shift = 6;
  while (b & 0x80) {
    if (*pos >= length) return false;
    b = bytes[(*pos)++];
    // Bits beyond 32 are dropped, but the later bytes are still consumed, so pos ends just after
    // the count.
    if (shift < 32) magnitude |= uint32_t(b & 0x7F) << shift;
    shift += 7;
  }
  // 0x80000000 keeps its bit pattern rather than being negated.
  *value = negative && magnitude != 0x80000000u ? -int32_t(magnitude) : int32_t(magnitude);
  return true;
}

namespace {

class Reader {
 public:
  Reader(const uint8_t* b, size_t n) : b_(b), n_(n) {}
  bool byte(uint8_t* v) {
    if (pos_ >= n_) return false;
    *v = b_[pos_++];
    return true;
  }
  bool bigEndian32(uint32_t* v) {
    if (n_ - pos_ < 4 || pos_ > n_) return false;
    *v = readBE32(b_ + pos_);
    pos_ += 4;
    return true;
  }
  bool count(int32_t* v) { return readSettingsCount(b_, n_, &pos_, v); }
  bool string(std::string* s) {
    int32_t n = 0;
    if (!count(&n)) return false;
    // A zero or negative length gives an empty string and consumes no bytes.
    if (n <= 0) {
      s->clear();
      return true;
    }
    if (size_t(n) > n_ - pos_) return false;
    s->assign(reinterpret_cast<const char*>(b_ + pos_), size_t(n));
    pos_ += size_t(n);
    return true;
  }

 private:
  const uint8_t* b_;
  size_t n_;
  size_t pos_ = 0;
};

std::string typeCode(std::string code) {
  if (code.empty()) return "????";
  code.resize(4, ' ');
  return code;
}

}  // namespace

bool parseApplicationSettings(const uint8_t* bytes, size_t length, ApplicationSettings* s) {
  Reader in(bytes, length);
  int32_t n = 0;
  if (!in.byte(&s->header) || !in.bigEndian32(&s->number1) || !in.bigEndian32(&s->scriptCode) ||
      !in.count(&n))
    return false;
  for (int32_t i = 0; i < n; ++i) {
    FileType t;
    if (!in.string(&t.name) || !in.string(&t.code1) || !in.string(&t.code2) ||
        !in.string(&t.extensions))
      return false;
    t.code2 = typeCode(t.code2);
    s->fileTypes.push_back(t);
  }
  if (!in.count(&n)) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::string m;
    if (!in.string(&m)) return false;
    s->messages.push_back(m);
  }
  uint8_t flag = 0;
  if (!in.byte(&flag) || !in.string(&s->frameCaption)) return false;
  s->multipleDocument = flag != 0;
  return true;
}

std::string messageTableEntry(const ApplicationSettings& s, int n) {
  return n >= 1 && size_t(n) <= s.messages.size() ? s.messages[size_t(n) - 1] : std::string();
}

}  // namespace quil
