// Files whose pages are each well formed but do not fit together: an entry
// leading into another tree's leaf, a page reached twice, two pages swapped,
// separators that no longer bound their children, a record identifier
// flipped out of its leaf's order. Reading such a file either reports the
// damage (kDamaged) or answers exactly as the undamaged file does, and the
// integrity check names the damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>

#include "database/storage/integrity_check.h"
#include "storage_test_support.h"

namespace quil::db::test {
namespace {

const std::vector<uint8_t> kByText = {
    1};  // "big" is keyed by its text column; "small" by identifier
// With 96-byte texts, 20,000 rows give "big" the three levels that the first test asserts.
constexpr int kBigRows = 20000;

// The zero-padded six-digit head keeps text order equal to number order: "key 000009 " sorts
// before "key 000010 ". layout().bigKeys is therefore ascending by i, which the binary searches of
// kSeparatorMoved rely on.
std::string bigText(int i) {
  char head[16];
  std::snprintf(head, sizeof head, "key %06d ", i);
  std::string text = head;
  text.resize(96, char('a' + i % 26));
  return text;
}

// Builds the one-component key used both to seek in "big" and to compare against its separators.
Key textKey(const std::string& text) {
  Key key;
  appendKeyComponent(key, ColumnValue{kTextValue, reinterpret_cast<const uint8_t*>(text.data()),
                                      uint32_t(text.size())});
  return key;
}

// A file with a three-level tree "big" of 20,000 rows, a two-level tree
// "small" of 2,000 rows keyed by identifier and five BLOBs, one of them with
// nested directories.
struct Sample {
  std::vector<uint8_t> bytes;
  uint32_t bigRoot = 0, smallRoot = 0, blobRoot = 0;
  std::vector<uint32_t> smallIds, blobs;
};

// Built once and shared by every test. Rows go in a shuffled order so that splits happen across
// the whole tree. Every tenth row also adds a "small" row. At n = 0, 4000, ..., 16000 a BLOB of
// the next size is stored; the last, 2,100,000 bytes, needs nested directories.
const Sample& sample() {
  static const Sample made = [] {
    Sample s;
    MemoryFileSystem fs;
    auto db = createDatabase(fs);
    EXPECT_STORED(db->createTree("big"));
    EXPECT_STORED(db->createTree("small"));
    std::unique_ptr<TreeCursor> big, small;
    EXPECT_STORED(db->openTree("big", Key(), kByText, &big));
    EXPECT_STORED(db->openTree("small", Key(), {}, &small));
    std::vector<int> order(kBigRows);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20));
    const size_t blobSizes[] = {10, 4000, 9000, 60000, 2100000};
    for (size_t n = 0; n < order.size(); ++n) {
      uint32_t id;
      EXPECT_STORED(db->nextRecordIdentifier(&id));
      RecordBuilder row(id);
      row.addInteger(0, order[n]);
      const std::string text = bigText(order[n]);
      row.addText(1, text.data(), uint32_t(text.size()));
      EXPECT_STORED(big->insertRecord(row.finish(db->currentTransaction())));
      if (n % 10 == 0) {
        EXPECT_STORED(db->nextRecordIdentifier(&id));
        RecordBuilder other(id);
        const std::string note = "small row " + std::to_string(id) + std::string(30, '.');
        other.addText(1, note.data(), uint32_t(note.size()));
        EXPECT_STORED(small->insertRecord(other.finish(db->currentTransaction())));
        s.smallIds.push_back(id);
      }
      if (n % 4000 == 0) {
        // n / 4000 runs from 0 to 4 because n < 20000, one index for each of the five sizes.
        std::vector<uint8_t> bytes(blobSizes[n / 4000]);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + n);
        EXPECT_STORED(db->storeBlob(bytes.data(), bytes.size(), &id));
        s.blobs.push_back(id);
      }
    }
    EXPECT_STORED(db->treeRoot("big", &s.bigRoot));
    EXPECT_STORED(db->treeRoot("small", &s.smallRoot));
    EXPECT_STORED(db->treeRoot(kSysBlob, &s.blobRoot));
    // The cursors are released before closeDatabaseFile takes ownership of the file.
    big.reset();
    small.reset();
    EXPECT_STORED(closeDatabaseFile(std::move(db)));
    // Only the closed file's bytes are kept. Each test copies them before damaging anything.
    s.bytes = *fs.contents(kDatabasePath);
    return s;
  }();
  return made;
}

// Reading the page structure from the file bytes.
uint8_t* pageAt(std::vector<uint8_t>& bytes, uint32_t n) { return bytes.data() + pageOffset(n); }

// A page's records start right after the header, and each begins with its own 16-bit length, which
// gives the step to the next. kPageUsed marks where the used bytes end.
std::vector<uint32_t> recordsOf(std::vector<uint8_t>& bytes, uint32_t n) {
  std::vector<uint32_t> offsets;
  const uint8_t* page = pageAt(bytes, n);
  for (uint32_t at = kPageHeaderSize; at < kPageHeaderSize + readBE16(page + kPageUsed);
       at += readBE16(page + at))
    offsets.push_back(at);
  return offsets;
}

// A page's first four bytes hold its tag.
bool isInterior(std::vector<uint8_t>& bytes, uint32_t n) {
  return readBE32(pageAt(bytes, n)) == kInteriorNode;
}

// The pages of the tree at `root`, level by level from the root.
std::vector<std::vector<uint32_t>> levelsOf(std::vector<uint8_t> bytes, uint32_t root) {
  // Only the first page of each level decides whether to go deeper, so every level is taken to be
  // of one kind, as it is in the undamaged sample.
  std::vector<std::vector<uint32_t>> levels = {{root}};
  while (isInterior(bytes, levels.back().front())) {
    std::vector<uint32_t> next;
    for (uint32_t page : levels.back())
      for (uint32_t at : recordsOf(bytes, page))
        next.push_back(readBE32(pageAt(bytes, page) + at + kInteriorChild));
    levels.push_back(next);
  }
  return levels;
}

// Computed from the undamaged sample. Damage code therefore starts from the original shape even
// after earlier damage changed the bytes, and it rechecks pages against the current bytes.
struct Layout {
  std::vector<std::vector<uint32_t>> big, small, blob;
  std::vector<Key> bigKeys;  // the key of bigText(i), by i
};

const Layout& layout() {
  static const Layout made = [] {
    Layout l;
    l.big = levelsOf(sample().bytes, sample().bigRoot);
    l.small = levelsOf(sample().bytes, sample().smallRoot);
    l.blob = levelsOf(sample().bytes, sample().blobRoot);
    for (int i = 0; i < kBigRows; ++i) l.bigKeys.push_back(textKey(bigText(i)));
    return l;
  }();
  return made;
}

// Everything the damaged files are read for, each read's outcome apart: the
// tree names, full scans, a lookup of every key and of a key beside each,
// every BLOB.
struct Outcome {
  StorageError error = StorageError::kNone;
  std::string value;
};

// Concatenates the raw bytes of every record met. The first error stops the scan and stays in *e,
// so a damaged scan yields the records read so far plus that error.
std::string scanText(DatabaseFile& db, const std::string& tree,
                     const std::vector<uint8_t>& keyColumns, StorageError* e) {
  std::string out;
  std::unique_ptr<TreeCursor> cursor;
  *e = db.openTree(tree, Key(), keyColumns, &cursor);
  for (bool found = true; *e == StorageError::kNone;) {
    *e = cursor->next(&found);
    if (*e != StorageError::kNone || !found) break;
    uint32_t length;
    const uint8_t* record = cursor->currentRecord(&length);
    out.append(reinterpret_cast<const char*>(record), length);
  }
  return out;
}

// The reads always come in the same order, whatever the bytes: the tree list, three scans, 20,000
// exact lookups in "big" plus 5,000 for keys with "!" appended, lookups of each "small" identifier
// and the identifier after it, then every BLOB. Position i therefore names the same read in the
// damaged and the undamaged results.
std::vector<Outcome> readEverything(const std::vector<uint8_t>& bytes) {
  MemoryFileSystem fs;
  fs.setContents(kDatabasePath, bytes);
  DatabaseOptions options;
  options.cachePages = 64;  // pages leave the cache and are read and checked again
  std::unique_ptr<DatabaseFile> db;
  std::vector<Outcome> out;
  EXPECT_STORED(openDatabaseFile(fs, kDatabasePath, &db, options));
  // When the open fails, the result is empty, and the size comparison in
  // expectReportedOrAnsweredAsBefore flags it.
  if (!db) return out;

  std::vector<std::string> names;
  out.push_back({db->listTrees(&names), ""});
  for (const std::string& name : names) out.back().value += name + "|";
  const std::pair<const char*, std::vector<uint8_t>> trees[] = {
      {"big", kByText}, {"small", {}}, {kSysBlob, {}}};
  for (const auto& [name, keyColumns] : trees) {
    out.emplace_back();
    out.back().value = scanText(*db, name, keyColumns, &out.back().error);
  }
  auto lookUp = [&](TreeCursor& cursor, const Key& key) {
    Outcome o;
    bool found, exact;
    o.error = cursor.seek(key, &found, &exact);
    if (o.error == StorageError::kNone && found) {
      uint32_t length;
      const uint8_t* record = cursor.currentRecord(&length);
      // "=" marks an exact match and ">" the next record. A seek that lands elsewhere, or with a
      // different exactness, therefore compares unequal.
      o.value = (exact ? "=" : ">") + std::string(reinterpret_cast<const char*>(record), length);
    }
    out.push_back(o);
  };
  std::unique_ptr<TreeCursor> big, small;
  EXPECT_STORED(db->openTree("big", Key(), kByText, &big));
  EXPECT_STORED(db->openTree("small", Key(), {}, &small));
  for (int i = 0; i < kBigRows; ++i) {
    lookUp(*big, layout().bigKeys[i]);
    if (i % 4 == 0) lookUp(*big, textKey(bigText(i) + "!"));
  }
  for (uint32_t id : sample().smallIds) {
    Key key(4);
    writeBE32(key.data(), id);
    lookUp(*small, key);
    writeBE32(key.data(), id + 1);
    lookUp(*small, key);
  }
  for (uint32_t id : sample().blobs) {
    std::vector<uint8_t> loaded;
    out.push_back({db->loadBlob(id, &loaded), std::string(loaded.begin(), loaded.end())});
  }
  return out;
}

const std::vector<Outcome>& undamagedAnswers() {
  // Read once from the undamaged sample and reused by every comparison.
  static const std::vector<Outcome> answers = readEverything(sample().bytes);
  return answers;
}

// Checks that every read of the damaged file reported damage or answered as
// the undamaged file did; gives the number that reported damage.
size_t expectReportedOrAnsweredAsBefore(const std::vector<Outcome>& damaged,
                                        const std::string& what) {
  const std::vector<Outcome>& good = undamagedAnswers();
  EXPECT_EQ(good.size(), damaged.size()) << what;
  size_t reported = 0, wrong = 0;
  for (size_t i = 0; i < std::min(good.size(), damaged.size()); ++i) {
    // Any error counts as reporting damage, but the error must be kDamaged; any other code fails
    // the test.
    if (damaged[i].error != StorageError::kNone) {
      ++reported;
      EXPECT_EQ(StorageError::kDamaged, damaged[i].error) << what << ", read " << i;
    } else if (damaged[i].value != good[i].value && ++wrong <= 3) {
      ADD_FAILURE() << what << ": read " << i << " answered differently without reporting damage";
    }
  }
  EXPECT_EQ(0u, wrong) << what << ": reads answered wrongly";
  return reported;
}

IntegrityReport checkedIntegrity(const std::vector<uint8_t>& bytes, uint32_t maxProblems = 20) {
  MemoryFileSystem fs;
  fs.setContents(kDatabasePath, bytes);
  auto db = openDatabase(fs);
  IntegrityReport report;
  IntegrityOptions options;
  // The check is given the key columns of both user trees so that it can order their records.
  options.keyColumns = {{"big", kByText}, {"small", {}}};
  options.maxProblems = maxProblems;
  if (db) {
    EXPECT_STORED(checkIntegrity(*db, &report, options));
  }
  return report;
}

// True only when one problem contains every word; words spread over several problems do not count.
bool mentions(const IntegrityReport& report, const std::vector<std::string>& words) {
  for (const std::string& problem : report.problems) {
    bool all = true;
    for (const std::string& word : words) all = all && problem.find(word) != std::string::npos;
    if (all) return true;
  }
  return false;
}

std::string pageName(uint32_t n, const char* after) { return "page " + std::to_string(n) + after; }

// The damages. Each picks its place with `random`, changes `bytes` and gives
// the problems the integrity check must report, as words one problem holds
// (alternatives when either of two pages may be the one met first).
enum class Kind { kIntoOtherTree, kReachedTwice, kSwapped, kSeparatorMoved, kIdentifierFlipped };
// Lists every kind, so tests can loop over all of them or pick one with random() % 5.
constexpr Kind kKinds[] = {Kind::kIntoOtherTree, Kind::kReachedTwice, Kind::kSwapped,
                           Kind::kSeparatorMoved, Kind::kIdentifierFlipped};

struct Damage {
  std::string what;
  // Every outer entry must be found in the report. Within an entry, any one of the alternatives is
  // enough.
  std::vector<std::vector<std::vector<std::string>>>
      expected;  // each: alternatives, each: words of one problem
};

// from must not be empty.
template <typename T>
const T& pick(const std::vector<T>& from, std::mt19937& random) {
  return from[random() % from.size()];
}

// An interior page at `depth` of "big" with at least `entries` entries, as
// the bytes now have it.
bool interiorOfBig(std::vector<uint8_t>& bytes, size_t depth, size_t entries, std::mt19937& random,
                   uint32_t* page) {
  // Earlier damage can change a page, so up to 100 random picks are checked against the current
  // bytes.
  for (int attempt = 0; attempt < 100; ++attempt) {
    *page = pick(layout().big[depth], random);
    if (isInterior(bytes, *page) && recordsOf(bytes, *page).size() >= entries) return true;
  }
  return false;
}

bool damage(Kind kind, std::vector<uint8_t>& bytes, std::mt19937& random, bool anyTree,
            Damage* out) {
  const Layout& l = layout();
  // Depth of the leaves' parents. For the three-level "big" this is 1.
  const size_t leafParents = l.big.size() - 2;
  uint32_t page;
  switch (kind) {
    case Kind::kIntoOtherTree: {
      // Redirects one entry to a leaf of "sys$blob". Both problems are required: the tag that does
      // not fit "big", and a page reached from two trees.
      if (!interiorOfBig(bytes, leafParents, 1, random, &page)) return false;
      const uint32_t entry = pick(recordsOf(bytes, page), random);
      const uint32_t foreign = pick(l.blob.back(), random);
      writeBE32(pageAt(bytes, page) + entry + kInteriorChild, foreign);
      out->what = "an entry of page " + std::to_string(page) + " leads to page " +
                  std::to_string(foreign) + ", a leaf of \"sys$blob\"";
      out->expected = {
          {{pageName(foreign, " has tag"), "another tree"}},
          {{"tree \"sys$blob\": " + pageName(foreign, " is reached from tree \"big\" as well")}}};
      return true;
    }
    case Kind::kReachedTwice: {
      // depth lies in 0..leafParents. other comes from the level below, so the redirected child is
      // still at the right depth, and only the double reach is wrong.
      const size_t depth = random() % (leafParents + 1);
      if (!interiorOfBig(bytes, depth, 1, random, &page)) return false;
      const uint32_t entry = pick(recordsOf(bytes, page), random);
      const uint32_t child = readBE32(pageAt(bytes, page) + entry + kInteriorChild);
      uint32_t other = pick(l.big[depth + 1], random);
      // Pointing to the same child would change nothing. Returning false, like every other early
      // return here, leaves the bytes untouched, so a retry starts clean.
      if (other == child) return false;
      writeBE32(pageAt(bytes, page) + entry + kInteriorChild, other);
      out->what = "an entry of page " + std::to_string(page) + " leads to page " +
                  std::to_string(other) + ", which another entry reaches";
      out->expected = {{{pageName(other, " is reached twice")}}};
      return true;
    }
    case Kind::kSwapped: {
      std::vector<uint32_t> pages;
      // With anyTree false, only the leaves of "big" are swapped. Either swapped page may be met
      // first, hence the two alternatives.
      for (const auto* tree : {&l.big, &l.small, &l.blob})
        for (const auto& level : *tree)
          if (anyTree || (tree == &l.big && &level == &l.big.back()))
            pages.insert(pages.end(), level.begin(), level.end());
      const uint32_t a = pick(pages, random), b = pick(pages, random);
      if (a == b) return false;
      std::swap_ranges(pageAt(bytes, a), pageAt(bytes, a) + kPageSize, pageAt(bytes, b));
      out->what = "pages " + std::to_string(a) + " and " + std::to_string(b) + " swapped";
      out->expected = {
          {{pageName(a, ": record"), "separator"}, {pageName(b, ": record"), "separator"}}};
      return true;
    }
    case Kind::kSeparatorMoved: {
      if (!interiorOfBig(bytes, leafParents, 2, random, &page)) return false;
      const std::vector<uint32_t> entries = recordsOf(bytes, page);
      // i starts at 1 so that an entry before it exists, which needs at least two entries.
      const size_t i = 1 + random() % (entries.size() - 1);
      uint8_t* entry = pageAt(bytes, page) + entries[i];
      const uint32_t before = readBE32(pageAt(bytes, page) + entries[i - 1] + kInteriorChild);
      const uint32_t after = readBE32(entry + kInteriorChild);
      // Both neighbouring children must be leaves so that leafKey can read their keys.
      if (isInterior(bytes, before) || isInterior(bytes, after)) return false;
      // A key strictly between the first key of the child before and the
      // last key of the child after, other than the separator's own.
      const KeyRule rule{kTableLeaf, kByText};
      Key first, last;
      const std::vector<uint32_t> beforeRecords = recordsOf(bytes, before),
                                  afterRecords = recordsOf(bytes, after);
      if (beforeRecords.empty() || afterRecords.empty()) return false;
      rule.leafKey(pageAt(bytes, before) + beforeRecords.front(), first);
      rule.leafKey(pageAt(bytes, after) + afterRecords.back(), last);
      // from is the first key above the earlier child's first key, and to is the first key not
      // below the later child's last key. For instance, first = bigKeys[100] and last =
      // bigKeys[150] give from = 101, to = 150, and the new separator is one of bigKeys[101..149].
      const size_t from =
          std::upper_bound(l.bigKeys.begin(), l.bigKeys.end(), first) - l.bigKeys.begin();
      const size_t to =
          std::lower_bound(l.bigKeys.begin(), l.bigKeys.end(), last) - l.bigKeys.begin();
      // Fewer than two candidates could leave only the separator's own key.
      if (to <= from + 1) return false;
      uint32_t length;
      uint8_t* separator = const_cast<uint8_t*>(separatorOf(entry, &length));
      const Key& moved = l.bigKeys[from + random() % (to - from)];
      // The key must have the separator's length to be copied in place. A pick equal to the
      // current separator would change nothing.
      if (moved.size() != length || Key(separator, separator + length) == moved) return false;
      std::copy(moved.begin(), moved.end(), separator);
      out->what = "separator " + std::to_string(i) + " of page " + std::to_string(page) +
                  " moved inside the keys of pages " + std::to_string(before) + " and " +
                  std::to_string(after);
      out->expected = {{{pageName(before, ": record"), "separator"},
                        {pageName(after, ": record"), "separator"}}};
      return true;
    }
    case Kind::kIdentifierFlipped: {
      // With anyTree false this always picks "small"; otherwise it picks "small" or "sys$blob" at
      // random.
      const auto& tree = anyTree && random() % 2 ? l.blob : l.small;
      const uint32_t leaf = pick(tree.back(), random);
      const std::vector<uint32_t> records = recordsOf(bytes, leaf);
      // Only table leaves with at least three records qualify, so the chosen record, 1..size-2,
      // has a neighbour on each side.
      if (readBE32(pageAt(bytes, leaf)) != kTableLeaf || records.size() < 3) return false;
      const size_t r = 1 + random() % (records.size() - 2);
      auto identifier = [&](size_t k) {
        return readBE32(pageAt(bytes, leaf) + records[k] + kLeafIdentifier);
      };
      // Flips one random bit. A result still strictly between its neighbours keeps the order and
      // so leaves nothing to detect.
      const uint32_t flipped = identifier(r) ^ (1u << (random() % 32));
      if (flipped > identifier(r - 1) && flipped < identifier(r + 1))
        return false;  // still in order
      writeBE32(pageAt(bytes, leaf) + records[r] + kLeafIdentifier, flipped);
      out->what = "the identifier of record " + std::to_string(r) + " of page " +
                  std::to_string(leaf) + " flipped to " + std::to_string(flipped);
      out->expected = {{{pageName(leaf, ": record"), "out of key order"},
                        {pageName(leaf, ": record"), "separator"}}};
      return true;
    }
  }
  return false;
}

// Retries up to 200 times. Failed attempts write nothing, so the bytes change only on success.
bool damageSomewhere(Kind kind, std::vector<uint8_t>& bytes, std::mt19937& random, bool anyTree,
                     Damage* out) {
  for (int attempt = 0; attempt < 200; ++attempt)
    if (damage(kind, bytes, random, anyTree, out)) return true;
  return false;
}

// The comparisons below mean something only if the undamaged sample is sound, has the expected
// depths, and answers every read without error.
TEST(DamagedTree, TheSampleIsSoundWithAThreeLevelTree) {
  EXPECT_EQ(3u, layout().big.size());
  EXPECT_EQ(2u, layout().small.size());
  const IntegrityReport report = checkedIntegrity(sample().bytes);
  EXPECT_TRUE(report.sound()) << report.text();
  EXPECT_EQ(0u, report.unreachedPages);
  EXPECT_EQ(sample().blobs.size(), report.blobs);
  for (const Outcome& o : undamagedAnswers()) ASSERT_EQ(StorageError::kNone, o.error);
}

// Each kind is applied once, with its own seed and only to "big" (or "small" for flipped
// identifiers). At least one read must report the damage, and the check must name every expected
// problem.
TEST(DamagedTree, EachDamageIsReportedOrAnsweredAsBeforeAndNamedByTheCheck) {
  for (Kind kind : kKinds) {
    std::vector<uint8_t> bytes = sample().bytes;
    std::mt19937 random(int(kind) + 1);
    Damage d;
    ASSERT_TRUE(damageSomewhere(kind, bytes, random, false, &d)) << int(kind);
    EXPECT_GT(expectReportedOrAnsweredAsBefore(readEverything(bytes), d.what), 0u)
        << d.what << ": never reported";
    const IntegrityReport report = checkedIntegrity(bytes);
    EXPECT_FALSE(report.sound()) << d.what;
    for (const auto& alternatives : d.expected) {
      bool named = false;
      for (const auto& words : alternatives) named = named || mentions(report, words);
      EXPECT_TRUE(named) << d.what << " (expected: " << alternatives.front().front() << ")\n"
                         << report.text();
    }
  }
}

// Several damages of any kind at once, in any of the trees. The cheap checks
// made while reading are a part of what the integrity check checks, so a
// read that reports damage means the check finds problems too.
TEST(DamagedTree, SeededMixesAreReportedOrAnsweredAsBefore) {
  // Each of 16 seeds places one to three damages in any tree. A damage that cannot be placed is
  // skipped and left out of the description.
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    std::vector<uint8_t> bytes = sample().bytes;
    std::mt19937 random(seed * 7919);
    std::string what = "seed " + std::to_string(seed) + ":";
    const int count = 1 + int(random() % 3);
    for (int n = 0; n < count; ++n) {
      Damage d;
      if (damageSomewhere(kKinds[random() % 5], bytes, random, true, &d))
        what += " " + d.what + ";";
    }
    const size_t reported = expectReportedOrAnsweredAsBefore(readEverything(bytes), what);
    const IntegrityReport report = checkedIntegrity(bytes);
    // Only one direction is required: reads that report damage imply an unsound check, while reads
    // may all pass even when the check finds problems.
    EXPECT_TRUE(reported == 0 || !report.sound())
        << what << ": reads reported damage the check did not find";
  }
}

// Where keys repeat, a leaf of equal keys fits between equal separators
// anywhere: only the scan's note of the leaves it entered keeps it from
// reading one twice.
TEST(DamagedTree, AScanNeverEntersALeafTwiceWhereKeysRepeat) {
  MemoryFileSystem fs;
  auto db = createDatabase(fs);
  ASSERT_STORED(db->createTree("t"));
  // Every row shares key 5, so the root's separators are all equal and a leaf would fit behind any
  // of them.
  for (int i = 0; i < 300; ++i)
    ASSERT_STORED(insertRow(*db, "t", 5, std::string(100, char('a' + i % 26))));
  uint32_t root;
  ASSERT_STORED(db->treeRoot("t", &root));
  ASSERT_STORED(closeDatabaseFile(std::move(db)));
  std::vector<uint8_t> bytes = *fs.contents(kDatabasePath);
  const std::vector<uint32_t> entries = recordsOf(bytes, root);
  ASSERT_TRUE(isInterior(bytes, root));
  ASSERT_GE(entries.size(), 3u);
  // Entry 2 is pointed at entry 1's child, so the same leaf is reachable twice in a row.
  const uint32_t twice = readBE32(pageAt(bytes, root) + entries[1] + kInteriorChild);
  writeBE32(pageAt(bytes, root) + entries[2] + kInteriorChild, twice);
  fs.setContents(kDatabasePath, bytes);

  db = openDatabase(fs);
  std::unique_ptr<TreeCursor> cursor;
  ASSERT_STORED(db->openTree("t", Key(), kKeyedByColumn0, &cursor));
  StorageError e;
  size_t rows = 0;
  for (bool found; (e = cursor->next(&found)) == StorageError::kNone && found;) ++rows;
  // The scan must end in kDamaged; rows shows how far it got.
  EXPECT_EQ(StorageError::kDamaged, e) << rows << " rows read";
  IntegrityReport report;
  ASSERT_STORED(checkIntegrity(*db, &report, IntegrityOptions{{{"t", kKeyedByColumn0}}}));
  EXPECT_TRUE(mentions(report, {pageName(twice, " is reached twice")})) << report.text();
}

}  // namespace
}  // namespace quil::db::test
