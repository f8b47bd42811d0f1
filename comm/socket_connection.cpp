#include "socket_connection.h"

#include <algorithm>

#include "dotted_address.h"
#include "runtime/base/byte_order.h"
#include "runtime/core/events.h"
#include "runtime/core/object_model.h"
#include "runtime/core/unwind_scope.h"
#include "winsock_library.h"

namespace quil {

namespace {

constexpr UINT kNotifyMessage = WM_USER;       // Winsock's notifications
constexpr UINT kDeliverMessage = WM_USER + 1;  // events left for the loop
constexpr UINT_PTR kConnectTimer = 1;
constexpr UINT kConnectTimeoutMs = 30000;
constexpr long kConnectionEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
constexpr long kListeningEvents = kConnectionEvents | FD_ACCEPT;
// Receiving takes 64 KiB per call and at most kTurnCap per notification;
// what is left is announced again through the queue, so a fast sender
// cannot keep the GUI thread in one handler or grow one allocation unbounded.
// One chunk per turn is also the fastest: the queue's bytes and the string a
// handler's ReadAll copies them into stay in the processor's cache, and the
// heap hands the same blocks back turn after turn. Larger turns move each
// byte through memory twice (measured: 448 KiB turns reach 0.6-0.75x of raw
// Winsock's throughput, 128 KiB 0.7x, 64 KiB 0.85x).
constexpr int kChunk = 64 * 1024;
constexpr size_t kTurnCap = kChunk;
constexpr int kSendPiece = 1024 * 1024;
const char kWindowClass[] = "KQSocketClass";
// The Winsock 1.1 header lacks it; the value is the complement of SO_REUSEADDR.
constexpr int kExclusiveAddressUse = int(~SO_REUSEADDR);

int32_t gLive = 0;
int32_t gWindows = 0;
int32_t gHandles = 0;

bool registerWindowClass();

const EventDecl* sendCompleteEvent() {
  static const EventDecl* decl = eventDeclaration("Socket", "SendComplete");
  return decl;
}

}  // namespace

LRESULT CALLBACK socketWindowProcedure(HWND, UINT, WPARAM, LPARAM);

// Entered by every operation that may raise events: counts the nesting and
// holds a reference to the object for as long as it lasts. The last scope of
// a connection that was released meanwhile deletes it; then the reference
// goes, which may destroy the object (and with it a newer connection). A
// handler's exception that unwinds past the scope leaves it all the same.
class SocketConnection::Scope : public UnwindScope {
 public:
  explicit Scope(SocketConnection* c) : c_(c), owner_(c->owner_) {
    ++c_->busy_;
    lockObject(owner_);
  }
  ~Scope() override { close(); }

 private:
  void leave() override {
    if (--c_->busy_ == 0 && c_->retired_) delete c_;
    unlockObject(owner_);
  }

  SocketConnection* c_;
  Object* owner_;
};

SocketConnection::SocketConnection(Object* owner) : owner_(owner) { ++gLive; }

int32_t SocketConnection::liveCount() { return gLive; }
int32_t SocketConnection::windowCount() { return gWindows; }
int32_t SocketConnection::handleCount() { return gHandles; }

void SocketConnection::adoptHandle(SOCKET s) {
  handle_ = s;
  if (s != INVALID_SOCKET) ++gHandles;
}

void SocketConnection::closeHandle() {
  if (handle_ == INVALID_SOCKET) return;
  if (const WinsockRoutines* ws = startedWinsock()) ws->closesocket(handle_);
  handle_ = INVALID_SOCKET;
  --gHandles;
}

void SocketConnection::release(SocketConnection* c) {
  if (!c) return;
  c->owner_ = nullptr;
  if (c->busy_ > 0) {
    c->reset();
    c->retired_ = true;
  } else {
    delete c;
  }
}

SocketConnection::~SocketConnection() {
  reset();
  --gLive;
}

// Closes the handle and the window; the input stays readable.
void SocketConnection::reset() {
  output_.clear();
  unlockString(held_);
  held_ = nullptr;
  state_ = kSocketIdle;
  connected_ = false;
  closeHandle();
  closeWindow();
}

// The connection is closed before Error is raised, so that a handler that
// connects again keeps its new connection.
void SocketConnection::raiseError(int32_t code) {
  reset();
  lastError_ = code;
  errorPending_ = true;
  deliverPendingEvents();
}

void SocketConnection::fire(const EventDecl* event) {
  if (owner_) fireEvent(owner_, event);
}

void SocketConnection::deliverPendingEvents() {
  Scope scope(this);
  struct Pending {
    bool SocketConnection::*flag;
    const EventDecl* event;
  };
  static const Pending kOrder[] = {
      {&SocketConnection::connectedPending_, eventDeclaration("Socket", "Connected")},
      {&SocketConnection::errorPending_, eventDeclaration("Socket", "Error")},
      {&SocketConnection::dataPending_, eventDeclaration("Socket", "DataAvailable")},
      {&SocketConnection::sendCompletePending_, sendCompleteEvent()},
  };
  for (const Pending& p : kOrder) {
    if (retired_) return;
    if (!(this->*p.flag)) continue;
    this->*p.flag = false;
    fire(p.event);
  }
}

void SocketConnection::postDelivery() {
  if (window_) PostMessageA(window_, kDeliverMessage, 0, 0);
}

bool SocketConnection::openWindow() {
  if (!registerWindowClass()) return false;
  window_ = CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  if (!window_) return false;
  ++gWindows;
  SetWindowLongPtrA(window_, 0, LONG_PTR(this));
  return true;
}

void SocketConnection::closeWindow() {
  if (!window_) return;
  stopTimer();
  // Notifications still queued for it go with the window.
  SetWindowLongPtrA(window_, 0, 0);
  DestroyWindow(window_);
  window_ = nullptr;
  --gWindows;
}

void SocketConnection::stopTimer() {
  if (timerRunning_ && window_) KillTimer(window_, kConnectTimer);
  timerRunning_ = false;
}

void SocketConnection::connect(const std::string& address, int32_t port) {
  Scope scope(this);
  eventBits_ = 0;
  const WinsockRoutines* ws = winsock();
  if (!ws) return raiseError(kSocketUnavailable);
  reset();
  input_.clear();
  connectedPending_ = errorPending_ = dataPending_ = sendCompletePending_ = false;
  somethingSent_ = false;
  remoteAddress_.clear();

  adoptHandle(ws->socket(AF_INET, SOCK_STREAM, 0));
  if (handle_ == INVALID_SOCKET) return raiseError(kSocketUnavailable);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  writeBE16(reinterpret_cast<uint8_t*>(&peer.sin_port), uint16_t(port));
  peer.sin_addr.s_addr = ws->inet_addr(address.c_str());
  if (peer.sin_addr.s_addr == INADDR_NONE) {
    const hostent* host = ws->gethostbyname(address.c_str());
    if (!host || host->h_length != 4 || !host->h_addr_list || !host->h_addr_list[0])
      return raiseError(kSocketNoConnection);
    std::copy_n(host->h_addr_list[0], 4, reinterpret_cast<char*>(&peer.sin_addr.s_addr));
  }
  if (!openWindow()) return raiseError(kSocketUnavailable);
  state_ = kSocketConnecting;
  if (ws->WSAAsyncSelect(handle_, window_, kNotifyMessage, kConnectionEvents) != 0)
    return raiseError(kSocketUnavailable);
  timerRunning_ = SetTimer(window_, kConnectTimer, kConnectTimeoutMs, nullptr) != 0;
  if (ws->connect(handle_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
      ws->WSAGetLastError() != WSAEWOULDBLOCK)
    return raiseError(kSocketNoConnection);
}

void SocketConnection::listen(int32_t port) {
  Scope scope(this);
  eventBits_ = 0;
  const WinsockRoutines* ws = winsock();
  if (!ws) return raiseError(kSocketUnavailable);
  reset();
  input_.clear();
  connectedPending_ = errorPending_ = dataPending_ = sendCompletePending_ = false;
  somethingSent_ = false;
  remoteAddress_.clear();

  adoptHandle(ws->socket(AF_INET, SOCK_STREAM, 0));
  if (handle_ == INVALID_SOCKET) return raiseError(kSocketUnavailable);
  // Exclusive: no other socket, in this process or another, may bind the
  // port while it listens (plain address reuse would let one take it over).
  const BOOL on = TRUE;
  ws->setsockopt(handle_, SOL_SOCKET, kExclusiveAddressUse, reinterpret_cast<const char*>(&on),
                 sizeof on);
  sockaddr_in any{};
  any.sin_family = AF_INET;
  writeBE16(reinterpret_cast<uint8_t*>(&any.sin_port), uint16_t(port));
  if (ws->bind(handle_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
    return raiseError(kSocketNoConnection);
  if (!openWindow()) return raiseError(kSocketUnavailable);
  if (ws->WSAAsyncSelect(handle_, window_, kNotifyMessage, kListeningEvents) != 0)
    return raiseError(kSocketUnavailable);
  if (ws->listen(handle_, 1) != 0) return raiseError(kSocketNoConnection);
}

int64_t SocketConnection::sendSome(const char* bytes, size_t n) {
  const WinsockRoutines* ws = winsock();
  size_t done = 0;
  while (done < n) {
    const int piece = int(std::min(n - done, size_t(kSendPiece)));
    const int sent = ws->send(handle_, bytes + done, piece, 0);
    if (sent > 0) {
      somethingSent_ = true;
      done += size_t(sent);
      continue;
    }
    if (sent < 0 && ws->WSAGetLastError() == WSAEWOULDBLOCK) break;
    raiseError(kSocketPeerClosed);
    return -1;
  }
  return int64_t(done);
}

// Sends until the output is empty or the send would block (Winsock then
// announces FD_WRITE when there is room again). False after an error.
bool SocketConnection::flushOutput() {
  if (handle_ == INVALID_SOCKET || !connected_ || outputEmpty()) return true;
  if (held_) {
    const size_t size = size_t(stringLength(held_));
    const int64_t sent =
        sendSome(reinterpret_cast<const char*>(stringBytes(held_)) + heldSent_, size - heldSent_);
    if (sent < 0) return false;
    heldSent_ += size_t(sent);
    if (heldSent_ < size) return true;
    unlockString(held_);
    held_ = nullptr;
  }
  const int64_t sent = sendSome(output_.data(), output_.size());
  if (sent < 0) return false;
  output_.consume(size_t(sent));
  if (!output_.empty()) return true;
  eventBits_ |= kSocketEventSent;
  sendCompletePending_ = true;
  return true;
}

void SocketConnection::write(StringRecord* data) {
  Scope scope(this);
  const size_t n = size_t(stringLength(data));
  if (n && outputEmpty()) {
    lockString(data);
    held_ = data;
    heldSent_ = 0;
  } else if (n) {
    output_.append(reinterpret_cast<const char*>(stringBytes(data)), n);
  }
  if (!flushOutput() || !sendCompletePending_) return;
  // SendComplete is raised from the loop, not inside the write call; a
  // posted message is spent on it only when someone handles it.
  if (hasEventHandler(owner_, sendCompleteEvent())) postDelivery();
}

// Appends what has arrived, at most `cap` bytes. False after an error.
bool SocketConnection::receiveAvailable(size_t cap) {
  if (handle_ == INVALID_SOCKET || !connected_) return true;
  const WinsockRoutines* ws = winsock();
  size_t taken = 0;
  while (taken < cap) {
    const int got = ws->recv(handle_, input_.reserveTail(kChunk), kChunk, 0);
    if (got > 0) {
      input_.commitTail(size_t(got));
      taken += size_t(got);
      continue;
    }
    if (got < 0 && ws->WSAGetLastError() != WSAEWOULDBLOCK) {
      raiseError(kSocketReceiveFailed);
      return false;
    }
    break;  // nothing more now, or the peer closed (FD_CLOSE follows)
  }
  if (taken) {
    dataPending_ = true;
    eventBits_ |= kSocketEventReceived;
  }
  if (taken >= cap && window_)
    PostMessageA(window_, kNotifyMessage, WPARAM(handle_), MAKELPARAM(FD_READ, 0));
  return true;
}

const ByteQueue& SocketConnection::lookahead() {
  Scope scope(this);
  receiveAvailable(kTurnCap);
  return input_;
}

void SocketConnection::poll() {
  Scope scope(this);
  if (!flushOutput()) return;
  if (!receiveAvailable(kTurnCap)) return;
  deliverPendingEvents();
  // Then the messages already queued, as the loop would dispatch them; a
  // bounded number, since handling them may queue more.
  MSG msg;
  for (int i = 0; i < 256 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int32_t SocketConnection::takeEvents() {
  const int32_t bits = eventBits_;
  eventBits_ = 0;
  return bits;
}

void SocketConnection::onAccept() {
  const WinsockRoutines* ws = winsock();
  sockaddr_in peer{};
  int length = sizeof peer;
  const SOCKET accepted = ws->accept(handle_, reinterpret_cast<sockaddr*>(&peer), &length);
  if (accepted == INVALID_SOCKET) {
    if (ws->WSAGetLastError() == WSAEWOULDBLOCK) return;  // announced, then taken back
    return raiseError(kSocketNoConnection);
  }
  closeHandle();  // the listener: one Socket serves one accepted connection
  adoptHandle(accepted);
  if (ws->WSAAsyncSelect(handle_, window_, kNotifyMessage, kConnectionEvents) != 0)
    return raiseError(kSocketUnavailable);
  remoteAddress_ = dottedAddress(readBE32(reinterpret_cast<const uint8_t*>(&peer.sin_addr)));
  // Connected only now that the accept has succeeded.
  state_ = kSocketConnected;
  connected_ = true;
  connectedPending_ = true;
  eventBits_ |= kSocketEventConnected;
  stopTimer();
  // Bytes the peer sent before the accept are announced with it.
  if (!receiveAvailable(kTurnCap)) return;
  deliverPendingEvents();
}

// Nothing the peer sent is lost: what remains is read and announced, stays
// readable after the connection is gone, and then Error tells of the close.
void SocketConnection::onPeerClosed() {
  state_ = kSocketClosedByPeer;
  if (!receiveAvailable(SIZE_MAX)) return;
  deliverPendingEvents();
  if (retired_ || handle_ == INVALID_SOCKET) return;  // the handler closed or reconnected
  raiseError(kSocketPeerClosed);
}

void SocketConnection::onNotification(SOCKET s, WORD event, WORD error) {
  if (s != handle_ || handle_ == INVALID_SOCKET) return;  // for a handle closed since
  switch (event) {
    case FD_READ:
      if (receiveAvailable(kTurnCap)) deliverPendingEvents();
      break;
    case FD_WRITE:
      if (flushOutput()) deliverPendingEvents();
      break;
    case FD_ACCEPT:
      if (error) return raiseError(kSocketNoConnection);
      onAccept();
      break;
    case FD_CONNECT:
      // A refused or failed connection is an error, never Connected.
      if (error) return raiseError(kSocketNoConnection);
      state_ = kSocketConnected;
      connected_ = true;
      connectedPending_ = true;
      eventBits_ |= kSocketEventConnected;
      stopTimer();
      if (flushOutput()) deliverPendingEvents();
      break;
    case FD_CLOSE:
      onPeerClosed();
      break;
  }
}

LRESULT CALLBACK socketWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<SocketConnection*>(GetWindowLongPtrA(hwnd, 0));
  if (!c || c->retired_) return DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case kNotifyMessage: {
      SocketConnection::Scope scope(c);
      c->onNotification(SOCKET(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
      return 0;
    }
    case kDeliverMessage:
      c->deliverPendingEvents();
      return 0;
    case WM_TIMER:
      if (wParam != kConnectTimer) break;
      {
        SocketConnection::Scope scope(c);
        c->stopTimer();
        if (c->state_ == kSocketConnecting) c->raiseError(kSocketNoConnection);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

namespace {

bool registerWindowClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = socketWindowProcedure;
  wc.cbWndExtra = sizeof(LONG_PTR);  // the connection
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  registered = RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

}  // namespace

std::string localAddress() {
  const WinsockRoutines* ws = winsock();
  char name[256] = {};
  if (ws && ws->gethostname(name, 255) == 0) {
    const hostent* host = ws->gethostbyname(name);
    if (host && host->h_length == 4 && host->h_addr_list && host->h_addr_list[0]) {
      return dottedAddress(readBE32(reinterpret_cast<const uint8_t*>(host->h_addr_list[0])));
    }
  }
  return "127.0.0.1";
}

}  // namespace quil
