// The file format as bytes: a new file's header and first pages, records and
// their column entries, and the sort keys with the collation table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "database/storage/key_encoding.h"
#include "database/storage/page_check.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

// Packs each 32-bit value as four bytes, most significant first, so 0xBEEF0002 becomes BE EF 00
// 02; the header, page words and float bit patterns below are all spelled this way.
std::vector<uint8_t> words(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
  }
  return out;
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}
// Copies the text without its terminating NUL, so a catalog name is stored as bare bytes after its
// length word.
void append(std::vector<uint8_t>& to, const char* text) {
  to.insert(to.end(), text, text + std::strlen(text));
}

// A catalog record written out by hand: length, 'A', stamp of transaction 1,
// identifier, root, name length, name.
std::vector<uint8_t> catalogRecord(uint32_t id, uint32_t root, const char* name) {
  const uint16_t length = uint16_t(18 + std::strlen(name));
  std::vector<uint8_t> r = {uint8_t(length >> 8), uint8_t(length), 'A', 0, 0, 1};
  append(r, words({id, root, uint32_t(std::strlen(name))}));
  append(r, name);
  return r;
}

// The file must be exactly a 64-byte header plus four 8192-byte pages, with nothing appended.
TEST(NewFile, HeaderAndFirstPagesAreByteExact) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_TRUE(db);
  const std::vector<uint8_t>& file = *fs.contents(kDatabasePath);
  ASSERT_EQ(64u + 4 * 8192, file.size());

  // Six big-endian words, then zero padding up to 64 bytes. The OpenFile cases show the second
  // word is the version and the sixth is the catalog root page, here page 0.
  std::vector<uint8_t> header = words({0xFEEDDBDB, 1, 1, 0, 4, 0});
  header.resize(64, 0);
  EXPECT_EQ(header, std::vector<uint8_t>(file.begin(), file.begin() + 64));

  // Page 0, the catalog's root: the three system trees in collation order
  // ("sys$blob" < "sys$fields" < "sys$tables").
  std::vector<uint8_t> page0 = words({0xBEEF0002, 0, 1, 0xFFFFFFFF});
  // Two big-endian bytes giving the total size of the records that follow: 26 + 28 + 28 = 82,
  // which fits in the low byte.
  page0.push_back(0);
  page0.push_back(26 + 28 + 28);
  // Identifiers run 3, 2, 1 because records sit in name order, not identifier order.
  append(page0, catalogRecord(3, 3, "sys$blob"));
  append(page0, catalogRecord(2, 2, "sys$fields"));
  append(page0, catalogRecord(1, 1, "sys$tables"));
  page0.resize(8192, 0);
  EXPECT_EQ(page0, std::vector<uint8_t>(file.begin() + 64, file.begin() + 64 + 8192));

  // Pages 1 to 3: empty table leaves tagged with their own numbers, chained
  // to the page changed before them.
  for (uint32_t n = 1; n <= 3; ++n) {
    // The second word is the page's own number and the fourth is the page before it. Page 0 has
    // all ones in that place.
    std::vector<uint8_t> page = words({0xBEEF0003, n, 1, n - 1});
    page.resize(8192, 0);
    // Page n starts after the 64-byte header, so page 2 starts at 64 + 2 * 8192 = 16448.
    const auto at = file.begin() + 64 + n * 8192;
    EXPECT_EQ(page, std::vector<uint8_t>(at, at + 8192)) << "page " << n;
  }
  // Creating the file leaves no journal file behind.
  EXPECT_FALSE(fs.exists(std::string(kDatabasePath) + "-journal"));
}

TEST(NewFile, ReopensWithTheSystemTreesAndCounters) {
  MemoryFileSystem fs;
  // Closing before reopening makes the counters and trees come from the stored bytes rather than
  // from memory.
  ASSERT_STORED(closeDatabaseFile(createDatabase(fs)));
  auto db = openDatabase(fs);
  ASSERT_TRUE(db);
  std::vector<std::string> names;
  ASSERT_STORED(db->listTrees(&names));
  EXPECT_EQ((std::vector<std::string>{"sys$blob", "sys$fields", "sys$tables"}), names);
  // The system records carry stamp 1, so the next transaction is 2. Identifiers 1 to 3 went to the
  // system trees, so 4 comes next.
  EXPECT_EQ(2u, db->currentTransaction());
  uint32_t id;
  ASSERT_STORED(db->nextRecordIdentifier(&id));
  EXPECT_EQ(4u, id);
  bool exists;
  ASSERT_STORED(db->treeExists("SYS$Tables", &exists));
  EXPECT_TRUE(exists) << "catalog names compare ignoring case";
}

TEST(OpenFile, RefusesFilesThatAreNotDatabases) {
  MemoryFileSystem fs;
  ASSERT_STORED(closeDatabaseFile(createDatabase(fs)));
  const std::vector<uint8_t> good = *fs.contents(kDatabasePath);
  struct Case {
    const char* what;
    void (*spoil)(std::vector<uint8_t>&);
    StorageError expected;
  } cases[] = {
      {"wrong magic", [](std::vector<uint8_t>& f) { f[0] = 0; }, StorageError::kNotADatabase},
      {"version 2", [](std::vector<uint8_t>& f) { f[7] = 2; }, StorageError::kUnsupportedVersion},
      {"shorter than a header", [](std::vector<uint8_t>& f) { f.resize(63); },
       StorageError::kNotADatabase},
      {"no pages", [](std::vector<uint8_t>& f) { f.resize(64 + 8191); },
       StorageError::kNotADatabase},
      {"catalog root past the end", [](std::vector<uint8_t>& f) { f[23] = 9; },
       StorageError::kDamaged},
  };
  // f[7] is the low byte of the version word. A size of 64 + 8191 is one byte short of a whole
  // page and counts as no pages. f[23] is the low byte of the root word, and 9 points past the
  // four pages.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    fs.setContents(kDatabasePath, bytes);
    std::unique_ptr<DatabaseFile> db;
    EXPECT_EQ(c.expected, openDatabaseFile(fs, kDatabasePath, &db)) << c.what;
    // A refused open hands back no object at all.
    EXPECT_FALSE(db) << c.what;
  }
  std::unique_ptr<DatabaseFile> db;
  // A missing file gives kCannotOpen, which is kept apart from files whose contents are refused.
  EXPECT_EQ(StorageError::kCannotOpen, openDatabaseFile(fs, "missing.db", &db));
}

TEST(OpenFile, FallsBackToReadOnlyAndRefusesChanges) {
  MemoryFileSystem fs;
  ASSERT_STORED(closeDatabaseFile(createDatabase(fs)));
  // Opening still succeeds, falling back to read-only instead of failing.
  fs.setReadOnly(kDatabasePath, true);
  auto db = openDatabase(fs);
  ASSERT_TRUE(db);
  EXPECT_TRUE(db->readOnly());
  // Both writes are refused, and the refused insert leaves sys$tables empty.
  EXPECT_EQ(StorageError::kReadOnly, insertRow(*db, kSysTables, 1, "x"));
  EXPECT_EQ(StorageError::kReadOnly, db->createTree("t"));
  EXPECT_TRUE(readRows(*db, kSysTables).empty());
}

TEST(Records, EveryTypeReadsBackAsStored) {
  // 77 is the record's identifier and shows up as bytes 6 to 9 ({0,0,0,77}).
  RecordBuilder builder(77);
  builder.addSmallInt(0, -2);
  builder.addInteger(1, 100000);
  builder.addText(2, "hello", 5);
  builder.addFloat(3, 1.5f);
  builder.addDouble(4, -2.25);
  builder.addDate(5, 2001, 2, 3);
  builder.addTime(6, 10, 30, 0);
  builder.addBoolean(7, true);
  // The embedded NUL survives because the length is given explicitly.
  builder.addBinary(8, "\0\1", 2);
  builder.addBlobReference(9, kLongTextValue, 4242);
  // The stamp takes three bytes, so 0x01020304 is stored as 02 03 04 and its top byte 01 is
  // dropped.
  const std::vector<uint8_t> record = builder.finish(0x01020304);
  ASSERT_TRUE(leafRecordIsWellFormed(record.data(), uint32_t(record.size())));
  // The first two bytes hold the record's whole length, big-endian.
  EXPECT_EQ(record.size(), readBE16(record.data()));
  EXPECT_EQ((std::vector<uint8_t>{'A', 0x02, 0x03, 0x04, 0, 0, 0, 77}),
            std::vector<uint8_t>(record.begin() + 2, record.begin() + 10));

  // Values are big-endian: -2 is FF FE in two's complement, 100000 is 0x000186A0, 1.5f is
  // 0x3FC00000, 2001 is 0x07D1, and the blob reference 4242 is 0x1092.
  struct Expect {
    uint8_t column, type;
    std::vector<uint8_t> bytes;
  } expected[] = {
      {0, kSmallIntValue, {0xFF, 0xFE}},
      {1, kIntegerValue, {0x00, 0x01, 0x86, 0xA0}},
      {2, kTextValue, {'h', 'e', 'l', 'l', 'o'}},
      {3, kFloatValue, {0x3F, 0xC0, 0, 0}},
      {4, kDoubleValue, {0xC0, 0x02, 0, 0, 0, 0, 0, 0}},
      {5, kDateValue, {0x07, 0xD1, 0, 2, 0, 3}},
      {6, kTimeValue, {0, 10, 0, 30, 0, 0}},
      {7, kBooleanValue, {1}},
      {8, kBinaryValue, {0, 1}},
      {9, kLongTextValue, {0, 0, 0x10, 0x92}},
      {10, kNoValue, {}},
  };
  for (const Expect& e : expected) {
    ColumnValue value;
    // Column 10 was never added; reading it still succeeds and yields kNoValue with no bytes.
    ASSERT_TRUE(readColumn(record.data(), uint32_t(record.size()), e.column, &value));
    EXPECT_EQ(e.type, value.type) << "column " << int(e.column);
    EXPECT_EQ(e.bytes, std::vector<uint8_t>(value.data, value.data + value.length))
        << "column " << int(e.column);
  }
}

TEST(Records, MalformedEntriesAreRecognised) {
  auto record = [](std::vector<uint8_t> entries) {
    std::vector<uint8_t> r = {0, 0, 'A', 0, 0, 1, 0, 0, 0, 1};
    r.insert(r.end(), entries.begin(), entries.end());
    writeBE16(r.data(), uint16_t(r.size()));
    return r;
  };
  // Reading a column past a broken entry fails too; a repeated column is
  // only refused by the full check.
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    bool readFails;
  } cases[] = {
      {"unknown type code", record({0, 4, 1, 2, 3, 4}), true},
      {"timestamp type code", record({0, 10, 1, 2, 3, 4, 5, 6}), true},
      {"value cut short", record({0, 3, 1, 2}), true},
      {"text longer than the record", record({0, 5, 0, 0, 0, 9, 'a'}), true},
      {"text length near 2^32", record({0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}), true},
      {"entry header cut short", record({0}), true},
      {"column twice", record({3, 12, 1, 3, 12, 0}), false},
  };
  for (const Case& c : cases) {
    // The general check for a table leaf must agree with the leaf check on every case.
    EXPECT_FALSE(leafRecordIsWellFormed(c.record.data(), uint32_t(c.record.size()))) << c.what;
    EXPECT_FALSE(recordIsWellFormed(kTableLeaf, c.record.data(), uint32_t(c.record.size())))
        << c.what;
    ColumnValue value;
    // Column 200 is absent from every record, so reading it walks each entry to the end and must
    // meet any broken one.
    EXPECT_EQ(c.readFails, !readColumn(c.record.data(), uint32_t(c.record.size()), 200, &value))
        << c.what;
  }
}

// Keys of single values, built the way table keys are.
Key keyOf(uint8_t type, const std::vector<uint8_t>& bytes) {
  // EXPECT_STORED records a failure but lets the function go on, so a bad component still returns
  // a key.
  Key key;
  ColumnValue value{type, bytes.data(), uint32_t(bytes.size())};
  EXPECT_STORED(appendKeyComponent(key, value));
  return key;
}
Key textKey(const std::string& s) {
  return keyOf(kTextValue, std::vector<uint8_t>(s.begin(), s.end()));
}
Key smallIntKey(int16_t v) {
  // The two's complement value is split big-endian, as in records.
  return keyOf(kSmallIntValue, {uint8_t(uint16_t(v) >> 8), uint8_t(v)});
}
Key intKey(int32_t v) { return integerKey(v); }
// The raw IEEE bits are stored big-endian, as in a record's float entry.
Key floatKey(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return keyOf(kFloatValue, words({bits}));
}
Key doubleKey(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  // The high word goes first, giving all eight bytes most significant first.
  return keyOf(kDoubleValue, words({uint32_t(bits >> 32), uint32_t(bits)}));
}
Key dateKey(uint16_t y, uint16_t m, uint16_t d) {
  return keyOf(kDateValue, {uint8_t(y >> 8), uint8_t(y), 0, uint8_t(m), 0, uint8_t(d)});
}
Key missingKey() { return Key{0x00}; }

TEST(SortKeys, FollowTheKeyOrderTable) {
  struct Case {
    const char* what;
    Key smaller, larger;
  } cases[] = {
      {"ABC before abc", textKey("ABC"), textKey("abc")},
      {"abc before B", textKey("abc"), textKey("B")},
      {"A before a", textKey("A"), textKey("a")},
      {"empty text before any", textKey(""), textKey("\x01")},
      {"shorter prefix first", textKey("ab"), textKey("abc")},
      {"e before e-acute (0x8E)", textKey("e"), textKey("\x8E")},
      {"e-acute before f", textKey("\x8E"), textKey("f")},
      {"O-dieresis (0x85) before P", textKey("\x85"), textKey("P")},
      {"smallint -32768 before -1", smallIntKey(-32768), smallIntKey(-1)},
      {"smallint -1 before 0", smallIntKey(-1), smallIntKey(0)},
      {"smallint 1 before 32767", smallIntKey(1), smallIntKey(32767)},
      {"integer minimum before -1", intKey(std::numeric_limits<int32_t>::min()), intKey(-1)},
      {"integer -1 before 0", intKey(-1), intKey(0)},
      {"integer 255 before 256", intKey(255), intKey(256)},
      {"integer 0 before maximum", intKey(0), intKey(std::numeric_limits<int32_t>::max())},
      {"float -1e30 before -1", floatKey(-1e30f), floatKey(-1.0f)},
      {"float -1 before -0.5", floatKey(-1.0f), floatKey(-0.5f)},
      {"float -0.5 before 0", floatKey(-0.5f), floatKey(0.0f)},
      {"float 0 before 1e-30", floatKey(0.0f), floatKey(1e-30f)},
      {"float 1 before 2.5", floatKey(1.0f), floatKey(2.5f)},
      {"float 2.5 before infinity", floatKey(2.5f),
       floatKey(std::numeric_limits<float>::infinity())},
      {"double -infinity before -1e300", doubleKey(-std::numeric_limits<double>::infinity()),
       doubleKey(-1e300)},
      {"double -2 before -1", doubleKey(-2.0), doubleKey(-1.0)},
      {"double -1 before 0", doubleKey(-1.0), doubleKey(0.0)},
      {"double 0.1 before 0.2", doubleKey(0.1), doubleKey(0.2)},
      {"date by year", dateKey(2000, 12, 31), dateKey(2001, 1, 1)},
      {"date by month", dateKey(2001, 2, 28), dateKey(2001, 10, 1)},
      {"missing before the smallest integer", missingKey(),
       intKey(std::numeric_limits<int32_t>::min())},
      {"missing before empty text", missingKey(), textKey("")},
      {"missing before negative double", missingKey(), doubleKey(-1e300)},
      {"false before true", keyOf(kBooleanValue, {0}), keyOf(kBooleanValue, {1})},
  };
  for (const Case& c : cases) {
    // Only the strict order is checked: compareKeys must return a negative number when the first
    // key sorts first.
    EXPECT_LT(compareKeys(c.smaller.data(), c.smaller.size(), c.larger.data(), c.larger.size()), 0)
        << c.what;
  }
  // A text key is 0x01, the collated bytes, then 0x00. That terminator puts "ab" before "abc". The
  // bytes shown give A=0x48, a=0x4F and B=0x58, which is why "abc" sorts before "B".
  EXPECT_EQ((Key{0x01, 0x48, 0x58, 0x5A, 0x00}), textKey("ABC"));
  EXPECT_EQ((Key{0x01, 0x4F, 0x59, 0x5C, 0x00}), textKey("abc"));
  EXPECT_EQ((Key{0x01, 0x01}), keyOf(kBooleanValue, {1}))
      << "a boolean component is marker and value";
}

TEST(SortKeys, CollationIsAPermutation) {
  // Sorting a copy of the table and finding 0 to 255 in order proves each byte value appears
  // exactly once, so distinct text never collates equal.
  std::vector<uint8_t> seen(kCollation, kCollation + 256);
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 256; ++i) ASSERT_EQ(i, seen[i]);
}

TEST(SortKeys, TableKeysJoinTheirColumnsInKeyOrder) {
  RecordBuilder builder(9);
  // Columns are added out of order; the key follows the columns array, not the order in which they
  // were added.
  builder.addText(1, "b", 1);
  builder.addInteger(0, -1);
  const std::vector<uint8_t>& record = builder.finish(1);
  const uint8_t columns[] = {1, 2, 0};
  Key key;
  ASSERT_STORED(makeLeafKey(record.data(), uint32_t(record.size()), columns, 3, key));
  // Column 1 gives 01 59 00 and the absent column 2 gives 00. Integer -1 gives 01 7F FF FF FF,
  // since flipping the sign bit of 0xFFFFFFFF makes negative numbers sort below positive ones.
  EXPECT_EQ((Key{0x01, 0x59, 0x00, 0x00, 0x01, 0x7F, 0xFF, 0xFF, 0xFF}), key);
  // With no key columns, the key is the record identifier 9 as four big-endian bytes.
  ASSERT_STORED(makeLeafKey(record.data(), uint32_t(record.size()), nullptr, 0, key));
  EXPECT_EQ((Key{0, 0, 0, 9}), key) << "without key columns: the identifier";
  makeCatalogKey(reinterpret_cast<const uint8_t*>("Ab"), 2, key);
  // The same bytes as the table text key for "Ab" (01 48 59 00), preceded by one more 0x01.
  EXPECT_EQ((Key{0x01, 0x01, 0x48, 0x59, 0x00}), key);
}

}  // namespace
}  // namespace quil::db::test
