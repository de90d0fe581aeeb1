// bridge-lists: the bridge's session, shared by its two files (bridge: packets and the
// exchange; bridge-startup: the start-up messages that make the lists) and the tests. Every
// list is 1-based with a spare slot 0, so an empty one still exists.
#ifndef NORVEL_BRIDGE_LISTS_H
#define NORVEL_BRIDGE_LISTS_H

#include <cstdint>
#include <string>

#include "bridge.h"
#include "heap.h"

struct AfLink;
struct AfNode;
struct FlowElement;

/* Path flags of a simple air-handling system's paths (supply/return, recirculation,
 * outdoor air, exhaust): such a path is an AHS path, any other a plain path. */
enum { BRIDGE_AHS_FLAGS = 0x08 | 0x10 | 0x20 | 0x40 };
/* The path's own flags (a link's flags lose the AHS bits for constant-flow fans). */
bool bridge_is_ahs_path(const AfLink *L);

/* An announced control node: its number and its output word. */
struct BridgeCtrlRef {
  int nr;
  float *out;
};

struct BridgeSession {
  int state;                       // 0 no bridge, 1 lost or ending, 2 connected
  BridgeIo io;                     // the byte source
  int lastError;                   // last socket error number
  int sendFailed;                  // a send failed: the socket is not used again
  int terminated;                  // the terminate message has gone out
  unsigned char *msgbuf;           // "msgbuf": each received packet, each update built
  size_t msgbufSize;
  BridgeCounts counts;
  int pathCount;                   // project paths: "bridge_path_list" 1..pathCount
  IdxVec<AfLink *> pathList;       // "bridge_path_list": path number -> its link
  IdxVec<AfLink *> paths;          // announced paths 1..np (PATH_INFO_MSG order)
  IdxVec<AfLink *> ahspList;       // announced AHS paths 1..nahsp
  IdxVec<AfLink *> termList, leakList, ductList;
  IdxVec<AfNode *> zoneList;       // "bridge_zone_list" 1..nz
  IdxVec<AfNode *> jctList;        // "bridge_jct_list" 1..njct
  IdxVec<FlowElement *> elmtList;  // "bridge_elmt_list" 1..nelmt
  IdxVec<BridgeCtrlRef> inodeList; // "bridge_inode_list" 1..nin
  IdxVec<BridgeCtrlRef> onodeList; // "bridge_onode_list" 1..nout
  IdxVec<int32_t> envList;         // "bridge_env_list" 1..nenv: envelope index per position
  IdxVec<int32_t> ctmList;         // "bridge_ctm_list" 1..nagent: contaminant per column
  IdxVec<float> poaList;           // "bridge_poa_list" 0..nahs: outdoor air fractions
  int option;                      // option word of the last advance (255 before it)
  int rd;                          // run-until day
  int32_t rt;                      // run-until time of day (s)
};
extern BridgeSession bridge;

/* Wire helpers: integers in network order (reals are little-endian IEEE single precision:
 * le-pack's le_put_f32, le_get_f32). */
void be_put(unsigned char *p, uint32_t v);
uint32_t be_get(const unsigned char *p);
void bridge_put_header(unsigned char *p, uint32_t length, uint32_t type);
const char *bridge_type_name(uint32_t type);
std::string bridge_escape_pattern(const unsigned char *p);
void bridge_PrintHeader(const unsigned char *packet);
int bridge_echo(void);

/* The handlers of the two larger adjustments (packet in "msgbuf", its length). */
void bridge_ReadZoneConcAdjust(uint32_t length);
void bridge_ReadWpcAdjust(uint32_t length);

/* Makes the lists and counts from the prepared network (no sending). */
void bridge_make_lists(void);
/* Sizes and makes "msgbuf" for the counts. */
void bridge_make_buffer(void);

#endif
