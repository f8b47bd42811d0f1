/* The application of the end-to-end socket tests. Its command line names a
 * scenario and a port; the window from socket_app.qui keeps the main loop
 * running, and every event of the server and client sockets is traced into
 * trace.log as "server: ..." or "client: ...". After the loop it traces how
 * many objects and socket windows were left over compared with before the
 * first socket (Winsock itself is started before that count). Socket handles
 * cannot be counted from here (the process handle count is a stub under
 * Wine); the unit tests count them inside the run-time.
 *
 *   pair P        server and client in this process: ping, PONG
 *   leak P        as pair, but the client is kept alive past the loop, so
 *                 that the counts must show it
 *   bulk P        64 MB from client to server, checked byte by byte
 *   refused P     connect to a port where nobody listens
 *   retry P       connect to port P+1, where nobody listens; the Error
 *                 handler connects again to P, and that connection stays
 *   unresolved    connect to a name that does not resolve
 *   peerclose P   the server sends and closes; the client reads only later
 *   closeinside P the client closes and releases itself inside DataAvailable
 *   serve P       server only: writes listening.txt, answers one client, ends
 *                 when it goes
 *   connect P     client only: talks to "serve" in another process
 *   hold P        server only: writes listening.txt, ends on the first data
 *   unwind P      a second socket listens on the server's port; its Error
 *                 handler raises an exception (NilObjectException, by using
 *                 nil), caught in a compiled routine outside the listen
 *                 call: the references the socket layer held while raising
 *                 Error must be given back all the same */
#include "app_support.h"

void* __stdcall app_FindWindowExA(void* parent, void* after, const char* cls, const char* title)
    QUIL_LIBRARY_ROUTINE("user32.dll", "FindWindowExA");
int __stdcall app_GetProcessHandleCount(void* process, unsigned* count)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetProcessHandleCount");
void* __stdcall app_GetCurrentProcess(void)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "GetCurrentProcess");
void* __stdcall app_VirtualAlloc(void* at, unsigned size, unsigned type, unsigned protect)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "VirtualAlloc");
int __stdcall app_VirtualFree(void* at, unsigned size, unsigned type)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "VirtualFree");
int __stdcall app_lcreat(const char* path, int attributes)
    QUIL_LIBRARY_ROUTINE("kernel32.dll", "_lcreat");
int __stdcall app_lclose(int file) QUIL_LIBRARY_ROUTINE("kernel32.dll", "_lclose");

extern const void* const QuilAppDescription[];
extern const unsigned char HostDescription[];

enum { kPeer = 0 };
enum { kBulkBytes = 64 * 1024 * 1024 };

static Object* host;
static Object* server;
static Object* client;
static Object* rival;
static char mode[16];
static int port;
static unsigned bulkReceived;
static int bulkIntact = 1;
static int finished;

static int same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

static const char* side(Object* s) { return s == server ? "server" : "client"; }

static unsigned char bulkByte(unsigned i) { return (unsigned char)(i * 31u + (i >> 12)); }

static void writeText(Object* s, const char* text) {
  String* data = QUILBuildString(text, app_lstrlen(text));
  SocketWrite(s, data);
  QUILUnlockString(data);
}

/* Copies at most 200 bytes of a string into a static buffer, then releases it. */
static const char* shown(String* s) {
  static char copy[201];
  int n = 0;
  if (s) {
    const char* t = StringGetCString(s);
    for (; t[n] && n < 200; ++n) copy[n] = t[n];
  }
  copy[n] = 0;
  QUILUnlockString(s);
  return copy;
}

static void release(Object** s) {
  Object* o = *s;
  *s = 0;
  RuntimeUnlockObject(o);
}

static void finish(void) {
  if (finished) return;
  finished = 1;
  release(&server);
  if (!same(mode, "leak")) release(&client);
  RuntimeCloseWindow(host);
}

static Object* newPeer(void) { return RuntimeNewObject(kPeer); }

static int socketWindows(void) {
  int n = 0;
  void* h = 0;
  while ((h = app_FindWindowExA((void*)-3 /* HWND_MESSAGE */, h, "KQSocketClass", 0)) != 0) {
    unsigned pid = 0;
    app_GetWindowThreadProcessId(h, &pid);
    if (pid == app_GetCurrentProcessId()) ++n;
  }
  return n;
}

static void connectTo(Object* s, const char* address) {
  String* a = QUILBuildString(address, app_lstrlen(address));
  socketDirectConnect(s, a, port);
  QUILUnlockString(a);
}

static void listenOn(Object* s) {
  /* Port is the field after the connection and Address, at 32. */
  *(int*)((char*)s + 32) = port;
  SocketListen(s);
  if (socketLastErrorCode(s)) trace("server: listen failed %d", socketLastErrorCode(s));
}

int catchNilFromListenRival(Object* s);

/* Called from catchNilFromListenRival: the exception from the Error handler
 * passes through the listen call and out of here. */
void listenRival(Object* s) {
  *(int*)((char*)s + 32) = port;
  SocketListen(s);
  trace("rival: listen returned");
}

void hostOpen(Object* w) {
  (void)w;
  if (same(mode, "unwind")) {
    int caught;
    server = newPeer();
    listenOn(server);
    rival = newPeer();
    caught = catchNilFromListenRival(rival);
    trace("rival: caught %d, status %d", caught, socketPPPStatus(rival));
    release(&rival);
    finish();
    return;
  }
  if (same(mode, "serve") || same(mode, "hold") || same(mode, "pair") || same(mode, "leak") ||
      same(mode, "retry") || same(mode, "bulk") || same(mode, "peerclose") ||
      same(mode, "closeinside")) {
    server = newPeer();
    listenOn(server);
    if (same(mode, "hold") || same(mode, "serve")) app_lclose(app_lcreat("listening.txt", 0));
  }
  if (same(mode, "serve") || same(mode, "hold")) return;
  client = newPeer();
  if (same(mode, "retry")) ++port;
  connectTo(client, same(mode, "unresolved") ? "no-such-host.invalid" : "127.0.0.1");
}

void peerConnected(Object* s) {
  trace("%s: connected, status %d", side(s), socketPPPStatus(s));
  if (s == server) {
    trace("server: peer at %s", shown(socketRemoteAddressGetter(s)));
    if (same(mode, "peerclose")) writeText(s, "last words");
    if (same(mode, "closeinside")) writeText(s, "one");
    return;
  }
  if (same(mode, "pair") || same(mode, "leak") || same(mode, "retry") || same(mode, "connect"))
    writeText(s, "ping");
  if (same(mode, "bulk")) {
    unsigned char* bytes = app_VirtualAlloc(0, kBulkBytes, 0x3000, 4);
    unsigned i;
    String* data;
    for (i = 0; i < kBulkBytes; ++i) bytes[i] = bulkByte(i);
    data = QUILBuildString(bytes, kBulkBytes);
    app_VirtualFree(bytes, 0, 0x8000);
    SocketWrite(s, data);
    QUILUnlockString(data);
    trace("client: wrote %d bytes", kBulkBytes);
  }
}

void peerDataAvailable(Object* s) {
  if (s == server && same(mode, "bulk")) {
    String* got = SocketReadAll(s);
    const unsigned char* bytes = (const unsigned char*)StringGetCString(got);
    int n = StringLen(got), i;
    for (i = 0; i < n; ++i)
      if (bytes[i] != bulkByte(bulkReceived + (unsigned)i)) bulkIntact = 0;
    bulkReceived += (unsigned)n;
    QUILUnlockString(got);
    if (bulkReceived == kBulkBytes) {
      trace("server: received %d bytes, intact %d", (int)bulkReceived, bulkIntact);
      writeText(s, "ok");
    }
    return;
  }
  if (s == client && same(mode, "peerclose")) {
    /* Read nothing yet: the bytes must stay through the close. */
    String* waiting = socketLookahead(s);
    trace("client: data available, %d bytes waiting", StringLen(waiting));
    QUILUnlockString(waiting);
    return;
  }
  if (s == client && same(mode, "closeinside")) {
    trace("client: closing inside DataAvailable");
    socketClose(s);
    release(&client);
    trace("client: released");
    finish();
    return;
  }
  {
    const char* text = shown(SocketReadAll(s));
    trace("%s: got %s", side(s), text);
    if (s == server &&
        (same(mode, "pair") || same(mode, "leak") || same(mode, "retry") || same(mode, "serve")))
      writeText(s, "PONG");
    if (s == server && same(mode, "hold")) finish();
    if (s == client && (same(mode, "pair") || same(mode, "leak") || same(mode, "retry") ||
                        same(mode, "bulk") || same(mode, "connect")))
      finish();
  }
}

void peerError(Object* s) {
  if (s == rival) {
    trace("rival: error %d", socketLastErrorCode(s));
    socketPPPStatus(0); /* raises NilObjectException */
    trace("rival: not raised");
    return;
  }
  trace("%s: error %d, status %d", side(s), socketLastErrorCode(s), socketPPPStatus(s));
  if (s == client && same(mode, "peerclose"))
    trace("client: still readable: %s", shown(SocketReadAll(s)));
  if (s == server && same(mode, "serve")) finish();
  if (s == client && same(mode, "retry") && socketLastErrorCode(s) == 101) {
    --port;
    connectTo(s, "127.0.0.1");
    trace("client: retried, status %d", socketPPPStatus(s));
    return;
  }
  if (s == client && (same(mode, "refused") || same(mode, "unresolved") || same(mode, "peerclose")))
    finish();
}

void peerSendComplete(Object* s) {
  trace("%s: send complete", side(s));
  if (s == server && same(mode, "peerclose")) socketClose(s);
}

static void readArguments(void) {
  String* line = win32getCommandLine();
  const char* p = StringGetCString(line);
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
  QUILUnlockString(line);
}

void QuilMain(void) {
  int objects, windows;
  Object* probe;
  RuntimeInit(QuilAppDescription);
  readArguments();
  /* Winsock starts once per run and stays: start it before counting. */
  probe = RuntimeNewObject(kPeer);
  QUILUnlockString(socketLocalAddressGetter(probe));
  RuntimeUnlockObject(probe);
  objects = RuntimeDebugObjectCount(0);
  windows = socketWindows();
  RuntimeUnlockObject(RuntimeCreateWindow(HostDescription, &host));
  RuntimeRun();
  trace("left over: objects %d, socket windows %d", RuntimeDebugObjectCount(0) - objects,
        socketWindows() - windows);
}
