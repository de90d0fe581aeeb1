// net: the engine's TCP sockets, the only code that calls the socket API. The bridge is a
// client (net_connect); the listening side exists for its benchmark's controller thread.
// Every call that the system can interrupt is retried, and a send to a closed peer is an
// error return, never a signal.
#ifndef NORVEL_NET_H
#define NORVEL_NET_H

#include <cstddef>
#include <cstdint>

typedef int64_t NetSocket;   // -1: none
enum { NET_NONE = -1 };

/* Where net_connect stopped: 0 connected, else the step that failed. */
enum NetStage { NET_OK = 0, NET_STARTUP, NET_RESOLVE, NET_SOCKET, NET_CONNECT, NET_SOCKNAME };

/* Starts the socket library (Windows Sockets 2.2), resolves host (empty: this computer) and
 * port as IPv4 stream/TCP, connects to the first address and asks the local port. Every
 * exchange is small and answered at once, so Nagle's delay is switched off. On failure
 * *err is the error number of the failing step. */
int net_connect(const char *host, int port, NetSocket *sock, int *err, int *localPort);
/* Bytes sent (> 0) or -1 with *err. */
long net_send(NetSocket sock, const void *buf, size_t n, int *err);
/* The *err of a receive that a stop request ended. */
enum { NET_STOPPED = -1000 };
/* Bytes received (> 0), 0 when the peer closed, -1 with *err. With stop, the wait looks at
 * stop() at least every NET_POLL_MS and ends with -1 and NET_STOPPED once it returns
 * non-zero: a peer that sends nothing cannot keep a stopped run waiting. */
enum { NET_POLL_MS = 200 };
long net_recv(NetSocket sock, void *buf, size_t n, int *err, int (*stop)(void) = nullptr);
void net_close(NetSocket sock);
/* Ends the socket library (WSACleanup); nothing on POSIX. */
void net_cleanup(void);

/* A listening socket on 127.0.0.1 at an ephemeral port (*port). 0 or -1 with *err. */
int net_listen_loopback(NetSocket *sock, int *port, int *err);
/* Accepts one connection (Nagle off). 0 or -1 with *err. */
int net_accept(NetSocket listener, NetSocket *sock, int *err);

#endif
