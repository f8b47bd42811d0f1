// Socket benchmark on loopback. Times, side by side in one run, with the
// contenders taking turns and the median of several repetitions printed:
//
//   throughput   64 MB from a client to a server in this process: Socket
//                objects whose server DataAvailable handler reads everything
//                with SocketReadAll, against raw Winsock from the same
//                library (WSAAsyncSelect to a plain window, send and recv in
//                64 KiB pieces); goal: at least 0.8x the raw rate;
//   round trip   16 bytes to the server and back, its handler answering at
//                once, against the same exchange in raw Winsock; goal: at
//                most 1.2x the raw time.
//
//   socket_bench [--ops N] [--reps R]   (N round trips per repetition)
#include <windows.h>
#include <winsock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "comm/comm_classes.h"
#include "runtime/core/block_allocator.h"
#include "runtime/core/class_table.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"
#include "runtime/core/process_state.h"
#include "runtime/objects/language_classes.h"

namespace quil::bench {
namespace {

constexpr int kBulkBytes = 64 * 1024 * 1024;
constexpr int kRoundTripBytes = 16;
// Each side listens on its own port, so the run-time's listener and the raw listener never
// collide.
constexpr u_short kPortOurs = 47501;
constexpr u_short kPortRaw = 47502;

// --- The run-time's sockets, with compiled-code handlers -------------------

Object* gServer;
Object* gClient;
int64_t gReceived;
bool gAnswered;
bool gEcho;  // the server answers what it gets (round trips)

// Bound as the DataAvailable handler of both BenchSocket objects. Each call drains everything
// pending; the server side counts bytes and echoes them in round-trip mode, while the client side
// only notes that a non-empty reply arrived.
extern "C" void __cdecl benchDataAvailable(Object* s) {
  String* got = SocketReadAll(s);
  const int32_t n = stringLength(got);
  if (s == gServer) {
    gReceived += n;
    if (gEcho) SocketWrite(s, got);
  } else {
    gAnswered = gAnswered || n > 0;
  }
  unlockString(got);
}

// Keeps only the low 32 bits of an address, which holds the whole address only in a 32-bit build.
uint32_t word(const void* p) { return uint32_t(uintptr_t(p)); }

// These indexes follow the order of descs in buildClasses: 0 is Socket and 1 is BenchSocket, the
// class RuntimeNewObject makes.
enum : int32_t { kSocket, kBenchSocket };

void buildClasses() {
  // Static, because the table holds the addresses of these vectors' data, and that data must
  // outlive this call. The second descriptor refers to kSocket and pairs the name DataAvailable
  // with the handler's address.
  static std::vector<std::vector<uint32_t>> descs = {
      {1, word(newString("Socket"))},
      {0, 36, word(newString("BenchSocket")), kSocket, 0, 0, 0, 0, 1,
       word(newString("DataAvailable")), word((void*)&benchDataAvailable), 0, 0, 0},
  };
  static std::vector<uint32_t> table;
  // The table is a count followed by one descriptor address per class. It is static and only
  // appended to, so buildClasses is meant to run once.
  table.push_back(uint32_t(descs.size()));
  for (auto& d : descs) table.push_back(word(d.data()));
  buildClassTable(table.data());
}

template <class Done>
void pumpUntil(Done done) {
  MSG msg;
  while (!done() && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
}

void connectOurs() {
  gServer = RuntimeNewObject(kBenchSocket);
  gClient = RuntimeNewObject(kBenchSocket);
  *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(gServer) + 32) = kPortOurs;
  SocketListen(gServer);
  String* address = newString("127.0.0.1");
  socketDirectConnect(gClient, address, kPortOurs);
  unlockString(address);
  // Connection setup completes through window messages, so the loop must keep dispatching them
  // until both objects report 5.
  pumpUntil([] { return socketPPPStatus(gServer) == 5 && socketPPPStatus(gClient) == 5; });
}

double oursThroughput(String* bulk) {
  // Echo is off so the server only counts; the time ends when its handler has counted all 64 MiB.
  gEcho = false;
  gReceived = 0;
  const double start = seconds();
  SocketWrite(gClient, bulk);
  pumpUntil([] { return gReceived >= kBulkBytes; });
  return seconds() - start;
}

double oursRoundTrips(uint32_t n, String* message) {
  gEcho = true;
  const double start = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    gAnswered = false;
    SocketWrite(gClient, message);
    // Each write waits for its reply, so round trips never overlap.
    pumpUntil([] { return gAnswered; });
  }
  return seconds() - start;
}

// --- Raw Winsock: the same exchanges through a plain window -----------------

constexpr UINT kRawMessage = WM_USER + 7;
// INVALID_SOCKET marks "not yet accepted", which connectRaw's wait relies on.
SOCKET gRawListener = INVALID_SOCKET, gRawServer = INVALID_SOCKET, gRawClient = INVALID_SOCKET;
bool gRawConnected;
const char* gRawOut;
int gRawOutLeft;
int64_t gRawReceived;
bool gRawAnswered;
bool gRawEcho;
HWND gRawWindow;

void rawSend() {
  while (gRawOutLeft > 0) {
    // At most 1 MiB per call; the pointer and count advance, so a send resumed by FD_WRITE
    // continues where the last one stopped.
    const int sent = send(gRawClient, gRawOut, gRawOutLeft < 1048576 ? gRawOutLeft : 1048576, 0);
    if (sent <= 0) return;  // would block: FD_WRITE comes back
    gRawOut += sent;
    gRawOutLeft -= sent;
  }
}

LRESULT CALLBACK rawProcedure(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != kRawMessage) return DefWindowProcA(h, m, w, l);
  static char chunk[65536];
  const SOCKET s = SOCKET(w);
  switch (WSAGETSELECTEVENT(l)) {
    case FD_ACCEPT:
      // The accepted socket needs its own WSAAsyncSelect to deliver reads and writes to this
      // window.
      gRawServer = accept(gRawListener, nullptr, nullptr);
      WSAAsyncSelect(gRawServer, h, kRawMessage, FD_READ | FD_WRITE | FD_CLOSE);
      break;
    case FD_CONNECT:
      gRawConnected = true;
      break;
    case FD_WRITE:
      if (s == gRawClient) rawSend();
      break;
    case FD_READ:
      // recv is repeated until it returns 0 or -1, draining every byte pending for the socket on
      // each notification.
      for (int got; (got = recv(s, chunk, sizeof chunk, 0)) > 0;) {
        if (s == gRawServer) {
          gRawReceived += got;
          if (gRawEcho) send(s, chunk, got, 0);
        } else {
          gRawAnswered = true;
        }
      }
      break;
  }
  return 0;
}

void connectRaw() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = rawProcedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "RawSocketBench";
  RegisterClassA(&wc);
  gRawWindow = CreateWindowExA(0, "RawSocketBench", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(kPortRaw);
  gRawListener = socket(AF_INET, SOCK_STREAM, 0);
  // The address is still zero here, so the listener binds to every local address; only afterwards
  // is it set to loopback for connect.
  bind(gRawListener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  WSAAsyncSelect(gRawListener, gRawWindow, kRawMessage, FD_ACCEPT);
  listen(gRawListener, 1);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  gRawClient = socket(AF_INET, SOCK_STREAM, 0);
  WSAAsyncSelect(gRawClient, gRawWindow, kRawMessage, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE);
  // The socket is already non-blocking from WSAAsyncSelect, so connect returns at once and
  // completion arrives as FD_CONNECT.
  connect(gRawClient, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Waits for both FD_CONNECT on the client and FD_ACCEPT on the listener.
  pumpUntil([] { return gRawConnected && gRawServer != INVALID_SOCKET; });
}

double rawThroughput(const std::string& bulk) {
  gRawEcho = false;
  gRawReceived = 0;
  const double start = seconds();
  gRawOut = bulk.data();
  gRawOutLeft = int(bulk.size());
  // The first call sends until Winsock would block; the rest is driven by FD_WRITE in
  // rawProcedure.
  rawSend();
  pumpUntil([] { return gRawReceived >= kBulkBytes; });
  return seconds() - start;
}

double rawRoundTrips(uint32_t n) {
  gRawEcho = true;
  // Fifteen characters plus the terminating zero make exactly kRoundTripBytes.
  const char message[kRoundTripBytes] = "0123456789abcde";
  const double start = seconds();
  for (uint32_t i = 0; i < n; ++i) {
    gRawAnswered = false;
    send(gRawClient, message, kRoundTripBytes, 0);
    pumpUntil([] { return gRawAnswered; });
  }
  return seconds() - start;
}

}  // namespace
}  // namespace quil::bench

int main(int argc, char** argv) {
  using namespace quil;
  using namespace quil::bench;
  uint32_t ops = 2000;
  int reps = 5;
  if (!parseOpsAndReps(argc, argv, "socket_bench", &ops, &reps)) return 1;
  gProcess.instance = GetModuleHandleA(nullptr);
  initBlockAllocator();
  registerLanguageClasses();
  installCommClasses();
  buildClasses();
  WSADATA data;
  // Winsock 1.1 is requested, matching the winsock.h header included here.
  WSAStartup(MAKEWORD(1, 1), &data);

  std::string bulk(kBulkBytes, '\0');
  // The byte pattern is truncated to char. For example, i = 1 gives 31, and i = 4096 gives 126976
  // + 1 = 126977, whose low byte is 1.
  for (size_t i = 0; i < bulk.size(); ++i) bulk[i] = char(i * 31 + (i >> 12));
  String* ourBulk = newString(bulk.data(), int32_t(bulk.size()));
  String* message = newString("0123456789abcdef");
  // Both connections are made once and reused by every repetition.
  connectOurs();
  connectRaw();

  std::vector<double> oursBulk, rawBulk, oursTrip, rawTrip;
  // The four measurements take turns within each repetition, and the medians are compared
  // afterwards.
  for (int r = 0; r < reps; ++r) {
    oursBulk.push_back(oursThroughput(ourBulk));
    rawBulk.push_back(rawThroughput(bulk));
    oursTrip.push_back(oursRoundTrips(ops, message));
    rawTrip.push_back(rawRoundTrips(ops));
  }
  const double mb = kBulkBytes / 1048576.0;
  const double oursRate = mb / median(oursBulk), rawRate = mb / median(rawBulk);
  // Per-trip time in microseconds: for example, 0.2 s for 2000 trips gives 100 us.
  const double oursTripUs = median(oursTrip) / ops * 1e6, rawTripUs = median(rawTrip) / ops * 1e6;
  std::printf("socket_bench: loopback, median of %d repetitions\n", reps);
  std::printf("  throughput 64 MB   %8.1f MB/s  raw %8.1f MB/s  %5.2fx  (goal >= 0.8x: %s)\n",
              oursRate, rawRate, oursRate / rawRate, oursRate / rawRate >= 0.8 ? "met" : "MISSED");
  std::printf("  round trip 16 B    %8.1f us    raw %8.1f us    %5.2fx  (goal <= 1.2x: %s)\n",
              oursTripUs, rawTripUs, oursTripUs / rawTripUs,
              oursTripUs / rawTripUs <= 1.2 ? "met" : "MISSED");

  unlockString(ourBulk);
  unlockString(message);
  unlockObject(gServer);
  unlockObject(gClient);
  closesocket(gRawServer);
  closesocket(gRawClient);
  closesocket(gRawListener);
  WSACleanup();
  return 0;
}
