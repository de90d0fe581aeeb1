// bridge: packets, the connection, the bridge state and receive buffer, and the time-step
// exchange with its adjustments and updates. The start-up messages and the index lists they
// make are bridge-startup's; the socket calls are net's. Everything here reads the wire
// through the byte source, so the tests and the fuzzer run it without a socket.
#include "bridge.h"

#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "af-net.h"
#include "bridge-lists.h"
#include "le-pack.h"
#include "shell-env.h"
#include "error-trap.h"
#include "mf-system.h"
#include "net.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-log.h"
#include "run-state.h"
#include "sim-dialog-state.h"
#include "string-util.h"
#include "sts-cells.h"
#include "time-convert.h"
#include "weather.h"
#include "wpc-file.h"
#include "run-mode.h"

// One session object carries the connection state, the byte source, the message buffer, the item
// counts and the index lists from one call to the next. The zone, path, junction and other item
// lists are read from index 1, so a number from the wire indexes them directly once it has been
// checked against its count.
BridgeSession bridge;

// The trailing NUL is the eighth byte of the pattern, so memcpy and memcmp work on 8 bytes here
// and string functions would stop one short.
static const char PATTERN[8] = {'Z', 'E', 'L', 'K', 'M', 'S', 'G', '\0'};

/* ---- byte order ------------------------------------------------------------------- */

void be_put(unsigned char *p, uint32_t v) {
  // Shifts rather than a memory copy make the result the same on any host byte order and at any
  // alignment: 300 is 0x0000012C and goes out as 00 00 01 2C.
  p[0] = (unsigned char)(v >> 24);
  p[1] = (unsigned char)(v >> 16);
  p[2] = (unsigned char)(v >> 8);
  p[3] = (unsigned char)v;
}
uint32_t be_get(const unsigned char *p) {
  // Each byte is widened before its shift. An unsigned char would otherwise promote to a signed
  // int, and a first byte of 0x80 or more would be shifted into the sign bit.
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}
// Layout of the 20 header bytes: pattern at 0, length at 8, type at 12, version at 16. The length
// counts the whole packet with its header, so a message with one integer after the header passes
// 24.
void bridge_put_header(unsigned char *p, uint32_t length, uint32_t type) {
  memcpy(p, PATTERN, 8);
  be_put(p + 8, length);
  be_put(p + 12, type);
  be_put(p + 16, BRIDGE_VERSION);
}

// An unknown type still gives printable text, so callers can hand the result straight to a %s
// while reporting a bad packet.
const char *bridge_type_name(uint32_t type) {
  static const struct {
    uint32_t type;
    const char *name;
  } names[] = {
      {NX_READY_MSG, "NX_READY_MSG"}, {BLDG_INFO_MSG, "BLDG_INFO_MSG"}, {SIMPARM_INFO_MSG, "SIMPARM_INFO_MSG"},
      {AGENT_INFO_MSG, "AGENT_INFO_MSG"}, {ELEMENT_INFO_MSG, "ELEMENT_INFO_MSG"},
      {INPUT_CTRL_INFO_MSG, "INPUT_CTRL_INFO_MSG"}, {OUTPUT_CTRL_INFO_MSG, "OUTPUT_CTRL_INFO_MSG"},
      {AHSP_INFO_MSG, "AHSP_INFO_MSG"}, {ZONE_INFO_MSG, "ZONE_INFO_MSG"}, {PATH_INFO_MSG, "PATH_INFO_MSG"},
      {JCT_INFO_MSG, "JCT_INFO_MSG"}, {TERM_INFO_MSG, "TERM_INFO_MSG"}, {LEAK_INFO_MSG, "LEAK_INFO_MSG"},
      {DUCT_INFO_MSG, "DUCT_INFO_MSG"}, {AHS_INFO_MSGTYPE, "AHS_INFO_MSGTYPE"}, {NX_ADVANCE_MSG, "NX_ADVANCE_MSG"},
      {ADJ_ZONE_CONC_MSG, "ADJ_ZONE_CONC_MSG"}, {ADJ_ZONE_TEMP_MSG, "ADJ_ZONE_TEMP_MSG"},
      {ADJ_JCT_TEMP_MSG, "ADJ_JCT_TEMP_MSG"}, {ADJ_ELEMENT_MSG, "ADJ_ELEMENT_MSG"},
      {ADJ_CTRL_NODE_MSG, "ADJ_CTRL_NODE_MSG"}, {ADJ_WTH_MSG, "ADJ_WTH_MSG"}, {ADJ_WPC_MSG, "ADJ_WPC_MSG"},
      {ADJ_AHSP_FLOWS_MSGTYPE, "ADJ_AHSP_FLOWS_MSGTYPE"}, {ADJ_AHS_POA_MSGTYPE, "ADJ_AHS_POA_MSGTYPE"},
      {CONC_UPDATE_MSG, "CONC_UPDATE_MSG"}, {PATH_FLOW_UPDATE_MSG, "PATH_FLOW_UPDATE_MSG"},
      {TERM_FLOW_UPDATE_MSG, "TERM_FLOW_UPDATE_MSG"}, {AHSP_FLOW_UPDATE_MSG, "AHSP_FLOW_UPDATE_MSG"},
      {DUCT_FLOW_UPDATE_MSG, "DUCT_FLOW_UPDATE_MSG"}, {LEAK_FLOW_UPDATE_MSG, "LEAK_FLOW_UPDATE_MSG"},
      {CTRL_NODE_UPDATE_MSG, "CTRL_NODE_UPDATE_MSG"}, {ADJ_ZONE_HR_MSG, "ADJ_ZONE_HR_MSG"},
      {NX_ERROR_MSG, "NX_ERROR_MSG"}, {NX_ENDSIM_MSGTYPE, "NX_ENDSIM_MSGTYPE"},
  };
  for (const auto &n : names)
    if (n.type == type) return n.name;
  return "(unknown type)";
}

/* ---- state ------------------------------------------------------------------------ */

int bridge_state(void) { return bridge.state; }
void bridge_set_state(int state) { bridge.state = state; }

// A null run control skips the test-mode question, leaving the answer to the connection state and
// bridge_sets_wind. The order of the || matters, since run_mode_decode would otherwise be handed
// the null.
int bridge_envelope_mf(const RunControl *rc) {
  return bridge.state == BRIDGE_CONNECTED && bridge_sets_wind && (!rc || !run_mode_decode(rc).afTest);
}

// Hands out what the latest advance left: the option mask that selects the next updates, and the
// day and second up to which the run may go before it exchanges again.
void bridge_exchange_state(int *option, int *rd, int32_t *rt) {
  *option = bridge.option;
  *rd = bridge.rd;
  *rt = bridge.rt;
}

int bridge_echo(void) { return nxtEcho; }

const BridgeCounts &bridge_counts(void) { return bridge.counts; }

/* ---- the socket as a byte source -------------------------------------------------- */

static NetSocket netSock = NET_NONE;

// net_recv takes this as its callback, so a wait for a silent controller can end with NET_STOPPED,
// which bridge_ReadAll turns into the end of the run.
static int stopRequested(void) { return simQuitFlag.load(); }
static long sockRecv(void *, unsigned char *buf, size_t n, int *err) {
  return net_recv(netSock, buf, n, err, stopRequested);
}
static long sockSend(void *, const unsigned char *buf, size_t n, int *err) { return net_send(netSock, buf, n, err); }
// The handle is reset once it is closed, so later calls through this source do not use a handle
// number the system may have given to something else.
static void sockClose(void *) {
  net_close(netSock);
  netSock = NET_NONE;
  net_cleanup();
}
static const BridgeIo socketIo = {nullptr, sockRecv, sockSend, sockClose};

// The callbacks are copied into the session, but ctx is only a pointer and must outlive its use. A
// null argument clears the source: reads then behave as a closed connection and sends as a failed
// one.
void bridge_set_io(const BridgeIo *io) {
  if (io)
    bridge.io = *io;
  else
    bridge.io = BridgeIo{nullptr, nullptr, nullptr, nullptr};
}

/* ---- connection ------------------------------------------------------------------- */

int bridge_parse_address(const char *text, char *host, size_t hostSize, int *port) {
  // Splits "host" or "host:port" at the first colon and returns 0, 1 for a bad port or 2 for a bad
  // host. "localhost:5000" gives a host of 9 characters and port 5000; "localhost" alone keeps
  // BRIDGE_PORT.
  const char *colon = strchr(text, ':');
  size_t hostLen = colon ? (size_t)(colon - text) : strlen(text);
  // The second test keeps a place for the terminating NUL. On this return neither host nor port
  // has been written, so the caller must not read them.
  if (hostLen > BRIDGE_HOST_MAX || hostLen >= hostSize) return 2;
  memcpy(host, text, hostLen);
  host[hostLen] = '\0';
  *port = BRIDGE_PORT;
  // From here on the host is complete and the port holds its default, which is also what the
  // caller finds there after a result of 1.
  if (!colon) return 0;
  int32_t p = 0;
  // The empty text converts to 0 as a strict integer; a colon with nothing after it is no port.
  if (!colon[1] || strToLong(colon + 1, &p) != 0 || p < 0 || p > 65535) return 1;
  *port = (int)p;
  return 0;
}

static void logFlush(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Each message is flushed at once, so the lines already written are in the log if a later
// connection step ends the process. Without a log stream the message is dropped.
static void logFlush(const char *format, ...) {
  FILE *log = errLogStream();
  if (!log) return;
  va_list ap;
  va_start(ap, format);
  vfprintf(log, format, ap);
  va_end(ap);
  fflush(log);
}

void bridge_ConnectToServer(const char *text) {
  logFlush("----- bridge_ConnectToServer() ----- begin:\n");
  char host[BRIDGE_HOST_MAX + 1];
  int port = 0;
  int st = bridge_parse_address(text, host, sizeof host, &port);
  // A FATAL report leaves through finish and does not come back, so the code below runs with a
  // parsed host and port.
  if (st == 1) errorReport(FATAL, __FILE__, __LINE__, "  Invalid port: ", text, "");
  if (st == 2) errorReport(FATAL, __FILE__, __LINE__, "  Invalid host: ", text, "");
  logFlush("  server ip address = %s\n", host);
  logFlush("  listening port    = %d\n", port);
  int err = 0, localPort = 0;
  // The stage returned doubles as the index into failed[], so the texts there must stay in the
  // order of the NET_ stage numbers. The error number is stored before anything is reported,
  // because the report ends the run.
  int stage = net_connect(host, port, &netSock, &err, &localPort);
  bridge.lastError = err;
  static const char *const failed[] = {"", "  WSAStartup() failed w/ error # ", "  getaddrinfo() failed w/ error # ",
                                       "  socket() failed w/ error # ", "  connect() failed w/ error # ",
                                       "getsockname() failed w/ error # "};
  if (stage == NET_SOCKNAME) logFlush("getsockname() failed w/ error: %d\n", err);
  if (stage != NET_OK) errorReport(FATAL, __FILE__, __LINE__, failed[stage], fmtInt(err), "");
  logFlush("  client (NorvelX) port = %u\n", (unsigned)localPort);
  // The source is put in place before the state says connected, because code that sees
  // BRIDGE_CONNECTED may send at once. A failed connection ends above with the state not yet
  // raised by this call, so the terminate hook has no reason to send.
  bridge_set_io(&socketIo);
  bridge.state = BRIDGE_CONNECTED;
  bridge_install();
  logFlush("----- bridge_ConnectToServer() ----- end\n");
}

/* ---- whole packets ---------------------------------------------------------------- */

/* Sends len bytes; on failure the bridge is lost. Returns 0 or -1 with the error number. */
static int sendQuiet(const unsigned char *packet, int *len, int *err) {
  // A send may take part of the packet, so the loop goes on from where the last one stopped: of 40
  // bytes, a first call that takes 24 leaves 16 for the next. A result of 0 counts as failure,
  // since repeating it could loop without end.
  int total = 0;
  while (total < *len) {
    long n = bridge.io.send ? bridge.io.send(bridge.io.ctx, packet + total, (size_t)(*len - total), err) : -1;
    if (n <= 0) {
      // The state drops before the caller can report the failure. The report leads into finish,
      // and bridgeTerminate sends its farewell in BRIDGE_CONNECTED alone, so it will not write to
      // the lost connection.
      bridge.state = BRIDGE_ENDING;
      bridge.lastError = *err;
      bridge.sendFailed = 1;
      *len = total;
      return -1;
    }
    total += (int)n;
  }
  *len = total;
  return 0;
}

int bridge_SendAll(const unsigned char *packet, int *len) {
  if (bridge_echo() > 1) xlog_printf("---------- bridge_SendAll() ---\n");
  // The wanted length is kept aside because sendQuiet overwrites *len with the bytes that really
  // went out, and the error text shows both.
  int want = *len, err = 0;
  if (sendQuiet(packet, len, &err) != 0) {
    char text[96];
    snprintf(text, sizeof text, "%d *len= %d total= %d", err, want, *len);
    errorReport(FATAL, __FILE__, __LINE__, "Bridge: send() failed w/ error # ", text, "");
    return -1;
  }
  if (bridge_echo() > 1) xlog_printf("---------- End bridge_SendAll() sending %d bytes\n", *len);
  return 0;
}

// Clearing the callbacks makes a second call harmless and turns later reads into "closed" and
// later sends into failures, instead of reaching a source that has been closed.
static void closeSource(void) {
  if (bridge.io.close) bridge.io.close(bridge.io.ctx);
  bridge.io.recv = nullptr;
  bridge.io.send = nullptr;
  bridge.io.close = nullptr;
}

// Blocks until exactly count bytes are in buf, since a stream may deliver a packet in pieces.
// Returns 0 when full and -1 when the source ended or failed; in that case the buffer may be
// partly filled and the source is closed.
int bridge_ReadAll(unsigned char *buf, size_t count) {
  if (bridge_echo() > 1) xlog_printf("---------- bridge_ReadAll() ---\n");
  size_t got = 0;
  while (got < count) {
    int err = 0;
    long n = bridge.io.recv ? bridge.io.recv(bridge.io.ctx, buf + got, count - got, &err) : 0;
    // This test comes ahead of the general failure test, because a stop also arrives as a negative
    // result and would otherwise be logged as a socket error.
    if (n < 0 && err == NET_STOPPED) {
      // The user's stop while the controller is silent: the run ends as any stop does.
      xlog_printf("Stopped while waiting for the bridge controller\n");
      finish(1);
    }
    // A source that claims more bytes than it was asked for is treated as failed. Accepting the
    // claim would push got past count and count the missing bytes as received.
    if (n <= 0 || (size_t)n > count - got) {
      if (n == 0)
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Socket recv() returned 0 bytes, closed by client.", "");
      else
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Socket recv() failed w/ error # ", fmtInt(err), "");
      bridge.lastError = err;
      closeSource();
      return -1;
    }
    got += (size_t)n;
    if (bridge_echo() > 1) xlog_printf("Bridge: received %d bytes via recv()\n", (int)n);
  }
  if (bridge_echo() > 1) xlog_printf("---------- End bridge_ReadAll()\n");
  return 0;
}

/* The bad pattern as text: its 8 bytes, each one that is not printable as \xNN. */
std::string bridge_escape_pattern(const unsigned char *p) {
  std::string s;
  // The backslash is escaped as well, so an escape in the log cannot be confused with bytes that
  // happened to spell one. The valid pattern reads ZELKMSG\x00, and a backslash byte reads \x5C.
  for (int i = 0; i < 8; i++) {
    if (p[i] >= 0x20 && p[i] < 0x7f && p[i] != '\\') {
      s += (char)p[i];
    } else {
      char b[8];
      snprintf(b, sizeof b, "\\x%02X", p[i]);
      s += b;
    }
  }
  return s;
}

void bridge_PrintHeader(const unsigned char *packet) {
  xlog_printf("Bridge Message Header:\n");
  xlog_printf("pattern = %s\n", bridge_escape_pattern(packet).c_str());
  xlog_printf("length = %u\n", be_get(packet + 8));
  uint32_t type = be_get(packet + 12);
  xlog_printf("type = %u %s\n", type, bridge_type_name(type));
  xlog_printf("version = %u\n", be_get(packet + 16));
}

// The state changes first so that the FATAL exit finds the bridge no longer connected and sends no
// farewell over it.
[[noreturn]] static void bridgeLost(void) {
  bridge.state = BRIDGE_ENDING;
  errorReport(FATAL, __FILE__, __LINE__, "  Bridge lost", "");
  finish(2);   // not reached: FATAL leaves through finish
}

/* One packet into "msgbuf": the header checked, then its payload. Returns its length. A bad
 * header leaves no trustworthy packet boundary in the stream, so it ends the run. */
static uint32_t readPacket(uint32_t *type) {
  // The header goes into a local array, so "msgbuf" keeps its earlier content until the header has
  // passed. Afterwards "msgbuf" holds the whole packet, and the payload readers below look there.
  unsigned char h[BRIDGE_HEADER];
  if (bridge_ReadAll(h, sizeof h) != 0) bridgeLost();
  uint32_t length = be_get(h + 8), version = be_get(h + 16);
  *type = be_get(h + 12);
  // The pattern is judged first: if it does not match, the bytes read as length and version are no
  // header fields, and complaining about them would mislead.
  if (memcmp(h, PATTERN, 8) != 0)
    errorReport(FATAL, __FILE__, __LINE__, "Bridge: Invalid header pattern: ", bridge_escape_pattern(h).c_str(), "");
  // The lower bound keeps the unsigned length - BRIDGE_HEADER below from wrapping to a huge count,
  // and the upper bound keeps the payload inside "msgbuf".
  if (length < BRIDGE_HEADER || length > bridge.msgbufSize)
    errorReportf(FATAL, __FILE__, __LINE__, "Bridge: Invalid packet length: %u", length);
  if (version != BRIDGE_VERSION)
    errorReportf(FATAL, __FILE__, __LINE__, "Bridge: Invalid packet version: %u", version);
  memcpy(bridge.msgbuf, h, sizeof h);
  // A packet of exactly 20 bytes is complete already, so no further read is made that could wait
  // on the next packet.
  if (length > BRIDGE_HEADER && bridge_ReadAll(bridge.msgbuf + BRIDGE_HEADER, length - BRIDGE_HEADER) != 0)
    bridgeLost();
  if (bridge_echo() > 0) bridge_PrintHeader(bridge.msgbuf);
  return length;
}

// Builds the packet in the shared "msgbuf", so a received packet still needed there would be lost.
// Before the buffer exists the call does nothing, which lets an error be raised at any stage of
// start-up.
void bridge_SendErrorMsg(int errorType) {
  if (!bridge.msgbuf || bridge.msgbufSize < 24) return;
  bridge_put_header(bridge.msgbuf, 24, NX_ERROR_MSG);
  be_put(bridge.msgbuf + 20, (uint32_t)errorType);
  if (bridge_echo() > 0) {
    bridge_PrintHeader(bridge.msgbuf);
    xlog_printf(" error type = %d\n", errorType);
  }
  int len = 24;
  bridge_SendAll(bridge.msgbuf, &len);
}

/* finish and the memory release: a connected and started controller is told that the run
 * terminates (quietly: a failure here must not start another exit); the memory release
 * then frees the lists. Sent once. */
static void bridgeTerminate(void) {
  if (bridge.state == BRIDGE_CONNECTED && bridge.msgbuf && !bridge.terminated && bridge.msgbufSize >= 24) {
    // The mark is set before the send, so a second entry, from finish and then from the memory
    // release, does not repeat the message. The 0 written below is the code that errorMessage also
    // reads as terminate_sim.
    bridge.terminated = 1;
    bridge_put_header(bridge.msgbuf, 24, NX_ERROR_MSG);
    be_put(bridge.msgbuf + 20, 0);
    int len = 24, err = 0;
    sendQuiet(bridge.msgbuf, &len, &err);
  }
  // The lists go in BRIDGE_ENDING too, where no farewell was sent; being connected matters to the
  // message, not to the memory.
  if (bridge.state > BRIDGE_OFF) bridge_FreeLists();
}

// Divides the announced paths into two groups that do not overlap: elementAdjust refuses the ones
// accepted here, and ahspFlowsAdjust refuses the rest.
bool bridge_is_ahs_path(const AfLink *L) { return L->kind == AFL_KIND_PATH && (L->envFlags & BRIDGE_AHS_FLAGS); }

int bridge_loop_state(void) { return bridge.state; }

void bridge_install(void) { bridgeTerminateHook = bridgeTerminate; }

/* ---- receive buffer --------------------------------------------------------------- */

size_t bridge_buffer_size(const BridgeCounts &c) {
  // Negative counts become 0 before widening, since as unsigned values they would be enormous. The
  // products are formed in 64 bits so that large counts cannot wrap to a small size.
  auto n = [](int v) { return (uint64_t)(v > 0 ? v : 0); };
  // Each entry is the full length of one message, header included, and the largest wins. With 10
  // zones, 20 paths, 2 agents, 12 openings and nothing else, the candidates include 112 for zone
  // values, 136 for envelope mass fractions and 188 for path flows, so the buffer gets 188 bytes.
  // A new or longer message needs its entry here, or readPacket and sendUpdate will refuse it.
  uint64_t sizes[] = {
      // built
      32 + 4 * n(c.nz), 28 + 8 * n(c.np), 28 + 4 * n(c.nahsp), 28 + 4 * n(c.nduct), 28 + 4 * n(c.nterm),
      28 + 4 * n(c.nleak), 28 + 4 * n(c.nout),
      // received, every item once
      40, 32 + 8 * n(c.nz), 24 + 8 * n(c.nz), 24 + 8 * n(c.njct), 24 + 8 * n(c.nahsp), 24 + 8 * n(c.nahs),
      32 + 4 * n(c.nagent) * (n(c.nenv) + 1), 32 + 4 * n(c.nenv)};
  uint64_t m = 0;
  for (uint64_t s : sizes) m = s > m ? s : m;
  return (size_t)m;
}

/* ---- packet checks ---------------------------------------------------------------- */

static const unsigned char *payload(void) { return bridge.msgbuf + BRIDGE_HEADER; }
static int32_t intAt(uint32_t off) { return (int32_t)be_get(payload() + off); }
// Integers travel high byte first but reals go through the le_ functions, so the two readers are
// not interchangeable even though both take 4 bytes.
static float realAt(uint32_t off) { return le_get_f32(payload() + off); }

/* The packet must hold exactly what its fields and counts need. */
static void needLength(uint32_t type, uint32_t length, int64_t want) {
  // A packet that is too long is refused like one that is too short, so surplus bytes show up as a
  // disagreement about the format. The comparison is made in 64 bits, because the wanted length
  // comes from counts the sender chose.
  if ((int64_t)length != want)
    errorReportf(FATAL, __FILE__, __LINE__, "Bridge: %s of %u bytes does not hold its fields (%lld bytes)",
                 bridge_type_name(type), length, (long long)want);
}
/* A count that must lie in 0..limit. */
static void needCount(uint32_t type, const char *what, int64_t n, int64_t limit) {
  if (n < 0 || n > limit)
    errorReportf(FATAL, __FILE__, __LINE__, "Bridge: %s: invalid %s %lld (0..%lld)", bridge_type_name(type), what,
                 (long long)n, (long long)limit);
}
/* A real that the engine can use: finite, and positive where the gas law divides by it. */
static float realValue(uint32_t type, uint32_t off, int position, bool positive) {
  float v = realAt(off);
  // The negated comparison refuses zero as well as negative values. Several callers ignore the
  // result and use the call purely as a check in their first pass.
  if (!std::isfinite(v) || (positive && !(v > 0.0f)))
    errorReportf(FATAL, __FILE__, __LINE__, "Bridge: %s: invalid value %g at position %d", bridge_type_name(type),
                 (double)v, position);
  return v;
}

/* A counted list "int n, int numbers[n], real values[n]": n and the length checked. */
static int countedPairs(uint32_t type, uint32_t length) {
  // The count field itself must be present before it is read; any length under 24 fails the exact
  // comparison and ends the run. With n = 3 the packet is 48 bytes, the numbers sit at offsets 4,
  // 8 and 12 and the values at 16, 20 and 24.
  if (length < 24) needLength(type, length, 24);
  int64_t n = intAt(0);
  needCount(type, "count", n, (int64_t)bridge.msgbufSize);
  needLength(type, length, 24 + 8 * n);
  return (int)n;
}

/* ---- adjustments ------------------------------------------------------------------ */

static AfNode *zoneNode(int z) { return bridge.zoneList[z]; }

// Zone numbers on the wire run from 1 to nz, so 0 is refused too. The text carries both the number
// and its position in the message.
static void zoneIndex(int z, int position, const char *text) {
  int nz = bridge.counts.nz;
  if (z < 1 || z > nz) errorReportf(FATAL, __FILE__, __LINE__, "%s%d, %d", text, z, position);
}

/* The added or set mass fraction goes where the zone's contaminant state lives: a
 * one-dimensional zone's state is its cells (the next step starts from them and makes the
 * zone's value their mean again), so every cell takes it, and the zone's value with them.
 * A well-mixed zone's short-time-step record holds the node's own values. */
/* A non-trace species' new fraction stands and the air's other non-trace species share what
 * it leaves in their own proportions, so the air's fractions sum to 1 (when they hold none of
 * it, the remainder species takes it). */
static void keepAirWhole(double *Mf, int k) {
  // Ctm[j]->t is nonzero for the species that make up the air; trace species are left as they are.
  // Take fractions 0.6, 0.2 and 0.2 with the third just set to 0.6: the others hold 0.8 and must
  // share 0.4, so they are halved to 0.3 and 0.1 and the sum is 1 again.
  double others = 0.0;
  for (int j = 0; j < nctm; j++)
    if (j != k && Ctm[j]->t) others += Mf[j];
  const double rest = 1.0 - Mf[k];
  if (others > 0.0) {
    for (int j = 0; j < nctm; j++)
      if (j != k && Ctm[j]->t) Mf[j] *= rest / others;
  } else if (k != 0) {
    Mf[0] = rest;
  }
}

/* The node's gas constant (J/(kg K)) and air mass (kg) from its new make-up. */
static void airOfMakeUp(AfNode *node) {
  double R = 0.0;
  for (int j = 0; j < nctm; j++)
    if (Ctm[j]->t) R += node->Mf[j] * Ctm[j]->Rs;
  // With no usable make-up the node keeps its former constant and mass, rather than dividing by
  // zero below.
  if (!(R > 0.0)) return;
  node->R = R;
  // The gas law with P taken relative to the barometric pressure: 100 m3 at P = 0, Pb = 101325, R
  // = 287 and T = 293 hold about 120.5 kg. A node without volume keeps its mass.
  if (node->volume > 0.0f && node->T > 0.0) node->mass = (node->P + afSim.Pb) * node->volume / (R * node->T);
}

static void setZoneMf(AfNode *node, int k, double value, bool add) {
  double before = node->Mf[k];
  // An added value is a mass, so it is divided by the zone's air: 0.06 kg in 120 kg raises the
  // fraction by 0.0005. A zone without air takes nothing. fractionLeft uses the same formula, and
  // the two must stay alike or the check would pass a different result from the one applied.
  double d = add ? (node->mass > 0.0 ? value / node->mass : 0.0) : 0.0;
  const bool air = Ctm[k] && Ctm[k]->t;
  if (node->cdzn && node->cdzn->cells && node->cdzn->cells->Mf) {
    std::vector<double> s((size_t)nctm, 0.0);
    for (StsCell *c = node->cdzn->cells; c; c = c->next) {
      // Each cell takes the same step d, so an add shifts the profile along the zone without
      // flattening it, while a set makes all cells equal.
      c->Mf[k] = add ? c->Mf[k] + d : value;
      if (air) keepAirWhole(c->Mf, k);
      for (int j = 0; j < nctm; j++) s[(size_t)j] += c->Mf[j];
    }
    // The zone's own values become the cell sums times rN. Changing an air species moves the other
    // air species too, so those are averaged again; for a trace species just column k changes.
    for (int j = 0; j < nctm; j++)
      if (j == k || (air && Ctm[j]->t)) node->Mf[j] = s[(size_t)j] * node->cdzn->rN;
  } else {
    node->Mf[k] = add ? node->Mf[k] + d : value;
    if (air) keepAirWhole(node->Mf, k);
  }
  // This must follow the new fractions, since both R and the mass are computed from them. A later
  // add to the same zone divides by the new mass.
  if (air) airOfMakeUp(node);
  if (add && bridge_echo() > 1)
    xlog_printf("Add mass Mzone %g, MFadd %g, Mf[k] before %g after %g\n", node->mass, value, before, node->Mf[k]);
  mf_reload = MF_RELOAD_ALL;
}

/* The mass fraction a set or add leaves in the zone: a set's value, or an add's mass over the
 * zone's air on what it holds (of a one-dimensional zone, the cell it leaves furthest from
 * [0, 1]). No species makes up less than none or more than the whole air. */
static double fractionLeft(const AfNode *node, int k, double value, bool add) {
  if (!add) return value;
  double d = node->mass > 0.0 ? value / node->mass : 0.0;
  // The zone's value alone is not enough for a one-dimensional zone. With cells at 0.2 and 0.6 the
  // mean is 0.4, and an add of -0.3 leaves a mean of 0.1 but puts the first cell at -0.1, which is
  // what must be reported.
  double worst = node->Mf[k] + d;
  if (node->cdzn && node->cdzn->cells && node->cdzn->cells->Mf)
    for (const StsCell *c = node->cdzn->cells; c; c = c->next) {
      double f = c->Mf[k] + d;
      // NaN is asked for by name because both range comparisons are false for it.
      if (f < 0.0 || f > 1.0 || std::isnan(f)) worst = f;
    }
  return worst;
}

// Payload: operation, zone count, agent number, then all zone numbers, then all values. Two zones
// make 48 bytes, with zones at offsets 12 and 16 and values at 20 and 24. Operation 0 adds a mass
// in kg; any other sets the mass fraction.
void bridge_ReadZoneConcAdjust(uint32_t length) {
  const uint32_t type = ADJ_ZONE_CONC_MSG;
  if (length < 32) needLength(type, length, 32);
  int op = intAt(0);
  int64_t n = intAt(4);
  int k = intAt(8);
  needCount(type, "zone count", n, (int64_t)bridge.msgbufSize);
  needLength(type, length, 32 + 8 * n);
  if (k < 1 || k > bridge.counts.nagent) errorReport(FATAL, __FILE__, __LINE__, "Invalid agent index: ", fmtInt(k), "");
  if (bridge_echo() > 0) xlog_printf("%s op %d, nz %d, k %d\n", secToTime(simClock._stepEndTime), op, (int)n, k);
  // Every entry is checked before any is applied: a refused packet changes nothing.
  for (int i = 0; i < n; i++) {
    int z = intAt(12 + 4 * (uint32_t)i);
    zoneIndex(z, i + 1, "Invalid zone index: ");
    double v = realValue(type, 12 + 4 * (uint32_t)(n + i), i + 1, false);
    AfNode *node = zoneNode(z);
    // A zone without a node or without mass fractions counts as 0 here and is passed over in the
    // second loop, so its entry is not an error. The agent number is a column counted from 1,
    // which ctmAtColumn turns into the index used in Mf.
    double left = node && node->Mf ? fractionLeft(node, ctmAtColumn(k - 1), v, op == 0) : 0.0;
    // Written as a negation so that NaN, for which each comparison is false, is refused as well.
    if (!(left >= 0.0 && left <= 1.0))
      errorReportf(FATAL, __FILE__, __LINE__,
                   "Bridge: %s: invalid value %g at position %d (it leaves zone %d a mass fraction of %g)",
                   bridge_type_name(type), v, i + 1, z, left);
  }
  // The second pass reads the entries from "msgbuf" again, which works because nothing between the
  // passes sends or receives.
  for (int i = 0; i < n; i++) {
    int z = intAt(12 + 4 * (uint32_t)i);
    double v = realAt(12 + 4 * (uint32_t)(n + i));
    AfNode *node = zoneNode(z);
    if (node && node->Mf) setZoneMf(node, ctmAtColumn(k - 1), v, op == 0);
    if (bridge_echo() > 1) xlog_printf("%d %d %g\n", z, node ? node->itemNr : 0, v);
  }
}

/* Zone or junction temperatures (K), or zone humidity ratios. */
static void nodeValues(uint32_t type, uint32_t length) {
  // One routine serves three messages of the same shape; the type selects the list, its limit, the
  // error text and the field written. As in the concentration message, a first loop checks all
  // entries and a second applies them.
  int n = countedPairs(type, length);
  bool jct = type == ADJ_JCT_TEMP_MSG, hr = type == ADJ_ZONE_HR_MSG;
  int limit = jct ? bridge.counts.njct : bridge.counts.nz;
  const char *text = jct ? "Invalid jct index: " : "Invalid zone index: ";
  for (int i = 0; i < n; i++) {
    int z = intAt(4 + 4 * (uint32_t)i);
    if (z < 1 || z > limit) errorReportf(FATAL, __FILE__, __LINE__, "%s%d, %d", text, z, i + 1);
    // Temperatures are in kelvin and later divide in the density formulas, so they must be above
    // zero. A humidity ratio need only be finite, since 0 is a valid dry state.
    realValue(type, 4 + 4 * (uint32_t)(n + i), i + 1, !hr);
  }
  if (hr && bridge_echo() > 0) xlog_printf("%s nz %d\nZoneID HumidityRatio[kg/kg]\n", bridge_type_name(type), n);
  for (int i = 0; i < n; i++) {
    int z = intAt(4 + 4 * (uint32_t)i);
    float v = realAt(4 + 4 * (uint32_t)(n + i));
    AfNode *node = jct ? bridge.jctList[z] : bridge.zoneList[z];
    if (!node) continue;
    if (hr) {
      node->W = v;
      if (bridge_echo() > 0) xlog_printf("%6d %13.6e\n", z, (double)v);
    } else {
      node->T = v;
    }
  }
}

static void elementAdjust(uint32_t length) {
  // Both numbers are checked before the link is touched, so a refused message leaves the path with
  // its old element.
  needLength(ADJ_ELEMENT_MSG, length, 28);
  int p = intAt(0), e = intAt(4);
  // Only the paths announced as paths: an AHS path would lose its air-handling model.
  AfLink *L = p >= 1 && p <= bridge.pathCount ? bridge.pathList[p] : nullptr;
  if (!L || bridge_is_ahs_path(L)) errorReport(FATAL, __FILE__, __LINE__, "Invalid path id: ", fmtInt(p), "");
  if (e < 1 || e > bridge.counts.nelmt) errorReport(FATAL, __FILE__, __LINE__, "Invalid element id: ", fmtInt(e), "");
  L->element = bridge.elmtList[e];
  // The path update sends F1 as a path's second flow. Without this reset, a value left by the
  // former element would stay there until something wrote it again.
  L->F1 = 0.0;
  xlog_printf("Bridge: Setting path %d to element %d\n", p, e);
}

static void ctrlNodeAdjust(uint32_t length) {
  needLength(ADJ_CTRL_NODE_MSG, length, 28);
  int nr = intAt(0);
  float v = realValue(ADJ_CTRL_NODE_MSG, 4, 1, false);
  // The search goes by control node number, not list position, and does not stop at the first
  // match, so every input entry with that number receives the value. A number that matches none
  // changes nothing.
  for (int i = 1; i <= bridge.counts.nin; i++)
    if (bridge.inodeList[i].nr == nr && bridge.inodeList[i].out) *bridge.inodeList[i].out = v;
  xlog_printf("Bridge: Setting control node %d to %f\n", nr, (double)v);
}

static void weatherAdjust(uint32_t length) {
  const uint32_t type = ADJ_WTH_MSG;
  needLength(type, length, 40);
  // All five reals are read and checked before the first assignment below, so the weather is
  // replaced as a whole or not at all.
  float T = realValue(type, 0, 1, true), Pb = realValue(type, 4, 2, true);
  float Ws = realValue(type, 8, 3, false), Wd = realValue(type, 12, 4, false), W = realValue(type, 16, 5, false);
  ambient.T = T;
  ambient.Ta = T;
  ambient.Pb = Pb;
  ambient.Ws = Ws;
  ambient.Wd = Wd;
  ambient.W = W;
  // The outdoor state is held in ambient, in the afAmbient node and in afSim, and all must agree:
  // the volume flow densities, for instance, take T and W from afAmbient but the pressure from
  // afSim.
  if (afAmbient) {
    afAmbient->T = T;
    afAmbient->W = W;
  }
  afSim.Pb = Pb;
  afSim.Ws = Ws;
  afSim.Wd = Wd;
  if (bridge_echo() > 0) {
    xlog_printf("%s %s\n", dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime));
    xlog_printf("Tambt %g\nPbar  %g\nWS    %g\nWD    %g\nHR    %g\n", (double)T, (double)Pb, (double)Ws, (double)Wd,
                (double)W);
  }
}

// Carries one of two contents: with an agent count above 0, mass fractions for each opening and
// agent; otherwise one wind value per opening. Payload: time, agent count, opening count, agent
// numbers if present, then values. Two agents and three openings make 32 + 8 + 24 = 64 bytes, with
// the values starting at offset 20.
void bridge_ReadWpcAdjust(uint32_t length) {
  const uint32_t type = ADJ_WPC_MSG;
  if (length < 32) needLength(type, length, 32);
  int32_t time = intAt(0);
  int64_t na = intAt(4), ne = intAt(8);
  needCount(type, "envelope opening count", ne, bridge.counts.nenv);
  bool mf = na > 0;
  if (mf) {
    needCount(type, "agent count", na, bridge.counts.nagent);
    needLength(type, length, 32 + 4 * na + 4 * na * ne);
    // The target array exists only in runs that use it, so it is asked for before any index is
    // compared with its bounds.
    if (!ENV_Mf)
      errorReport(FATAL, __FILE__, __LINE__, "Bridge: ADJ_WPC_MSG: this run takes no envelope mass fractions", "");
  } else {
    needLength(type, length, 32 + 4 * ne);
    if (!ENV_wP || !ENV_wPs)
      errorReport(FATAL, __FILE__, __LINE__, "Bridge: ADJ_WPC_MSG: this run takes no envelope wind pressures", "");
  }
  for (int j = 1; j <= na; j++) {
    int a = intAt(8 + 4 * (uint32_t)j);
    if (a < 1 || a > bridge.counts.nagent) errorReportf(FATAL, __FILE__, __LINE__, "Invalid agent index: %d, %d", a, j);
  }
  uint32_t values = 12 + 4 * (uint32_t)(mf ? na : 0);
  for (int i = 1; i <= ne; i++) {
    int e = bridge.envList[i];
    // envList holds the opening number for each position in the message. It is compared with the
    // bounds of the array about to be written, which differ between the two contents, and this
    // happens before the loops below store anything.
    bool ok = e >= 1 && e <= envOpeningCount && (mf ? e <= ENV_Mf.r1 : e <= ENV_wP.hi && e <= ENV_wPs.hi);
    if (!ok) errorReportf(FATAL, __FILE__, __LINE__, "Invalid envelope path index: %d, %d", e, i);
  }
  int64_t nvalues = mf ? na * ne : ne;
  for (int64_t v = 0; v < nvalues; v++) realValue(type, values + 4 * (uint32_t)v, (int)(v + 1), false);
  if (bridge_echo() > 0) {
    xlog_printf("time: %d\nnum_agents: %d\nnum_paths: %d\n", time, (int)na, (int)ne);
    xlog_printf(mf ? "Recieving envelope Mass Fractions\n" : "Recieving envelope Wind Pressures\n");
  }
  // Agent numbers are turned into contaminant indices once, ahead of the opening loop, because the
  // same agents repeat for each opening.
  for (int j = 1; j <= na; j++) bridge.ctmList[j] = ctmAtColumn(intAt(8 + 4 * (uint32_t)j) - 1);
  uint32_t off = values;
  for (int i = 1; i <= ne; i++) {
    int e = bridge.envList[i];
    if (mf) {
      // Values run opening by opening with the agents innermost. With two agents and values from
      // offset 20, the second opening's first agent is at 28. The offset simply runs on, so
      // changing the loop order would mix up openings and agents.
      for (int j = 1; j <= na; j++, off += 4) {
        int k = bridge.ctmList[j];
        ENV_Mf(e, k) = realAt(off);
        if (bridge_echo() > 1) xlog_printf("p %d, ctm %d mf: %11.3e\n", e, k, ENV_Mf(e, k));
      }
    } else {
      // The value sent is not stored as it stands: it is multiplied by the opening's own ENV_wPs
      // entry.
      ENV_wP[e] = ENV_wPs[e] * realAt(off);
      off += 4;
      if (bridge_echo() > 1) xlog_printf("wp %d: %11.3e\n", e, (double)ENV_wP[e]);
    }
  }
  // The time loop counts every exchange as a change of all a step keeps (its own envelope
  // values among them), so nothing here needs telling.
}

static void ahspFlowsAdjust(uint32_t length) {
  const uint32_t type = ADJ_AHSP_FLOWS_MSGTYPE;
  int n = countedPairs(type, length);
  for (int i = 0; i < n; i++) {
    int p = intAt(4 + 4 * (uint32_t)i);
    // Only the AHS paths announced: a plain path would silently lose its schedule or control.
    AfLink *L = p >= 1 && p <= bridge.pathCount ? bridge.pathList[p] : nullptr;
    if (!L || !bridge_is_ahs_path(L))
      errorReportf(FATAL, __FILE__, __LINE__, "Bridge: invalid AHS path index: %d, %d", p, i + 1);
    // Flows need only be finite, so zero and negative values are accepted.
    realValue(type, 4 + 4 * (uint32_t)(n + i), i + 1, false);
  }
  if (bridge_echo() > 0) xlog_printf("Bridge: %s nahsp %d\n", bridge_type_name(type), n);
  for (int i = 0; i < n; i++) {
    int p = intAt(4 + 4 * (uint32_t)i);
    AfLink *L = bridge.pathList[p];
    L->Fahs = realAt(4 + 4 * (uint32_t)(n + i));
    // The link's multiplier is redirected to a constant 1, so the flow sent is not scaled again by
    // the schedule or control value the link pointed to before. The change lasts until something
    // points it elsewhere.
    L->multValue = &afConstOne;
    if (bridge_echo() > 0) xlog_printf("Bridge: path ID %d, Flow %g\n", p, (double)L->Fahs);
  }
}

static void ahsPoaAdjust(uint32_t length) {
  const uint32_t type = ADJ_AHS_POA_MSGTYPE;
  int n = countedPairs(type, length);
  for (int i = 0; i < n; i++) {
    int a = intAt(4 + 4 * (uint32_t)i);
    // AHS numbers start at 1 and index poaList directly, so the list must exist as well as the
    // number being in range.
    if (a < 1 || a > bridge.counts.nahs || !bridge.poaList)
      errorReportf(FATAL, __FILE__, __LINE__, "Bridge: invalid AHS index: %d, %d", a, i + 1);
    realValue(type, 4 + 4 * (uint32_t)(n + i), i + 1, false);
  }
  if (bridge_echo() > 0) xlog_printf("Bridge: %s nahs %d\n", bridge_type_name(type), n);
  for (int i = 0; i < n; i++) {
    int a = intAt(4 + 4 * (uint32_t)i);
    // Slot a is AHS a's own, whatever the message position.
    bridge.poaList[a] = realAt(4 + 4 * (uint32_t)(n + i));
    for (AfLink *L = afLinkList; L; L = L->next)
      if (L->kind == AFL_KIND_PATH && L->ahs == a && (L->envFlags & AFL_AHS_REC)) {
        // The link keeps a pointer into poaList, so the array must stay in place as long as the
        // link is used. The link taken is the first path of this AHS with the AFL_AHS_REC flag.
        L->multValue = &bridge.poaList[a];
        break;
      }
    if (bridge_echo() > 0) xlog_printf("Bridge: AHS ID %d, POA %g\n", a, (double)bridge.poaList[a]);
  }
}

/* NX_ERROR_MSG from the controller: 0 ends the run; 1 ends it at the end of this day. */
static int32_t errorMessage(uint32_t length) {
  needLength(NX_ERROR_MSG, length, 24);
  int e = intAt(0);
  if (bridge_echo() > 0) {
    xlog_printf("%s %s\n", dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime));
    xlog_printf("error_type %d %s\n", e, e == 0 ? "terminate_sim" : e == 1 ? "end_next_day" : "unknown");
  }
  // This report and the next one do not return, so the lines after them handle code 1 alone.
  if (e == 0) errorReport(FATAL, __FILE__, __LINE__, "NX_ERROR_MSGTYPE code ", "0", ":", "terminate_sim", "");
  if (e != 1) errorReport(FATAL, __FILE__, __LINE__, "NX_ERROR_MSGTYPE code Unknown", "");
  errorReport(WARNING, __FILE__, __LINE__, "NX_ERROR_MSGTYPE code ", "1", ":", "end_next_day", "");
  // The end of the run moves to second 86400 of the current day. BRIDGE_ENDING then makes
  // bridge_CheckForMessages return at once, so the rest of the day runs without further exchange.
  simClock.endDay = simClock._dayofy;
  simClock.endTime = 86400;
  bridge.state = BRIDGE_ENDING;
  return 86400;
}

// Applies adjustments in the order they arrive until an advance or an error message ends the loop,
// and returns the time to run to. *option is written by an advance only; after an error message
// the caller keeps the one it had.
int32_t bridge_MessageService(int *option) {
  for (;;) {
    uint32_t type = 0;
    uint32_t length = readPacket(&type);
    switch (type) {
      case NX_ADVANCE_MSG: {
        if (bridge.state < BRIDGE_CONNECTED) return simClock.endTime;
        needLength(type, length, 28);
        *option = intAt(0);
        int32_t t = intAt(4);
        if (bridge_echo() > 1) xlog_printf("   Advance simulation to %d option= %d \n", t, *option);
        return t;
      }
      case ADJ_ZONE_CONC_MSG: bridge_ReadZoneConcAdjust(length); break;
      case ADJ_ZONE_TEMP_MSG:
      case ADJ_JCT_TEMP_MSG:
      case ADJ_ZONE_HR_MSG: nodeValues(type, length); break;
      case ADJ_ELEMENT_MSG: elementAdjust(length); break;
      case ADJ_CTRL_NODE_MSG: ctrlNodeAdjust(length); break;
      case ADJ_WTH_MSG: weatherAdjust(length); break;
      case ADJ_WPC_MSG: bridge_ReadWpcAdjust(length); break;
      case ADJ_AHSP_FLOWS_MSGTYPE: ahspFlowsAdjust(length); break;
      case ADJ_AHS_POA_MSGTYPE: ahsPoaAdjust(length); break;
      case NX_ERROR_MSG: return errorMessage(length);
      // An unknown type is reported and skipped. That is possible because readPacket has already
      // taken its whole payload, so the stream stands at the start of the next packet.
      default: errorReport(ERROR_SEV, __FILE__, __LINE__, "Bridge: Invalid message type: ", fmtInt((int)type), ""); break;
    }
    if (bridge_echo() > 0) xlog_printf("---------\n");
  }
}

/* ---- updates ---------------------------------------------------------------------- */

/* Air density for a volume flow (kg/m3): R = 287 J/(kg K), moist air by its humidity ratio. */
static double moistDensity(double T, double W) { return afSim.Pb / ((1.0 + 1.6077687 * fmax(W, 1e-5)) * 287.0 * T); }
static double pathDensity(const AfLink *L) {
  // The sign of dP decides which end is upstream, with 0 counting as from "from" to "to". Air
  // coming from outdoors takes the outdoor state; otherwise the mean of both ends is used, so 293
  // K and 273 K give a density at 283 K.
  const AfNode *up = L->dP >= 0.0 ? L->from : L->to;
  if (up == afAmbient) return moistDensity(up->T, up->W);
  return moistDensity(0.5 * (L->from->T + L->to->T), 0.5 * (L->from->W + L->to->W));
}
static double downstreamDensity(const AfLink *L) {
  const AfNode *down = L->dP >= 0.0 ? L->to : L->from;
  // The last factor is 1 + 1.60776865938 * 1e-5, that is, moistDensity's humidity term at its
  // lower limit. This density therefore ignores the node's actual humidity ratio.
  return afSim.Pb / (287.0 * down->T * 1.0000160776865938);
}
// Divides a mass flow by the density when volume flows are wanted: 0.12 kg/s at 1.2 kg/m3 becomes
// 0.1 m3/s. A density that is not positive lets the mass flow through, which also lets callers
// pass 0 and skip the density when mass flows are sent.
static float flowOut(double F, double rho) { return (float)(volumeFlow && rho > 0.0 ? F / rho : F); }

/* One update packet in "msgbuf": header, time, the values, 4 reserved bytes. */
static void sendUpdate(uint32_t type, int n, float (*value)(int i)) {
  // 20 header bytes, 4 for the time, 4 per value and 4 reserved. The callback gets positions from
  // 0 and adds 1 itself where its list starts at 1.
  uint32_t length = 28 + 4 * (uint32_t)n;
  if (length > bridge.msgbufSize) errorReportf(FATAL, __FILE__, __LINE__, "Bridge: %s larger than its buffer", bridge_type_name(type));
  unsigned char *p = bridge.msgbuf;
  bridge_put_header(p, length, type);
  be_put(p + 20, (uint32_t)simClock._stepEndTime);
  for (int i = 0; i < n; i++) le_put_f32(p + 24 + 4 * i, value(i));
  be_put(p + 24 + 4 * n, 0);
  if (bridge_echo() > 0) bridge_PrintHeader(p);
  int len = (int)length;
  bridge_SendAll(p, &len);
}

static float pathFlowValue(int i) {
  int np = bridge.counts.np;
  // The packet holds the F0 of all paths and then the F1 of all paths. With 3 paths, i = 4 gives 4
  // % 3 + 1 = 2 and the second half, so F1 of path 2. With no paths there is nothing to send, and
  // the division by np is not reached.
  const AfLink *L = bridge.pathList[i % np + 1];
  double F = i < np ? L->F0 : L->F1;
  return flowOut(F, volumeFlow ? pathDensity(L) : 0.0);
}
static float ahspFlowValue(int i) {
  const AfLink *L = bridge.ahspList[i + 1];
  return flowOut(L->F0, volumeFlow ? downstreamDensity(L) : 0.0);
}
static float termFlowValue(int i) {
  const AfLink *L = bridge.termList[i + 1];
  return flowOut(L->F0, volumeFlow ? downstreamDensity(L) : 0.0);
}
static float ductFlowValue(int i) {
  const AfLink *L = bridge.ductList[i + 1];
  // Uses the density stored in the node, where the path and terminal values compute one from
  // temperature and pressure.
  return flowOut(L->F0, L->from->rho);
}
static float leakFlowValue(int i) {
  const AfLink *L = bridge.leakList[i + 1];
  return flowOut(L->F0, L->from->rho);
}
static float ctrlValue(int i) {
  const float *v = bridge.onodeList[i + 1].out;
  // A missing output still fills its place with 0, because the receiver identifies values by
  // position alone.
  return v ? *v : 0.0f;
}
/* The agents are the contaminants by their column of the contaminants line, from 1. */
static int concAgent;
static float concValue(int i) {
  const AfNode *n = bridge.zoneList[i + 1];
  return n && n->Mf ? (float)n->Mf[ctmAtColumn(concAgent - 1)] : 0.0f;
}

static void sendConcentrations(int option) {
  // A mask with no bits set still sends one concentration packet, with agent 0 and no values: 32
  // bytes, the same layout as below with zero zones.
  if (option == 0) {
    unsigned char *p = bridge.msgbuf;
    bridge_put_header(p, 32, CONC_UPDATE_MSG);
    be_put(p + 20, (uint32_t)simClock._stepEndTime);
    be_put(p + 24, 0);
    be_put(p + 28, 0);
    int len = 32;
    bridge_SendAll(p, &len);
    return;
  }
  if (!(option & 0x02)) return;
  // Sends one packet per agent, each with all zones: 5 zones make 52 bytes. The agent number goes
  // out as the column counted from 1, the same numbering the concentration adjustment expects.
  for (concAgent = 1; concAgent <= bridge.counts.nagent; concAgent++) {
    uint32_t length = 32 + 4 * (uint32_t)bridge.counts.nz;
    unsigned char *p = bridge.msgbuf;
    bridge_put_header(p, length, CONC_UPDATE_MSG);
    be_put(p + 20, (uint32_t)simClock._stepEndTime);
    be_put(p + 24, (uint32_t)concAgent);
    for (int i = 0; i < bridge.counts.nz; i++) le_put_f32(p + 28 + 4 * i, concValue(i));
    be_put(p + 28 + 4 * bridge.counts.nz, 0);
    int len = (int)length;
    bridge_SendAll(p, &len);
  }
}

static void sendReady(void) {
  unsigned char *p = bridge.msgbuf;
  bridge_put_header(p, 24, NX_READY_MSG);
  be_put(p + 20, (uint32_t)simClock._stepEndTime);
  int len = 24;
  bridge_SendAll(p, &len);
}

// The option is a bit mask, one bit per kind of update: 0x06 sends concentrations and path flows.
// The ready message goes last and is sent whatever the mask, after which bridge_CheckForMessages
// turns to reading.
static void sendUpdates(int option) {
  sendConcentrations(option);
  const BridgeCounts &c = bridge.counts;
  if (option & 0x04) sendUpdate(PATH_FLOW_UPDATE_MSG, 2 * c.np, pathFlowValue);
  if (option & 0x08) sendUpdate(AHSP_FLOW_UPDATE_MSG, c.nahsp, ahspFlowValue);
  if (option & 0x10) sendUpdate(DUCT_FLOW_UPDATE_MSG, c.nduct, ductFlowValue);
  if (option & 0x20) sendUpdate(TERM_FLOW_UPDATE_MSG, c.nterm, termFlowValue);
  if (option & 0x40) sendUpdate(LEAK_FLOW_UPDATE_MSG, c.nleak, leakFlowValue);
  if (option & 0x80) sendUpdate(CTRL_NODE_UPDATE_MSG, c.nout, ctrlValue);
  sendReady();
}

/* ---- the exchange ----------------------------------------------------------------- */

void bridge_run_until(int32_t t, int *rd, int32_t *rt) {
  // Splits seconds into a day counted from 1 and a second in 1..86400, with midnight belonging to
  // the day that ends. 90000 gives day 2, second 3600; 172800 gives day 2, second 86400, not day
  // 3, second 0. A time of 0 gives second 86400 of day 1.
  int32_t q = t / 86400;
  int32_t r = t - 86400 * q;
  *rt = r <= 0 ? 86400 : r;
  *rd = t > 0 && r == 0 ? q : q + 1;
}

// The day test is needed next to the time test: with an advance to day 2, second 3600, the clock
// at day 1, second 86400 is past 3600 in seconds but still before the target. On reaching day 2,
// second 3600 both are false and the exchange takes place.
static bool beforeRunUntil(void) { return simClock._stepEndTime < bridge.rt || simClock._dayofy < bridge.rd; }

void bridge_CheckForMessages(void) {
  if (bridge.state < BRIDGE_CONNECTED || !bridge.msgbuf) return;
  // Between targets the step goes on without touching the connection, so the controller sets how
  // often the two sides exchange.
  if (beforeRunUntil()) return;
  // The updates follow the mask of the previous advance; the mask that arrives below applies to
  // the next exchange. Sending comes first also because both directions share "msgbuf".
  sendUpdates(bridge.option);
  int option = bridge.option;
  int32_t t = bridge_MessageService(&option);
  bridge.option = option;
  bridge_run_until(t, &bridge.rd, &bridge.rt);
  // An advance not after the clock: the controller must send another. After "end_next_day"
  // (state 1) nothing more comes: the run goes on to the end of its day.
  while (bridge.state == BRIDGE_CONNECTED && !beforeRunUntil() && simClock._dayofy < 365) {
    // Adjustments sent ahead of this further advance are applied as well, but no new updates go
    // out, since the clock has not moved since the last ones.
    t = bridge_MessageService(&option);
    bridge.option = option;
    bridge_run_until(t, &bridge.rd, &bridge.rt);
  }
}
