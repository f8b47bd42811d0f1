/*
 * Turns engine column bytes into the texts the database classes show, and parses and prints date
 * texts. Numbers are read in machine order and date and time fields as big-endian pairs. Values no
 * calendar or clock has print as zeros.
 */
#include "column_text.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace quil::db {

namespace {

template <typename T>
T machineValue(const ColumnBytes& v) {
  // Too few bytes, or none at all, give a zero value rather than a partial read.
  T out{};
  if (v.bytes && v.length >= sizeof(T)) std::memcpy(&out, v.bytes, sizeof(T));
  return out;
}

bool bigEndianFields(const ColumnBytes& v, int count, int32_t* out) {
  if (!v.bytes || v.length < uint32_t(count * 2)) return false;
  // Each field is two bytes, high byte first: bytes 7 and 208 make 2000.
  for (int i = 0; i < count; ++i) out[i] = (v.bytes[2 * i] << 8) | v.bytes[2 * i + 1];
  return true;
}

std::string padded(int32_t value, int width) {
  std::string digits = std::to_string(value);
  // Zeros are added in front up to `width`: 7 at width 4 gives "0007". Longer numbers stay whole.
  return digits.size() < size_t(width) ? std::string(width - digits.size(), '0') + digits : digits;
}

// The "yyyy-MM-dd" picture; "0-00-00" for fields no calendar has.
std::string dateText(const int32_t* f) {
  // Only month and day are range-checked; any year passes.
  if (f[1] < 1 || f[1] > 12 || f[2] < 1 || f[2] > 31) return "0-00-00";
  return padded(f[0], 4) + "-" + padded(f[1], 2) + "-" + padded(f[2], 2);
}

// The "HH:mm:ss" picture; "00:00:00" for fields no clock has.
std::string timeText(const int32_t* f) {
  if (f[0] > 23 || f[1] > 59 || f[2] > 59) return "00:00:00";
  return padded(f[0], 2) + ":" + padded(f[1], 2) + ":" + padded(f[2], 2);
}

std::string trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Exactly three decimal fields separated by `separator`.
bool threeFields(const std::string& text, char separator, int32_t* out) {
  int field = 0;
  size_t at = 0;
  while (true) {
    // A missing separator makes the field run to the end of the text.
    const size_t end = std::min(text.find(separator, at), text.size());
    // A fourth field, or an empty one as in "1--2", rejects the text.
    if (field == 3 || end == at) return false;
    const std::from_chars_result r =
        std::from_chars(text.data() + at, text.data() + end, out[field]);
    // The whole field must be read as digits. from_chars accepts a minus sign, so negative fields
    // are rejected here.
    if (r.ec != std::errc() || r.ptr != text.data() + end || out[field] < 0) return false;
    ++field;
    if (end == text.size()) break;
    at = end + 1;
  }
  return field == 3;
}

}  // namespace

std::string exactDoubleText(double value) {
  char buffer[64];
  // to_chars with no format gives the shortest round-trip text, and 64 chars hold any double.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string columnText(const ColumnBytes& v) {
  int32_t f[6];
  switch (v.type) {
    case 2:
      return std::to_string(machineValue<int16_t>(v));
    case 3:
      return std::to_string(machineValue<int32_t>(v));
    case 4:
    case 5:
    case 14:
    case 15:
    case 16:
      return v.bytes ? std::string(reinterpret_cast<const char*>(v.bytes), v.length)
                     : std::string();
    case 6:
      return exactDoubleText(machineValue<float>(v));
    case 7:
      return exactDoubleText(machineValue<double>(v));
    case 8:
      return bigEndianFields(v, 3, f) ? dateText(f) : "0-00-00";
    case 9:
      return bigEndianFields(v, 3, f) ? timeText(f) : "00:00:00";
    case 10:
      return bigEndianFields(v, 6, f) ? dateText(f) + " " + timeText(f + 3) : "0-00-00 00:00:00";
    case 12:
      return machineValue<uint8_t>(v) ? "true" : "false";
    default:
      return std::string();
  }
}

bool parseDateFields(const std::string& text, DateFields* out) {
  const std::string t = trimmed(text);
  // The date part is the text before the first blank, so "12-3-4 5:6:7" splits into "12-3-4" and
  // "5:6:7". A time alone such as "5:6:7" is accepted only with nothing after it.
  const size_t blank = t.find(' ');
  const std::string first = t.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : trimmed(t.substr(blank));
  DateFields d;
  int32_t f[3];
  if (threeFields(first, '-', f)) {
    d.year = f[0], d.month = f[1], d.day = f[2];
    if (!rest.empty()) {
      if (!threeFields(rest, ':', f)) return false;
      d.hour = f[0], d.minute = f[1], d.second = f[2];
    }
  } else if (rest.empty() && threeFields(first, ':', f)) {
    d.hour = f[0], d.minute = f[1], d.second = f[2];  // a time on its own
  } else {
    return false;
  }
  *out = d;
  return true;
}

std::string dateFieldsText(const DateFields& d) {
  const std::string time =
      std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" + std::to_string(d.second);
  // There is no padding: year 2 with hour 5, minute 3 and second 0 gives " 5:3:0".
  if (d.year >= 0 && d.year <= 10) return " " + time;
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) +
         " " + time;
}

}  // namespace quil::db
