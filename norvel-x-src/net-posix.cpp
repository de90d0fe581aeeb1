// net-posix: the TCP sockets on POSIX (BSD sockets). Interrupted calls are retried (a
// receive with a stop test polls it); sends
// use MSG_NOSIGNAL so that a peer that has gone is an EPIPE return, not SIGPIPE.
#include "net.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef MSG_NOSIGNAL
#define MSG_NOSIGNAL 0
#endif

// Opens, uses and closes IPv4 stream sockets as file descriptors that callers hold as NetSocket
// values; no state is kept here between calls. A client starts with net_connect, a listener with
// net_listen_loopback and then net_accept, and both then use net_send and net_recv. The caller
// owns a descriptor it was given and passes it to net_close; a setup step that fails closes the
// descriptor it had opened.
static void noDelay(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
#ifdef SO_NOSIGPIPE
  setsockopt(fd, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
}

int net_connect(const char *host, int port, NetSocket *sock, int *err, int *localPort) {
  *sock = NET_NONE;
  *err = 0;
  char service[16];
  snprintf(service, sizeof service, "%d", port);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo *res = nullptr;
  // A null node name without AI_PASSIVE resolves to the loopback address, which is how an empty
  // host means this computer.
  int rc = getaddrinfo(host && host[0] ? host : nullptr, service, &hints, &res);
  // getaddrinfo reports through its return value, and errno counts only for EAI_SYSTEM, so with
  // NET_RESOLVE *err may hold an EAI code rather than an errno.
  if (rc != 0 || !res) {
    *err = rc == EAI_SYSTEM ? errno : rc;
    return NET_RESOLVE;
  }
  int fd = socket(res->ai_family, res->ai_socktype, res->ai_protocol);
  if (fd < 0) {
    *err = errno;
    freeaddrinfo(res);
    return NET_SOCKET;
  }
  int c;
  do c = connect(fd, res->ai_addr, res->ai_addrlen);
  while (c != 0 && errno == EINTR);
  freeaddrinfo(res);
  if (c != 0) {
    *err = errno;
    close(fd);
    return NET_CONNECT;
  }
  noDelay(fd);
  sockaddr_in local{};
  socklen_t len = sizeof local;
  // Asked after connect because that is when the system picks the local port. It comes in network
  // order: 8080 is stored as bytes 1F 90.
  if (getsockname(fd, (sockaddr *)&local, &len) != 0) {
    *err = errno;
    close(fd);
    return NET_SOCKNAME;
  }
  *localPort = ntohs(local.sin_port);
  *sock = fd;
  return NET_OK;
}

// May send fewer than n bytes, so the caller must go on from the returned count.
long net_send(NetSocket sock, const void *buf, size_t n, int *err) {
  for (;;) {
    ssize_t r = send((int)sock, buf, n, MSG_NOSIGNAL);
    if (r >= 0) return (long)r;
    if (errno == EINTR) continue;
    *err = errno;
    return -1;
  }
}

long net_recv(NetSocket sock, void *buf, size_t n, int *err, int (*stop)(void)) {
  for (;;) {
    if (stop) {
      // A signal may come just before a blocking recv, so the wait is in short slices.
      if (stop()) {
        *err = NET_STOPPED;
        return -1;
      }
      pollfd p = {(int)sock, POLLIN, 0};
      int ready = poll(&p, 1, NET_POLL_MS);
      // A quiet slice goes back to the stop test; a hang-up or socket error makes poll return
      // above 0, and recv then reports it.
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      if (ready < 0) {
        *err = errno;
        return -1;
      }
    }
    ssize_t r = recv((int)sock, buf, n, 0);
    if (r >= 0) return (long)r;
    if (errno == EINTR) continue;
    *err = errno;
    return -1;
  }
}

void net_close(NetSocket sock) {
  if (sock >= 0) close((int)sock);
}

void net_cleanup(void) {}

int net_listen_loopback(NetSocket *sock, int *port, int *err) {
  int fd = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below overwrites a with the port chosen.
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (bind(fd, (sockaddr *)&a, sizeof a) != 0 || listen(fd, 1) != 0 || getsockname(fd, (sockaddr *)&a, &len) != 0) {
    *err = errno;
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  *sock = fd;
  return 0;
}

// *sock is written only on success, and the listener stays open for its owner to close.
int net_accept(NetSocket listener, NetSocket *sock, int *err) {
  int fd;
  do fd = accept((int)listener, nullptr, nullptr);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  noDelay(fd);
  *sock = fd;
  return 0;
}
