// The internal file stream on real files: sharing between opens, buffered
// reads and writes mixed with moves, lengths, flushing, temporary files,
// positions past 2 GiB, and what a failed write leaves behind.
#include "files/file_stream.h"

#include <memory>

#include "files_test_support.h"

namespace quil {
namespace {

using testing::FilesTest;
using testing::readFile;
using testing::writeFile;

using Stream = std::unique_ptr<FileStream>;

class FileStreamTest : public FilesTest {};

TEST_F(FileStreamTest, TwoReadersAndOneWriterShareAFileAndASecondWriterIsRefused) {
  const std::string path = at("shared.dat");
  writeFile(path, "0123456789");
  DWORD error = 0;
  Stream reader1(FileStream::open(path, FileStream::Access::kRead, &error));
  Stream reader2(FileStream::open(path, FileStream::Access::kRead, &error));
  Stream writer(FileStream::open(path, FileStream::Access::kReadWrite, &error));
  ASSERT_TRUE(reader1 && reader2 && writer) << "error " << error;
  // Two readers and one writer are already open, so a second read-write open fails and reports
  // ERROR_SHARING_VIOLATION in `error`.
  Stream second(FileStream::open(path, FileStream::Access::kReadWrite, &error));
  EXPECT_FALSE(second);
  EXPECT_EQ(error, DWORD(ERROR_SHARING_VIOLATION)) << "the refusal says why";
  // A reader opened after the writer still gets in.
  Stream reader3(FileStream::open(path, FileStream::Access::kRead, &error));
  EXPECT_TRUE(reader3);
  // Replacing the file while someone writes it is refused as well.
  Stream replacing(FileStream::create(path, &error));
  EXPECT_FALSE(replacing);
}

TEST_F(FileStreamTest, BufferedWritesAndReadsFollowEveryMove) {
  DWORD error = 0;
  Stream s(FileStream::create(at("mixed.dat"), &error));
  ASSERT_TRUE(s);
  // The six bytes are still buffered, yet position and length already count them.
  ASSERT_TRUE(s->write("abcdef", 6));
  EXPECT_EQ(s->position(), 6);
  EXPECT_EQ(s->length(), 6) << "the length counts what is still buffered";
  ASSERT_TRUE(s->setPosition(2));
  uint32_t got = 0;
  char two[2];
  // Setting the position to 2 and reading two bytes gives "cd" and leaves the logical position at
  // 4, whatever was read ahead into the buffer.
  ASSERT_TRUE(s->read(two, 2, &got));
  EXPECT_EQ(std::string(two, got), "cd");
  // "XY" replaces "ef" at 4 to 5 and "gh" is appended at 6, giving "abcdXYgh".
  ASSERT_TRUE(s->write("XY", 2)) << "a write after reading ahead lands at the logical position";
  EXPECT_EQ(s->position(), 6);
  ASSERT_TRUE(s->write("gh", 2));
  ASSERT_TRUE(s->close());
  EXPECT_EQ(readFile(at("mixed.dat")), "abcdXYgh");
}

TEST_F(FileStreamTest, LargeWritesAndReadsPassTheBufferIntact) {
  std::string big(300000, '\0');
  // The pattern changes every thousand bytes, so a block written or read back at the wrong offset
  // would fail the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + i / 1000);
  Stream s(FileStream::create(at("big.dat"), nullptr));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->write("head", 4));
  ASSERT_TRUE(s->write(big.data(), uint32_t(big.size())));
  ASSERT_TRUE(s->setPosition(0));
  std::string back(big.size() + 4, '\0');
  uint32_t got = 0;
  ASSERT_TRUE(s->read(&back[0], 3, &got));  // small first: fills the read-ahead
  // The second read asks for all 300,001 remaining bytes; some are already in the read-ahead
  // buffer and the rest come from the file.
  ASSERT_TRUE(s->read(&back[3], uint32_t(back.size() - 3), &got));
  EXPECT_EQ(got, back.size() - 3);
  EXPECT_TRUE(back == "head" + big);
  EXPECT_TRUE(s->atEnd());
}

TEST_F(FileStreamTest, SetLengthCutsOrExtendsAndKeepsThePosition) {
  Stream s(FileStream::create(at("len.dat"), nullptr));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->write("0123456789", 10));
  ASSERT_TRUE(s->setPosition(4));
  // Cutting from 10 to 6 bytes leaves the position at 4. Growing to 8 then fills the new bytes
  // with zeros.
  ASSERT_TRUE(s->setLength(6));
  EXPECT_EQ(s->length(), 6);
  EXPECT_EQ(s->position(), 4);
  ASSERT_TRUE(s->setLength(8));
  EXPECT_EQ(s->length(), 8);
  s->close();
  EXPECT_EQ(readFile(at("len.dat")), std::string("012345\0\0", 8));
}

TEST_F(FileStreamTest, FlushPutsWrittenBytesWhereOtherReadersSeeThem) {
  Stream s(FileStream::create(at("flush.dat"), nullptr));
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->write("visible", 7));
  // Before flush the bytes sit only in the stream's buffer, so another reader sees an empty file.
  EXPECT_EQ(readFile(at("flush.dat")), "") << "still in the stream's buffer";
  ASSERT_TRUE(s->flush());
  EXPECT_EQ(readFile(at("flush.dat")), "visible");
}

TEST_F(FileStreamTest, ATemporaryFileIsDeletedWhenClosed) {
  Stream s(FileStream::createTemporary(nullptr));
  ASSERT_TRUE(s);
  const std::string path = s->path();
  // The temporary file's name contains "kqt". It exists while open and is deleted by close.
  EXPECT_NE(path.find("kqt"), std::string::npos) << path;
  ASSERT_TRUE(s->write("scratch", 7));
  EXPECT_TRUE(testing::fileExists(path));
  s->close();
  EXPECT_FALSE(testing::fileExists(path));
}

TEST_F(FileStreamTest, FoldersAndMissingFilesDoNotOpen) {
  DWORD error = 0;
  // Opening a folder as a file fails with a nonzero error. A missing file gives
  // ERROR_FILE_NOT_FOUND, and creating a file in a folder that does not exist gives
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(Stream(FileStream::open(root(), FileStream::Access::kRead, &error)));
  EXPECT_NE(error, 0u);
  EXPECT_FALSE(Stream(FileStream::open(at("missing"), FileStream::Access::kRead, &error)));
  EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(Stream(FileStream::create(at("no folder\\x"), &error)));
  EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
}

// A sparse file of 2.5 GiB: positions and lengths past 2 GiB are exact.
TEST_F(FileStreamTest, PositionsPastTwoGigabytes) {
  const std::string path = at("sparse.dat");
  const int64_t size = int64_t(2500) * 1024 * 1024;
  {
    Stream s(FileStream::create(path, nullptr));
    ASSERT_TRUE(s);
    // Setting the length and then writing four bytes at size - 4 yields a file of exactly `size`
    // bytes.
    ASSERT_TRUE(s->setLength(size - 4));
    ASSERT_TRUE(s->setPosition(size - 4));
    ASSERT_TRUE(s->write("tail", 4));
    ASSERT_TRUE(s->close());
  }
  Stream s(FileStream::open(path, FileStream::Access::kRead, nullptr));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->length(), size);
  ASSERT_TRUE(s->setPosition(size - 4));
  EXPECT_EQ(s->position(), size - 4);
  char tail[4];
  uint32_t got = 0;
  ASSERT_TRUE(s->read(tail, 4, &got));
  EXPECT_EQ(std::string(tail, got), "tail");
  EXPECT_TRUE(s->atEnd());
  EXPECT_EQ(s->remaining(), 0u);
}

// Writing to a device that is always full (Wine's Z: drive is the root of
// the Unix side): the failure is reported, and the stream takes no more.
TEST_F(FileStreamTest, AFailedWriteIsReportedAndStopsTheStream) {
  DWORD error = 0;
  Stream s(FileStream::open("Z:\\dev\\full", FileStream::Access::kReadWrite, &error));
  // The test is skipped where no such device can be opened.
  if (!s) GTEST_SKIP() << "no always-full device here (error " << error << ")";
  // The write only fills the buffer, so it succeeds; the failure first shows when flush reaches
  // the device.
  EXPECT_TRUE(s->write("abc", 3)) << "buffered so far";
  EXPECT_FALSE(s->flush());
  EXPECT_TRUE(s->writeFailed());
  EXPECT_EQ(s->lastError(), DWORD(ERROR_DISK_FULL));
  // Once a write has failed, later writes are refused and close returns false.
  EXPECT_FALSE(s->write("more", 4));
  EXPECT_FALSE(s->close()) << "closing does not pretend all was written";
}

}  // namespace
}  // namespace quil
