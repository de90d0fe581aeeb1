// ctrl-nodes: the node kinds, the current node list and the define and edit entry points of
// a control cell.
#include "ctrl-nodes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ctrl-links.h"
#include "ctrl-ports.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"

// Keeps the table of control node kinds and runs the node operations on whichever list CtrlCurrent
// points at: its vector, its count, its growth step and its free chain. One of the Use functions
// must select the list before nodes are added, read, stored or freed. Creating a node goes from
// the chooser's button to a kind, a default data block, the kind's dialog, a new slot, the number
// written into the cursor cell and finally the wiring. Modifying works on a copy of the record and
// of its data block, so the stored node changes only when the dialog is confirmed.
#define DATA(T, tag) (int)sizeof(T), tag
#define NODATA 0, nullptr

// A row's position is its kind, and its button is 1223 plus that position, for example "add" at
// index 19 with button 1242. The order must not change: the chooser, the KIND_ constants and the
// kind numbers in stored nodes all index by it.
const CtrlKindRow CtrlKindTables[CTRL_KIND_COUNT] = {
    {"sns", "Sensor", DATA(CtrlSns, "sns"), 0, 0, 0},
    {"sch", "Scheduled value", DATA(CtrlSch, "sch"), 1224, 0, 0},
    {"set", "Constant value", DATA(CtrlValue, "set"), 1225, 0, 0},
    {"cvf", "Continuous (CVF) value", DATA(CtrlCdv, "cdvf"), 1226, 0, 0},
    {"dvf", "Discrete (DVF) value", DATA(CtrlCdv, "cdvf"), 1227, 0, 0},
    {"log", "Report input", DATA(CtrlLog, "log"), 1228, 1, 1},
    {"pas", "Split (or pass) input", NODATA, 1229, 1, 1},
    {"mod", "Modify input", DATA(CtrlMod, "mod"), 1230, 1, 1},
    {"hys", "Hysteresis effect", DATA(CtrlHys, "hys"), 1231, 1, 1},
    {"abs", "Absolute value of input", NODATA, 1232, 1, 1},
    {"bin", "Convert Real to Binary", NODATA, 1233, 1, 1},
    {"dls", "Delay input by schedule", DATA(CtrlDls, "dls"), 1234, 1, 1},
    {"dlx", "Delay input by exponential", DATA(CtrlDlx, "dlx"), 1235, 1, 1},
    {"int", "Integrate input over time", DATA(CtrlInt, "int"), 1236, 2, 2},
    {"rav", "Running average of input", DATA(CtrlRav, "rav"), 1237, 1, 1},
    {"inv", "NOT (or invert) input", NODATA, 1238, 1, 1},
    {"and", "AND two inputs", NODATA, 1239, 2, 2},
    {"or", "OR two inputs", NODATA, 1240, 2, 2},
    {"xor", "XOR two inputs", NODATA, 1241, 2, 2},
    {"add", "Add two inputs", NODATA, 1242, 2, 2},
    {"sub", "Subtract input", NODATA, 1243, 2, 2},
    {"mul", "Multiply two inputs", NODATA, 1244, 2, 2},
    {"div", "Divide input", NODATA, 1245, 2, 2},
    {"sum", "Sum of all inputs", DATA(CtrlSum, "sumavg"), 1246, 3, 3},
    {"avg", "Average of all inputs", DATA(CtrlSum, "sumavg"), 1247, 3, 3},
    {"max", "Maximum of all inputs", DATA(CtrlSum, "sumavg"), 1248, 3, 3},
    {"min", "Minimum of all inputs", DATA(CtrlSum, "sumavg"), 1249, 3, 3},
    {"lls", "Lower limit switch", NODATA, 1250, 2, 2},
    {"uls", "Upper limit switch", NODATA, 1251, 2, 2},
    {"lbs", "Lower band switch", DATA(CtrlValue, "bnd"), 1252, 2, 2},
    {"ubs", "Upper band switch", DATA(CtrlValue, "bnd"), 1253, 2, 2},
    {"llc", "Lower limit control", NODATA, 1254, 2, 2},
    {"ulc", "Upper limit control", NODATA, 1255, 2, 2},
    {"pc1", "Proportional control", DATA(CtrlValue, "pc"), 1256, 1, 1},
    {"pi1", "Proportional-Integral control", DATA(CtrlPic, "pic"), 1257, 1, 1},
    {"sup", "Super element", DATA(CtrlSup, "sup"), 1258, 1, 0},
    {"sns", "Sensor", DATA(CtrlSns, "sns"), 1259, 0, 0},
    {"exp", "Exponent", NODATA, 1260, 1, 1},
    {"lgn", "Log base e", NODATA, 1261, 1, 1},
    {"lg1", "Log base 10", NODATA, 1262, 1, 1},
    {"pow", "Raise x to power y", NODATA, 1263, 2, 2},
    {"sqt", "Square Root", NODATA, 1264, 1, 1},
    {"ply", "Polynomial", DATA(CtrlPoly, "ply"), 1265, 1, 1},
    {"sin", "Sin", NODATA, 1266, 1, 1},
    {"cos", "Cos", NODATA, 1267, 1, 1},
    {"tan", "Tan", NODATA, 1268, 1, 1},
    {"mdu", "Modulo", NODATA, 1269, 2, 2},
    {"cel", "Ceiling", NODATA, 1270, 1, 1},
    {"flr", "Floor", NODATA, 1271, 1, 1},
    {"sph", "Super phantom", NODATA, 0, 0, 0},
};

#undef DATA
#undef NODATA

// Positions in CtrlKindTables; a row inserted before one of them shifts it. KIND_SUM to KIND_MIN
// (23 to 26) is used as a range for the kinds that take a vector of inputs.
enum { KIND_INT = 13, KIND_SUM = 23, KIND_MIN = 26, KIND_LOG = 5, KIND_SENSOR_BUTTON = 36 };

int CtrlEditMode;
int CtrlNodeDialogOpen;

// One chain for each sort of list, so a freed record is reused only by a list of the same sort.
static ControlNode *buildingFree, *subNodeFree, *copyFree;
CtrlList CtrlCurrent = {&CtLst.vec, &CtLst.count, 512, &buildingFree};

void UseBuildingList(void) { CtrlCurrent = {&CtLst.vec, &CtLst.count, 512, &buildingFree}; }
// A null element, like a null super node below, leaves the current list as it was.
void UseElementList(ControlSuperElement *se) {
  if (se) CtrlCurrent = {&se->nodes, &se->nn, 32, &subNodeFree};
}
void UseSuperNodeList(CtrlSup *d) {
  // The copies' count is their element's node count; the vector never grows.
  if (d && d->se) CtrlCurrent = {&d->sub, &d->se->nn, 0, &copyFree};
}

// The records on the chains come from the project pool, so a chain kept after the pool is gone
// would make slotRecord hand out dead memory.
void ResetCtrlLists(void) {
  buildingFree = subNodeFree = copyFree = nullptr;
  CtrlEditMode = 0;
  CtrlNodeDialogOpen = 0;
  UseBuildingList();
}

ControlNode *CtrlNodeAt(int32_t nr) {
  const IdxVec<ControlNode *> &v = *CtrlCurrent.vec;
  // Both ends are tested because the count of a super node's copies belongs to its element and
  // need not match the vector's length.
  if (!v || nr < 1 || nr > *CtrlCurrent.count || nr > v.hi) return nullptr;
  return v[nr];
}

static void logLine(const char *text) {
  if (FILE *log = errLogStream()) fputs(text, log);
}

IdxVec<ControlNode *> NewPoolNodeVector(int32_t lo, int32_t hi, const char *tag) {
  ProjectPool();
  const size_t n = (size_t)(hi - lo + 1);
  IdxVec<ControlNode *> v;
  v.data = static_cast<ControlNode **>(blk_alc_any(&PrjPool, sizeof(ControlNode *) * n, tag));
  // A null pointer is what marks a slot as empty for CtrlNodeAt and slotRecord.
  memset(v.data, 0, sizeof(ControlNode *) * n);
  v.lo = lo;
  v.hi = hi;
  return v;
}

/* A record for slot nr of the current list, the vector grown when nr reaches its end. The
 * building list's vector is the heap's; a super element's lives in the project pool, as
 * the reader makes it, and goes with the pool. */
static ControlNode *slotRecord(int32_t nr) {
  // A reference to the list's own vector, so assigning v below replaces it for everyone who uses
  // the list.
  IdxVec<ControlNode *> &v = *CtrlCurrent.vec;
  if (!v || nr >= v.hi) {
    int step = CtrlCurrent.step > 0 ? CtrlCurrent.step : 1;
    // The end grows in whole steps until it lies past nr. With step 512, a building vector ending
    // at 512 that is asked for slot 1100 goes through 1024 to 1536.
    int hi = (v ? v.hi : 0) + step;
    while (hi <= nr) hi += step;
    const bool heap = CtrlCurrent.vec == &CtLst.vec;
    IdxVec<ControlNode *> grown = heap ? alc_v<ControlNode *>(1, hi, "CtLst") : NewPoolNodeVector(1, hi, "SEnodes");
    // Only the pointers move; the records stay where they are, so pc1 and pc2 links between nodes
    // survive the growth.
    for (int i = 1; v && i <= v.hi; i++) grown[i] = v[i];
    if (v && heap) v = free_v(v, "CtLst");
    v = grown;
  }
  // An occupied slot keeps its record, which lets StoreCtrlNode overwrite a node without breaking
  // pointers to it.
  if (v[nr]) return v[nr];
  ControlNode *rec = *CtrlCurrent.freeChain;
  if (rec) {
    *CtrlCurrent.freeChain = reinterpret_cast<ControlNode *>(rec->pc2);
  } else {
    ProjectPool();
    rec = static_cast<ControlNode *>(blk_alc(&PrjPool, sizeof(ControlNode), "ctrl"));
  }
  // A reused record still holds its old contents and the chain link in pc2, so it is cleared
  // before use.
  memset(rec, 0, sizeof *rec);
  v[nr] = rec;
  return rec;
}

// The new number is always one past the count. Slots emptied by FreeCtrlNode are not refilled:
// with count 7 and slot 3 free, the next node is 8. The copy is shallow, so the stored record
// takes over the data block that node points to.
int32_t AddCtrlNode(const ControlNode *node) {
  int32_t nr = *CtrlCurrent.count + 1;
  ControlNode *rec = slotRecord(nr);
  *rec = *node;
  // Set after the copy, which has just brought in the caller's number.
  rec->nr = nr;
  *CtrlCurrent.count = nr;
  if (SketchGrid.scolors && SketchView.cursorRow < SketchGrid.rows && SketchView.cursorCol < SketchGrid.cols)
    SketchGrid.scolors(SketchView.cursorRow, SketchView.cursorCol) = PAL_BACKGROUND;
  PlacedItemsModified = 1;
  return nr;
}

// The copy is shallow: out->data is the stored node's own block, so writing through it changes the
// node at once. ModifyControlNode swaps in a scratch block for this reason.
int GetCtrlNode(ControlNode *out, int32_t nr) {
  const ControlNode *n = CtrlNodeAt(nr);
  if (!n) {
    char num[16];
    snprintf(num, sizeof num, "%d", nr);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Could not get control ", CtrlEditMode ? "subnode" : "node", num, "");
    return 1;
  }
  *out = *n;
  return 0;
}

void StoreCtrlNode(const ControlNode *node, int32_t nr) {
  if (nr < 1) return;
  ControlNode *rec = slotRecord(nr);
  *rec = *node;
  rec->nr = nr;
  // Storing past the end raises the count to nr. A list with step 0 is left out because its count
  // is the element's node count.
  if (nr > *CtrlCurrent.count && CtrlCurrent.step > 0) *CtrlCurrent.count = nr;
}

// The count does not drop, so the numbers of the other nodes stay valid. References that other
// nodes or grid cells hold to this one are not touched here.
void FreeCtrlNode(int32_t nr) {
  ControlNode *n = CtrlNodeAt(nr);
  if (!n) return;
  // The free chain runs through pc2 (next is not a field of this record).
  n->pc2 = *CtrlCurrent.freeChain;
  *CtrlCurrent.freeChain = n;
  (*CtrlCurrent.vec)[nr] = nullptr;
  PlacedItemsModified = 1;
}

bool CheckCtrlNodeName(char *name, const ControlNode *edited) {
  if (name[0] && strchr(name, ' ')) {
    ShowMessage(WARNING, "Blanks not permitted in name", "");
    return false;
  }
  if (name[0] && strchr(name, ',')) {
    ShowMessage(WARNING, "Commas not permitted in name", "");
    return false;
  }
  if (!name[0]) snprintf(name, NAMELEN, "<none>");
  if (strcmp(name, "<none>") == 0) return true;
  // Mode 2 checks the element's own nodes; else the building list, copies included.
  const IdxVec<ControlNode *> &v = CtrlEditMode == 2 ? *CtrlCurrent.vec : CtLst.vec;
  int32_t count = CtrlEditMode == 2 ? *CtrlCurrent.count : CtLst.count;
  for (int32_t i = 1; v && i <= count && i <= v.hi; i++) {
    const ControlNode *o = v[i];
    // Super nodes do not take part in the comparison, and the edited node is skipped by number so
    // that it can keep its own name.
    if (!o || o->kind == CTRL_SUP || (edited && o->nr == edited->nr) || strcmp(o->name, name) != 0) continue;
    ShowMessage(WARNING, "The control name must be unique or <none>.\nYou can either enter a different name or CANCEL.", "");
    return false;
  }
  return true;
}

void *NewCtrlKindData(int kind) {
  // Kind 13 gets no block here although its row has a size, so a caller must accept null data for
  // it as for the kinds without a block.
  if (kind < 0 || kind >= CTRL_KIND_COUNT || kind == KIND_INT) return nullptr;
  const CtrlKindRow &k = CtrlKindTables[kind];
  if (k.dataSize <= 0) return nullptr;
  ProjectPool();
  void *d = blk_alc(&PrjPool, (size_t)k.dataSize, k.dataTag);
  // Everything starts at zero; the cases below set just the defaults that differ from it.
  memset(d, 0, (size_t)k.dataSize);
  switch (kind) {
    case 2: static_cast<CtrlValue *>(d)->value = 1.0f; break;
    case KIND_LOG: {
      CtrlLog *l = static_cast<CtrlLog *>(d);
      l->gain = 1.0f;
      snprintf(l->header, sizeof l->header, "?");
      snprintf(l->units, sizeof l->units, "n/a");
      l->flag = 2;
      break;
    }
    case 7: static_cast<CtrlMod *>(d)->gain = 1.0f; break;
    case 8: static_cast<CtrlHys *>(d)->slack = 0.05f; break;
    case 14: static_cast<CtrlRav *>(d)->span = 10; break;
    case 29:
    case 30: static_cast<CtrlValue *>(d)->value = 1.0f; break;
    case CTRL_PLY: {
      CtrlPoly *p = static_cast<CtrlPoly *>(d);
      // Order 1 with both coefficients 1 gives x + 1.
      p->order = 1;
      p->coef[0] = p->coef[1] = 1.0f;
      break;
    }
    default: break;
  }
  return d;
}

// A button is enabled while the arrows into the cell do not exceed its row's maxArrows. With 2
// arrows the one-input kinds go off and the two-input and sum kinds stay on.
CtrlChooserPlan PlanCtrlChooser(int arrows, bool oneStraightLink, int mode) {
  CtrlChooserPlan p = {};
  for (int id = CTRL_BUTTON_FIRST; id <= CTRL_BUTTON_LAST; id++) {
    int max = id == CTRL_BUTTON_PHANTOM ? 0 : CtrlKindTables[id - CTRL_BUTTON_FIRST].maxArrows;
    bool on = arrows <= max;
    if (id == CTRL_BUTTON_SENSOR && !oneStraightLink) on = false;
    // In a super element's sketch, super elements, schedules, CVF and DVF values and reports
    // cannot be chosen.
    if (mode == 2 && (id == 1258 || id == 1226 || id == 1227 || id == 1224 || id == CTRL_BUTTON_REPORT)) on = false;
    p.enabled[id - CTRL_BUTTON_FIRST] = on;
  }
  // Two or more arrows preselect Add, none preselects Constant, and one preselects Report. In mode
  // 2 Split takes the place of Report, which was disabled above.
  p.checked = arrows >= 2 ? CTRL_BUTTON_ADD : arrows == 0 ? CTRL_BUTTON_CONSTANT : mode == 2 ? CTRL_BUTTON_SPLIT : CTRL_BUTTON_REPORT;
  return p;
}

bool OneStraightLinkAt(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  int n = 0;
  for (int d = 0; d < 4; d++) {
    // d runs up, right, down, left; neighbours outside the grid are passed over.
    int r = row + (d == 0 ? -1 : d == 2 ? 1 : 0), c = col + (d == 1 ? 1 : d == 3 ? -1 : 0);
    if (r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) continue;
    int k = s.links(r, c);
    if (k >= 168 && k <= 171) n++;
  }
  return n == 1;
}

/* The node's kind dialog. */
static bool nodeDialog(void *parent, ControlNode *n, bool isNew) { return ctrlPort.dataDialog(parent, n, isNew); }

/* The new node at (r, c) wired into the links drawn around it. */
static void wireNew(int r, int c, int32_t nr) {
  // Both calls read the grid, and a cell without a defined item takes nothing, so the node's
  // number must be in the cell before this runs. Incoming arrows are connected first, then the
  // node's number is carried along its outgoing links.
  ConnectActuator(0, r, c);
  WireFromNode(r, c, nr);
  ProjectModified = 1;
}

int CreateControlNode(void *parent) {
  if (!SketchGrid.cur.links) return -1;
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  CellSet &s = SketchGrid.cur;
  const int arrows = CountCtrlLinksAt(r, c);
  if (CtrlEditMode == 1) {
    if (s.links(r, c) != 186) ShowMessage(NOTE, "You can not create new elements when editing Super Nodes.", "");
    return -1;
  }
  // Has to be cleared on the way out; every path below therefore falls through to the end instead
  // of returning.
  CtrlNodeDialogOpen = CtrlEditMode != 0;
  const int id = ctrlPort.chooser(parent, arrows);
  int result = -1;
  // Buttons 1223 to 1271 give kinds 0 to 48. Kind 49, the super phantom, has no button of its own
  // and is made through button 0 in a super element's sketch.
  const int kind = id - CTRL_BUTTON_FIRST;
  if (id == CTRL_CANCEL) {
  } else if (kind < 0 || kind > 48) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid Control Type", "");
  } else if (kind == CTRL_SUP) {
    logLine(" Defining Super Node\n");
    result = CTRL_SUP;
  } else if (kind == KIND_SENSOR_BUTTON) {
    logLine(" Defining Sensor Node\n");
    result = KIND_SENSOR_BUTTON;
  } else if (kind == 0) {
    // The phantom button: a phantom icon for a node of the building, or a super phantom.
    int32_t nr = 0;
    if (CtrlEditMode == 0) {
      int32_t chosen = ctrlPort.phantomDialog(parent);
      if (ControlNode *target = CtrlNodeAt(chosen)) {
        // A building phantom adds no record: the cell gets the chosen node's number and that node
        // counts one more icon. A number without a node leaves nr at 0, and the cell stays as it
        // was.
        target->nIcons++;
        nr = chosen;
      }
    } else {
      // Reached in mode 2, as mode 1 returned earlier. This phantom is a record of its own, bound
      // to a building node later by ModifyControlNode in mode 1.
      ControlNode n = {};
      n.kind = CTRL_SPH;
      snprintf(n.name, sizeof n.name, "<none>");
      snprintf(n.desc, sizeof n.desc, "Super phantom");
      nr = AddCtrlNode(&n);
    }
    if (nr > 0) {
      s.links(r, c) = 186;
      s.ctrls(r, c) = nr;
      wireNew(r, c, nr);
      result = 0;
    }
  } else {
    ControlNode n = {};
    n.kind = (int16_t)kind;
    n.n = (int16_t)CtrlKindTables[kind].inputs;
    snprintf(n.name, sizeof n.name, "<none>");
    snprintf(n.desc, sizeof n.desc, "%s", CtrlKindTables[kind].name);
    n.data = NewCtrlKindData(kind);
    if (nodeDialog(parent, &n, true)) {
      if (kind >= KIND_SUM && kind <= KIND_MIN && n.data) {
        CtrlSum *d = static_cast<CtrlSum *>(n.data);
        d->m = 0;
        // Allocated after the dialog is confirmed, so a cancelled sum node takes no input vector
        // from the pool.
        d->pc = NewPoolNodeVector(0, 3, "pc");
      }
      int32_t nr = AddCtrlNode(&n);
      if (s.links(r, c) == 186) s.links(r, c) = 185;  // an undefined phantom icon becomes the node
      s.ctrls(r, c) = nr;
      wireNew(r, c, nr);
      result = kind;
    }
  }
  CtrlNodeDialogOpen = 0;
  return result;
}

int ModifyControlNode(void *parent, int32_t nr) {
  ControlNode copy;
  if (GetCtrlNode(&copy, nr)) return -1;
  // Not null, since GetCtrlNode has just found the same slot.
  ControlNode *own = CtrlNodeAt(nr);
  const int kind = copy.kind;
  if (kind == CTRL_SUP) {
    logLine(" Modifying Super Node\n");
    return kind;
  }
  // Nothing is edited for these kinds; the returned kind tells the caller which node it has to
  // deal with.
  if (kind == CTRL_SNS || kind == KIND_SENSOR_BUTTON || (kind == CTRL_SPH && CtrlEditMode != 1)) return kind;
  CtrlNodeDialogOpen = CtrlEditMode != 0;
  if (kind == CTRL_SPH) {
    // A super phantom of a shown super node is bound to a node of the building.
    int32_t chosen = ctrlPort.phantomDialog(parent);
    // Indexes the building list directly because the current list in mode 1 is the super node's
    // copies.
    ControlNode *target = chosen >= 1 && chosen <= CtLst.count && CtLst.vec ? CtLst.vec[chosen] : nullptr;
    if (target && copy.pc1 != target) {
      // Moving the binding takes one icon from the old target and gives one to the new. Choosing
      // the same target again changes neither count.
      if (copy.pc1 && copy.pc1->nIcons > 0) copy.pc1->nIcons--;
      copy.pc1 = target;
      copy.c1 = target->nr;
      target->nIcons++;
    }
    StoreCtrlNode(&copy, nr);
    CtrlNodeDialogOpen = 0;
    return kind;
  }
  int size = kind >= 0 && kind < CTRL_KIND_COUNT ? CtrlKindTables[kind].dataSize : 0;
  // The dialog edits this scratch block, so cancelling leaves the live data untouched.
  void *scratch = nullptr;
  if (own->data && size > 0) {
    scratch = malloc((size_t)size);
    memcpy(scratch, own->data, (size_t)size);
    copy.data = scratch;
  }
  if (nodeDialog(parent, &copy, false)) {
    if (scratch) memcpy(own->data, scratch, (size_t)size);
    // The record must point back at its permanent block before it is stored, as the scratch block
    // is freed just below.
    copy.data = own->data;
    StoreCtrlNode(&copy, nr);
    ProjectModified = 1;
  }
  free(scratch);
  CtrlNodeDialogOpen = 0;
  return kind;
}
