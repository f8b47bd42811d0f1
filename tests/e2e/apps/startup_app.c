/* An application class with start-up event handlers that trace what the
 * run-time fires, in order, through lineTrace. Variants: NO_OPEN_DOCUMENT
 * (no OpenDocument handler) and FRAME (the settings ask for a
 * multiple-document frame, which brings Activate). */
#include "quil.h"

QUIL_STRING(sApplication, "Application");
QUIL_STRING(sApp, "StartupApp");
QUIL_STRING(sOpen, "Open");
QUIL_STRING(sNewDocument, "NewDocument");
#if !defined(NO_OPEN_DOCUMENT)
QUIL_STRING(sOpenDocument, "OpenDocument");
QUIL_STRING(sOpenDocumentTrace, "OpenDocument:");
#endif
QUIL_STRING(sActivate, "Activate");
QUIL_STRING(sOpenTrace, "Open");
QUIL_STRING(sNewDocumentTrace, "NewDocument");
QUIL_STRING(sActivateTrace, "Activate");
QUIL_STRING(sRun, "run");

static void onOpen(Object* app) { (void)app; lineTrace(QUIL_STR(sOpenTrace)); }
static void onNewDocument(Object* app) { (void)app; lineTrace(QUIL_STR(sNewDocumentTrace)); }
static void onActivate(Object* app) { (void)app; lineTrace(QUIL_STR(sActivateTrace)); }
#if !defined(NO_OPEN_DOCUMENT)
static void onOpenDocument(Object* app, Object* item) {
  String* path = fileAbsolutePathGetter(item);
  (void)app;
  lineTrace(QUIL_STR(sOpenDocumentTrace));
  lineTrace(path);
  RuntimeUnlockString(path);
}
#endif

#define W QUIL_WORD
enum { kApplication, kApp, kClassCount };
static const void* const applicationRef[] = {W(1), QUIL_STR(sApplication)};
static const void* const appClass[] = {
    W(0), W(28), QUIL_STR(sApp), W(kApplication), W(0), W(0), W(0), W(0),
#if defined(NO_OPEN_DOCUMENT)
    W(3),
#else
    W(4), QUIL_STR(sOpenDocument), onOpenDocument, W(0),
#endif
    QUIL_STR(sOpen), onOpen, W(0), QUIL_STR(sNewDocument), onNewDocument, W(0),
    QUIL_STR(sActivate), onActivate, W(0), W(0), W(0)};

#if defined(FRAME)
#define FRAME_FLAG 1
#else
#define FRAME_FLAG 0
#endif
#define SETTINGS_BYTES 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FRAME_FLAG, 5, 'F', 'r', 'a', 'm', 'e'
static const unsigned char settingsBytes[] = {SETTINGS_BYTES};
static const struct {
  int32_t kind, unused, length;
  unsigned char bytes[sizeof settingsBytes];
} settingsItem = {4, 0, sizeof settingsBytes, {SETTINGS_BYTES}};

const void* const QuilAppDescription[] = {W(kClassCount), applicationRef, appClass, W(1),
                                          &settingsItem};

void QuilMain(void) {
  RuntimeInit(QuilAppDescription);
  lineTrace(QUIL_STR(sRun));
  RuntimeRun(); /* no window is open: the loop ends after one pass */
}
