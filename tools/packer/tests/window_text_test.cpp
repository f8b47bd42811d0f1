// The window text form: what the parser accepts and refuses, the integer
// encoding of descriptions, and the image data a text becomes once packed
// with the C routines it names.
#include "tools/packer/window_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "tools/packer/pack_error.h"
#include "tools/packer/packer.h"
#include "tools/packer/window_text_object.h"

namespace quil {
namespace {

const char kSample[] = R"(# a window with a subclass of its own
class MainWindow : Window
  on Open util_twice        # any routine of the image will do here
end
window MainDescription : MainWindow
  Title = "Hello, \"world\""  # quoted values keep their spaces
  Width = 320
  BackColor = &h0000FF
  control Pad : Canvas
    Left = 10
  end
  control Radio : RadioButton
    Index = 0
  end
  bind Pad -> Radio$0.Value with stringBinder
end
)";

TEST(WindowText, ParsesClassesWindowsControlsAndBindings) {
  const WindowText t = parseWindowText(kSample, "w.qui");
  ASSERT_EQ(t.classes.size(), 1u);
  EXPECT_EQ(t.classes[0].superclass, "Window");
  ASSERT_EQ(t.classes[0].events.size(), 1u);
  EXPECT_EQ(t.classes[0].events[0].second, "util_twice");
  ASSERT_EQ(t.windows.size(), 1u);
  const TextWindow& w = t.windows[0];
  EXPECT_EQ(w.properties[0].second, "Hello, \"world\"");
  EXPECT_EQ(w.properties[2].second, "255");
  ASSERT_EQ(w.controls.size(), 2u);
  EXPECT_EQ(w.controls[0].properties[0], std::make_pair(std::string("Name"), std::string("Pad")));
  ASSERT_EQ(w.bindings.size(), 1u);
  EXPECT_EQ(w.bindings[0].targetPart, "Value");
}

// List texts take their rows from carriage returns; an escaped backslash
// before an "r" stays a backslash.
TEST(WindowText, AQuotedValueWritesACarriageReturnAsBackslashR) {
  const WindowText t =
      parseWindowText("window X : Window\n  Title = \"a\\rb\\\\r\"\nend\n", "w.qui");
  ASSERT_EQ(t.windows.size(), 1u);
  EXPECT_EQ(t.windows[0].properties[0].second, "a\rb\\r");
}

TEST(WindowText, RefusesMalformedTextNamingTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"widget X : Window\n", "w.qui:1: expected \"class\", \"window\" or \"menubar\""},
      {"window X : Window\n  Title\nend\n", "w.qui:2: expected \"PROPERTY = VALUE\""},
      {"window X : Window\n  Title = \"open\nend\n",
       "w.qui:2: a quoted value has no closing quote"},
      {"window X : Window\n", "window X has no \"end\""},
      {"class A : Window\n  on\nend\n", "w.qui:2: expected \"on EVENT ROUTINE\""},
      {"window X : Window\n  control A : Canvas\n  control B : Canvas\n",
       "w.qui:3: controls do not nest"},
      {"window X : Window\n  bind A B\nend\n", "w.qui:2: expected \"bind SOURCE"},
  };
  for (const auto& c : cases) {
    try {
      parseWindowText(c.text, "w.qui");
      ADD_FAILURE() << c.text;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(WindowText, DescriptionIntegersAsTheRunTimeReadsThem) {
  const struct {
    std::int32_t value;
    Bytes bytes;
  } cases[] = {{0, {0x00}},
               {21, {0x15}},
               {-10, {0x4A}},
               {-63, {0x7F}},
               {64, {0x80, 0x01}},
               {127, {0xBF, 0x01}},
               {INT32_MIN, {0xC0, 0x80, 0x80, 0x80, 0x10}}};
  for (const auto& c : cases) {
    Bytes out;
    appendDescriptionInteger(out, c.value);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

TEST(WindowText, RefusesUnknownClassesEventsAndBindings) {
  const char* cases[] = {
      "window X : NoSuchClass\nend\n",
      "class A : Window\n  on Explode f\nend\n",
      "window X : Window\n  bind A -> B with stringBinder\nend\n",
      "class A : Window size 8\nend\n",
  };
  for (const char* text : cases)
    EXPECT_THROW(windowTextObject(parseWindowText(text, "w.qui"), "w.qui"), PackError) << text;
}

// The packed data: the application description lists the declared class
// (kind 0, the size of Window, its handler relocated to code) and the
// run-time classes named, and the window description starts with its length.
TEST(WindowText, PacksIntoDescriptionsTheRunTimeReads) {
  std::vector<ObjectFile> objects = test::loadFixtures({"app_util.o"});
  objects.push_back(windowTextObject(parseWindowText(kSample, "w.qui"), "w.qui"));
  PackOptions options;
  options.entryName = "util_twice";
  const PackResult result = packObjects(objects, options);
  const Bytes& data = result.image.data1;
  const auto relocated = test::decodeRelocationList(result.image.data2);
  auto isRelocated = [&](std::uint32_t offset, RelocationBase base) {
    return std::any_of(relocated.begin(), relocated.end(), [&](const DataRelocation& r) {
      return r.offset == offset && r.base == base;
    });
  };
  const std::uint32_t app = readLE32(&data[4]);
  ASSERT_TRUE(isRelocated(4, RelocationBase::Data));
  // MainWindow, Window, Canvas, RadioButton, stringBinder.
  ASSERT_EQ(readLE32(&data[app]), 5u);
  const std::uint32_t mainWindow = readLE32(&data[app + 4]);
  EXPECT_EQ(readLE32(&data[mainWindow]), 0u);                       // compiled class
  EXPECT_EQ(readLE32(&data[mainWindow + 4]), 120u);                 // Window's size
  EXPECT_EQ(readLE32(&data[mainWindow + 12]), 1u);                  // superclass index
  EXPECT_EQ(readLE32(&data[mainWindow + 32]), 1u);                  // one event entry
  EXPECT_TRUE(isRelocated(mainWindow + 40, RelocationBase::Code));  // its handler
  const std::uint32_t window = readLE32(&data[app + 8]);
  EXPECT_EQ(readLE32(&data[window]), 1u);  // a run-time class by name
  EXPECT_EQ(test::stringAt(data, readLE32(&data[readLE32(&data[window + 4]) + 4]) + 1), "Window");
  EXPECT_EQ(readLE32(&data[app + 24]), 0u);  // no project items
}

}  // namespace
}  // namespace quil
