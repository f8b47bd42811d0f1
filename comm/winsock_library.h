// Winsock, reached without linking it: the library is loaded from
// "wsock32.dll" the first time a socket needs it, its routines are fetched
// by name, and it is started once. A failure at any step leaves it unloaded
// (a later attempt tries again) and is reported to the caller, never used.
// Once started it stays loaded for the rest of the run and is cleaned up
// once at teardown.
#pragma once
#include <windows.h>
#include <winsock.h>

namespace quil {

struct WinsockRoutines {
  int(WINAPI* WSAStartup)(WORD, WSADATA*);
  int(WINAPI* WSACleanup)();
  SOCKET(WINAPI* socket)(int, int, int);
  int(WINAPI* closesocket)(SOCKET);
  unsigned long(WINAPI* inet_addr)(const char*);
  int(WINAPI* connect)(SOCKET, const sockaddr*, int);
  int(WINAPI* bind)(SOCKET, const sockaddr*, int);
  int(WINAPI* send)(SOCKET, const char*, int, int);
  int(WINAPI* recv)(SOCKET, char*, int, int);
  int(WINAPI* ioctlsocket)(SOCKET, long, u_long*);
  hostent*(WINAPI* gethostbyname)(const char*);
  int(WINAPI* WSAAsyncSelect)(SOCKET, HWND, u_int, long);
  int(WINAPI* WSAGetLastError)();
  SOCKET(WINAPI* accept)(SOCKET, sockaddr*, int*);
  int(WINAPI* listen)(SOCKET, int);
  int(WINAPI* getsockname)(SOCKET, sockaddr*, int*);
  int(WINAPI* gethostname)(char*, int);
  int(WINAPI* setsockopt)(SOCKET, int, int, const char*, int);
};

// The started library's routines, loading and starting it first if needed;
// null when it cannot be loaded, a routine is missing or it does not start.
const WinsockRoutines* winsock();

// The routines only while Winsock is started (never loads it): for closing
// what is left after the run has cleaned Winsock up.
const WinsockRoutines* startedWinsock();

// Which library winsock() loads; tests point it at one that is missing.
void setWinsockLibraryName(const char* name);

}  // namespace quil
