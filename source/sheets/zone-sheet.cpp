// zone-sheet: the four pages of "Zone Properties" on the sheet's zone copy. Values are held
// in SI and shown in the zone's units; volume and floor area share one unit choice.
#include "zone-sheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "cfd-check.h"
#include "color-table.h"
#include "contaminants.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "levels.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "program-config.h"
#include "reaction-dialog.h"
#include "show-message.h"
#include "wutils.h"
#include "zones.h"

// Edits one zone through SheetZone, which has to be set before any page function runs because z()
// dereferences it unchecked. On each page an open function fills the controls, field and unit
// handlers write typed values and unit choices back, and command handlers change flags or the
// reaction and redraw what depends on them. The leave functions validate and return 1 to hold the
// user on the page. What the zone itself does not store sits in zs, which ZoneDataOpen resets, so
// that page has to open before the others rely on it. The zone name is stored on leaving its page,
// the CFD ID only by ZoneDetailApply.
Zone *SheetZone = nullptr;

namespace {

/* What the pages keep besides the zone: the floor area (not stored), the species shown on
 * the contaminant page and its unit (a copy), the sheet's own CFD and 1D choices. */
struct ZoneSheetState {
  // Derived as volume over level height, in SI; it means something only while areaUsable is set.
  float area;
  // Decided once in ZoneDataOpen from the level height; it guards each later division by that
  // height.
  int areaUsable;
  int species;         // index into Ctm, -1 none
  // Restarts from the species' u[0] on each selection, so a unit chosen here is dropped when
  // another species is picked.
  int16_t concUnit;
} zs;

Zone &z() { return *SheetZone; }

// Falls back to the current level when the zone has none, and to 0 when there is neither; 0 makes
// the floor area unusable instead of dividing by it.
float levelHeight() {
  const Level *l = z().level ? z().level : Levels.current;
  return l ? l->delHt : 0.0f;
}
const char *levelName() {
  const Level *l = z().level ? z().level : Levels.current;
  return l ? l->name : "";
}

/* Unit indices of the zone: u[1] volume (and floor area), u[2] pressure, u[3] temperature;
 * u1D[0] the axis lengths, u1D[1] the dispersion. */
constexpr auto realEdit = fRealItem;
constexpr auto showReal = fShowRealItem;
constexpr auto fillUnits = fFillUnitsItem;

void showArea(void *d) {
  showReal(d, IDC_ZN_AREA, &zs.area, z().u[1], UNIT_AREA);
  fieldEnable(dlgItem(d, IDC_ZN_AREA), zs.areaUsable);
  fieldEnable(dlgItem(d, IDC_ZN_AREA_UNIT), zs.areaUsable);
}

// Both radios come from the one flag, so they cannot disagree. A fixed pressure is typed only for
// a constant-pressure zone, hence the disabled value and unit otherwise.
void showPressureMode(void *d) {
  const int variable = (z().f & ZF_VAR_P) != 0;
  fieldCheck(dlgItem(d, IDC_ZN_VARIABLE_P), variable);
  fieldCheck(dlgItem(d, IDC_ZN_CONSTANT_P), !variable);
  fieldEnable(dlgItem(d, IDC_ZN_P0), !variable);
  fieldEnable(dlgItem(d, IDC_ZN_P0_UNIT), !variable);
}

void showSpeciesNames(void *d) {
  fieldSet(dlgItem(d, IDC_ZN_ZONE_NAME), z().name);
  fieldSet(dlgItem(d, IDC_ZN_LEVEL), levelName());
}

/* ---- contaminant page ---- */

const Species *shownSpecies() { return zs.species >= 0 && zs.species < nctm ? Ctm[zs.species] : nullptr; }

// Shows 0 when the zone has no concentrations. The result of CheckNonTraceSum is ignored here,
// since a sum may be wrong while values are still being typed; ZoneConcLeave is what refuses it.
void showSum(void *d) {
  float sum = 0.0f;
  if (z().CC0) CheckNonTraceSum(z().CC0, &sum);
  char text[32];
  snprintf(text, sizeof text, "%.6g", (double)sum);
  fieldSet(dlgItem(d, IDC_ZN_SUM), text);
}

// The global unitSpecies is pointed at the shown species around the unit calls and then put back,
// so other unit work finds the value it had. The early return comes before the switch and needs no
// restore.
void showConcentration(void *d) {
  const Species *sp = shownSpecies();
  if (!sp || !z().CC0) return;
  const Species *previous = unitSpecies;
  unitSpecies = sp;
  const int kind = ConcUnitKind(sp);
  showReal(d, IDC_CONC_VALUE, &z().CC0[zs.species], zs.concUnit, kind);
  fillUnits(d, IDC_ZN_CONC_UNIT, kind, zs.concUnit);
  unitSpecies = previous;
}

// An empty or out-of-range selection becomes -1, after which shownSpecies gives null and the value
// and unit handlers ignore input.
void selectSpecies(void *d) {
  const int sel = listSelection(dlgItem(d, IDC_CONC_LIST));
  zs.species = nctm > 0 && sel >= 0 && sel < nctm ? sel : -1;
  if (const Species *sp = shownSpecies()) zs.concUnit = sp->u[0];
  showConcentration(d);
}

void fillReactions(void *d) {
  const ElementPicker p = {d, IDC_ZN_REACTION, IDC_ZN_REACTION_DESC, IDC_ZN_NEW_REACTION, IDC_ZN_EDIT_REACTION};
  fFillSpeciesElemCombo(&p, z().reaction ? &z().reaction->head : nullptr, KnrLst.sorted.first, 1);
}

/* ---- detailed zone page ---- */

const int lengthIds[7] = {IDC_ZN_X1, IDC_ZN_Y1, IDC_ZN_Z1, IDC_ZN_X2, IDC_ZN_Y2, IDC_ZN_Z2, IDC_ZN_CELL};
// The order has to match lengthIds, because the two are paired by index: k = 2 joins IDC_ZN_Z1
// with H1, and k = 6 joins IDC_ZN_CELL with celldx.
float *lengthOf(int k) {
  float *v[7] = {&z().X1, &z().Y1, &z().H1, &z().X2, &z().Y2, &z().H2, &z().celldx};
  return v[k];
}

// Only a positive axs means a 1D zone. The four axis radios are reached by counting up from
// IDC_ZN_AXIS1, so their IDs must stay consecutive.
void enableAxis(void *d) {
  const int on = z().axs > 0;
  for (int k = 0; k < 4; k++) fieldEnable(dlgItem(d, IDC_ZN_AXIS1 + k), on);
  for (int id : lengthIds) fieldEnable(dlgItem(d, id), on);
  for (int id : {IDC_ZN_DISP, IDC_ZN_LENGTH_UNIT, IDC_ZN_DISP_UNIT}) fieldEnable(dlgItem(d, id), on);
}

void showDetail(void *d) {
  for (int k = 0; k < 7; k++) showReal(d, lengthIds[k], lengthOf(k), z().u1D[0], UNIT_LENGTH);
  showReal(d, IDC_ZN_DISP, &z().Dax, z().u1D[1], UNIT_DIFFUSIVITY);
  // The sign of axs says whether 1D is on and its size says which axis. With axs = -3 and no CFD
  // flag the third axis radio is ticked, yet the type shown is Normal and the axis controls are
  // disabled.
  const int axis = std::abs(z().axs);
  for (int k = 0; k < 4; k++) fieldCheck(dlgItem(d, IDC_ZN_AXIS1 + k), axis == k + 1);
  const int type = (z().f & ZF_CFD) ? IDC_ZN_CFD : z().axs > 0 ? IDC_ZN_1D : IDC_ZN_NORMAL;
  for (int id : {IDC_ZN_NORMAL, IDC_ZN_1D, IDC_ZN_CFD}) fieldCheck(dlgItem(d, id), id == type);
  enableAxis(d);
}

// Hands out addresses inside the zone record, so what the schedule page changes through them lands
// directly in the sheet's copy.
ScheduleFields zoneScheduleFields(void *record) {
  Zone *zone = static_cast<Zone *>(record);
  return ScheduleFields{&zone->sched, &zone->cdvf, zone->cdvfName, zone->ctrl};
}

}  // namespace

const SchedulePageParams ZoneSchedulePage = {DLG_ZONE_SCHEDULE, HELP_TOPIC_ZONE_DATA, 5, zoneScheduleFields, nullptr, 0};

/* ---- Zone Data ---- */

void ZoneDataOpen(void *d) {
  // Clears what an earlier zone's sheet left behind. The species stays -1 until the contaminant
  // page opens and selects one.
  zs = ZoneSheetState{};
  zs.species = -1;
  fieldSet(dlgItem(d, IDC_ZN_NAME), z().name);
  fieldSet(dlgItem(d, IDC_ZN_LEVEL), levelName());
  showReal(d, IDC_ZN_VOL, &z().Vol, z().u[1], UNIT_VOLUME);
  const float h = levelHeight();
  zs.areaUsable = h > 0.01f;
  // A volume of 75 m3 on a level 3 m high gives 25 m2.
  if (zs.areaUsable)
    zs.area = z().Vol / h;
  else
    ShowMessage(WARNING, "Height of this level is < 0.01 and must be increased.", "");
  showArea(d);
  fieldCheck(dlgItem(d, IDC_ZN_IN_VOLUME), (z().f & ZF_NOT_IN_VOLUME) == 0);
  showReal(d, IDC_ZN_T0, &z().T0, z().u[3], UNIT_TEMPERATURE);
  showReal(d, IDC_ZN_P0, &z().P0, z().u[2], UNIT_PRESSURE);
  showPressureMode(d);
  fillUnits(d, IDC_ZN_T0_UNIT, UNIT_TEMPERATURE, z().u[3]);
  fillUnits(d, IDC_ZN_P0_UNIT, UNIT_PRESSURE, z().u[2]);
  fillUnits(d, IDC_ZN_VOL_UNIT, UNIT_VOLUME, z().u[1]);
  fillUnits(d, IDC_ZN_AREA_UNIT, UNIT_AREA, z().u[1]);
}

void ZoneDataField(void *d, int id) {
  switch (id) {
    case IDC_ZN_T0: {
      RealEdit e = realEdit(d, id, &z().T0, z().u[3], UNIT_TEMPERATURE);
      fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
      break;
    }
    case IDC_ZN_P0: {
      RealEdit e = realEdit(d, id, &z().P0, z().u[2], UNIT_PRESSURE);
      fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
      break;
    }
    case IDC_ZN_VOL: {
      RealEdit e = realEdit(d, id, &z().Vol, z().u[1], UNIT_VOLUME);
      fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
      // Volume and area are kept in step in both directions: at a height of 3 m a volume of 90
      // makes the area 30, while an area of 20 typed below makes the volume 60.
      if (zs.areaUsable) zs.area = z().Vol / levelHeight();
      showArea(d);
      break;
    }
    case IDC_ZN_AREA: {
      if (!zs.areaUsable) break;  // no height to make a volume of
      RealEdit e = realEdit(d, id, &zs.area, z().u[1], UNIT_AREA);
      fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
      z().Vol = levelHeight() * zs.area;
      showReal(d, IDC_ZN_VOL, &z().Vol, z().u[1], UNIT_VOLUME);
      break;
    }
  }
}

void ZoneDataUnits(void *d, int combo) {
  const int index = listSelection(dlgItem(d, combo));
  if (index < 0) return;
  switch (combo) {
    case IDC_ZN_T0_UNIT: {
      UnitsCombo u = {IDC_ZN_T0_UNIT, IDC_ZN_T0, UNIT_TEMPERATURE, &z().T0, &z().u[3]};
      fChangeUnits(d, &u, index);
      break;
    }
    case IDC_ZN_P0_UNIT: {
      UnitsCombo u = {IDC_ZN_P0_UNIT, IDC_ZN_P0, UNIT_PRESSURE, &z().P0, &z().u[2]};
      fChangeUnits(d, &u, index);
      break;
    }
    case IDC_ZN_VOL_UNIT:
    case IDC_ZN_AREA_UNIT: {
      // One choice for both: m3 with m2, ft3 with ft2.
      z().u[1] = (int16_t)index;
      // The SI values do not change with the unit; they are only shown again.
      showReal(d, IDC_ZN_VOL, &z().Vol, z().u[1], UNIT_VOLUME);
      showArea(d);
      // Either combo may have made the choice, so both are selected again from the shared index.
      listSelect(dlgItem(d, IDC_ZN_VOL_UNIT), ShownUnitIndex(UNIT_VOLUME, index));
      listSelect(dlgItem(d, IDC_ZN_AREA_UNIT), ShownUnitIndex(UNIT_AREA, index));
      break;
    }
  }
}

// Only the two pressure radios reach the redraw at the end; the other commands return early
// because they do not touch the pressure controls.
void ZoneDataCommand(void *d, int id) {
  switch (id) {
    case IDC_ZN_VARIABLE_P: z().f |= ZF_VAR_P; break;
    case IDC_ZN_CONSTANT_P: z().f &= ~ZF_VAR_P; break;
    // The flag is the inverse of the box: a tick clears ZF_NOT_IN_VOLUME, just as ZoneDataOpen
    // ticks the box when the flag is absent.
    case IDC_ZN_IN_VOLUME:
      if (fieldChecked(dlgItem(d, id)))
        z().f &= ~ZF_NOT_IN_VOLUME;
      else
        z().f |= ZF_NOT_IN_VOLUME;
      return;
    case IDC_ZN_COLOR: {
      int16_t clr = z().clr;
      if (RunModelDialog(DLG_COLOR_PICKER, d, &clr) == 1) z().clr = clr;
      return;
    }
    default: return;
  }
  showPressureMode(d);
}

// A null zone is painted in the background colour too.
uint32_t ZoneSampleRgb(const Zone *zone) {
  const int clr = zone && colorIndexValid(zone->clr) ? zone->clr : progConfig.colors[PAL_BACKGROUND];
  return colorRgb(clr);
}

// The zone is written only once the name has passed both tests. On refusal the field gets the
// zone's previous name back, so the user starts again from a valid one.
int ZoneDataLeave(void *d) {
  char name[64] = "";
  fieldGet(dlgItem(d, IDC_ZN_NAME), name, 16);
  bool taken = false;
  if (!CheckName(name, 16)) {
    // The list counts from 1 to hi and may hold null entries. The sheet edits a copy, so an entry
    // with the same number is the zone itself and must not count as a duplicate. The comparison is
    // case-sensitive.
    for (int32_t i = 1; ZnLst.vec && i <= ZnLst.vec.hi && !taken; i++) {
      const Zone *o = ZnLst.vec[i];
      taken = o && o->nr != z().nr && o->level == Levels.current && strcmp(o->name, name) == 0;
    }
    if (taken)
      ShowMessage(WARNING,
                  "The Zone Name must not match another on this level.\nYou can either enter a different name or "
                  "CANCEL.",
                  "");
  } else {
    // From here taken simply means refused: a name rejected by CheckName goes the same way out as
    // a duplicate, without the duplicate warning.
    taken = true;
  }
  if (taken) {
    fieldSet(dlgItem(d, IDC_ZN_NAME), z().name);
    return 1;
  }
  snprintf(z().name, sizeof z().name, "%s", name);
  return 0;
}

/* ---- Contaminant Data ---- */

void ZoneConcOpen(void *d) {
  showSpeciesNames(d);
  fieldCheck(dlgItem(d, IDC_ZN_VARIABLE_C), (z().f & ZF_VAR_C) != 0);
  fieldCheck(dlgItem(d, IDC_ZN_CONSTANT_C), (z().f & ZF_VAR_C) == 0);
  fFillSpeciesList(dlgItem(d, IDC_CONC_LIST), nctm > 0 ? &Ctm[0] : nullptr, nctm);
  // Without species or a concentration array the controls are disabled and the species stays -1,
  // which also makes the field and unit handlers do nothing.
  const int any = nctm > 0 && z().CC0;
  for (int id : {(int)IDC_CONC_LIST, (int)IDC_CONC_VALUE, (int)IDC_ZN_CONC_UNIT}) fieldEnable(dlgItem(d, id), any);
  zs.species = -1;
  if (any) {
    listSelect(dlgItem(d, IDC_CONC_LIST), 0);
    selectSpecies(d);
  } else {
    fillUnits(d, IDC_ZN_CONC_UNIT, UNIT_CONC_FULL, 0);
  }
  showSum(d);
  fillReactions(d);
}

void ZoneConcField(void *d, int id) {
  const Species *sp = shownSpecies();
  if (id != IDC_CONC_VALUE || !sp || !z().CC0) return;
  const Species *previous = unitSpecies;
  // Lent for the conversion and restored below, as in showConcentration.
  unitSpecies = sp;
  RealEdit e = realEdit(d, id, &z().CC0[zs.species], zs.concUnit, ConcUnitKind(sp));
  fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
  unitSpecies = previous;
  showSum(d);
}

void ZoneConcUnits(void *d, int combo) {
  const Species *sp = shownSpecies();
  if (combo != IDC_ZN_CONC_UNIT || !sp || !z().CC0) return;
  const Species *previous = unitSpecies;
  unitSpecies = sp;
  // The new unit goes into the sheet's copy, so the species record keeps its own unit.
  UnitsCombo u = {IDC_ZN_CONC_UNIT, IDC_CONC_VALUE, (int16_t)ConcUnitKind(sp), &z().CC0[zs.species], &zs.concUnit};
  fChangeUnits(d, &u, listSelection(dlgItem(d, combo)));
  unitSpecies = previous;
}

void ZoneConcCommand(void *d, int id) {
  switch (id) {
    case IDC_ZN_VARIABLE_C: z().f |= ZF_VAR_C; break;
    case IDC_ZN_CONSTANT_C: z().f &= ~ZF_VAR_C; break;
    case IDC_CONC_LIST: selectSpecies(d); break;
    case IDC_ZN_NEW_REACTION:
      // A null result leaves the zone's present reaction in place; the combo is refilled either
      // way.
      if (KineticReaction *r = NewKineticReaction(d)) z().reaction = r;
      fillReactions(d);
      break;
    case IDC_ZN_EDIT_REACTION:
      if (z().reaction) EditKineticReaction(d, z().reaction);
      fillReactions(d);
      break;
    case IDC_ZN_REACTION_LIBRARY: {
      // The cast requires the named record to be the leading part of KineticReaction.
      if (NamedRecord *r = PickInLibraryManager(d, LIB_REACTIONS, 1, KnrLst.sorted.first, true))
        z().reaction = reinterpret_cast<KineticReaction *>(r);
      fillReactions(d);
      break;
    }
    case IDC_ZN_REACTION: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, id), name, sizeof name);
      // The combo returns text, so the reaction is looked up by name in the sorted list.
      z().reaction = reinterpret_cast<KineticReaction *>(FindElement(KnrLst.sorted.first, name));
      fillReactions(d);
      break;
    }
  }
}

// With no species or no concentration array there is nothing to sum, and the page may be left.
int ZoneConcLeave(void *) {
  float sum = 0.0f;
  if (z().CC0 && nctm > 0 && CheckNonTraceSum(z().CC0, &sum)) {
    ShowMessage(WARNING, "Concentrations of non-trace contaminants must sum to 1", "");
    return 1;
  }
  return 0;
}

/* ---- Detailed Zone ---- */

void ZoneDetailOpen(void *d) {
  showSpeciesNames(d);
  showDetail(d);
  // CFD is offered only while no CFD zone is counted or when this zone already is one, so its own
  // choice stays available.
  fieldEnable(dlgItem(d, IDC_ZN_CFD), CfdZoneCount == 0 || (z().f & ZF_CFD));
  fieldSet(dlgItem(d, IDC_ZN_CFD_ID), z().cfdName);
  fillUnits(d, IDC_ZN_LENGTH_UNIT, UNIT_LENGTH, z().u1D[0]);
  fillUnits(d, IDC_ZN_DISP_UNIT, UNIT_DIFFUSIVITY, z().u1D[1]);
}

void ZoneDetailField(void *d, int id) {
  for (int k = 0; k < 7; k++)
    if (lengthIds[k] == id) {
      RealEdit e = realEdit(d, id, lengthOf(k), z().u1D[0], UNIT_LENGTH);
      // Only the cell size is given a limit; the six coordinates pass none.
      fReadRealField(&e, id == IDC_ZN_CELL ? 0.0001f : NO_LIMIT, NO_LIMIT, NO_LIMIT);
      return;
    }
  if (id == IDC_ZN_DISP) {
    RealEdit e = realEdit(d, id, &z().Dax, z().u1D[1], UNIT_DIFFUSIVITY);
    fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
  }
}

void ZoneDetailUnits(void *d, int combo) {
  const int index = listSelection(dlgItem(d, combo));
  if (index < 0) return;
  if (combo == IDC_ZN_LENGTH_UNIT) {
    // All seven lengths share this unit and are redrawn together, whereas the dispersion has a
    // single field and goes through fChangeUnits.
    z().u1D[0] = (int16_t)index;
    for (int k = 0; k < 7; k++) showReal(d, lengthIds[k], lengthOf(k), z().u1D[0], UNIT_LENGTH);
  } else if (combo == IDC_ZN_DISP_UNIT) {
    UnitsCombo u = {IDC_ZN_DISP_UNIT, IDC_ZN_DISP, UNIT_DIFFUSIVITY, &z().Dax, &z().u1D[1]};
    fChangeUnits(d, &u, index);
  }
  enableAxis(d);
}

void ZoneDetailCommand(void *d, int id) {
  Zone &zone = z();
  if (id >= IDC_ZN_AXIS1 && id < IDC_ZN_AXIS1 + 4) {
    // The radio's offset gives axis 1 to 4: ID 2216 less 2214, plus 1, stores 3. The positive
    // value also marks the zone as 1D.
    zone.axs = (int16_t)(id - IDC_ZN_AXIS1 + 1);
  } else if (id == IDC_ZN_1D) {
    // Brings back a remembered axis, -3 becoming 3, and starts with axis 1 when none was ever
    // chosen.
    zone.axs = zone.axs ? (int16_t)std::abs(zone.axs) : (int16_t)1;
    zone.f &= ~ZF_CFD;
    // Defaults apply only if both values are 0; when either is already set, both are kept as they
    // are.
    if (zone.celldx == 0.0f && zone.Dax == 0.0f) zone.celldx = zone.Dax = 0.1f;
  } else if (id == IDC_ZN_NORMAL || id == IDC_ZN_CFD) {
    if (zone.axs > 0) zone.axs = (int16_t)-zone.axs;  // the orientation is remembered
    if (id == IDC_ZN_CFD)
      zone.f |= ZF_CFD;
    else
      zone.f &= ~ZF_CFD;
  } else {
    return;
  }
  showDetail(d);
}

int ZoneDetailLeave(void *d) {
  const Zone &zone = z();
  // Warns when the ends differ both in height and in plan, but does not refuse. From (0,0,0) to
  // (5,0,3) it warns; from (0,0,0) to (0,0,3) it does not.
  if (zone.axs > 0 && zone.H1 != zone.H2 && (zone.X1 != zone.X2 || zone.Y1 != zone.Y2))
    ShowMessage(WARNING, "The axis should be horizontal or vertical.", "");
  char id[64] = "";
  fieldGet(dlgItem(d, IDC_ZN_CFD_ID), id, 16);
  if (!id[0]) {
    if (zone.f & ZF_CFD) {
      ShowMessage(WARNING, "The CFD Zone ID cannot be blank for a CFD zone.", "");
      return 1;
    }
    return 0;
  }
  // A given ID is checked even for a zone that is not CFD, because ZoneDetailApply stores it
  // regardless of the type.
  return CfdIdRefused(id, zone.nr, CfdIdUsedByZone, "The CFD Zone ID given is already used by another zone.");
}

// Stores the ID without testing it, so ZoneDetailLeave has to accept the page first. The cfd field
// records only that an ID is present, independently of ZF_CFD.
void ZoneDetailApply(void *d) {
  char id[64] = "";
  fieldGet(dlgItem(d, IDC_ZN_CFD_ID), id, 16);
  snprintf(z().cfdName, sizeof z().cfdName, "%s", id);
  z().cfd = id[0] ? 1 : 0;
}
