// prj-read-ctrl: readers of the control super elements and control nodes, the control
// kind keyword table with each kind's data reader, and linkControls, which turns the
// nodes' numbers into references once the whole project is read.
#include <cstring>

#include "prj-read-util.h"

// A keyword's position in this table is its kind number, and the same number indexes
// CtrlDataReaders, so an entry can only be added or moved together with its reader and the
// constants below. "sns" stands at both 0 and 36, which is why the code has two sensor constants.
const char *const CtrlKindKeywords[] = {
    "sns", "sch", "set", "cvf", "dvf", "log", "pas", "mod", "hys", "abs", "bin", "dls", "dlx",
    "int", "rav", "inv", "and", "or",  "xor", "add", "sub", "mul", "div", "sum", "avg", "max",
    "min", "lls", "uls", "lbs", "ubs", "llc", "ulc", "pc1", "pi1", "sup", "sns", "exp", "lgn",
    "lg1", "pow", "sqt", "ply", "sin", "cos", "tan", "mdu", "cel", "flr", "sph",
#if defined(NORVEL_ENGINE)
    // the engine's integrating report kinds: "irs" 50, "ars" 51
    "irs", "ars",
#endif
    ""};

// The engine accepts two kinds more than the shared table: with "ars" at 51 the count is 52, so 51
// passes the check in readControls and 52 is refused.
int ctrlKindCount(void) { return PRJ_ENGINE ? CTRL_ARS + 1 : CTRL_KINDS; }

// These are positions in CtrlKindKeywords. isInputList relies on the four input-list kinds, "sum"
// 23 to "min" 26, staying next to each other.
enum { CTRL_LOG = 5, CTRL_SNS2 = 36, CTRL_SUM = 23, CTRL_MIN = 26, CTRL_UNKNOWN = CTRL_KINDS };


/* What a kind's data reader needs besides the stream. */
struct CtrlReadCtx {
  BlockPool **pool;
  NamedList *species;
  int32_t position;   // node position, for messages
};

typedef void *(*CtrlDataReader)(CtrlReadCtx *cx);

// Takes one record from the pool, so nothing here is freed singly. The readers assign only what
// they read and may return early; the fields they skip keep what blk_alc put there, and later
// tests such as the one on cnode in linkInputList depend on that.
template <class T> static T *newData(CtrlReadCtx *cx, const char *tag) {
  return static_cast<T *>(blk_alc(cx->pool, sizeof(T), tag));
}

// For kinds that carry no data line. The node's data stays null, so code that handles nodes of
// mixed kinds has to test it.
static void *rdNone(CtrlReadCtx *) { return nullptr; }

static void *rdSns(CtrlReadCtx *cx) {
  CtrlSns *d = newData<CtrlSns>(cx, "sns");
  d->offset = readFloat(RD_LINE_START);
  d->gain = readFloat(RD_NEXT);
  d->tau = readFloat(RD_NEXT);
  d->spare = readFloat(RD_NEXT);
  d->item = readInt(RD_NEXT);
  d->type = readShort(RD_NEXT);
  d->measure = readShort(RD_NEXT);
  d->X = readFloat(RD_NEXT);
  d->Y = readFloat(RD_NEXT);
  d->relHt = readFloat(RD_NEXT);
  d->u = readShort(RD_NEXT);
  char name[NAMELEN];
  // The name is read first whatever the measure is, so that the stream moves past it; only measure
  // 0 turns it into a species reference.
  if (rdName(name, NAMELEN, RD_NEXT, "sensor species name") && d->measure == 0)
    d->spcs = prjSpeciesRef(cx->species, name);
  return d;
}

static void *rdSch(CtrlReadCtx *cx) {
  CtrlSch *d = newData<CtrlSch>(cx, "sch");
  int32_t nr = readInt(RD_LINE_START);
  // Number 0 means no schedule and passes silently. A valid number also raises the schedule's use
  // count, once for each node that names it.
  if (nr && refOk(nr, 1, WshLst.count, "Invalid schedule number, node ", cx->position)) {
    d->sch = WshLst.vec[nr];
    d->sch->head.used++;
  }
  return d;
}

// Serves four kinds, "set", "lbs", "ubs" and "pc1", that hold a single number.
static void *rdValue(CtrlReadCtx *cx) {
  CtrlValue *d = newData<CtrlValue>(cx, "set");
  d->value = readFloat(RD_LINE_START);
  return d;
}

static void *rdCdv(CtrlReadCtx *cx) {
  CtrlCdv *d = newData<CtrlCdv>(cx, "cdv");
  rdName(d->name, NAMELEN, RD_LINE_START, "value name");
  return d;
}

static void *rdLog(CtrlReadCtx *cx) {
  CtrlLog *d = newData<CtrlLog>(cx, "log");
  d->offset = readFloat(RD_LINE_START);
  d->gain = readFloat(RD_NEXT);
  d->flag = readShort(RD_NEXT);
  if (PRJ_ENGINE) d->flag = 0;   // the editor's value; the engine has no use for it
  rdName(d->header, sizeof d->header, RD_NEXT, "report header");
  rdName(d->units, sizeof d->units, RD_NEXT, "report units");
  return d;
}

static void *rdMod(CtrlReadCtx *cx) {
  CtrlMod *d = newData<CtrlMod>(cx, "mod");
  d->offset = readFloat(RD_LINE_START);
  d->gain = readFloat(RD_NEXT);
  return d;
}

static void *rdHys(CtrlReadCtx *cx) {
  CtrlHys *d = newData<CtrlHys>(cx, "hys");
  d->slack = readFloat(RD_LINE_START);
  d->gain = readFloat(RD_NEXT);
  d->position = readFloat(RD_NEXT);
  return d;
}

// Unlike the schedule number in rdSch, 0 is not accepted here: the range starts at 1, so it is
// reported and gives null. The used field is set to 1 as a mark and does not count references.
static DaySchedule *daySchedRef(int32_t nr, int32_t position) {
  if (!refOk(nr, 1, DshLst.count, "Invalid day-schedule number, node ", position)) return nullptr;
  DshLst.vec[nr]->head.used = 1;
  return DshLst.vec[nr];
}

static void *rdDls(CtrlReadCtx *cx) {
  CtrlDls *d = newData<CtrlDls>(cx, "dls");
  int32_t rise = readInt(RD_LINE_START);
  int32_t fall = readInt(RD_NEXT);
  d->rise = daySchedRef(rise, cx->position);
  d->fall = daySchedRef(fall, cx->position);
  return d;
}

static void *rdDlx(CtrlReadCtx *cx) {
  CtrlDlx *d = newData<CtrlDlx>(cx, "dlx");
  d->rise = readTime(RD_LINE_START);
  d->fall = readTime(RD_NEXT);
  return d;
}

// Allocates the record without reading anything from the stream.
static void *rdIntBlock(CtrlReadCtx *cx) { return newData<CtrlInt>(cx, "int"); }

static void *rdRav(CtrlReadCtx *cx) {
  CtrlRav *d = newData<CtrlRav>(cx, "rav");
  d->span = readTime(RD_LINE_START);
  return d;
}

// Reads the input count and then that many node numbers. The numbers can name nodes further down
// the list, so they are kept in cnode until all nodes exist; in the editor linkInputList then
// turns them into the references in pc.
static void *rdSum(CtrlReadCtx *cx) {
  CtrlSum *d = newData<CtrlSum>(cx, "sum");
  if (PRJ_ENGINE) {
    // A 16-bit count; the numbers live in the pool with the node (binding the inputs drops
    // them), and a vector of the inputs' values.
    int32_t m = readShort(RD_LINE_START);
    if (!prjCountOk(m, "input")) return d;
    d->cnode = prjVec<int32_t>(cx->pool, 0, m + 1, "cnode");
    if (!d->cnode) return d;
    d->vals = prjVec<float>(cx->pool, 0, m - 1, "vals");
    d->m = m;
    for (int32_t k = 1; k <= m; k++) d->cnode[k] = readInt(RD_NEXT);
    return d;
  }
  int32_t m = readInt(RD_LINE_START);
  if (!prjCountOk(m, "input")) return d;
  d->pc = prjVec<ControlNode *>(cx->pool, 0, m + 1, "pc");
  if (!d->pc) return d;
  d->cnode = prjVec<int32_t>(cx->pool, 0, m + 1, "cnode");
  if (!d->cnode) return d;
  // m is set only once both vectors exist, so an early return never leaves a count without the
  // storage for it. With m = 3 the numbers go to cnode[1] to cnode[3]; index 0 is not filled.
  d->m = m;
  for (int32_t k = 1; k <= m; k++) d->cnode[k] = readInt(RD_NEXT);
  return d;
}

static void *rdPic(CtrlReadCtx *cx) {
  CtrlPic *d = newData<CtrlPic>(cx, "pic");
  d->Kp = readFloat(RD_LINE_START);
  d->Ki = readFloat(RD_NEXT);
  d->prevOut = readFloat(RD_NEXT);
  d->prevIn = readFloat(RD_NEXT);
  return d;
}

// In the editor this needs SELst to be filled already, because the sub vector is sized from the
// element's nn. Its entries are set later by linkSuperNode, when the nodes that follow this one
// have been read.
static void *rdSup(CtrlReadCtx *cx) {
  if (PRJ_ENGINE) {
    // The engine skips the super elements; their nodes are in the list already.
    for (int k = 0; k < 3; k++) (void)readShort(k == 0 ? RD_LINE_START : RD_NEXT);
    return nullptr;
  }
  CtrlSup *d = newData<CtrlSup>(cx, "sup");
  d->value = readShort(RD_LINE_START);
  int32_t se = readInt(RD_NEXT);
  d->inNr = readInt(RD_NEXT);
  d->outNr = readInt(RD_NEXT);
  if (!refOk(se, 1, SELst.count, "Invalid super element number, node ", cx->position)) return d;
  d->se = SELst.vec[se];
  // A super node inside a super element can name an element that comes later in the file.
  // SELst.count already holds the full count then, so refOk accepts the number although the entry
  // may still be null.
  if (!d->se) return d;
  d->se->head.used++;
  d->sub = prjVec<ControlNode *>(cx->pool, 1, d->se->nn, "CtSnLst");
  return d;
}

static void *rdPly(CtrlReadCtx *cx) {
  CtrlPoly *d = newData<CtrlPoly>(cx, "poly");
  d->order = readInt(RD_LINE_START);
  // An order of n means n + 1 coefficients, so order 9 fills coef[0] to coef[9] and is the highest
  // that fits. After the error the order becomes -1, which makes a loop from 0 to order run zero
  // times over coefficients that were not read.
  if (d->order > PLY_MAXCOEF - 1) {
    // The record holds ten coefficients.
    prjError("Polynomial order above 9, node ", cx->position);
    d->order = -1;
    return d;
  }
  for (int32_t k = 0; k <= d->order; k++) d->coef[k] = readFloat(RD_NEXT);
  if (PRJ_ENGINE && d->order >= 0) {   // a negative order has no coefficients
    // The engine gets its own copy, sized to the order: order 2 takes three floats.
    d->polya = static_cast<float *>(prjAlloc(cx->pool, sizeof(float) * (size_t)(d->order + 1), "polya"));
    for (int32_t k = 0; d->polya && k <= d->order; k++) d->polya[k] = d->coef[k];
  }
  return d;
}

static void *rdOneInt(CtrlReadCtx *cx) {
  CtrlInt *d = newData<CtrlInt>(cx, "int");
  d->value = readInt(RD_NEXT);
  return d;
}

/* Data reader of each kind, indexed by kind; the last entry serves a keyword that is not
 * in the table (one integer, as the engine's "irs" and "ars"). */
static const CtrlDataReader CtrlDataReaders[CTRL_KINDS + 1] = {
    rdSns,  rdSch,  rdValue, rdCdv,  rdCdv,  rdLog,   rdNone,  rdMod,    rdHys, rdNone, // 0-9
    rdNone, rdDls,  rdDlx,  rdIntBlock, rdRav, rdNone, rdNone, rdNone,  rdNone, rdNone, // 10-19
    rdNone, rdNone, rdNone, rdSum,  rdSum,  rdSum,   rdSum,   rdNone,   rdNone, rdValue, // 20-29
    rdValue, rdNone, rdNone, rdValue, rdPic, rdSup,  rdSns,   rdNone,   rdNone, rdNone, // 30-39
    rdNone, rdNone, rdPly,  rdNone, rdNone, rdNone,  rdNone,  rdNone,   rdNone, rdNone, // 40-49
    rdOneInt};

/* ---- control nodes ------------------------------------------------------------------- */

int readControls(BlockPool **pool, int32_t *capacity, NamedList *species,
                 IdxVec<ControlNode *> *vec, int project) {
  // Reads a list of nodes, either the project's or the sub-nodes of one super element. Each node
  // is a line of numbers and a name, a description line, and then whatever its kind's reader
  // takes. Inputs stay as numbers in c1 and c2 for linkInputs to resolve, since a node may refer
  // to one that has not been read yet.
  int32_t count = rdCount(project ? "control node" : "sub-node");
  *capacity = count + 1;
  // The project's list is a heap vector the editor can grow; a super element's own nodes
  // live in the pool with it.
  if (project)
    *vec = alc_v<ControlNode *>(1, count + 1, "CtLst");
  else
    *vec = prjVec<ControlNode *>(pool, 1, count + 1, "SEnodes");
  if (!*vec) return 0;   // too many sub-nodes for one record (reported)
  // The error count on entry is the baseline: only errors raised from here on stop the loop, not
  // earlier ones.
  int errors = prjErrors();
  CtrlReadCtx cx = {pool, species, 0};
  int32_t read = 0;
  for (int32_t i = 1; i <= count; i++) {
    ControlNode *n = static_cast<ControlNode *>(blk_alc(pool, sizeof(ControlNode), "ctrl"));
    n->nr = readInt(RD_LINE_START);
    rdNumber(n->nr, i, "Control number mis-match: ");
    n->kind = (int16_t)rdKeyword(CtrlKindKeywords, RD_NEXT);
    n->seq = readInt(RD_NEXT);
    n->f = readShort(RD_NEXT);
    n->n = readShort(RD_NEXT);
    int32_t c1 = readInt(RD_NEXT);
    int32_t c2 = readInt(RD_NEXT);
    // An input number is stored only if it lies in 0 to count, which lets linkInputs index the
    // node vector without a check. In a list of 5 nodes, 5 is kept and 6 is reported.
    if (refOk(c1, 0, count, "Invalid control node number, node ", i)) n->c1 = c1;
    if (refOk(c2, 0, count, "Invalid control node number, node ", i)) n->c2 = c2;
    rdName(n->name, NAMELEN, RD_NEXT, "control node name");
    rdLine(n->desc, DESCLEN, "control node description");
    cx.position = i;
    if (PRJ_ENGINE) {
      // This leaves the loop before the data is read and before read is advanced. The node is in
      // the vector, but a super element's node count ends at the one before it.
      if (n->kind >= ctrlKindCount()) {
        prjError("Invalid control type ", n->kind);
        (*vec)[i] = n;
        break;
      }
      // The loop is not left at this point, so the node's data is still read from the stream.
      if (n->seq < 1 || n->seq > count) {
        errorReport(ERROR_SEV, __FILE__, __LINE__, "Control node ", fmtInt(i),
                    " has invalid sequence number", prjWhere(), "");
      }
    }
    // Kinds above the last table index share the final reader: "irs" 50 uses entry 50 directly,
    // and "ars" 51 is brought down to 50.
    n->data = CtrlDataReaders[n->kind <= (int)CTRL_UNKNOWN ? (int)n->kind : (int)CTRL_UNKNOWN](&cx);
    if (PRJ_ENGINE) {
      // Has to follow the data reader, which sets the species reference that the index is taken
      // from. Both sensor kinds are covered.
      if (n->data && (n->kind == CTRL_SNS || n->kind == CTRL_SNS2))
        n->spcsIdx = prjSpeciesIndex(static_cast<CtrlSns *>(n->data)->spcs);
      // Sub-nodes of super elements come through here too, so their log nodes are included in the
      // count.
      if (n->kind == CTRL_LOG) CtrlLogCount++;
      prjBindControl(n);
    }
    (*vec)[i] = n;
    // Set before the error test, so a node whose data raised an error still counts as read.
    read = i;
    if (prjErrors() > errors) break;
  }
  // Sub-nodes have no end test of their own; readSuperElements makes one for its whole section.
  if (project) rdEndTest("Controls", errors);
  // The project gets the count from the file even if reading stopped early, so entries near the
  // end may be missing and linkControls tests for null. A super element gets the number of nodes
  // really read, and its nodes 1 to nn are therefore filled.
  return project ? count : read;
}

static int isInputList(int kind) { return kind >= CTRL_SUM && kind <= CTRL_MIN; }

/* Input-list kinds: the listed numbers become references into nodes[1..count]. */
static void linkInputList(ControlNode *n, const IdxVec<ControlNode *> &nodes, int32_t count,
                          int32_t position) {
  CtrlSum *d = static_cast<CtrlSum *>(n->data);
  if (!d || !d->cnode) return;
  for (int32_t k = 1; k <= d->m; k++) {
    int32_t nr = d->cnode[k];
    // The first bad number ends the linking of this node, and the inputs after it get no
    // reference. The numbers are dropped all the same, so a second call on the node returns at
    // once.
    if (!refOk(nr, 1, count, "Invalid input node number, node ", position)) break;
    d->pc[k] = nodes[nr];
  }
  d->cnode = IdxVec<int32_t>();   // the numbers are done with (their piece stays in the pool)
}

/* c1 and c2 were range-checked when read; 0 means no input. */
static void linkInputs(ControlNode *n, const IdxVec<ControlNode *> &nodes) {
  if (n->c1) n->pc1 = nodes[n->c1];
  if (n->c2) n->pc2 = nodes[n->c2];
}


/* ---- control super elements ---------------------------------------------------------- */

/* Icons of kind 186 with a positive item number count towards that node's icons. */
static void countNodeIcons(const Level *lev, const IdxVec<ControlNode *> &nodes, int32_t count,
                           const char *text, int32_t position) {
  for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
    if (ic->kind != ICON_CTRL_NODE || ic->nr <= 0) continue;
    // A bad number skips just this icon, so several bad icons are all reported in one pass.
    if (!refOk(ic->nr, 1, count, text, position)) continue;
    if (nodes[ic->nr]) nodes[ic->nr]->nIcons++;
  }
}

// Reads each super element with its sub-nodes and, if it has icons, its sketch. This has to run
// before the project's own nodes are read, because rdSup looks the elements up in SELst. The
// result is the count from the file, also when an error stopped the loop.
int readSuperElements(NamedList *list, NamedList *species, BlockPool **pool) {
  int32_t count = rdCount("control super element");
  SELst.count = count;
  SELst.vec = alc_v<ControlSuperElement *>(1, count + 1, "SELst");
  int errors = prjErrors();
  for (int32_t i = 1; i <= count; i++) {
    ControlSuperElement *se =
        static_cast<ControlSuperElement *>(blk_alc(pool, sizeof(ControlSuperElement), "ctrlse"));
    se->head.nr = readInt(RD_LINE_START);
    rdNumber(se->head.nr, i, "Element number mis-match: ");
    se->f = readShort(RD_NEXT);
    int32_t inNr = readInt(RD_NEXT);
    int32_t outNr = readInt(RD_NEXT);
    (void)readInt(RD_NEXT);   // nn: the count line of the sub-nodes gives the real count
    se->ni = readShort(RD_NEXT);
    rdName(se->head.name, NAMELEN, RD_NEXT, "super element name");
    rdLine(se->desc, CSE_DESCLEN, "super element description");
    copyText(se->head.desc, se->desc, DESCLEN);
    SELst.vec[i] = se;
    if (prjErrors() > errors) break;

    int32_t capacity = 0;
    se->nn = readControls(pool, &capacity, species, &se->nodes, 0);
    // 0 means no in-node. Other numbers are checked against the nodes really read: with nn = 4,
    // number 4 is taken and 5 is reported. The out-node follows the same rule.
    if (inNr && refOk(inNr, 1, se->nn, "Invalid in-node number, super element ", i))
      se->inNode = se->nodes[inNr];
    if (outNr && refOk(outNr, 1, se->nn, "Invalid out-node number, super element ", i))
      se->outNode = se->nodes[outNr];
    se->hasInput = se->inNode != nullptr;
    if (se->ni < 0) prjError("Invalid icon count, super element ", i);
    // Icons are read only while the section has no new error, since after one the stream position
    // may no longer match the expected layout.
    if (se->ni > 0 && prjErrors() == errors) {
      se->sketch = static_cast<Level *>(blk_alc(pool, sizeof(Level), "SElevel"));
      copyText(se->sketch->name, "SEsketch", NAMELEN);
      se->sketch->ni = se->ni;
      readLevelIcons(se->sketch, se->ni);
    }
    prjLinkSorted(list, &se->head);
    if (prjErrors() > errors) break;

    if (se->sketch) {
      countNodeIcons(se->sketch, se->nodes, se->nn, "Invalid control node number, super element icon ",
                     i);
      // An error would have left the loop above, so nodes 1 to nn all exist here and need no null
      // test. The numbers in c1, c2 and cnode are local to this element and are resolved in its
      // own nodes, not in CtLst.
      for (int32_t k = 1; k <= se->nn; k++) {
        ControlNode *n = se->nodes[k];
        linkInputs(n, se->nodes);
        if (isInputList(n->kind)) linkInputList(n, se->nodes, se->nn, k);
      }
    }
    if (prjErrors() > errors) break;
  }
  rdEndTest("Control Super Element", errors);
  return count;
}

/* ---- linking after the whole project is read ------------------------------------------ */

/* The item a sensor of that type watches; null for none (0) or after an ERROR. */
static void *sensorTarget(int type, int32_t item, int32_t position) {
  const char *text = "Invalid sensor target, node ";
  if (item == 0) return nullptr;
  // The type picks the list that item indexes, so type 2 with item 3 gives the third entry of
  // PthLst. The result is untyped, and whoever uses it must go by the sensor's type. Item -1
  // stands for the ambient zone with type 1 only; with the other types it fails the range check.
  switch (type) {
  case 1:
    if (item == -1) return &AmbientZone;
    return refOk(item, 1, ZnLst.count, text, position) ? ZnLst.vec[item] : nullptr;
  case 2: return refOk(item, 1, PthLst.count, text, position) ? PthLst.vec[item] : nullptr;
  case 3:
  case 6: return refOk(item, 1, JctLst.count, text, position) ? JctLst.vec[item] : nullptr;
  case 4: return refOk(item, 1, DctLst.count, text, position) ? DctLst.vec[item] : nullptr;
  case 5: return refOk(item, 1, PxLst.count, text, position) ? PxLst.vec[item] : nullptr;
  }
  return nullptr;
}

/* Super node at position i: its sub-nodes are the copies that follow it in CtLst. */
static void linkSuperNode(ControlNode *n, int32_t i) {
  // In the engine rdSup returns null for these nodes, so there is nothing to link.
  CtrlSup *d = static_cast<CtrlSup *>(n->data);
  if (!d || !d->se) return;
  int32_t nn = d->se->nn;
  // A super node at 10 with nn = 4 owns nodes 11 to 14, so the list must hold at least 14. The sum
  // is made in 64 bits so that a large nn cannot overflow it.
  if ((int64_t)i + nn > CtLst.count) {
    prjError("Sub-nodes past the end of the control nodes, super node ", i);
    return;
  }
  for (int32_t k = 1; k <= nn && d->sub; k++) d->sub[k] = CtLst.vec[i + k];
  // These two numbers are positions in the whole project list, unlike the in-node and out-node
  // numbers of the super element itself, which count within its sub-nodes.
  if (d->inNr && refOk(d->inNr, 1, CtLst.count, "Invalid in-node number, super node ", i))
    d->inNode = CtLst.vec[d->inNr];
  if (d->outNr && refOk(d->outNr, 1, CtLst.count, "Invalid out-node number, super node ", i))
    d->outNode = CtLst.vec[d->outNr];
}

// Needs every list that nodes refer to in place, sensor targets included. Run it once per project:
// the icon counts are added to, so a second run would count the icons twice. It returns the number
// of errors it raised itself, 0 when all references resolved.
int linkControls(void) {
  int errors = prjErrors();
  for (Level *lev = LevFirst; lev; lev = lev->next)
    countNodeIcons(lev, CtLst.vec, CtLst.count, "Invalid control node number, icon ", lev->nr);
  for (int32_t i = 1; i <= CtLst.count; i++) {
    ControlNode *n = CtLst.vec[i];
    if (!n) continue;
    // Comes before the kinds are handled, because the "sph" case below uses the pc1 set here.
    linkInputs(n, CtLst.vec);
    if (n->kind == CTRL_SNS) {
      CtrlSns *d = static_cast<CtrlSns *>(n->data);
      if (d->type < 1 || d->type > 6)
        prjError(" Unidentified sensor type, node ", i);
      else
        d->target = sensorTarget(d->type, d->item, i);
    } else if (isInputList(n->kind)) {
      linkInputList(n, CtLst.vec, CtLst.count, i);
    } else if (n->kind == CTRL_SUP) {
      linkSuperNode(n, i);
    } else if (n->kind == CTRL_SPH && n->c1 >= 1) {
      n->pc1->nIcons++;
    }
  }
  return prjErrors() - errors;
}
