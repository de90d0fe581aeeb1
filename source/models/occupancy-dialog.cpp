// occupancy-dialog: dialog 288's working state (one dialog at a time), its point table and
// its level and zone combos; the launchers; the generation item of the exposure page.
#include "occupancy-dialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "prj-read.h"
#include "schedule-dialogs.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"
#include "wutils.h"

// Edits an occupancy schedule as a table of time points, each holding a zone and a position, and
// shows an exposure's generation item on its page. The launchers run the dialog on work copies of
// the point arrays and store them only when it returns 1, so a cancel leaves the stored schedule
// untouched. OccDlgOpen must come first, since the handlers share the state it resets in occ.
// Selecting a row loads its point into occ, leaving a field or combo changes occ, and Insert alone
// writes occ back into the arrays. Times stay strictly ascending, with the end point at 86400 s
// kept last.
Exposure *GenerationExposure;

namespace {

// Time, place, level and zone here are the entry being edited. They can differ from the table's
// selected point until Insert writes them, and selecting a row overwrites them.
struct OccState {
  OccupancyEdit *edit;
  int32_t time;               // s of day
  float X, Y, Z;              // m
  char levelName[NAMELEN];
  char zoneName[ZONE_NAMELEN];
  // The point last loaded by ShowOccupancyPoint; Insert and Delete test this index, not the list's
  // current selection.
  int row;
  // "null" and "ambt" belong to no level: each is shown on the level last inserted with it
  const Level *nullLevel, *ambtLevel;
  // The name as the dialog opened, handed to the name check on OK next to the sorted list.
  char oldName[NAMELEN];
} occ;

OccupancySchedule &rec(void) { return occ.edit->rec; }
// Only the display depends on this unit: coordinates stay in metres in occ and in the arrays, and
// shown() converts them on the way out.
int lengthUnit(void) { return ShownUnitIndex(UNIT_LENGTH, rec().u); }
float shown(float m) { return ConvertUnits(m, 1, UNIT_LENGTH, lengthUnit()); }

const char *zoneName(const Zone *z) { return !z ? "null" : z == &AmbientZone ? "ambt" : z->name; }
// A null or ambient zone has no level of its own to show, so the remembered one stands in; it
// lives only as long as the dialog and is not stored with the point.
const Level *levelOf(const Zone *z) { return !z ? occ.nullLevel : z == &AmbientZone ? occ.ambtLevel : z->level; }

const Level *levelNamed(const char *name) {
  for (const Level *l = LevFirst; l; l = l->next)
    if (strcmp(l->name, name) == 0) return l;
  return nullptr;
}

// Matches on level as well as name, so an equally named zone on another level is not taken. The
// vector is read from 1 to count, and empty slots are skipped.
Zone *zoneOn(const Level *level, const char *name) {
  for (int32_t i = 1; ZnLst.vec && i <= ZnLst.count; i++) {
    Zone *z = ZnLst.vec[i];
    if (z && z->level == level && strcmp(z->name, name) == 0) return z;
  }
  return nullptr;
}

/* The zone the combos name: no zone, the ambient, or a zone of the chosen level. */
Zone *resolved(void) {
  if (strcmp(occ.zoneName, "null") == 0) return nullptr;
  if (strcmp(occ.zoneName, "ambt") == 0) return &AmbientZone;
  return zoneOn(levelNamed(occ.levelName), occ.zoneName);
}

// Rebuilds the whole list, which drops its selection, so callers select a row afterwards. The end
// point shows "n/a" for level and zone because its zone is not chosen here but filled in on OK.
void rows(void *d) {
  FieldHandle list = dlgItem(d, IDC_OCC_LIST);
  listReset(list);
  const OccupancySchedule &r = rec();
  for (int i = 0; i < r.npts; i++) {
    bool last = i == r.npts - 1;
    const Level *l = levelOf(r.zone[i]);
    std::string x = fmtFloat(shown(r.X[i]), 6), y = fmtFloat(shown(r.Y[i]), 6), z = fmtFloat(shown(r.relHt[i]), 6);
    char line[160];
    snprintf(line, sizeof line, "%s %s %s %s %s\t %s", secToTime(r.time[i]), x.c_str(), y.c_str(), z.c_str(),
             last ? "n/a" : l ? l->name : "", last ? "n/a" : zoneName(r.zone[i]));
    listAdd(list, line);
  }
}

void showPlace(void *d) {
  fieldSet(dlgItem(d, IDC_OCC_X), fFormatReal(shown(occ.X), 6));
  fieldSet(dlgItem(d, IDC_OCC_Y), fFormatReal(shown(occ.Y), 6));
  fieldSet(dlgItem(d, IDC_OCC_Z), fFormatReal(shown(occ.Z), 6));
}

/* The end points of a one-dimensional zone, else "N/A" in all six. */
void showOneDimensional(void *d) {
  // With nothing selected in the zone combo, as at 24:00:00 where it is left empty, the names in
  // occ are not looked up and the fields show "N/A".
  const Zone *z = listSelection(dlgItem(d, IDC_OCC_ZONE)) >= 0 ? resolved() : nullptr;
  bool oneD = z && z != &AmbientZone && z->axs >= 1;
  const float ends[6] = {oneD ? z->X1 : 0, oneD ? z->Y1 : 0, oneD ? z->H1 : 0,
                         oneD ? z->X2 : 0, oneD ? z->Y2 : 0, oneD ? z->H2 : 0};
  for (int k = 0; k < 6; k++)
    fieldSet(dlgItem(d, IDC_OCC_ZONE_PT0 + k), oneD ? fFormatReal(shown(ends[k]), 6) : "N/A");
}

void selectRow(void *d, int row) {
  listSelect(dlgItem(d, IDC_OCC_LIST), row);
  ShowOccupancyPoint(d);
}

/* Room for one more point: all five work arrays grow by a step when full. */
template <class T> void grow(T **a, int n, int32_t from, int32_t to, const char *tag) {
  // Only the n points in use are copied, while the release is given the full old size, so from
  // must be the capacity the array was allocated with.
  T *b = static_cast<T *>(alc_e(sizeof(T) * (size_t)to, tag));
  memcpy(b, *a, sizeof(T) * (size_t)n);
  free_e(*a, sizeof(T) * (size_t)from);
  *a = b;
}
// Answers 1 when another point fits and 0 at the limit, after a warning. The arrays may move here,
// so pointers into them taken before the call must not be used after it.
int room(void) {
  OccupancySchedule &r = rec();
  if (r.npts >= SCHEDULE_MAX_POINTS) {
    ShowMessage(WARNING, "An occupancy schedule holds at most 32767 points.", "");
    return 0;
  }
  // One capacity describes all five arrays, so they must grow together and the new value is
  // recorded only after the last of them.
  if (r.npts < occ.edit->capacity) return 1;
  int32_t from = occ.edit->capacity, to = from + SCHEDULE_STEP;
  grow(&r.time, r.npts, from, to, "time");
  grow(&r.zone, r.npts, from, to, "zone");
  grow(&r.X, r.npts, from, to, "X");
  grow(&r.Y, r.npts, from, to, "Y");
  grow(&r.relHt, r.npts, from, to, "relHt");
  occ.edit->capacity = to;
  return 1;
}
// Moves elements at to n-1 by the given step; memmove is needed because the ranges overlap. With n
// = 3, at = 1 and by = 1, elements 1 and 2 land in 2 and 3, so room for a fourth must exist. With
// by = -1, element at-1 is overwritten. The caller adjusts npts after all five arrays have moved.
template <class T> void shift(T *a, int at, int n, int by) {
  memmove(&a[at + by], &a[at], sizeof(T) * (size_t)(n - at));
}

// On entry the record's pointers name the source arrays, or are null for a new schedule; on return
// they name separate copies with room for cap points. This keeps edits away from the stored
// arrays.
void makeWork(OccupancySchedule *r, int32_t cap, int n) {
  auto make = [cap, n](auto *from, const char *tag) {
    using T = std::remove_pointer_t<decltype(from)>;
    T *a = static_cast<T *>(alc_e(sizeof(T) * (size_t)cap, tag));
    if (from && n > 0) memcpy(a, from, sizeof(T) * (size_t)n);
    return a;
  };
  r->time = make(r->time, "time");
  r->zone = make(r->zone, "zone");
  r->X = make(r->X, "X");
  r->Y = make(r->Y, "Y");
  r->relHt = make(r->relHt, "relHt");
}
// Needs the current capacity, not the one at opening, since room() may have enlarged the arrays
// meanwhile.
void freeWork(OccupancySchedule *r, int32_t cap) {
  free_e(r->time, sizeof(int32_t) * (size_t)cap);
  free_e(r->zone, sizeof(Zone *) * (size_t)cap);
  free_e(r->X, sizeof(float) * (size_t)cap);
  free_e(r->Y, sizeof(float) * (size_t)cap);
  free_e(r->relHt, sizeof(float) * (size_t)cap);
}
/* The edited points into the stored arrays: reused when they hold them, else carved. */
void storePoints(OccupancySchedule *to, const OccupancySchedule *stored, const OccupancySchedule &work) {
  int n = work.npts;
  // Stored arrays with nmax 10 take 7 points in place and keep nmax 10; 12 points get new arrays
  // from the pool and nmax becomes 12.
  bool reuse = stored && stored->time && stored->nmax >= n;
  auto put = [&](auto *old, auto *from, const char *tag) {
    using T = std::remove_pointer_t<decltype(from)>;
    // At least one element is requested, so an empty schedule does not ask the pool for zero
    // bytes.
    T *a = reuse ? old : static_cast<T *>(blk_alc_any(SidePool(1), sizeof(T) * (size_t)(n > 0 ? n : 1), tag));
    memcpy(a, from, sizeof(T) * (size_t)n);
    return a;
  };
  to->time = put(stored ? stored->time : nullptr, work.time, "time");
  to->zone = put(stored ? stored->zone : nullptr, work.zone, "zone");
  to->X = put(stored ? stored->X : nullptr, work.X, "X");
  to->Y = put(stored ? stored->Y : nullptr, work.Y, "Y");
  to->relHt = put(stored ? stored->relHt : nullptr, work.relHt, "relHt");
  to->nmax = reuse ? stored->nmax : (int16_t)n;
  to->cell = stored ? stored->cell : nullptr;
}

}  // namespace

Level *occupancy::FillLevelCombo(FieldHandle combo, const char *levelName) {
  listReset(combo);
  // The end point offers no level, so the combo stays empty. This reads occ.time, which must
  // therefore be set before the combo is filled.
  if (occ.time == 86400) return nullptr;
  int n = 0, sel = -1;
  Level *picked = nullptr;
  for (Level *l = LevFirst; l; l = l->next, n++) {
    listAdd(combo, l->name);
    if (sel < 0 && strcmp(l->name, levelName) == 0) {
      sel = n;
      picked = l;
    }
  }
  // A name that matches no level falls back to the first one. Without any levels the selection
  // stays -1 and the result is null.
  if (sel < 0 && LevFirst) {
    sel = 0;
    picked = LevFirst;
  }
  listSelect(combo, sel);
  return picked;
}

void FillOccZoneCombo(FieldHandle combo, const char *name, const Level *level) {
  listReset(combo);
  if (occ.time == 86400) return;
  listAdd(combo, "null");
  listAdd(combo, "ambt");
  // Positions 0 and 1 are the two fixed entries, so the level's first zone is number 2. A name
  // found nowhere leaves "null" selected.
  int n = 2, sel = strcmp(name, "ambt") == 0 ? 1 : 0;
  for (int32_t i = 1; ZnLst.vec && i <= ZnLst.count; i++) {
    Zone *z = ZnLst.vec[i];
    if (!z || z->level != level) continue;
    listAdd(combo, z->name);
    if (sel == 0 && strcmp(z->name, name) == 0) sel = n;
    n++;
  }
  listSelect(combo, sel);
}

void OccDlgOpen(void *d, OccupancyEdit *edit) {
  occ = OccState{};
  occ.edit = edit;
  // Must precede rows(), which asks for the level of each point, including those with a null or
  // ambient zone.
  occ.nullLevel = occ.ambtLevel = LevFirst;
  OccupancySchedule &r = rec();
  snprintf(occ.oldName, NAMELEN, "%s", r.head.name);
  fieldSet(dlgItem(d, IDC_OCC_NAME), r.head.name);
  fieldSet(dlgItem(d, IDC_OCC_DESC), r.head.desc);
  rows(d);
  fFillUnitsCombo(dlgItem(d, IDC_OCC_UNITS), UNIT_LENGTH, UnitNameList(UNIT_LENGTH), UnitName(UNIT_LENGTH, lengthUnit()));
  selectRow(d, 0);
}

void ShowOccupancyPoint(void *d) {
  const OccupancySchedule &r = rec();
  int row = listSelection(dlgItem(d, IDC_OCC_LIST));
  if (row < 0 || row >= r.npts) return;
  occ.row = row;
  // Set ahead of the combos below, which stay empty when this is 86400.
  occ.time = r.time[row];
  bool last = row == r.npts - 1;
  fShowTimeFields(dlgItem(d, IDC_OCC_HOUR), dlgItem(d, IDC_OCC_MINUTE), dlgItem(d, IDC_OCC_SECOND), occ.time, !last);
  occ.X = r.X[row];
  occ.Y = r.Y[row];
  occ.Z = r.relHt[row];
  showPlace(d);
  const Level *l = levelOf(r.zone[row]);
  snprintf(occ.levelName, NAMELEN, "%s", l ? l->name : "");
  const Level *shownLevel = occupancy::FillLevelCombo(dlgItem(d, IDC_OCC_LEVEL), occ.levelName);
  snprintf(occ.zoneName, sizeof occ.zoneName, "%s", zoneName(r.zone[row]));
  // Uses the level the combo really selected, which is the first level when the point's own name
  // was not found.
  FillOccZoneCombo(dlgItem(d, IDC_OCC_ZONE), occ.zoneName, shownLevel);
  showOneDimensional(d);
  // The end point is read-only. The first point can be changed but not deleted, so the table keeps
  // its start.
  fieldEnable(dlgItem(d, IDC_OCC_INSERT), !last);
  fieldEnable(dlgItem(d, IDC_OCC_DELETE), row > 0 && !last);
  for (int id : {IDC_OCC_LEVEL, IDC_OCC_ZONE, IDC_OCC_X, IDC_OCC_Y, IDC_OCC_Z, IDC_OCC_UNITS})
    fieldEnable(dlgItem(d, id), !last);
}

void OccDlgZoneChanged(void *d) {
  FieldHandle combo = dlgItem(d, IDC_OCC_ZONE);
  int sel = listSelection(combo);
  if (sel >= 0) listText(combo, sel, occ.zoneName, sizeof occ.zoneName);
  showOneDimensional(d);
}

void OccDlgLevelChanged(void *d) {
  FieldHandle combo = dlgItem(d, IDC_OCC_LEVEL);
  int sel = listSelection(combo);
  if (sel < 0) return;
  char name[NAMELEN];
  listText(combo, sel, name, sizeof name);
  // Choosing the same level again keeps the zone already picked; only a real change resets it to
  // "null", as the old zone belongs to the former level.
  if (strcmp(name, occ.levelName) == 0) return;
  snprintf(occ.levelName, NAMELEN, "%s", name);
  const Level *l = occupancy::FillLevelCombo(combo, occ.levelName);
  snprintf(occ.zoneName, sizeof occ.zoneName, "null");
  FillOccZoneCombo(dlgItem(d, IDC_OCC_ZONE), occ.zoneName, l);
  showOneDimensional(d);
}

void OccDlgUnits(void *d) {
  int sel = listSelection(dlgItem(d, IDC_OCC_UNITS));
  if (sel < 0) return;
  rec().u = (int16_t)sel;
  showPlace(d);
  rows(d);
  // Selects the row without ShowOccupancyPoint, which would reload the stored point over values
  // entered but not yet inserted.
  listSelect(dlgItem(d, IDC_OCC_LIST), occ.row);
  showOneDimensional(d);
}

void OccDlgTimeLeft(void *d, int part) {
  static const int ids[3] = {IDC_OCC_HOUR, IDC_OCC_MINUTE, IDC_OCC_SECOND};
  if (part < 1 || part > 3) return;
  // The upper bound of 86399 keeps an entered time below the end point's 86400. The value goes to
  // occ.time only, so the table is unchanged until Insert.
  TimeEdit e = {dlgItem(d, ids[part - 1]), &occ.time};
  fReadTimeField(&e, 0, 86399, part);
}

void OccDlgPlaceLeft(void *d, int id) {
  float *v = id == IDC_OCC_X ? &occ.X : id == IDC_OCC_Y ? &occ.Y : id == IDC_OCC_Z ? &occ.Z : nullptr;
  if (!v) return;
  RealEdit e = {dlgItem(d, id), v, (int16_t)lengthUnit(), UNIT_LENGTH};
  fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
}

// Unlike the name, which is taken on OK, the description goes into the work record as soon as its
// field is left.
void OccDlgDescLeft(void *d) {
  char text[DESCLEN];
  fieldGet(dlgItem(d, IDC_OCC_DESC), text, LIB_DESC_EDIT + 1);
  snprintf(rec().head.desc, DESCLEN, "%s", text);
}

void OccDlgInsert(void *d) {
  OccupancySchedule &r = rec();
  if (occ.row == r.npts - 1) return;   // the 24:00:00 point is never edited
  // The entry is resolved before the list is rebuilt, because selecting a row at the end
  // overwrites the names in occ.
  Zone *z = resolved();
  const Level *chosen = levelNamed(occ.levelName);
  int at = -1;
  // A time already in the table means its point is replaced, not duplicated, which keeps the times
  // strictly ascending.
  for (int i = 0; i < r.npts && at < 0; i++)
    if (r.time[i] == occ.time) at = i;
  if (at < 0) {
    // Finds the gap the time falls in. With points at 0 and 86400, a time of 28800 gives at = 1:
    // the end point moves to index 2 and npts becomes 3.
    for (int i = 0; i + 1 < r.npts && at < 0; i++)
      if (occ.time > r.time[i] && occ.time < r.time[i + 1]) at = i + 1;
    if (at < 0 || !room()) return;
    shift(r.time, at, r.npts, 1);
    shift(r.zone, at, r.npts, 1);
    shift(r.X, at, r.npts, 1);
    shift(r.Y, at, r.npts, 1);
    shift(r.relHt, at, r.npts, 1);
    r.npts++;
    r.time[at] = occ.time;
  }
  r.zone[at] = z;
  r.X[at] = occ.X;
  r.Y[at] = occ.Y;
  r.relHt[at] = occ.Z;
  // Remembers the chosen level before the rows are rebuilt. It applies to every point with that
  // zone, so earlier "null" or "ambt" rows change their level too.
  if (!z) occ.nullLevel = chosen;
  else if (z == &AmbientZone) occ.ambtLevel = chosen;
  rows(d);
  selectRow(d, at);
}

void OccDlgDelete(void *d) {
  OccupancySchedule &r = rec();
  int row = occ.row;
  if (row <= 0 || row >= r.npts - 1) return;
  shift(r.time, row + 1, r.npts, -1);
  shift(r.zone, row + 1, r.npts, -1);
  shift(r.X, row + 1, r.npts, -1);
  shift(r.Y, row + 1, r.npts, -1);
  shift(r.relHt, row + 1, r.npts, -1);
  r.npts--;
  rows(d);
  // The same index now holds the following point. Deleting row 2 of 4 leaves 3 points with the end
  // point selected, so the index stays valid.
  selectRow(d, row);
}

int OccDlgOk(void *d) {
  OccupancySchedule &r = rec();
  // A nonzero answer from the name check keeps the dialog open, before the end point and
  // description are touched.
  if (TakeCheckedName(d, IDC_OCC_NAME, &OshLst.sorted, occ.oldName, r.head.name)) return 0;
  // The end point takes the zone of the point before it, since the user cannot choose one there.
  // Its coordinates are left as they are.
  if (r.npts >= 2) r.zone[r.npts - 1] = r.zone[r.npts - 2];
  FlattenLines(r.head.desc);
  return 1;
}

OccupancySchedule *NewOccupancySchedule(void *owner) {
  OccupancyEdit e = {};
  e.capacity = SCHEDULE_STEP;
  makeWork(&e.rec, e.capacity, 0);
  // A new schedule starts with two points, the second being the fixed end at 24:00:00; later
  // points are inserted between them.
  e.rec.npts = 2;
  e.rec.time[1] = 86400;
  OccupancySchedule *stored = nullptr;
  if (RunModelDialog(DLG_OCCUPANCY, owner, &e) == 1) {
    OccupancySchedule r = e.rec;
    // Replaces the work array pointers copied into r with pool arrays; without this the stored
    // record would point at memory released below.
    storePoints(&r, nullptr, e.rec);
    stored = reinterpret_cast<OccupancySchedule *>(InsertElement(&OshLst.sorted, &r, sizeof r, SidePool(1)));
  }
  freeWork(&e.rec, e.capacity);
  return stored;
}

// Answers what ReplaceElement reports, and 0 for a null schedule or a cancelled dialog.
int EditOccupancySchedule(void *owner, OccupancySchedule *s) {
  if (!s) return 0;
  OccupancyEdit e = {};
  e.rec = *s;
  int n = s->npts > 0 && s->time ? s->npts : 0;
  e.rec.npts = (int16_t)n;
  // Rounds up to a whole step strictly above n, so even a count that is an exact multiple of the
  // step leaves space for an insert.
  e.capacity = (n / SCHEDULE_STEP + 1) * SCHEDULE_STEP;
  makeWork(&e.rec, e.capacity, n);
  int renamed = 0;
  if (RunModelDialog(DLG_OCCUPANCY, owner, &e) == 1) {
    OccupancySchedule r = e.rec;
    storePoints(&r, s, e.rec);
    renamed = ReplaceElement(&OshLst.sorted, &s->head, &r, sizeof r);
  }
  freeWork(&e.rec, e.capacity);
  return renamed;
}

// Finds the exposure's generation for the contaminant by species name, not by pointer, and fills
// the page from it. Null means no such item: the rate shows 0 and the schedule and control fields
// are disabled.
OccGeneration *ShowGenerationItem(void *page, const Species *contaminant, UnitsCombo *rate) {
  OccGeneration *g = GenerationExposure ? GenerationExposure->gens : nullptr;
  for (; g && contaminant; g = g->next)
    if (g->spcs && strcmp(g->spcs->head.name, contaminant->head.name) == 0) break;
  if (!contaminant) g = nullptr;
  FieldHandle units = dlgItem(page, rate->comboId), schedules = dlgItem(page, IDC_GEN_SCHEDULE);
  if (!g) {
    fieldSet(dlgItem(page, IDC_GEN_RATE), "0");
    fFillUnitsCombo(units, UNIT_SOURCE_STRENGTH, UnitNameList(UNIT_SOURCE_STRENGTH), UnitName(UNIT_SOURCE_STRENGTH, 0));
    for (int id : {IDC_GEN_SCHEDULE, IDC_GEN_EDIT_SCHEDULE, IDC_GEN_NEW_SCHEDULE, IDC_GEN_LIBRARY, IDC_GEN_NEITHER,
                   IDC_GEN_CVF, IDC_GEN_DVF, IDC_GEN_VALUE_NAME})
      fieldEnable(dlgItem(page, id), 0);
    fieldSet(dlgItem(page, IDC_GEN_SCHEDULE_DESC), "");
    listReset(schedules);
    listAdd(schedules, "Generation Rate is 0");
    listSelect(schedules, 0);
    fShowControlMode(page, 0, 0, nullptr);
    return nullptr;
  }
  // Set before the rate is converted and its units are listed below.
  unitSpecies = g->spcs;
  // The units combo now points straight into this generation, so edits through it change the item
  // itself and the pointers last only as long as the item does.
  rate->value = &g->rate;
  rate->unitIndex = &g->u;
  int unit = ShownUnitIndex(UNIT_SOURCE_STRENGTH, g->u);
  fieldSet(dlgItem(page, IDC_GEN_RATE), fFormatReal(ConvertUnits(g->rate, 1, UNIT_SOURCE_STRENGTH, unit), 6));
  fFillUnitsCombo(units, UNIT_SOURCE_STRENGTH, UnitNameList(UNIT_SOURCE_STRENGTH), UnitName(UNIT_SOURCE_STRENGTH, unit));
  for (int id : {IDC_GEN_SCHEDULE, IDC_GEN_NEW_SCHEDULE, IDC_GEN_LIBRARY}) fieldEnable(dlgItem(page, id), 1);
  fFillKindCombo(schedules, WshLst.sorted.first, g->sched, UNIT_DIMENSIONLESS);
  fieldSet(dlgItem(page, IDC_GEN_SCHEDULE_DESC), g->sched ? g->sched->head.desc : "");
  fieldEnable(dlgItem(page, IDC_GEN_EDIT_SCHEDULE), g->sched != nullptr);
  // The values file choices are offered only when the project names such a file; "null" stands for
  // none.
  fieldEnable(dlgItem(page, IDC_GEN_CVF), strcmp(PrjRunControl.cvfFile, "null") != 0);
  fieldEnable(dlgItem(page, IDC_GEN_DVF), strcmp(PrjRunControl.dvfFile, "null") != 0);
  fieldEnable(dlgItem(page, IDC_GEN_NEITHER), 1);
  // The value names of the values files come with the control network's combo; until then
  // the combo holds none.
  listReset(dlgItem(page, IDC_GEN_VALUE_NAME));
  fieldEnable(dlgItem(page, IDC_GEN_VALUE_NAME), g->cdvf > 0);
  fShowControlMode(page, g->cdvf, 0, g->sched);
  return g;
}
