// net-win32: the TCP sockets on Windows (Windows Sockets 2.2, ws2_32). Error numbers are
// WSAGetLastError's; an interrupted blocking call (WSAEINTR) is retried.
#include "net.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <cstdio>

// Wraps Windows sockets behind the same calls, casting SOCKET handles to and from NetSocket.
// net_connect and net_listen_loopback each start the library before their first socket call, so
// they must come before the calls that take a socket. The caller closes the sockets it receives
// with net_close and ends the library with net_cleanup after its last socket use.
static void noDelay(SOCKET s) {
  BOOL one = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, (const char *)&one, sizeof one);
}

// WSAStartup returns its error code directly; WSAGetLastError cannot be asked until the library
// has started. Windows counts successful starts, and each needs its own WSACleanup.
static int startup(int *err) {
  WSADATA data;
  int rc = WSAStartup(MAKEWORD(2, 2), &data);
  if (rc != 0) *err = rc;
  return rc;
}

int net_connect(const char *host, int port, NetSocket *sock, int *err, int *localPort) {
  *sock = NET_NONE;
  *err = 0;
  if (startup(err) != 0) return NET_STARTUP;
  char service[16];
  // Even the longest int, -2147483648, takes 12 bytes with its terminator, so service cannot be
  // cut short.
  snprintf(service, sizeof service, "%d", port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo *res = nullptr;
  if (getaddrinfo(host && host[0] ? host : nullptr, service, &hints, &res) != 0 || !res) {
    *err = WSAGetLastError();
    return NET_RESOLVE;
  }
  SOCKET s = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
  if (s == INVALID_SOCKET) {
    *err = WSAGetLastError();
    freeaddrinfo(res);
    return NET_SOCKET;
  }
  int c;
  do c = connect(s, res->ai_addr, (int)res->ai_addrlen);
  while (c == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
  if (c == SOCKET_ERROR) {
    *err = WSAGetLastError();
    // The error number is saved before this cleanup, since later socket calls may replace the
    // thread's last error.
    freeaddrinfo(res);
    closesocket(s);
    return NET_CONNECT;
  }
  freeaddrinfo(res);
  noDelay(s);
  sockaddr_in local{};
  int len = sizeof local;
  if (getsockname(s, (sockaddr *)&local, &len) == SOCKET_ERROR) {
    *err = WSAGetLastError();
    closesocket(s);
    return NET_SOCKNAME;
  }
  *localPort = ntohs(local.sin_port);
  *sock = (NetSocket)s;
  return NET_OK;
}

long net_send(NetSocket sock, const void *buf, size_t n, int *err) {
  // Winsock takes an int length, so one call is capped at 1 GiB: for n = 3 GiB at most 0x40000000
  // bytes go out, and the caller must send the rest from the returned count.
  int chunk = n > 0x40000000 ? 0x40000000 : (int)n;
  for (;;) {
    int r = send((SOCKET)sock, (const char *)buf, chunk, 0);
    if (r != SOCKET_ERROR) return r;
    if (WSAGetLastError() == WSAEINTR) continue;
    *err = WSAGetLastError();
    return -1;
  }
}

long net_recv(NetSocket sock, void *buf, size_t n, int *err, int (*stop)(void)) {
  int chunk = n > 0x40000000 ? 0x40000000 : (int)n;
  for (;;) {
    if (stop) {
      // The console's stop comes on another thread and interrupts nothing: wait in slices.
      if (stop()) {
        *err = NET_STOPPED;
        return -1;
      }
      // select overwrites the set with its result, so the set is rebuilt for each slice.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET((SOCKET)sock, &readable);
      // 200 ms becomes 200000 microseconds; the product has to stay below one second's 1000000, as
      // tv_sec is 0.
      timeval slice = {0, NET_POLL_MS * 1000};
      // Windows ignores the first argument, which on POSIX would be the highest descriptor plus
      // one.
      int ready = select(0, &readable, nullptr, nullptr, &slice);
      if (ready == 0 || (ready == SOCKET_ERROR && WSAGetLastError() == WSAEINTR)) continue;
      if (ready == SOCKET_ERROR) {
        *err = WSAGetLastError();
        return -1;
      }
    }
    int r = recv((SOCKET)sock, (char *)buf, chunk, 0);
    if (r != SOCKET_ERROR) return r;
    if (WSAGetLastError() == WSAEINTR) continue;
    *err = WSAGetLastError();
    return -1;
  }
}

void net_close(NetSocket sock) {
  if (sock != NET_NONE) closesocket((SOCKET)sock);
}

// Undoes one successful WSAStartup; the library stays loaded until the last one is matched.
void net_cleanup(void) { WSACleanup(); }

int net_listen_loopback(NetSocket *sock, int *port, int *err) {
  if (startup(err) != 0) return -1;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    *err = WSAGetLastError();
    return -1;
  }
  // Zeroed, so sin_port is 0 and bind picks a free port, which getsockname then reads back.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int len = sizeof a;
  if (bind(s, (sockaddr *)&a, sizeof a) == SOCKET_ERROR || listen(s, 1) == SOCKET_ERROR ||
      getsockname(s, (sockaddr *)&a, &len) == SOCKET_ERROR) {
    *err = WSAGetLastError();
    closesocket(s);
    return -1;
  }
  *port = ntohs(a.sin_port);
  *sock = (NetSocket)s;
  return 0;
}

int net_accept(NetSocket listener, NetSocket *sock, int *err) {
  SOCKET s;
  do s = accept((SOCKET)listener, nullptr, nullptr);
  while (s == INVALID_SOCKET && WSAGetLastError() == WSAEINTR);
  if (s == INVALID_SOCKET) {
    *err = WSAGetLastError();
    return -1;
  }
  noDelay(s);
  *sock = (NetSocket)s;
  return 0;
}
