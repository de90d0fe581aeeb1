// bridge-startup: the fourteen start-up messages that describe the building to the
// controller, and the index lists by which the controller's later messages address zones,
// junctions, paths, elements, control nodes, envelope openings and contaminants. Made from
// the prepared network while the project's lists still exist; the exchange is bridge's.
#include <cstdio>
#include <cstring>
#include <vector>

#include "af-net.h"
#include "bridge-lists.h"
#include "ctrl-bind.h"
#include "ctrl-kinds.h"
#include "le-pack.h"
#include "shell-env.h"
#include "error-trap.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-log.h"
#include "run-state.h"
#include "time-convert.h"
#include "wpc-file.h"
#include "run-mode.h"

namespace {

enum { CTRL_KIND_PAS_NODE = 6 };

/* A packet built in its own buffer, in wire order. */
struct Packet {
  // Starts as the BRIDGE_HEADER bytes and grows at the end with each field, so its size at any
  // moment is the message's total length, header included.
  std::vector<unsigned char> b;
  // The length isn't known yet, so the header is made with 0 and send() fills it in.
  explicit Packet(uint32_t type) : b(BRIDGE_HEADER) { bridge_put_header(b.data(), 0, type); }
  void i32(int32_t v) {
    // The place is kept as an offset, not a pointer, because the resize may move the buffer; the
    // address is taken only afterwards.
    size_t at = b.size();
    b.resize(at + 4);
    be_put(&b[at], (uint32_t)v);
  }
  // Unlike the integers, which i32 writes in network order, a real goes out little-endian; both
  // take 4 bytes.
  void f32(float v) {
    size_t at = b.size();
    b.resize(at + 4);
    le_put_f32(&b[at], v);
  }
  // The terminating zero is part of the field and is what separates one name from the next: "ab"
  // takes 3 bytes, and an empty name still takes 1, so a column of n names always holds n
  // terminators.
  void name(const char *s) {
    size_t n = strlen(s) + 1;
    b.insert(b.end(), s, s + n);
  }
  /* The X, Y and Z columns of links 1..n (their absolute positions, m). */
  void positions(const IdxVec<AfLink *> &v, int n) {
    // Whole columns, not triples: for n = 2 the order on the wire is X1 X2 Y1 Y2 Z1 Z2.
    for (int i = 1; i <= n; i++) f32(v[i]->X);
    for (int i = 1; i <= n; i++) f32(v[i]->Y);
    for (int i = 1; i <= n; i++) f32(v[i]->height);
  }
  // Call it once, after the last field: the length is taken from the buffer as it stands, and
  // anything added later would not be sent.
  void send() {
    // The length field is the 4 bytes at offset 8. It is set before the header is echoed, so the
    // log shows the real length and not the 0 from the constructor.
    be_put(&b[8], (uint32_t)b.size());
    if (bridge_echo() > 0) bridge_PrintHeader(b.data());
    int len = (int)b.size();
    bridge_SendAll(b.data(), &len);
  }
};

// Bounds are inclusive, 0..n, so entries run from 1 to n with slot 0 spare; a negative count is
// taken as 0.
template <class T> IdxVec<T> list(int n, const char *name) { return alc_v<T>(0, n > 0 ? n : 0, name); }

bool isAhsPath(const AfLink *L) { return bridge_is_ahs_path(L); }
bool isPlainPath(const AfLink *L) { return L->kind == AFL_KIND_PATH && !bridge_is_ahs_path(L); }
int countLinks(bool (*pick)(const AfLink *)) {
  int n = 0;
  for (AfLink *L = afLinkList; L; L = L->next) n += pick(L);
  return n;
}
bool isTerm(const AfLink *L) { return L->kind == AFL_KIND_TERMINAL; }
bool isDuct(const AfLink *L) { return L->kind == AFL_KIND_DUCT; }
bool isLeak(const AfLink *L) { return L->kind == AFL_KIND_LEAK; }

// Two passes over afLinkList with the same test: the first sizes the vector, the second fills it.
// Entries keep the order of afLinkList, and the position i found here is the one the message
// columns use, so the link list must not change between the passes.
IdxVec<AfLink *> linkList(bool (*pick)(const AfLink *), int *count, const char *name) {
  *count = countLinks(pick);
  IdxVec<AfLink *> v = list<AfLink *>(*count, name);
  int i = 0;
  for (AfLink *L = afLinkList; L; L = L->next)
    if (pick(L)) v[++i] = L;
  return v;
}

bool announcedCtrl(const ControlNode *c, int kind) {
  return c && c->kind == kind && c->name[0] && strcmp(c->name, "<none>") != 0;
}
// Counts the announced nodes of one kind, then fills the list in CtLst order. Names aren't stored,
// so sendCtrlInfo has to go through CtLst again for them.
IdxVec<BridgeCtrlRef> ctrlList(int kind, int *count, const char *name) {
  int n = 0;
  for (int i = 1; i <= CtLst.count; i++) n += announcedCtrl(CtLst.vec[i], kind);
  *count = n;
  IdxVec<BridgeCtrlRef> v = list<BridgeCtrlRef>(n, name);
  int filled = 0;
  for (int i = 1; i <= CtLst.count && filled < n; i++) {
    const ControlNode *c = CtLst.vec[i];
    if (!announcedCtrl(c, kind)) continue;
    // Keeps a pointer to the output word instead of its value, so whoever reads through it gets
    // the value of that moment.
    v[++filled] = BridgeCtrlRef{c->nr, ctrl_output_ref(c)};
  }
  // Reached with fewer entries than were counted only if the two passes disagree; the list is
  // still returned, with *count as first counted.
  if (filled != n)
    errorReport(ERROR_SEV, __FILE__, __LINE__,
                kind == CTRL_KIND_SET ? "bridge: incorrect input control node count." : "bridge: incorrect output control node count.",
                "");
  return v;
}

// 0 stands for everything that is not a numbered zone: no node, the ambient node, or a node of
// another kind such as a junction.
int zoneNumber(const AfNode *n) { return n && n->kind == AFN_KIND_ZONE && n != afAmbient ? n->itemNr : 0; }

/* Number of a link's airflow element among the project's elements; 0 for a built-in one. */
int elementNumber(const FlowElement *e) {
  // Compares addresses, not names, so bridge.elmtList has to be made first. The search is linear
  // and runs once per path, and again for each path when the echo is on.
  for (int i = 1; i <= bridge.counts.nelmt; i++)
    if (bridge.elmtList[i] == e) return i;
  return 0;
}

/* AHS path type and the zone it serves: recirculation 2, outdoor air 3, exhaust 4 (zone
 * 0); supply/return: 0 return (to an AHS node), 1 supply (from one), else -1 and zone -1. */
void ahsPathType(const AfLink *L, int *type, int *zone) {
  // The order of the tests decides: a flagged path keeps its flag's type even if one end is an AHS
  // node, and with AHS nodes at both ends the path counts as a return. Example: from zone 3 into
  // an AHS node without any of the three flags gives type 0, zone 3.
  if (L->envFlags & AFL_AHS_REC) *type = 2, *zone = 0;
  else if (L->envFlags & AFL_AHS_OA) *type = 3, *zone = 0;
  else if (L->envFlags & AFL_AHS_EXH) *type = 4, *zone = 0;
  else if (L->to && (L->to->flags & AFN_AHSZ)) *type = 0, *zone = zoneNumber(L->from);
  else if (L->from && (L->from->flags & AFN_AHSZ)) *type = 1, *zone = zoneNumber(L->to);
  else *type = -1, *zone = -1;
}

const char *ahsTypeName(int type) {
  static const char *const names[] = {"ret", "sup", "rec", "out", "exh"};
  return type >= 0 && type <= 4 ? names[type] : "???";
}

void logEnd(void) {
  if (bridge_echo() > 0) xlog_printf("-------------\n");
}

/* ---- the messages ---- */

void sendBuildingInfo(void) {
  Packet p(BLDG_INFO_MSG);
  p.name(_prjname);
  p.send();
  if (bridge_echo() > 0) xlog_printf("building name = %s\n", _prjname);
  logEnd();
}

void bridge_SendSimParmInfo(void) {
  const RunControl *rc = simRc;
  Packet p(SIMPARM_INFO_MSG);
  // With no run control, five zeros are sent, so the message has the same length either way.
  int32_t v[5] = {rc ? rc->date_0 : 0, rc ? rc->date_1 : 0, rc ? rc->time_0 : 0, rc ? rc->time_1 : 0,
                  rc ? rc->t_step : 0};
  for (int32_t x : v) p.i32(x);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("date 0 = %s\n", dayToDate(v[0]));
    xlog_printf("date 1 = %s\n", dayToDate(v[1]));
    xlog_printf("time 0 = %s\n", secToTime(v[2]));
    xlog_printf("time 1 = %s\n", secToTime(v[3]));
    xlog_printf("timestep = %s\n", secToTime(v[4]));
  }
  logEnd();
}

void bridge_SendAgentInfo(void) {
  int n = bridge.counts.nagent;
  Packet p(AGENT_INFO_MSG);
  p.i32(n);
  for (int k = 1; k <= n; k++) p.i32(k);
  // agent c + 1 is the species at column c of the contaminants line
  for (int c = 0; c < n; c++) p.name(Ctm[ctmAtColumn(c)] ? Ctm[ctmAtColumn(c)]->head.name : "");
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num agents = %d\nagent  name:\n", n);
    for (int c = 0; c < n; c++) xlog_printf("%5d  %s\n", c + 1, Ctm[ctmAtColumn(c)] ? Ctm[ctmAtColumn(c)]->head.name : "");
  }
  logEnd();
}

void bridge_SendElementInfo(void) {
  int n = bridge.counts.nelmt;
  Packet p(ELEMENT_INFO_MSG);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.name(bridge.elmtList[i]->head.name);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num elements = %d\n elmt  name:\n", n);
    for (int i = 1; i <= n; i++) xlog_printf("%5d  %s\n", i, bridge.elmtList[i]->head.name);
  }
  logEnd();
}

// Three columns in turn: numbers, present values, names. The kind must be the one v was made with,
// since the names are picked from CtLst by that kind and matched to v by order alone.
void sendCtrlInfo(uint32_t type, const IdxVec<BridgeCtrlRef> &v, int n, int kind) {
  Packet p(type);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.i32(v[i].nr);
  // A node without an output word is sent as 0.
  for (int i = 1; i <= n; i++) p.f32(v[i].out ? *v[i].out : 0.0f);
  // Here c runs over all control nodes while i moves on only at an announced one, so the i-th name
  // belongs to v[i]; the test on i keeps the names from outnumbering the n announced.
  for (int i = 1, c = 1; c <= CtLst.count; c++)
    if (announcedCtrl(CtLst.vec[c], kind) && i <= n) {
      p.name(CtLst.vec[c]->name);
      i++;
    }
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num nodes = %d\n node  value  name:\n", n);
    for (int i = 1; i <= n; i++) xlog_printf("%5d %6g\n", v[i].nr, v[i].out ? (double)*v[i].out : 0.0);
  }
  logEnd();
}

// Takes only indices above 0 and stops at the end of the list. Indices 5, 0, 7 therefore become
// entries 1 = 5 and 2 = 7, with nenv = 2: a position in envList counts openings, not links.
void envAppend(int e) {
  if (e > 0 && bridge.counts.nenv < bridge.envList.hi) bridge.envList[++bridge.counts.nenv] = e;
}

/* The envelope index column of links 1..n; each opening takes the next place of the list. */
void envColumn(Packet &p, const IdxVec<AfLink *> &v, int n) {
  // Every link sends its index, 0 included, so the column has n entries even when fewer are added
  // to the list.
  for (int i = 1; i <= n; i++) {
    p.i32(v[i]->envIndex);
    envAppend(v[i]->envIndex);
  }
}

// Has to go out before the AHS path and terminal messages: it sets nenv back to 0 and they append
// to what it leaves. Sent later, it would drop their openings from the list.
void bridge_SendPathInfo(void) {
  int n = bridge.counts.np;
  Packet p(PATH_INFO_MSG);
  p.i32(n);
  bridge.counts.nenv = 0;   // the path message starts the envelope list anew
  for (int i = 1; i <= n; i++) p.i32(bridge.paths[i]->itemNr);
  envColumn(p, bridge.paths, n);
  for (int i = 1; i <= n; i++) p.i32(elementNumber(bridge.paths[i]->element));
  for (int i = 1; i <= n; i++) p.i32(zoneNumber(bridge.paths[i]->from));
  for (int i = 1; i <= n; i++) p.i32(zoneNumber(bridge.paths[i]->to));
  p.positions(bridge.paths, n);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num paths = %d\n path  ambt  elmt  frmz  tozn    X       Y       Z\n", n);
    for (int i = 1; i <= n; i++) {
      const AfLink *L = bridge.paths[i];
      xlog_printf("%5d %5d %5d %5d %5d %7.2f %7.2f %7.2f\n", L->itemNr, L->envIndex, elementNumber(L->element),
                  zoneNumber(L->from), zoneNumber(L->to), (double)L->X, (double)L->Y, (double)L->height);
    }
  }
  logEnd();
}

void bridge_SendAhspInfo(void) {
  int n = bridge.counts.nahsp;
  Packet p(AHSP_INFO_MSG);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.i32(bridge.ahspList[i]->itemNr);
  envColumn(p, bridge.ahspList, n);
  // One slot more than n because the indices start at 1. Types and zones are worked out together
  // but sent as two separate columns, and the echo uses them again.
  std::vector<int> type((size_t)n + 1), zone((size_t)n + 1);
  for (int i = 1; i <= n; i++) ahsPathType(bridge.ahspList[i], &type[i], &zone[i]);
  for (int i = 1; i <= n; i++) p.i32(type[i]);
  for (int i = 1; i <= n; i++) p.i32(zone[i]);
  for (int i = 1; i <= n; i++) p.i32(bridge.ahspList[i]->ahs);
  p.positions(bridge.ahspList, n);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num AHS paths = %d\n path  ambt  type  zone   ahs    X       Y       Z\n", n);
    for (int i = 1; i <= n; i++) {
      const AfLink *L = bridge.ahspList[i];
      xlog_printf("%5d %5d %5s %5d %5d %7.2f %7.2f %7.2f\n", L->itemNr, L->envIndex, ahsTypeName(type[i]), zone[i],
                  L->ahs, (double)L->X, (double)L->Y, (double)L->height);
    }
  }
  logEnd();
}

void bridge_SendAhsInfo(void) {
  int n = bridge.counts.nahs;
  Packet p(AHS_INFO_MSGTYPE);
  p.i32(n);
  // The systems are numbered by their position in AhsLst, so a null entry keeps its number and
  // gets an empty name.
  for (int i = 1; i <= n; i++) p.i32(i);
  for (int i = 1; i <= n; i++) p.name(AhsLst.vec[i] ? AhsLst.vec[i]->head.name : "");
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num AHS = %d\n  ahs name\n", n);
    for (int i = 1; i <= n; i++) xlog_printf("%5d %s\n", i, AhsLst.vec[i] ? AhsLst.vec[i]->head.name : "");
  }
  logEnd();
}

// No number column is sent: a zone is known by its position, 1..nz, in each of the columns level,
// AHS flag, volume and name.
void bridge_SendZoneInfo(void) {
  int n = bridge.counts.nz;
  Packet p(ZONE_INFO_MSG);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.i32(bridge.zoneList[i]->level ? bridge.zoneList[i]->level->nr : 0);
  for (int i = 1; i <= n; i++) p.i32((bridge.zoneList[i]->flags & AFN_AHSZ) ? 1 : 0);
  for (int i = 1; i <= n; i++) p.f32(bridge.zoneList[i]->volume);
  // The project's zone record gives the name where there is one; otherwise the network node's own
  // name is used.
  for (int i = 1; i <= n; i++) p.name(ZnLst.vec[i] ? ZnLst.vec[i]->name : bridge.zoneList[i]->name);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num zones = %d\n index     # level   AHS    vol  name\n", n);
    for (int i = 1; i <= n; i++) {
      const AfNode *z = bridge.zoneList[i];
      xlog_printf("%5d %5d %5d %5d %7.2f  %s\n", i, z->itemNr, z->level ? z->level->nr : 0,
                  (z->flags & AFN_AHSZ) ? 1 : 0, (double)z->volume, z->name);
    }
  }
  logEnd();
}

// 0 when the junction or its zone is missing, when the zone is the ambient, or when the zone's
// number is not above 0.
int jctZoneNumber(const Junction *j) { return j && j->zone && j->zone != &AmbientZone && j->zone->nr > 0 ? j->zone->nr : 0; }

void bridge_SendJctInfo(void) {
  int n = bridge.counts.njct;
  Packet p(JCT_INFO_MSG);
  p.i32(n);
  // Type and zone come from the project's junction records, not from bridge.jctList; a missing
  // record is sent as type 0, zone 0.
  for (int i = 1; i <= n; i++) p.i32(JctLst.vec[i] && JctLst.vec[i]->t ? 1 : 0);
  for (int i = 1; i <= n; i++) p.i32(jctZoneNumber(JctLst.vec[i]));
  p.send();
  xlog_printf("Jct Info Message:\nnum jcts = %d\n", n);
  for (int i = 1; i <= n; i++) {
    const Junction *j = JctLst.vec[i];
    xlog_printf("%5d %5d %s %5d\n", i, j ? j->nr : 0, j && j->t ? "term" : "junc", jctZoneNumber(j));
  }
  logEnd();
}

void bridge_SendTermInfo(void) {
  int n = bridge.counts.nterm;
  Packet p(TERM_INFO_MSG);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.i32(bridge.termList[i]->itemNr);
  envColumn(p, bridge.termList, n);
  p.positions(bridge.termList, n);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num terms = %d\n term  ambt    X       Y       Z\n", n);
    for (int i = 1; i <= n; i++) {
      const AfLink *L = bridge.termList[i];
      xlog_printf("%5d %5d %7.2f %7.2f %7.2f\n", L->itemNr, L->envIndex, (double)L->X, (double)L->Y, (double)L->height);
    }
  }
  logEnd();
}

// Serves the leak and duct messages, whose content is just a count and the item numbers; the echo
// lists the single numbers for ducts only.
void sendNumbers(uint32_t type, const IdxVec<AfLink *> &v, int n, const char *label) {
  Packet p(type);
  p.i32(n);
  for (int i = 1; i <= n; i++) p.i32(v[i]->itemNr);
  p.send();
  if (bridge_echo() > 0) {
    xlog_printf("num %s = %d\n", label, n);
    if (type == DUCT_INFO_MSG) {
      xlog_printf(" duct\n");
      for (int i = 1; i <= n; i++) xlog_printf("%5d\n", v[i]->itemNr);
    }
  }
  logEnd();
}

void logLists(void) {
  if (bridge_echo() <= 0) return;
  const BridgeCounts &c = bridge.counts;
  xlog_printf("Bridge Lists:\nzones:");
  for (int i = 1; i <= c.nz; i++) xlog_printf(" %d", bridge.zoneList[i]->nr);
  xlog_printf("\npaths:");
  for (int i = 1; i <= c.np; i++) xlog_printf(" %d", bridge.paths[i]->nr);
  xlog_printf("\nelements:");
  for (int i = 1; i <= c.nelmt; i++) xlog_printf(" %s", bridge.elmtList[i]->head.name);
  xlog_printf("\nenvelope:");
  for (int i = 1; i <= c.nenv; i++) xlog_printf(" %d", bridge.envList[i]);
  xlog_printf("\ncontrol nodes:");
  for (int i = 1; i <= c.nin; i++) xlog_printf(" %d", bridge.inodeList[i].nr);
  xlog_printf("\ncontrol output nodes:");
  for (int i = 1; i <= c.nout; i++) xlog_printf(" %d", bridge.onodeList[i].nr);
  xlog_printf("\n");
}

}  // namespace

// May be called again at any time, as the old list is freed first. Room is made for the larger of
// afLinkCount and pathCount, but only entries 1..pathCount are filled.
void bridge_MakePathList(void) {
  bridge.pathList = free_v(bridge.pathList, "bridge_path_list");
  bridge.pathCount = afPathLinks ? afPathLinks.hi : 0;
  bridge.pathList = list<AfLink *>(afLinkCount > bridge.pathCount ? afLinkCount : bridge.pathCount, "bridge_path_list");
  for (int p = 1; p <= bridge.pathCount; p++) bridge.pathList[p] = afPathLinks[p];
}

// Each count is set together with its list, so the two always agree. The path list is made only if
// missing; the other lists are assigned without freeing what was there, so bridge_FreeLists must
// come before a second call.
void bridge_make_lists(void) {
  BridgeCounts &c = bridge.counts;
  c = BridgeCounts{};
  if (!bridge.pathList) bridge_MakePathList();
  bridge.paths = linkList(isPlainPath, &c.np, "bridge paths");
  bridge.ahspList = linkList(isAhsPath, &c.nahsp, "bridge AHS paths");
  bridge.termList = linkList(isTerm, &c.nterm, "bridge terminals");
  bridge.ductList = linkList(isDuct, &c.nduct, "bridge ducts");
  bridge.leakList = linkList(isLeak, &c.nleak, "bridge leaks");
  c.nz = afZoneNodes ? afZoneNodes.hi : 0;
  bridge.zoneList = list<AfNode *>(c.nz, "bridge_zone_list");
  for (int i = 1; i <= c.nz; i++) bridge.zoneList[i] = afZoneNodes[i];
  c.njct = afJctNodes ? afJctNodes.hi : 0;
  bridge.jctList = list<AfNode *>(c.njct, "bridge_jct_list");
  for (int i = 1; i <= c.njct; i++) bridge.jctList[i] = afJctNodes[i];
  c.nelmt = AfeIdx ? AfeIdx.hi : 0;
  bridge.elmtList = list<FlowElement *>(c.nelmt, "bridge_elmt_list");
  for (int i = 1; i <= c.nelmt; i++) bridge.elmtList[i] = AfeIdx[i];
  bridge.inodeList = ctrlList(CTRL_KIND_SET, &c.nin, "bridge_inode_list");
  bridge.onodeList = ctrlList(CTRL_KIND_PAS_NODE, &c.nout, "bridge_onode_list");
  c.nahs = AhsLst.count > 0 ? AhsLst.count : 0;
  // This list and ctmList are made only when there is something to hold, unlike the others; check
  // the count before using an entry.
  if (c.nahs > 0) bridge.poaList = alc_v<float>(0, c.nahs, "bridge_poa_list");
  c.nagent = nctm > 0 ? nctm : 0;
  if (c.nagent > 0) bridge.ctmList = alc_v<int32_t>(0, c.nagent, "bridge_ctm_list");
  // Every announced opening has an envelope index; no more can be announced than exist.
  bridge.envList = list<int32_t>(c.np + c.nahsp + c.nterm, "bridge_env_list");
  // Fills the list in the order the path, AHS path and terminal messages will fill it again. Doing
  // it here as well gives a correct nenv when nothing is sent, as in bridge_test_session.
  c.nenv = 0;
  for (int i = 1; i <= c.np; i++) envAppend(bridge.paths[i]->envIndex);
  for (int i = 1; i <= c.nahsp; i++) envAppend(bridge.ahspList[i]->envIndex);
  for (int i = 1; i <= c.nterm; i++) envAppend(bridge.termList[i]->envIndex);
}

// Call it after the counts are final, since they decide the size. The old buffer goes first
// because free_e needs the size it was made with, which the next line overwrites.
void bridge_make_buffer(void) {
  if (bridge.msgbuf) bridge.msgbuf = (unsigned char *)free_e(bridge.msgbuf, bridge.msgbufSize);
  bridge.msgbufSize = bridge_buffer_size(bridge.counts);
  bridge.msgbuf = (unsigned char *)alc_e(bridge.msgbufSize, "msgbuf");
  bridge.option = 255;
  bridge.rd = 0;
  bridge.rt = 0;
}

// The lists come first because every later message reads them, and the buffer comes last because
// the path messages rebuild nenv on the way.
void bridge_SendStartupMessages(void) {
  bridge_make_lists();
  const BridgeCounts &c = bridge.counts;
  sendBuildingInfo();
  bridge_SendSimParmInfo();
  bridge_SendAgentInfo();
  bridge_SendElementInfo();
  sendCtrlInfo(INPUT_CTRL_INFO_MSG, bridge.inodeList, c.nin, CTRL_KIND_SET);
  sendCtrlInfo(OUTPUT_CTRL_INFO_MSG, bridge.onodeList, c.nout, CTRL_KIND_PAS_NODE);
  bridge_SendPathInfo();
  bridge_SendAhspInfo();
  bridge_SendAhsInfo();
  bridge_SendZoneInfo();
  bridge_SendJctInfo();
  bridge_SendTermInfo();
  sendNumbers(LEAK_INFO_MSG, bridge.leakList, c.nleak, "leaks");
  sendNumbers(DUCT_INFO_MSG, bridge.ductList, c.nduct, "ducts");
  // c refers to the live counts, so nenv is what the three messages have just appended. A
  // difference is only logged; the start-up goes on.
  if (simRc && simRc->list > 0 && envOpeningCount != c.nenv) xlog_printf("_nEnvPaths_Wpc != _num_envp\n");
  bridge_make_buffer();
  if (bridge_echo() > 1) xlog_printf("Bridge: buffer size: %d\n", (int)bridge.msgbufSize);
  logLists();
}

// Does nothing unless the bridge is connected, nor for a run whose mode decodes as afTest; in both
// cases no lists are made and the wind setting is left as it was.
void bridge_startup(RunControl *rc) {
  if (bridge.state != BRIDGE_CONNECTED) return;
  if (rc && run_mode_decode(rc).afTest) return;
  // The bridge supplies the wind only if it is set to do so and the run's wp is 0; a missing run
  // control doesn't prevent it.
  afSim.windFromBridge = bridge_sets_wind && (!rc || rc->wp == 0);
  // Made anew here because bridge_make_lists would keep a list that already exists.
  bridge_MakePathList();
  bridge_SendStartupMessages();
}

// Frees the vectors and the packet buffer, not the links, nodes and elements they point to. The
// counts go back to 0 with them, so a loop over 1..count finds nothing to visit.
void bridge_FreeLists(void) {
  if (bridge.msgbuf) bridge.msgbuf = (unsigned char *)free_e(bridge.msgbuf, bridge.msgbufSize);
  bridge.msgbufSize = 0;
  bridge.pathList = free_v(bridge.pathList, "bridge_path_list");
  bridge.paths = free_v(bridge.paths, "bridge paths");
  bridge.ahspList = free_v(bridge.ahspList, "bridge AHS paths");
  bridge.termList = free_v(bridge.termList, "bridge terminals");
  bridge.ductList = free_v(bridge.ductList, "bridge ducts");
  bridge.leakList = free_v(bridge.leakList, "bridge leaks");
  bridge.zoneList = free_v(bridge.zoneList, "bridge_zone_list");
  bridge.jctList = free_v(bridge.jctList, "bridge_jct_list");
  bridge.elmtList = free_v(bridge.elmtList, "bridge_elmt_list");
  bridge.inodeList = free_v(bridge.inodeList, "bridge_inode_list");
  bridge.onodeList = free_v(bridge.onodeList, "bridge_onode_list");
  bridge.envList = free_v(bridge.envList, "bridge_env_list");
  bridge.ctmList = free_v(bridge.ctmList, "bridge_ctm_list");
  bridge.poaList = free_v(bridge.poaList, "bridge_poa_list");
  bridge.counts = BridgeCounts{};
  bridge.pathCount = 0;
}

// Prepares the session as a start-up would, but sends no message: lists, then the buffer sized
// from them, then the state set to connected.
void bridge_test_session(void) {
  bridge_MakePathList();
  bridge_make_lists();
  bridge_make_buffer();
  bridge.state = BRIDGE_CONNECTED;
  bridge.terminated = 0;
  bridge.sendFailed = 0;
}

// The lists are freed before the session is overwritten, or their pointers would be lost. Only the
// byte source survives; everything else returns to its initial value, so the state is 0, no
// bridge.
void bridge_reset(void) {
  bridge_FreeLists();
  BridgeIo io = bridge.io;
  bridge = BridgeSession();
  bridge.io = io;
}
