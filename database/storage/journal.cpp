/*
 * Writes, checks and replays the commit journal laid out in journal.h. writeJournal builds the
 * header and the page images in one buffer and hands it to the file in batches, so memory stays
 * near 32 images however many pages the commit touches. readValidJournal reads the whole journal
 * and rejects it on any mismatch in version, checksum, length or page number before anything is
 * trusted. applyJournal assumes that check has passed: it copies each image back, restores the old
 * length, and writes the saved header last.
 */
#include "journal.h"

#include <cstring>

#include "runtime/base/checksum.h"

namespace quil::db {
namespace {

// The buffer goes to the file once it holds this many images' bytes; the first batch also carries
// the 88-byte header, so it is written after image 32 (88 + 32 × 8200 bytes).
constexpr uint32_t kImagesPerWrite = 32;

// The CRC is chained over the page number and then the contents, so an image carrying another
// page's number fails its check.
uint32_t imageChecksum(const uint8_t* numberBytes, const uint8_t* contents) {
  return crc32(crc32(0, numberBytes, 4), contents, kPageSize);
}

}  // namespace

bool writeJournal(StorageFile& file, uint32_t transaction, uint32_t originalLength,
                  const uint8_t* originalHeader, const std::vector<JournalPage>& pages) {
  std::vector<uint8_t> buffer;
  buffer.reserve(kJournalHeaderSize +
                 size_t(kJournalImageSize) *
                     (pages.size() < kImagesPerWrite ? pages.size() : kImagesPerWrite));
  buffer.resize(kJournalHeaderSize);
  uint8_t* h = buffer.data();
  writeBE32(h + 0, kJournalMagic);
  writeBE32(h + 4, 1);
  writeBE32(h + 8, transaction);
  writeBE32(h + 12, originalLength);
  writeBE32(h + 16, uint32_t(pages.size()));
  std::memcpy(h + 20, originalHeader, kFileHeaderSize);
  // Computed after every other header field is set, so the transaction, length, count and saved
  // header are all covered.
  writeBE32(h + 84, crc32(0, h, 84));

  uint32_t offset = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const size_t at = buffer.size();
    buffer.resize(at + kJournalImageSize);
    uint8_t* image = buffer.data() + at;
    // The number goes in first because the checksum at offset 4 is read back from the image
    // itself.
    writeBE32(image, pages[i].number);
    std::memcpy(image + 8, pages[i].contents, kPageSize);
    writeBE32(image + 4, imageChecksum(image, image + 8));
    if (buffer.size() >= size_t(kJournalImageSize) * kImagesPerWrite) {
      if (!file.writeAt(offset, buffer.data(), uint32_t(buffer.size()))) return false;
      offset += uint32_t(buffer.size());
      buffer.clear();
    }
  }
  // Writes the last partial batch; with no pages this is the header alone.
  if (!buffer.empty() && !file.writeAt(offset, buffer.data(), uint32_t(buffer.size())))
    return false;
  return true;
}

bool readValidJournal(StorageFile& file, JournalInfo* info) {
  uint64_t length = 0;
  if (!file.length(&length) || length < kJournalHeaderSize) return false;
  uint8_t h[kJournalHeaderSize];
  if (!file.readAt(0, h, kJournalHeaderSize)) return false;
  if (readBE32(h) != kJournalMagic || readBE32(h + 4) != 1 || readBE32(h + 84) != crc32(0, h, 84))
    return false;
  info->transaction = readBE32(h + 8);
  info->originalLength = readBE32(h + 12);
  info->imageCount = readBE32(h + 16);
  std::memcpy(info->header, h + 20, kFileHeaderSize);
  if (info->originalLength < kFileHeaderSize || info->originalLength > kMaxFileSize) return false;
  // The saved header is written back as the file's header, so it must carry the file magic and a
  // clear in-transaction word.
  if (readBE32(info->header + kHeaderMagic) != kFileMagic ||
      readBE32(info->header + kHeaderInTransaction) != 0)
    return false;
  // Whole pages after the file header, e.g. 64 + 3 × 8192 bytes gives 3; a commit cannot have
  // overwritten more pages than that.
  const uint32_t originalPages = (info->originalLength - kFileHeaderSize) / kPageSize;
  if (info->imageCount > originalPages) return false;
  // The length must match exactly, e.g. 88 + 2 × 8200 = 16488 for two images, so a torn tail or
  // extra bytes reject the journal.
  if (length != kJournalHeaderSize + uint64_t(info->imageCount) * kJournalImageSize) return false;

  std::vector<uint8_t> image(kJournalImageSize);
  for (uint32_t i = 0; i < info->imageCount; ++i) {
    if (!file.readAt(kJournalHeaderSize + i * kJournalImageSize, image.data(), kJournalImageSize))
      return false;
    if (readBE32(image.data()) >= originalPages) return false;
    if (readBE32(image.data() + 4) != imageChecksum(image.data(), image.data() + 8)) return false;
  }
  return true;
}

bool applyJournal(StorageFile& journal, const JournalInfo& info, StorageFile& database) {
  std::vector<uint8_t> image(kJournalImageSize);
  for (uint32_t i = 0; i < info.imageCount; ++i) {
    if (!journal.readAt(kJournalHeaderSize + i * kJournalImageSize, image.data(),
                        kJournalImageSize))
      return false;
    if (!database.writeAt(pageOffset(readBE32(image.data())), image.data() + 8, kPageSize))
      return false;
  }
  // Restoring the length drops pages the commit appended. The flush makes pages and length durable
  // before the header with its clear in-transaction word is written.
  if (!database.setLength(info.originalLength) || !database.flush()) return false;
  return database.writeAt(0, info.header, kFileHeaderSize) && database.flush();
}

}  // namespace quil::db
