// One TCP connection of a Socket object: made outward or accepted from a
// listening port, driven by Winsock's notifications to a hidden
// message-only window on the GUI thread, with buffered input and output,
// and the object's events (Connected, DataAvailable, Error, SendComplete)
// raised from there.
//
// Lifetime: a connection belongs to one Socket object. While it raises an
// event it holds a reference to that object, so that the handler may close
// or release it; a connection closed while one of its own events runs is
// only detached then and deleted once that event has returned.
#pragma once
#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <string>

#include "byte_queue.h"
#include "runtime/core/class_record.h"

namespace quil {

// Codes kept in LastErrorCode and announced by Error.
enum SocketError : int32_t {
  kSocketUnavailable = 100,    // Winsock cannot be loaded or started, or no socket
  kSocketNoConnection = 101,   // no such host, refused, bind/listen/accept failed, time-out
  kSocketPeerClosed = 102,     // the peer closed, or a send failed
  kSocketReceiveFailed = 104,  // a receive failed
};

// PPPStatus values.
enum SocketState : int32_t {
  kSocketIdle = 0,
  kSocketClosedByPeer = 1,
  kSocketConnecting = 4,
  kSocketConnected = 5,
};

// Bits returned by takeEvents.
enum SocketEventBit : int32_t {
  kSocketEventConnected = 1 << 0,
  kSocketEventReceived = 1 << 2,
  kSocketEventSent = 1 << 3,
};

class SocketConnection {
 public:
  explicit SocketConnection(Object* owner);
  SocketConnection(const SocketConnection&) = delete;
  SocketConnection& operator=(const SocketConnection&) = delete;

  // Deletes the connection now, or, while it is raising an event, detaches
  // it from its object and closes it, and deletes it when the event returns.
  static void release(SocketConnection* c);

  void connect(const std::string& address, int32_t port);
  void listen(int32_t port);
  void write(StringRecord* data);
  // The bytes received and not yet read; consumeInput removes them.
  const ByteQueue& input() const { return input_; }
  void consumeInput(size_t n) { input_.consume(n); }
  // Receives what has arrived first.
  const ByteQueue& lookahead();
  void poll();

  int32_t state() const { return state_; }
  int32_t lastError() const { return lastError_; }
  int32_t takeEvents();
  const std::string& remoteAddress() const { return remoteAddress_; }

  // Connections alive, notification windows and socket handles open, for
  // leak checks.
  static int32_t liveCount();
  static int32_t windowCount();
  static int32_t handleCount();

 private:
  class Scope;
  friend LRESULT CALLBACK socketWindowProcedure(HWND, UINT, WPARAM, LPARAM);
  ~SocketConnection();

  void reset();
  void raiseError(int32_t code);
  void deliverPendingEvents();
  void fire(const EventDecl* event);
  bool openWindow();
  void closeWindow();
  void stopTimer();
  bool flushOutput();
  bool outputEmpty() const { return !held_ && output_.empty(); }
  // Sends from `bytes` until done or the send would block; the count sent,
  // or -1 after an error (raised).
  int64_t sendSome(const char* bytes, size_t n);
  bool receiveAvailable(size_t cap);
  void onNotification(SOCKET s, WORD event, WORD error);
  void onAccept();
  void onPeerClosed();
  void postDelivery();
  void adoptHandle(SOCKET s);
  void closeHandle();

  Object* owner_;  // null once detached
  int busy_ = 0;   // events being raised, nested
  bool retired_ = false;

  SOCKET handle_ = INVALID_SOCKET;
  HWND window_ = nullptr;
  bool timerRunning_ = false;
  ByteQueue input_;
  // Output: a string written while nothing was waiting is held (a reference,
  // not a copy) and sent from; later writes queue behind it.
  StringRecord* held_ = nullptr;
  size_t heldSent_ = 0;
  ByteQueue output_;
  bool connected_ = false;
  bool somethingSent_ = false;
  bool connectedPending_ = false;
  bool errorPending_ = false;
  bool dataPending_ = false;
  bool sendCompletePending_ = false;
  int32_t eventBits_ = 0;
  int32_t lastError_ = 0;
  int32_t state_ = kSocketIdle;
  std::string remoteAddress_;
};

// The local host's IPv4 address, dotted; 127.0.0.1 when it cannot be found.
std::string localAddress();

}  // namespace quil
