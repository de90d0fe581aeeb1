// export-dialog: dialog 210's rules over plain controls and the result dialogs' level and
// zone combos. What the SIM file holds and the shown step come from sim-file.
#include "export-dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Utils.h"
#include "display-state.h"
#include "error-trap.h"
#include "flow-report.h"
#include "levels.h"
#include "list-fills.h"
#include "ports.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "time-convert.h"
#include "wutils.h"

/* ---- the level and zone combos ------------------------------------------------------- */

namespace {

// Walks the level's icon list and stops at the first zone or phantom icon, so a level without
// either kind stays out of the level combo.
bool holdsZoneIcon(const Level *l) {
  for (const SketchIcon *ic = l->icons; ic; ic = ic->next)
    if (ic->kind == IK_ZONE || ic->kind == IK_PHANTOM) return true;
  return false;
}

}  // namespace

// Levels with equal names are all listed, but the first match wins because sel is tested before
// the comparison. With no match the first entry is highlighted while the result stays null, so a
// caller can't take the highlighted entry for the returned level. An empty list gets selection -1.
Level *FillLevelCombo(FieldHandle combo, const char *levelName) {
  listReset(combo);
  int n = 0, sel = -1;
  Level *picked = nullptr;
  for (Level *l = LevFirst; l; l = l->next) {
    if (!holdsZoneIcon(l)) continue;
    listAdd(combo, l->name);
    if (sel < 0 && levelName && strcmp(l->name, levelName) == 0) sel = n, picked = l;
    n++;
  }
  listSelect(combo, sel < 0 ? (n ? 0 : -1) : sel);
  return picked;
}

// Unlike FillLevelCombo, the fallback to the first entry is also returned, so the highlighted zone
// and the result agree.
Zone *FillZoneCombo(FieldHandle combo, const char *zoneName, const Level *level) {
  listReset(combo);
  int n = 0, sel = -1;
  Zone *picked = nullptr, *first = nullptr;
  // Zone numbers start at 1. Both count and vec.hi bound the walk, and a null level ends it at
  // once, leaving the combo empty with nothing selected.
  for (int32_t i = 1; level && ZnLst.vec && i <= ZnLst.count && i <= ZnLst.vec.hi; i++) {
    Zone *z = ZnLst.vec[i];
    // Slots of the zone list can be null, so the pointer is tested before its level is read.
    if (!z || z->level != level) continue;
    listAdd(combo, z->name);
    if (!first) first = z;
    if (sel < 0 && zoneName && strcmp(z->name, zoneName) == 0) sel = n, picked = z;
    n++;
  }
  if (sel < 0 && first) sel = 0, picked = first;
  listSelect(combo, sel);
  return picked;
}

/* ---- dialog 210 ---------------------------------------------------------------------- */

const ExportPointGroup ExportPointGroups[3] = {
    {IDC_EXP_REPORT_FLOWS, IDC_EXP_FLOWS_MONTH, IDC_EXP_FLOWS_DAY, IDC_EXP_FLOWS_HOUR},
    {IDC_EXP_ZONE_FLOWS, IDC_EXP_TABLE_MONTH, IDC_EXP_TABLE_DAY, IDC_EXP_TABLE_HOUR},
    {IDC_EXP_REPORT_CONC, IDC_EXP_CONC_MONTH, IDC_EXP_CONC_DAY, IDC_EXP_CONC_HOUR}};

namespace {

const int Radios[] = {IDC_EXP_REPORT_FLOWS, IDC_EXP_ZONE_FLOWS,  IDC_EXP_PATH_FLOW,
                      IDC_EXP_AVG_FLOWS,    IDC_EXP_REPORT_CONC, IDC_EXP_REPORT_CONC_TRANSIENT,
                      IDC_EXP_ALL_CONC,     IDC_EXP_ZONE_CONC};

// The last chosen level and zone names: the level and zone combos keep them between
// their selections (and the next opening overwrites them).
char chosenLevel[NAMELEN], chosenZone[ZONE_NAMELEN];

/* The date controls of a time: the period's from and to, then the three points. */
struct DateGroup {
  // hour is the first of three consecutive ids: hour, hour + 1 (minute) and hour + 2 (second).
  int month, day, hour;
  int point;   // -2 from, -1 to, 0..2 a point
};
// The order is relied on: ExportDlgOpen takes entries 0 and 1 as from and to, and entry 2 + k as
// point k. The point numbers also index ExportPointGroups and ExportState::point, so the three
// must stay in step.
const DateGroup DateGroups[] = {{IDC_EXP_FROM_MONTH, IDC_EXP_FROM_DAY, IDC_EXP_FROM_HOUR, -2},
                                {IDC_EXP_TO_MONTH, IDC_EXP_TO_DAY, IDC_EXP_TO_HOUR, -1},
                                {IDC_EXP_FLOWS_MONTH, IDC_EXP_FLOWS_DAY, IDC_EXP_FLOWS_HOUR, 0},
                                {IDC_EXP_TABLE_MONTH, IDC_EXP_TABLE_DAY, IDC_EXP_TABLE_HOUR, 1},
                                {IDC_EXP_CONC_MONTH, IDC_EXP_CONC_DAY, IDC_EXP_CONC_HOUR, 2}};

// Maps a control id to its time. For example, 2300 lies in 2299..2301 and so gives the group of
// point 0. Null means the id is no date or time control, which the callers use to ignore it.
const DateGroup *groupOf(int id) {
  for (const DateGroup &g : DateGroups)
    if (id == g.month || id == g.day || (id >= g.hour && id <= g.hour + 2)) return &g;
  return nullptr;
}

// Returns a reference into the state, so the edit handlers change the stored time in place.
ResultTime &timeOf(ExportState *s, const DateGroup &g) {
  return g.point == -2 ? s->from : g.point == -1 ? s->to : s->point[g.point];
}

void showTime(void *d, const DateGroup &g, int32_t t, int enable) {
  fShowTimeFields(dlgItem(d, g.hour), dlgItem(d, g.hour + 1), dlgItem(d, g.hour + 2), t, (int16_t)enable);
}

void showDate(void *d, const DateGroup &g, int day, int enable) {
  fFillDateCombos(dlgItem(d, g.month), dlgItem(d, g.day), day, (int16_t)enable);
}

void disableGroup(void *d, const DateGroup &g, const char *text) {
  for (int id : {g.month, g.day}) {
    listSelect(dlgItem(d, id), -1);
    fieldSet(dlgItem(d, id), text);
    fieldEnable(dlgItem(d, id), 0);
  }
  for (int k = 0; k < 3; k++) {
    fieldSet(dlgItem(d, g.hour + k), text);
    fieldEnable(dlgItem(d, g.hour + k), 0);
  }
}

// The outputs that use from and to. Two of them, the path flow and the average flows, are airflow
// choices as well, so this test and isAirflowChoice overlap.
bool isPeriodChoice(int c) {
  return c == IDC_EXP_PATH_FLOW || c == IDC_EXP_AVG_FLOWS || c == IDC_EXP_REPORT_CONC_TRANSIENT ||
         c == IDC_EXP_ALL_CONC || c == IDC_EXP_ZONE_CONC;
}
// A range test: it depends on the four airflow radio ids being consecutive, 1450 to 1453.
bool isAirflowChoice(int c) { return c >= IDC_EXP_REPORT_FLOWS && c <= IDC_EXP_AVG_FLOWS; }

/* Position of a day along the result days (0 on the first). */
int along(const ExportState *s, int day) { return (day - s->day0 + 365) % 365; }

// The length is the distance between the first days of this month and the next, for February 60 -
// 32 = 28. December has no next month in the 365-day year, hence the fixed 31.
int daysOfMonth(int day) {
  int m = MonthOfDay(day) - 1;
  return m == 11 ? 31 : DateCombosDay(m + 1, 0) - DateCombosDay(m, 0);
}

}  // namespace

int32_t ExportPathUnderCursor(void) {
  const SketchViewT &v = SketchView;
  // The cursor may lie outside the grid, or no grid may exist; both must be ruled out before the
  // cell is read.
  if (!SketchGrid.cells || v.cursorRow < 0 || v.cursorRow >= SketchGrid.rows || v.cursorCol < 0 ||
      v.cursorCol >= SketchGrid.cols)
    return 0;
  const int kind = SketchGrid.cur.sketch(v.cursorRow, v.cursorCol);
  if (!IconHas(kind, ICON_PATH) || kind == IK_AHS) return 0;
  const int32_t nr = SketchGrid.cur.paths(v.cursorRow, v.cursorCol);
  // The number in the cell counts only if PlacedRecord finds a record for it in the path list.
  return PlacedRecord(PthLst, nr) ? nr : 0;
}

// Compares positions along the run instead of day numbers, so a run over New Year works. With day0
// = 350 and day1 = 10 the last position is 25: day 5 is at 20 and inside, day 100 is at 115 and
// outside. The 1..365 test comes first because the modulo would give day 0 the same position as
// day 365.
int ExportDayInResults(const ExportState *s, int day) {
  if (day < 1 || day > 365) return 0;
  return along(s, day) <= along(s, s->day1);
}

// The fields of the period give 0: five outputs share them, so they point to no single radio
// button.
int ExportGroupOfField(int id) {
  const DateGroup *g = groupOf(id);
  if (g && g->point >= 0) return ExportPointGroups[g->point].radio;
  if (id == IDC_EXP_PATH) return IDC_EXP_PATH_FLOW;
  if (id == IDC_EXP_LEVEL || id == IDC_EXP_ZONE) return IDC_EXP_ZONE_CONC;
  return 0;
}

// An id that is no output, or one whose group has no results, leaves both the choice and the check
// marks as they were. Otherwise all eight buttons are set here, which keeps exactly one checked.
void ExportDlgChoose(void *d, ExportState *s, int radio) {
  bool known = false;
  for (int r : Radios) known |= r == radio;
  if (!known) return;
  if (isAirflowChoice(radio) ? !s->airflow : !s->conc) return;
  s->choice = radio;
  for (int r : Radios) fieldCheck(dlgItem(d, r), r == radio);
}

void ExportDlgOpen(void *d, ExportState *s, int32_t pathUnderCursor) {
  const SimResultsT &R = SimResults;
  *s = ExportState{};
  s->day0 = R.startDay, s->day1 = R.endDay, s->time0 = R.startTime, s->time1 = R.endTime;
  s->pfres = R.pfres, s->zfres = R.zfres, s->zcres = R.zcres;
  s->single = R.startDay == R.endDay && R.startTime == R.endTime;
  s->paths = PthLst.count;
  // The airflow outputs read path records and node records: both must be in the file.
  s->airflow = R.zfres && R.pfres && s->paths > 0;
  s->conc = R.zcres != 0;
  // The shown step's index is checked against the time list before use; if it doesn't fit, the
  // points start at the run's first time.
  const int t = ResultsState.timeIndex;
  const int32_t shown = R.simt && t >= 0 && t <= R.simt.hi ? R.simt[t] : R.startTime;
  for (ResultTime &p : s->point) p = ResultTime{R.day, shown};
  // Without a path under the cursor the first path is proposed; 0 remains when the project has
  // none.
  s->pathNr = pathUnderCursor > 0 ? pathUnderCursor : s->paths > 0 ? 1 : 0;

  for (int r : Radios) {
    const bool on = isAirflowChoice(r) ? s->airflow : s->conc;
    fieldEnable(dlgItem(d, r), on);
    fieldCheck(dlgItem(d, r), 0);
  }
  // Airflow is preferred over concentrations for the first choice. ExportDlgChoose reads
  // s->airflow and s->conc, so both must be set by now.
  s->choice = 0;
  if (s->airflow)
    ExportDlgChoose(d, s, IDC_EXP_REPORT_FLOWS);
  else if (s->conc)
    ExportDlgChoose(d, s, IDC_EXP_REPORT_CONC);
  fieldEnable(dlgItem(d, IDC_EXP_SAVE), s->choice != 0);

  // The period and the range of the results.
  const bool any = R.pfres || R.zfres || R.zcres;
  const DateGroup &from = DateGroups[0], &to = DateGroups[1];
  if (any) {
    s->from = ResultTime{R.startDay, R.startTime};
    s->to = ResultTime{R.endDay, R.endTime};
    fieldSet(dlgItem(d, IDC_EXP_RANGE_FROM_DATE), dayToDate(R.startDay));
    fieldSet(dlgItem(d, IDC_EXP_RANGE_FROM_TIME), secToTime(R.startTime));
    fieldSet(dlgItem(d, IDC_EXP_RANGE_TO_DATE), dayToDate(R.endDay));
    fieldSet(dlgItem(d, IDC_EXP_RANGE_TO_TIME), secToTime(R.endTime));
    // Results of one instant leave nothing to pick. Within a single day the date combos are
    // disabled but the times stay editable.
    if (s->single) {
      disableGroup(d, from, "--");
      disableGroup(d, to, "--");
    } else {
      showDate(d, from, s->from.day, s->day0 != s->day1);
      showDate(d, to, s->to.day, s->day0 != s->day1);
      showTime(d, from, s->from.time, 1);
      showTime(d, to, s->to.time, 1);
    }
  } else {
    // Counts through the ids, so the four range fields must keep consecutive ids.
    for (int id = IDC_EXP_RANGE_FROM_DATE; id <= IDC_EXP_RANGE_TO_TIME; id++) fShowNA(dlgItem(d, id), 1);
    disableGroup(d, from, "--");
    disableGroup(d, to, "--");
  }

  // The path of the transient flow.
  fieldSet(dlgItem(d, IDC_EXP_PATH_COUNT), std::to_string(s->paths).c_str());
  // A path's series needs a step beyond index 0. The else branch disables its radio button again,
  // so it has to come after the loop that enabled the buttons by group.
  if (s->pathNr > 0 && R.lastStep > 0 && R.pfres && s->airflow) {
    fieldSet(dlgItem(d, IDC_EXP_PATH), std::to_string(s->pathNr).c_str());
    fieldEnable(dlgItem(d, IDC_EXP_PATH), 1);
  } else {
    fShowNA(dlgItem(d, IDC_EXP_PATH), 1);
    fShowNA(dlgItem(d, IDC_EXP_PATH_COUNT), 1);
    fieldEnable(dlgItem(d, IDC_EXP_PATH_FLOW), 0);
  }

  // The three time points.
  for (int k = 0; k < 3; k++) {
    const DateGroup &g = DateGroups[2 + k];
    // Points 0 and 1 belong to the airflow reports, point 2 to the concentration report.
    const bool have = k < 2 ? s->airflow : s->conc;
    if (!have) {
      disableGroup(d, g, "");
      continue;
    }
    showDate(d, g, s->point[k].day, !s->single && s->day0 != s->day1);
    showTime(d, g, s->point[k].time, !s->single);
  }

  // The zone of 1458.
  snprintf(chosenLevel, sizeof chosenLevel, "%s", Levels.current ? Levels.current->name : "");
  // Cleared so that the zone name of an earlier opening isn't looked up again.
  chosenZone[0] = 0;
  s->level = FillLevelCombo(dlgItem(d, IDC_EXP_LEVEL), chosenLevel);
  s->zone = FillZoneCombo(dlgItem(d, IDC_EXP_ZONE), chosenZone, s->level);
  for (int id : {IDC_EXP_LEVEL, IDC_EXP_ZONE}) fieldEnable(dlgItem(d, id), s->conc);
}

// Accepts any day of the year; whether it lies within the results is checked on saving, by
// ExportCheckDates.
void ExportDlgDateChanged(void *d, ExportState *s, int id) {
  const DateGroup *g = groupOf(id);
  if (!g) return;
  ResultTime &t = timeOf(s, *g);
  int32_t day = t.day;
  DateCombos b{dlgItem(d, g->month), dlgItem(d, g->day), &day};
  fReadDateCombos(&b, 1, 365);
  t.day = day;
}

// The whole text must be a number within the stored month. In April a typed 31 gives k = 30, which
// is not below 30, so the stored day is shown again. A valid day is selected in the list first,
// because ExportDlgDateChanged reads the combos.
void ExportDlgDayLeft(void *d, ExportState *s, int id) {
  const DateGroup *g = groupOf(id);
  if (!g || id != g->day) return;
  FieldHandle combo = dlgItem(d, g->day);
  char typed[8] = "";
  fieldGet(combo, typed, 3);
  char *end = nullptr;
  long k = strtol(typed, &end, 10) - 1;
  const ResultTime &t = timeOf(s, *g);
  if (typed[0] && end && *end == 0 && k >= 0 && k < daysOfMonth(t.day)) {
    listSelect(combo, (int)k);
    ExportDlgDateChanged(d, s, id);
  } else {
    showDate(d, *g, t.day, 1);
  }
}

// The limits depend on the day. For a run from day 10 at 21600 s to day 12 at 64800 s, a from time
// may be 21600..86400 on day 10, 0..86400 on day 11 and 0..64800 on day 12.
void ExportDlgTimeLeft(void *d, ExportState *s, int id) {
  const DateGroup *g = groupOf(id);
  if (!g || id < g->hour) return;
  ResultTime &t = timeOf(s, *g);
  int32_t lo, hi;
  if (g->point == -2) {
    lo = t.day == s->day0 ? s->time0 : 0;
    hi = t.day == s->day1 ? s->time1 : 86400;
  } else if (g->point == -1) {
    // On the from day, the to time can't be set earlier than the from time.
    lo = t.day == s->from.day ? s->from.time : 0;
    hi = t.day == s->day1 ? s->time1 : 86400;
  } else if (s->day0 == s->day1) {
    lo = s->time0, hi = s->time1;
  } else {
    lo = t.day == s->day0 ? s->time0 : 0;
    hi = t.day == s->day1 ? s->time1 : 86400;
  }
  TimeEdit e{dlgItem(d, id), &t.time};
  // The last argument is the part being edited: 1 hour, 2 minute, 3 second. All three fields are
  // then shown anew from the stored time.
  fReadTimeField(&e, lo, hi, id - g->hour + 1);
  showTime(d, *g, t.time, 1);
}

void ExportDlgPathLeft(void *d, ExportState *s) {
  if (s->paths < 1) return;
  IntEdit e{dlgItem(d, IDC_EXP_PATH), &s->pathNr};
  fReadIntField(&e, 1, s->paths, NO_LIMIT);
}

// The name is copied out first because refilling resets the combo it came from. chosenZone is
// kept, so a zone of the same name on the new level stays selected; otherwise the first one is
// taken.
void ExportDlgLevelChanged(void *d, ExportState *s) {
  char name[NAMELEN];
  if (listSelectedText(dlgItem(d, IDC_EXP_LEVEL), name, sizeof name) < 0) return;
  snprintf(chosenLevel, sizeof chosenLevel, "%s", name);
  s->level = FillLevelCombo(dlgItem(d, IDC_EXP_LEVEL), chosenLevel);
  s->zone = FillZoneCombo(dlgItem(d, IDC_EXP_ZONE), chosenZone, s->level);
}

// The zone is found by its name within s->level, so among equal names the first in the list is
// taken.
void ExportDlgZoneChanged(void *d, ExportState *s) {
  char name[ZONE_NAMELEN];
  if (listSelectedText(dlgItem(d, IDC_EXP_ZONE), name, sizeof name) < 0) return;
  snprintf(chosenZone, sizeof chosenZone, "%s", name);
  s->zone = FillZoneCombo(dlgItem(d, IDC_EXP_ZONE), chosenZone, s->level);
}

// Returns the number of failures, which can be 2 for a period. With no output chosen it returns 1
// without a message.
int ExportCheckDates(const ExportState *s) {
  const int c = s->choice;
  static const char *const pointText[3] = {"The airflow report date is out of range.",
                                           "The airflow export date is out of range.",
                                           "The concentration report date is out of range."};
  for (int k = 0; k < 3; k++)
    if (c == ExportPointGroups[k].radio) {
      if (ExportDayInResults(s, s->point[k].day)) return 0;
      ShowMessage(WARNING, pointText[k], "");
      return 1;
    }
  if (!isPeriodChoice(c)) return c == 0;
  int bad = 0;
  // Both dates are tested before returning, so the user sees both warnings at once.
  if (!ExportDayInResults(s, s->from.day)) bad++, ShowMessage(WARNING, "The from date is out of range.", "");
  if (!ExportDayInResults(s, s->to.day)) bad++, ShowMessage(WARNING, "The to date is out of range.", "");
  if (bad) return bad;
  // Compared by position along the run: with day0 = 350, a period from day 354 (4) to day 5 (20)
  // is in order although 5 is the smaller number.
  if (along(s, s->to.day) < along(s, s->from.day)) {
    ShowMessage(WARNING, "The to date is after the from date.", "");
    return 1;
  }
  return 0;
}

// Day and time stay 0 unless a point output is chosen. The period, path and zone are filled in for
// every choice, and the writer takes what its output needs.
ExportRequest ExportRequestOf(const ExportState *s) {
  ExportRequest r{};
  r.choice = s->choice;
  for (int k = 0; k < 3; k++)
    if (s->choice == ExportPointGroups[k].radio) r.day = s->point[k].day, r.time = s->point[k].time;
  r.fromDay = s->from.day, r.fromTime = s->from.time;
  r.toDay = s->to.day, r.toTime = s->to.time;
  r.path = s->pathNr;
  r.zone = s->zone ? s->zone->nr : 0;
  return r;
}

// The checks run before the file prompt, so a refused output creates no file. WriteExport closes
// the file in every case, so it must not be closed here.
int ExportDlgSave(void *d, ExportState *s) {
  if (!s->choice || ExportCheckDates(s)) return 0;
  char path[1024] = "";
  if (prompts.chooseFile(CHOOSE_SAVE, d, path, sizeof path, "TXT") != FILE_CHOSEN) return 0;
  FILE *f = CreateReportFile(path);
  if (!f) return 0;
  WriteExport(ExportRequestOf(s), f, path);
  return 1;
}
