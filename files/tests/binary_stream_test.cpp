// BinaryStream on real files, through the entry points: every typed value
// in both byte orders, the bytes they put in the file, Pascal strings,
// counted reads, position and length, closed streams, and files past 2 GiB.
#include <cstddef>
#include <limits>

#include "files/files.h"
#include "files/stream_objects.h"
#include "files_test_support.h"
#include "runtime/core/entry_points.h"

namespace quil {
namespace {

using testing::FilesTest;
using testing::Obj;
using testing::readFile;
using testing::Str;
using testing::take;
using testing::writeFile;

class BinaryStreams : public FilesTest {
 protected:
  // Makes a folder item for a name under the test folder and creates the file. The Obj takes the
  // one reference the entry point returns, and is empty if creation failed.
  Obj create(const std::string& name) {
    Obj file = item(at(name));
    return Obj(FolderItemCreateBinaryFile(file));
  }
  // Opens an existing file; when `writable` is false, writes through the stream leave the file
  // unchanged (see the read-only test).
  Obj open(const std::string& name, bool writable) {
    Obj file = item(at(name));
    return Obj(FolderItemOpenBinaryFile(file, writable));
  }
  // Sets the byte order by writing the field directly through the object layout, so it applies to
  // every read and write that follows.
  static void setLittleEndian(Object* s, bool on) {
    reinterpret_cast<BinaryStreamObject*>(s)->littleEndian = on;
  }
};

// Turns each int into one char, so expected file contents can be written as byte values 0 to 255
// and compared with what readFile returns.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

// Write 258 (0x0102): with the flag at its default the file holds 1 then 2, and reading those
// bytes back with the flag set gives 0x0201, which is 513.
TEST_F(BinaryStreams, BigEndianUnlessLittleEndianIsSet) {
  Obj out = create("short.dat");
  ASSERT_TRUE(out);
  BinaryStreamWriteShort(out, 258);
  BinaryStreamClose(out);
  EXPECT_EQ(readFile(at("short.dat")), bytes({1, 2}));

  Obj in = open("short.dat", false);
  ASSERT_TRUE(in);
  setLittleEndian(in, true);
  EXPECT_EQ(BinaryStreamReadShort(in), 513);
}

TEST_F(BinaryStreams, TheBytesOfEachTypeInBothOrders) {
  struct Case {
    bool little;
    std::string expected;
  };
  // The little-endian row reverses each value's bytes: the short -2 is FF FE in big-endian order
  // and FE FF in little-endian order. The single byte 0x7F reads the same in both orders.
  const Case cases[] = {
      {false, bytes({0x7F, 0xFF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0x3F, 0xC0, 0, 0, 0xC0, 0x04, 0, 0,
                     0, 0, 0, 0})},
      {true, bytes({0x7F, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0,
                    0x04, 0xC0})},
  };
  for (const Case& c : cases) {
    Obj out = create("typed.dat");
    ASSERT_TRUE(out);
    setLittleEndian(out, c.little);
    BinaryStreamWriteByte(out, 0x7F);
    BinaryStreamWriteShort(out, -2);
    BinaryStreamWriteLong(out, 0x12345678);
    BinaryStreamWriteFloat(out, 1.5);
    BinaryStreamWriteDouble(out, -2.5);
    BinaryStreamClose(out);
    EXPECT_EQ(readFile(at("typed.dat")), c.expected) << (c.little ? "little" : "big");
  }
}

TEST_F(BinaryStreams, EveryTypedValueRoundTripsInBothOrders) {
  const int32_t shorts[] = {0, 1, -1, 32767, -32768};
  const int32_t longs[] = {0, -1, INT32_MAX, INT32_MIN, 0x01020304};
  // Each single is exactly representable as a float, so reading it back as a double compares
  // equal; the double list includes infinity and the smallest denormal.
  const double singles[] = {0.0, -1.5, 3.4028234663852886e38, 1.401298464324817e-45};
  const double doubles[] = {0.0, -0.1, 1.7976931348623157e308,
                            std::numeric_limits<double>::infinity(), 5e-324};
  for (bool little : {false, true}) {
    Obj s = create("round.dat");
    ASSERT_TRUE(s);
    setLittleEndian(s, little);
    for (int b : {0, 1, 255}) BinaryStreamWriteByte(s, b);
    for (int32_t v : shorts) BinaryStreamWriteShort(s, v);
    for (int32_t v : longs) BinaryStreamWriteLong(s, v);
    for (double v : singles) BinaryStreamWriteFloat(s, v);
    for (double v : doubles) BinaryStreamWriteDouble(s, v);
    BinaryStreamWritePString(s, Str("pascal"));
    BinaryStreamWrite(s, Str("raw"));
    // Moves back to the start so the same stream reads back everything it just wrote.
    BinaryStreamSetPosition(s, 0, 0);
    for (int b : {0, 1, 255}) EXPECT_EQ(BinaryStreamReadByte(s), b);
    for (int32_t v : shorts) EXPECT_EQ(BinaryStreamReadShort(s), v) << little;
    for (int32_t v : longs) EXPECT_EQ(BinaryStreamReadLong(s), v) << little;
    for (double v : singles) EXPECT_EQ(BinaryStreamReadFloat(s), v) << little;
    for (double v : doubles) EXPECT_EQ(BinaryStreamReadDouble(s), v) << little;
    EXPECT_EQ(take(BinaryStreamReadPString(s)), "pascal");
    EXPECT_EQ(take(BinaryStreamRead(s, 3)), "raw");
    EXPECT_TRUE(BinaryStreamEOF(s));
    EXPECT_EQ(BinaryStreamReadLong(s), 0) << "nothing left: 0";
    EXPECT_EQ(BinaryStreamReadDouble(s), 0.0);
  }
}

TEST_F(BinaryStreams, PascalStringsAreCutAt255AndMustBeWhole) {
  Obj s = create("p.dat");
  ASSERT_TRUE(s);
  // A 300-byte string is cut to 255: one length byte plus 255 bytes. A null string writes a single
  // zero byte, so the file is 257 bytes in total.
  BinaryStreamWritePString(s, Str(std::string(300, 'z')));
  BinaryStreamWritePString(s, nullptr);
  EXPECT_EQ(BinaryStreamGetLength(s), 257);
  BinaryStreamClose(s);
  const std::string file = readFile(at("p.dat"));
  EXPECT_EQ(uint8_t(file[0]), 255);
  EXPECT_EQ(file.substr(1, 255), std::string(255, 'z'));
  EXPECT_EQ(file[256], '\0');

  writeFile(at("short.dat"), bytes({10, 'a', 'b'}));
  Obj in = open("short.dat", false);
  // The length byte announces 10 but only 2 follow, so the read gives an empty string rather than
  // a partial one.
  EXPECT_EQ(take(BinaryStreamReadPString(in)), "") << "10 announced, 2 there";
}

TEST_F(BinaryStreams, ReadTakesAtMostWhatRemainsWhateverTheCount) {
  writeFile(at("r.dat"), "0123456789");
  Obj s = open("r.dat", false);
  ASSERT_TRUE(s);
  EXPECT_EQ(take(BinaryStreamRead(s, 0)), "");
  // A zero or negative count reads nothing and does not move the position.
  EXPECT_EQ(take(BinaryStreamRead(s, -1)), "");
  EXPECT_EQ(take(BinaryStreamRead(s, 4)), "0123");
  // Only 6 bytes remain after "0123", so the result is those 6 bytes however large the count.
  EXPECT_EQ(take(BinaryStreamRead(s, INT32_MAX)), "456789") << "no 2 GiB buffer first";
  EXPECT_EQ(take(BinaryStreamRead(s, INT32_MAX)), "");
}

TEST_F(BinaryStreams, PositionLengthAndEndOfFile) {
  Obj s = create("pos.dat");
  ASSERT_TRUE(s);
  EXPECT_TRUE(BinaryStreamEOF(s));
  BinaryStreamWrite(s, Str("abcdefgh"));
  EXPECT_EQ(BinaryStreamGetPosition(s), 8);
  EXPECT_EQ(BinaryStreamGetLength(s), 8);
  // Reading 'c' at 2 leaves the position at 3. The later negative target is refused, so the
  // position stays at 3.
  BinaryStreamSetPosition(s, 0, 2);
  EXPECT_FALSE(BinaryStreamEOF(s));
  EXPECT_EQ(BinaryStreamReadByte(s), 'c');
  BinaryStreamSetPosition(s, 0, -5);  // refused: stays
  EXPECT_EQ(BinaryStreamGetPosition(s), 3);
  // Cutting to 5 keeps the position at 3, so writing "XYZ" covers bytes 3 to 5 and the length
  // becomes 6.
  BinaryStreamSetLength(s, 0, 5);
  EXPECT_EQ(BinaryStreamGetLength(s), 5);
  EXPECT_EQ(BinaryStreamGetPosition(s), 3);
  BinaryStreamWrite(s, Str("XYZ"));  // past the old end: the file grows
  EXPECT_EQ(BinaryStreamGetLength(s), 6);
  BinaryStreamClose(s);
  EXPECT_EQ(readFile(at("pos.dat")), "abcXYZ");
}

TEST_F(BinaryStreams, ReadOnlyStreamsWriteNothingAndWritableOnesUpdateInPlace) {
  writeFile(at("rw.dat"), "0123");
  {
    // The stream lives only in this block, so it is released and closed before the file is read
    // back.
    Obj s = open("rw.dat", false);
    ASSERT_TRUE(s);
    BinaryStreamWrite(s, Str("no"));
  }
  EXPECT_EQ(readFile(at("rw.dat")), "0123");
  {
    Obj s = open("rw.dat", true);
    ASSERT_TRUE(s);
    BinaryStreamSetPosition(s, 0, 1);
    // Writing at position 1 overwrites "12" in place and keeps the rest: "0ab3".
    BinaryStreamWrite(s, Str("ab"));
  }
  EXPECT_EQ(readFile(at("rw.dat")), "0ab3");
}

TEST_F(BinaryStreams, ClosedStreamsGiveZeroAndEmpty) {
  writeFile(at("c.dat"), "data");
  Obj s = open("c.dat", true);
  ASSERT_TRUE(s);
  BinaryStreamClose(s);
  // A second Close on a closed stream has no effect; every getter then gives zero, false or empty.
  BinaryStreamClose(s);
  EXPECT_TRUE(BinaryStreamEOF(s));
  EXPECT_EQ(BinaryStreamGetLength(s), 0);
  EXPECT_EQ(BinaryStreamGetPosition(s), 0);
  EXPECT_EQ(BinaryStreamReadByte(s), 0);
  EXPECT_EQ(BinaryStreamReadDouble(s), 0.0);
  EXPECT_EQ(take(BinaryStreamRead(s, 4)), "");
  BinaryStreamWriteLong(s, 1);
  EXPECT_EQ(readFile(at("c.dat")), "data");
}

// A sparse 2.5 GiB file: reading and seeking at its end works, and the
// 32-bit Length and Position say -1 rather than a wrapped number.
TEST_F(BinaryStreams, AFilePastTwoGigabytes) {
  const std::string path = at("huge.dat");
  // 2500 MiB is 2,621,440,000 bytes, beyond INT32_MAX (2,147,483,647), so neither length nor
  // position fits a 32-bit result.
  const int64_t size = int64_t(2500) * 1024 * 1024;
  {
    const HANDLE h =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER to;
    to.QuadPart = size - 4;
    // Writing four bytes at size - 4 makes the file exactly `size` bytes long without writing the
    // part before.
    SetFilePointerEx(h, to, nullptr, FILE_BEGIN);
    DWORD done = 0;
    WriteFile(h, "\x01\x02\x03\x04", 4, &done, nullptr);
    CloseHandle(h);
  }
  Obj file = item(path);
  EXPECT_EQ(fileSizeGetter(file), -1);
  Obj s(FolderItemOpenBinaryFile(file, false));
  ASSERT_TRUE(s);
  EXPECT_EQ(BinaryStreamGetLength(s), -1);
  EXPECT_EQ(BinaryStreamGetPosition(s), 0);
  EXPECT_FALSE(BinaryStreamEOF(s));
  // Through the stream's own 64-bit position: the last four bytes.
  ASSERT_TRUE(reinterpret_cast<BinaryStreamObject*>(s.get())->stream->setPosition(size - 4));
  // Position size - 4 is still past INT32_MAX, so the 32-bit getter reports -1 there too.
  EXPECT_EQ(BinaryStreamGetPosition(s), -1);
  // With the default big-endian order, the bytes 01 02 03 04 read as 0x01020304.
  EXPECT_EQ(BinaryStreamReadLong(s), 0x01020304);
  EXPECT_TRUE(BinaryStreamEOF(s));
}

}  // namespace
}  // namespace quil
