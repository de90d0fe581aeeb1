// bridge: the co-simulation bridge. The engine is the TCP client of an outside controller:
// it connects (bridge_ConnectToServer), describes the building in fourteen start-up
// messages, and at each exchange point of the transient loop sends the updates asked for,
// NX_READY_MSG, and serves the controller's adjustments until an advance. Packets are read
// and written through a byte source (BridgeIo): the socket in a run, memory in the tests and
// the fuzzer. No count, index or length from the wire is used before it is checked.
#ifndef NORVEL_BRIDGE_H
#define NORVEL_BRIDGE_H

#include <cstddef>
#include <cstdint>

struct RunControl;

enum BridgeMsgType {
  NX_READY_MSG = 0, BLDG_INFO_MSG = 1, SIMPARM_INFO_MSG = 2, AGENT_INFO_MSG = 3, ELEMENT_INFO_MSG = 4,
  INPUT_CTRL_INFO_MSG = 5, OUTPUT_CTRL_INFO_MSG = 6, AHSP_INFO_MSG = 7, ZONE_INFO_MSG = 8, PATH_INFO_MSG = 9,
  JCT_INFO_MSG = 10, TERM_INFO_MSG = 11, LEAK_INFO_MSG = 12, DUCT_INFO_MSG = 13, AHS_INFO_MSGTYPE = 14,
  NX_ADVANCE_MSG = 20, ADJ_ZONE_CONC_MSG = 30, ADJ_ZONE_TEMP_MSG = 40, ADJ_JCT_TEMP_MSG = 50,
  ADJ_ELEMENT_MSG = 60, ADJ_CTRL_NODE_MSG = 70, ADJ_WTH_MSG = 80, ADJ_WPC_MSG = 90,
  ADJ_AHSP_FLOWS_MSGTYPE = 100, ADJ_AHS_POA_MSGTYPE = 110, CONC_UPDATE_MSG = 120, PATH_FLOW_UPDATE_MSG = 130,
  TERM_FLOW_UPDATE_MSG = 140, AHSP_FLOW_UPDATE_MSG = 150, DUCT_FLOW_UPDATE_MSG = 160,
  LEAK_FLOW_UPDATE_MSG = 170, CTRL_NODE_UPDATE_MSG = 180, ADJ_ZONE_HR_MSG = 190, NX_ERROR_MSG = 200,
  NX_ENDSIM_MSGTYPE = 210
};
enum { BRIDGE_HEADER = 20, BRIDGE_VERSION = 10, BRIDGE_PORT = 8200, BRIDGE_HOST_MAX = 255 };
/* Bridge states: 0 no bridge, 1 lost or ending, 2 connected. */
enum { BRIDGE_OFF = 0, BRIDGE_ENDING = 1, BRIDGE_CONNECTED = 2 };

/* Where packets go and come from. recv: bytes read (> 0), 0 when the peer closed, -1 on
 * error; send: bytes written (> 0) or -1. *err receives the error number on -1. */
struct BridgeIo {
  void *ctx;
  long (*recv)(void *ctx, unsigned char *buf, size_t n, int *err);
  long (*send)(void *ctx, const unsigned char *buf, size_t n, int *err);
  void (*close)(void *ctx);
};

/* What the start-up announced, by which later packets are checked and the buffer sized. */
struct BridgeCounts {
  int np;       // paths of PATH_INFO_MSG
  int nahsp;    // AHS paths
  int nahs;     // simple AHSs
  int nz;       // zones
  int njct;     // junctions and terminals
  int nterm;    // terminals
  int nleak;    // leaks
  int nduct;    // ducts
  int nin;      // input control nodes
  int nout;     // output control nodes
  int nagent;   // contaminants
  int nelmt;    // airflow elements
  int nenv;     // envelope openings announced (bridge_env_list)
};

int bridge_state(void);
void bridge_set_state(int state);
/* The controller supplies the outdoor mass fractions of the envelope openings: connected,
 * not a test or balancing run (sim_af below 2), and the wind from the controller. */
int bridge_envelope_mf(const RunControl *rc);

/* Splits "host:port" (no ':' -> port 8200; empty host -> this computer; port as a strict
 * integer in 0..65535). 0 done; 1 bad port; 2 host longer than 255 characters. */
int bridge_parse_address(const char *text, char *host, size_t hostSize, int *port);
/* Connects to the controller (FATAL on every failure); state 2; installs the bridge. */
void bridge_ConnectToServer(const char *text);
/* Installs the terminate hook of finish and the memory release. */
void bridge_install(void);
/* The bridge state 0, 1 or 2 (the loop table's bridgeState; its exchange is
 * bridge_CheckForMessages). */
int bridge_loop_state(void);
/* Replaces the byte source (null: none); the tests and the fuzzer feed memory. */
void bridge_set_io(const BridgeIo *io);

/* Sends len bytes; FATAL "Bridge: send() failed w/ error # " (state 1 first) on failure. */
int bridge_SendAll(const unsigned char *packet, int *len);
/* Receives exactly count bytes; -1 after an ERROR (peer closed or failed; socket closed). */
int bridge_ReadAll(unsigned char *buf, size_t count);
/* Sends NX_ERROR_MSG with the error type; nothing while "msgbuf" does not exist. */
void bridge_SendErrorMsg(int errorType);
/* Frees "msgbuf" and the index lists. */
void bridge_FreeLists(void);

/* The run-mode step of the driver: when connected and not a test or balancing run, the path
 * list and the start-up messages, and the wind taken from the controller unless -w. */
void bridge_startup(RunControl *rc);
void bridge_MakePathList(void);
void bridge_SendStartupMessages(void);

/* Receive buffer size: the largest packet of each type that can be received (each item
 * once) or built, for what was announced. */
size_t bridge_buffer_size(const BridgeCounts &c);
const BridgeCounts &bridge_counts(void);

/* The exchange of the transient loop. */
void bridge_CheckForMessages(void);
/* Serves packets until an advance; returns its run-until time (s), *option its word. */
int32_t bridge_MessageService(int *option);
/* Run-until time t (s from the start of day 1) as day rd and time of day rt (1..86400):
 * a time at a multiple of 86400 is 86400 of the day before. */
void bridge_run_until(int32_t t, int *rd, int32_t *rt);
/* The exchange state: option word (255 before the first advance), run-until day and time. */
void bridge_exchange_state(int *option, int *rd, int32_t *rt);

/* For the tests and the fuzzer: a session over the network already prepared, as after the
 * start-up (counts, lists and buffer made from it), without sending anything; and its end. */
void bridge_test_session(void);
void bridge_reset(void);

#endif
