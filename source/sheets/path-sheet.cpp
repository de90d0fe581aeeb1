// path-sheet: the pages of "Airflow Path Properties" on the sheet's path copy. Values are
// held in SI and shown in the path's units; the multiplier's unit is the page's own.
#include "path-sheet.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "afe-kinds.h"
#include "afe-model-text.h"
#include "cfd-check.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "item-links.h"
#include "levels.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "paths.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "wind-option.h"
#include "wind-profile.h"
#include "wutils.h"

// Applies the controls of one airflow path's property pages to the FlowPath that SheetPath points
// at, which must be set before a page function runs. PathElementOpen has to come first, since it
// resets ps, the state the pages share for the multiplier's unit and the wind settings. The chosen
// element then steers the rest: it decides what the multiplier measures, a new path's starting
// height and which CFD choices are enabled. Values go into the path as fields, combos and radios
// report changes, with the wind page passing through ps.wind and storeWind.
FlowPath *SheetPath = nullptr;

namespace {

/* What the pages keep besides the path: the multiplier's unit, the wind page's state. */
struct PathSheetState {
  int16_t multUnit;
  WindPage wind;
} ps;

FlowPath &p() { return *SheetPath; }

bool twoWay(const FlowElement *e) { return e && (e->kind == AFE_DOR_DOOR || e->kind == AFE_DOR_PL2); }
bool constantFan(const FlowElement *e) { return e && (e->kind == AFE_FAN_CMF || e->kind == AFE_FAN_CVF); }
// Without a current level the height is 0; a level 3 m high gives 1.5 m.
float halfLevel() { return Levels.current ? Levels.current->delHt / 2.0f : 0.0f; }

void showNumber(void *d) {
  char text[24];
  snprintf(text, sizeof text, "%d", (int)p().nr);
  fieldSet(dlgItem(d, IDC_PT_NUMBER), text);
}

void showReal(void *d, int id, float *v, int16_t unit, int kind) {
  RealEdit e = {dlgItem(d, id), v, unit, (int16_t)kind};
  fShowRealField(&e, v);
}
void readReal(void *d, int id, float *v, int16_t unit, int kind, float min, float max) {
  RealEdit e = {dlgItem(d, id), v, unit, (int16_t)kind};
  fReadRealField(&e, min, max, NO_LIMIT);
}
void fillUnits(void *d, int combo, int kind, int16_t unit) {
  fFillUnitsCombo(dlgItem(d, combo), kind, UnitNameList(kind), UnitName(kind, ShownUnitIndex(kind, unit)));
}

/* ---- Flow Element ---- */

void showElement(void *d) {
  const FlowElement *e = p().elem;
  fieldSet(dlgItem(d, IDC_PT_ELEM_DESC), e ? e->head.desc : " ");
  fieldEnable(dlgItem(d, IDC_PT_EDIT_ELEMENT), e != nullptr);
  ShowElementModel(d, &p());
}

void fillElements(void *d) {
  // The placeholder begins with a space, and elementChosen tests that first character to tell it
  // from an element's name.
  fFillNameCombo(dlgItem(d, IDC_PT_ELEMENT), AfeSorted.first, p().elem ? p().elem->head.name : " <required>", 0);
}

/* The element named in the combo becomes the path's. */
void elementChosen(void *d) {
  char name[TEXT_LIST_CHARS];
  listSelectedText(dlgItem(d, IDC_PT_ELEMENT), name, sizeof name);
  FlowElement *e = reinterpret_cast<FlowElement *>(LookupElement(AfeSorted.first, name[0] == ' ' ? "" : name));
  p().elem = e;
  // A new path stands where its element is usually placed: a two-way opening from the
  // floor, anything else half way up the wall.
  if (e && p().nr == 0) {
    if (twoWay(e)) p().relHt = 0.0f;
    else if (p().dir != 3 && p().dir != 6) p().relHt = halfLevel();
  }
  showElement(d);
}

/* ---- Flow Path ---- */

int multKind() {
  const FlowElement *e = p().elem;
  if (e && e->kind == AFE_PLR_LEAK2) return UNIT_LENGTH;
  if (e && e->kind == AFE_PLR_LEAK3) return UNIT_AREA;
  return UNIT_DIMENSIONLESS;
}

void showMultiplier(void *d) {
  const int kind = multKind();
  fieldSet(dlgItem(d, IDC_PT_MULT_LABEL),
           kind == UNIT_LENGTH ? "Total length:" : kind == UNIT_AREA ? "Total area:" : "Multiplier:");
  const int withUnit = kind != UNIT_DIMENSIONLESS;
  // Without a unit the combo is emptied and disabled (the window side hides it then).
  fieldEnable(dlgItem(d, IDC_PT_MULT_UNIT), withUnit);
  if (withUnit) fillUnits(d, IDC_PT_MULT_UNIT, kind, ps.multUnit);
  else listReset(dlgItem(d, IDC_PT_MULT_UNIT));
  showReal(d, IDC_PT_MULT, &p().mult, withUnit ? ps.multUnit : 0, kind);
}

const char *zoneName(const Zone *z) {
  // The ambient zone is recognised by its address, not by its name or number.
  if (!z) return "?";
  if (z == &AmbientZone) return "Ambt";
  return z->name;
}

void showDirection(void *d) {
  const uint8_t dir = p().dir;
  const bool reversed = dir >= 4 && dir <= 6;
  // Codes 4 to 6 swap the two zones for display, so both radio rows name them in the order of the
  // forward direction.
  const Zone *a = reversed ? p().to : p().from, *b = reversed ? p().from : p().to;
  fieldSet(dlgItem(d, IDC_PT_DIR1_A), zoneName(a));
  fieldSet(dlgItem(d, IDC_PT_DIR1_B), zoneName(b));
  fieldSet(dlgItem(d, IDC_PT_DIR2_B), zoneName(b));
  fieldSet(dlgItem(d, IDC_PT_DIR2_A), zoneName(a));
  const bool sideways = dir == 2 || dir == 5;
  fieldSet(dlgItem(d, IDC_PT_ARROW1), sideways ? "-->" : "^");
  fieldSet(dlgItem(d, IDC_PT_ARROW2), sideways ? "<--" : "v");
  fieldCheck(dlgItem(d, IDC_PT_DIR1), !reversed);
  fieldCheck(dlgItem(d, IDC_PT_DIR2), reversed);
}

// If both flag bits are set, pressure wins. The result 0 means no limits, and callers use it as a
// false value.
int limitKind() {
  if (p().f & PF_PRESSURE_LIMITS) return UNIT_PRESSURE_DIFF;
  if (p().f & PF_FLOW_LIMITS) return UNIT_MASS_FLOW;
  return 0;
}
// Returns a reference so that PathDataUnits can assign through it. The pressure slot PU_P is also
// the one storeWind fills, so pressure limits and wind pressure share a unit.
int16_t &limitUnit() { return p().u[limitKind() == UNIT_MASS_FLOW ? PU_F : PU_P]; }

void showLimits(void *d) {
  const int kind = limitKind();
  fieldCheck(dlgItem(d, IDC_PT_NO_LIMIT), kind == 0);
  fieldCheck(dlgItem(d, IDC_PT_PRESSURE_LIMIT), kind == UNIT_PRESSURE_DIFF);
  fieldCheck(dlgItem(d, IDC_PT_FLOW_LIMIT), kind == UNIT_MASS_FLOW);
  for (int id : {IDC_PT_MAX, IDC_PT_MIN}) {
    float *v = id == IDC_PT_MAX ? &p().Xmax : &p().Xmin;
    if (kind) showReal(d, id, v, limitUnit(), kind);
    // With no limit the fields show as not applicable, but Xmax and Xmin keep their values and
    // reappear when a limit is chosen again.
    fShowNA(dlgItem(d, id), kind == 0);
  }
  for (int combo : {IDC_PT_MAX_UNIT, IDC_PT_MIN_UNIT}) {
    if (kind) fillUnits(d, combo, kind, limitUnit());
    fieldEnable(dlgItem(d, combo), kind != 0);
  }
}

void showXY(void *d) {
  showReal(d, IDC_PT_X, &p().X, p().u[PU_XY], UNIT_LENGTH);
  showReal(d, IDC_PT_Y, &p().Y, p().u[PU_XY], UNIT_LENGTH);
}

/* ---- Wind Pressure ---- */

bool onAmbient() { return p().from == &AmbientZone || p().to == &AmbientZone; }

/* The path takes every change of the page's state at once. */
void storeWind(void) {
  const WindPressureOption &w = ps.wind.w;
  // Only the wind bit is replaced; the limit bits in the same word must survive a change on the
  // wind page.
  p().f = (int16_t)((p().f & ~PF_WIND) | (w.flags & 1u ? PF_WIND : 0));
  p().wpf = w.profile;
  p().wPset = w.wPset;
  p().wPmod = w.wPmod;
  p().wazm = w.wazm;
  p().u[PU_P] = w.unit;
}

/* ---- CFD ---- */

void enableCfd(void *d) {
  const int method = PrjRunControl.cfd;
  const bool fan = constantFan(p().elem);
  // The boundary condition can be chosen only with method 1, while the linear and stagnation
  // choice needs just a nonzero method and a pressure condition. A constant-flow fan disables all
  // four.
  fieldEnable(dlgItem(d, IDC_PT_MASS_FLOW_BC), method == 1 && !fan);
  fieldEnable(dlgItem(d, IDC_PT_PRESSURE_BC), method == 1 && !fan);
  const bool pressure = method != 0 && p().cfdData[1] == 1 && !fan;
  fieldEnable(dlgItem(d, IDC_PT_LINEAR), pressure);
  fieldEnable(dlgItem(d, IDC_PT_STAGNATION), pressure);
}

// cfdData[0] holds 1 for linear and 2 for stagnation; cfdData[1] holds 0 for mass flow and 1 for
// pressure.
void showCfdRadios(void *d) {
  fieldCheck(dlgItem(d, IDC_PT_LINEAR), p().cfdData[0] == 1);
  fieldCheck(dlgItem(d, IDC_PT_STAGNATION), p().cfdData[0] == 2);
  fieldCheck(dlgItem(d, IDC_PT_MASS_FLOW_BC), p().cfdData[1] == 0);
  fieldCheck(dlgItem(d, IDC_PT_PRESSURE_BC), p().cfdData[1] == 1);
  enableCfd(d);
}

// Hands out the addresses of the path's own members, so the generic schedule page can work on them
// without knowing FlowPath. The record passed in must be a FlowPath.
ScheduleFields pathScheduleFields(void *record) {
  FlowPath *path = static_cast<FlowPath *>(record);
  return ScheduleFields{&path->sched, &path->cdvf, path->cdvfName, path->ctrl};
}
// The index is ignored because a path has one filter.
Filter **pathFilterField(void *record, int) { return &static_cast<FlowPath *>(record)->filter; }

}  // namespace

const SchedulePageParams PathSchedulePage = {DLG_PATH_SCHEDULE, HELP_TOPIC_PATH_SCHEDULE, UNIT_DIMENSIONLESS,
                                             pathScheduleFields, nullptr, 0};
const FilterPageParams PathFilterPage = {
    DLG_PATH_FILTER, HELP_TOPIC_PATH_SCHEDULE, 1, {{IDC_FILTER_NEW, IDC_FILTER_DELETE, IDC_FILTER_NAME, IDC_FILTER_DESC}, {}},
    pathFilterField, 0};

// Removes the wind page when neither side of the path is ambient. With five pages, those at 3 and
// 4 move to 2 and 3 and the result is 4; the last slot keeps a stale copy, so the caller must use
// the returned count. A null path keeps every page.
int PathSheetCallback(const FlowPath *path, SheetPage *pages, int count) {
  enum { WIND_PAGE = 2 };
  if (!path || path->from == &AmbientZone || path->to == &AmbientZone || count <= WIND_PAGE) return count;
  for (int i = WIND_PAGE; i + 1 < count; i++) pages[i] = pages[i + 1];
  return count - 1;
}

/* ---- Flow Element ---- */

void PathElementOpen(void *d) {
  ps = PathSheetState{};
  // The multiplier's unit is not stored in the path, so it starts again from the project's setting
  // whenever this page opens.
  ps.multUnit = PrjRunControl.ud ? 1 : 0;
  showNumber(d);
  fillElements(d);
  showElement(d);
}

void PathElementCommand(void *d, int id) {
  switch (id) {
    case IDC_PT_ELEMENT: elementChosen(d); break;
    case IDC_PT_EDIT_ELEMENT: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, IDC_PT_ELEMENT), name, sizeof name);
      FlowElement *e = reinterpret_cast<FlowElement *>(LookupElement(AfeSorted.first, name));
      // Nothing is edited when the combo's text matches no element, as with the placeholder.
      if (!e) break;
      EditAirflowElement(d, e);
      // The path must hold the element before the combo is refilled, because fillElements selects
      // by the path's element and elementChosen then reads that selection back.
      p().elem = e;
      fillElements(d);
      elementChosen(d);
      break;
    }
    case IDC_PT_NEW_ELEMENT: {
      SetLibraryDataType(LIB_AIRFLOW_ELEMENTS, 1, 0, nullptr);
      FlowElement *e = NewAirflowElement(d);
      if (!e) break;
      // A two-way element opens from the floor, for an existing path too.
      if (twoWay(e)) p().relHt = 0.0f;
      p().elem = e;
      fillElements(d);
      elementChosen(d);
      break;
    }
    case IDC_PT_LIBRARY: {
      // A null pick leaves the current element in place, but the combo is refilled either way.
      if (NamedRecord *e = PickInLibraryManager(d, LIB_AIRFLOW_ELEMENTS, 1, AfeSorted.first, false))
        p().elem = reinterpret_cast<FlowElement *>(e);
      fillElements(d);
      elementChosen(d);
      break;
    }
  }
}

// Returning 1 keeps the user on the page until the path has an element.
int PathElementLeave(void *) {
  if (p().elem) return 0;
  ShowMessage(WARNING,
              "A Name must be selected. You can do one of the following:\n1) Select from the Name drop-down list,\n2) "
              "Create a new element by clicking the 'New Element' button, or\n3) CANCEL",
              "");
  return 1;
}

/* ---- Flow Path ---- */

void PathDataOpen(void *d) {
  if (FILE *log = errLogStream()) {
    fprintf(log, "PathDataDlgProc - WM_INITDIALOG\n");
    fflush(log);
  }
  showNumber(d);
  showReal(d, IDC_PT_RELHT, &p().relHt, p().u[PU_H], UNIT_LENGTH);
  showMultiplier(d);
  showDirection(d);
  showLimits(d);
  showXY(d);
  fillUnits(d, IDC_PT_RELHT_UNIT, UNIT_LENGTH, p().u[PU_H]);
  fillUnits(d, IDC_PT_XY_UNIT, UNIT_LENGTH, p().u[PU_XY]);
}

void PathDataField(void *d, int id) {
  switch (id) {
    case IDC_PT_RELHT: readReal(d, id, &p().relHt, p().u[PU_H], UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_PT_X: readReal(d, id, &p().X, p().u[PU_XY], UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_PT_Y: readReal(d, id, &p().Y, p().u[PU_XY], UNIT_LENGTH, NO_LIMIT, NO_LIMIT); break;
    case IDC_PT_MULT: {
      const int kind = multKind();
      // The multiplier has a lower limit of 0, unlike the other fields here, which accept any
      // range.
      readReal(d, id, &p().mult, kind == UNIT_DIMENSIONLESS ? 0 : ps.multUnit, kind, 0.0f, NO_LIMIT);
      break;
    }
    case IDC_PT_MAX:
    case IDC_PT_MIN:
      // Without limits the field holds no number, so it must not be read into Xmax or Xmin.
      if (limitKind())
        readReal(d, id, id == IDC_PT_MAX ? &p().Xmax : &p().Xmin, limitUnit(), limitKind(), NO_LIMIT, NO_LIMIT);
      break;
  }
}

void PathDataUnits(void *d, int combo) {
  const int index = listSelection(dlgItem(d, combo));
  if (index < 0) return;
  switch (combo) {
    case IDC_PT_RELHT_UNIT: {
      UnitsCombo u = {IDC_PT_RELHT_UNIT, IDC_PT_RELHT, UNIT_LENGTH, &p().relHt, &p().u[PU_H]};
      fChangeUnits(d, &u, index);
      break;
    }
    case IDC_PT_MULT_UNIT: {
      if (multKind() == UNIT_DIMENSIONLESS) break;
      UnitsCombo u = {IDC_PT_MULT_UNIT, IDC_PT_MULT, (int16_t)multKind(), &p().mult, &ps.multUnit};
      fChangeUnits(d, &u, index);
      break;
    }
    case IDC_PT_MAX_UNIT:
    case IDC_PT_MIN_UNIT:
      // One unit for both limits: both fields and both combos follow.
      if (!limitKind()) break;
      // The combo's index is stored as the unit itself. The limits stay in SI, so redrawing is
      // enough and no value is converted.
      limitUnit() = (int16_t)index;
      showLimits(d);
      break;
    case IDC_PT_XY_UNIT:
      p().u[PU_XY] = (int16_t)index;
      showXY(d);
      break;
  }
}

void PathDataCommand(void *d, int id) {
  switch (id) {
    // Each choice clears the other limit's bit, so at most one kind is set afterwards.
    case IDC_PT_NO_LIMIT: p().f &= ~(PF_PRESSURE_LIMITS | PF_FLOW_LIMITS); break;
    case IDC_PT_PRESSURE_LIMIT: p().f = (int16_t)((p().f & ~PF_FLOW_LIMITS) | PF_PRESSURE_LIMITS); break;
    case IDC_PT_FLOW_LIMIT: p().f = (int16_t)((p().f & ~PF_PRESSURE_LIMITS) | PF_FLOW_LIMITS); break;
    case IDC_PT_DIR1:
    case IDC_PT_DIR2: {
      uint8_t &dir = p().dir;
      // The two directions of a pair differ by 3: the reverse radio turns 2 into 5 and the forward
      // one turns it back. Choosing the radio already in force changes nothing, as the ranges do
      // not match.
      if (id == IDC_PT_DIR1 && dir >= 4 && dir <= 6) dir = (uint8_t)(dir - 3);
      if (id == IDC_PT_DIR2 && dir >= 1 && dir <= 3) dir = (uint8_t)(dir + 3);
      // The zones depend on the new direction and on the cell under the cursor, so this must
      // follow the change of dir and precede showDirection, which prints them.
      SetPathZones(&p(), SketchView.cursorRow, SketchView.cursorCol);
      SetPathIconKind(&p());
      showDirection(d);
      return;
    }
    default: return;
  }
  showLimits(d);
}

/* ---- Wind Pressure ---- */

void PathWindOpen(void *d) {
  showNumber(d);
  // Only the wind bit of f enters the page's state; storeWind merges it back beside the limit
  // bits.
  ps.wind.w = WindPressureOption{(uint16_t)(p().f & PF_WIND), p().wpf, p().wPmod, p().wPset, p().wazm, p().dir,
                                 p().u[PU_P]};
  WindPageOpen(d, &ps.wind, onAmbient());
}

void PathWindField(void *d, int id) {
  WindPageField(d, &ps.wind, id);
  // Stored after each event, so the path is already current when the page is left; PathWindLeave
  // only checks.
  storeWind();
}

void PathWindUnits(void *d, int combo) {
  WindPageCombo(d, &ps.wind, combo);
  storeWind();
}

void PathWindCommand(void *d, int id) {
  WindPageCommand(d, &ps.wind, id);
  storeWind();
}

int PathWindLeave(void *) { return WindPageLeave(&ps.wind); }

/* ---- CFD ---- */

void PathCfdOpen(void *d) {
  showNumber(d);
  fieldSet(dlgItem(d, IDC_PT_CFD_ID), p().cfdName);
  showCfdRadios(d);
}

void PathCfdActive(void *d) {
  // With methods 2 and 3 the element is checked each time the page becomes active, since it may
  // have changed on the first page. The radios are drawn afterwards so that they show the path as
  // the check leaves it.
  if (PrjRunControl.cfd == 2 || PrjRunControl.cfd == 3) CheckCfdPathElement(&p(), p().nr, 0);
  showCfdRadios(d);
}

void PathCfdCommand(void *d, int id) {
  switch (id) {
    case IDC_PT_LINEAR: p().cfdData[0] = 1; break;
    case IDC_PT_STAGNATION: p().cfdData[0] = 2; break;
    case IDC_PT_MASS_FLOW_BC: p().cfdData[1] = 0; break;
    case IDC_PT_PRESSURE_BC: p().cfdData[1] = 1; break;
    default: return;
  }
  showCfdRadios(d);
}

// The CFD name is not handled by PathCfdCommand; it is dealt with here and in PathCfdApply, both
// working on the same control and path.
int PathCfdLeave(void *d) { return CfdPathIdLeave(d, IDC_PT_CFD_ID, p()); }

void PathCfdApply(void *d) { CfdPathIdApply(d, IDC_PT_CFD_ID, p()); }
