/* The sample application: an application class whose start-up event
 * handlers note what the run-time fires (also into trace.log), a few values
 * computed through the run-time's entry points, and a message box that
 * reports it all. With no window open, the run loop then ends the run. */
#include "quil.h"

int __stdcall hello_MessageBox(void* owner, const char* text, const char* caption, unsigned type)
    QUIL_LIBRARY_ROUTINE("user32.dll", "MessageBoxA");
int __cdecl hello_sprintf(char* out, const char* format, ...)
    QUIL_LIBRARY_ROUTINE("user32.dll", "wsprintfA");
char* __stdcall hello_strcat(char* to, const char* from) QUIL_LIBRARY_ROUTINE("kernel32.dll", "lstrcatA");

QUIL_STRING(sApplication, "Application");
QUIL_STRING(sHello, "HelloApp");
QUIL_STRING(sOpen, "Open");
QUIL_STRING(sNewDocument, "NewDocument");
QUIL_STRING(sStarted, "started");

static char events[64];

static void onOpen(Object* app) {
  (void)app;
  hello_strcat(events, "Open ");
  lineTrace(QUIL_STR(sOpen));
}
static void onNewDocument(Object* app) {
  (void)app;
  hello_strcat(events, "NewDocument ");
  lineTrace(QUIL_STR(sNewDocument));
}

#define W QUIL_WORD
static const void* const applicationRef[] = {W(1), QUIL_STR(sApplication)};
static const void* const helloClass[] = {W(0), W(28), QUIL_STR(sHello), W(0), W(0), W(0), W(0),
                                         W(0), W(2), QUIL_STR(sOpen), onOpen, W(0),
                                         QUIL_STR(sNewDocument), onNewDocument, W(0), W(0), W(0)};
const void* const QuilAppDescription[] = {W(2), applicationRef, helloClass, W(0)};

void QuilMain(void) {
  char text[256];
  const int32_t side = 1234567;
  double diagonal;

  RuntimeInit(QuilAppDescription);
  lineTrace(QUIL_STR(sStarted));
  /* The diagonal of a square, through Double arithmetic in the run-time. */
  diagonal = RuntimeSqrt(IntToFP(side) * IntToFP(side) * 2.0);
  hello_sprintf(text,
                "Hello from a packed application.\n\n"
                "Events fired at start-up: %s\n"
                "Objects alive: %d\n"
                "Diagonal of a %d-unit square: %d\n"
                "0x5A5A xor 0xFFFF = 0x%04X",
                events, RuntimeDebugObjectCount(0), side, FPToInt(diagonal),
                BitwiseXor(0x5A5A, 0xFFFF));
  hello_MessageBox(0, text, "quilrun demo", 0x40 /* MB_ICONINFORMATION */);
  RuntimeRun(); /* no window is open: the loop ends and tears down */
}
