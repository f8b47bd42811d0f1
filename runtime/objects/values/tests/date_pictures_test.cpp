// Reshaping the locale's date pictures, and date strings of a written but
// not yet normalised date.
#include "runtime/objects/values/date_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "raised_exceptions.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/objects/values/date_object.h"

namespace quil {
namespace {

// dddd and MMMM become ddd and MMM only outside single-quoted text, and a doubled quote inside a
// literal does not end it.
TEST(DatePictures, AbbreviatingShortensNamesOutsideLiterals) {
  const struct {
    const wchar_t *in, *out;
  } cases[] = {
      {L"dddd, MMMM d, yyyy", L"ddd, MMM d, yyyy"},
      {L"dddd, d. MMMM yyyy", L"ddd, d. MMM yyyy"},
      {L"ddddd MMMMMMMM", L"ddd MMM"},  // repeated until nothing changes
      {L"'dddd MMMM' dddd", L"'dddd MMMM' ddd"},
      {L"yyyy'年'M'月'd'日'dddd", L"yyyy'年'M'月'd'日'ddd"},
      {L"d 'o''clock MMMM' MMMM", L"d 'o''clock MMMM' MMM"},  // '' inside a literal
      {L"ddd d MMM", L"ddd d MMM"},
  };
  for (const auto& c : cases) EXPECT_EQ(abbreviatedPicture(c.in), c.out);
}

// The order is that in which unquoted d, M and y first appear; any letter absent is appended in
// the order M, d, y, e.g. "yy" gives "yMd".
TEST(DatePictures, FieldOrderFollowsFirstUnquotedLetters) {
  const struct {
    const wchar_t *picture, *order;
  } cases[] = {
      {L"M/d/yyyy", L"Mdy"},   {L"d.M.yyyy", L"dMy"},   {L"yyyy/MM/dd", L"yMd"},
      {L"dd/MM/yyyy", L"dMy"}, {L"'d'yyyy-MM", L"yMd"},  // the quoted d does not count
      {L"yy", L"yMd"},         {L"", L"Mdy"},            // missing ones follow as month, day, year
  };
  for (const auto& c : cases) EXPECT_EQ(dateFieldOrder(c.picture), c.order) << c.picture;
}

// The date written as month 13 of 2001 must print as 2002-01-15 in every form, while its stored
// fields stay as written.
TEST(DateStrings, AWrittenDateIsFormattedAsNormalisedAndLeftAsItWas) {
  testing::startRecordingRaises();
  Object* written = newObjectNamed("Date");
  dateTotalSecondsSetter(written, 0, 0);
  const int values[] = {2001, 5, 15, 9, 30, 0};
  for (int f = 0; f < 6; ++f) dateFieldSetter(written, f, values[f]);
  dateFieldSetter(written, 1, 13);
  Object* clean = newObjectNamed("Date");
  dateTotalSecondsSetter(clean, 0, 0);
  const int cleanValues[] = {2002, 1, 15, 9, 30, 0};
  for (int f = 0; f < 6; ++f) dateFieldSetter(clean, f, cleanValues[f]);
  // The read carries any pending writes in clean, so its strings come from already normalised
  // fields.
  dateFieldGetter(clean, 0);
  for (int form = 0; form <= 4; ++form) {
    String* a = dateStringGetter(written, form);
    String* b = dateStringGetter(clean, form);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(cText(a), cText(b)) << form;
    unlockString(a);
    unlockString(b);
  }
  // Forms are 0 through 4; any other form gives null.
  EXPECT_EQ(dateStringGetter(clean, 5), nullptr);
  EXPECT_EQ(dateStringGetter(clean, -1), nullptr);
  const DateObject* raw = reinterpret_cast<DateObject*>(written);
  // Formatting neither cleared the written flag nor carried month 13 into the year.
  EXPECT_EQ(raw->dirty, 1);
  EXPECT_EQ(raw->fields[kDateMonth], 13);
  EXPECT_EQ(raw->fields[kDateYear], 2001);
  unlockObject(written);
  unlockObject(clean);
  EXPECT_TRUE(testing::takeRaised().empty());
}

}  // namespace
}  // namespace quil
