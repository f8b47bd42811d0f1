/* The application of the end-to-end serial tests. Its command line names a
 * scenario, a 0-based port number and a baud index; events and results are
 * traced into trace.log, and after the loop how many objects were left over.
 *
 *   echo PORT BAUD   writes a greeting, collects what arrives until a ".",
 *                    answers "ack" and ends
 *   stuck PORT BAUD  writes 24 KB to a line nobody reads: the write must
 *                    return false within its time-out
 *   ports            lists the ports that exist */
#include "app_support.h"

unsigned __stdcall app_GetTickCount(void) QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetTickCount");

extern const void* const QuilAppDescription[];
extern const unsigned char HostDescription[];

enum { kWire = 0 };
enum { kStuckBytes = 24 * 1024 };
/* Field offsets of Serial: Baud at 28, Port at 36. */
enum { kBaudField = 28, kPortField = 36 };

static Object* host;
static Object* line;
static char mode[16];
static int port, baud;
static char received[256];
static int receivedLength;
static int events;

static int same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

static int writeText(const char* text) {
  String* data = QUILBuildString(text, app_lstrlen(text));
  const int ok = serialWrite(line, data);
  QUILUnlockString(data);
  return ok;
}

static void finish(void) {
  Object* o = line;
  line = 0;
  serialClose(o);
  RuntimeUnlockObject(o);
  RuntimeCloseWindow(host);
}

void lineDataAvailable(Object* s) {
  String* got = serialReadAll(s);
  const char* text = StringGetCString(got);
  int n = StringLen(got), i, done = 0;
  ++events;
  for (i = 0; i < n && receivedLength < 255; ++i) {
    received[receivedLength++] = text[i];
    if (text[i] == '.') done = 1;
  }
  received[receivedLength] = 0;
  QUILUnlockString(got);
  if (!done || !line) return;
  trace("got %s", received);
  trace("ack written %d", writeText("ack\n"));
  finish();
}

void hostOpen(Object* w) {
  (void)w;
  if (same(mode, "ports")) {
    int count = getSerialPortCount(), i;
    Object* p;
    trace("count %d", count);
    for (i = 0; (p = getSerialPort(i)) != 0; ++i) {
      String* name = stringGetter(p, 24);
      trace("port %d %s", i, StringGetCString(name));
      QUILUnlockString(name);
      RuntimeUnlockObject(p);
    }
    RuntimeCloseWindow(host);
    return;
  }
  line = RuntimeNewObject(kWire);
  *(short*)((char*)line + kPortField) = (short)port;
  *(short*)((char*)line + kBaudField) = (short)baud;
  trace("open %d", serialOpen(line));
  if (same(mode, "echo")) {
    trace("greeting written %d", writeText("hello\n"));
    return; /* DataAvailable, from the loop's poll, does the rest */
  }
  if (same(mode, "stuck")) {
    String* data = QUILBuildString(0, kStuckBytes); /* zero bytes */
    const unsigned start = app_GetTickCount();
    const int ok = serialWrite(line, data);
    const unsigned elapsed = app_GetTickCount() - start;
    QUILUnlockString(data);
    trace("stuck write returned %d after %d ms", ok, (int)elapsed);
  }
  finish();
}

static void readArguments(void) {
  String* text = win32getCommandLine();
  const char* p = StringGetCString(text);
  int n = 0;
  if (*p == '"') {
    for (++p; *p && *p != '"'; ++p) {
    }
    if (*p) ++p;
  } else {
    while (*p && *p != ' ') ++p;
  }
  while (*p == ' ') ++p;
  while (*p && *p != ' ' && n < 15) mode[n++] = *p++;
  mode[n] = 0;
  while (*p == ' ') ++p;
  for (; *p >= '0' && *p <= '9'; ++p) port = port * 10 + (*p - '0');
  while (*p == ' ') ++p;
  for (; *p >= '0' && *p <= '9'; ++p) baud = baud * 10 + (*p - '0');
  QUILUnlockString(text);
}

void QuilMain(void) {
  int objects;
  RuntimeInit(QuilAppDescription);
  readArguments();
  objects = RuntimeDebugObjectCount(0);
  RuntimeUnlockObject(RuntimeCreateWindow(HostDescription, &host));
  RuntimeRun();
  trace("left over: objects %d", RuntimeDebugObjectCount(0) - objects);
}
