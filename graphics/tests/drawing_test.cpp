// Drawing through a picture's Graphics compared pixel for pixel with the
// same drawing done by raw GDI calls on a DIB section in the same test: the
// shapes and their edge cases (pen height, outline against fill, negative
// sizes, colours through 16-bit components, polygons), text with word
// breaking and font mapping, and the GDI objects all given back.
#include <functional>
#include <string>

#include "graphics/drawing_context.h"
#include "graphics/font_cache.h"
#include "graphics/graphics_object.h"
#include "graphics_test_support.h"

namespace quil {
namespace {

using testing::differingBytes;
using testing::GraphicsTest;
using testing::Obj;
using testing::Oracle;
using testing::picturePixels;

// Each drawing is done on a fresh picture and oracle of this size.
constexpr int32_t kWidth = 64, kHeight = 48;
// The same colour as the 0x123456 given to the Graphics: RGB takes red, green and blue in that
// order, while the Graphics takes 0xRRGGBB.
constexpr COLORREF kBlue = RGB(0x12, 0x34, 0x56);

// Selects a pen and a brush for a raw drawing and deletes them afterwards.
void withPenAndBrush(HDC dc, HPEN pen, HBRUSH brush, const std::function<void()>& draw) {
  // The old objects are selected back before deleting, since GDI objects still selected into a
  // device context are not freed by DeleteObject.
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  draw();
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

// A solid pen of the test colour and the given width, for outlines matched against the Graphics
// pen.
HPEN pen(int width) { return CreatePen(PS_SOLID, width, kBlue); }
HBRUSH nullBrush() { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

// Builds an integer array with indices 0 through size - 1, holding the values in order.
Array* intArray(const std::vector<int32_t>& values) {
  Array* a = RuntimeCreateArray();
  RuntimeArrayCreateAddIndex(a, 0, int32_t(values.size()) - 1);
  for (size_t i = 0; i < values.size(); ++i) RuntimeDirectWriteIntArray(a, int32_t(i), values[i]);
  return a;
}

// Each case draws once through a picture's Graphics and once by raw GDI on an oracle, and the two
// results must be byte for byte the same.
struct ShapeCase {
  const char* what;
  std::function<void(Object* g)> viaGraphics;
  std::function<void(HDC dc)> viaGdi;
};

class Drawing : public GraphicsTest {};

TEST_F(Drawing, ShapesMatchRawGdiPixelForPixel) {
  const ShapeCase cases[] = {
      {"a line with pen height 3 is three lines, each with its end point",
       [](Object* g) {
         // Pen height 3 is matched by three one-pixel lines, each a row lower than the last.
         graphicsPenHeightSetter(g, 0, 3);
         RuntimeGraphicsDrawLine(g, 40, 10, 5, 30);  // drawn from the left-hand end
       },
       [](HDC dc) {
         withPenAndBrush(dc, pen(1), nullBrush(), [dc] {
           for (int i = 0; i < 3; ++i) {
             // LineTo leaves out its end pixel, so SetPixel adds it.
             MoveToEx(dc, 5, 30 + i, nullptr);
             LineTo(dc, 40, 10 + i);
             SetPixel(dc, 40, 10 + i, kBlue);
           }
         });
       }},
      {"a rectangle outline reaches x + w and y + h",
       [](Object* g) { RuntimeGraphicsDrawRect(g, 10, 8, 20, 15); },
       [](HDC dc) {
         // The outline of x 10, y 8, width 20, height 15 runs through x 30 and y 23 inclusive, so
         // a closed Polyline through those corners matches it.
         const POINT p[5] = {{10, 8}, {30, 8}, {30, 23}, {10, 23}, {10, 8}};
         withPenAndBrush(dc, pen(1), nullBrush(), [&] { Polyline(dc, p, 5); });
       }},
      {"a filled rectangle stops one pixel short",
       [](Object* g) { RuntimeGraphicsFillRect(g, 10, 8, 20, 15); },
       [](HDC dc) {
         // FillRect leaves out the right and bottom edges, so the fill covers x 10 to 29 and y 8
         // to 22.
         const RECT r = {10, 8, 30, 23};
         HBRUSH b = CreateSolidBrush(kBlue);
         FillRect(dc, &r, b);
         DeleteObject(b);
       }},
      {"an oval with a negative width is the oval of the exchanged corners",
       [](Object* g) {
         graphicsPenWidthSetter(g, 0, 2);
         // x 50 with width -40 gives the corners 10 and 50, drawn by a 2-pixel pen.
         RuntimeGraphicsDrawOval(g, 50, 5, -40, 30);
       },
       [](HDC dc) {
         withPenAndBrush(dc, pen(2), nullBrush(), [dc] { Ellipse(dc, 10, 5, 50, 35); });
       }},
      {"a filled oval with a negative height",
       [](Object* g) { RuntimeGraphicsFillOval(g, 5, 40, 30, -30); },
       [](HDC dc) {
         // y 40 with height -30 gives rows 10 to 40; the raw fill uses a pen of the same colour,
         // so its edge is part of the expected fill.
         withPenAndBrush(dc, pen(1), CreateSolidBrush(kBlue), [dc] { Ellipse(dc, 5, 10, 35, 40); });
       }},
      {"a rounded rectangle outline",
       [](Object* g) { RuntimeGraphicsDrawRoundRect(g, 4, 4, 50, 30, 12, 8); },
       [](HDC dc) {
         // The right and bottom edges are x + w and y + h, and 12 and 8 are passed as the corner
         // ellipse sizes.
         withPenAndBrush(dc, pen(1), nullBrush(), [dc] { RoundRect(dc, 4, 4, 54, 34, 12, 8); });
       }},
      {"a filled rounded rectangle has no outline",
       [](Object* g) { RuntimeGraphicsFillRoundRect(g, 4, 4, 50, 30, 12, 8); },
       [](HDC dc) {
         // A null pen leaves only the brush's interior, which is what the fill must match.
         HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_PEN));
         HBRUSH b = CreateSolidBrush(kBlue);
         HGDIOBJ oldBrush = SelectObject(dc, b);
         RoundRect(dc, 4, 4, 54, 34, 12, 8);
         SelectObject(dc, old);
         SelectObject(dc, oldBrush);
         DeleteObject(b);
       }},
      {"a polygon outline closes back to its first point",
       [](Object* g) {
         // Element 0 is not used: the points are read in pairs from index 1, giving (5,5), (40,10)
         // and (20,40).
         Array* a = intArray({99, 5, 5, 40, 10, 20, 40, 7});  // the last element is unpaired
         graphicsDrawPolygon(g, a);
         RuntimeDisposeIntArray(a);
       },
       [](HDC dc) {
         withPenAndBrush(dc, pen(1), nullBrush(), [dc] {
           MoveToEx(dc, 5, 5, nullptr);
           LineTo(dc, 40, 10);
           LineTo(dc, 20, 40);
           // The closing segment ends on the first point, which the first segment has already
           // drawn.
           LineTo(dc, 5, 5);
         });
       }},
      {"a filled polygon",
       [](Object* g) {
         Array* a = intArray({0, 5, 5, 40, 10, 20, 40});
         graphicsFillPolygon(g, a);
         RuntimeDisposeIntArray(a);
       },
       [](HDC dc) {
         const POINT p[3] = {{5, 5}, {40, 10}, {20, 40}};
         withPenAndBrush(dc, pen(1), CreateSolidBrush(kBlue), [&] { Polygon(dc, p, 3); });
       }},
      {"a polygon without one complete point pair draws nothing",
       [](Object* g) {
         // After the unused element 0 only one coordinate is left, so there is no point; a null
         // array draws nothing too, and the raw side leaves the oracle white.
         Array* a = intArray({0, 5});
         graphicsDrawPolygon(g, a);
         graphicsFillPolygon(g, a);
         RuntimeDisposeIntArray(a);
         graphicsDrawPolygon(g, nullptr);
       },
       [](HDC) {}},
      {"clearing paints white",
       [](Object* g) {
         RuntimeGraphicsFillRect(g, 0, 0, kWidth, kHeight);
         // A width of 5 and height of 7 at (10,10) clear x 10 to 14 and y 10 to 16, as the
         // half-open RECT below does.
         RuntimeGraphicsClearRect(g, 10, 10, 5, 7);
       },
       [](HDC dc) {
         const RECT all = {0, 0, kWidth, kHeight}, cleared = {10, 10, 15, 17};
         HBRUSH b = CreateSolidBrush(kBlue);
         FillRect(dc, &all, b);
         FillRect(dc, &cleared, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
         DeleteObject(b);
       }},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh 24-bit picture so that no drawing carries over from the one before.
    Obj picture(newPicture(kWidth, kHeight, 24));
    Obj g(pictureGraphicsGetter(picture));
    graphicsForeColorSetter(g, 0, 0x123456);
    c.viaGraphics(g);
    Oracle oracle(kWidth, kHeight);
    c.viaGdi(oracle.dc());
    EXPECT_EQ(differingBytes(picturePixels(picture), oracle.pixels()), 0);
  }
}

TEST_F(Drawing, ForeColourPassesThroughSixteenBitComponents) {
  Obj picture(newPicture(4, 4, 24));
  Obj g(pictureGraphicsGetter(picture));
  // The values include both extremes and a colour with full green beside a blue of 1, and each
  // must come back unchanged through the colour setter and through a pixel write and read.
  for (int32_t colour : {0x123456, 0xFFFFFF, 0, 0x00FF01}) {
    graphicsForeColorSetter(g, 0, colour);
    EXPECT_EQ(graphicsForeColorGetter(g), colour);
    graphicsPixelSetter(g, 1, 1, colour);
    EXPECT_EQ(graphicsPixelGetter(g, 1, 1), colour);
  }
}

TEST_F(Drawing, TheSamePictureGraphicsEveryTime) {
  Obj picture(newPicture(4, 4, 24));
  // Two calls return the same object; each Obj gives back its own reference.
  Obj a(pictureGraphicsGetter(picture)), b(pictureGraphicsGetter(picture));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(graphicsWidthGetter(a), 4);
  EXPECT_EQ(graphicsHeightGetter(a), 4);
}

// The font a raw drawing uses: what the Graphics should have made.
HFONT rawFont(const char* face, int size, bool bold = false) {
  // A negative height asks GDI for a character height in pixels rather than a cell height.
  return CreateFontA(-size, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                     0, face);
}

void rawText(HDC dc, const char* face, int size, const char* text, int x, int baseline, int wrap) {
  HFONT f = rawFont(face, size);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  // The top of the rectangle is the baseline less the ascent, so the y given to DrawString is the
  // first line's baseline; a wrap of 0 becomes a 30000-pixel width, so no line breaks, and the
  // bottom of 32767 cuts off no line.
  RECT r = {x, baseline - tm.tmAscent, x + (wrap ? wrap : 30000), 32767};
  SetTextColor(dc, kBlue);
  // DT_NOPREFIX keeps an ampersand as text instead of underlining the next letter.
  DrawTextA(dc, text, -1, &r, DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(f);
}

TEST_F(Drawing, TextMatchesRawGdiWithMappingAndWordBreaks) {
  struct Case {
    const char* what;
    const char* requested;
    const char* face;
    const char* text;
    int32_t wrap;
  };
  // requested is the name given to the Graphics and face is the Windows face the raw drawing uses
  // for it.
  const Case cases[] = {
      {"no wrapping with width 0", "Arial", "Arial", "Short line of text here", 0},
      {"breaks at word boundaries below the first baseline", "Arial", "Arial",
       "Words wrap onto further lines", 60},
      {"Geneva draws in MS Sans Serif", "Geneva", "MS Sans Serif", "Mapped face", 0},
      {"in any letter case", "gEnEvA", "MS Sans Serif", "Mapped face", 0},
      {"Times draws in Times New Roman", "TIMES", "Times New Roman", "Serif text", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Obj picture(newPicture(160, 80, 24));
    Obj g(pictureGraphicsGetter(picture));
    graphicsForeColorSetter(g, 0, 0x123456);
    String* font = newString(c.requested);
    graphicsTextFontSetter(g, 0, font);
    // The test's own reference to each string is given back at once, and TearDown counts live
    // strings to catch a leak.
    unlockString(font);
    graphicsTextSizeSetter(g, 0, 14);
    String* text = newString(c.text);
    RuntimeGraphicsDrawString(g, text, 3, 20, c.wrap);
    unlockString(text);
    Oracle oracle(160, 80);
    rawText(oracle.dc(), c.face, 14, c.text, 3, 20, c.wrap);
    const std::vector<uint8_t> drawn = picturePixels(picture);
    EXPECT_EQ(differingBytes(drawn, oracle.pixels()), 0);
    // Checks that something was drawn, so two blank white images cannot pass as a match.
    EXPECT_NE(differingBytes(drawn, std::vector<uint8_t>(drawn.size(), 0xFF)), 0)
        << "nothing drawn";
  }
}

TEST_F(Drawing, WrappedTextReachesBelowTheFirstLine) {
  Obj picture(newPicture(160, 80, 24));
  Obj g(pictureGraphicsGetter(picture));
  String* text = newString("Words wrap onto further lines");
  RuntimeGraphicsDrawString(g, text, 0, 20, 50);
  unlockString(text);
  const DibImage pixels = asPicture(picture)->image->snapshot();
  bool inked = false;
  // Starting 8 rows below the first baseline, any non-white pixel must belong to a later line,
  // which only breaking at width 50 can produce.
  for (int32_t y = 20 + 8; y < 80 && !inked; ++y)
    for (int32_t x = 0; x < 160 && !inked; ++x) inked = pixelColour(pixels, x, y) != 0xFFFFFF;
  EXPECT_TRUE(inked);
}

TEST_F(Drawing, TextMeasuresAsGdiMeasuresTheSameFont) {
  Obj picture(newPicture(8, 8, 24));
  Obj g(pictureGraphicsGetter(picture));
  for (const char* face : {"Arial", "Courier New", "Times New Roman"}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(std::string(face) + (bold ? " bold" : ""));
      String* name = newString(face);
      graphicsTextFontSetter(g, 0, name);
      unlockString(name);
      graphicsTextSizeSetter(g, 0, 18);
      graphicsStyleSetter(g, kStyleBold, bold);
      String* text = newString("Measured text, 123");
      const int32_t width = RuntimeGraphicsStringWidth(g, text);
      const int32_t height = RuntimeGraphicsTextHeight(g), ascent = RuntimeGraphicsTextAscent(g);

      // The raw measurement uses a memory device context with the same font built by rawFont at
      // size 18.
      HDC dc = CreateCompatibleDC(nullptr);
      HFONT f = rawFont(face, 18, bold);
      HGDIOBJ old = SelectObject(dc, f);
      SIZE size;
      GetTextExtentPoint32A(dc, cText(text), stringLength(text), &size);
      TEXTMETRICA tm;
      GetTextMetricsA(dc, &tm);
      SelectObject(dc, old);
      DeleteObject(f);
      DeleteDC(dc);
      unlockString(text);
      EXPECT_EQ(width, size.cx);
      EXPECT_EQ(height, tm.tmHeight);
      EXPECT_EQ(ascent, tm.tmAscent);
      EXPECT_GT(width, 0);
    }
  }
  // A null string measures 0 wide.
  EXPECT_EQ(RuntimeGraphicsStringWidth(g, nullptr), 0);
}

// A surface over a DIB with a place in its window, as a canvas has.
class OffsetSurface : public DrawingSurface {
 public:
  OffsetSurface(HDC dc, POINT offset) : dc_(dc), offset_(offset) {}
  HDC acquireDC() override { return dc_; }
  void releaseDC(HDC) override {}
  POINT offset() const override { return offset_; }
  int32_t width() const override { return 20; }
  int32_t height() const override { return 20; }

 private:
  HDC dc_;
  POINT offset_;
};

TEST_F(Drawing, PixelsAreReadAndWrittenWhereOtherOperationsDraw) {
  Oracle target(40, 40);
  // The surface sits at (10,5) in its window, so Graphics coordinates are shifted by that much on
  // the target.
  Obj g(newGraphicsObject(new OffsetSurface(target.dc(), {10, 5}), true));
  graphicsPixelSetter(g, 1, 2, 0xABCDEF);
  // Pixel (1,2) plus the offset (10,5) lands at (11,7).
  EXPECT_EQ(target.at(11, 7), 0xABCDEFu);  // at the surface's place, like the shapes
  EXPECT_EQ(graphicsPixelGetter(g, 1, 2), 0xABCDEF);
  graphicsForeColorSetter(g, 0, 0x00FF00);
  RuntimeGraphicsFillRect(g, 3, 3, 1, 1);
  EXPECT_EQ(target.at(13, 8), 0x00FF00u);
  EXPECT_EQ(graphicsPixelGetter(g, 3, 3), 0x00FF00);
  // With an origin the getter reads the pixel that the setter writes.
  contextOf(g)->setOrigin(4, 2);
  // Target x is 6 + 10 - 4 = 12 and target y is 6 + 5 - 2 = 9.
  graphicsPixelSetter(g, 6, 6, 0x102030);
  EXPECT_EQ(graphicsPixelGetter(g, 6, 6), 0x102030);
  EXPECT_EQ(target.at(12, 9), 0x102030u);
  // Outside the device a pixel reads 0.
  EXPECT_EQ(graphicsPixelGetter(g, 500, 500), 0);
  detachGraphics(g);
}

// A surface whose device context has a clip region of its own.
class ClippedSurface : public DrawingSurface {
 public:
  ClippedSurface(HDC dc, const RECT& clip) : dc_(dc) {
    // SelectClipRgn keeps a copy of the region, so the handle can be deleted at once.
    HRGN r = CreateRectRgnIndirect(&clip);
    SelectClipRgn(dc_, r);
    DeleteObject(r);
  }
  HDC acquireDC() override { return dc_; }
  void releaseDC(HDC) override {}
  int32_t width() const override { return 40; }
  int32_t height() const override { return 40; }

 private:
  HDC dc_;
};

RECT clipBox(HDC dc) {
  RECT r = {};
  GetClipBox(dc, &r);
  return r;
}

TEST_F(Drawing, TwoContextsDrawingAlternatelyKeepTheirClipRegions) {
  Oracle first(40, 40), second(40, 40);
  Obj a(newGraphicsObject(new ClippedSurface(first.dc(), {0, 0, 30, 30}), true));
  Obj b(newGraphicsObject(new ClippedSurface(second.dc(), {5, 5, 40, 40}), true));
  // The context's region 10..40 meets the DC's 0..30, leaving 10..30 where a can draw.
  contextOf(a)->setClipRegion(CreateRectRgn(10, 10, 40, 40));  // meets the DC's: 10..30
  graphicsForeColorSetter(a, 0, 0xFF0000);
  graphicsForeColorSetter(b, 0, 0x0000FF);
  // Alternating three times checks that each switch of the current context restores one DC's clip
  // and applies the other's, not only the first switch.
  for (int i = 0; i < 3; ++i) {
    RuntimeGraphicsFillRect(a, 0, 0, 40, 40);
    EXPECT_EQ(currentDrawingContext(), contextOf(a));
    RuntimeGraphicsFillRect(b, 0, 0, 40, 40);
    EXPECT_EQ(currentDrawingContext(), contextOf(b));
    // The first device context has its own clip back while the second draws.
    const RECT r = clipBox(first.dc());
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 30);
  }
  EXPECT_EQ(first.at(9, 9), 0xFFFFFFu);    // outside the context's clip
  EXPECT_EQ(first.at(20, 20), 0xFF0000u);  // inside both
  EXPECT_EQ(first.at(35, 35), 0xFFFFFFu);  // outside the DC's clip
  EXPECT_EQ(second.at(4, 4), 0xFFFFFFu);
  EXPECT_EQ(second.at(30, 30), 0x0000FFu);
  // Deactivating b puts back the clip of the second DC, whose box starts at 5.
  contextOf(b)->deactivate();
  EXPECT_EQ(clipBox(second.dc()).left, 5);
  detachGraphics(a);
  detachGraphics(b);
}

TEST_F(Drawing, AGraphicsThatOutlivesItsPictureDrawsNothing) {
  Object* picture = newPicture(10, 10, 24);
  Obj g(pictureGraphicsGetter(picture));
  // This first fill makes g the current context, holding the picture's DC when the picture is
  // released.
  RuntimeGraphicsFillRect(g, 0, 0, 5, 5);  // current, holding the picture's device context
  unlockObject(picture);
  // After the release every operation does nothing: a pixel reads 0, the width is 0 and no context
  // is current.
  RuntimeGraphicsFillRect(g, 0, 0, 5, 5);
  graphicsPixelSetter(g, 1, 1, 0);
  EXPECT_EQ(graphicsPixelGetter(g, 1, 1), 0);
  EXPECT_EQ(graphicsWidthGetter(g), 0);
  EXPECT_EQ(currentDrawingContext(), nullptr);
}

TEST_F(Drawing, FontsAreSharedAndDeletedWithTheirLastUser) {
  const int32_t before = cachedFontCount();
  Obj picture(newPicture(10, 10, 24));
  Obj a(pictureGraphicsGetter(picture));
  Object* second = newPicture(10, 10, 24);
  Object* b = pictureGraphicsGetter(second);
  for (Object* g : {a.get(), b}) {
    // The two names differ only in letter case, so both Graphics must share one cached font.
    String* name = newString(g == b ? "ARIAL" : "arial");
    graphicsTextFontSetter(g, 0, name);
    unlockString(name);
    RuntimeGraphicsTextHeight(g);
  }
  EXPECT_EQ(cachedFontCount(), before + 1);  // one font, two users
  unlockObject(b);
  unlockObject(second);
  // a still uses the font, so releasing b and its picture keeps it; TearDown's GDI count checks
  // that it goes with a.
  EXPECT_EQ(cachedFontCount(), before + 1);
}

TEST_F(Drawing, SystemIconsDrawAtTheirCorner) {
  Obj picture(newPicture(40, 40, 24));
  Obj g(pictureGraphicsGetter(picture));
  graphicsDrawStopIcon(g, 4, 4);
  Oracle oracle(40, 40);
  // The raw drawing loads the system icon by the same resource number and draws it with its
  // top-left corner at (4,4).
  DrawIcon(oracle.dc(), 4, 4, LoadIconA(nullptr, MAKEINTRESOURCEA(32513)));
  EXPECT_EQ(differingBytes(picturePixels(picture), oracle.pixels()), 0);
}

TEST_F(Drawing, TheLeakCountCatchesALeakedBrush) {
  // Checks that the count TearDown relies on sees one brush created and then deleted.
  const int before = testing::gdiObjectCount();
  HBRUSH leaked = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(testing::gdiObjectCount(), before + 1);
  DeleteObject(leaked);
  EXPECT_EQ(testing::gdiObjectCount(), before);
}

}  // namespace
}  // namespace quil
