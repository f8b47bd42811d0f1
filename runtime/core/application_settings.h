// The application settings project item: file types, the message table in
// the application's own language, and the multiple-document frame. Portable:
// parsing only, bounds-checked against the item's bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quil {

struct FileType {
  std::string name;
  std::string code1;
  std::string code2;       // the file type code: "????" when empty, padded or cut to four
  std::string extensions;  // separated by ";"
};

struct ApplicationSettings {
  uint8_t header = 0;
  uint32_t number1 = 0;
  uint32_t scriptCode = 0;
  std::vector<FileType> fileTypes;
  std::vector<std::string> messages;  // the message table, entry 1 first
  bool multipleDocument = false;
  std::string frameCaption;
};

// A variable-length count: low 6 bits of the magnitude, the sign (bit 6) and
// a continuation flag (bit 7) in the first byte; each further byte adds 7 bits.
// Returns false when the bytes end before the count does.
bool readSettingsCount(const uint8_t* bytes, size_t length, size_t* pos, int32_t* value);

// Parses the settings bytes. Returns false (with *settings holding what was
// read before) when they end early or a count runs past them.
bool parseApplicationSettings(const uint8_t* bytes, size_t length, ApplicationSettings* settings);

// Entry n (from 1) of the message table; "" when the table is shorter.
std::string messageTableEntry(const ApplicationSettings& settings, int n);

}  // namespace quil
