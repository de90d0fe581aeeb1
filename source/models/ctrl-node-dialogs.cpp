// ctrl-node-dialogs: the node data dialogs. One working state for the dialog that is open
// (node dialogs are modal and never nested), the real and time fields as rows of one table,
// and the behaviour of the dialogs that have their own.
#include "ctrl-node-dialogs.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "ctrl-nodes.h"
#include "ctrl-sensors.h"
#include "error-trap.h"
#include "find-item.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "schedule-dialogs.h"
#include "show-message.h"
#include "string-util.h"
#include "values-file.h"
#include "wutils.h"

namespace {

// Names without a number follow on from the one before: KIND_LOG is 5, KIND_HYS 8, KIND_DLX 12,
// KIND_UBS 30, KIND_SUP 35. The values are compared with ControlNode::kind and are the index of
// KindDialogs, so the two must be changed together.
enum { KIND_SCH = 1, KIND_SET, KIND_CVF, KIND_DVF, KIND_LOG, KIND_MOD = 7, KIND_HYS, KIND_DLS = 11, KIND_DLX,
       KIND_RAV = 14, KIND_SUM = 23, KIND_MIN = 26, KIND_LBS = 29, KIND_UBS, KIND_PC1 = 33, KIND_PI1, KIND_SUP,
       KIND_PLY = 42, KIND_SPH = 49, ORDER_MAX = 9 };

/* The dialog of each kind (index = kind). */
const int16_t KindDialogs[50] = {
    0,   227, 228, 244, 244, 231, 226, 229, 230, 226, 226, 245, 247, 226, 248, 226, 226,
    226, 226, 226, 226, 226, 226, 238, 238, 238, 238, 226, 226, 232, 232, 226, 226, 233,
    234, 0,   0,   226, 226, 226, 226, 226, 315, 226, 226, 226, 226, 226, 226, 235};

// CtrlDlgOpen sets edit and row for each dialog. The other fields belong to single dialogs and
// keep old values until the dialog concerned fills them, so read them only under that dialog's
// case.
struct State {
  CtrlNodeEdit *edit;
  int unitKind;                 // 227: 1 none, 5 temperature
  ControlNode defaults;         // 231: the scratch copy ReportDefaultUnits filled
  CtrlLog defaultData;
  int found;                    // 231: what ReportDefaultUnits answered
  int row;                      // 315: the coefficient row clicked, -1 none
  float coef;                   // 315: the coefficient field's value
} st;

// Not to be called when edit->node is null, as it is while ChoosePhantomNode runs. The phantom
// code tests the pointer first.
ControlNode &node(void) { return *st.edit->node; }
// An unchecked cast: the caller must know from the open dialog that the node's data is a T.
template <class T> T &data(void) { return *static_cast<T *>(st.edit->node->data); }
int dialog(void) { return st.edit->dialog; }
FieldHandle item(void *d, int id) { return dlgItem(d, id); }

/* ---- real and time fields: one row each ---- */

struct RealRow {
  int dialog, id;
  // A function and not an address, because the field lives in whichever node is open and has to be
  // looked up at each use.
  float *(*value)(void);
  float min, max;
};
// A row is found by dialog and id together, since ids repeat: IDC_CN_VALUE serves both the set
// value and the hysteresis slack, and IDC_CN_OFFSET both the modifier and the report.
const RealRow RealRows[] = {
    {DLG_CTRL_SET, IDC_CN_VALUE, [] { return &data<CtrlValue>().value; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_MODIFY, IDC_CN_GAIN, [] { return &data<CtrlMod>().gain; }, 1e-16f, NO_LIMIT},
    {DLG_CTRL_MODIFY, IDC_CN_OFFSET, [] { return &data<CtrlMod>().offset; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_HYSTERESIS, IDC_CN_VALUE, [] { return &data<CtrlHys>().slack; }, 0.0001f, 0.5f},
    {DLG_CTRL_REPORT, IDC_CN_REPORT_GAIN, [] { return &data<CtrlLog>().gain; }, 0.0001f, NO_LIMIT},
    {DLG_CTRL_REPORT, IDC_CN_OFFSET, [] { return &data<CtrlLog>().offset; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_BAND, IDC_CN_BAND, [] { return &data<CtrlValue>().value; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_PROP, IDC_CN_KP, [] { return &data<CtrlValue>().value; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_PI, IDC_CN_KP, [] { return &data<CtrlPic>().Kp; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_PI, IDC_CN_KI, [] { return &data<CtrlPic>().Ki; }, NO_LIMIT, NO_LIMIT},
    {DLG_CTRL_POLY, IDC_CN_COEF, [] { return &st.coef; }, NO_LIMIT, NO_LIMIT},
};

struct TimeRow {
  // hourId is the first of three consecutive control ids; CtrlDlgOpen and CtrlDlgFieldLeft reach
  // the other two as hourId + 1 and hourId + 2.
  int dialog, hourId;
  int32_t *(*value)(void);
  int32_t earliest, latest;
};
// The exponential delay rows have 0 as their lower limit, yet CtrlDlgOk refuses a time constant of
// 0, so a field can hold it only until OK.
const TimeRow TimeRows[] = {
    {DLG_CTRL_EXP_DELAY, IDC_CN_RISE_HOUR, [] { return &data<CtrlDlx>().rise; }, 0, 14400},
    {DLG_CTRL_EXP_DELAY, IDC_CN_FALL_HOUR, [] { return &data<CtrlDlx>().fall; }, 0, 14400},
    {DLG_CTRL_RUN_AVG, IDC_CN_SPAN_HOUR, [] { return &data<CtrlRav>().span; }, 10, 86400},
};

RealEdit realEdit(void *d, const RealRow &r) { return RealEdit{item(d, r.id), r.value(), 0, UNIT_DIMENSIONLESS}; }

// An id that has no row for the open dialog is silently ignored.
void showReal(void *d, int id) {
  for (const RealRow &r : RealRows)
    if (r.dialog == dialog() && r.id == id) {
      RealEdit e = realEdit(d, r);
      fShowRealField(&e, r.value());
    }
}

/* ---- the report ---- */

CtrlLog &defaultsOf(void) { return st.defaultData; }
// The header is left out, so a changed header alone doesn't make the report differ from its
// defaults. Exact float comparison works because takeDefaults copies the very same values.
bool isDefault(void) {
  const CtrlLog &l = data<CtrlLog>(), &dflt = defaultsOf();
  return l.gain == dflt.gain && l.offset == dflt.offset && strcmp(l.units, dflt.units) == 0;
}
void takeDefaults(void) {
  CtrlLog &l = data<CtrlLog>();
  const CtrlLog &dflt = defaultsOf();
  l.offset = dflt.offset;
  l.gain = dflt.gain;
  snprintf(l.header, sizeof l.header, "%s", dflt.header);
  snprintf(l.units, sizeof l.units, "%s", dflt.units);
  // Flag 1 records that the defaults were taken; CtrlDlgFieldLeft sets it to 0 once gain, offset
  // or units differ from them.
  l.flag = 1;
}
void showReport(void *d) {
  showReal(d, IDC_CN_REPORT_GAIN);
  showReal(d, IDC_CN_OFFSET);
  fieldSet(item(d, IDC_CN_HEADER), data<CtrlLog>().header);
  fieldSet(item(d, IDC_CN_UNITS), data<CtrlLog>().units);
}
void openReport(void *d) {
  st.defaults = node();
  st.defaultData = data<CtrlLog>();
  // The copied node still points at the real CtrlLog. Redirecting it first makes
  // ReportDefaultUnits work on the scratch data, so the user's own settings survive the call.
  st.defaults.data = &st.defaultData;
  st.found = ReportDefaultUnits(&st.defaults);
  CtrlLog &l = data<CtrlLog>();
  // Flag 2 asks for the defaults at opening, and takeDefaults turns it into 1. With flag 0 or 1
  // the stored values are shown as they are.
  if (st.found && l.flag == 2) takeDefaults();
  // Without defaults there is nothing to reset to. A node whose flag is still 1 or 2 is put to 0
  // with units "n/a"; one already at 0 keeps its own units.
  if (!st.found) {
    fieldEnable(item(d, IDC_CN_RESET), 0);
    if (l.flag != 0) {
      l.flag = 0;
      snprintf(l.units, sizeof l.units, "%s", "n/a");
    }
  }
  showReport(d);
  fieldSet(item(d, IDC_CN_DEFAULT_UNITS), st.defaultData.units);
}

/* Header and units: no blanks, no commas; empty takes the default. False when refused. */
bool takeWord(char *word, size_t size, const char *dflt, const char *what) {
  if (!word[0]) {
    snprintf(word, size, "%s", dflt);
    return true;
  }
  // Blanks are looked for first, so "a, b" is reported for its blank and not for its comma. The
  // word is left as typed for the user to correct.
  const char *fault = strchr(word, ' ') ? "Blanks not permitted in " : strchr(word, ',') ? "Commas not permitted in " : nullptr;
  if (fault) ShowMessage(ERROR_SEV, fault, what, "");
  return !fault;
}

/* ---- the scheduled value (227) ---- */

WeekSchedule *&weekOf(void) { return data<CtrlSch>().sch; }
void fillWeek(void *d) { fFillScheduleCombo(d, weekOf(), st.unitKind); }
void pickWeek(WeekSchedule *w, void *d) {
  weekOf() = w;
  // The schedule's own unit type decides which kind the combo lists, and must be set before
  // fillWeek reads it. A null schedule leaves the kind as it was.
  if (w) st.unitKind = w->utyp == UNIT_DIMENSIONLESS ? UNIT_DIMENSIONLESS : UNIT_TEMPERATURE;
  fillWeek(d);
}
void weekLibrary(void *d) {
  SetLibraryDataType(LIB_WEEK_SCHEDULES, st.unitKind, 0, nullptr);
  // The access setting is saved, put to 0 while the manager runs and then restored, so the
  // caller's setting outlasts the dialog.
  uint8_t access = UseLibraryLists;
  UseLibraryLists = 0;
  RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
  UseLibraryLists = access;
  WeekSchedule *w = reinterpret_cast<WeekSchedule *>(LibraryCtx.selected);
  // Only a schedule still in the project's list is taken (the manager may delete).
  if (w && LookupElement(WshLst.sorted.first, w->head.name) != &w->head) w = nullptr;
  if (w) weekOf() = w;
  // Done even when nothing was picked, since the manager may have changed the schedules that the
  // combo lists.
  pickWeek(weekOf(), d);
  listNotifyChange(item(d, IDC_CN_WEEK));
}

/* ---- the scheduled delay (245): two groups ---- */

struct DelayGroup {
  // The control ids of one direction with a pointer to the CtrlDls member they edit, so that the
  // same functions serve both rise and fall.
  int rising, combo, edit, create, library, desc;
  DaySchedule *CtrlDls::*schedule;
};
const DelayGroup DelayGroups[2] = {
    {1, IDC_CN_RISE, IDC_CN_RISE_EDIT, IDC_CN_RISE_NEW, IDC_CN_RISE_LIBRARY, IDC_CN_RISE_DESC, &CtrlDls::rise},
    {0, IDC_CN_FALL, IDC_CN_FALL_EDIT, IDC_CN_FALL_NEW, IDC_CN_FALL_LIBRARY, IDC_CN_FALL_DESC, &CtrlDls::fall}};

void showDelay(void *d, const DelayGroup &g) {
  DaySchedule *s = data<CtrlDls>().*g.schedule;
  // The leading blank marks the placeholder: FillDelayScheduleCombo adds it as a row of its own,
  // and CtrlDlgSelection ignores it when it is chosen.
  FillDelayScheduleCombo(item(d, g.combo), s ? s->head.name : " <required>", g.rising);
  fieldSet(item(d, g.desc), s ? s->head.desc : "");
  fieldEnable(item(d, g.edit), s != nullptr);
}
/* A schedule made or fetched for a group: usable, it becomes the group's. */
void offerDelay(void *d, const DelayGroup &g, DaySchedule *s) {
  if (!s) return;
  // A schedule of the wrong shape gets a warning and the group keeps the one it had. For the
  // rising group the values must run from 0 to 1, for the falling group from 1 to 0.
  if (!IsDelaySchedule(s, g.rising)) {
    ShowMessage(WARNING, "Schedule must be trapezoidal,\n",
                g.rising ? " start at 0, and end at 1.\nFix day schedule using the Data Menu."
                         : " start at 1, and end at 0.\nFix day schedule using the Data Menu.",
                "");
    return;
  }
  data<CtrlDls>().*g.schedule = s;
}
void delayCommand(void *d, const DelayGroup &g, int id) {
  // CtrlDlgCommand hands every id to both groups, so each must drop the ids that aren't its own.
  if (id != g.edit && id != g.create && id != g.library) return;
  DaySchedule *&s = data<CtrlDls>().*g.schedule;
  if (id == g.edit && s) {
    EditDaySchedule(d, s);
  } else if (id == g.create) {
    SetLibraryDataType(LIB_WEEK_SCHEDULES, UNIT_DIMENSIONLESS, 0, nullptr);
    offerDelay(d, g, NewDaySchedule(d));
  } else if (id == g.library) {
    SetLibraryDataType(LIB_DAY_SCHEDULES, UNIT_DIMENSIONLESS, 0, nullptr);
    uint8_t access = UseLibraryLists;
    UseLibraryLists = 0;
    RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
    UseLibraryLists = access;
    DaySchedule *picked = reinterpret_cast<DaySchedule *>(LibraryCtx.selected);
    if (picked && LookupElement(DshLst.sorted.first, picked->head.name) == &picked->head) offerDelay(d, g, picked);
  }
  // A schedule made or changed for one group may be usable for the other: both refilled.
  for (const DelayGroup &each : DelayGroups) showDelay(d, each);
}

/* ---- the polynomial (315) ---- */

void fillCoefficients(void *d) {
  FieldHandle list = item(d, IDC_CN_COEFS);
  listReset(list);
  const CtrlPoly &p = data<CtrlPoly>();
  // The bound is inclusive because a polynomial of order n has n + 1 coefficients: order 2 lists
  // a0, a1 and a2.
  for (int k = 0; k <= p.order; k++) {
    char line[48];
    snprintf(line, sizeof line, "a%d\t%s", k, fFormatReal(p.coef[k], 6));
    listAdd(list, line);
  }
  // The rebuilt list has no clicked row, so Replace and the coefficient field stay disabled until
  // CtrlDlgSelection sets a row again.
  st.row = -1;
  fieldEnable(item(d, IDC_CN_COEF), 0);
  fieldEnable(item(d, IDC_CN_REPLACE), 0);
}
void setOrder(void *d, int order) {
  CtrlPoly &p = data<CtrlPoly>();
  if (order < 1 || order > ORDER_MAX) return;
  // Coefficients gained by a higher order start at 1 and the lower ones are kept: going from order
  // 1 to 3 sets a2 and a3. Lowering the order changes no coefficient, but raising it again
  // overwrites the ones that had dropped out.
  for (int k = p.order + 1; k <= order; k++) p.coef[k] = 1.0f;
  p.order = order;
  fillCoefficients(d);
}

/* ---- the phantom (235) ---- */

bool phantomCandidate(const ControlNode *n) {
  return n && strcmp(n->name, "<none>") != 0 && n->kind != KIND_SUP && n->kind != KIND_SPH;
}
ControlNode *phantomNamed(const char *name) {
  // Node numbers start at 1, so the count itself is a valid index.
  for (int32_t i = 1; i <= CtLst.count; i++) {
    ControlNode *n = ListedItem(CtLst, i);
    if (n && n->kind != KIND_SUP && strcmp(n->name, name) == 0) return n;
  }
  return nullptr;
}
/* The node named in the combo bound: the building phantom takes its number, a super
 * phantom its input 1 with the phantom counts moved. */
void bindPhantom(void *d) {
  FieldHandle combo = item(d, IDC_CN_PHANTOM);
  int sel = listSelection(combo);
  char name[NAMELEN] = "";
  if (sel >= 0) listText(combo, sel, name, sizeof name);
  // The node is found by name because the combo leaves out some nodes, and its rows don't match
  // node numbers.
  ControlNode *n = sel >= 0 ? phantomNamed(name) : nullptr;
  fieldSet(item(d, IDC_CN_PHANTOM_DESC), n ? n->desc : "");
  fieldSet(item(d, IDC_CN_PHANTOM_KIND), n ? CtrlKindName(n->kind) : "");
  // With no node being edited, just the number is handed back, and the return keeps node() from
  // dereferencing null.
  if (!st.edit->node) {
    st.edit->phantomNr = n ? n->nr : 0;
    return;
  }
  ControlNode &ph = node();
  // An empty selection or the node already bound changes nothing. Otherwise the old input loses
  // one count and the new one gains one, so the counts still add up to the same total; pc1 and c1
  // must change together.
  if (!n || ph.pc1 == n) return;
  if (ph.pc1) ph.pc1->nIcons--;
  n->nIcons++;
  ph.pc1 = n;
  ph.c1 = n->nr;
}
void openPhantom(void *d) {
  FieldHandle combo = item(d, IDC_CN_PHANTOM);
  listReset(combo);
  int n = 0, pick = 0;
  const ControlNode *bound = st.edit->node ? node().pc1 : nullptr;
  for (int32_t i = 1; i <= CtLst.count; i++) {
    ControlNode *c = ListedItem(CtLst, i);
    if (!phantomCandidate(c)) continue;
    // n is the row about to be added, so pick is a row of the combo and not a node number. With
    // nothing bound it stays at the first row.
    if (c == bound) pick = n;
    listAdd(combo, c->name);
    n++;
  }
  if (n == 0) return;
  listSelect(combo, pick);
  // Binds the row just selected, so the node on show is the one CtrlDlgOk finds even if the user
  // never touches the combo.
  bindPhantom(d);
}

// Besides skipping fields the phantom dialog doesn't have, this keeps CtrlDlgOpen from calling
// node() when there is no node.
bool hasNameField(void) { return dialog() != DLG_CTRL_PHANTOM; }

}  // namespace

const char *CtrlKindName(int kind) { return kind >= 0 && kind < CTRL_KIND_COUNT ? CtrlKindTables[kind].name : ""; }

// 0 means that the kind has no dialog, as for kinds 0, 35 and 36 in the table or a number outside
// it; EditControlNodeData then answers false. The 50 must match the size of KindDialogs.
int CtrlNodeDialogOf(int kind) { return kind >= 0 && kind < 50 ? KindDialogs[kind] : 0; }

bool IsDelaySchedule(const DaySchedule *s, int rising) {
  // At least two points are needed for the first and last to be different ones. The null tests
  // come before the values are read.
  if (!s || s->utyp != UNIT_DIMENSIONLESS || s->shap != 1 || s->npts < 2 || !s->ctvl) return false;
  // Only the two ends are compared, and exactly: a rising schedule ending at 0.999 is refused,
  // while the points between may have any value.
  float first = s->ctvl[0], last = s->ctvl[s->npts - 1];
  return rising ? first == 0.0f && last == 1.0f : first == 1.0f && last == 0.0f;
}

int FillDelayScheduleCombo(FieldHandle combo, const char *selected, int rising) {
  listReset(combo);
  int n = 0, pick = 0, offset = 0;
  // The placeholder takes row 0 and shifts the schedules by one, but isn't counted in the result:
  // with three usable schedules the combo has four rows and the answer is 3.
  if (selected[0] == ' ') {
    listAdd(combo, " <required>");
    offset = 1;
  }
  for (NamedRecord *r = DshLst.sorted.first; r; r = r->next) {
    const DaySchedule *s = reinterpret_cast<const DaySchedule *>(r);
    if (!IsDelaySchedule(s, rising)) continue;
    if (strcmp(r->name, selected) == 0) pick = n + offset;
    listAdd(combo, r->name);
    n++;
  }
  if (n + offset > 0) listSelect(combo, pick);
  return n;
}

// Null means that the caption doesn't depend on the kind of node.
const char *CtrlDlgCaption(void) {
  switch (dialog()) {
  case DLG_CTRL_GENERIC:
  case DLG_CTRL_BAND:
  case DLG_CTRL_MULTI:
  case DLG_CTRL_CDVF:
  case DLG_CTRL_POLY: return CtrlKindName(node().kind);
  default: return nullptr;
  }
}

// Any id other than the temperature button is answered as if it were the dimensionless one, so
// exactly one of the pair is checked.
int CtrlDlgChecked(int id) { return id == IDC_CN_UNITS_TEMP ? st.unitKind == UNIT_TEMPERATURE : st.unitKind != UNIT_TEMPERATURE; }

int CtrlDlgOpen(void *d, CtrlNodeEdit *edit) {
  // Has to come first, because node(), data() and dialog() all read through it. The pointer is
  // kept, so the record must live as long as the dialog.
  st.edit = edit;
  st.row = -1;
  if (hasNameField()) {
    fieldSet(item(d, IDC_CN_NAME), node().name);
    fieldSet(item(d, IDC_CN_DESC), node().desc);
  }
  // The coefficient field is left out because no row has been clicked and st.coef doesn't belong
  // to this node yet.
  for (const RealRow &r : RealRows)
    if (r.dialog == dialog() && r.id != IDC_CN_COEF) showReal(d, r.id);
  for (const TimeRow &t : TimeRows)
    if (t.dialog == dialog())
      fShowTimeFields(item(d, t.hourId), item(d, t.hourId + 1), item(d, t.hourId + 2), *t.value(), 1);
  switch (dialog()) {
  case DLG_CTRL_REPORT: openReport(d); break;
  case DLG_CTRL_CDVF: {
    const bool cvf = node().kind == KIND_CVF;
    const char *file = cvf ? PrjRunControl.cvfFile : PrjRunControl.dvfFile;
    // An empty file name and the word "null" both mean that no values file is set; the dialog then
    // answers 0 after a warning.
    if (strcmp(file, "null") == 0 || !file[0]) {
      ShowMessage(WARNING, cvf ? "A Continuous Values File (CVF) is required.\n" : "A Discrete Values File (DVF) is required.\n",
                  cvf ? " Define the CFV from the DATA menu." : " Define the DFV from the DATA menu.", "");
      return 0;
    }
    const CdvfHeader *h = cvf ? &ProjectCvfHeader : &ProjectDvfHeader;
    char *name = data<CtrlCdv>().name;
    // A name that is empty or reported missing from the file is replaced by the file's first name,
    // or by an empty one if the file has none. This changes the node's data before the user picks
    // anything.
    if (!name[0] || CdvfNameMissing(h, name)) snprintf(name, NAMELEN, "%s", h->count > 0 && h->names ? h->names[0] : "");
    FillValueNameCombo(item(d, IDC_CN_VALUE_NAME), h, name);
    fieldSet(item(d, IDC_CN_FILE), file);
    fieldSet(item(d, IDC_CN_FILE_DESC), h->description);
    break;
  }
  case DLG_CTRL_SCHEDULE:
    // Taken from the bound schedule, dimensionless if there is none, and set before fillWeek,
    // which lists schedules of this kind.
    st.unitKind = weekOf() && weekOf()->utyp != UNIT_DIMENSIONLESS ? UNIT_TEMPERATURE : UNIT_DIMENSIONLESS;
    fieldCheck(item(d, IDC_CN_UNITS_NONE), st.unitKind == UNIT_DIMENSIONLESS);
    fieldCheck(item(d, IDC_CN_UNITS_TEMP), st.unitKind == UNIT_TEMPERATURE);
    fillWeek(d);
    break;
  case DLG_CTRL_SCHED_DELAY:
    for (const DelayGroup &g : DelayGroups) showDelay(d, g);
    break;
  case DLG_CTRL_POLY: {
    FieldHandle order = item(d, IDC_CN_ORDER);
    listReset(order);
    for (int k = 1; k <= ORDER_MAX; k++) listAdd(order, fmtInt(k));
    int o = data<CtrlPoly>().order;
    // An order outside 1 to 9 is corrected in the data too, so the list of coefficients and the
    // combo agree. Rows start at 0, so order 3 is row 2.
    if (o < 1 || o > ORDER_MAX) data<CtrlPoly>().order = o = 1;
    listSelect(order, o - 1);
    fillCoefficients(d);
    break;
  }
  case DLG_CTRL_MULTI: {
    // Cast here instead of through data(), because the data may be null; the number of inputs is
    // then shown as 0.
    const CtrlSum *m = static_cast<const CtrlSum *>(node().data);
    fieldSet(item(d, IDC_CN_INPUTS), fmtInt(m ? m->m : 0));
    break;
  }
  case DLG_CTRL_PHANTOM: openPhantom(d); break;
  }
  return 1;
}

void CtrlDlgFieldLeft(void *d, int id) {
  for (const RealRow &r : RealRows)
    if (r.dialog == dialog() && r.id == id) {
      RealEdit e = realEdit(d, r);
      fReadRealField(&e, r.min, r.max, NO_LIMIT);
      // Moving away from the defaults clears the flag, but typing the default values back doesn't
      // set it again; Reset does.
      if (dialog() == DLG_CTRL_REPORT && !isDefault()) data<CtrlLog>().flag = 0;
      return;
    }
  for (const TimeRow &t : TimeRows)
    if (t.dialog == dialog() && id >= t.hourId && id <= t.hourId + 2) {
      TimeEdit e = {item(d, id), t.value()};
      // The last argument tells which part was left: 1 for the field at hourId, 2 and 3 for the
      // two after it.
      fReadTimeField(&e, t.earliest, t.latest, id - t.hourId + 1);
      return;
    }
  if (id == IDC_CN_DESC && hasNameField()) {
    fieldGet(item(d, id), node().desc, 71);
  } else if (dialog() == DLG_CTRL_REPORT && id == IDC_CN_HEADER) {
    fieldGet(item(d, id), data<CtrlLog>().header, sizeof data<CtrlLog>().header);
  } else if (dialog() == DLG_CTRL_REPORT && id == IDC_CN_UNITS) {
    fieldGet(item(d, id), data<CtrlLog>().units, sizeof data<CtrlLog>().units);
    if (!isDefault()) data<CtrlLog>().flag = 0;
  }
}

void CtrlDlgSelection(void *d, int id) {
  FieldHandle list = item(d, id);
  const int sel = listSelection(list);
  char text[TEXT_LIST_CHARS] = "";
  if (sel >= 0) listText(list, sel, text, sizeof text);
  switch (dialog()) {
  case DLG_CTRL_CDVF:
    if (id == IDC_CN_VALUE_NAME && sel >= 0 && text[0] != ' ') snprintf(data<CtrlCdv>().name, NAMELEN, "%s", text);
    break;
  case DLG_CTRL_SCHEDULE:
    if (id == IDC_CN_WEEK && sel >= 0) {
      // The entry with a leading blank unbinds the schedule, after which CtrlDlgOk refuses to
      // close the dialog.
      NamedRecord *r = text[0] == ' ' ? nullptr : LookupElement(WshLst.sorted.first, text);
      weekOf() = reinterpret_cast<WeekSchedule *>(r);
      fieldSet(item(d, IDC_CN_WEEK_DESC), r ? r->desc : "");
      fieldEnable(item(d, IDC_CN_WEEK_EDIT), r != nullptr);
    }
    break;
  case DLG_CTRL_SCHED_DELAY:
    // Unlike the week schedule, choosing the placeholder here leaves the group's schedule bound.
    for (const DelayGroup &g : DelayGroups)
      if (id == g.combo && sel >= 0 && text[0] != ' ') {
        data<CtrlDls>().*g.schedule = reinterpret_cast<DaySchedule *>(LookupElement(DshLst.sorted.first, text));
        showDelay(d, g);
      }
    break;
  case DLG_CTRL_POLY:
    // Row 0 stands for order 1, hence the + 1.
    if (id == IDC_CN_ORDER && sel >= 0) setOrder(d, sel + 1);
    // Row k is coefficient k, so the test keeps the index within the current order. The value goes
    // to st.coef, and editing the field leaves the polynomial alone until Replace.
    if (id == IDC_CN_COEFS && sel >= 0 && sel <= data<CtrlPoly>().order) {
      st.row = sel;
      st.coef = data<CtrlPoly>().coef[sel];
      fieldEnable(item(d, IDC_CN_COEF), 1);
      fieldEnable(item(d, IDC_CN_REPLACE), 1);
      showReal(d, IDC_CN_COEF);
    }
    break;
  case DLG_CTRL_PHANTOM:
    if (id == IDC_CN_PHANTOM) bindPhantom(d);
    break;
  }
}

void CtrlDlgCommand(void *d, int id) {
  switch (dialog()) {
  case DLG_CTRL_REPORT:
    if (id == IDC_CN_RESET && st.found) {
      takeDefaults();
      showReport(d);
    }
    break;
  case DLG_CTRL_SCHEDULE:
    if (id == IDC_CN_UNITS_NONE || id == IDC_CN_UNITS_TEMP) {
      st.unitKind = id == IDC_CN_UNITS_TEMP ? UNIT_TEMPERATURE : UNIT_DIMENSIONLESS;
      // The bound schedule is dropped because it may be of the other unit kind; the user has to
      // choose again from the refilled combo.
      weekOf() = nullptr;
      fillWeek(d);
    } else if (id == IDC_CN_WEEK_EDIT && weekOf()) {
      EditWeekSchedule(d, weekOf());
      fillWeek(d);
    } else if (id == IDC_CN_WEEK_NEW) {
      SetLibraryDataType(LIB_WEEK_SCHEDULES, st.unitKind, 0, nullptr);
      // A null answer, when no schedule was made, leaves the node's schedule and the combo alone.
      if (WeekSchedule *w = NewWeekSchedule(d)) pickWeek(w, d);
    } else if (id == IDC_CN_WEEK_LIBRARY) {
      weekLibrary(d);
    }
    break;
  case DLG_CTRL_SCHED_DELAY:
    for (const DelayGroup &g : DelayGroups) delayCommand(d, g, id);
    break;
  case DLG_CTRL_POLY:
    if (id == IDC_CN_REPLACE && st.row >= 0) {
      // Reads the field into st.coef first, so that the text as it now stands is what gets stored.
      // The refill must come last, since it puts st.row back to -1.
      CtrlDlgFieldLeft(d, IDC_CN_COEF);
      data<CtrlPoly>().coef[st.row] = st.coef;
      fillCoefficients(d);
    }
    break;
  }
}

int CtrlDlgOk(void *d) {
  // The phantom has no name to check, only something to be bound: the node's input, or the number
  // when there is no node.
  if (dialog() == DLG_CTRL_PHANTOM) return st.edit->node ? node().pc1 != nullptr : st.edit->phantomNr != 0;
  char name[NAMELEN];
  fieldGet(item(d, IDC_CN_NAME), name, sizeof name);
  if (!CheckCtrlNodeName(name, &node())) {
    fieldSet(item(d, IDC_CN_NAME), node().name);
    return 0;
  }
  // Stored before the checks below, so a refusal there leaves the dialog open with the new name
  // already in the node.
  snprintf(node().name, NAMELEN, "%s", name);
  fieldSet(item(d, IDC_CN_NAME), name);
  switch (dialog()) {
  case DLG_CTRL_MODIFY:
    // Gain 1 with offset 0 changes nothing, so f is 0 for that pair and 1 for anything else.
    node().f = data<CtrlMod>().gain != 1.0f || data<CtrlMod>().offset != 0.0f ? 1 : 0;
    break;
  // The slack limits of 0.0001 and 0.5 in RealRows keep the divisor at 0.5 or more: slack 0.5
  // gives gain 2, slack 0.2 gives 1.25.
  case DLG_CTRL_HYSTERESIS: data<CtrlHys>().gain = 1.0f / (1.0f - data<CtrlHys>().slack); break;
  case DLG_CTRL_REPORT: {
    CtrlLog &l = data<CtrlLog>();
    node().f = l.gain != 1.0f || l.offset != 0.0f ? 1 : 0;
    // Header before units, so with both at fault only the header is reported. An empty word is
    // filled from the defaults and passes.
    if (!takeWord(l.header, sizeof l.header, st.defaultData.header, "header")) return 0;
    if (!takeWord(l.units, sizeof l.units, st.defaultData.units, "units")) return 0;
    break;
  }
  case DLG_CTRL_SCHEDULE:
    if (!weekOf()) {
      ShowMessage(WARNING, "This control must have a schedule associated with it.\nYou can either select a schedule or CANCEL.", "");
      return 0;
    }
    break;
  case DLG_CTRL_SCHED_DELAY:
    if (!data<CtrlDls>().rise || !data<CtrlDls>().fall) {
      ShowMessage(WARNING, "This control must have both schedules associated with it.\nYou can either select both schedules or CANCEL.", "");
      return 0;
    }
    break;
  case DLG_CTRL_EXP_DELAY:
    // Either constant at 0 is enough to refuse, so both have to be entered.
    if (data<CtrlDlx>().rise == 0 || data<CtrlDlx>().fall == 0) {
      ShowMessage(WARNING, "Both time constants must be > 0", "");
      return 0;
    }
    break;
  }
  FlattenLines(node().desc);
  return 1;
}

bool EditControlNodeData(ControlNode *node, bool, void *parent) {
  const int id = node ? CtrlNodeDialogOf(node->kind) : 0;
  if (!id) return false;
  CtrlNodeEdit e = {node, id, 0};
  // Any result other than 1 counts as not accepted.
  return RunModelDialog(id, parent, &e) == 1;
}

bool RunControlNodeDialog(void *parent, ControlNode *node, bool isNew) { return EditControlNodeData(node, isNew, parent); }

int32_t ChoosePhantomNode(void *parent) {
  // The null node makes bindPhantom put its choice in phantomNr instead of binding a node. 0 is
  // returned when the dialog doesn't end with 1, so it can't be a node's number.
  CtrlNodeEdit e = {nullptr, DLG_CTRL_PHANTOM, 0};
  return RunModelDialog(DLG_CTRL_PHANTOM, parent, &e) == 1 ? e.phantomNr : 0;
}
