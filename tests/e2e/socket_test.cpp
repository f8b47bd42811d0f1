// Sockets in packed applications under Wine, on loopback: each scenario of
// socket_app traces the events of its server and client; the test compares
// each side's events in order, and checks that objects and socket windows
// are back where they started once the loop has ended.
#include <windows.h>
#include <gtest/gtest.h>
#include <winsock.h>

#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "tests/driver/program_driver.h"

namespace quil::testing {
namespace {

const char kBalanced[] = "left over: objects 0, socket windows 0";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\r', start)) != std::string::npos; start = end + 1)
    out.push_back(text.substr(start, end - start));
  return out;
}

// The lines of one side ("server" or "client"), without the prefix.
std::vector<std::string> side(const std::vector<std::string>& all, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& l : all)
    if (l.rfind(name + ": ", 0) == 0) out.push_back(l.substr(name.size() + 2));
  return out;
}

struct SocketRun {
  std::vector<std::string> trace;
  bool exited = false;
};

SocketRun runSocketApp(const std::string& folder, const std::string& arguments,
                       DWORD timeoutMs = 20000) {
  copyInto(e2ePath("socket_app.exe"), folder);
  const ProgramRun run =
      runProgram("\"" + folder + "\\socket_app.exe\" " + arguments, folder, timeoutMs);
  EXPECT_TRUE(run.boxes.empty()) << run.boxes[0].text;
  return {lines(readText(folder + "\\trace.log")), run.exited};
}

void waitForFile(const std::string& path) {
  for (int i = 0; i < 500 && !fileExists(path); ++i) Sleep(20);
}

using Lines = std::vector<std::string>;

TEST(SocketApplication, ServerAndClientInOneApplicationTalk) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Pair"), "pair 47401");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "server"),
            (Lines{"connected, status 5", "peer at 127.0.0.1", "got ping", "send complete"}));
  EXPECT_EQ(side(run.trace, "client"), (Lines{"connected, status 5", "send complete", "got PONG"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

TEST(SocketApplication, SixtyFourMegabytesArriveIntactWithSendComplete) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Bulk"), "bulk 47402", 60000);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "server"),
            (Lines{"connected, status 5", "peer at 127.0.0.1", "received 67108864 bytes, intact 1",
                   "send complete"}));
  EXPECT_EQ(side(run.trace, "client"),
            (Lines{"connected, status 5", "wrote 67108864 bytes", "send complete", "got ok"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

TEST(SocketApplication, ARefusedConnectionRaisesError101AndNeverConnected) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Refused"), "refused 47403");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "client"), (Lines{"error 101, status 0"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

// The connection is reset before Error is raised, so the one the handler
// makes is kept.
TEST(SocketApplication, AConnectionMadeInsideErrorIsKept) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Retry"), "retry 47409");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "client"), (Lines{"error 101, status 0", "retried, status 4",
                                              "connected, status 5", "send complete", "got PONG"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

TEST(SocketApplication, ThePeerClosingLosesNothingThenRaises102) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.PeerClose"), "peerclose 47404");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "client"),
            (Lines{"connected, status 5", "data available, 10 bytes waiting", "error 102, status 0",
                   "still readable: last words"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

TEST(SocketApplication, ClosingAndReleasingInsideDataAvailableIsSafe) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.CloseInside"), "closeinside 47405");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "client"),
            (Lines{"connected, status 5", "closing inside DataAvailable", "released"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

// An exception raised in an Error handler unwinds out of the listen call
// that raised Error, past the references the socket layer held for the
// event: they are given back all the same, so the socket goes when the
// application releases it.
TEST(SocketApplication, AnExceptionFromAHandlerLeavesNoReferenceBehind) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Unwind"), "unwind 47410");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "rival"), (Lines{"error 101", "caught 1, status 0"}));
  EXPECT_EQ(run.trace.back(), kBalanced);
}

// The counts can fail: a client kept alive after the loop shows as one
// object and one socket window.
TEST(SocketApplication, ALeakedSocketShowsInTheCounts) {
  const SocketRun run = runSocketApp(freshRunFolder("Socket.Leak"), "leak 47408");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(side(run.trace, "client"), (Lines{"connected, status 5", "send complete", "got PONG"}));
  EXPECT_EQ(run.trace.back(), "left over: objects 1, socket windows 1");
}

TEST(SocketApplication, TwoApplicationsTalkAcrossProcesses) {
  const std::string serverFolder = freshRunFolder("Socket.Serve");
  const std::string clientFolder = freshRunFolder("Socket.Connect");
  SocketRun server;
  std::thread serving([&] { server = runSocketApp(serverFolder, "serve 47406"); });
  waitForFile(serverFolder + "\\listening.txt");
  const SocketRun client = runSocketApp(clientFolder, "connect 47406");
  serving.join();
  ASSERT_TRUE(client.exited);
  ASSERT_TRUE(server.exited);
  EXPECT_EQ(side(client.trace, "client"),
            (Lines{"connected, status 5", "send complete", "got PONG"}));
  EXPECT_EQ(side(server.trace, "server"),
            (Lines{"connected, status 5", "peer at 127.0.0.1", "got ping", "send complete",
                   "error 102, status 0"}));
  EXPECT_EQ(client.trace.back(), kBalanced);
  EXPECT_EQ(server.trace.back(), kBalanced);
}

// Another process asking for address reuse still cannot bind the port
// while the application listens on it; the application keeps its listener
// and takes the connection that follows. (Wine on Linux refuses such a bind
// whatever the listener asked for; on Windows only the listener's exclusive
// use does.)
TEST(SocketApplication, AListeningPortCannotBeTakenOverByAnotherProcess) {
  const std::string folder = freshRunFolder("Socket.Hold");
  SocketRun server;
  std::thread serving([&] { server = runSocketApp(folder, "hold 47407"); });
  waitForFile(folder + "\\listening.txt");

  WSADATA data;
  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  SOCKET rival = socket(AF_INET, SOCK_STREAM, 0);
  const BOOL on = TRUE;
  setsockopt(rival, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(47407);
  EXPECT_EQ(bind(rival, reinterpret_cast<const sockaddr*>(&address), sizeof address), SOCKET_ERROR);
  closesocket(rival);

  SOCKET peer = socket(AF_INET, SOCK_STREAM, 0);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  send(peer, "bye", 3, 0);
  serving.join();
  closesocket(peer);
  WSACleanup();
  ASSERT_TRUE(server.exited);
  EXPECT_EQ(side(server.trace, "server"),
            (Lines{"connected, status 5", "peer at 127.0.0.1", "got bye"}));
  EXPECT_EQ(server.trace.back(), kBalanced);
}

}  // namespace
}  // namespace quil::testing
