// Update and delete through a table cursor: update checks like insert, a
// row whose key changes is not met twice, BLOBs follow their rows.
#include "table_test_support.h"

namespace quil::db::test {
namespace {

class UpdateDelete : public ::testing::Test {
 protected:
  void SetUp() override {
    db = newDatabase(fs);
    db->createTable("t",
                    {column("id", kIntegerValue, false), column("name", kTextValue, false),
                     column("note", kLongTextValue)},
                    {0});
    for (int i = 1; i <= 5; ++i)
      ASSERT_EQ(0,
                insert(*db, "t", {{"id", std::to_string(i)}, {"name", "n" + std::to_string(i)}}));
    db->commit();
  }
  // Applies `edits` to every row passing the filter; the error code of the
  // first refusal, 0 when all were accepted.
  int32_t update(RowFilter filter, const std::vector<std::pair<std::string, std::string>>& edits) {
    auto cursor = db->openTableCursor("t", {"*"}, std::move(filter));
    EXPECT_TRUE(cursor);
    std::vector<std::pair<uint8_t, std::string>> byNumber;
    for (const auto& [name, text] : edits)
      byNumber.emplace_back(cursor->table().findColumn(name)->number, text);
    int32_t code = 0;
    while (cursor->moveNext()) {
      if (!cursor->updateRow(byNumber) && code == 0) code = db->lastErrorCode();
    }
    EXPECT_TRUE(cursor->close());
    return code;
  }
  MemoryFileSystem fs;
  std::unique_ptr<TableDatabase> db;
};

TEST_F(UpdateDelete, UpdateChecksLikeInsert) {
  EXPECT_EQ(2005, update(where("id", CompareOp::kEqual, "2"), {{"id", "3"}}));
  EXPECT_EQ("Update failed: primary key violation", db->lastErrorMessage());
  EXPECT_EQ(2006, update(where("id", CompareOp::kEqual, "2"), {{"name", std::string(9000, 'x')}}));
  EXPECT_EQ(2006, update(where("id", CompareOp::kEqual, "2"), {{"id", "5000000000"}}));
  // Two rows given the same new key: the second is refused.
  EXPECT_EQ(2005, update(where("id", CompareOp::kGreater, "3"), {{"id", "10"}}));
  EXPECT_EQ((std::vector<std::string>{"1|n1|-", "2|n2|-", "3|n3|-", "5|n5|-", "10|n4|-"}),
            rows(*db, "t"));
}

TEST_F(UpdateDelete, ChangedKeysAreNotMetTwice) {
  // Every id moves up by 100: the scan must see each row once.
  auto cursor = db->openTableCursor("t", {"*"}, RowFilter());
  int visited = 0;
  while (cursor->moveNext()) {
    ++visited;
    const int64_t id = cursor->valueOf(cursor->table().findColumn("id")->number).integer;
    ASSERT_TRUE(
        cursor->updateRow({{cursor->table().findColumn("id")->number, std::to_string(id + 100)}}))
        << db->lastErrorMessage();
  }
  ASSERT_TRUE(cursor->close());
  EXPECT_EQ(5, visited);
  EXPECT_EQ((std::vector<std::string>{"101|n1|-", "102|n2|-", "103|n3|-", "104|n4|-", "105|n5|-"}),
            rows(*db, "t"));
  // Same key: rewritten in place, still met once.
  EXPECT_EQ(0, update(RowFilter(), {{"name", "same"}}));
  EXPECT_EQ(5u, rows(*db, "t", where("name", CompareOp::kEqual, "SAME")).size());
}

TEST_F(UpdateDelete, BlobsFollowTheirRows) {
  EXPECT_EQ(0, update(where("id", CompareOp::kEqual, "1"), {{"note", std::string(9000, 'a')}}));
  EXPECT_EQ(4u, blobPieces(*db));
  EXPECT_EQ(0, update(where("id", CompareOp::kEqual, "1"), {{"note", "short"}}));
  EXPECT_EQ(1u, blobPieces(*db));
  EXPECT_EQ((std::vector<std::string>{"1|n1|short"}),
            rows(*db, "t", where("note", CompareOp::kLike, "sh%")));
  auto cursor = db->openTableCursor("t", {"*"}, where("id", CompareOp::kLessEqual, "2"));
  while (cursor->moveNext()) ASSERT_TRUE(cursor->deleteRow());
  cursor.reset();
  EXPECT_EQ(0u, blobPieces(*db));
  EXPECT_EQ((std::vector<std::string>{"3|n3|-", "4|n4|-", "5|n5|-"}), rows(*db, "t"));
  db->rollback();
  EXPECT_EQ(5u, rows(*db, "t").size());
}

}  // namespace
}  // namespace quil::db::test
