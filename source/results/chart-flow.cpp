// chart-flow: the transient airflow chart's items, dialog rules and loader (see
// chart-flow.h). Every value reaches the chart converted from SI to the chosen unit and
// rounded to single precision, as the reader's records hold it.
#include "chart-flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "UNITS.h"
#include "chart-show.h"
#include "chart-contam.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "list-fills.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "result-days.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "time-convert.h"
#include "wutils.h"

namespace {

// This and zoneName turn a missing record into an empty text, so that a null pointer never reaches
// a std::string.
const char *levelName(const Level *l) { return l ? l->name : ""; }
const char *zoneName(const Zone *z) { return z ? z->name : ""; }

/* Path flags of the implicit paths of a simple air-handling system. */
enum { AHS_POINT = 0x08, AHS_REC = 0x10, AHS_OA = 0x20, AHS_EXH = 0x40, AHS_ANY = 0x78 };

std::string printed(const char *format, char prefix, int32_t nr, const char *text) {
  char buf[64];
  snprintf(buf, sizeof buf, format, prefix, (int)nr, text);
  // Cuts long names only; a shorter text has already ended before this position. The prefix, a
  // four-digit number and ": " take 7 characters, which leaves 20 for the name.
  buf[27] = '\0';   // the list's label length
  return buf;
}

// An element, when there is one, wins over the air-handling flags. A path with neither leaves
// element and description at their defaults.
void pathInfo(const FlowPath *p, AirflowItemInfo *v) {
  v->level = levelName(p->level);
  v->left = zoneName(p->from);
  v->right = zoneName(p->to);
  if (p->elem) {
    v->element = p->elem->head.name;
    v->description = p->elem->head.desc;
  } else if (p->f & AHS_ANY) {
    v->element = "n/a";
    // The flags are tested in a fixed order, so a path with several shows the first match. A path
    // with none of these three has only AHS_POINT left, and its icon tells return from supply.
    if (p->f & AHS_REC) v->description = "Implicit AHS Recirculation";
    else if (p->f & AHS_OA) v->description = "Implicit AHS Outdoor air intake";
    else if (p->f & AHS_EXH) v->description = "Implicit AHS Exhaust";
    else v->description = p->icn == IK_RETURN ? "AHS Return" : "AHS Supply";
  }
}

// A duct has no level of its own here: it shows the level of the junction it starts from, and
// either end may be missing.
void ductInfo(const DuctSegment *d, AirflowItemInfo *v) {
  v->level = d->from ? levelName(d->from->level) : "";
  v->left = d->from ? zoneName(d->from->zone) : "";
  v->right = d->to ? zoneName(d->to->zone) : "";
  if (d->elem) {
    v->element = d->elem->head.name;
    v->description = d->elem->head.desc;
  }
}

void junctionInfo(const Junction *j, AirflowItemInfo *v) {
  v->level = levelName(j->level);
  // The captions for code 5 are set here, with the zone already on the left. AirflowItemInfoOf
  // therefore leaves junctions out of its swap, which would otherwise turn them round again.
  const int dir = j->term.b1;
  // Code 0 has no direction: only the left field is used, and the other captions are blanked.
  if (dir == 0) {
    v->left = zoneName(j->zone);
    v->leftCaption = "Located in";
    v->rightCaption = "";
    v->dirCaption = "";
  } else if (dir == 5) {
    v->left = zoneName(j->zone);
    v->leftCaption = "To";
    v->right = "Terminal";
    v->rightCaption = "From";
  } else if (dir >= 1 && dir <= 6) {
    v->left = "Terminal";
    v->right = zoneName(j->zone);
  }
  if (j->t == 0) {
    v->element = "Duct junction";
    if (j->simLeakPath > 0) {
      v->description = "Leakage data available";
    } else {
      v->description = "No leakage at this junction";
      // This 0 travels through ShowAirflowItemInfo to enableAdd, which then keeps "<-- Add"
      // disabled for the junction.
      v->result = 0;
    }
  } else if (j->t == 1 || j->t == 3) {
    v->element = "Duct terminal";
  }
}

}  // namespace

// Several direction codes share a picture. The result is the id of a picture control, or 0 for a
// code without one, which matches no control and so leaves all four disabled.
int AirflowPictureOf(int dir) {
  switch (dir) {
    case 1: case 3: return IDC_AFC_PICTURE0;
    case 4: case 6: return IDC_AFC_PICTURE0 + 1;
    case 5: return IDC_AFC_PICTURE0 + 2;
    case 2: return IDC_AFC_PICTURE0 + 3;
    default: return 0;
  }
}

AirflowItemInfo AirflowItemInfoOf(const void *item, int kind) {
  AirflowItemInfo v;
  // A null item yields the default info, so the dialog's fields are still written and lose the
  // text of the item before.
  if (!item) return v;
  int dir = 0;
  if (kind == AIRFLOW_PATHS) {
    auto p = static_cast<const FlowPath *>(item);
    pathInfo(p, &v);
    dir = p->dir;
  } else if (kind == AIRFLOW_DUCTS) {
    auto d = static_cast<const DuctSegment *>(item);
    ductInfo(d, &v);
    dir = d->dir;
  } else if (kind == AIRFLOW_JUNCTIONS) {
    auto j = static_cast<const Junction *>(item);
    junctionInfo(j, &v);
    dir = j->term.b1;
  }
  // Code 5 points left on the sketch: the zone on the left is the one flow goes to.
  if (dir == 5 && kind != AIRFLOW_JUNCTIONS) {
    std::swap(v.left, v.right);
    v.leftCaption = "To";
    v.rightCaption = "From";
  }
  v.picture = AirflowPictureOf(dir);
  return v;
}

int ShowAirflowItemInfo(void *d, const void *item, int kind) {
  AirflowItemInfo v = AirflowItemInfoOf(item, kind);
  const struct {
    int id;
    // The entries refer to the strings inside v rather than copying them, so v must outlive the
    // array.
    const std::string &text;
  } fields[] = {{IDC_AFC_LEVEL, v.level},
                {IDC_AFC_LEFT, v.left},
                {IDC_AFC_RIGHT, v.right},
                {IDC_AFC_LEFT_CAPTION, v.leftCaption},
                {IDC_AFC_RIGHT_CAPTION, v.rightCaption},
                {IDC_AFC_DIR_CAPTION, v.dirCaption},
                {IDC_AFC_ELEMENT, v.element},
                {IDC_AFC_DESCRIPTION, v.description}};
  // Every field is written, empty ones too, so nothing of the former item remains on show.
  for (const auto &f : fields) fieldSet(dlgItem(d, f.id), f.text.c_str());
  // The pictures are shown as enabled (the glue shows exactly the enabled one).
  for (int k = 0; k < 4; k++) fieldEnable(dlgItem(d, IDC_AFC_PICTURE0 + k), IDC_AFC_PICTURE0 + k == v.picture);
  return v.result;
}

// The first rule that fits gives the text: the element's name, then plain "AHS" when the up-down
// control led here, then the system's name, then the kind of implicit path. Path 5 of a system
// named Main reads "p   5: Main" when typed in but "p   5: AHS" when stepped to.
std::string AirflowItemLabel(const void *item, int kind, bool fromUpDown) {
  if (!item) return "";
  if (kind == AIRFLOW_PATHS) {
    auto p = static_cast<const FlowPath *>(item);
    const char *f = "%c%4d: %s";
    if (p->elem) return printed(f, 'p', p->nr, p->elem->head.name);
    if (fromUpDown) return printed(f, 'p', p->nr, "AHS");
    if (p->ahs) return printed(f, 'p', p->nr, p->ahs->head.name);
    if (p->f & AHS_ANY) {
      const char *which = p->f & AHS_REC ? "AHS(Rec)" : p->f & AHS_OA ? "AHS(OA)" : p->f & AHS_EXH ? "AHS(Exh)" : "AHS";
      return printed(f, 'p', p->nr, which);
    }
    return printed(f, 'p', p->nr, "???");
  }
  if (kind == AIRFLOW_DUCTS) {
    auto d = static_cast<const DuctSegment *>(item);
    return printed("%c%4d: %s", 'd', d->nr, d->elem ? d->elem->head.name : "");
  }
  if (kind == AIRFLOW_JUNCTIONS) {
    auto j = static_cast<const Junction *>(item);
    return printed("%c%4d: %s", 'j', j->nr, j->t == 0 ? "Leak" : "Terminal");
  }
  return "Call Mabrey";
}

// The key is the item's path index in the SIM file, which the loader hands to StepPathRecord. A
// plain junction (t of 0) uses its leak path and other junctions their terminal path; enableAdd
// takes 0 or less as nothing to plot.
int32_t AirflowItemKey(const void *item, int kind) {
  if (!item) return 0;
  if (kind == AIRFLOW_PATHS) return static_cast<const FlowPath *>(item)->simPath;
  if (kind == AIRFLOW_DUCTS) return static_cast<const DuctSegment *>(item)->simPath;
  if (kind == AIRFLOW_JUNCTIONS) {
    auto j = static_cast<const Junction *>(item);
    return j->t == 0 ? j->simLeakPath : j->simTermPath;
  }
  return 0;
}

int AirflowItemCount(int kind) {
  if (kind == AIRFLOW_PATHS) return PthLst.count;
  if (kind == AIRFLOW_DUCTS) return DctLst.count;
  if (kind == AIRFLOW_JUNCTIONS) return JctLst.count;
  return 0;
}

const void *AirflowItemAt(int kind, int n) {
  // One generic lambda serves the three list types. The number must lie within both the list's
  // count and the bounds lo..hi of its vector, otherwise the item is null.
  auto at = [n](const auto &l) -> const void * {
    return n >= 1 && n <= l.count && n >= l.vec.lo && n <= l.vec.hi ? l.vec[n] : nullptr;
  };
  if (kind == AIRFLOW_PATHS) return at(PthLst);
  if (kind == AIRFLOW_DUCTS) return at(DctLst);
  if (kind == AIRFLOW_JUNCTIONS) return at(JctLst);
  return nullptr;
}

/* ---- plot arrays ----------------------------------------------------------------------- */

bool PlotValues::allocate(size_t count) {
  // Swapping with an empty vector releases the old memory at once, where clear() would keep it
  // while the new array is asked for.
  std::vector<double>().swap(v);  // the earlier array goes first
  return ChartAllocArray(v, count);
}

/* ---- the collected items --------------------------------------------------------------- */

namespace {
void copyLabel(char *out, size_t size, const std::string &text) { snprintf(out, size, "%s", text.c_str()); }
}  // namespace

// Puts one item into three lists under one key. The loader takes keys from items and labels from
// the two legends, so the lists must always change together; the result tells whether the item was
// new.
int AirflowDlgInsert(AirflowChartState *s, int32_t key, int32_t number, const std::string &label) {
  AirflowItemNode item{};
  item.head.key = key;
  item.item = number;
  copyLabel(item.label, sizeof item.label, label);
  LegendItemNode flow{}, dp{};
  flow.head.key = dp.head.key = key;
  copyLabel(flow.label, sizeof flow.label, item.label);
  // Built from the label already cut to the item's size, then cut again to the legend's size if
  // the suffix does not fit.
  copyLabel(dp.label, sizeof dp.label, std::string(item.label) + "(dP)");
  // Insertion depends on the key alone: a duplicate is refused by all three alike.
  const bool taken = OListInsert(&s->items, &item, OLIST_AIRFLOW) != nullptr;
  OListInsert(&s->flowLegend, &flow, OLIST_LEGEND);
  OListInsert(&s->dpLegend, &dp, OLIST_LEGEND);
  return taken;
}

void AirflowDlgClose(AirflowChartState *s) {
  s->items = OListFree(s->items);
  s->flowLegend = OListFree(s->flowLegend);
  s->dpLegend = OListFree(s->dpLegend);
}

/* ---- the dialog ------------------------------------------------------------------------ */

namespace {

bool haveAnyResults() { return SimResults.pfres || SimResults.zfres || SimResults.zcres; }

// The titles quote the chosen units, so this has to run again after either unit changes.
void buildTitles(AirflowChartState *s) {
  s->flowTitle = std::string("Flow Rate [") + UnitName(UNIT_MASS_FLOW, s->flowUnit) + "]";
  s->dpTitle = std::string("Pressure Difference [") + UnitName(UNIT_PRESSURE_DIFF, s->dpUnit) + "]";
}

void buildDateLine(AirflowChartState *s) {
  s->header[1] = std::string("Date: ") + dayToDate(s->fromDay);
  if (s->toDay != s->fromDay) s->header[1] += std::string(" - ") + dayToDate(s->toDay);
}

void enableAdd(void *d, AirflowChartState *s, int info) {
  // An item without a SIM path index has no records to plot: it is never added.
  s->addEnabled = s->key > 0 && (s->kind != AIRFLOW_JUNCTIONS || info == 1);
  fieldEnable(dlgItem(d, IDC_AFC_ADD), s->addEnabled);
}

void enablePlot(void *d, AirflowChartState *s) {
  s->plotEnabled = s->items != nullptr;
  fieldEnable(dlgItem(d, IDC_AFC_PLOT), s->plotEnabled);
}

void showItemNumber(void *d, AirflowChartState *s) {
  IntEdit count{dlgItem(d, IDC_AFC_COUNT), nullptr};
  // The count and the item number go to the fields through local copies, so the state itself is
  // not handed out.
  int32_t c = s->count;
  fShowIntField(&count, &c);
  IntEdit item{dlgItem(d, IDC_AFC_ITEM), nullptr};
  int32_t n = s->item;
  if (s->item > 0 && SimResults.pfres) fShowIntField(&item, &n);
  else fShowNA(dlgItem(d, IDC_AFC_ITEM), 1);
}

/* The current item: record, key, info, "<-- Add" and label. */
void apply(void *d, AirflowChartState *s, bool fromUpDown) {
  // The order matters: the key and the info come from the record, enableAdd reads the key, and
  // AirflowDlgInsert later uses the label made last.
  s->record = AirflowItemAt(s->kind, s->item);
  s->key = AirflowItemKey(s->record, s->kind);
  int info = ShowAirflowItemInfo(d, s->record, s->kind);
  enableAdd(d, s, info);
  s->label = AirflowItemLabel(s->record, s->kind, fromUpDown);
}

// Leaves record, key and label as they were for the former item, so callers must run apply()
// afterwards.
void setKind(void *d, AirflowChartState *s, int kind, int item) {
  s->kind = kind;
  s->count = AirflowItemCount(kind);
  s->item = item;
  const int ids[] = {IDC_AFC_PATHS, IDC_AFC_DUCTS, IDC_AFC_JUNCTIONS};
  const int kinds[] = {AIRFLOW_PATHS, AIRFLOW_DUCTS, AIRFLOW_JUNCTIONS};
  for (int k = 0; k < 3; k++) fieldCheck(dlgItem(d, ids[k]), kinds[k] == kind);
}

int firstKindWithItems() {
  for (int kind : {AIRFLOW_PATHS, AIRFLOW_DUCTS, AIRFLOW_JUNCTIONS})
    if (AirflowItemCount(kind) > 0) return kind;
  // With no items of any kind the dialog still gets a kind, and the item count is then 0.
  return AIRFLOW_PATHS;
}

/* The kind and item under the cursor cell; false when the cell holds none. */
bool cursorItem(int row, int col, int *kind, int *item) {
  // kind and item are written only when the result is true, which lets a caller preset them with
  // defaults.
  const CellSet &c = SketchGrid.cur;
  if (!c.sketch || row < 0 || col < 0 || row >= SketchGrid.rows || col >= SketchGrid.cols) return false;
  const int icon = c.sketch(row, col), duct = c.ducts ? c.ducts(row, col) : 0;
  // A cell without a positive number counts as item 1.
  const int nr = c.paths(row, col) > 0 ? c.paths(row, col) : 1;
  // Tested first, so a path icon wins over a duct or junction in the same cell.
  if (IconHas(icon, ICON_PATH) && icon != IK_AHS) {
    *kind = AIRFLOW_PATHS;
  } else if (duct >= 143 && duct <= 157) {
    *kind = AIRFLOW_DUCTS;
  } else if (IconHas(duct, ICON_JUNCTION)) {
    const Junction *j = static_cast<const Junction *>(AirflowItemAt(AIRFLOW_JUNCTIONS, nr));
    // A leak-less junction has nothing to plot: the dialog opens on the first kind's item 1.
    if (j && j->t == 0 && j->simLeakPath <= 0) return false;
    *kind = AIRFLOW_JUNCTIONS;
  } else {
    return false;
  }
  *item = nr;
  return true;
}

}  // namespace

void AirflowDlgOpen(void *d, AirflowChartState *s, int row, int col) {
  // The lists must be freed before the assignment below, which overwrites their only pointers.
  AirflowDlgClose(s);
  *s = AirflowChartState{};
  s->fromDay = s->toDay = SimResults.day;
  // Unit indices of the project file are any 16-bit value: one outside its kind shows SI.
  s->flowUnit = (int16_t)ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf);
  s->dpUnit = (int16_t)ShownUnitIndex(UNIT_PRESSURE_DIFF, PrjRunControl.ud);
  fieldEnable(dlgItem(d, IDC_AFC_PATHS), PthLst.count > 0);
  fieldEnable(dlgItem(d, IDC_AFC_DUCTS), DctLst.count > 0);
  fieldEnable(dlgItem(d, IDC_AFC_JUNCTIONS), JctLst.count > 0);
  int kind = firstKindWithItems(), item = 1;
  // The result is not needed: when the cell holds nothing to plot, kind and item keep the defaults
  // set above.
  cursorItem(row, col, &kind, &item);
  setKind(d, s, kind, item);
  // Must come before the insertion below, which uses the key and label that it sets.
  apply(d, s, false);
  buildTitles(s);
  s->header[0] = std::string("NORVEL Project: ") + ProjectName + ".prj";
  showItemNumber(d, s);
  // The starting item is collected at once, so the plot button can be enabled as soon as the
  // dialog opens. An item without a SIM path leaves the list empty.
  if (s->key > 0) AirflowDlgInsert(s, s->key, s->item, s->label);
  FillAirflowItemListBox(dlgItem(d, IDC_AFC_LIST), s->items, s->label.c_str());
  enablePlot(d, s);
  // Dates: the plot starts on the first day with results.
  s->haveResults = SimFileIsOpen() && haveAnyResults();
  s->firstDay = SimResults.startDay;
  s->lastDay = SimResults.endDay;
  IntEdit dates[4] = {{dlgItem(d, IDC_AFC_FIRST_DAY), nullptr},
                      {dlgItem(d, IDC_AFC_LAST_DAY), nullptr},
                      {dlgItem(d, IDC_AFC_FROM), nullptr},
                      {dlgItem(d, IDC_AFC_TO), nullptr}};
  if (s->haveResults) {
    s->fromDay = s->toDay = s->firstDay;
    const int32_t *shown[4] = {&s->firstDay, &s->lastDay, &s->fromDay, &s->toDay};
    for (int k = 0; k < 4; k++) fShowDateField(&dates[k], shown[k]);
  } else {
    for (IntEdit &e : dates) fShowNA(e.field, 1);
  }
  // Only now are the plot days final, since results replace the shown day with the first result
  // day.
  buildDateLine(s);
  fieldCheck(dlgItem(d, IDC_AFC_FLOWS), s->plotFlows);
  fieldCheck(dlgItem(d, IDC_AFC_DP), s->plotDp);
  fieldCheck(dlgItem(d, IDC_AFC_TWO_WAY), s->twoWay);
  fFillUnitsCombo(dlgItem(d, IDC_AFC_FLOW_UNITS), UNIT_MASS_FLOW, UnitNameList(UNIT_MASS_FLOW),
                  UnitName(UNIT_MASS_FLOW, s->flowUnit));
  fFillUnitsCombo(dlgItem(d, IDC_AFC_DP_UNITS), UNIT_PRESSURE_DIFF, UnitNameList(UNIT_PRESSURE_DIFF),
                  UnitName(UNIT_PRESSURE_DIFF, s->dpUnit));
  fieldEnable(dlgItem(d, IDC_AFC_FORMAT), 0);
  fieldEnable(dlgItem(d, IDC_AFC_PRINT), 0);
}

void AirflowDlgItemLeft(void *d, AirflowChartState *s) {
  if (s->count < 1) return;
  // Read into a copy, so that an entry that is refused leaves the current item untouched.
  int32_t n = s->item;
  IntEdit e{dlgItem(d, IDC_AFC_ITEM), &n};
  if (fReadIntField(&e, 1, s->count, NO_LIMIT) == 0 && n >= 1 && n <= s->count) {
    s->item = n;
    apply(d, s, false);
  }
}

int AirflowDlgUpDown(void *d, AirflowChartState *s, int delta) {
  if (s->count < 1) return s->item;
  // Wraps at both ends: of 4 items, up from 4 gives 1 and down from 1 gives 4. A delta of 0 keeps
  // the item.
  if (delta > 0) s->item = s->item < s->count ? s->item + 1 : 1;
  else if (delta < 0) s->item = s->item < 2 ? s->count : s->item - 1;
  showItemNumber(d, s);
  // Passing true labels a path without an element "AHS", whatever its system.
  apply(d, s, true);
  return s->item;
}

void AirflowDlgKind(void *d, AirflowChartState *s, int id) {
  // An id other than ducts or junctions selects paths.
  const int kind = id == IDC_AFC_DUCTS ? AIRFLOW_DUCTS : id == IDC_AFC_JUNCTIONS ? AIRFLOW_JUNCTIONS : AIRFLOW_PATHS;
  setKind(d, s, kind, 1);
  apply(d, s, false);
  showItemNumber(d, s);
}

void AirflowDlgCheck(void *d, AirflowChartState *s, int id) {
  // Finds the flag that belongs to the control; an id that is none of the three changes nothing.
  int *flag = id == IDC_AFC_FLOWS ? &s->plotFlows : id == IDC_AFC_DP ? &s->plotDp : id == IDC_AFC_TWO_WAY ? &s->twoWay : nullptr;
  if (!flag) return;
  *flag = !*flag;
  fieldCheck(dlgItem(d, id), *flag);
}

void AirflowDlgUnits(void *d, AirflowChartState *s, int id) {
  // A missing or out-of-range selection fails the tests below and keeps the earlier unit.
  const int sel = listSelection(dlgItem(d, id));
  if (id == IDC_AFC_FLOW_UNITS && sel >= 0 && sel < UnitCount(UNIT_MASS_FLOW)) s->flowUnit = (int16_t)sel;
  if (id == IDC_AFC_DP_UNITS && sel >= 0 && sel < UnitCount(UNIT_PRESSURE_DIFF)) s->dpUnit = (int16_t)sel;
  buildTitles(s);
}

void AirflowDlgAdd(void *d, AirflowChartState *s) {
  // The list box is refilled only when the item was new; for a duplicate it already shows the
  // right list.
  if (s->addEnabled && s->key > 0 && AirflowDlgInsert(s, s->key, s->item, s->label))
    FillAirflowItemListBox(dlgItem(d, IDC_AFC_LIST), s->items, s->label.c_str());
  enablePlot(d, s);
}

void AirflowDlgRemove(void *d, AirflowChartState *s) {
  // Both legends are passed along so that they lose the same key as the item list.
  RemoveSelectedChartItem(dlgItem(d, IDC_AFC_LIST), &s->items, OLIST_AIRFLOW, &s->flowLegend, &s->dpLegend);
  enablePlot(d, s);
}

void AirflowDlgDate(void *d, AirflowChartState *s, int id) {
  if (!s->haveResults) return;
  if (id == IDC_AFC_FROM) {
    // The field writes straight into the state. Its upper limit is the current end day, and the
    // end field's lower limit is the start day.
    IntEdit e{dlgItem(d, id), &s->fromDay};
    fReadDateField(&e, s->firstDay, s->toDay);
  } else if (id == IDC_AFC_TO) {
    IntEdit e{dlgItem(d, id), &s->toDay};
    fReadDateField(&e, s->fromDay, s->lastDay);
  }
  buildDateLine(s);
}

void AirflowDlgComment(void *d, AirflowChartState *s) {
  // Room for 126 characters and the terminating null.
  char text[127];
  fieldGet(dlgItem(d, IDC_AFC_COMMENT), text, (int)sizeof text);
  s->header[2] = text;
}

// The same condition as the loader's first test, so the caller can know beforehand that
// LoadAirflowChartData would return 1.
int AirflowDlgWantsPlot(const AirflowChartState &s) { return (s.plotFlows || s.plotDp) && s.items; }

/* ---- the loader ------------------------------------------------------------------------ */

namespace {

/* The shown result day and step made current again (its records in the step buffers). */
struct ShownDay {
  // Taken when the object is made, so it must be created before the loader positions the file on
  // another day.
  int day = SimResults.day;
  ~ShownDay() {
    // Being a destructor, this runs on every return of the loader, failures included. The step is
    // read again only if its day could be positioned.
    if (SimFileIsOpen() && PositionResultDay(day) >= 0) ReadStepFlows(ResultsState.timeIndex);
  }
};

double shown(double v, int kind, int unit) { return (double)ConvertUnits(v, 1, kind, unit); }

}  // namespace

int LoadAirflowChartData(const AirflowChartState &s, AirflowChartData *out) {
  // The result 1 means nothing was chosen to plot, while -1 further down means the data could not
  // be had.
  if (!s.items || !(s.plotFlows || s.plotDp)) return 1;
  if (!SimFileIsOpen()) return -1;
  ShownDay keep;
  const size_t I = (size_t)OListCount(s.items);
  // The keys are copied once so that the innermost loop can index them instead of walking the list
  // for every step.
  std::vector<int32_t> keys;
  for (const OListNode *node = s.items; node; node = node->next) keys.push_back(node->key);
  // Two-way flows give each item two series, one for each flow value of its record.
  const int perItem = s.plotFlows && s.twoWay ? 2 : 1;
  const std::vector<int> days = ChartPlotDays(s.fromDay, s.toDay);
  if (days.empty()) return -1;   // a date that is no day of the year
  // Starts at 1 for the closing step of the last day, the only closing step kept: a single day
  // whose last step is 24 gives 25 values.
  int64_t N = 1;
  int nLast = 0;
  for (int day : days) {
    nLast = PositionResultDay(day);
    if (nLast < 0) return -1;
    N += nLast;
  }
  AirflowChartData data;
  // data.N is an int, so a larger total is treated as memory that cannot be had.
  bool ok = N < std::numeric_limits<int>::max() && data.x.allocate((size_t)N);
  // Dividing SIZE_MAX step by step keeps the size test itself from overflowing; the product is
  // formed only after it has passed. Arrays are asked for only for what will be plotted.
  if (ok && s.plotFlows) ok = I <= SIZE_MAX / perItem / (size_t)N && data.flows.y.allocate(perItem * I * (size_t)N);
  if (ok && s.plotDp) ok = I <= SIZE_MAX / (size_t)N && data.dp.y.allocate(I * (size_t)N);
  if (!ok) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
    return -1;
  }
  data.N = (int)N;
  // Times run on across days; the first plot day starts at the run's start time when the
  // run starts on it.
  const int64_t t0 = s.fromDay == SimResults.startDay ? SimResults.startTime : 0;
  // Times are not reset at midnight: with dt 300 and a start at 0, value 288 is 86400, the first
  // one of the second day.
  for (int64_t i = 0; i < N; i++) data.x[(size_t)i] = (double)(t0 + i * SimResults.dt);
  const size_t n = (size_t)N;
  // Index within each series of the current day's first step.
  size_t o = 0;
  for (size_t dayIndex = 0; dayIndex < days.size(); dayIndex++) {
    const int last = PositionResultDay(days[dayIndex]);
    if (last < 0) return -1;
    // The closing step of an earlier day is the same moment as step 0 of the next, so it is left
    // to that day. Two days ending at step 24 give 24 + 25 = 49, the N counted above.
    const int m = dayIndex + 1 == days.size() ? last + 1 : last;
    // Step by step: one read brings every path record of a step (a record at a time would
    // cost a seek and a read per item and step).
    for (int ti = 0; ti < m; ti++) {
      ReadStepFlows(ti);
      for (size_t k = 0; k < I; k++) {
        const SimPathRecord *r = StepPathRecord(keys[k]);
        if (!r) return -1;   // the reader has reported a record out of place
        const size_t at = o + (size_t)ti;
        if (s.plotFlows && perItem == 2) {
          // Item k owns series 2k and 2k + 1, each n values long. With n = 49, item 1 at position
          // 3 goes to 2 * 49 + 3 = 101 and 3 * 49 + 3 = 150.
          data.flows.y[2 * k * n + at] = shown(r->flow0, UNIT_MASS_FLOW, s.flowUnit);
          data.flows.y[(2 * k + 1) * n + at] = shown(r->flow1, UNIT_MASS_FLOW, s.flowUnit);
        } else if (s.plotFlows) {
          // One-way plots show the sum of both flows, so 0.3 and -0.1 give 0.2. It is added before
          // the conversion, in double precision.
          data.flows.y[k * n + at] = shown((double)r->flow0 + (double)r->flow1, UNIT_MASS_FLOW, s.flowUnit);
        }
        if (s.plotDp) data.dp.y[k * n + at] = shown(r->dP, UNIT_PRESSURE_DIFF, s.dpUnit);
      }
    }
    o += (size_t)m;
  }
  if (s.plotFlows) {
    data.flows.count = (int)(perItem * I);
    data.flows.title = s.flowTitle;
    // Each label is pushed perItem times, so both series of a two-way item carry the same one and
    // the labels stay in step with the series.
    for (const OListNode *node = s.flowLegend; node; node = node->next)
      for (int k = 0; k < perItem; k++) data.flows.labels.push_back(OListLabel(node));
  }
  if (s.plotDp) {
    data.dp.count = (int)I;
    data.dp.title = s.dpTitle;
    for (const OListNode *node = s.dpLegend; node; node = node->next) data.dp.labels.push_back(OListLabel(node));
  }
  for (int k = 0; k < 3; k++) data.header[k] = s.header[k];
  // The rule is given the span of the last plotted day, not of the whole plot. A chart of pressure
  // differences alone has hourly ticks instead.
  if (s.plotFlows) {
    CtmTickRule((int64_t)SimResults.dt * nLast, &data.tickSpacing, &data.timeFormat);
  } else {
    data.tickSpacing = 3600.0;
    data.timeFormat = "%H";
  }
  data.secondAxis = s.plotFlows && s.plotDp;
  *out = std::move(data);
  return 0;
}

/* ---- the chart ------------------------------------------------------------------------- */

namespace {

/* The series of a set on axis, coloured from first on, every one pixel wide, dashed when
 * asked; false when their arrays cannot be had. */
bool addSeries(Chart &c, const std::vector<double> &x, const AirflowSeriesSet &set, int N, int axis, size_t first,
               bool dashed) {
  // On a refused allocation the chart keeps a half-filled series, so the caller must discard it,
  // as ApplyAirflowChart does with its local one.
  for (int k = 0; k < set.count; k++) {
    c.series.emplace_back();
    ChartSeries &s = c.series.back();
    if (!ChartCopyArray(s.x, x.data(), x.size()) || !ChartCopyArray(s.y, set.y.data() + (size_t)k * N, (size_t)N))
      return false;
    // Counting on from first gives a second set colours that follow those of the first.
    s.color = ChartSeriesColor(first + (size_t)k);
    if (dashed) s.line = CHART_DASHED;
    s.axis = axis;
    if ((size_t)k < set.labels.size()) s.label = set.labels[(size_t)k];
  }
  return true;
}

}  // namespace

int ApplyAirflowChart(Chart &chart, const AirflowChartData &data) {
  if (data.N < 1) return 0;
  const bool flows = data.flows.count > 0;
  // Without flows the pressure differences become the main set, drawn solid on the first axis with
  // their own title.
  const AirflowSeriesSet &first = flows ? data.flows : data.dp;
  const bool second = flows && data.secondAxis;
  // Filled apart and moved into chart only at the end, so a failure leaves the caller's chart
  // unchanged.
  Chart c;
  std::vector<double> x;
  bool had = ChartCopyArray(x, data.x.data(), data.x.size());
  const int64_t offset = ChartZoneOffset();
  // Fractions of a second are dropped before the offset is added; the axis is given the same
  // offset as timeOffset below.
  for (double &v : x) v = (double)((int64_t)v + offset);
  had = had && addSeries(c, x, first, data.N, 0, 0, false);
  // Pressure differences go dashed on axis 1. After four flow series their colours start at index
  // 4, so the two sets do not both begin with the same one.
  if (second) had = had && addSeries(c, x, data.dp, data.N, 1, (size_t)first.count, true);
  if (!had) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
    return 0;
  }
  c.headerLines.assign(data.header, data.header + 3);
  c.legendOutside = true;
  c.grid = true;
  c.gridColor = 0xBEBEBE;
  c.y.title = first.title;
  c.x.title = "Time of Day [hour]";
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = data.timeFormat;
  c.x.timeOffset = ChartZoneOffset();
  c.x.tickStep = data.tickSpacing;
  if (second) {
    c.hasY2 = true;
    c.y2.title = data.dp.title;
  }
  chart = std::move(c);
  return 1;
}
