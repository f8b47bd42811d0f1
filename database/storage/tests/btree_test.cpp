// Trees: insertion in every order with splits and new roots, seeking (keys
// equal to a separator included), prefixes, deletion, cursors that keep their
// place while the tree changes, size limits, and a growing catalog.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

#include "storage_test_support.h"

namespace quil::db::test {
namespace {

std::string textFor(int32_t key, size_t length) {
  std::string s = "row " + std::to_string(key) + " ";
  s.resize(length, char('a' + key % 26));
  return s;
}

std::vector<int32_t> keysInOrder(const std::string& order, int count) {
  std::vector<int32_t> keys(count);
  std::iota(keys.begin(), keys.end(), -count / 2);
  if (order == "descending") std::reverse(keys.begin(), keys.end());
  if (order == "random") std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  if (order == "outside in") {
    std::vector<int32_t> mixed;
    for (int i = 0, j = count - 1; i <= j; ++i, --j) {
      mixed.push_back(keys[i]);
      if (i != j) mixed.push_back(keys[j]);
    }
    keys = mixed;
  }
  return keys;
}

TEST(Tree, InsertionInAnyOrderReadsBackSortedFromASoundTree) {
  for (const char* order : {"ascending", "descending", "random", "outside in"}) {
    MemoryFileSystem fs;
    auto db = createDatabase(fs);
    ASSERT_STORED(db->createTree("t"));
    const std::vector<int32_t> keys = keysInOrder(order, 3000);
    for (int32_t key : keys)
      ASSERT_STORED(insertRow(*db, "t", key, textFor(key, 20 + (key & 127))));
    EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0)) << order;
    std::vector<std::pair<int32_t, std::string>> expected;
    for (int32_t key : keys) expected.emplace_back(key, textFor(key, 20 + (key & 127)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, readRows(*db, "t")) << order;
    uint32_t root;
    ASSERT_STORED(db->treeRoot("t", &root));
    EXPECT_NE(4u, root) << order << ": the tree got a new root";

    ASSERT_STORED(closeDatabaseFile(std::move(db)));
    db = openDatabase(fs);
    EXPECT_EQ(expected, readRows(*db, "t")) << order << " after reopening";
    EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0)) << order;
  }
}

// Long text keys make short interior pages, hence deep trees.
TEST(Tree, DeepTreesOfLongKeysStaySound) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("deep"));
  const std::vector<uint8_t> byText = {1};
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("deep", Key(), byText, &cursor));
  std::vector<std::string> texts;
  std::mt19937 random(3);
  for (int i = 0; i < 2500; ++i) {
    std::string text = std::to_string(random()) + std::string(400, 'x');
    texts.push_back(text);
    uint32_t id;
    ASSERT_STORED(db->nextRecordIdentifier(&id));
    ASSERT_STORED(cursor->insertRecord(makeRow(id, i, text)));
  }
  EXPECT_EQ("", checkTree(*db, "deep", byText));
  std::sort(texts.begin(), texts.end());  // the digits collate in code order
  size_t at = 0;
  ASSERT_STORED(db->openTree("deep", Key(), byText, &cursor));
  for (bool found; cursor->next(&found) == StorageError::kNone && found; ++at) {
    ASSERT_LT(at, texts.size());
    EXPECT_EQ(texts[at], rowText(cursor->currentRecord()));
  }
  EXPECT_EQ(texts.size(), at);
}

// Records of every size up to a page, with keys up to thousands of bytes, in
// random order: every kind of split, at every level, with two entries for
// the parent and new roots on the way.
TEST(Tree, RecordsAndKeysOfEverySizeInRandomOrder) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("mixed"));
  const std::vector<uint8_t> byText = {1};
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("mixed", Key(), byText, &cursor));
  std::mt19937 random(11);
  std::map<std::string, size_t> expected;  // key text -> payload size
  for (int i = 0; i < 1500; ++i) {
    std::string text = std::to_string(random() % 100000) + "-";
    text.resize(1 + random() % (random() % 4 == 0 ? 3000 : 60), char('a' + i % 26));
    const size_t payload = random() % (kPageCapacity - 40 - text.size());
    uint32_t id;
    ASSERT_STORED(db->nextRecordIdentifier(&id));
    RecordBuilder row(id);
    row.addText(1, text.data(), uint32_t(text.size()));
    row.addBinary(2, std::string(payload, 'p').data(), uint32_t(payload));
    const StorageError e = cursor->insertRecord(row.finish(1));
    ASSERT_STORED(e) << i;
    expected[text] = payload;  // a repeated key keeps both rows; the check below sees the last
  }
  EXPECT_EQ("", checkTree(*db, "mixed", byText));
  for (const auto& entry : expected) {
    Key key;
    const ColumnValue value{kTextValue, reinterpret_cast<const uint8_t*>(entry.first.data()),
                            uint32_t(entry.first.size())};
    ASSERT_STORED(appendKeyComponent(key, value));
    bool found, exact;
    ASSERT_STORED(cursor->seek(key, &found, &exact));
    ASSERT_TRUE(exact) << entry.first.substr(0, 20);
  }
}

// Every key is found by seek, in particular those that begin a leaf and so
// equal a separator in the parent.
TEST(Tree, SeekFindsEveryKeyIncludingThoseEqualToSeparators) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 4000; key += 2)
    ASSERT_STORED(insertRow(*db, "t", key, textFor(key, 60)));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  for (int32_t key = -1; key < 4001; ++key) {
    bool found, exact;
    ASSERT_STORED(cursor->seek(integerKey(key), &found, &exact));
    if (key >= 3999) {
      EXPECT_FALSE(found) << key;
      continue;
    }
    ASSERT_TRUE(found) << key;
    EXPECT_EQ(key % 2 == 0, exact) << key;
    EXPECT_EQ(key % 2 == 0 ? key : key + 1, rowKey(cursor->currentRecord())) << key;
    bool more;
    ASSERT_STORED(cursor->next(&more));
    if (key < 3996) {
      EXPECT_EQ((key % 2 == 0 ? key : key + 1) + 2, rowKey(cursor->currentRecord())) << key;
    }
  }
}

TEST(Tree, EqualKeysSpanningLeavesAreAllFoundAndALiveOneIsSeenPastDeletedOnes) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  for (int i = 0; i < 400; ++i)
    ASSERT_STORED(insertRow(*db, "t", 5, "copy " + std::to_string(i) + std::string(100, '.')));
  ASSERT_STORED(insertRow(*db, "t", 4, "before"));
  ASSERT_STORED(insertRow(*db, "t", 6, "after"));
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));
  EXPECT_EQ(402u, readRows(*db, "t").size());

  // Delete every copy but the last in key order: seek must walk past the
  // deleted ones, over leaf boundaries, to the live one.
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  bool found, exact;
  ASSERT_STORED(cursor->seek(integerKey(5), &found, &exact));
  for (int i = 0; i < 399; ++i) {
    ASSERT_TRUE(exact);
    ASSERT_STORED(cursor->deleteCurrent());
    ASSERT_STORED(cursor->next(&found));
    exact = found && rowKey(cursor->currentRecord()) == 5;
  }
  ASSERT_STORED(cursor->seek(integerKey(5), &found, &exact));
  EXPECT_TRUE(exact);
  const std::string last = rowText(cursor->currentRecord());
  ASSERT_STORED(cursor->deleteCurrent());
  ASSERT_STORED(cursor->seek(integerKey(5), &found, &exact));
  EXPECT_TRUE(found);
  EXPECT_FALSE(exact);
  EXPECT_EQ(6, rowKey(cursor->currentRecord()));
  EXPECT_EQ((std::vector<std::pair<int32_t, std::string>>{{4, "before"}, {6, "after"}}),
            readRows(*db, "t"));
}

TEST(Tree, PrefixCursorsSeeOnlyTheirKeys) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  const std::vector<uint8_t> groupThenNumber = {2, 0};
  std::unique_ptr<TreeCursor> writer;
  ASSERT_STORED(db->openTree("t", Key(), groupThenNumber, &writer));
  const char* groups[] = {"b", "a", "ab", "c"};
  for (int n = 0; n < 300; ++n) {
    for (const char* g : groups) {
      uint32_t id;
      ASSERT_STORED(db->nextRecordIdentifier(&id));
      RecordBuilder row(id);
      row.addInteger(0, n);
      row.addText(1, "padding padding padding padding", 31);
      row.addText(2, g, uint32_t(strlen(g)));
      ASSERT_STORED(writer->insertRecord(row.finish(1)));
    }
  }
  for (const char* g : groups) {
    Key prefix;
    ColumnValue value{kTextValue, reinterpret_cast<const uint8_t*>(g), uint32_t(strlen(g))};
    ASSERT_STORED(appendKeyComponent(prefix, value));
    std::unique_ptr<TreeCursor> cursor;
    ASSERT_STORED(db->openTree("t", prefix, groupThenNumber, &cursor));
    int expected = 0;
    for (bool found; cursor->next(&found) == StorageError::kNone && found; ++expected) {
      ColumnValue group;
      const uint8_t* record = cursor->currentRecord();
      ASSERT_TRUE(readColumn(record, recordLength(record), 2, &group));
      ASSERT_EQ(std::string(g),
                std::string(reinterpret_cast<const char*>(group.data), group.length));
      ASSERT_EQ(expected, rowKey(record));
    }
    EXPECT_EQ(300, expected) << g;
  }
}

TEST(Tree, DeletedRecordsAreSkippedAndTheirSpaceReused) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 2000; ++key)
    ASSERT_STORED(insertRow(*db, "t", key, textFor(key, 100)));
  ASSERT_STORED(db->commit());
  const uint32_t pages = db->pageCount();

  // Delete the odd rows, then all the rest; insert them all again.
  for (int pass = 1; pass >= 0; --pass) {
    std::unique_ptr<TreeCursor> cursor;
    ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
    for (bool found; cursor->next(&found) == StorageError::kNone && found;) {
      if (rowKey(cursor->currentRecord()) % 2 == pass) {
        ASSERT_STORED(cursor->deleteCurrent());
      }
    }
    const auto rows = readRows(*db, "t");
    ASSERT_EQ(pass ? 1000u : 0u, rows.size());
    for (const auto& row : rows) EXPECT_EQ(0, row.first % 2);
    ASSERT_STORED(db->commit());
  }
  for (int32_t key = 0; key < 2000; ++key)
    ASSERT_STORED(insertRow(*db, "t", key, textFor(key, 100)));
  EXPECT_EQ(2000u, readRows(*db, "t").size());
  EXPECT_EQ(pages, db->pageCount()) << "the deleted records' room took the new ones";
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));
}

// A scan that deletes its rows and re-inserts changed copies with the same
// key (an update in place) while another cursor inserts rows that split
// leaves still meets every original row once, in order.
TEST(Tree, CursorsKeepTheirPlaceWhileTheTreeChanges) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 1000; key += 10) ASSERT_STORED(insertRow(*db, "t", key, "v1"));
  std::unique_ptr<TreeCursor> scan, other;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &scan));
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &other));
  std::vector<int32_t> seen;
  for (bool found; scan->next(&found) == StorageError::kNone && found;) {
    const int32_t key = rowKey(scan->currentRecord());
    if (key >= 1000) break;  // the other cursor's rows from here on
    ASSERT_EQ("v1", rowText(scan->currentRecord())) << key;
    seen.push_back(key);
    ASSERT_STORED(scan->deleteCurrent());
    uint32_t id;
    ASSERT_STORED(db->nextRecordIdentifier(&id));
    ASSERT_STORED(scan->insertRecord(makeRow(id, key, "v2" + std::string(300, '+'))));
    for (int32_t k = key + 1; k < key + 4; ++k) {
      ASSERT_STORED(db->nextRecordIdentifier(&id));
      ASSERT_STORED(other->insertRecord(makeRow(id, k + 100000, std::string(200, '-'))));
      ASSERT_STORED(db->nextRecordIdentifier(&id));
      ASSERT_STORED(other->insertRecord(makeRow(id, -k, std::string(200, '-'))));
    }
  }
  std::vector<int32_t> expected;
  for (int32_t key = 0; key < 1000; key += 10) expected.push_back(key);
  EXPECT_EQ(expected, seen);
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));
  for (const auto& row : readRows(*db, "t")) {
    if (row.first >= 0 && row.first < 1000) {
      EXPECT_EQ('2', row.second[1]) << row.first;
    }
  }
}

// An insertion right after a seek for the same key reuses the seek's search;
// once records have moved, or for another key, it searches again.
TEST(Tree, InsertionsAfterASeekLandInOrder) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  for (int32_t key = 0; key < 600; key += 3)
    ASSERT_STORED(insertRow(*db, "t", key, std::string(80, 'o')));
  std::unique_ptr<TreeCursor> cursor, other;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &other));
  bool found, exact;
  // Same key, nothing moved in between.
  ASSERT_STORED(cursor->seek(integerKey(301), &found, &exact));
  ASSERT_STORED(cursor->insertRecord(makeRow(5001, 301, "same key")));
  // Same key, but another cursor's insertions split the leaf meanwhile.
  ASSERT_STORED(cursor->seek(integerKey(302), &found, &exact));
  for (int32_t key = 280; key < 330; ++key) {
    if (key % 3 != 1 || key == 301) continue;
    ASSERT_STORED(other->insertRecord(makeRow(6000 + key, key, std::string(300, '+'))));
  }
  ASSERT_STORED(cursor->insertRecord(makeRow(5002, 302, "after others")));
  // Another key than the one sought.
  ASSERT_STORED(cursor->seek(integerKey(10), &found, &exact));
  ASSERT_STORED(cursor->insertRecord(makeRow(5003, 599, "other key")));
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));
  for (const auto& expected : {std::make_pair(301, "same key"), std::make_pair(302, "after others"),
                               std::make_pair(599, "other key")}) {
    ASSERT_STORED(cursor->seek(integerKey(expected.first), &found, &exact));
    ASSERT_TRUE(exact) << expected.first;
    EXPECT_EQ(expected.second, rowText(cursor->currentRecord()));
  }
}

TEST(Tree, RecordsAndKeysMustFitAPage) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  // Row overhead: 10 header bytes, 6 for the key entry, 6 for the text entry.
  const uint32_t largestText = kPageCapacity - 22;
  for (int32_t key = 0; key < 20; ++key)
    ASSERT_STORED(cursor->insertRecord(makeRow(100 + key, key, std::string(largestText, 'z'))));
  EXPECT_EQ(StorageError::kRecordTooLong,
            cursor->insertRecord(makeRow(99, 99, std::string(largestText + 1, 'z'))));
  EXPECT_EQ(20u, readRows(*db, "t").size());
  EXPECT_EQ("", checkTree(*db, "t", kKeyedByColumn0));

  // A text key longer than a separator may be.
  const std::vector<uint8_t> byText = {1};
  ASSERT_STORED(db->openTree("t", Key(), byText, &cursor));
  EXPECT_EQ(StorageError::kRecordTooLong,
            cursor->insertRecord(makeRow(98, 0, std::string(kMaxKeyLength, 'k'))));
  const std::vector<uint8_t> malformed = {0, 8, 'A', 0, 0, 1, 0, 0};
  EXPECT_EQ(StorageError::kBadRecord, cursor->insertRecord(malformed));
}

// Record identifiers are handed out once, so a tree without key columns,
// ordered by them, holds each at most once: one already there, live or
// deleted, is refused, also where it begins a leaf (and so equals the
// separator the search stopped before).
TEST(Tree, ATreeWithoutKeyColumnsRefusesAnIdentifierItHolds) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), {}, &cursor));
  for (uint32_t id = 1; id <= 1500; ++id)
    ASSERT_STORED(cursor->insertRecord(makeRow(id, 0, std::string(80, 'i'))));
  bool found, exact;
  Key key(4);
  writeBE32(key.data(), 700);
  ASSERT_STORED(cursor->seek(key, &found, &exact));
  ASSERT_STORED(cursor->deleteCurrent());
  for (uint32_t id = 1; id <= 1500; ++id)
    ASSERT_EQ(StorageError::kDuplicateKey, cursor->insertRecord(makeRow(id, 1, "again"))) << id;
  ASSERT_STORED(cursor->insertRecord(makeRow(1501, 0, "new")));
  ASSERT_STORED(db->openTree("t", Key(), {}, &cursor));
  size_t rows = 0;
  for (; cursor->next(&found) == StorageError::kNone && found; ++rows)
    EXPECT_EQ(0, rowKey(cursor->currentRecord()));
  EXPECT_EQ(1500u, rows);
  EXPECT_EQ("", checkTree(*db, "t", {}));
}

TEST(Catalog, GrowsPastItsFirstPageAndFindsEveryTree) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    names.push_back("table number " + std::to_string(i * 7919 % 600) + std::string(40, '_'));
    ASSERT_STORED(db->createTree(names.back()));
  }
  EXPECT_EQ(StorageError::kTreeExists, db->createTree("TABLE NUMBER 0" + std::string(40, '_')));
  EXPECT_EQ("", checkTree(*db, "", {}));
  uint32_t catalogRoot;
  ASSERT_STORED(db->treeRoot("", &catalogRoot));
  EXPECT_NE(0u, catalogRoot);
  ASSERT_STORED(insertRow(*db, names[300], 1, "one"));
  ASSERT_STORED(closeDatabaseFile(std::move(db)));

  EXPECT_EQ(catalogRoot, readBE32(fs.contents(kDatabasePath)->data() + kHeaderCatalogRoot));
  db = openDatabase(fs);
  std::vector<std::string> listed;
  ASSERT_STORED(db->listTrees(&listed));
  EXPECT_EQ(603u, listed.size());
  for (const std::string& name : names) {
    bool exists;
    ASSERT_STORED(db->treeExists(name, &exists));
    EXPECT_TRUE(exists) << name;
  }
  EXPECT_EQ(1u, readRows(*db, names[300]).size());
}

}  // namespace
}  // namespace quil::db::test
