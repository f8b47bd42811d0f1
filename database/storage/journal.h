// The journal a commit writes beside the database before it overwrites
// anything: the committed contents of every page the commit overwrites, the
// file's length and header before the commit, and checksums. It is complete
// and flushed before the first page of the database is written, so a file
// whose in-transaction word is set can always be put back from a valid
// journal; a torn or damaged journal is never applied.
//
// Layout (big-endian):
//    0  u32 magic 0x514A524E
//    4  u32 layout version 1
//    8  u32 transaction number (the database header's while the commit runs)
//   12  u32 file length before the commit
//   16  u32 number of page images
//   20  64 bytes: the database header before the commit
//   84  u32 CRC-32 of bytes 0 to 83
//   88  page images: u32 page number, u32 CRC-32 of those four bytes and the
//       contents, then the 8192 bytes of the page
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "page_format.h"
#include "storage_file.h"

namespace quil::db {

constexpr uint32_t kJournalMagic = 0x514A524E;
constexpr uint32_t kJournalHeaderSize = 88;
constexpr uint32_t kJournalImageSize = 8 + kPageSize;

inline std::string journalPathFor(const std::string& databasePath) {
  return databasePath + "-journal";
}

struct JournalPage {
  uint32_t number;
  const uint8_t* contents;
};

// Writes a whole journal into `file` (which it does not flush).
bool writeJournal(StorageFile& file, uint32_t transaction, uint32_t originalLength,
                  const uint8_t* originalHeader, const std::vector<JournalPage>& pages);

struct JournalInfo {
  uint32_t transaction = 0;
  uint32_t originalLength = 0;
  uint32_t imageCount = 0;
  uint8_t header[kFileHeaderSize] = {};
};

// Reads and checks the whole journal: its length, checksums and page numbers.
// True when it is valid and may be applied.
bool readValidJournal(StorageFile& file, JournalInfo* info);

// Puts the database back as the journal recorded it: every page image, the
// old length, then (after a flush) the old header, flushed again.
bool applyJournal(StorageFile& journal, const JournalInfo& info, StorageFile& database);

}  // namespace quil::db
