/* The clipboard from a packed application. It first reads what another
 * program (the test, still running) left on the clipboard: a text and a
 * bitmap, sound or lying about its size. Then it writes and reads back
 * texts, a private format and a picture through its own Clipboard objects.
 * Each result is traced through lineTrace into "trace.log"; the last line
 * compares the live objects, the GDI objects and the windows with their
 * counts at the start. */
#include "app_support.h"

QUIL_STRING(sEmpty, "");
QUIL_STRING(sLines, "one\r\ntwo\r\n");
QUIL_STRING(sData, "private bytes");
QUIL_STRING(sType, "QuilE2EFormat");
QUIL_STRING(sTypeUpper, "QUILE2EFORMAT");
QUIL_STRING(sYes, "yes");
QUIL_STRING(sNo, "no");
QUIL_STRING(sNil, "nil");
QUIL_STRING(sSame, "same");
QUIL_STRING(sDiffers, "differs");

static void traceFlag(int on) { lineTrace(on ? QUIL_STR(sYes) : QUIL_STR(sNo)); }

static void traceOwned(String* s) {
  lineTrace(s ? s : QUIL_STR(sNil));
  RuntimeUnlockString(s);
}

extern const void* const QuilAppDescription[];
enum { kAppClipboard, kClipboard };
static Object* newClipboard(void) { return RuntimeNewObject(kClipboard); }

static void done(Object* clipboard) {
  clipboardClose(clipboard);
  RuntimeUnlockObject(clipboard);
}

/* Another program's text and bitmap: its two first pixels, or nil when the
 * bitmap was refused. */
static void foreignData(void) {
  Object* c = newClipboard();
  Object* picture;
  traceOwned(clipboardTextGetter(c));
  traceFlag(clipboardPictureAvailable(c));
  picture = clipboardPictureGetter(c);
  if (picture) {
    Object* g = pictureGraphicsGetter(picture);
    traceOwned(RuntimeHex(graphicsPixelGetter(g, 0, 0)));
    traceOwned(RuntimeHex(graphicsPixelGetter(g, 1, 0)));
    RuntimeUnlockObject(g);
  } else {
    lineTrace(QUIL_STR(sNil));
  }
  RuntimeUnlockObject(picture);
  done(c);
}

static String* roundTrip(String* text) {
  Object* writer = newClipboard();
  Object* reader = newClipboard();
  String* back;
  clipboardSetText(writer, text);
  clipboardClose(writer);
  back = clipboardTextGetter(reader);
  done(reader);
  RuntimeUnlockObject(writer);
  return back;
}

static void texts(void) {
  Object* block = newMemoryBlock(1 << 20);
  char* bytes = (char*)memoryBlockGetPtr(block);
  String* big;
  String* back;
  int i;
  traceOwned(roundTrip(QUIL_STR(sEmpty)));
  traceOwned(roundTrip(QUIL_STR(sLines)));
  for (i = 0; i < (1 << 20); ++i) bytes[i] = (char)('a' + i % 26);
  big = QUILBuildString(bytes, 1 << 20);
  back = roundTrip(big);
  lineTrace(RuntimeStringCompare(big, back) == 0 ? QUIL_STR(sSame) : QUIL_STR(sDiffers));
  RuntimeUnlockString(back);
  RuntimeUnlockString(big);
  RuntimeUnlockObject(block);
}

static void privateFormat(void) {
  Object* writer = newClipboard();
  Object* reader = newClipboard();
  clipboardAddMacData(writer, QUIL_STR(sData), QUIL_STR(sType));
  clipboardSetText(writer, QUIL_STR(sLines));
  clipboardClose(writer);
  traceFlag(clipboardMacDataAvailable(reader, QUIL_STR(sTypeUpper)));
  traceOwned(clipboardMacData(reader, QUIL_STR(sType)));
  traceFlag(clipboardTextAvailable(reader));
  done(reader);
  RuntimeUnlockObject(writer);
}

/* A 3 x 2 picture of six colours, set and read back pixel for pixel; it
 * replaces the text the clipboard held. */
static void picture(void) {
  static const int colours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  Object* original = newPicture(3, 2, 32);
  Object* g = pictureGraphicsGetter(original);
  Object* writer = newClipboard();
  Object* reader = newClipboard();
  Object* back;
  int i, same = 1;
  for (i = 0; i < 6; ++i) graphicsPixelSetter(g, i % 3, i / 3, colours[i]);
  RuntimeUnlockObject(g);
  clipboardPictureSetter(writer, 0, original);
  clipboardClose(writer);
  traceFlag(clipboardTextAvailable(reader));
  back = clipboardPictureGetter(reader);
  if (back) {
    g = pictureGraphicsGetter(back);
    for (i = 0; i < 6; ++i) same = same && graphicsPixelGetter(g, i % 3, i / 3) == colours[i];
    RuntimeUnlockObject(g);
  }
  lineTrace(back && same ? QUIL_STR(sSame) : QUIL_STR(sDiffers));
  RuntimeUnlockObject(back);
  done(reader);
  RuntimeUnlockObject(writer);
  RuntimeUnlockObject(original);
}

void QuilMain(void) {
  Counts before;
  RuntimeInit(QuilAppDescription);
  takeCounts(&before);
  foreignData();
  texts();
  privateFormat();
  picture();
  traceLeftOver(&before);
}
