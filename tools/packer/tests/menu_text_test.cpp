// The menu bar's text form: what the parser accepts and refuses, and the
// description it becomes, read back by the run-time's own menu reader.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "tools/packer/pack_error.h"
#include "tools/packer/packer.h"
#include "tools/packer/window_text.h"
#include "tools/packer/window_text_object.h"
#include "tools/sdk/image_format.h"
#include "ui/menu_description.h"

namespace quil {
namespace {

// Uses every menu form: a class with an event and a menu handler, an application menu, a File menu
// whose five entries are a keyed item, a separator, a submenu, an item with a class and a
// placeholder, then a top-level placeholder, making three menus.
const char kMenuText[] = R"qui(class Main : Window
  on Open util_twice
  menu FileQuit util_twice       # a menu handler
end
class Recent : MenuItem
end
menubar
  application AppMenu "App"
    item AppAbout "About"
  end
  menu FileMenu "File"
    item FileOpen "Open ..." key "O"   # quoted texts keep their spaces
    separator
    submenu FileRecent "Recent"
      item RecentFile "(none)" index 0 : Recent
    end
    item FileQuit "Quit" key Shift-Q : QuitMenuItem
    placeholder
  end
  placeholder
end
)qui";

// Class indexes in order of first mention, as the object writer gives them.
std::int32_t indexInList(const std::string& name, void* list) {
  // The void pointer carries the caller's name list; a known name returns its position and a new
  // one is appended, so the first name mentioned gets 0.
  auto* names = static_cast<std::vector<std::string>*>(list);
  const auto at = std::find(names->begin(), names->end(), name);
  if (at != names->end()) return static_cast<std::int32_t>(at - names->begin());
  names->push_back(name);
  return static_cast<std::int32_t>(names->size() - 1);
}

TEST(MenuText, BecomesTheDescriptionTheRunTimeReads) {
  const WindowText t = parseWindowText(kMenuText, "m.qui");
  ASSERT_TRUE(t.hasMenuBar);
  // The class's menu list pairs each menu name with its routine; Main has one, for FileQuit.
  ASSERT_EQ(t.classes[0].menus.size(), 1u);
  EXPECT_EQ(t.classes[0].menus[0].first, "FileQuit");
  std::vector<std::string> classes;
  // Encodes the bar alone and reads it back with the run-time's parser; the third argument is a
  // class count, which the packed test below fills from the image.
  const Bytes body = encodeMenuBody(t.menuBar, &indexInList, &classes);
  MenuBarDescription bar;
  ASSERT_EQ(parseMenuDescription(body.data(), std::uint32_t(body.size()), 8, &bar),
            DescriptionFault::kNone);
  ASSERT_EQ(bar.menus.size(), 3u);
  EXPECT_EQ(bar.menus[0].kind, kMenuApplication);
  ASSERT_EQ(bar.menus[0].items.size(), 1u);
  const MenuRecord& file = bar.menus[1];
  EXPECT_EQ(file.kind, kMenuOrdinary);
  EXPECT_EQ(file.text, "File");
  ASSERT_EQ(file.items.size(), 5u);
  EXPECT_EQ(file.items[0].text, "Open ...");
  EXPECT_EQ(file.items[0].commandKey, "O");
  // Items given no index carry kNoMenuIndex, while the submenu's item, given index 0, keeps 0.
  EXPECT_EQ(file.items[0].index, kNoMenuIndex);
  EXPECT_EQ(file.items[1].text, "-");
  ASSERT_TRUE(file.items[2].hasSubmenu);
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_EQ(file.items[2].items[0].index, 0);
  EXPECT_EQ(classes[std::size_t(file.items[2].items[0].classIndex)], "Recent");
  // The key text passes through as written, modifier included.
  EXPECT_EQ(file.items[3].commandKey, "Shift-Q");
  EXPECT_EQ(classes[std::size_t(file.items[3].classIndex)], "QuitMenuItem");
  EXPECT_EQ(file.items[4].kind, kMenuPlaceholder);
  EXPECT_EQ(bar.menus[2].kind, kMenuPlaceholder);
}

TEST(MenuText, RefusesMalformedMenusNamingTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"menubar\n  item X \"x\"\nend\n", "m.qui:2: expected \"menu\""},
      {"menubar\n  menu File File\n  end\nend\n", "m.qui:2: expected \"menu NAME"},
      {"menubar\n  menu F \"File\"\n    item Q \"Quit\" key\n  end\nend\n",
       "m.qui:3: \"key\" needs a value"},
      {"menubar\n  menu F \"File\"\n    item Q \"Quit\" index -1\n  end\nend\n",
       "m.qui:3: \"-1\" is not an array index"},
      {"menubar\n  menu F \"File\n", "m.qui:2: a quoted text has no closing quote"},
      {"menubar\n  menu F \"File\"\n", "a menu has no \"end\""},
      {"menubar\nend\nmenubar\nend\n", "m.qui:3: an application has one menu bar"},
  };
  // Each text must throw a PackError whose message contains the expected file:line text; parsing
  // without a throw counts as a failure.
  for (const auto& c : cases) {
    try {
      parseWindowText(c.text, "m.qui");
      ADD_FAILURE() << c.text;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(MenuText, RefusesItemsThatAreNoMenuItems) {
  const char text[] = "menubar\n  menu F \"File\"\n    item Q \"Quit\" : Window\n  end\nend\n";
  try {
    windowTextObject(parseWindowText(text, "m.qui"), "m.qui");
    ADD_FAILURE();
  } catch (const PackError& e) {
    EXPECT_NE(std::string(e.what()).find("m.qui:3: Window is not a MenuItem class"),
              std::string::npos)
        << e.what();
  }
}

// Packed: the application description lists one project item, the menu
// bar (kind, length, body), and the class's menu handler is a hook keyed as
// a menu handler with its routine relocated to code.
TEST(MenuText, PacksTheMenuBarItemAndMenuHandlers) {
  // app_util.o defines util_twice but not QuilMain, so util_twice is made the entry routine.
  std::vector<ObjectFile> objects = test::loadFixtures({"app_util.o"});
  objects.push_back(windowTextObject(parseWindowText(kMenuText, "m.qui"), "m.qui"));
  PackOptions options;
  options.entryName = "util_twice";
  const PackResult result = packObjects(objects, options);
  const Bytes& data = result.image.data1;
  // The data word at 4 holds the application description's offset; it begins with the class count
  // and one class-entry offset per class.
  const std::uint32_t app = readLE32(&data[4]);
  const std::uint32_t classCount = readLE32(&data[app]);
  // The item list follows the class words; with two classes, say, it starts at app + 12.
  const std::uint32_t items = app + 4 + 4 * classCount;
  ASSERT_EQ(readLE32(&data[items]), 1u);
  const std::uint32_t entry = readLE32(&data[items + 4]);
  EXPECT_EQ(readLE32(&data[entry]), kItemMenuBar);
  // The item is a kind word, a length word and then a body of that length.
  const std::uint32_t length = readLE32(&data[entry + 4]);
  MenuBarDescription bar;
  EXPECT_EQ(parseMenuDescription(&data[entry + 8], length, std::int32_t(classCount), &bar),
            DescriptionFault::kNone);
  EXPECT_EQ(bar.menus.size(), 3u);

  // Main's class entry: one method-less hook list of two, the event then the menu handler.
  const std::uint32_t mainClass = readLE32(&data[app + 4]);
  // Offsets inside the class entry are fixed: method count at 28, hook count at 32 and hook keys
  // at 44 and 56, 12 bytes apart.
  EXPECT_EQ(readLE32(&data[mainClass + 28]), 0u);  // no methods
  ASSERT_EQ(readLE32(&data[mainClass + 32]), 2u);  // two hooks
  EXPECT_EQ(readLE32(&data[mainClass + 44]), 0u);  // the event's key
  EXPECT_EQ(test::stringAt(data, readLE32(&data[readLE32(&data[mainClass + 48]) + 4]) + 1),
            "FileQuit");
  EXPECT_EQ(readLE32(&data[mainClass + 56]), std::uint32_t(kMenuHandlerHookKey));
}

}  // namespace
}  // namespace quil
