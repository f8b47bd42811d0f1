// The menu description reader natively, under the sanitizers: the format's
// example read into the bar it describes, submenus and arrays, and damaged
// bodies (cut at every byte, bad classes and kinds, absurd nesting) refused
// without a read past the end and with nothing returned.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "menu_description_builder.h"
#include "ui/menu_description.h"

namespace quil {
namespace {

using testing::DescriptionBuilder;
using testing::exampleMenuBar;
using testing::menuRecord;
using testing::MenuRecordSpec;

// The body parsed last; the parsed bar's texts are views into it.
std::unique_ptr<uint8_t[]> gBody;

DescriptionFault parse(const DescriptionBuilder& d, MenuBarDescription* out, int32_t classes = 20) {
  // An exact copy, so the sanitizer sees any read past the body.
  gBody.reset(new uint8_t[d.bytes.size() + 1]);
  if (!d.bytes.empty()) std::memcpy(gBody.get(), d.bytes.data(), d.bytes.size());
  return parseMenuDescription(gBody.get(), uint32_t(d.bytes.size()), classes, out);
}

TEST(MenuDescription, ReadsTheFormatsExample) {
  MenuBarDescription bar;
  ASSERT_EQ(parse(exampleMenuBar(), &bar), DescriptionFault::kNone);
  ASSERT_EQ(bar.menus.size(), 4u);
  EXPECT_EQ(bar.menus[0].kind, kMenuApplication);
  EXPECT_FALSE(becomesMenu(bar.menus[0]));
  ASSERT_EQ(bar.menus[0].items.size(), 1u);
  EXPECT_FALSE(becomesItem(bar.menus[0].items[0], becomesMenu(bar.menus[0])));

  const MenuRecord& file = bar.menus[1];
  EXPECT_TRUE(becomesMenu(file));
  EXPECT_EQ(file.text, "File");
  ASSERT_EQ(file.items.size(), 2u);
  EXPECT_EQ(file.items[0].name, "FileQuit");
  EXPECT_EQ(file.items[0].commandKey, "Q");
  EXPECT_EQ(file.items[0].classIndex, 18);
  EXPECT_EQ(file.items[0].index, kNoMenuIndex);
  EXPECT_TRUE(becomesItem(file.items[0], true));
  EXPECT_FALSE(becomesItem(file.items[1], true));  // the placeholder

  const MenuRecord& property = bar.menus[2];
  ASSERT_EQ(property.items.size(), 3u);
  EXPECT_EQ(property.items[0].text, "-");
  // The legacy spellings of "no array index" read as the one value.
  EXPECT_EQ(property.items[1].index, kNoMenuIndex);
  EXPECT_EQ(property.items[2].index, kNoMenuIndex);
  EXPECT_EQ(property.items[2].commandKey, "Shift-B");

  EXPECT_EQ(bar.menus[3].kind, kMenuPlaceholder);
  EXPECT_FALSE(becomesMenu(bar.menus[3]));
  EXPECT_TRUE(bar.menus[3].items.empty());
}

TEST(MenuDescription, SubmenusAndArrayIndexes) {
  DescriptionBuilder d;
  d.integer(1);
  menuRecord(d, {0, "Edit", "EditMenu"}).integer(2);
  menuRecord(d, {0, "Recent", "Recent", 0});
  menuRecord(d, {0, "More", "More", int32_t(0x80000000u), "", true}).integer(1);
  menuRecord(d, {0, "Inner", "Inner", int32_t(0x80000000u), "", true}).integer(1);
  menuRecord(d, {0, "Deepest", "Deepest", 2});
  MenuBarDescription bar;
  ASSERT_EQ(parse(d, &bar), DescriptionFault::kNone);
  const MenuRecord& edit = bar.menus[0];
  ASSERT_EQ(edit.items.size(), 2u);
  EXPECT_EQ(edit.items[0].index, 0);
  EXPECT_FALSE(edit.items[0].hasSubmenu);
  ASSERT_TRUE(edit.items[1].hasSubmenu);
  ASSERT_EQ(edit.items[1].items.size(), 1u);
  ASSERT_EQ(edit.items[1].items[0].items.size(), 1u);
  EXPECT_EQ(edit.items[1].items[0].items[0].name, "Deepest");
  EXPECT_EQ(edit.items[1].items[0].items[0].index, 2);
}

TEST(MenuDescription, AnEmptyBarIsOneZero) {
  DescriptionBuilder d;
  d.integer(0);
  MenuBarDescription bar;
  EXPECT_EQ(parse(d, &bar), DescriptionFault::kNone);
  EXPECT_TRUE(bar.menus.empty());
}

TEST(MenuDescription, EveryCutIsRefusedAndNothingReturned) {
  const DescriptionBuilder whole = exampleMenuBar();
  for (size_t n = 0; n < whole.bytes.size(); ++n) {
    DescriptionBuilder cut;
    cut.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + long(n));
    MenuBarDescription bar;
    EXPECT_NE(parse(cut, &bar), DescriptionFault::kNone) << n;
    EXPECT_TRUE(bar.menus.empty()) << n;
  }
}

// A chain of submenus `levels` deep under one top-level menu.
DescriptionBuilder nested(int levels) {
  DescriptionBuilder d;
  d.integer(1);
  menuRecord(d, {0, "Top", "Top"}).integer(1);
  for (int i = 1; i < levels; ++i)
    menuRecord(d, {0, "Sub", "Sub", int32_t(0x80000000u), "", true}).integer(1);
  menuRecord(d, {0, "Leaf", "Leaf"});
  return d;
}

TEST(MenuDescription, RefusesDamage) {
  struct Case {
    const char* what;
    DescriptionBuilder body;
    DescriptionFault fault;
  };
  std::vector<Case> cases;
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "File", "File", int32_t(0x80000000u), "", false, 20}).integer(0);
    cases.push_back({"menu class past the table", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "File", "File"}).integer(1);
    menuRecord(d, {0, "Quit", "Quit", int32_t(0x80000000u), "", false, -1});
    cases.push_back({"negative item class", d, DescriptionFault::kBadClassIndex});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {3, "File", "File"}).integer(0);
    cases.push_back({"unknown kind", d, DescriptionFault::kBadMenuKind});
  }
  {
    DescriptionBuilder d;
    d.integer(0x7FFFFFFF);
    cases.push_back({"more menus than bytes", d, DescriptionFault::kCountTooLarge});
  }
  {
    DescriptionBuilder d;
    d.integer(1);
    menuRecord(d, {0, "File", "File"}).integer(-3);
    cases.push_back({"negative item count", d, DescriptionFault::kNegativeCount});
  }
  cases.push_back({"absurd nesting", nested(kMaxMenuDepth + 1), DescriptionFault::kNestedTooDeep});
  {
    // Far deeper than any stack would survive if the reader recursed freely.
    DescriptionBuilder d = nested(100000);
    cases.push_back({"hostile nesting", d, DescriptionFault::kNestedTooDeep});
  }
  for (Case& c : cases) {
    MenuBarDescription bar;
    EXPECT_EQ(parse(c.body, &bar), c.fault) << c.what;
    EXPECT_TRUE(bar.menus.empty()) << c.what;
  }
  MenuBarDescription bar;
  EXPECT_EQ(parse(nested(kMaxMenuDepth), &bar), DescriptionFault::kNone) << "deepest allowed";
}

}  // namespace
}  // namespace quil
