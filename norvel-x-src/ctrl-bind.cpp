// ctrl-bind: resolves every control node's inputs (sensed quantities, schedules, other
// nodes' outputs), chains the nodes in their sequence order, lists the report nodes, and
// binds values to value-file columns by exact name.
#include "ctrl-bind.h"

#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "ctrl-sim.h"
#include "error-trap.h"
#include "prj-read.h"
#include "run-lists.h"
#include "string-util.h"

// Turns the project's control nodes into records that can be evaluated one after another.
// ctrl_state_init pairs a CtrlSim with each node, ctrl_sequence points every record's inputs at
// the data it reads and then links the records by sequence number. Inputs are raw pointers into
// CtrlSimLst and into the airflow, exposure and schedule data, so these must exist before binding
// and stay in place afterwards. Other parts of preparation get their references through
// ctrl_output_ref and the column binders, and ctrl_state_free makes every reference into the
// records stale.
IdxVec<CtrlSim> CtrlSimLst;
CtrlSim *ctrlChain = nullptr;
IdxVec<CtrlSim *> CtrlLogs;
// Shared by all inputs that have nothing to read, including schedule nodes without a schedule, so
// it must stay 0: a write through one reference would show up in the others.
float ctrlZeroWord = 0.0f;
IdxVec<Exposure *> CtrlOccExposures;
// Both tables start empty, so a name bound before the columns are filled in is reported as not
// found.
VfColumns cvfColumns = {0, nullptr, nullptr};
VfColumns dvfColumns = {0, nullptr, nullptr};

// CTRL_KIND_LAST sizes ctrlClass and bounds the kind check in bindNode; a new kind needs a table
// entry as well.
enum { CTRL_KIND_LAST = 51, CTRL_LOG = 5 };

// An occupancy sensor is bound: the zones' occupancy is computed every step.
static int occupancyOn = 0;

int ctrl_occupancy_wanted(void) { return occupancyOn; }
void ctrl_occupancy_step(int dayType, int32_t t, float dt) {
  if (occupancyOn) ctrl_zone_occupancy(dayType, t, dt);
}

// Works on empty state too, which lets ctrl_state_init call it first. References handed out
// earlier by ctrl_output_ref must not be used after it.
void ctrl_state_free(void) {
  if (CtrlSimLst) {
    // The input lists hang from the records, so they go before the record array does.
    for (int i = CtrlSimLst.lo; i <= CtrlSimLst.hi; i++) CtrlSimLst[i].list = free_v(CtrlSimLst[i].list, "pc");
  }
  CtrlSimLst = free_v(CtrlSimLst, "CtrlSim");
  CtrlLogs = free_v(CtrlLogs, "CtrlLogs");
  CtrlOccExposures = free_v(CtrlOccExposures, "ctrlocc");
  occupancyOn = 0;
  // The chain runs through the records just released.
  ctrlChain = nullptr;
}

/* An occupancy sensor reads the zones' occupancy, which then has to be computed every step
 * from the exposures' schedules; the exposure list itself does not outlive preparation. */
static void occupancyWanted(void) {
  // Drops an earlier list first, so a repeated call does not leak it.
  CtrlOccExposures = free_v(CtrlOccExposures, "ctrlocc");
  if (PxLst.count > 0 && PxLst.vec) {
    CtrlOccExposures = alc_v<Exposure *>(1, PxLst.count, "ctrlocc");
    // Copies the pointers, not the exposures, so the Exposure records themselves have to live as
    // long as the run.
    for (int i = 1; i <= PxLst.count && i <= PxLst.vec.hi; i++) CtrlOccExposures[i] = PxLst.vec[i];
  }
  // Set even when there are no exposures, in which case CtrlOccExposures stays empty.
  occupancyOn = 1;
}

void ctrl_state_init(void) {
  ctrl_state_free();
  int n = CtLst.count;
  if (n <= 0) return;
  CtrlSimLst = alc_v<CtrlSim>(1, n, "CtrlSim");
  // Record i belongs to list entry i; ctrl_output_ref and inputOutput rely on this to find a node
  // by its number.
  for (int i = 1; i <= n; i++) CtrlSimLst[i].node = CtLst.vec[i];
}

// May be called before ctrl_sequence, in which case it makes the records itself. The address stays
// good because ctrl_sequence keeps records that already exist.
float *ctrl_output_ref(const ControlNode *c) {
  if (!c) return nullptr;
  if (!CtrlSimLst) ctrl_state_init();
  // Comparing the node pointer as well as the number refuses a node that has a valid number but is
  // not the one in the list.
  if (!CtrlSimLst || c->nr < 1 || c->nr > CtrlSimLst.hi || CtrlSimLst[c->nr].node != c) {
    errorReport(FATAL, __FILE__, __LINE__, "Control node is not in the control list: ", c->name, "");
    return nullptr;
  }
  return &CtrlSimLst[c->nr].out;
}

/* FATAL does not return; callers still return after it so no null is ever used. */
static void ctrlFatal(const char *text, int i) { errorReport(FATAL, __FILE__, __LINE__, text, fmtInt(i), ""); }

/* ---- sensors -------------------------------------------------------------------- */

enum SensorBind { SB_NONE, SB_MF, SB_T, SB_P, SB_GAGE, SB_OCC, SB_FLOW, SB_DP, SB_EXPOS };

/* What each sensor type senses for measures 0..5; SB_NONE marks an invalid combination. */
static const SensorBind sensorTable[7][6] = {
    {SB_NONE, SB_NONE, SB_NONE, SB_NONE, SB_NONE, SB_NONE},   // 0: no such type
    {SB_MF, SB_T, SB_NONE, SB_P, SB_GAGE, SB_OCC},            // 1 zone
    {SB_NONE, SB_NONE, SB_FLOW, SB_DP, SB_NONE, SB_NONE},     // 2 flow path
    {SB_MF, SB_T, SB_NONE, SB_P, SB_GAGE, SB_OCC},            // 3 junction
    {SB_NONE, SB_NONE, SB_FLOW, SB_DP, SB_NONE, SB_NONE},     // 4 duct segment
    {SB_EXPOS, SB_NONE, SB_NONE, SB_NONE, SB_NONE, SB_NONE},  // 5 occupant exposure
    {SB_MF, SB_T, SB_FLOW, SB_DP, SB_GAGE, SB_NONE},          // 6 terminal
};

// Matches by pointer, not by name. A null species and one that is not simulated both give -1.
static int speciesIndex(const Species *s) {
  for (int k = 0; s && k < nctm; k++)
    if (Ctm[k] == s) return k;
  return -1;
}

// Works in two steps: the type picks the node, link or exposure, then the table entry picks the
// field in it. Type 2 with measure 3, for example, gives SB_DP and ends at the path link's dP.
// Double quantities go to sensed and float ones to in1.
static void bindSensor(CtrlSim *cs, int i) {
  const CtrlSns *d = static_cast<const CtrlSns *>(cs->node->data);
  if (!d) return ctrlFatal(" Invalid sensor type, control ", i);
  int type = d->type, measure = d->measure, item = d->item;
  // Checked before the table is indexed, and it keeps row 0 out of use.
  if (type < 1 || type > 6) return ctrlFatal(" Invalid sensor type, control ", i);
  SensorBind how = measure >= 0 && measure <= 5 ? sensorTable[type][measure] : SB_NONE;
  if (how == SB_NONE) return ctrlFatal(" Invalid measure, control ", i);

  AfNode *node = nullptr;
  AfLink *link = nullptr;
  Exposure *x = nullptr;
  switch (type) {
    case 1:
      // Item -1 means the ambient, and only zone sensors accept it.
      if (item == -1)
        node = afAmbient;
      else if (item >= 1 && item <= ZnLst.count && afZoneNodes)
        node = afZoneNodes[item];
      if (!node) return ctrlFatal(" Invalid node, control ", i);
      break;
    case 3:
      if (item >= 1 && item <= JctLst.count && afJctNodes) node = afJctNodes[item];
      if (!node) return ctrlFatal(" Invalid node, control ", i);
      break;
    case 6:
      if (item >= 1 && item <= JctLst.count && afJctNodes) {
        node = afJctNodes[item];
        link = afTermLinks ? afTermLinks[item] : nullptr;
      }
      // A terminal sensor needs the terminal's own link, not a junction's leak.
      if (!node || !link || link->kind != AFL_KIND_TERMINAL) return ctrlFatal(" Invalid node, control ", i);
      break;
    case 2:
      if (item >= 1 && item <= PthLst.count && afPathLinks) link = afPathLinks[item];
      if (!link) return ctrlFatal(" Invalid path, control ", i);
      break;
    case 4:
      if (item >= 1 && item <= DctLst.count && afDuctLinks) link = afDuctLinks[item];
      if (!link) return ctrlFatal(" Invalid path, control ", i);
      break;
    case 5:
      if (item >= 1 && item <= PxLst.count) x = PxLst.vec[item];
      if (!x) return ctrlFatal(" Invalid exposure, control ", i);
      break;
  }

  int sp = speciesIndex(d->spcs);
  // A terminal sensor has both a node and a link; the node wins here, so item is the node even
  // when the flow is sensed.
  cs->item = node ? (void *)node : link ? (void *)link : (void *)x;
  // No null checks are needed below because the table pairs node measures with types that set
  // node, and link measures with types that set link. A new table entry must keep to this.
  switch (how) {
    case SB_MF:
      // An unknown species reads 0 through in1 and leaves sensed unset, since sensed points to a
      // double and the zero word is a float.
      if (sp >= 0 && node->Mf)
        cs->sensed = &node->Mf[sp];
      else
        cs->in1 = &ctrlZeroWord;
      break;
    case SB_T: cs->sensed = &node->T; break;
    case SB_P: cs->sensed = &node->P; break;
    case SB_GAGE: cs->in1 = &node->Pgage; break;
    case SB_OCC:
      cs->in1 = &node->occupancy;
      // Only a mark; ctrl_sequence adds up the marks and prepares the exposures once for all
      // sensors.
      cs->occupancy = 1;
      break;
    case SB_FLOW: cs->in1 = &link->flow; break;
    case SB_DP: cs->sensed = &link->dP; break;
    case SB_EXPOS: cs->in1 = (sp >= 0 && x->expos) ? &x->expos[sp] : &ctrlZeroWord; break;
    case SB_NONE: break;
  }
}

/* ---- other kinds ---------------------------------------------------------------- */

enum CtrlClass { CC_INVALID, CC_SNS, CC_SCH, CC_SET, CC_NONE, CC_ONE, CC_TWO, CC_LIST };

/* Binding class of each kind 0..51. */
static const CtrlClass ctrlClass[CTRL_KIND_LAST + 1] = {
    CC_SNS, CC_SCH, CC_SET, CC_NONE, CC_NONE,            // 0 sns, sch, set, cvf, dvf
    CC_ONE, CC_ONE, CC_ONE, CC_ONE, CC_ONE,              // 5 log, pas, mod, hys, abs
    CC_ONE, CC_ONE, CC_ONE, CC_TWO, CC_ONE,              // 10 bin, dls, dlx, int, rav
    CC_ONE, CC_TWO, CC_TWO, CC_TWO, CC_TWO,              // 15 inv, and, or, xor, add
    CC_TWO, CC_TWO, CC_TWO, CC_LIST, CC_LIST,            // 20 sub, mul, div, sum, avg
    CC_LIST, CC_LIST, CC_TWO, CC_TWO, CC_TWO,            // 25 max, min, lls, uls, lbs
    CC_TWO, CC_TWO, CC_TWO, CC_ONE, CC_ONE,              // 30 ubs, llc, ulc, pc1, pi1
    CC_NONE, CC_INVALID, CC_ONE, CC_ONE, CC_ONE,         // 35 sup, (36), exp, lgn, lg1
    CC_TWO, CC_ONE, CC_ONE, CC_ONE, CC_ONE,              // 40 pow, sqt, ply, sin, cos
    CC_ONE, CC_TWO, CC_ONE, CC_ONE, CC_ONE,              // 45 tan, mdu, cel, flr, sph
    CC_ONE, CC_ONE,                                      // 50 irs, ars
};

// Takes the address, not the value, so an input may refer to a node that is bound later. i is the
// node being bound and serves only the error text.
static float *inputOutput(int nr, int i) {
  if (nr < 1 || nr > CtrlSimLst.hi) {
    ctrlFatal(" Invalid link, control ", i);
    return &ctrlZeroWord;
  }
  return &CtrlSimLst[nr].out;
}

static void bindList(CtrlSim *cs, int i) {
  CtrlSum *d = static_cast<CtrlSum *>(cs->node->data);
  // With no inputs the list stays empty.
  if (!d || d->m <= 0) return;
  cs->list = alc_v<float *>(1, d->m, "pc");
  for (int k = 1; k <= d->m; k++) {
    // Uses the stored number if there is one, else the number of the resolved node. A missing
    // entry becomes 0, which inputOutput refuses.
    int nr = d->cnode ? d->cnode[k] : (d->pc && d->pc[k] ? d->pc[k]->nr : 0);
    cs->list[k] = inputOutput(nr, i);
  }
  d->cnode = IdxVec<int32_t>();   // the numbers are done with; their piece stays in the pool
}

static void bindNode(CtrlSim *cs, int i) {
  const ControlNode *c = cs->node;
  int kind = c->kind;
  // The range test comes first because kind indexes ctrlClass.
  if (kind < 0 || kind > CTRL_KIND_LAST || ctrlClass[kind] == CC_INVALID) {
    errorReport(FATAL, __FILE__, __LINE__, "Invalid control type: ", fmtInt(kind), "");
    return;
  }
  switch (ctrlClass[kind]) {
    case CC_SNS: bindSensor(cs, i); break;
    case CC_SCH: {
      const CtrlSch *d = static_cast<const CtrlSch *>(c->data);
      cs->in1 = d && d->sch ? sched_value_ref(d->sch) : &ctrlZeroWord;
      break;
    }
    case CC_SET:
      // A constant has no inputs: its output is set once, here.
      if (c->data) cs->out = static_cast<const CtrlValue *>(c->data)->value;
      break;
    case CC_ONE: cs->in1 = inputOutput(c->c1, i); break;
    case CC_TWO:
      cs->in1 = inputOutput(c->c1, i);
      cs->in2 = inputOutput(c->c2, i);
      break;
    case CC_LIST: bindList(cs, i); break;
    // Nothing to bind for CC_NONE; CC_INVALID was refused above and is listed to complete the
    // switch.
    case CC_NONE:
    case CC_INVALID: break;
  }
}

// Binds all nodes first and orders them second, so binding does not depend on the sequence
// numbers. Without control nodes it returns 0 and leaves the chain as it is.
int ctrl_sequence(void) {
  int n = CtLst.count;
  if (n <= 0) return 0;
  // Existing records are kept, since ctrl_output_ref may already have handed out addresses inside
  // them.
  if (!CtrlSimLst) ctrl_state_init();
  int logs = 0, occupancy = 0;
  for (int i = 1; i <= n; i++) {
    CtrlSim *cs = &CtrlSimLst[i];
    if (!cs->node) {
      ctrlFatal(" Invalid link, control ", i);
      return 1;
    }
    bindNode(cs, i);
    logs += cs->node->kind == CTRL_LOG;
    occupancy += cs->occupancy;
  }
  if (occupancy > 0) occupancyWanted();

  // Slots are indexed by sequence number. n nodes with distinct numbers in 1..n fill every slot,
  // so the chain has no gaps: nodes 1, 2, 3 with numbers 2, 3, 1 run as 3, 1, 2.
  IdxVec<CtrlSim *> order = alc_v<CtrlSim *>(1, n, "ctrltmp");
  for (int i = 1; i <= n; i++) {
    int seq = CtrlSimLst[i].node->seq;
    if (seq < 1 || seq > n) {
      // Released before the report because FATAL does not return.
      free_v(order, "ctrltmp");
      errorReportf(FATAL, __FILE__, __LINE__, "Control node %d: sequence number %d outside 1..%d", i, seq, n);
      return 1;
    }
    // A filled slot means a duplicate number; the test needs alc_v to deliver null entries.
    if (order[seq]) {
      free_v(order, "ctrltmp");
      errorReport(FATAL, __FILE__, __LINE__, "Control node ", fmtInt(i), " sequenced twice", "");
      return 1;
    }
    order[seq] = &CtrlSimLst[i];
  }
  for (int s = 1; s <= n; s++) order[s]->next = s < n ? order[s + 1] : nullptr;
  ctrlChain = order[1];
  // Only the scratch array goes; the order now lives in the next pointers.
  free_v(order, "ctrltmp");

  // Sized by the count from the binding loop, and the same kind test fills it, so k ends at logs.
  if (logs > 0) {
    CtrlLogs = alc_v<CtrlSim *>(0, logs - 1, "CtrlLogs");
    int k = 0;
    for (int i = 1; i <= n; i++)
      if (CtrlSimLst[i].node->kind == CTRL_LOG) CtrlLogs[k++] = &CtrlSimLst[i];
  }
  return 0;
}

/* ---- value-file columns --------------------------------------------------------- */

int bind_vf_name(float **out, int type, const char *name) {
  const VfColumns *vf = type == 1 ? &cvfColumns : type == 2 ? &dvfColumns : nullptr;
  if (!vf) {
    *out = nullptr;
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Invalid CVF/DVF vf_type, %d.\n", type);
    return 0;
  }
  // A null name or a table not yet filled skips the loop and ends in the not-found error.
  for (int k = 0; name && vf->names && vf->values && k < vf->count; k++) {
    // The comparison stops at the field width, so a name filling all NAMELEN characters needs no
    // terminator. The first match wins.
    if (strncmp(vf->names[k], name, NAMELEN) == 0) {
      *out = &vf->values[k];
      return 1;
    }
  }
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "Node name %s not found in %s file.\n", name ? name : "",
               type == 1 ? "CVF" : "DVF");
  return 1;
}

int prep_bind_column(float **out, int cdvf, const char *name) {
  // bind_vf_name returns 1 for a missing column too, so the error count before and after the call
  // shows whether the binding worked.
  int before = errorReport(-1, __FILE__, __LINE__, "");
  int valid = bind_vf_name(out, cdvf, name);
  if (!valid || errorReport(-1, __FILE__, __LINE__, "") != before) {
    prepErrors++;
    return 0;
  }
  return 1;
}

// The first source present wins: control node, then value-file column, then schedule, then the
// constant 1.
void prep_bind_mult(float **out, const ControlNode *ctrl, int cdvf, const char *cdvfName, const WeekSchedule *sched) {
  if (ctrl) {
    *out = ctrl_output_ref(ctrl);
  } else if (cdvf == 1 || cdvf == 2) {
    *out = &afConstOne;
    // The constant is set beforehand because a missing column leaves *out untouched; the
    // multiplier then stays 1 and the failure is counted in prepErrors.
    prep_bind_column(out, cdvf, cdvfName);
  } else {
    *out = sched ? sched_value_ref(sched) : &afConstOne;
  }
}
