// exposure-sheet: the two pages of "Occupant Exposure Properties" on the sheet's copy.
#include "exposure-sheet.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "occupancy-dialog.h"
#include "prj-read.h"
#include "schedule-dialogs.h"
#include "sheet-pages.h"
#include "show-message.h"
#include "values-file.h"
#include "wutils.h"

// Runs the two pages of the occupant exposure sheet, which write straight into the exposure behind
// SheetExposure, so that pointer must be set before a page opens. The first page assigns day
// schedules to the twelve day types, with its selection kept in ds. The second edits a linked list
// of generation items, with the current contaminant and its item kept in gs. Handlers change the
// record and then redraw from it, and the two Apply functions return 1 to refuse incomplete data.
Exposure *SheetExposure = nullptr;

namespace {

Exposure &px() { return *SheetExposure; }

void showNumber(void *d) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)px().nr);
  fieldSet(dlgItem(d, IDC_PX_NUMBER), text);
}

/* ---- page 199 ---- */

const char *const dayNames[12] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                  "Saturday", "8",      "9",       "10",        "11",       "12"};

// Selection state of the day page, shared by its handlers. It has file lifetime, so
// ExposureDaysOpen resets it for a new sheet.
struct DaysState {
  OccupancySchedule *selected;  // the schedule "<< Replace <<" gives
  int rows[12], rowCount;       // the selected day rows
} ds;

void fillDays(void *d) {
  FieldHandle list = dlgItem(d, IDC_PX_DAYS);
  listReset(list);
  for (int k = 0; k < 12; k++) {
    char row[TEXT_LIST_CHARS];
    snprintf(row, sizeof row, "%s\t%s", dayNames[k], px().osch[k] ? px().osch[k]->head.name : " <req'd>");
    listAdd(list, row);
  }
  // The reset above drops the list's selection, so it is put back from ds.rows; otherwise a second
  // Replace would show no marked rows.
  for (int i = 0; i < ds.rowCount; i++) listAddSelection(list, ds.rows[i]);
}

void fillSchedules(void *d) {
  fFillNameList(dlgItem(d, IDC_PX_SCHEDULES), OshLst.sorted.first, ds.selected ? ds.selected->head.name : "");
  fieldEnable(dlgItem(d, IDC_PX_EDIT_DAY), ds.selected != nullptr);
}

OccupancySchedule *occupancyNamed(const char *name) {
  return reinterpret_cast<OccupancySchedule *>(LookupElement(OshLst.sorted.first, name));
}

/* ---- page 200 ---- */

struct GenState {
  int contaminant;        // index into Ctm, -1 none
  OccGeneration *item;    // the current contaminant's item, null none
  float rate;             // the rate field without an item (SI)
  int16_t rateUnit;       // its unit
  UnitsCombo binding;     // the rate field and its combo: the item's, else the two above
} gs;

const Species *currentSpecies(void) { return gs.contaminant >= 0 && gs.contaminant < nctm ? Ctm[gs.contaminant] : nullptr; }

// Looks up the current contaminant's item again and redraws its controls. It must follow any
// change of contaminant or of the list, because gs.item and the binding would otherwise still
// refer to the earlier item.
void showItem(void *d) {
  GenerationExposure = SheetExposure;
  // The binding starts on the spare rate and unit in gs, which serve while the contaminant has no
  // item.
  gs.binding = UnitsCombo{IDC_PX_RATE_UNIT, IDC_GEN_RATE, UNIT_SOURCE_STRENGTH, &gs.rate, &gs.rateUnit};
  gs.item = ShowGenerationItem(d, currentSpecies(), &gs.binding);
  if (!gs.item) {
    gs.rate = 0.0f;
    gs.rateUnit = 0;
  }
  const int mode = gs.item ? gs.item->cdvf : 0;
  for (int k = 0; k < 3; k++) fieldCheck(dlgItem(d, IDC_GEN_NEITHER + k), mode == k);
  if (gs.item && mode > 0) FillCdvfCombo(mode, d, gs.item->cdvfName);
}

// Needs a current item, as it reads gs.item directly; ExposureGenCommand returns early without
// one.
void showSchedule(void *d) {
  fFillScheduleCombo(d, gs.item->sched, UNIT_DIMENSIONLESS);
  fShowControlMode(d, gs.item->cdvf, 0, gs.item->sched);
}

WeekSchedule *weekNamed(const char *name) {
  // An empty text or one with a leading blank is a placeholder row, not a schedule name, and gives
  // null.
  if (!name[0] || name[0] == ' ') return nullptr;
  return reinterpret_cast<WeekSchedule *>(LookupElement(WshLst.sorted.first, name));
}

void selectContaminant(void *d, int index) {
  listSelect(dlgItem(d, IDC_PX_CONTAMINANTS), index);
  // An index outside the species table becomes -1, so opening the page with no contaminants leaves
  // no current species.
  gs.contaminant = nctm > 0 && index >= 0 && index < nctm ? index : -1;
  showItem(d);
}

int contaminantIndex(const Species *sp) {
  for (int k = 0; k < nctm; k++)
    if (Ctm[k] == sp) return k;
  return -1;
}

// Takes an item out of the exposure's list and lowers the count, which never drops below 0. The
// item's memory is not released here.
void unlink(OccGeneration *item) {
  // Walks the links rather than the items, so removing the first one rewrites px().gens with no
  // special case.
  for (OccGeneration **p = &px().gens; *p; p = &(*p)->next)
    if (*p == item) {
      *p = item->next;
      break;
    }
  px().ngen = (int16_t)(px().ngen > 0 ? px().ngen - 1 : 0);
}

}  // namespace

/* ---- page 199: Occupancy Schedule ---- */

void ExposureDaysOpen(void *d) {
  ds = DaysState{};
  showNumber(d);
  fieldSet(dlgItem(d, IDC_PX_DESC), px().desc);
  // The first day type is preselected before fillDays, which applies ds.rows to the list.
  ds.rows[0] = 0;
  ds.rowCount = 1;
  fillDays(d);
  // Offers the first day's schedule, or else the first in the sorted list; with neither, it stays
  // null and editing is disabled.
  ds.selected = px().osch[0] ? px().osch[0] : reinterpret_cast<OccupancySchedule *>(OshLst.sorted.first);
  fillSchedules(d);
}

void ExposureDaysDescLeft(void *d) { fieldGet(dlgItem(d, IDC_PX_DESC), px().desc, 72); }

void ExposureDaysCommand(void *d, int id) {
  switch (id) {
    case IDC_PX_DAYS:
      ds.rowCount = listSelections(dlgItem(d, IDC_PX_DAYS), ds.rows, 12);
      break;
    case IDC_PX_SCHEDULES: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, IDC_PX_SCHEDULES), name, sizeof name);
      // A text that matches no schedule leaves the earlier choice in place.
      if (OccupancySchedule *o = occupancyNamed(name)) ds.selected = o;
      fieldEnable(dlgItem(d, IDC_PX_EDIT_DAY), ds.selected != nullptr);
      break;
    }
    case IDC_PX_EDIT_DAY:
      if (!ds.selected) return;
      EditOccupancySchedule(d, ds.selected);
      fillSchedules(d);
      fillDays(d);  // a new name shows in the rows that use it
      break;
    case IDC_PX_NEW_DAY:
      // A null result keeps the schedule that was selected before.
      if (OccupancySchedule *o = NewOccupancySchedule(d)) ds.selected = o;
      fillSchedules(d);
      break;
    case IDC_PX_REPLACE:
      if (!ds.selected) return;
      // The day types share the one schedule by pointer, so a later edit of it shows in all rows
      // using it.
      for (int i = 0; i < ds.rowCount; i++)
        if (ds.rows[i] >= 0 && ds.rows[i] < 12) px().osch[ds.rows[i]] = ds.selected;
      fillDays(d);
      break;
  }
}

int ExposureDaysApply(void *) {
  FlattenLines(px().desc);
  // One empty slot among the twelve is enough to refuse, and ProjectModified is then left unset
  // here.
  for (const OccupancySchedule *o : px().osch)
    if (!o) {
      ShowMessage(WARNING,
                  "You must define the occupancy schedule.\nYou can either:\n  Select the day types marked <req'd> "
                  "and an available schedule (New Day Schedule makes one), then click << Replace <<,\n  or CANCEL",
                  "");
      return 1;
    }
  ProjectModified = 1;
  return 0;
}

/* ---- page 200: Contaminant Generation ---- */

void ExposureGenOpen(void *d) {
  gs = GenState{};
  showNumber(d);
  fieldSet(dlgItem(d, IDC_PX_MULT), fFormatReal(px().mult, 6));
  fieldCheck(dlgItem(d, IDC_PX_GENERATE), px().gen != 0);
  fFillSpeciesList(dlgItem(d, IDC_PX_CONTAMINANTS), nctm > 0 ? &Ctm[0] : nullptr, nctm);
  selectContaminant(d, 0);
}

// Reads the multiplier or the rate when its field is left. A rate decides whether the item exists:
// with none present, 5 creates an item and raises ngen from 0 to 1; entering 0 afterwards unlinks
// it and brings ngen back to 0.
void ExposureGenField(void *d, int id) {
  if (id == IDC_PX_MULT) {
    RealEdit e = {dlgItem(d, id), &px().mult, 0, UNIT_DIMENSIONLESS};
    fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
    return;
  }
  if (id != IDC_GEN_RATE || !currentSpecies()) return;
  // unitSpecies is a global used during the conversion, so it is switched to the current species
  // and restored before the early return for a rejected entry.
  const Species *previous = unitSpecies;
  unitSpecies = currentSpecies();
  // The field is read into a local copy, so a rejected entry leaves the item as it was.
  float rate = gs.item ? gs.item->rate : 0.0f;
  const int16_t unit = gs.item ? gs.item->u : gs.rateUnit;
  RealEdit e = {dlgItem(d, id), &rate, unit, UNIT_SOURCE_STRENGTH};
  const int rejected = fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
  unitSpecies = previous;
  if (rejected) return;
  if (!gs.item) {
    // Zero without an item needs no record, so nothing is allocated.
    if (rate != 0.0f) {
      ProjectPool();
      OccGeneration *g = static_cast<OccGeneration *>(blk_alc(&PrjPool, sizeof(OccGeneration), "ocg_dat"));
      *g = OccGeneration();
      g->spcs = Ctm[gs.contaminant];
      g->u = gs.rateUnit;
      g->rate = rate;
      // The new item goes to the front of the list, so no walk to the end is needed.
      g->next = px().gens;
      px().gens = g;
      px().ngen++;
    }
  } else if (rate == 0.0f) {
    unlink(gs.item);
  } else {
    gs.item->rate = rate;
  }
  // Needed after create and unlink alike: gs.item still holds null or the removed item until this
  // looks it up again.
  showItem(d);
}

void ExposureGenUnits(void *d) {
  const Species *previous = unitSpecies;
  unitSpecies = currentSpecies();
  // With no current species the unit choice is ignored; unitSpecies is put back in both cases.
  if (unitSpecies) fChangeUnits(d, &gs.binding, listSelection(dlgItem(d, IDC_PX_RATE_UNIT)));
  unitSpecies = previous;
}

void ExposureGenCommand(void *d, int id) {
  if (id == IDC_PX_CONTAMINANTS) {
    selectContaminant(d, listSelection(dlgItem(d, id)));
    return;
  }
  if (id == IDC_PX_GENERATE) {
    px().gen = fieldChecked(dlgItem(d, id)) ? 1 : 0;
    return;
  }
  OccGeneration *g = gs.item;
  if (!g) return;  // the item's controls stay disabled without one
  switch (id) {
    case IDC_GEN_NEITHER:
    case IDC_GEN_CVF:
    case IDC_GEN_DVF:
      // Relies on the three radio ids being consecutive, as showItem does: the difference is 0 for
      // neither, 1 for cvf and 2 for dvf.
      g->cdvf = (int16_t)(id - IDC_GEN_NEITHER);
      if (g->cdvf > 0) FillCdvfCombo(g->cdvf, d, g->cdvfName);
      else listReset(dlgItem(d, IDC_GEN_VALUE_NAME));
      fieldEnable(dlgItem(d, IDC_GEN_VALUE_NAME), g->cdvf > 0);
      fShowControlMode(d, g->cdvf, 0, g->sched);
      break;
    case IDC_GEN_VALUE_NAME: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, id), name, sizeof name);
      snprintf(g->cdvfName, NAMELEN, "%s", name);
      break;
    }
    case IDC_GEN_SCHEDULE: {
      char name[TEXT_LIST_CHARS];
      listSelectedText(dlgItem(d, id), name, sizeof name);
      // Choosing a placeholder row clears the item's schedule, since weekNamed gives null for it.
      g->sched = weekNamed(name);
      showSchedule(d);
      break;
    }
    case IDC_GEN_EDIT_SCHEDULE:
      if (g->sched) EditWeekSchedule(d, g->sched);
      showSchedule(d);
      break;
    case IDC_GEN_NEW_SCHEDULE:
      SetLibraryDataType(LIB_WEEK_SCHEDULES, UNIT_DIMENSIONLESS, 0, nullptr);
      // Without a new schedule the item keeps its present one.
      if (WeekSchedule *w = NewWeekSchedule(d)) g->sched = w;
      showSchedule(d);
      break;
    case IDC_GEN_LIBRARY: {
      g->sched = LibraryWeekSchedule(d, g->sched, UNIT_DIMENSIONLESS);
      showSchedule(d);
      break;
    }
  }
}

int ExposureGenApply(void *d) {
  ProjectModified = 1;
  for (OccGeneration *g = px().gens; g; g = g->next)
    if ((g->cdvf == 1 || g->cdvf == 2) && (!g->cdvfName[0] || strcmp(g->cdvfName, "null") == 0)) {
      // Makes the failing item current before the message, so the controls already show what has
      // to be completed.
      selectContaminant(d, contaminantIndex(g->spcs));
      ShowMessage(ERROR_SEV, "A column must be selected from the cvf/dvf file.", "");
      return 1;
    }
  return 0;
}
