// Graphics benchmark. Times, side by side in one run, with the contenders
// taking turns and the median of several repetitions printed, drawing into a
// 24-bit picture through its Graphics against the same drawing done with
// raw GDI calls into a DIB section of the same size:
//
//   shapes        N lines, filled rectangles and oval outlines in the fore
//                 colour (peer: a pen or brush made, used and deleted per
//                 call, as each Graphics call does);
//   text          N / 10 DrawString and StringWidth calls with the font
//                 cached, and with the font changing each call (peer:
//                 DrawTextA and GetTextExtentPoint32A with a font kept
//                 selected, or made and deleted per call);
//   pictures      N / 1000 x 10 draws of a 100 x 100 picture opaque (peer
//                 BitBlt), scaled to 200 x 200 (StretchBlt) and transparent
//                 (AlphaBlend of a premultiplied copy).
//
// Goal: within 1.3x of raw GDI for shapes and cached-font text.
//
//   graphics_bench [--ops N] [--reps R]   (default N = 100000)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "graphics/graphics_classes.h"
#include "graphics/picture_object.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/string_record.h"
#include "runtime/objects/language_classes.h"

namespace quil::bench {
namespace {

// Both canvases are 400 x 400, and every loop below keeps its shapes inside them: the largest
// rectangle reaches x 299 + 40 = 339, and lines end at (390, 389).
constexpr int32_t kSize = 400;
// The peer's pen, brush and text colour: red 0x12, green 0x34, blue 0x56.
constexpr COLORREF kColour = RGB(0x12, 0x34, 0x56);

struct Row {
  std::string what;
  double ours, peer;  // seconds
  // A goal of 0 prints the ratio without a met or MISSED verdict.
  double goal;        // largest acceptable ratio; 0 for none
};

void print(const Row& r) {
  // A ratio above 1 means the run-time was slower. For example, ours at 0.13 s against a peer at
  // 0.10 s gives 1.30, which still meets a 1.3 goal because the test is <=.
  const double ratio = r.ours / r.peer;
  if (r.goal > 0)
    std::printf("  %-34s %10.2f ms %10.2f ms %8.2fx  (goal <= %.1fx: %s)\n", r.what.c_str(),
                r.ours * 1e3, r.peer * 1e3, ratio, r.goal, ratio <= r.goal ? "met" : "MISSED");
  else
    std::printf("  %-34s %10.2f ms %10.2f ms %8.2fx\n", r.what.c_str(), r.ours * 1e3, r.peer * 1e3,
                ratio);
}

// Each repetition runs ours and then the peer, so both contenders see the same machine drift. The
// median of each side's R timings goes into the row, so a single slow run cannot move the result.
template <class Ours, class Peer>
Row measure(const std::string& what, double goal, int reps, Ours ours, Peer peer) {
  std::vector<double> a, b;
  for (int r = 0; r < reps; ++r) {
    a.push_back(ours());
    b.push_back(peer());
  }
  return {what, median(a), median(b), goal};
}

// The raw peer's canvas: a white 24-bit DIB section in a memory DC.
class RawCanvas {
 public:
  // The negative height makes the DIB top-down, so row 0 is at the top like the picture. Each
  // 24-bit row is padded to a multiple of 4 bytes before the bytes are set to white. For w = 101,
  // the row is (303 + 3) / 4 * 4 = 304 bytes.
  explicit RawCanvas(int32_t w, int32_t h) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memset(bits, 0xFF, size_t((w * 3 + 3) / 4 * 4) * size_t(h));
    dc_ = CreateCompatibleDC(nullptr);
    // The DC's original bitmap is kept so that the destructor can select it back before deleting
    // this bitmap; a bitmap still selected into a DC is not deleted.
    old_ = SelectObject(dc_, bitmap_);
    // A transparent background stops DrawTextA from filling the box behind each glyph.
    SetBkMode(dc_, TRANSPARENT);
  }
  ~RawCanvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
};

template <class F>
double timed(F f) {
  const double t = seconds();
  f();
  // GDI batches calls, so flushing before reading the clock charges the queued drawing to this
  // measurement and not to the next one.
  GdiFlush();
  return seconds() - t;
}

// The members are built in declaration order: the picture first, then its Graphics, which needs
// the picture. The destructor unlocks them in the reverse order, and the raw canvas is destroyed
// after the destructor body.
struct Fixture {
  Object* picture = newPicture(kSize, kSize, 24);
  Object* g = pictureGraphicsGetter(picture);
  RawCanvas raw{kSize, kSize};
  // The fore colour is set once here; all the shape calls draw in it.
  Fixture() { graphicsForeColorSetter(g, 0, 0x123456); }
  ~Fixture() {
    unlockObject(g);
    unlockObject(picture);
  }
};

void shapes(int n, int reps) {
  Fixture f;
  std::printf("%d shapes (peer: raw GDI, pen or brush per call)\n", n);
  print(measure(
      "lines", 1.3, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i) RuntimeGraphicsDrawLine(f.g, i % 300, 5, 390, i % 390);
        });
      },
      [&] {
        return timed([&] {
          HDC dc = f.raw.dc();
          for (int i = 0; i < n; ++i) {
            HPEN pen = CreatePen(PS_SOLID, 1, kColour);
            HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, i % 300, 5, nullptr);
            LineTo(dc, 390, i % 390);
            // LineTo leaves out the end pixel, so SetPixel adds it. The peer then covers the
            // line's end point as well.
            SetPixel(dc, 390, i % 390, kColour);
            SelectObject(dc, old);
            DeleteObject(pen);
          }
        });
      }));
  print(measure(
      "filled rectangles", 1.3, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i) RuntimeGraphicsFillRect(f.g, i % 300, i % 200, 40, 30);
        });
      },
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i) {
            // A RECT's right and bottom edges are exclusive, so i = 5 gives {5, 5, 45, 35}, a 40 x
            // 30 area.
            const RECT r = {i % 300, i % 200, i % 300 + 40, i % 200 + 30};
            HBRUSH brush = CreateSolidBrush(kColour);
            FillRect(f.raw.dc(), &r, brush);
            DeleteObject(brush);
          }
        });
      }));
  print(measure(
      "oval outlines", 1.3, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i) RuntimeGraphicsDrawOval(f.g, i % 300, i % 200, 40, 30);
        });
      },
      [&] {
        return timed([&] {
          HDC dc = f.raw.dc();
          for (int i = 0; i < n; ++i) {
            HPEN pen = CreatePen(PS_SOLID, 1, kColour);
            HGDIOBJ old = SelectObject(dc, pen);
            // The null brush makes Ellipse draw only the outline, leaving the inside untouched as
            // an oval outline needs.
            HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Ellipse(dc, i % 300, i % 200, i % 300 + 40, i % 200 + 30);
            SelectObject(dc, oldBrush);
            SelectObject(dc, old);
            DeleteObject(pen);
          }
        });
      }));
}

void text(int n, int reps) {
  Fixture f;
  StringRecord* sample = newString("The quick brown fox");
  StringRecord* arial = newString("Arial");
  graphicsTextFontSetter(f.g, 0, arial);
  graphicsTextSizeSetter(f.g, 0, 12);
  // The peer draws the same characters straight from the string record, with its length, so no
  // conversion is timed.
  const char* s = cText(sample);
  const int len = stringLength(sample);
  std::printf("%d text calls (peer: DrawTextA, GetTextExtentPoint32A)\n", n);
  // A negative height asks for a font whose character height, not cell height, is 12 units. The
  // font is made once and reused by both cached-font peers.
  HFONT kept = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  print(measure(
      "DrawString, font cached", 1.3, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i)
            RuntimeGraphicsDrawString(f.g, sample, i % 300, 20 + i % 300, 0);
        });
      },
      [&] {
        return timed([&] {
          HDC dc = f.raw.dc();
          HGDIOBJ old = SelectObject(dc, kept);
          SetTextColor(dc, kColour);
          TEXTMETRICA tm;
          GetTextMetricsA(dc, &tm);
          for (int i = 0; i < n; ++i) {
            // The box's top is the y coordinate minus the ascent, so the first line's baseline
            // falls on that y. With i = 0 and an ascent of 11, the top is 9 and the baseline is
            // 20. The very wide and tall box leaves DT_WORDBREAK little cause to wrap.
            RECT r = {i % 300, 20 + i % 300 - tm.tmAscent, i % 300 + 30000, 32767};
            // The alignment is set to top-left for DrawTextA and back to baseline after each call,
            // so every iteration pays for both switches.
            SetTextAlign(dc, 0);
            DrawTextA(dc, s, len, &r, DT_WORDBREAK | DT_NOPREFIX);
            SetTextAlign(dc, TA_BASELINE);
          }
          SelectObject(dc, old);
        });
      }));
  print(measure(
      "StringWidth, font cached", 1.3, reps,
      [&] {
        return timed([&] {
          int32_t sum = 0;
          for (int i = 0; i < n; ++i) sum += RuntimeGraphicsStringWidth(f.g, sample);
          // The sum is handed to keep so the width results are used after the loop.
          keep(&sum);
        });
      },
      [&] {
        return timed([&] {
          HDC dc = f.raw.dc();
          HGDIOBJ old = SelectObject(dc, kept);
          int32_t sum = 0;
          for (int i = 0; i < n; ++i) {
            SIZE size;
            GetTextExtentPoint32A(dc, s, len, &size);
            sum += size.cx;
          }
          keep(&sum);
          SelectObject(dc, old);
        });
      }));
  print(measure(
      "DrawString, font changing", 0, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i) {
            // The size alternates between 12 (even i) and 13 (odd i), so the font differs on every
            // call.
            graphicsTextSizeSetter(f.g, 0, 12 + (i & 1));
            RuntimeGraphicsDrawString(f.g, sample, i % 300, 20 + i % 300, 0);
          }
        });
      },
      [&] {
        return timed([&] {
          HDC dc = f.raw.dc();
          SetTextColor(dc, kColour);
          for (int i = 0; i < n; ++i) {
            // The peer makes, selects, measures and deletes a font on every call, because the size
            // changes each time.
            HFONT font = CreateFontA(-(12 + (i & 1)), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                     0, 0, 0, 0, "Arial");
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICA tm;
            GetTextMetricsA(dc, &tm);
            RECT r = {i % 300, 20 + i % 300 - tm.tmAscent, i % 300 + 30000, 32767};
            DrawTextA(dc, s, len, &r, DT_WORDBREAK | DT_NOPREFIX);
            SelectObject(dc, old);
            DeleteObject(font);
          }
        });
      }));
  // The size is put back to 12 before the strings and font are released.
  graphicsTextSizeSetter(f.g, 0, 12);
  DeleteObject(kept);
  unlockString(arial);
  unlockString(sample);
}

void pictures(int n, int reps) {
  Fixture f;
  Object* source = newPicture(100, 100, 24);
  {
    Object* sg = pictureGraphicsGetter(source);
    graphicsForeColorSetter(sg, 0, 0xFF0000);
    RuntimeGraphicsFillOval(sg, 10, 10, 80, 80);
    unlockObject(sg);
  }
  RawCanvas rawSource(100, 100);
  BitBlt(rawSource.dc(), 0, 0, 100, 100, nullptr, 0, 0, WHITENESS);
  std::printf("%d picture draws (peer: BitBlt, StretchBlt, AlphaBlend)\n", n);
  print(measure(
      "100 x 100 opaque", 0, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i)
            RuntimeGraphicsDrawPicture(f.g, source, i % 300, i % 300, -10000, -10000, 0, 0, -10000,
                                       -10000);
        });
      },
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i)
            BitBlt(f.raw.dc(), i % 300, i % 300, 100, 100, rawSource.dc(), 0, 0, SRCCOPY);
        });
      }));
  print(measure(
      "100 x 100 scaled to 200 x 200", 0, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i)
            RuntimeGraphicsDrawPicture(f.g, source, i % 200, i % 200, 200, 200, 0, 0, 100, 100);
        });
      },
      [&] {
        return timed([&] {
          // COLORONCOLOR stretches by copying or dropping pixels without averaging them.
          SetStretchBltMode(f.raw.dc(), COLORONCOLOR);
          for (int i = 0; i < n; ++i)
            StretchBlt(f.raw.dc(), i % 200, i % 200, 200, 200, rawSource.dc(), 0, 0, 100, 100,
                       SRCCOPY);
        });
      }));
  // The picture becomes transparent only now, so the two measurements above drew it opaque.
  pictureTransparentSetter(source, 0, 1);
  HMODULE msimg = LoadLibraryA("msimg32");
  using Blend = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
  // AlphaBlend is fetched by name from msimg32, which is loaded at run time above.
  auto blend =
      reinterpret_cast<Blend>(reinterpret_cast<void*>(GetProcAddress(msimg, "AlphaBlend")));
  print(measure(
      "100 x 100 transparent", 0, reps,
      [&] {
        return timed([&] {
          for (int i = 0; i < n; ++i)
            RuntimeGraphicsDrawPicture(f.g, source, i % 300, i % 300, -10000, -10000, 0, 0, -10000,
                                       -10000);
        });
      },
      [&] {
        return timed([&] {
          // The blend uses constant alpha 255 with no AC_SRC_ALPHA flag in the format field.
          const BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, 0};
          for (int i = 0; i < n; ++i)
            blend(f.raw.dc(), i % 300, i % 300, 100, 100, rawSource.dc(), 0, 0, 100, 100, bf);
        });
      }));
  // The library is freed only after the last call through blend.
  FreeLibrary(msimg);
  unlockObject(source);
}

}  // namespace
}  // namespace quil::bench

// Bad options end the run with exit code 2. The allocator, the language classes and the graphics
// layer are all set up before any picture is made.
int main(int argc, char** argv) {
  using namespace quil;
  uint32_t ops = 100000;
  int reps = 5;
  if (!bench::parseOpsAndReps(argc, argv, "graphics_bench", &ops, &reps)) return 2;
  initBlockAllocator();
  registerLanguageClasses();
  startGraphics();
  std::printf("Graphics benchmark: median of %d runs, contenders taking turns\n", reps);
  std::printf("  %-34s %13s %13s %9s\n", "", "run-time", "raw GDI", "ratio");
  bench::shapes(int(ops), reps);
  // The text and picture counts are scaled down from N. With the default 100000, that gives 10000
  // text calls and 1000 picture draws.
  bench::text(int(ops / 10), reps);
  bench::pictures(int(ops / 100), reps);
  std::printf("Goal: within 1.3x of raw GDI for shapes and cached-font text.\n");
  return 0;
}
