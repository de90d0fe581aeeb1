// ahs-sheet: the pages of the air-handling system and supply/return point sheets.
#include "ahs-sheet.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "cfd-check.h"
#include "contaminants.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "wutils.h"
#include "zone-sheet.h"

// Moves values between the sheets' controls and the records under edit: SheetAhs for the system
// pages, SheetPoint for the point pages, both to be set before a page opens. Open functions fill
// the controls, Field functions read one back, Units functions change how values are shown, and
// Leave functions return 1 to refuse leaving. Schedule and filter pages are described by parameter
// tables whose callbacks give access to fields inside the records. The two zone pages hand their
// concentration work to the zone sheet through SheetZone.
AhsSheetData *SheetAhs = nullptr;
FlowPath *SheetPoint = nullptr;

namespace {

// Indices into a FlowPath's u array. The pages here show X, Y and relHt together in the unit at
// PATH_XY, and Fahs in the one at PATH_FLOW.
enum { PATH_XY = 0, PATH_H = 1, PATH_FLOW = 3 };

void showReal(void *d, int id, float *v, int16_t unit, int kind) {
  RealEdit e{dlgItem(d, id), v, unit, (int16_t)kind};
  fShowRealField(&e, v);
}
// Flows and volumes pass 0 as min to keep negatives out; coordinates pass NO_LIMIT, since they may
// lie on either side of the origin.
void readReal(void *d, int id, float *v, int16_t unit, int kind, float min) {
  RealEdit e{dlgItem(d, id), v, unit, (int16_t)kind};
  fReadRealField(&e, min, NO_LIMIT, NO_LIMIT);
}
// The stored unit goes through ShownUnitIndex first, so the name selected is the one the values
// are shown in.
void fillUnits(void *d, int combo, int kind, int16_t unit) {
  fFillUnitsCombo(dlgItem(d, combo), kind, UnitNameList(kind), UnitName(kind, ShownUnitIndex(kind, unit)));
}
/* A place of three lengths sharing one unit. */
void showPlace(void *d, float *x, float *y, float *z, int16_t unit, const int ids[3]) {
  showReal(d, ids[0], x, unit, UNIT_LENGTH);
  showReal(d, ids[1], y, unit, UNIT_LENGTH);
  showReal(d, ids[2], z, unit, UNIT_LENGTH);
}
const int ahsPlace[3] = {IDC_AHS_X, IDC_AHS_Y, IDC_AHS_Z};
const int pointPlace[3] = {IDC_PT_X, IDC_PT_Y, IDC_PT_HEIGHT};

// The page gets the addresses of sched and cdvf, so what it sets lands directly in the record. The
// cast requires that the record given to the page is a FlowPath.
ScheduleFields pathScheduleFields(void *record) {
  FlowPath *p = static_cast<FlowPath *>(record);
  return ScheduleFields{&p->sched, &p->cdvf, p->cdvfName, p->ctrl};
}
// A path has a single filter, so the slot number is ignored.
Filter **pointFilter(void *record, int) { return &static_cast<FlowPath *>(record)->filter; }
/* Slot 0 the outdoor-air filter, slot 1 the recirculation filter. */
Filter **ahsFilter(void *record, int slot) {
  AhsSheetData *a = static_cast<AhsSheetData *>(record);
  return slot == 0 ? &a->ps->filter : &a->pr->filter;
}

void showSystem(void *d) {
  // Without a system the description is blanked and the edit button disabled, which matches the
  // p.ahs test in PointSystemCommand.
  const SimpleAhs *a = SheetPoint->ahs;
  fieldSet(dlgItem(d, IDC_PT_SYSTEM_DESC), a ? a->head.desc : "");
  fieldEnable(dlgItem(d, IDC_PT_EDIT_AHS), a != nullptr);
}
// Also used after a system was edited, so the list and the description follow its current name and
// text.
void fillSystems(void *d) {
  const SimpleAhs *a = SheetPoint->ahs;
  fFillNameCombo(dlgItem(d, IDC_PT_SYSTEM), AhsLst.sorted.first, a ? a->head.name : " <required>", 0);
  showSystem(d);
}

}  // namespace

// Shares its callback with the point's schedule page, so the record handed to it must be a
// FlowPath and not the AhsSheetData.
const SchedulePageParams AhsSchedulePage = {DLG_AHS_SCHEDULE, 1215, UNIT_DIMENSIONLESS, pathScheduleFields, nullptr,
                                            SP_FOCUS_ON_KILL};
const SchedulePageParams PointSchedulePage = {DLG_POINT_SCHEDULE, 1213, UNIT_DIMENSIONLESS, pathScheduleFields, nullptr,
                                              SP_FOCUS_ON_APPLY};
// Two filter slots, each with its own row of four control ids. The record here is the
// AhsSheetData, from which ahsFilter picks the path by slot.
const FilterPageParams AhsFilterPage = {DLG_AHS_FILTERS, 1210, 2, {{2025, 2026, 2027, 2028}, {1795, 1796, 2021, 2029}},
                                        ahsFilter, 0};
// One slot, so the second row of ids is just filler; the record is the FlowPath itself.
const FilterPageParams PointFilterPage = {DLG_POINT_FILTER, 1212, 1, {{1793, 1794, 2020, 1123}, {0, 0, 0, 0}},
                                          pointFilter, FP_FOCUS_ON_APPLY};

/* ---- page 193 ---- */

void AhsDataOpen(void *d) {
  AhsSheetData &s = *SheetAhs;
  fieldSet(dlgItem(d, IDC_AHS_NAME), s.ahs->head.name);
  fieldSet(dlgItem(d, IDC_AHS_DESC), s.ahs->head.desc);
  // The flow and its unit come from pr, the place and its unit from ps; the field and unit
  // functions below must keep to the same pairing.
  showReal(d, IDC_AHS_MIN_OA, &s.pr->Fahs, s.pr->u[PATH_FLOW], UNIT_MASS_FLOW);
  showPlace(d, &s.ps->X, &s.ps->Y, &s.ps->relHt, s.ps->u[PATH_XY], ahsPlace);
  fillUnits(d, IDC_AHS_FLOW_UNIT, UNIT_MASS_FLOW, s.pr->u[PATH_FLOW]);
  fillUnits(d, IDC_AHS_LENGTH_UNIT, UNIT_LENGTH, s.ps->u[PATH_XY]);
}

// Stores one field at a time. The name has no case here because it is taken over in AhsDataLeave,
// after its check.
void AhsDataField(void *d, int id) {
  AhsSheetData &s = *SheetAhs;
  switch (id) {
    case IDC_AHS_MIN_OA: readReal(d, id, &s.pr->Fahs, s.pr->u[PATH_FLOW], UNIT_MASS_FLOW, 0.0f); break;
    case IDC_AHS_X: readReal(d, id, &s.ps->X, s.ps->u[PATH_XY], UNIT_LENGTH, NO_LIMIT); break;
    case IDC_AHS_Y: readReal(d, id, &s.ps->Y, s.ps->u[PATH_XY], UNIT_LENGTH, NO_LIMIT); break;
    case IDC_AHS_Z: readReal(d, id, &s.ps->relHt, s.ps->u[PATH_XY], UNIT_LENGTH, NO_LIMIT); break;
    case IDC_AHS_DESC: {
      char text[DESCLEN] = "";
      fieldGet(dlgItem(d, id), text, 71);
      snprintf(s.ahs->head.desc, sizeof s.ahs->head.desc, "%s", text);
      break;
    }
  }
}

void AhsDataUnits(void *d, int combo) {
  AhsSheetData &s = *SheetAhs;
  const int index = listSelection(dlgItem(d, combo));
  // A negative index means nothing is selected; storing it would leave an invalid unit in the
  // record.
  if (index < 0) return;
  if (combo == IDC_AHS_FLOW_UNIT) {
    UnitsCombo u = {IDC_AHS_FLOW_UNIT, IDC_AHS_MIN_OA, UNIT_MASS_FLOW, &s.pr->Fahs, &s.pr->u[PATH_FLOW]};
    fChangeUnits(d, &u, index);
  } else if (combo == IDC_AHS_LENGTH_UNIT) {
    // fChangeUnits is given one value with its unit, but three fields share this one. The index is
    // therefore stored directly and all three are shown again; the lengths themselves are not
    // touched.
    s.ps->u[PATH_XY] = (int16_t)index;  // the three lengths together
    showPlace(d, &s.ps->X, &s.ps->Y, &s.ps->relHt, s.ps->u[PATH_XY], ahsPlace);
  }
}

int AhsDataLeave(void *d) {
  SimpleAhs &a = *SheetAhs->ahs;
  char name[64] = "";
  fieldGet(dlgItem(d, IDC_AHS_NAME), name, NAMELEN);
  // The current name goes along with the new one, or null while the system has none yet. On
  // refusal the field returns to the old name and the record stays as it was.
  if (CheckElementName(AhsLst.sorted.first, name, a.head.name[0] ? a.head.name : nullptr)) {
    fieldSet(dlgItem(d, IDC_AHS_NAME), a.head.name);
    return 1;
  }
  snprintf(a.head.name, sizeof a.head.name, "%s", name);
  FlattenLines(a.head.desc);
  ProjectModified = 1;
  return 0;
}

/* ---- pages 194 and 209 ---- */

void AhsZoneOpen(void *d, Zone *z) {
  // The ZoneConc functions take no zone and work on SheetZone. The supply and return pages share
  // this code, so each entry point sets it anew; otherwise an edit could land in the other page's
  // zone.
  SheetZone = z;
  showReal(d, IDC_AHS_VOLUME, &z->Vol, z->u[1], UNIT_VOLUME);
  fillUnits(d, IDC_AHS_LENGTH_UNIT, UNIT_VOLUME, z->u[1]);
  ZoneConcOpen(d);
}

void AhsZoneField(void *d, Zone *z, int id) {
  SheetZone = z;
  if (id == IDC_AHS_VOLUME) readReal(d, id, &z->Vol, z->u[1], UNIT_VOLUME, 0.0f);
  else if (id == IDC_CONC_VALUE) {
    ZoneConcField(d, id);
    float sum = 0.0f;
    // Tested after ZoneConcField has handled the edit, and skipped when the zone has no
    // concentrations. The message is only a warning: nothing here takes the value back.
    if (z->CC0 && nctm > 0 && CheckNonTraceSum(z->CC0, &sum))
      ShowMessage(WARNING, "Concentrations of non-trace contaminants should sum to 1", "");
  }
}

void AhsZoneUnits(void *d, Zone *z, int combo) {
  SheetZone = z;
  // On these pages the combo with the length unit's id lists volume units, for the system volume;
  // other combos belong to the concentrations.
  if (combo == IDC_AHS_LENGTH_UNIT) {
    UnitsCombo u = {IDC_AHS_LENGTH_UNIT, IDC_AHS_VOLUME, UNIT_VOLUME, &z->Vol, &z->u[1]};
    fChangeUnits(d, &u, listSelection(dlgItem(d, combo)));
  } else {
    ZoneConcUnits(d, combo);
  }
}

void AhsZoneCommand(void *d, Zone *z, int id) {
  SheetZone = z;
  ZoneConcCommand(d, id);
}

/* ---- page 275 ---- */

void PointSystemOpen(void *d) {
  FlowPath &p = *SheetPoint;
  fillSystems(d);
  showReal(d, IDC_PT_FLOW, &p.Fahs, p.u[PATH_FLOW], UNIT_MASS_FLOW);
  showPlace(d, &p.X, &p.Y, &p.relHt, p.u[PATH_XY], pointPlace);
  fillUnits(d, IDC_AHS_FLOW_UNIT, UNIT_MASS_FLOW, p.u[PATH_FLOW]);
  fillUnits(d, IDC_AHS_LENGTH_UNIT, UNIT_LENGTH, p.u[PATH_XY]);
}

void PointSystemField(void *d, int id) {
  FlowPath &p = *SheetPoint;
  if (id == IDC_PT_FLOW) readReal(d, id, &p.Fahs, p.u[PATH_FLOW], UNIT_MASS_FLOW, 0.0f);
  else if (id == IDC_PT_X) readReal(d, id, &p.X, p.u[PATH_XY], UNIT_LENGTH, NO_LIMIT);
  else if (id == IDC_PT_Y) readReal(d, id, &p.Y, p.u[PATH_XY], UNIT_LENGTH, NO_LIMIT);
  else if (id == IDC_PT_HEIGHT) readReal(d, id, &p.relHt, p.u[PATH_XY], UNIT_LENGTH, NO_LIMIT);
}

void PointSystemUnits(void *d, int combo) {
  FlowPath &p = *SheetPoint;
  const int index = listSelection(dlgItem(d, combo));
  // No selection leaves the units as they are.
  if (index < 0) return;
  if (combo == IDC_AHS_FLOW_UNIT) {
    UnitsCombo u = {IDC_AHS_FLOW_UNIT, IDC_PT_FLOW, UNIT_MASS_FLOW, &p.Fahs, &p.u[PATH_FLOW]};
    fChangeUnits(d, &u, index);
  } else if (combo == IDC_AHS_LENGTH_UNIT) {
    // One unit serves the three coordinates, so they are redrawn together, as on the system page.
    p.u[PATH_XY] = (int16_t)index;
    showPlace(d, &p.X, &p.Y, &p.relHt, p.u[PATH_XY], pointPlace);
  }
}

void PointSystemCommand(void *d, int id) {
  FlowPath &p = *SheetPoint;
  if (id == IDC_PT_SYSTEM) {
    char name[TEXT_LIST_CHARS];
    listSelectedText(dlgItem(d, id), name, sizeof name);
    // The choice is looked up by its text and replaces the system even when the lookup gives null;
    // PointSystemLeave then refuses. The cast relies on the name header standing at the start of
    // SimpleAhs.
    p.ahs = reinterpret_cast<SimpleAhs *>(FindElement(AhsLst.sorted.first, name));
    showSystem(d);
  } else if (id == IDC_PT_EDIT_AHS && p.ahs) {
    EditAhs(d, p.ahs);
    // The edit may have changed the name or description, so both the list and the text are filled
    // again.
    fillSystems(d);
  }
}

// Refuses until a system is chosen, and marks the project modified only when the page may be left.
int PointSystemLeave(void *) {
  if (!SheetPoint->ahs) {
    ShowMessage(WARNING,
                "An AHS must be selected. You can do one of the following:\n1) Select from the Name drop-down list, "
                "or\n2) CANCEL",
                "");
    return 1;
  }
  ProjectModified = 1;
  return 0;
}

/* ---- page 329 ---- */

void PointCfdOpen(void *d) { fieldSet(dlgItem(d, IDC_PT_CFD_ID), SheetPoint->cfdName); }

// Does the checking for PointCfdApply, so it has to pass before that one is called.
int PointCfdLeave(void *d) { return CfdPathIdLeave(d, IDC_PT_CFD_ID, *SheetPoint); }

void PointCfdApply(void *d) {
  CfdPathIdApply(d, IDC_PT_CFD_ID, *SheetPoint);
  ProjectModified = 1;
}
