// The portable parts of files and streams: the line reader across buffer
// refills, the typed values of binary streams in both byte orders, the text
// of paths (double-byte names included), volume order and file types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "files/byte_source.h"
#include "files/file_types.h"
#include "files/line_reading.h"
#include "files/path_text.h"
#include "files/typed_values.h"
#include "text_reference.h"

namespace quil {
namespace {

// A reader over a text whose source hands out `piece` bytes per read into a
// buffer of `capacity` bytes.
struct Reader {
  // Copies the text into `bytes` and points the source at that copy. A piece of SIZE_MAX lets the
  // source hand out as much as each read asks for.
  Reader(const std::string& text, size_t capacity, size_t piece = SIZE_MAX)
      : bytes(text),
        source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece),
        buffer(capacity) {}
  // Builds a new cursor on each call over the same buffer and the members `position`, `filled` and
  // `pending`. The reader state therefore carries over between calls, as the checks on `r.pending`
  // and `r.filled` show.
  TextCursor cursor() { return {buffer.data(), buffer.size(), position, filled, pending}; }
  std::vector<std::string> allLines() {
    std::vector<std::string> lines;
    std::string line;
    while (readLine(source, cursor(), line)) lines.push_back(line);
    return lines;
  }
  // `bytes` is declared before `source`, so it is initialised before `source` takes its data
  // pointer; reordering these members would point the source at an empty string.
  std::string bytes;
  MemorySource source;
  std::vector<uint8_t> buffer;
  int32_t position = 0, filled = 0;
  bool pending = false;
};

TEST(LineReading, LineEndsOfEveryKind) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // "\r\r\n\n" is a lone CR, then a CR LF pair, then a LF: three empty lines. Text after the last
  // end, such as "y", is still a line.
  const Case cases[] = {
      {"a\r\nb\nc\r", {"a", "b", "c"}},
      {"", {}},
      {"\n", {""}},
      {"\r\r\n\n", {"", "", ""}},
      {"last line without end", {"last line without end"}},
      {"x\n\ny", {"x", "", "y"}},
      {"\n\r", {"", ""}},  // LF CR is two ends
  };
  for (const Case& c : cases) {
    // Every buffer size and every read size cuts the text somewhere new.
    for (size_t capacity : {1, 2, 3, 7, 1024})
      for (size_t piece : {size_t(1), size_t(2), SIZE_MAX}) {
        // Each combination is checked against the same expected lines, including both a 1-byte
        // buffer and a 1-byte piece.
        Reader r(c.text, capacity, piece);
        EXPECT_EQ(r.allLines(), c.lines)
            << c.text << " capacity " << capacity << " piece " << piece;
        EXPECT_TRUE(textExhausted(r.source, r.cursor()));
      }
  }
}

TEST(LineReading, CarriageReturnEndingOneBufferAndLineFeedStartingTheNext) {
  // 1023 'a' bytes plus the CR fill the 1024-byte buffer exactly, so the LF arrives only with the
  // next fill.
  std::string text(1023, 'a');
  text += "\r\nb";
  Reader r(text, 1024);
  std::string line;
  ASSERT_TRUE(readLine(r.source, r.cursor(), line));
  EXPECT_EQ(line, std::string(1023, 'a'));
  // `pending` records that a CR ended the buffer, so the LF at the start of the next fill is
  // skipped rather than read as an empty line.
  EXPECT_TRUE(r.pending) << "the CR was the buffer's last byte";
  EXPECT_EQ(r.filled, 1024);
  ASSERT_TRUE(readLine(r.source, r.cursor(), line));
  EXPECT_EQ(line, "b") << "the LF of the next fill belongs to the first line's end";
  EXPECT_FALSE(readLine(r.source, r.cursor(), line));
}

TEST(LineReading, EndOfFileAfterAPairSplitAcrossFills) {
  std::string text(1023, 'a');
  text += "\r\n";
  Reader r(text, 1024);
  std::string line;
  // After the first line only the pending LF is left; skipping it leaves the text exhausted with
  // no extra empty line.
  ASSERT_TRUE(readLine(r.source, r.cursor(), line));
  EXPECT_TRUE(textExhausted(r.source, r.cursor())) << "only the LF of the pair was left";
}

TEST(LineReading, LinesLongerThanTheBuffer) {
  const std::string longLine(5000, 'q');
  // 5000-byte lines through a 16-byte buffer fed 7 bytes at a time: each line spans hundreds of
  // refills.
  Reader r(longLine + "\n" + longLine, 16, 7);
  EXPECT_EQ(r.allLines(), (std::vector<std::string>{longLine, longLine}));
}

TEST(LineReading, ReadAllTakesTheBufferedRestAndSkipsAPendingLineFeed) {
  // The first fill is "one\r", so the CR ends the buffer and its LF is still pending when readAll
  // starts.
  Reader r("one\r\ntwo\nthree", 4, 4);  // "one\r" fills the buffer: the LF is pending
  std::string line, rest;
  ASSERT_TRUE(readLine(r.source, r.cursor(), line));
  ASSERT_TRUE(readAll(r.source, r.cursor(), SIZE_MAX, rest));
  EXPECT_EQ(rest, "two\nthree");
  EXPECT_TRUE(textExhausted(r.source, r.cursor()));
}

TEST(LineReading, ReadAllRefusesMoreThanTheLimitAndReadsNothing) {
  Reader r("0123456789", 4);
  std::string rest;
  // Ten bytes remain and the limit is 9, so readAll returns false and consumes nothing; the next
  // call with limit 10 still gets all ten.
  EXPECT_FALSE(readAll(r.source, r.cursor(), 9, rest));
  EXPECT_TRUE(rest.empty());
  EXPECT_TRUE(readAll(r.source, r.cursor(), 10, rest));
  EXPECT_EQ(rest, "0123456789");
}

TEST(LineReading, AgreesWithTheReferenceSplitter) {
  const std::string text = "a\r\r\nbb\n\ncc\rdd\r\n\r";
  std::vector<std::string> expected;
  for (const auto& l : testing::referenceLines(text)) expected.push_back(l.text);
  // Capacities 1 to 7 cut the mixed CR, LF and CR LF text at every offset, and each must match the
  // reference splitter.
  for (size_t capacity = 1; capacity < 8; ++capacity)
    EXPECT_EQ(Reader(text, capacity).allLines(), expected);
}

std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

TEST(TypedValues, ShortsInBothOrders) {
  uint8_t out[2];
  // 258 is 0x0102, so big-endian encoding gives the bytes 1 then 2.
  encodeInteger(258, 2, false, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 2), bytesOf({1, 2}));
  const std::string file = bytesOf({1, 2});
  MemorySource little(reinterpret_cast<const uint8_t*>(file.data()), 2);
  // Read little-endian, the same bytes give 0x0201, which is 513; read big-endian they give 258.
  EXPECT_EQ(readShortValue(little, true), 513);
  MemorySource big(reinterpret_cast<const uint8_t*>(file.data()), 2);
  EXPECT_EQ(readShortValue(big, false), 258);
}

TEST(TypedValues, EveryTypeRoundTripsInBothOrders) {
  for (bool little : {false, true}) {
    std::string file;
    uint8_t b[8];
    for (int32_t v : {0, 1, -1, 32767, -32768}) {
      encodeInteger(uint32_t(v), 2, little, b);
      file.append(reinterpret_cast<char*>(b), 2);
    }
    for (int32_t v : {0, -2, INT32_MAX, INT32_MIN, 0x12345678}) {
      encodeInteger(uint32_t(v), 4, little, b);
      file.append(reinterpret_cast<char*>(b), 4);
    }
    for (float v : {0.0f, -1.5f, 3.4028235e38f, std::numeric_limits<float>::denorm_min()}) {
      encodeSingle(v, little, b);
      file.append(reinterpret_cast<char*>(b), 4);
    }
    for (double v : {0.0, -0.1, 1e308, std::numeric_limits<double>::infinity()}) {
      encodeDouble(v, little, b);
      file.append(reinterpret_cast<char*>(b), 8);
    }
    // A piece of 3 makes the source hand out 3 bytes per read, so most values are split across
    // reads.
    MemorySource s(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 3);
    for (int32_t v : {0, 1, -1, 32767, -32768}) EXPECT_EQ(readShortValue(s, little), v);
    for (int32_t v : {0, -2, INT32_MAX, INT32_MIN, 0x12345678})
      EXPECT_EQ(readLongValue(s, little), v);
    // The float denorm_min converts to double exactly, so the comparison with double(v) is exact.
    for (float v : {0.0f, -1.5f, 3.4028235e38f, std::numeric_limits<float>::denorm_min()})
      EXPECT_EQ(readSingleValue(s, little), double(v));
    for (double v : {0.0, -0.1, 1e308, std::numeric_limits<double>::infinity()})
      EXPECT_EQ(readDoubleValue(s, little), v);
    EXPECT_EQ(s.remaining(), 0u);
  }
}

TEST(TypedValues, ShortReadsGiveZeroAndUseUpWhatWasThere) {
  const std::string file = bytesOf({7, 8, 9});
  MemorySource s(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  // Only 3 of the 4 bytes exist: the long reads as 0 and the 3 bytes are consumed, so later reads
  // also give 0.
  EXPECT_EQ(readLongValue(s, false), 0);
  EXPECT_EQ(s.remaining(), 0u);
  EXPECT_EQ(readByteValue(s), 0);
  EXPECT_EQ(readDoubleValue(s, true), 0.0);
}

TEST(TypedValues, PascalStrings) {
  const std::string text(300, 'x');
  // 300 bytes are cut to 255, so the result is 256 bytes, and a null string gives a single zero
  // length byte.
  const std::string written = pascalStringBytes(reinterpret_cast<const uint8_t*>(text.data()), 300);
  EXPECT_EQ(written.size(), 256u);
  EXPECT_EQ(uint8_t(written[0]), 255);
  EXPECT_EQ(pascalStringBytes(nullptr, 0), std::string(1, '\0'));

  const std::string whole = bytesOf({3, 'a', 'b', 'c', 5, 'd'});
  MemorySource s(reinterpret_cast<const uint8_t*>(whole.data()), whole.size());
  EXPECT_EQ(readPascalString(s), "abc");
  // After "abc", the length byte 5 is followed by only one byte, so the result is empty.
  EXPECT_EQ(readPascalString(s), "") << "5 announced, 1 there";
}

TEST(TypedValues, ByteRunsAreCutToWhatRemainsBeforeAllocating) {
  const std::string file = "0123456789";
  MemorySource s(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 4);
  EXPECT_EQ(readByteRun(s, 0), "");
  // A negative count returns an empty string.
  EXPECT_EQ(readByteRun(s, -5), "");
  EXPECT_EQ(readByteRun(s, 3), "012");
  // A hostile count: the result holds the rest and nothing was reserved for
  // two gigabytes (the sanitizers' allocator would refuse that).
  EXPECT_EQ(readByteRun(s, INT32_MAX), "3456789");
  EXPECT_EQ(readByteRun(s, INT32_MAX), "");
}

TEST(PathText, JoiningNamingAndParents) {
  const LocaleTables t = asciiLocaleTables();
  EXPECT_EQ(childPath("C:\\dir", "a b.txt", t), "C:\\dir\\a b.txt");
  EXPECT_EQ(childPath("C:\\", "x", t), "C:\\x");
  // A separator is added unless the path already ends in one; a bare drive such as "C:" gets one
  // as well.
  EXPECT_EQ(childPath("C:", "x", t), "C:\\x");

  struct Case {
    const char* path;
    const char* name;
    const char* absolute;
    const char* parent;  // null: none
  };
  // Roots have no parent and are their own name: "C:\\" becomes "C:", and a UNC share
  // "\\\\server\\share" is treated as a root with or without a trailing separator.
  const Case cases[] = {
      {"C:\\dir\\file.txt", "file.txt", "C:\\dir\\file.txt", "C:\\dir"},
      {"C:\\dir\\", "dir", "C:\\dir", "C:\\"},
      {"C:\\dir", "dir", "C:\\dir", "C:\\"},
      {"C:\\", "C:", "C:", nullptr},
      {"C:", "C:", "C:", nullptr},
      {"\\", "\\", "\\", nullptr},
      {"\\top", "top", "\\top", "\\"},
      {"\\\\server\\share", "\\\\server\\share", "\\\\server\\share", nullptr},
      {"\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share", nullptr},
      {"\\\\server\\share\\doc", "doc", "\\\\server\\share\\doc", "\\\\server\\share\\"},
      {"relative\\name", "name", "relative\\name", "relative"},
      {"name", "name", "name", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lastPathElement(c.path, t), c.name) << c.path;
    EXPECT_EQ(withoutTrailingSeparator(c.path, t), c.absolute) << c.path;
    std::string parent;
    EXPECT_EQ(parentPath(c.path, t, parent), c.parent != nullptr) << c.path;
    if (c.parent) {
      EXPECT_EQ(parent, c.parent) << c.path;
    }
  }
}

// A code page whose lead bytes include 0x95: in Shift-JIS the second byte of
// a character may be 0x5C, the backslash.
LocaleTables doubleByteTables() {
  // Marks 0x81 to 0x9F as lead bytes, so 0x95 followed by 0x5C is read as one character.
  LocaleTables t = asciiLocaleTables();
  t.doubleByte = true;
  for (int b = 0x81; b <= 0x9F; ++b) t.lead[b] = true;
  return t;
}

TEST(PathText, DoubleByteCharactersEndingInABackslashSeparateNothing) {
  const LocaleTables t = doubleByteTables();
  // If 0x5C were taken as a separator, the name would be cut and the path would lose a byte as a
  // trailing separator.
  const std::string folder = "C:\\\x95\x5C";  // one character, not a folder and a separator
  EXPECT_EQ(lastPathElement(folder, t), "\x95\x5C");
  EXPECT_EQ(withoutTrailingSeparator(folder, t), folder);
  EXPECT_EQ(childPath(folder, "x", t), folder + "\\x");
  std::string parent;
  ASSERT_TRUE(parentPath(folder + "\\x", t, parent));
  EXPECT_EQ(parent, folder);
  EXPECT_EQ(listingPattern(folder, t), folder + "\\*.*");
}

TEST(PathText, WildcardsRootsAndDrives) {
  const LocaleTables t = asciiLocaleTables();
  EXPECT_TRUE(hasWildcards("C:\\a*.txt", t));
  EXPECT_TRUE(hasWildcards("C:\\a?", t));
  EXPECT_FALSE(hasWildcards("C:\\plain name.txt", t));
  EXPECT_TRUE(isRootPath("C:\\", t));
  EXPECT_FALSE(isRootPath("C:\\x", t));
  // A bare drive is a letter and a colon only: "1:" is not a letter, and "z:\\" has a separator
  // after it.
  EXPECT_TRUE(isBareDrive("z:"));
  EXPECT_FALSE(isBareDrive("z:\\"));
  EXPECT_FALSE(isBareDrive("1:"));
  EXPECT_TRUE(isAbsolutePath("C:\\x"));
  EXPECT_TRUE(isAbsolutePath("\\x"));
  EXPECT_FALSE(isAbsolutePath("x\\y"));
  EXPECT_EQ(listingPattern("C:\\", t), "C:\\*.*");
  EXPECT_EQ(listingPattern("C:\\dir", t), "C:\\dir\\*.*");
}

TEST(PathText, VolumesCountFromCThenAAndB) {
  EXPECT_EQ(volumeLetters(0), std::vector<char>{});
  // A, C, D and Z present.
  EXPECT_EQ(volumeLetters(1u | 4u | 8u | (1u << 25)), (std::vector<char>{'C', 'D', 'Z', 'A'}));
}

TEST(FileTypes, TheBestMatchingTypeWins) {
  const std::vector<FileTypeEntry> types = {
      {"Any", "????", ""}, {"Text", "TEXT", ".txt;.text"}, {"Image", "BMPf", ".bmp"}};
  // Extensions match regardless of case, so ".TXT" picks Text over the catch-all Any.
  EXPECT_EQ(fileTypeOfPath(types, "C:\\notes.TXT"), "Text");
  EXPECT_EQ(fileTypeOfPath(types, "C:\\pic.bmp"), "Image");
  // No extension matches, so every type scores the same and the first in the list wins; an empty
  // list gives an empty name.
  EXPECT_EQ(fileTypeOfPath(types, "C:\\other.doc"), "Any") << "all score 1: the first";
  EXPECT_EQ(fileTypeOfPath({}, "C:\\x.txt"), "");
}

TEST(FileTypes, DialogFilters) {
  const std::vector<FileTypeEntry> types = {{"Any", "????", ""},
                                            {"Text", "TEXT", ".txt;.text"},
                                            {"Odd", "ODD1", ""},
                                            {"Image", "BMPf", "bmp;.bmp"}};
  const DialogFilter f = dialogFilter(types, "text;Image;Odd;Any;Missing");
  // Each entry is a name and a pattern, each ending in NUL, with an extra NUL at the end: 44 bytes
  // in all. An extension written without its dot becomes "*bmp".
  EXPECT_EQ(f.filter, std::string("Text\0*.txt;*.text\0Image\0*bmp;*.bmp\0Any\0*.*\0\0", 44));
  // The default extension is the first extension of the first type in the filter, without its dot.
  EXPECT_EQ(f.defaultExtension, "txt");
  EXPECT_EQ(dialogFilter(types, "Odd").filter, "") << "no pattern: left out";
}

}  // namespace
}  // namespace quil
