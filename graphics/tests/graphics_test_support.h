// Shared by the graphics tests under Wine: a fixture that starts the
// classes and checks that every test gives back its GDI objects, objects
// and strings, and the oracle: a white 24-bit DIB section that the same
// drawing is done on with raw GDI calls, pixel for pixel comparable with a
// picture.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics_classes.h"
#include "graphics/picture_object.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/failed_assertion.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"
#include "tests/support/gdi_object_count.h"

namespace quil::testing {

class GraphicsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initBlockAllocator();
    registerLanguageClasses();
    startGraphics();
    setFailedAssertionHandler([](const char* text) { ADD_FAILURE() << "assertion: " << text; });
    warmUp();
  }
  // What the system makes on a process's first drawing and keeps for later
  // ones (the display's device context, font and icon caches) is made here,
  // before any count is taken, so that it is not mistaken for a leak.
  static void warmUp() {
    Object* picture = newPicture(4, 4, 24);
    Object* g = pictureGraphicsGetter(picture);
    RuntimeGraphicsFillRect(g, 0, 0, 2, 2);
    RuntimeGraphicsTextHeight(g);
    for (int id : {32513, 32515, 32516}) LoadIconA(nullptr, MAKEINTRESOURCEA(id));
    unlockObject(g);
    unlockObject(picture);
  }
  void SetUp() override {
    gdiBefore_ = gdiObjectCount();
    objectsBefore_ = RuntimeDebugObjectCount(nullptr);
    stringsBefore_ = liveStringCount();
  }
  void TearDown() override {
    EXPECT_EQ(gdiObjectCount(), gdiBefore_) << "GDI objects leaked or freed twice";
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_) << "objects leaked";
    EXPECT_EQ(liveStringCount(), stringsBefore_) << "strings leaked";
  }

 private:
  int gdiBefore_ = 0;
  int32_t objectsBefore_ = 0;
  int32_t stringsBefore_ = 0;
};

// Owns one object reference.
class Obj {
 public:
  explicit Obj(Object* owned) : p_(owned) {}
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;
  ~Obj() { unlockObject(p_); }
  Object* get() const { return p_; }
  operator Object*() const { return p_; }  // NOLINT: passed to entry points

 private:
  Object* p_;
};

// A white 24-bit top-down DIB section with its own memory device context.
class Oracle {
 public:
  Oracle(int32_t width, int32_t height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint8_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
    std::memset(bits_, 0xFF, size_t(rowBytes()) * size_t(height));
    SetBkMode(dc_, TRANSPARENT);
  }
  ~Oracle() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  HDC dc() const { return dc_; }
  int32_t rowBytes() const { return (width_ * 3 + 3) / 4 * 4; }
  std::vector<uint8_t> pixels() const {
    GdiFlush();
    return std::vector<uint8_t>(bits_, bits_ + size_t(rowBytes()) * size_t(height_));
  }
  uint32_t at(int32_t x, int32_t y) const {
    GdiFlush();
    const uint8_t* p = bits_ + y * rowBytes() + 3 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  }

 private:
  int32_t width_, height_;
  HBITMAP bitmap_ = nullptr;
  uint8_t* bits_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The pixels of a picture as its image holds them.
inline std::vector<uint8_t> picturePixels(Object* picture) {
  return asPicture(picture)->image->snapshot().pixels;
}

// A 24-bit picture's pixel (0x00RRGGBB).
inline uint32_t pictureAt(Object* picture, int32_t x, int32_t y) {
  return pixelColour(asPicture(picture)->image->snapshot(), x, y);
}

// A count of pixels that differ, for messages that say how far apart.
inline int differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

}  // namespace quil::testing
