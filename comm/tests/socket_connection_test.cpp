// Sockets on loopback inside one process under Wine, without event
// handlers: what the connection does is read from its state, its event
// bits, its error code and its buffers while the test pumps messages.
#include "comm/socket_connection.h"

#include <gtest/gtest.h>

#include <string>

#include "comm/socket_object.h"
#include "comm/winsock_library.h"
#include "comm_test_support.h"
#include "runtime/core/entry_points.h"
#include "runtime/core/object_model.h"

namespace quil {
namespace {

using testing::bytesOf;
using testing::pumpUntil;

// Each test unlocks every socket it made, then requires the object count and the connection,
// window and handle counters to be back where they started. This catches a leak on any path,
// including a connection whose deletion was deferred.
class SocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::installClasses();
    objectsBefore_ = RuntimeDebugObjectCount(nullptr);
  }
  void TearDown() override {
    for (Object* o : made_) unlockObject(o);
    EXPECT_EQ(RuntimeDebugObjectCount(nullptr), objectsBefore_);
    EXPECT_EQ(SocketConnection::liveCount(), 0);
    EXPECT_EQ(SocketConnection::windowCount(), 0);
    EXPECT_EQ(SocketConnection::handleCount(), 0);
  }
  Object* newSocket(int32_t port = 0) {
    Object* s = newObjectNamed("Socket");
    asSocket(s)->port = port;
    made_.push_back(s);
    return s;
  }
  static String* text(const char* t) { return newString(t); }

  std::vector<Object*> made_;
  int32_t objectsBefore_ = 0;
};

// Runs first: once Winsock has started it stays for the rest of the run.
TEST_F(SocketTest, AWinsockThatCannotBeLoadedIsReportedAsError100) {
  // Pointing the loader at a missing library makes Winsock startup fail, so both connect and
  // listen report 100 and the state stays idle. The name is restored at the end for the tests that
  // follow.
  setWinsockLibraryName("no_such_wsock.dll");
  Object* s = newSocket(1);
  String* address = text("127.0.0.1");
  socketDirectConnect(s, address, 1);
  EXPECT_EQ(socketLastErrorCode(s), 100);
  EXPECT_EQ(socketPPPStatus(s), 0);
  SocketListen(s);
  EXPECT_EQ(socketLastErrorCode(s), 100);
  unlockString(address);
  setWinsockLibraryName("wsock32.dll");
}

TEST_F(SocketTest, ClientAndServerExchangeBytesBothWays) {
  Object* server = newSocket(47311);
  Object* client = newSocket();
  SocketListen(server);
  ASSERT_EQ(socketLastErrorCode(server), 0);
  String* address = text("127.0.0.1");
  socketDirectConnect(client, address, 47311);
  unlockString(address);
  // connect returns at once in state 4 (connecting); the move to 5 arrives only through window
  // messages, which is why the test pumps.
  EXPECT_EQ(socketPPPStatus(client), 4);
  ASSERT_TRUE(
      pumpUntil([&] { return socketPPPStatus(client) == 5 && socketPPPStatus(server) == 5; }));
  // Bit 1 is kSocketEventConnected.
  EXPECT_EQ(socketGetEvents(client) & 1, 1);
  EXPECT_EQ(socketGetEvents(client), 0);  // taken once
  EXPECT_EQ(bytesOf(socketRemoteAddressGetter(server)), "127.0.0.1");
  EXPECT_EQ(SocketConnection::handleCount(), 2);  // the listener gave way to the accepted one
  EXPECT_EQ(SocketConnection::windowCount(), 2);

  // About 3 MiB is more than one send is likely to take, so the rest waits in the output queue
  // until writability notifications drain it. The pattern changes with each byte and each
  // 4096-byte block, so any reordering or duplication fails the comparison.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 31 + i / 4096);
  String* data = newString(big.data(), int32_t(big.size()));
  SocketWrite(client, data);
  unlockString(data);
  std::string received;
  ASSERT_TRUE(pumpUntil([&] {
    // The test reads at most 100000 bytes at a time and accumulates them; bytesOf unlocks each
    // string it is given.
    received += bytesOf(socketRead(server, 100000));
    return received.size() >= big.size();
  }));
  EXPECT_TRUE(received == big);
  // Bit 8 is kSocketEventSent.
  ASSERT_TRUE(pumpUntil([&] { return (socketGetEvents(client) & 8) != 0; }));

  String* reply = text("pong");
  SocketWrite(server, reply);
  unlockString(reply);
  // The lookahead leaves "pong" queued, so the first ReadAll still gets it and the second finds
  // nothing.
  ASSERT_TRUE(pumpUntil([&] { return bytesOf(socketLookahead(client)) == "pong"; }));
  EXPECT_EQ(bytesOf(SocketReadAll(client)), "pong");
  EXPECT_EQ(bytesOf(SocketReadAll(client)), "");
  EXPECT_EQ(socketLastErrorCode(client), 0);
  EXPECT_EQ(socketLastErrorCode(server), 0);
}

TEST_F(SocketTest, ARefusedConnectionIsError101AndLeavesNothingOpen) {
  Object* client = newSocket();
  String* address = text("127.0.0.1");
  socketDirectConnect(client, address, 47312);  // nobody listens
  unlockString(address);
  // The refusal arrives as a notification rather than from the connect call, so the test has to
  // pump for it.
  ASSERT_TRUE(pumpUntil([&] { return socketLastErrorCode(client) != 0; }));
  EXPECT_EQ(socketLastErrorCode(client), 101);
  EXPECT_EQ(socketPPPStatus(client), 0);
  EXPECT_EQ(socketGetEvents(client) & 1, 0);  // never connected
  // After the failed attempt the connection's notification window is already gone.
  EXPECT_EQ(SocketConnection::windowCount(), 0);
}

TEST_F(SocketTest, ThePeerClosingKeepsUnreadBytesReadableThenReports102) {
  Object* server = newSocket(47313);
  Object* client = newSocket();
  SocketListen(server);
  String* address = text("127.0.0.1");
  socketDirectConnect(client, address, 47313);
  unlockString(address);
  ASSERT_TRUE(
      pumpUntil([&] { return socketPPPStatus(client) == 5 && socketPPPStatus(server) == 5; }));
  String* last = text("last words");
  SocketWrite(server, last);
  unlockString(last);
  // Waiting for the server's sent bit makes sure "last words" have left before the close.
  ASSERT_TRUE(pumpUntil([&] { return (socketGetEvents(server) & 8) != 0; }));
  socketClose(server);
  ASSERT_TRUE(pumpUntil([&] { return socketLastErrorCode(client) != 0; }));
  // The peer's close surfaces as 102, yet bytes already received stay readable afterwards.
  EXPECT_EQ(socketLastErrorCode(client), 102);
  EXPECT_EQ(bytesOf(SocketReadAll(client)), "last words");
}

TEST_F(SocketTest, AListeningPortCannotBeTakenOverByAnotherSocket) {
  Object* first = newSocket(47314);
  Object* second = newSocket(47314);
  SocketListen(first);
  EXPECT_EQ(socketLastErrorCode(first), 0);
  SocketListen(second);
  // The second listen on a port that is already taken fails with 101.
  EXPECT_EQ(socketLastErrorCode(second), 101);
}

TEST_F(SocketTest, ReadsOfNothingGiveTheEmptyStringAndPPPDoesNothing) {
  Object* s = newSocket();
  EXPECT_EQ(socketRead(s, 10), nullptr);
  EXPECT_EQ(socketRead(s, -1), nullptr);
  EXPECT_EQ(SocketReadAll(s), nullptr);
  EXPECT_EQ(socketRemoteAddressGetter(s), nullptr);
  EXPECT_EQ(socketPPPStatus(s), 0);
  socketPPPConnect(s);
  socketPPPDisconnect(s);
  EXPECT_EQ(socketPPPStatus(s), 0);
  EXPECT_FALSE(bytesOf(socketLocalAddressGetter(s)).empty());
}

}  // namespace
}  // namespace quil
