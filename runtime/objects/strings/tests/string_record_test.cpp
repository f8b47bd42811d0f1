// The string record and the internal operations: construction, sharing,
// copy-on-write, reference counting (also of constants in the data image),
// the accessors of string fields and the texts handed to plug-ins.
#include <cstring>
#include <string>

#include "runtime/core/entry_points.h"
#include "runtime/core/process_state.h"
#include "runtime/objects/strings/string_ops.h"
#include "tests/support/string_test_support.h"

namespace quil::testing {
namespace {

using StringRecordTest = StringTest;

// Each length L gets a buffer of L + 2 bytes: a length byte in front and a zero after. The length
// byte stops at 255, so 300 bytes store 255 there while length keeps 300.
TEST_F(StringRecordTest, ConstructionLaysOutBothTextForms) {
  struct Case {
    int32_t length;
    uint8_t lengthByte;
  } cases[] = {{1, 1}, {254, 254}, {255, 255}, {300, 255}};
  for (const Case& c : cases) {
    const std::string bytes(size_t(c.length), 'x');
    Str s(bytes);
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(s->length, c.length);
    EXPECT_EQ(s->bufferSize, c.length + 2);
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(lengthPrefixedText(s)[0], c.lengthByte) << c.length;
    EXPECT_EQ(lengthPrefixedText(s) + 1, stringBytes(s));
    EXPECT_EQ(cText(s)[c.length], '\0');
    EXPECT_EQ(s.text(), bytes);
  }
  // A count of zero or below yields null, the empty string, rather than an empty record.
  for (int32_t n : {0, -1, -100}) EXPECT_EQ(newString("abc", n), nullptr) << n;
  EXPECT_EQ(newBlankString(kMaxStringLength + 1), nullptr);
  // The empty string's texts.
  EXPECT_STREQ(cText(nullptr), "");
  EXPECT_EQ(lengthPrefixedText(nullptr)[0], 0);
  // Embedded zero bytes are kept; the C form stops at the first.
  Str zero(std::string("a\0b", 3));
  EXPECT_EQ(zero.text(), std::string("a\0b", 3));
  EXPECT_STREQ(cText(zero), "a");
}

// Str("abc") adds one block to the allocator's total, holding the record and its buffer together.
TEST_F(StringRecordTest, ARecordWithABufferOfItsOwnIsFreedWhole) {
  const uint32_t before = blockAllocatorBytesInUse();
  Str s("abc");
  const uint32_t oneBlock = blockAllocatorBytesInUse() - before;
  EXPECT_EQ(oneBlock, sizeof(StringRecord) + 8) << "record and buffer in one block";

  auto* buffer = static_cast<uint8_t*>(allocateBlock(5));
  std::memcpy(buffer, "\3xyz", 5);
  // A record built by hand with its buffer in a second block: count 1, bufferSize 5 (length 3 plus
  // 2) and length 3. Copying five bytes of "\3xyz" also brings along the trailing zero.
  auto* separate = static_cast<StringRecord*>(allocateBlock(sizeof(StringRecord)));
  *separate = StringRecord{1, buffer, 5, 3};
  EXPECT_STREQ(cText(separate), "xyz");
  unlockString(separate);  // both blocks go back: the fixture checks the total
}

TEST_F(StringRecordTest, ConstructAndAssignManageTheVariablesReferences) {
  StringRecord* v = nullptr;
  constructString(v, "hello world", 11);
  EXPECT_STREQ(cText(v), "hello world");
  // From bytes inside the variable's own string: copied before it goes.
  constructString(v, stringBytes(v) + 6, 5);
  EXPECT_STREQ(cText(v), "world");
  constructString(v, nullptr, 3);  // bytes left for the caller
  EXPECT_EQ(stringLength(v), 3);
  // A zero count sets the variable to null and drops the old three-byte string.
  constructString(v, "x", 0);
  EXPECT_EQ(v, nullptr);

  Str a("a");
  StringRecord* w = nullptr;
  assignString(w, a);
  EXPECT_EQ(w, a.get());
  EXPECT_EQ(a.count(), 2);
  assignString(w, w);  // the same slot: nothing changes
  EXPECT_EQ(a.count(), 2);
  StringRecord* only = newString("only");
  StringRecord* slot = only;  // the slot holds the one reference
  assignString(slot, only);   // the same string from elsewhere must survive
  // The lock in assignString raised the count to 2 before the old reference went, so the count is
  // back to 1 and the record is not freed.
  EXPECT_STREQ(cText(slot), "only");
  assignString(slot, nullptr);
  EXPECT_EQ(slot, nullptr);
  assignString(w, nullptr);
  // Only a's own reference remains once w lets go.
  EXPECT_EQ(a.count(), 1);
}

TEST_F(StringRecordTest, ConcatenationSharesAnEmptySidesPartner) {
  Str ab("ab"), cd("cd");
  Str both(concatenateStrings(ab, cd));
  EXPECT_EQ(both.text(), "abcd");
  Str left(concatenateStrings(ab, nullptr));
  EXPECT_EQ(left.get(), ab.get());
  Str right(concatenateStrings(nullptr, cd));
  EXPECT_EQ(right.get(), cd.get());
  // Each shared result took its own reference, on top of the Str holding the argument.
  EXPECT_EQ(ab.count(), 2);
  EXPECT_EQ(cd.count(), 2);
  EXPECT_EQ(concatenateStrings(nullptr, nullptr), nullptr);
  Str appended(appendByte(ab, 'z'));
  EXPECT_EQ(appended.text(), "abz");
  Str fromEmpty(appendByte(nullptr, 0));
  // A null s has length 0, so the result is just the appended byte, here zero.
  EXPECT_EQ(fromEmpty.text(), std::string(1, '\0'));
}

TEST_F(StringRecordTest, SubstringsShareTheArgumentWhenTheyWouldEqualIt) {
  Str s("abcdef");
  enum Op { kLeft, kRight, kFrom, kMiddle };
  struct Case {
    Op op;
    int32_t a, b;
    const char* expected;  // null: the empty string
    bool shared;
  } cases[] = {
      {kLeft, 3, 0, "abc", false},      {kLeft, 6, 0, "abcdef", true},
      {kLeft, 99, 0, "abcdef", true},   {kLeft, 0, 0, nullptr, false},
      {kLeft, -5, 0, nullptr, false},   {kRight, 2, 0, "ef", false},
      {kRight, 6, 0, "abcdef", true},   {kRight, 0, 0, nullptr, false},
      {kFrom, 0, 0, "abcdef", true},    {kFrom, -3, 0, "abcdef", true},
      {kFrom, 4, 0, "ef", false},       {kFrom, 6, 0, nullptr, false},
      {kMiddle, 1, 2, "bc", false},     {kMiddle, 0, 6, "abcdef", true},
      {kMiddle, 0, 60, "abcdef", true}, {kMiddle, 4, 60, "ef", false},
      {kMiddle, -1, 3, "ab", false},    {kMiddle, -3, 3, nullptr, false},
      {kMiddle, 6, 1, nullptr, false},  {kMiddle, 2, 0, nullptr, false},
      {kMiddle, 2, -1, nullptr, false},
  };
  // Each row names the operation, its arguments, the expected text and whether the result is the
  // argument's own record. For example, middle -1, 3 counts 3 + (-1) = 2 bytes from offset 0,
  // giving "ab".
  for (const Case& c : cases) {
    StringRecord* r = nullptr;
    switch (c.op) {
      case kLeft:
        r = leftOf(s, c.a);
        break;
      case kRight:
        r = rightOf(s, c.a);
        break;
      case kFrom:
        r = fromOffset(s, c.a);
        break;
      case kMiddle:
        r = middleOf(s, c.a, c.b);
        break;
    }
    Str result(r);
    const std::string label =
        std::to_string(c.op) + "(" + std::to_string(c.a) + "," + std::to_string(c.b) + ")";
    EXPECT_EQ(result.text(), c.expected ? c.expected : "") << label;
    EXPECT_EQ(result.get() == s.get(), c.shared) << label;
    // result is still alive here, so a shared result makes the count 2; it returns to 1 when
    // result goes at the end of the pass.
    EXPECT_EQ(s.count(), c.shared ? 2 : 1) << label;  // the caller holds its own reference
  }
  // The empty string in, the empty string out.
  EXPECT_EQ(leftOf(nullptr, 3), nullptr);
  EXPECT_EQ(rightOf(nullptr, 3), nullptr);
  EXPECT_EQ(middleOf(nullptr, 0, 3), nullptr);
}

// Only 0x20 and 0x09 count, so newlines stay, unlike in the locale trims.
TEST_F(StringRecordTest, InternalTrimsRemoveOnlySpacesAndTabs) {
  struct Case {
    const char* text;
    const char *left, *right, *both;
  } cases[] = {
      {" \tab c\t ", "ab c\t ", " \tab c", "ab c"},
      {"\nab\n", "\nab\n", "\nab\n", "\nab\n"},
      {" \t ", "", "", ""},
      {"abc", "abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    Str s(c.text);
    EXPECT_EQ(Str(trimSpacesLeft(s)).text(), c.left) << c.text;
    EXPECT_EQ(Str(trimSpacesRight(s)).text(), c.right) << c.text;
    EXPECT_EQ(Str(trimSpaces(s)).text(), c.both) << c.text;
  }
  Str untouched("abc");
  Str same(trimSpaces(untouched));
  // With nothing to trim, the argument itself comes back, shared.
  EXPECT_EQ(same.get(), untouched.get());
}

TEST_F(StringRecordTest, WritableByteCopiesASharedStringFirst) {
  // With a count of 1 outside the data image, the next write goes into v's own record.
  StringRecord* v = newString("abc");
  *writableByte(v, 0) = 'X';  // held alone: written in place
  EXPECT_STREQ(cText(v), "Xbc");

  Str other(sharedString(v));  // now shared
  StringRecord* before = v;
  *writableByte(v, 2) = 'Z';
  // The shared record forced a copy: v now holds the copy and has dropped its reference to the old
  // record, which is why other is back to count 1 with the old text.
  EXPECT_NE(v, before);
  EXPECT_STREQ(cText(v), "XbZ");
  EXPECT_EQ(other.text(), "Xbc");
  EXPECT_EQ(other.count(), 1);
  unlockString(v);
}

// Index 3 equals the length and -1 is below zero, so both are rejected. On the empty string every
// index but 0 is reported under its own code, and index 0 gives the scratch byte without a report.
TEST_F(StringRecordTest, WritableByteOutsideTheStringIsReportedAndHarmless) {
  struct Case {
    const char* text;  // null: the empty string
    int32_t index;
    const char* report;  // null: none
  } cases[] = {
      {"abc", 3, "200"},    {"abc", -1, "200"},    {nullptr, 1, "210"},
      {nullptr, -1, "210"}, {nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    StringRecord* v = c.text ? newString(c.text) : nullptr;
    *writableByte(v, c.index) = '!';
    // The write went to the scratch byte, so the text is unchanged.
    EXPECT_STREQ(cText(v), c.text ? c.text : "");
    if (c.report) {
      ASSERT_EQ(assertionReports().size(), 1u) << c.index;
      EXPECT_NE(assertionReports()[0].find("string"), std::string::npos);
      EXPECT_NE(assertionReports()[0].find(c.report), std::string::npos) << assertionReports()[0];
    } else {
      EXPECT_TRUE(assertionReports().empty());
    }
    // Cleared on each pass so the next case counts its reports from zero.
    assertionReports().clear();
    unlockString(v);
  }
  EXPECT_STREQ(cText(nullptr), "");  // the shared empty text was not written
}

// Locking at count 0 reports yet still raises the count to 1; unlocking at 0 reports and lowers
// the count to -1 without freeing.
TEST_F(StringRecordTest, CountsAtZeroAreReportedAndStillChanged) {
  StringRecord* s = newString("abc");
  s->refCount = 0;
  lockString(s);
  EXPECT_EQ(s->refCount, 1);
  ASSERT_EQ(assertionReports().size(), 1u);
  EXPECT_NE(assertionReports()[0].find("25"), std::string::npos) << assertionReports()[0];
  s->refCount = 0;
  unlockString(s);  // not freed: the count goes below 0
  EXPECT_EQ(s->refCount, -1);
  ASSERT_EQ(assertionReports().size(), 2u);
  EXPECT_NE(assertionReports()[1].find("35"), std::string::npos) << assertionReports()[1];
  assertionReports().clear();
  // Set back to 1 so that this unlock frees the record and the fixture's allocator total balances.
  s->refCount = 1;
  unlockString(s);
}

// A string constant as the image packer lays it out, inside a fake data
// image.
struct ImageWithConstant {
  // The record sits at offset 0 with its buffer right after it; the 64 bytes hold both.
  alignas(4) uint8_t bytes[64] = {};
  StringRecord* constant() { return reinterpret_cast<StringRecord*>(bytes); }
  ImageWithConstant() {
    uint8_t* buffer = bytes + sizeof(StringRecord);
    buffer[0] = 3;
    std::memcpy(buffer + 1, "abc", 4);
    *constant() = StringRecord{1, buffer, 5, 3};
    // The process's data range is pointed at this array, so the record lies inside it; the old
    // state is saved for the destructor to restore.
    saved_ = gProcess;
    gProcess.dataBase = bytes;
    gProcess.dataLength = sizeof bytes;
  }
  ~ImageWithConstant() { gProcess = saved_; }

 private:
  ProcessState saved_;
};

// Nine unlocks would take an ordinary count of 1 below zero. Here the constant's count and text
// stay as they were, and the lock leaves the count at 1 too.
TEST_F(StringRecordTest, ConstantsOfTheDataImageAreNeverFreedOrWritten) {
  ImageWithConstant image;
  StringRecord* c = image.constant();
  for (int i = 0; i < 3; ++i) {
    RuntimeUnlockString(c);
    QUILUnlockString(c);
    unlockString(c);
  }
  RuntimeLockString(c);
  EXPECT_EQ(c->refCount, 1);
  EXPECT_STREQ(cText(c), "abc");

  StringRecord* v = c;  // a variable holding the constant
  *writableByte(v, 0) = 'X';
  // writableByte copied even though the count was 1, because the record is a constant of the
  // image.
  EXPECT_NE(v, c);
  EXPECT_STREQ(cText(v), "Xbc");
  EXPECT_STREQ(cText(c), "abc");
  // Frees the copy; the constant is untouched.
  unlockString(v);

  Str joined(RuntimeAddString(c, nullptr));  // shared, count untouched
  EXPECT_EQ(joined.get(), c);
  EXPECT_EQ(c->refCount, 1);
}

TEST_F(StringRecordTest, CompareNamesFoldsCaseAndOrdersPrefixesFirst) {
  struct Case {
    const char *a, *b;
    int sign;
  } cases[] = {
      {"PushButton", "pushbutton", 0},
      {"abc", "abd", -1},
      {"ab", "abc", -1},
      {"abc", "ab", 1},
      {"", "", 0},
      {"", "a", -1},
      {"\x8A", "\x80", 0},  // a Mac Roman letter and its upper-case partner
  };
  for (const Case& c : cases) {
    Str a(c.a), b(c.b);
    const int r = compareNames(a, b);
    // Maps any magnitude to -1, 0 or 1 before comparing with the row.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
  }
}

TEST_F(StringRecordTest, ReferenceEntryPointsCountAndUnlockKeepsTheCallersRegisters) {
  Str s("abc");
  RuntimeLockString(s);
  QUILLockString(s);
  // One reference from the Str and one from each lock.
  EXPECT_EQ(s.count(), 3);
  QUILUnlockString(s);
  EXPECT_EQ(s.count(), 2);
  // Both accept null, the empty string.
  RuntimeLockString(nullptr);
  RuntimeUnlockString(nullptr);

  StringRecord* t = newString("temporary");
  RuntimeLockString(t);
  for (int pass = 0; pass < 2; ++pass) {  // count 2 -> 1, then 1 -> freed
    uint32_t eax = 0, ecx = 0, edx = 0;
    // eax, ecx and edx are the registers a cdecl callee may change. Loading known values into them
    // and checking them after the call shows that the unlock keeps them. The caller pushes and
    // pops the argument.
    __asm__ volatile(
        "movl $0x12345678, %%eax\n\t"
        "movl $0x0BADF00D, %%ecx\n\t"
        "movl $0x9ABCDEF0, %%edx\n\t"
        "pushl %3\n\t"
        "call _RuntimeUnlockString\n\t"
        "addl $4, %%esp\n\t"
        : "=a"(eax), "=c"(ecx), "=d"(edx)
        : "S"(t)
        : "memory", "cc");
    EXPECT_EQ(eax, 0x12345678u) << pass;
    EXPECT_EQ(ecx, 0x0BADF00Du) << pass;
    EXPECT_EQ(edx, 0x9ABCDEF0u) << pass;
  }
  // Drops the one extra reference left from the two locks, leaving only the Str's.
  RuntimeUnlockString(s);
}

// The object is a zeroed 32-byte array whose slot at byte 24 is read through field.
TEST_F(StringRecordTest, FieldAccessorsCountWhatTheyStoreAndHandOut) {
  alignas(4) uint8_t object[32] = {};
  Object* o = reinterpret_cast<Object*>(object);
  StringRecord*& field = *reinterpret_cast<StringRecord**>(object + 24);
  Str a("a"), b("b");
  stringSetter(o, 24, a);
  EXPECT_EQ(field, a.get());
  EXPECT_EQ(a.count(), 2);
  stringSetter(o, 24, a);  // storing what the field holds
  // assignString's lock-then-unlock leaves the count at 2.
  EXPECT_EQ(a.count(), 2);
  {
    Str got(stringGetter(o, 24));
    EXPECT_EQ(got.get(), a.get());
    // The getter handed out a reference, given back when got leaves the block.
    EXPECT_EQ(a.count(), 3);
  }
  stringSetter(o, 24, b);
  // Replacing the field drops its reference to a and takes one to b.
  EXPECT_EQ(a.count(), 1);
  EXPECT_EQ(b.count(), 2);
  stringSetter(o, 24, nullptr);
  EXPECT_EQ(b.count(), 1);
  // A null field reads back as null, with no count to change.
  EXPECT_EQ(stringGetter(o, 24), nullptr);
}

TEST_F(StringRecordTest, TextsForPluginsAndExternalRoutines) {
  Str s("hello");
  EXPECT_STREQ(StringGetCString(s), "hello");
  // Both names return the same pointer into the record.
  EXPECT_EQ(StringToCString(s), StringGetCString(s));
  EXPECT_EQ(StringGetPString(s)[0], 5);
  EXPECT_EQ(std::memcmp(StringGetPString(s) + 1, "hello", 5), 0);
  EXPECT_EQ(StringToPString(s), StringGetPString(s));
  EXPECT_STREQ(StringGetCString(nullptr), "");
  EXPECT_EQ(StringGetPString(nullptr)[0], 0);

  Str built(QUILBuildString("bytes\0more", 10));
  // All ten bytes are copied, including the zero in the middle.
  EXPECT_EQ(built.text(), std::string("bytes\0more", 10));
  Str zeroed(QUILBuildString(nullptr, 4));
  // Null bytes give a zero-filled string of the requested length.
  EXPECT_EQ(zeroed.text(), std::string(4, '\0'));
  EXPECT_EQ(QUILBuildString("abc", 0), nullptr);
  EXPECT_EQ(QUILBuildString("abc", -2), nullptr);

  // With the first byte lowest, "TEXT" gives 0x54 | 0x45<<8 | 0x58<<16 | 0x54<<24 = 0x54584554.
  // "APPLE" uses only its first four bytes, and "ab" leaves the two high bytes zero.
  struct Case {
    std::string text;
    uint32_t code;
  } cases[] = {
      {"TEXT", 0x54584554u},           {"APPLE", 0x4C505041u}, {"ab", 0x00006261u},
      {std::string("\xFF", 1), 0xFFu}, {"", 0x3F3F3F3Fu},
  };
  for (const Case& c : cases) {
    Str t(c.text);
    EXPECT_EQ(uint32_t(StringToOSType(t)), c.code) << c.text;
  }
}

}  // namespace
}  // namespace quil::testing
