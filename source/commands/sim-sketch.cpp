// sim-sketch: sketch result entries, their lines, the time moves and Go To.
#include "sim-sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cell-paint.h"
#include "display-state.h"
#include "error-trap.h"
#include "field-io.h"
#include "list-fills.h"
#include "levels.h"
#include "ports.h"
#include "prj-read.h"
#include "program-config.h"
#include "sim-results.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "time-convert.h"
#include "wind-pressures.h"
#include "wutils.h"


namespace {

// Draws flows and pressure drops as lines on the sketch and moves the shown result time.
// GetSketchResults turns the current level's icons into entries in R.ddat, using the step records
// in R.fdat, and DrawPathResults scales and draws them. The moves set the loaded day and
// ResultsState.timeIndex; ResultNavigationCommand then has to call ReadStepFlows before the
// repaint, or the entries would come from the step before. The Go To functions keep a chosen day
// and time within the run, and GoToResultTime turns them into a step index.
SimResultsT &R = SimResults;

enum { PATH_PRESSURE_LIMITS = 0x0080, PATH_FLOW_LIMITS = 0x0100 };

// Both limits themselves count as inside, and a NaN is never outside, as its comparisons are
// false.
bool outside(float v, float lo, float hi) { return v > hi || v < lo; }

/* The step's record at a SIM path index, as ReadStepFlows left it; null when it has none. */
SimPathRecord *stepRecord(int32_t idx) {
  // Indexes run from 1 to R.nafpt. A slot whose nr differs from its own index holds no record for
  // this path.
  if (!R.fdat || idx < 1 || idx > R.nafpt || R.fdat[idx].nr != idx) return nullptr;
  return &R.fdat[idx];
}

/* A simple air-handling system shows no lines: its three paths carry no pressure drop. */
void zeroAhsPressures(int32_t ahsNr) {
  // The number is checked against the count and the vector's upper bound before it is used as an
  // index.
  const SimpleAhs *a = ahsNr >= 1 && ahsNr <= AhsLst.count && ahsNr <= AhsLst.vec.hi ? AhsLst.vec[ahsNr] : nullptr;
  if (!a) return;
  // The zero is written into the shared step records themselves, not into a copy.
  for (int32_t nr : {a->pr, a->ps, a->px})
    if (const FlowPath *p = PlacedRecord(PthLst, nr))
      if (SimPathRecord *r = stepRecord(p->simPath)) r->dP = 0.0f;
}

/* Pen geometry per cell size: pitch, offset, width, end gap (the wind bars' table). */
struct Pen {
  int p, o, w, g;
};
Pen penFor(int size) {
  WindBarGeometry b = WindBarGeometryFor(size);
  return Pen{b.g, b.d, b.w, b.b};
}

/* A line w pixels wide, centred as a GDI pen is: horizontal from x1 to x2 (x2 excluded),
 * or vertical; shift moves it up in the buffer (a band of a whole image). */
void hLine(PixelBuffer &buf, int y, int x1, int x2, int w, uint32_t ink, int shift) {
  // w / 2 rounds down: a pen 3 wide at y 10 covers rows 9 to 11, one 2 wide covers rows 9 and 10.
  for (int k = 0; k < w; k++) fDrawHLine(buf, y - w / 2 + k - shift, x1, x2, ink);
}
void vLine(PixelBuffer &buf, int x, int y1, int y2, int w, uint32_t ink, int shift) {
  for (int k = 0; k < w; k++) fDrawVLine(buf, x - w / 2 + k, y1 - shift, y2 - shift, ink);
}

/* Direction of a value: the entry's code, turned round for a negative value; 0 none. */
int directionOf(int code, float v) {
  // Opposite directions are 3 apart in a ring of 6: code 2 with a negative value gives 5, and code
  // 5 gives 8 - 6 = 2.
  int d = code + (v < 0.0f ? 3 : 0);
  if (d > 6) d -= 6;
  return d >= 1 && d <= 6 ? d : 0;
}

void setIndex(int ti) { ResultsState.timeIndex = ti; }
int ti() { return ResultsState.timeIndex; }

bool atRunStart() { return R.day == R.startDay; }
bool atRunEnd() { return R.day == R.endDay; }
int nextDay(int d) { return d >= 365 ? 1 : d + 1; }
int prevDay(int d) { return d <= 1 ? 365 : d - 1; }

/* Days in the month of a day of the year (no leap years). */
int monthLength(int day) {
  // Day 60 loses 31 and then 28, which leaves 1, so the answer is the 31 days of March.
  static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0; m < 12; m++) {
    if (day <= lengths[m]) return lengths[m];
    day -= lengths[m];
  }
  return 31;
}

int timeJump() { return progConfig.timeJump >= 2 ? progConfig.timeJump : 2; }

}  // namespace

/* ---- entries ------------------------------------------------------------------------- */

void FillPathResultEntry(const SimPathRecord *rec, SketchResultEntry *e, const FlowPath *path) {
  // Without a path only the values are set and dir keeps what the caller put there. Pressure
  // limits take precedence: flow limits are tested only when the pressure flag is clear.
  e->dP = rec->dP;
  e->flow0 = rec->flow0;
  e->flow1 = rec->flow1;
  e->limit = 0;
  if (!path) return;
  e->dir = path->dir;
  if (path->f & PATH_PRESSURE_LIMITS) {
    e->limit = outside(e->dP, path->Xmin, path->Xmax);
  } else if (path->f & PATH_FLOW_LIMITS) {
    // A second flow of zero is left out of the test. With limits 0.01 to 0.1, flows of 0.05 and 0
    // are therefore inside, though 0 is below the minimum.
    e->limit = outside(e->flow0, path->Xmin, path->Xmax) ||
               (e->flow1 != 0.0f && outside(e->flow1, path->Xmin, path->Xmax));
  }
}

// The flows are not read here: ReadStepFlows must have filled R.fdat for the step. Returns the
// number of entries put in R.ddat from index 0, or 0 when no results are open or a table or the
// level is absent.
int GetSketchResults(void) {
  if (R.fd < 0) return 0;
  ResultsState.loaded = read_ambient_results(ti());
  if (!R.pfres || !R.ddat || !Levels.current) return 0;
  const int capacity = R.nafpt + 21;
  int n = 0;
  bool reported = false;
  for (const SketchIcon *ic = Levels.current->icons; ic; ic = ic->next) {
    if (ic->nr < 1) continue;
    SketchResultEntry e{};
    const int kind = ic->kind;
    // These junction icons take their flows from the terminal's path. dP and limit stay zero, so
    // they get no pressure line and no limit mark.
    if (kind >= 162 && kind <= 164) {
      const Junction *j = PlacedRecord(JctLst, ic->nr);
      if (!j || j->t == 0) continue;
      const SimPathRecord *r = stepRecord(j->simTermPath);
      if (!r) continue;
      e.flow0 = r->flow0;
      e.flow1 = r->flow1;
      e.dir = j->term.b1;
    } else if (!IconHas(kind, ICON_PATH)) {
      continue;
    } else if (kind == IK_AHS) {
      zeroAhsPressures(ic->nr);
      continue;
    } else {
      const FlowPath *p = PlacedRecord(PthLst, ic->nr);
      if (!p) continue;
      const SimPathRecord *r = stepRecord(p->simPath);
      if (!r) continue;
      FillPathResultEntry(r, &e, p);
    }
    // Entries beyond the capacity are dropped, and the error is reported once per pass rather than
    // for each icon.
    if (n >= capacity) {
      if (!reported) errorReport(ERROR_SEV, __FILE__, __LINE__, "NPATH too large", "");
      reported = true;
      continue;
    }
    e.row = ic->row;
    e.col = ic->col;
    R.ddat[n++] = e;
  }
  return n;
}

/* ---- lines --------------------------------------------------------------------------- */

void DrawPathResults(PixelBuffer &buf, const SketchResultEntry *entries, int count, const ResultDrawArea &a) {
  // A value equal to its maximum gives a line of 40.5 times a quarter of the cell size: at size 8
  // that is 81 pixels, and half the maximum gives 40. The second flow is scaled by the pen width
  // instead.
  const int s = a.size;
  if (s < 1 || count <= 0) return;
  const Pen pen = penFor(s);
  const int widthLimit = s * a.cols - 4, heightLimit = s * a.rows - 4;
  const float scale = (float)s * 0.25f;
  // The substitutes keep the divisions below from dividing by zero when a maximum is not positive.
  const float maxDp = a.maxDp > 0.0f ? a.maxDp : 1.0f, maxFlow = a.maxFlow > 0.0f ? a.maxFlow : 0.001f;
  for (int k = 0; k < count; k++) {
    const SketchResultEntry &e = entries[k];
    // A cell that already shows the error colour is not marked again.
    if (e.limit && SketchGrid.scolors && SketchGrid.scolors(e.row, e.col) != PAL_ERRORS) MarkCellError(e.row, e.col);
    const int X = (e.col - a.leftCol) * pen.p + pen.o, Y = (e.row - a.topRow) * pen.p + pen.o;
    const float values[3] = {e.dP, e.flow0, e.flow1};
    for (int v = 0; v < 3; v++) {
      const float value = values[v];
      if (value == 0.0f || !std::isfinite(value)) continue;
      const bool pressure = v == 0;
      // resultLines 0 leaves out the pressure lines and 2 leaves out the flow lines; other values
      // draw both.
      if (pressure ? a.resultLines == 0 : a.resultLines == 2) continue;
      const int dir = directionOf(e.dir, value);
      if (!dir) continue;
      double length;
      if (v == 0) length = (std::fabs(value) * 40.5f) / maxDp * scale;
      else if (v == 1) length = (std::fabs(value) * 40.5f) / maxFlow * scale;
      else length = std::fabs((double)value) * 40.5 * pen.w / maxFlow;
      // The cap comes before the conversion, because a double too large for an int has no defined
      // result and the length is still added to coordinates below.
      const int L = length < 1e6 ? (int)length : 1000000;
      const bool vertical = dir != 2 && dir != 5;
      // A negative value turns a line round but keeps it on the same axis, so once one value of an
      // entry starts outside the area the others would too, and the whole entry is left.
      if (vertical ? !(Y >= 0 && Y < s * a.rows) : !(X >= 0 && X < s * a.cols)) break;
      const uint32_t ink = pressure ? a.pressureInk : a.flowInk;
      const int w = pen.w;
      switch (dir) {
        case 1:
        // Pressure and flow lines of the same direction are set w pixels apart, here and in the
        // cases below, so that they lie side by side.
        case 3: vLine(buf, pressure ? X + w : X, std::max(0, Y - L), Y, w, ink, a.shiftY); break;
        case 4:
        case 6: {
          const int end = std::min(Y + L + (v == 2 ? pen.g : w), heightLimit);
          vLine(buf, pressure ? X : X + w, Y + w, end, w, ink, a.shiftY);
          break;
        }
        case 2: hLine(buf, pressure ? Y + w : Y, X + w, std::min(X + L + w, widthLimit), w, ink, a.shiftY); break;
        case 5: hLine(buf, pressure ? Y : Y + w, std::max(0, X - L), X, w, ink, a.shiftY); break;
      }
    }
  }
}

// The entries are gathered anew at each call. The band's top row times the cell size is the number
// of pixels by which the lines move up in the buffer.
void DrawSketchResults(PixelBuffer &buf, int size, int topRow, int leftCol, int rows, int cols, int bandTop) {
  if (SketchMode != MODE_RESULTS || R.fd < 0 || !R.pfres) return;
  const int n = GetSketchResults();
  const SketchPalette pal = sketchPalette(progConfig.colors);
  ResultDrawArea a{size, topRow, leftCol, rows, cols, progConfig.resultLines, colorPixel(pal.slot[PAL_PRESSURE_RESULTS]),
                   colorPixel(pal.slot[PAL_FLOW_RESULTS]), R.maxDp, R.maxFlow, bandTop * size};
  DrawPathResults(buf, R.ddat ? &R.ddat[0] : nullptr, n, a);
}

/* ---- moves --------------------------------------------------------------------------- */

int NextTimeStep(void) {
  if (R.fd < 0) return 0;
  if (ti() < R.lastStep) return setIndex(ti() + 1), 1;
  if (atRunEnd() || !LoadResultDay(nextDay(R.day))) return 0;
  // The last step of a day and step 0 of the next are the same moment, so the new day is entered
  // at 1. A day that has only step 0 is entered there.
  setIndex(R.lastStep >= 1 ? 1 : 0);
  return 1;
}

int PrevTimeStep(void) {
  if (R.fd < 0) return 0;
  if (ti() > 0) return setIndex(ti() - 1), 1;
  if (atRunStart() || !LoadResultDay(prevDay(R.day))) return 0;
  // For the same reason the day before is entered one step ahead of its last.
  setIndex(R.lastStep >= 1 ? R.lastStep - 1 : 0);
  return 1;
}

int FirstTimeStep(void) {
  if (R.fd < 0) return 0;
  // The first call goes to the start of the shown day; only from step 0 does it go on to the day
  // before, where the index is already 0.
  if (ti() > 0) return setIndex(0), 1;
  if (atRunStart()) return 0;
  return LoadResultDay(prevDay(R.day));
}

int LastTimeStep(void) {
  if (R.fd < 0) return 0;
  if (ti() < R.lastStep) return setIndex(R.lastStep), 1;
  if (atRunEnd()) return 0;
  const int was = ti();
  if (!LoadResultDay(nextDay(R.day))) return 0;
  // The index is kept but held within the new day: coming from step 24 into a day whose last step
  // is 12 gives 12.
  setIndex(std::min(was, R.lastStep));
  return 1;
}

// With 24 as each day's last step and a jump of 10, step 20 ahead gives 30 - 24 = 6 on the next
// day, and step 3 back gives -7 + 24 = 17 on the day before. A jump past either end of the run
// stops at its first or last step. Returns 1 only when the position changed.
int JumpTimeSteps(int ahead) {
  if (R.fd < 0) return 0;
  const int J = timeJump(), startDay = R.day, startIndex = ti();
  int day = R.day, last = R.lastStep;
  int t = ahead ? startIndex + J : startIndex - J;
  // Walk the days by their last step indices alone; load only the day landed on.
  if (ahead) {
    while (t > last) {
      if (day == R.endDay) {
        t = last;
        break;
      }
      t -= last;
      day = nextDay(day);
      last = PositionResultDay(day);
      if (last < 0) break;
    }
  } else {
    while (t < 0) {
      if (day == R.startDay) {
        t = 0;
        break;
      }
      day = prevDay(day);
      last = PositionResultDay(day);
      if (last < 0) break;
      t += last;
    }
  }
  if (last < 0 || (day != startDay && !LoadResultDay(day))) {
    LoadResultDay(startDay);   // a day that cannot be read: stay where we were
    setIndex(startIndex);
    return 0;
  }
  setIndex(t);
  return day != startDay || t != startIndex;
}

// A time outside the run on that day is moved to the nearest allowed one, but a day outside the
// run is refused. Steady results are turned away before R.dt is used as a divisor.
int GoToResultTime(int day, int32_t time) {
  if (R.fd < 0 || R.steady) return 0;
  GoToState g = GoToOpen();
  if (!GoToDayInRange(g, day)) return 0;
  g.day = day;
  g.time = std::max(GoToEarliest(g), std::min(time, GoToLatest(g)));
  if (!LoadResultDay(day)) return 0;
  // On the first day step 0 lies at the run's start time. A start of 3600, a time of 5400 and an
  // R.dt of 300 give step 6; a time between two steps takes the earlier one.
  const int t = (g.time - (day == R.startDay ? R.startTime : 0)) / R.dt;
  setIndex(std::max(0, std::min(t, R.lastStep)));
  return 1;
}

/* ---- Go To --------------------------------------------------------------------------- */

GoToState GoToOpen(void) { return GoToState{R.startDay, R.endDay, R.startTime, R.endTime, R.startDay, R.startTime}; }

int GoToDayInRange(const GoToState &g, int day) {
  if (day < 1 || day > 365) return 0;
  // A run may pass the end of the year: from day 350 to day 10, days 355 and 5 are inside and day
  // 100 is not.
  if (g.day1 < g.day0) return day >= g.day0 || day <= g.day1;
  return day >= g.day0 && day <= g.day1;
}

int32_t GoToEarliest(const GoToState &g) { return g.day == g.day0 ? g.time0 : 0; }
int32_t GoToLatest(const GoToState &g) { return g.day == g.day1 ? g.time1 : 86400; }

void GoToSetDay(GoToState &g, int day) {
  if (!GoToDayInRange(g, day)) return;
  g.day = day;
  // The new day may allow fewer hours: a time of 3600 moved to a first day that starts at 28800
  // becomes 28800.
  g.time = std::max(GoToEarliest(g), std::min(g.time, GoToLatest(g)));
}

/* ---- the result time ----------------------------------------------------------------- */

void ResultTimeText(char *out, size_t size, int day, int32_t time) {
  // A time outside the day is shown as 0 rather than refused.
  if (time < 0 || time > 86400) time = 0;
  snprintf(out, size, "%5s/%s ", dayToDate(day), secToTime(time));
}

void ShowResultTime(int day, int32_t time) {
  char text[32];
  ResultTimeText(text, sizeof text, day, time);
  statusPort.text(1, text);
}

void ShowCurrentResultTime(void) {
  if (R.fd < 0 || !R.simt) return;
  int t = ti();
  // The index is checked against the day's last step and the size of the time table; the status
  // text stays as it was when either fails.
  if (t < 0 || t > R.lastStep || t > R.simt.hi) return;
  ShowResultTime(R.day, R.simt[t]);
}

// Returns 1 only when the sketch was refreshed. An unknown id, a move with nowhere to go and a
// call outside results mode give 0.
int ResultNavigationCommand(int id) {
  if (SketchMode != MODE_RESULTS || !ResultsState.available || R.fd < 0) return 0;
  int moved = 0;
  switch (id) {
    case 4034: moved = NextTimeStep(); break;
    case 4035: moved = PrevTimeStep(); break;
    // The second assignment replaces the outcome, so going to the first or last step refreshes the
    // sketch even when nothing moved.
    case 4037: moved = FirstTimeStep(), moved = 1; break;
    case 4036: moved = LastTimeStep(), moved = 1; break;
    case 4111: moved = JumpTimeSteps(1); break;
    case 4112: moved = JumpTimeSteps(0); break;
    default: return 0;
  }
  if (!moved) return 0;
  // The repaint builds its lines from the records read here, so this call has to come first.
  ReadStepFlows(ti());
  SketchRepaint();
  ShowCurrentResultTime();
  BuildSketchStatusText();
  return 1;
}

/* ---- dialog 299 ---------------------------------------------------------------------- */

void GoToDlgOpen(void *d, GoToState *g) {
  *g = GoToOpen();
  // The hour, minute and second controls are reached by adding 1 and 2 to the hour's id, so those
  // ids must stay consecutive.
  fFillDateCombos(dlgItem(d, IDC_GOTO_FROM_MONTH), dlgItem(d, IDC_GOTO_FROM_DAY), g->day0, 0);
  fShowTimeFields(dlgItem(d, IDC_GOTO_FROM_HOUR), dlgItem(d, IDC_GOTO_FROM_HOUR + 1), dlgItem(d, IDC_GOTO_FROM_HOUR + 2),
                  g->time0, 0);
  fFillDateCombos(dlgItem(d, IDC_GOTO_TO_MONTH), dlgItem(d, IDC_GOTO_TO_DAY), g->day1, 0);
  fShowTimeFields(dlgItem(d, IDC_GOTO_TO_HOUR), dlgItem(d, IDC_GOTO_TO_HOUR + 1), dlgItem(d, IDC_GOTO_TO_HOUR + 2),
                  g->time1, 0);
  fFillDateCombos(dlgItem(d, IDC_GOTO_MONTH), dlgItem(d, IDC_GOTO_DAY), g->day, g->day0 != g->day1);
  fShowTimeFields(dlgItem(d, IDC_GOTO_HOUR), dlgItem(d, IDC_GOTO_MINUTE), dlgItem(d, IDC_GOTO_SECOND), g->time, 1);
}

void GoToDlgDateChanged(void *d, GoToState *g) {
  // The combos are read into a copy, so that GoToSetDay can refuse a day outside the run and leave
  // g as it was. The time is shown again because the new day may have changed it.
  int32_t day = g->day;
  DateCombos b{dlgItem(d, IDC_GOTO_MONTH), dlgItem(d, IDC_GOTO_DAY), &day};
  fReadDateCombos(&b, g->day0, g->day1);
  GoToSetDay(*g, day);
  fShowTimeFields(dlgItem(d, IDC_GOTO_HOUR), dlgItem(d, IDC_GOTO_MINUTE), dlgItem(d, IDC_GOTO_SECOND), g->time, 1);
}

void GoToDlgDayLeft(void *d, GoToState *g) {
  FieldHandle combo = dlgItem(d, IDC_GOTO_DAY);
  char typed[8] = "";
  fieldGet(combo, typed, 3);
  // List positions start at 0, so a typed 17 selects entry 16. Empty text gives -1, as does text
  // without a leading number, and the combos are then filled again from g->day.
  int k = typed[0] ? atoi(typed) - 1 : -1;
  int days = monthLength(g->day);
  if (k >= 0 && k < days) {
    listSelect(combo, k);
    GoToDlgDateChanged(d, g);
  } else {
    fFillDateCombos(dlgItem(d, IDC_GOTO_MONTH), combo, g->day, g->day0 != g->day1);
  }
}

void GoToDlgTimeLeft(void *d, GoToState *g, int part) {
  // part is 1 for the hour, 2 for the minute and 3 for the second, and is also the offset to the
  // control's id.
  TimeEdit e{dlgItem(d, IDC_GOTO_HOUR + part - 1), &g->time};
  fReadTimeField(&e, GoToEarliest(*g), GoToLatest(*g), part);
  fShowTimeFields(dlgItem(d, IDC_GOTO_HOUR), dlgItem(d, IDC_GOTO_MINUTE), dlgItem(d, IDC_GOTO_SECOND), g->time, 1);
}

// The fields are not read here: g holds what the change and leave handlers stored.
int GoToDlgOk(void *d, GoToState *g) { return GoToResultTime(g->day, g->time); }
