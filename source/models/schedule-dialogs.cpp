// schedule-dialogs: day and week schedule dialogs and launchers. Each dialog keeps its
// working state in one struct (one dialog of each kind at a time; the week dialog may open
// the day dialog, whose state is its own). Names are checked against the list the record
// goes into: the library's in library work, so a library never holds two schedules of one
// name.
#include "schedule-dialogs.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "chart-schedules.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"
#include "wutils.h"

namespace {

// Both helpers follow UseLibraryLists at the moment of the call, so a list and the pool for its
// records come from the same side as long as the flag does not change between them.
NamedList *sideList(int type) { return SideList(type, !UseLibraryLists); }
BlockPool **sidePool(void) { return SidePool(!UseLibraryLists); }

/* The unit a value of kind is shown in: the stored index, or SI when it lies outside the
 * kind (a damaged file); dimensionless values have one unit. */
int shownUnit(int kind, int index) { return kind == UNIT_DIMENSIONLESS ? 0 : ShownUnitIndex(kind, index); }

// A dimensionless kind, or one that CheckUnitKind rejects, has no units to choose from: the combo
// is emptied and disabled.
void fillUnitsCombo(FieldHandle combo, int kind, int index) {
  if (kind == UNIT_DIMENSIONLESS || CheckUnitKind(kind)) {
    listReset(combo);
    fieldEnable(combo, 0);
    return;
  }
  fieldEnable(combo, 1);
  fFillUnitsCombo(combo, kind, UnitNameList(kind), UnitName(kind, shownUnit(kind, index)));
}

void takeDescription(void *d, int id, char *desc) {
  char text[DESCLEN];
  fieldGet(dlgItem(d, id), text, LIB_DESC_EDIT + 1);
  snprintf(desc, DESCLEN, "%s", text);
}

/* ---- dialog 160 ------------------------------------------------------------------------- */

struct DayState {
  // edit points at the launcher's record and work arrays. time and value hold what the fields say
  // and reach the schedule only through Insert.
  DayScheduleEdit *edit;
  int32_t time;       // s of day
  float value;        // SI
  // The point last shown; Delete acts on it.
  int row;
  // Bits 0 and 1 of the record's shap, put back by storeShape.
  int shape0, shape1;
  int twoDecimals;    // rows after a change of units
  char oldName[NAMELEN];
} day;

DaySchedule &dayRec(void) { return day.edit->rec; }
int dayUnit(void) { return shownUnit(dayRec().utyp, dayRec().ucnv); }

// Rebuilds the list from the SI values, converting for display only; the stored values are not
// touched by a change of units. The selection is lost, so callers select a row afterwards.
void dayRows(void *d) {
  FieldHandle list = dlgItem(d, IDC_DAY_LIST);
  listReset(list);
  const DaySchedule &r = dayRec();
  for (int i = 0; i < r.npts; i++) {
    char line[64];
    double shown = ConvertUnits(r.ctvl[i], 1, r.utyp, dayUnit());
    snprintf(line, sizeof line, day.twoDecimals ? "%s     %.2f" : "%s     %4g", secToTime(r.time[i]), shown);
    listAdd(list, line);
  }
}

void dayShowValue(void *d) {
  fieldSet(dlgItem(d, IDC_DAY_VALUE), fmtFloat(ConvertUnits(day.value, 1, dayRec().utyp, dayUnit()), 6));
}

// Makes row the current point: list selection, working time and value, and fields together. A row
// outside the schedule changes nothing.
void dayShowRow(void *d, int row) {
  const DaySchedule &r = dayRec();
  if (row < 0 || row >= r.npts) return;
  day.row = row;
  listSelect(dlgItem(d, IDC_DAY_LIST), row);
  day.time = r.time[row];
  day.value = r.ctvl[row];
  fShowTimeFields(dlgItem(d, IDC_DAY_HOUR), dlgItem(d, IDC_DAY_MINUTE), dlgItem(d, IDC_DAY_SECOND), day.time, 1);
  dayShowValue(d);
  // The first and last points hold the ends of the day and cannot be deleted: with 3 points only
  // row 1 can, with 2 points none.
  fieldEnable(dlgItem(d, IDC_DAY_DELETE), row > 0 && row < r.npts - 1);
}

/* Room for one more point: the work arrays grow by a step when full. 0 when the schedule
 * holds the most points it may. */
int dayRoom(void) {
  DaySchedule &r = dayRec();
  // The count is kept in an int16_t, so the limit is tested before anything grows.
  if (r.npts >= SCHEDULE_MAX_POINTS) {
    ShowMessage(WARNING, "A day schedule holds at most 32767 points.", "");
    return 0;
  }
  if (r.npts < day.edit->capacity) return 1;
  int32_t cap = day.edit->capacity + SCHEDULE_STEP;
  auto *time = static_cast<int32_t *>(alc_e(sizeof(int32_t) * (size_t)cap, "time"));
  auto *ctvl = static_cast<float *>(alc_e(sizeof(float) * (size_t)cap, "ctrl"));
  memcpy(time, r.time, sizeof(int32_t) * (size_t)r.npts);
  memcpy(ctvl, r.ctvl, sizeof(float) * (size_t)r.npts);
  // free_e is given the allocated size, so the old capacity must still stand here; it is updated
  // after both arrays are freed.
  free_e(r.time, sizeof(int32_t) * (size_t)day.edit->capacity);
  free_e(r.ctvl, sizeof(float) * (size_t)day.edit->capacity);
  r.time = time;
  r.ctvl = ctvl;
  day.edit->capacity = cap;
  return 1;
}

/* ---- dialog 161 ------------------------------------------------------------------------- */

const char *const DayTypeLabels[12] = {"Sunday",   "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                       "Saturday", "8",      "9",       "10",        "11",       "12"};

// rec is the launcher's copy, so assignments reach the stored week only on OK. names holds copies
// of the day schedules' names and must be refilled by weekNames after an assignment or a rename.
struct WeekState {
  WeekSchedule *rec;
  char names[12][NAMELEN];
  bool selected[12];
  DaySchedule *current;   // the available schedule Replace assigns
  int availableRow;
  char oldName[NAMELEN];
} week;

NamedList *offeredDays(void) { return sideList(LIB_DAY_SCHEDULES); }

// The text for an unset day starts with a space; WeekDlgOk recognises an unset day by that first
// character, so the two must change together.
void weekNames(void) {
  for (int k = 0; k < 12; k++)
    snprintf(week.names[k], NAMELEN, "%s", week.rec->dsch[k] ? week.rec->dsch[k]->head.name : " <req'd>");
}

void weekDays(void *d) {
  FieldHandle list = dlgItem(d, IDC_WEEK_DAYS);
  listReset(list);
  for (int k = 0; k < 12; k++) {
    char line[48];
    snprintf(line, sizeof line, "%s\t%s", DayTypeLabels[k], week.names[k]);
    listAdd(list, line);
  }
  // The reset dropped the list's selection; it is restored from week.selected, so several days
  // stay picked after a Replace.
  for (int k = 0; k < 12; k++)
    if (week.selected[k]) listAddSelection(list, k);
}

void weekAvailable(void *d, int kind, const char *name) {
  FieldHandle list = dlgItem(d, IDC_WEEK_AVAILABLE);
  fFillKindList(list, offeredDays()->first, name ? name : "", kind, 0);
  week.availableRow = listSelection(list);
}

// The first offered schedule of the given unit kind, or null when the list has none.
DaySchedule *firstOfKind(int kind) {
  for (NamedRecord *r = offeredDays()->first; r; r = r->next)
    if (reinterpret_cast<DaySchedule *>(r)->utyp == kind) return reinterpret_cast<DaySchedule *>(r);
  return nullptr;
}

/* The schedule of the selected row of the available list, null when none. */
DaySchedule *selectedAvailable(void *d, bool warn) {
  FieldHandle list = dlgItem(d, IDC_WEEK_AVAILABLE);
  int row = listSelection(list);
  if (row < 0) return nullptr;
  char name[TEXT_LIST_CHARS];
  listText(list, row, name, sizeof name);
  NamedRecord *first = offeredDays()->first;
  // FindElement warns when the name is missing, LookupElement stays silent; warn chooses between
  // them.
  return reinterpret_cast<DaySchedule *>(warn ? FindElement(first, name) : LookupElement(first, name));
}

/* ---- launchers -------------------------------------------------------------------------- */

template <class T> T *workArray(int32_t capacity, const char *tag, const T *from, int n) {
  // Room for capacity items, of which the first n are filled from from.
  T *a = static_cast<T *>(alc_e(sizeof(T) * (size_t)capacity, tag));
  if (from && n > 0) memcpy(a, from, sizeof(T) * (size_t)n);
  return a;
}
// capacity must be the one the array has now, which dayRoom may have raised since it was
// allocated.
template <class T> void freeWork(T *a, int32_t capacity) { free_e(a, sizeof(T) * (size_t)capacity); }
template <class T> T *poolArray(const T *from, int n, const char *tag) {
  // Exactly n items, but at least one, so an empty schedule still gets a block.
  T *a = static_cast<T *>(blk_alc_any(sidePool(), sizeof(T) * (size_t)(n > 0 ? n : 1), tag));
  memcpy(a, from, sizeof(T) * (size_t)n);
  return a;
}

}  // namespace

void DayDlgOpen(void *d, DayScheduleEdit *edit) {
  day = DayState{};
  day.edit = edit;
  DaySchedule &r = dayRec();
  fillUnitsCombo(dlgItem(d, IDC_DAY_UNITS), r.utyp, r.ucnv);
  snprintf(day.oldName, NAMELEN, "%s", r.head.name);
  fieldSet(dlgItem(d, IDC_DAY_NAME), r.head.name);
  fieldSet(dlgItem(d, IDC_DAY_DESC), r.head.desc);
  // shap 2 gives shape0 0 and shape1 1; shap 3 gives both 1.
  day.shape0 = r.shap & 1;
  day.shape1 = (r.shap >> 1) & 1;
  dayRows(d);
  dayShowRow(d, 0);
}

int DayDlgTrapezoidal(void) { return day.shape0; }

void DayDlgSelect(void *d) {
  int sel = listSelection(dlgItem(d, IDC_DAY_LIST));
  // With no row selected the last one shown is selected again, so a current point remains.
  dayShowRow(d, sel >= 0 ? sel : day.row);
}

// The three fields share day.time, each changing its own part (1 hour, 2 minute, 3 second). Other
// part numbers are refused before they can index ids.
void DayDlgTimeLeft(void *d, int part) {
  static const int ids[3] = {IDC_DAY_HOUR, IDC_DAY_MINUTE, IDC_DAY_SECOND};
  if (part < 1 || part > 3) return;
  TimeEdit e = {dlgItem(d, ids[part - 1]), &day.time};
  fReadTimeField(&e, 0, 86400, part);
}

void DayDlgValueLeft(void *d) {
  RealEdit e = {dlgItem(d, IDC_DAY_VALUE), &day.value, (int16_t)dayUnit(), dayRec().utyp};
  // Dimensionless values are held to 0 through 1; values with a unit have no limits.
  if (dayRec().utyp == UNIT_DIMENSIONLESS) fReadRealField(&e, 0.0f, 1.0f, NO_LIMIT);
  else fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
}

void DayDlgDescLeft(void *d) { takeDescription(d, IDC_DAY_DESC, dayRec().head.desc); }

void DayDlgShape(void *, int trapezoidal) { day.shape0 = trapezoidal ? 1 : 0; }

// A time equal to an existing point overwrites its value; one strictly between two neighbours adds
// a point there; one outside the first and last points does nothing. The times therefore stay
// strictly rising.
void DayDlgInsert(void *d) {
  DaySchedule &r = dayRec();
  int at = -1;
  for (int i = 0; i < r.npts && at < 0; i++)
    if (r.time[i] == day.time) {
      r.ctvl[i] = day.value;   // a point at that time takes the value; no point is added
      at = i;
    }
  // With times 0 and 86400, inserting 28800 stops at i = 0: the point goes to index 1, 86400 moves
  // to index 2 and npts becomes 3.
  for (int i = 0; at < 0 && i + 1 < r.npts; i++) {
    if (day.time <= r.time[i] || day.time >= r.time[i + 1]) continue;
    // dayRoom may swap in larger arrays. r refers to the record, so the moves below use the new
    // pointers; a pointer saved before this call would be stale.
    if (!dayRoom()) return;
    memmove(&r.time[i + 2], &r.time[i + 1], sizeof(int32_t) * (size_t)(r.npts - i - 1));
    memmove(&r.ctvl[i + 2], &r.ctvl[i + 1], sizeof(float) * (size_t)(r.npts - i - 1));
    r.time[i + 1] = day.time;
    r.ctvl[i + 1] = day.value;
    r.npts++;
    at = i + 1;
  }
  if (at < 0) return;
  dayRows(d);
  dayShowRow(d, at);
}

void DayDlgDelete(void *d) {
  DaySchedule &r = dayRec();
  int row = day.row;
  // Checked here as well as by disabling the button, so the ends of the day stay whoever calls.
  if (row <= 0 || row >= r.npts - 1) return;
  memmove(&r.time[row], &r.time[row + 1], sizeof(int32_t) * (size_t)(r.npts - row - 1));
  memmove(&r.ctvl[row], &r.ctvl[row + 1], sizeof(float) * (size_t)(r.npts - row - 1));
  r.npts--;
  dayRows(d);
  // The same row now holds the point that followed the deleted one. It exists, because the last
  // point is never deleted.
  dayShowRow(d, row);
}

static void storeShape(void) {
  DaySchedule &r = dayRec();
  // Only the two low bits are replaced: shap 6 with shape0 1 and shape1 1 becomes 4 | 2 | 1 = 7.
  r.shap = (int16_t)((r.shap & ~3) | (day.shape1 << 1) | day.shape0);
}

void DayDlgGraph(void *d) {
  // The graph draws from the record, so a shape just picked must be stored first.
  storeShape();
  ShowDaySchedGraph(d, &dayRec());
}

void DayDlgUnits(void *d) {
  DaySchedule &r = dayRec();
  int sel = listSelection(dlgItem(d, IDC_DAY_UNITS));
  if (sel < 0 || r.utyp == UNIT_DIMENSIONLESS) return;
  // A local unit, so the record's index is written only once the change to sel has gone through.
  int16_t unit = (int16_t)dayUnit();
  UnitsCombo u = {IDC_DAY_UNITS, IDC_DAY_VALUE, r.utyp, &day.value, &unit};
  fChangeUnits(d, &u, sel);
  if (unit == sel) r.ucnv = unit;   // an index outside the kind stays until a unit is picked
  day.twoDecimals = 1;
  int row = day.row;
  dayRows(d);
  // Only the row is selected again. dayShowRow would also reload the fields and lose a time or
  // value typed but not yet inserted.
  listSelect(dlgItem(d, IDC_DAY_LIST), row);
}

// Returns 0 when the name is refused, before the shape and description are finished; 1 accepts.
int DayDlgOk(void *d) {
  DaySchedule &r = dayRec();
  if (TakeCheckedName(d, IDC_DAY_NAME, sideList(LIB_DAY_SCHEDULES), day.oldName, r.head.name)) return 0;
  storeShape();
  FlattenLines(r.head.desc);
  return 1;
}

void WeekDlgOpen(void *d, WeekSchedule *rec) {
  week = WeekState{};
  week.rec = rec;
  fillUnitsCombo(dlgItem(d, IDC_WEEK_UNITS), rec->utyp, rec->ucnv);
  snprintf(week.oldName, NAMELEN, "%s", rec->head.name);
  fieldSet(dlgItem(d, IDC_WEEK_NAME), rec->head.name);
  fieldSet(dlgItem(d, IDC_WEEK_DESC), rec->head.desc);
  weekNames();
  // Sunday starts out selected, and the available list and current below start from Sunday's
  // schedule, or from the first of the same kind when it has none.
  week.selected[0] = true;
  weekDays(d);
  weekAvailable(d, rec->utyp, rec->dsch[0] ? rec->dsch[0]->head.name : "");
  week.current = rec->dsch[0] ? rec->dsch[0] : firstOfKind(rec->utyp);
  fieldEnable(dlgItem(d, IDC_WEEK_EDIT_DAY), week.current != nullptr);
  fieldEnable(dlgItem(d, IDC_WEEK_LIBRARY), Library.pool == nullptr);
}

void WeekDlgDaysChanged(void *d) {
  int picked[12];
  int n = listSelections(dlgItem(d, IDC_WEEK_DAYS), picked, 12);
  // Cleared first, so days no longer picked drop out; rows outside 0 to 11 are ignored.
  for (bool &s : week.selected) s = false;
  for (int k = 0; k < n; k++)
    if (picked[k] >= 0 && picked[k] < 12) week.selected[picked[k]] = true;
}

void WeekDlgAvailableChanged(void *d) {
  week.availableRow = listSelection(dlgItem(d, IDC_WEEK_AVAILABLE));
  // Becomes null when nothing is selected, which turns Replace into a no-op and disables the edit
  // button.
  week.current = selectedAvailable(d, true);
  fieldEnable(dlgItem(d, IDC_WEEK_EDIT_DAY), week.current != nullptr);
}

void WeekDlgReplace(void *d) {
  if (!week.current) return;
  for (int k = 0; k < 12; k++)
    if (week.selected[k]) week.rec->dsch[k] = week.current;
  weekNames();
  weekDays(d);
  // A graph already on screen is drawn again to follow the new assignment.
  if (WeekSchedGraphOpen()) WeekDlgGraph(d);
}

void WeekDlgEditDay(void *d) {
  DaySchedule *s = selectedAvailable(d, true);
  if (!s) return;
  // This edits the listed schedule itself and stores it on that dialog's OK; cancelling the week
  // dialog afterwards does not undo it.
  int renamed = EditDaySchedule(d, s);
  weekAvailable(d, s->utyp, s->head.name);
  if (renamed) {
    weekNames();
    weekDays(d);
  }
}

void WeekDlgNewDay(void *d) {
  // Must come before NewDaySchedule, which takes its kind and unit from LibraryCtx, so that the
  // new day matches the week.
  SetLibraryDataType(LIB_WEEK_SCHEDULES, week.rec->utyp, week.rec->ucnv, nullptr);
  DaySchedule *s = NewDaySchedule(d);
  if (!s) return;
  weekAvailable(d, week.rec->utyp, s->head.name);
  week.current = s;
  fieldEnable(dlgItem(d, IDC_WEEK_EDIT_DAY), 1);
}

void WeekDlgLibrary(void *d) {
  // Remembered before the manager runs, as the fallback when nothing is selected there.
  DaySchedule *looked = selectedAvailable(d, false);
  SetLibraryDataType(LIB_DAY_SCHEDULES, week.rec->utyp, week.rec->ucnv, nullptr);
  // The manager runs with the flag at 0, and the caller's value is put back before offeredDays is
  // used again, since that picks its list by the flag.
  uint8_t access = UseLibraryLists;
  UseLibraryLists = 0;
  RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
  UseLibraryLists = access;
  DaySchedule *s = LibraryCtx.selected ? reinterpret_cast<DaySchedule *>(LibraryCtx.selected) : looked;
  // The manager may have deleted the looked-up schedule: only one still listed is kept.
  if (s && LookupElement(offeredDays()->first, s->head.name) != &s->head) s = nullptr;
  weekAvailable(d, s ? s->utyp : week.rec->utyp, s ? s->head.name : "");
  // Unlike on opening, there is no fallback to the first of the kind: with no schedule left,
  // current is null.
  week.current = s;
  fieldEnable(dlgItem(d, IDC_WEEK_EDIT_DAY), s != nullptr);
}

void WeekDlgUnits(void *d) {
  int sel = listSelection(dlgItem(d, IDC_WEEK_UNITS));
  // Changes the week's display unit only; the day schedules keep their own.
  if (sel >= 0) week.rec->ucnv = (int16_t)sel;
}

void WeekDlgDescLeft(void *d) { takeDescription(d, IDC_WEEK_DESC, week.rec->head.desc); }

void WeekDlgGraph(void *d) {
  // The graph needs all twelve day types, so one unset day stops it with a warning.
  for (DaySchedule *s : week.rec->dsch)
    if (!s) {
      ShowMessage(WARNING, "All day-schedules must be set prior to display", "");
      return;
    }
  ShowWeekSchedGraph(d, week.rec);
}

int WeekDlgOk(void *d) {
  if (TakeCheckedName(d, IDC_WEEK_NAME, sideList(LIB_WEEK_SCHEDULES), week.oldName, week.rec->head.name)) return 0;
  // Looks for the placeholder of weekNames; one unset day refuses the OK.
  for (const char *name : week.names)
    if (!name[0] || name[0] == ' ') {
      ShowMessage(WARNING, "All day-schedules must be set", "");
      return 0;
    }
  FlattenLines(week.rec->head.desc);
  return 1;
}

DaySchedule *NewDaySchedule(void *owner) {
  DayScheduleEdit e = {};
  e.capacity = SCHEDULE_STEP;
  e.rec.time = workArray<int32_t>(e.capacity, "time", nullptr, 0);
  e.rec.ctvl = workArray<float>(e.capacity, "ctrl", nullptr, 0);
  // A new schedule starts as two points of value 1, the second at 86400 s, the end of the day.
  // Insert needs such a pair to find a gap between.
  e.rec.npts = 2;
  e.rec.time[1] = 86400;
  e.rec.ctvl[0] = e.rec.ctvl[1] = 1.0f;
  // A kind of 0 or below in LibraryCtx means none was given, so the schedule is dimensionless.
  e.rec.utyp = LibraryCtx.valueType > 0 ? LibraryCtx.valueType : (int16_t)UNIT_DIMENSIONLESS;
  e.rec.ucnv = LibraryCtx.unitIndex;
  DaySchedule *stored = nullptr;
  if (RunModelDialog(DLG_DAY_SCHEDULE, owner, &e) == 1) {
    // The record is stored with exact-size pool arrays, while the work arrays are kept aside and
    // put back afterwards. Without that the frees below would be handed pool memory.
    int32_t *time = e.rec.time;
    float *ctvl = e.rec.ctvl;
    e.rec.time = poolArray(time, e.rec.npts, "time");
    e.rec.ctvl = poolArray(ctvl, e.rec.npts, "ctrl");
    e.rec.nmax = e.rec.npts;
    stored = reinterpret_cast<DaySchedule *>(InsertElement(sideList(LIB_DAY_SCHEDULES), &e.rec, sizeof e.rec, sidePool()));
    e.rec.time = time;
    e.rec.ctvl = ctvl;
  }
  // Runs after OK and Cancel alike, with the pointers and capacity as Insert last left them.
  freeWork(e.rec.time, e.capacity);
  freeWork(e.rec.ctvl, e.capacity);
  return stored;
}

int EditDaySchedule(void *owner, DaySchedule *s) {
  if (!s) return 0;
  DayScheduleEdit e = {};
  e.rec = *s;
  // A schedule without both arrays is opened as empty instead of copying from null.
  int n = s->npts > 0 && s->time && s->ctvl ? s->npts : 0;
  // Rounds up to whole steps and always leaves a free place: n equal to SCHEDULE_STEP gives two
  // steps.
  e.capacity = (n / SCHEDULE_STEP + 1) * SCHEDULE_STEP;
  int32_t *time = workArray<int32_t>(e.capacity, "time", s->time, n);
  float *ctvl = workArray<float>(e.capacity, "ctrl", s->ctvl, n);
  e.rec.time = time;
  e.rec.ctvl = ctvl;
  e.rec.npts = (int16_t)n;
  int renamed = 0;
  int ok = RunModelDialog(DLG_DAY_SCHEDULE, owner, &e) == 1;
  time = e.rec.time;   // Insert may have grown the work arrays
  ctvl = e.rec.ctvl;
  if (ok) {
    // The stored arrays are used again when they have room: with nmax 4, four points are written
    // in place, while five take new arrays from the pool.
    if (s->time && s->ctvl && s->nmax >= e.rec.npts) {
      memcpy(s->time, time, sizeof(int32_t) * (size_t)e.rec.npts);
      memcpy(s->ctvl, ctvl, sizeof(float) * (size_t)e.rec.npts);
      e.rec.time = s->time;
      e.rec.ctvl = s->ctvl;
      e.rec.nmax = s->nmax;
    } else {
      e.rec.time = poolArray(time, e.rec.npts, "time");
      e.rec.ctvl = poolArray(ctvl, e.rec.npts, "ctrl");
      e.rec.nmax = e.rec.npts;
    }
    // The result tells the caller whether the name changed; WeekDlgEditDay refreshes its names by
    // it.
    renamed = ReplaceElement(sideList(LIB_DAY_SCHEDULES), &s->head, &e.rec, sizeof e.rec);
  }
  freeWork(time, e.capacity);
  freeWork(ctvl, e.capacity);
  return renamed;
}

WeekSchedule *NewWeekSchedule(void *owner) {
  // All twelve day pointers start null, so OK is refused until each has a schedule.
  WeekSchedule w = {};
  w.utyp = LibraryCtx.valueType > 0 ? LibraryCtx.valueType : (int16_t)UNIT_DIMENSIONLESS;
  w.ucnv = LibraryCtx.unitIndex;
  if (RunModelDialog(DLG_WEEK_SCHEDULE, owner, &w) != 1) return nullptr;
  return reinterpret_cast<WeekSchedule *>(InsertElement(sideList(LIB_WEEK_SCHEDULES), &w, sizeof w, sidePool()));
}

int EditWeekSchedule(void *owner, WeekSchedule *s) {
  if (!s) return 0;
  // The copy shares the day schedules by pointer, which is enough: Replace changes the copy's
  // pointers, so Cancel leaves the stored week's assignments alone.
  WeekSchedule w = *s;
  if (RunModelDialog(DLG_WEEK_SCHEDULE, owner, &w) != 1) return 0;
  return ReplaceElement(sideList(LIB_WEEK_SCHEDULES), &s->head, &w, sizeof w);
}
