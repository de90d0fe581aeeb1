// wind-pressures: the wind pressures of the envelope openings, the record stepping and
// the bars of the wind pressure display.
#include "wind-pressures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "cell-paint.h"
#include "display-state.h"
#include "editor-commands.h"
#include "error-trap.h"
#include "levels.h"
#include "pld-list.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-pack.h"
#include "show-message.h"
#include "sim-results.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "weather-read.h"
#include "wind-profile.h"
#include "wpc-read.h"

// Works out the wind pressure on each envelope path and duct terminal, keeps the results by number
// and draws them as bars on the sketch. ComputeWindPressures reads a data file if needed, takes
// the current record's dynamic pressure, resets the scales and then refills the result tables.
// Drawing and the value queries only read those tables, so they show the state of the last
// computation. The source in WindPressureSource decides the route: user weather and weather file
// go through WindPressureAt, a WPC file through a lookup of the opening's coordinates.
// StepWindRecord moves the current record and runs the computation again.
WindScales windScales = {0.0, 0.001f, 0.001f};

namespace {

/* The result of one opening. */
struct WindValue {
  float wP;
  // Set only with the WPC source, when no pressure could be found for the opening's place; such an
  // opening is highlighted instead of getting a bar.
  int16_t unmapped;
  // Tells a computed zero from a slot that was never filled; valueOf reports nothing for the
  // latter.
  int16_t computed;
};

struct WindState {
  std::vector<WindValue> paths, terms;  // by number
  WindRecord shown;                     // what the status text reads of the current record
} ws;

// Grows the table on demand, so a single opening can be computed before the tables are sized for
// it. n must not be negative, and a later call that grows the same table invalidates the returned
// reference.
WindValue &slot(std::vector<WindValue> &v, int32_t n) {
  if (n >= (int32_t)v.size()) v.resize((size_t)n + 1, WindValue{0.0f, 0, 0});
  return v[(size_t)n];
}

// Items are numbered from 1. A number out of range or a list without a vector gives null, and an
// entry can itself be null, so callers test the result.
template <class T> T *listed(const PrjList<T> &l, int32_t n) {
  return n >= 1 && l.vec && n <= l.vec.hi ? l.vec[n] : nullptr;
}

FILE *logFile() { return errLogStream(); }

/* The wind direction of the current source [degrees]. */
double windDirection() {
  // Without weather records the direction comes from the run control's weather, as it does for the
  // other two sources.
  if (WindPressureSource == WIND_WEATHER_FILE && Weather.count) return Weather.rec[Weather.current].v[3];
  return PrjRunControl.wptWeather.Wd;
}

/* The WPC locations by place: a location lies in the hash cell of its coordinates
 * divided by the cell edge, and a place within the tolerance in one of the 27 cells
 * around its own. */
struct WpcPlaces {
  static constexpr double edge = 0.01;  // m, above twice the tolerance
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;
  std::vector<const WPCloc *> at;
  // floor rather than a cast, because a cast rounds toward zero and would put -0.004 and 0.004 in
  // the same cell; here they fall in cells -1 and 0.
  static int64_t cell(float v) { return (int64_t)std::floor((double)v / edge); }
  static uint64_t key(int64_t i, int64_t j, int64_t k) {
    // Each index keeps its low 21 bits, which also folds negative ones. Places 2^21 cells (about
    // 21 km) apart share a key; that only adds candidates, since find compares the real
    // coordinates.
    return ((uint64_t)(i & 0x1FFFFF) << 42) | ((uint64_t)(j & 0x1FFFFF) << 21) | (uint64_t)(k & 0x1FFFFF);
  }
  void build() {
    cells.clear();
    at.clear();
    int32_t j = 0;
    // j counts in list order, and that position is also the index into a record's pressures, so at
    // must hold every location without gaps.
    for (const WPCloc *w = Wpc.first; w; w = w->next, j++) {
      at.push_back(w);
      cells[key(cell(w->X), cell(w->Y), cell(w->Z))].push_back(j);
    }
  }
  /* Position of the first location within the tolerance; -1 when none. */
  int32_t find(float x, float y, float z) const {
    // The lowest matching position wins whatever the order of the cells visited, so duplicate
    // locations resolve to the first in the list.
    int32_t best = -1;
    const int64_t ci = cell(x), cj = cell(y), ck = cell(z);
    for (int64_t i = ci - 1; i <= ci + 1; i++)
      for (int64_t j = cj - 1; j <= cj + 1; j++)
        for (int64_t k = ck - 1; k <= ck + 1; k++) {
          auto it = cells.find(key(i, j, k));
          if (it == cells.end()) continue;
          for (int32_t p : it->second) {
            // Positions in a cell were added in ascending order, so nothing after this one can
            // beat best.
            if (best >= 0 && p >= best) break;
            const WPCloc *w = at[(size_t)p];
            if (SameWpcPlace(w->X, w->Y, w->Z, x, y, z)) best = p;
          }
        }
    return best;
  }
};

/* The current WPC pressure at position j; false when no record with pressures is held. */
bool wpcPressure(int32_t j, float *p) {
  // The j from WpcPlaces::find indexes the record directly; a record with fewer pressures than
  // locations fails the size test instead of being read past its end.
  const WpcDataRecord *r = CurrentWpcRecord();
  if (!r || j < 0 || (size_t)j >= r->pressure.size()) return false;
  *p = r->pressure[(size_t)j];
  return true;
}

// Only ever raises the scale; ComputeWindPressures lowers it to its floor before the openings are
// computed.
void raiseUserScale(float wP) {
  if (WindPressureSource == WIND_USER_SET && std::fabs(wP) > windScales.userScale) windScales.userScale = std::fabs(wP);
}

// places is null when the source is not a WPC file or no locations are held.
void pathValue(const FlowPath *p, const WpcPlaces *places) {
  WindValue &v = slot(ws.paths, p->nr);
  // Marked computed before the early returns, so a path without any of the three flags reads as a
  // valid zero.
  v = WindValue{0.0f, 0, 1};
  if (!(p->f & (1 | 2 | 4))) return;
  if (WindPressureSource == WIND_WPC_FILE) {
    if (!places) {
      if (p->X == 0.0f && p->Y == 0.0f) v.unmapped = 1;
      return;
    }
    PLDloc at;
    float wP = 0.0f;
    // A nonzero result of PLDpath means the path has no place, and the lookup is skipped.
    int32_t j = PLDpath(&at, p) ? -1 : places->find(at.X, at.Y, at.Z);
    // No place, no match or no record: no value.
    if (j < 0 || !wpcPressure(j, &wP)) {
      v.unmapped = 1;
      return;
    }
    v.wP = wP;
    return;
  }
  v.wP = WindPressureAt(p->f, p->wpf, p->wPmod, p->wPset, p->wazm, windScales.currentDynP);
  if (FILE *log = logFile()) fprintf(log, "  path %d, wP %g\n", (int)p->nr, v.wP);
  raiseUserScale(v.wP);
}

void termValue(const Junction *j, const WpcPlaces *places) {
  WindValue &v = slot(ws.terms, j->nr);
  v = WindValue{0.0f, 0, 1};
  // Only terminals whose zone is the ambient one feel wind; the rest keep a computed zero.
  if (j->t < 1 || j->zone != &AmbientZone) return;
  if (WindPressureSource == WIND_WPC_FILE) {
    if (!places) {
      if (j->X == 0.0f && j->Y == 0.0f) v.unmapped = 1;
      return;
    }
    // A junction's height is relative to its level, while the locations are matched on absolute
    // height.
    const float z = (j->level ? j->level->refHt : 0.0f) + j->relHt;
    float wP = 0.0f;
    const int32_t at = places->find(j->X, j->Y, z);
    if (at < 0 || !wpcPressure(at, &wP) || wP < 0.0f) {
      v.unmapped = 1;
      return;
    }
    v.wP = wP;
    return;
  }
  // Types 1 and 2 can take a WPC pressure above but get none from a profile or a set value.
  if (j->t < 3) return;
  const TerminalData &t = j->term;
  v.wP = WindPressureAt(1, t.wpf, t.wPmod, t.wPset, t.wazm, windScales.currentDynP);
  if (FILE *log = logFile()) fprintf(log, "  term %d, wP %g\n", (int)j->nr, v.wP);
  raiseUserScale(v.wP);
}

/* Largest wind pressure of any opening over the weather file (signed, from 0). */
float weatherFileScale() {
  float scale = 0.0f;
  auto take = [&](int flags, const WindProfile *w, float mod, float set, float azm) {
    if (!(flags & 1)) return;
    // An opening without a profile counts with its set pressure, which does not depend on the
    // wind.
    const float wP = w ? WindPressureAt(flags, w, mod, set, azm, Weather.maxDynP) : set;
    scale = std::max(scale, wP);
  };
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (const FlowPath *p = listed(PthLst, i)) take(p->f, p->wpf, p->wPmod, p->wPset, p->wazm);
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (const Junction *j = listed(JctLst, i)) take(j->f, j->term.wpf, j->term.wPmod, j->term.wPset, j->term.wazm);
  return scale;
}

/* The dynamic pressure and the record the status text shows. */
void takeCurrentRecord() {
  // Cleared first, so fields the current source does not supply read as zero rather than keeping
  // those of the previous record.
  ws.shown = WindRecord{};
  if (WindPressureSource == WIND_WEATHER_FILE) {
    if (!Weather.count) {
      windScales.currentDynP = 0.0;
      return;
    }
    const WeatherRecord &r = Weather.rec[Weather.current];
    // Half the density times speed squared, with the density from the ideal gas law for dry air.
    // For 101325 Pa, 293.15 K and 5 m/s: density 1.204, dynamic pressure about 15.05 Pa.
    windScales.currentDynP = 0.5 * r.v[1] / (r.v[0] * 287.05499267578125) * r.v[2] * r.v[2];
    ws.shown.ws = (float)r.v[2];
    ws.shown.wd = (float)r.v[3];
    ws.shown.day = r.day;
    ws.shown.time = r.time;
    return;
  }
  const RcWeather &w = PrjRunControl.wptWeather;
  // The temperature test avoids dividing by zero when the run control holds no weather.
  windScales.currentDynP = w.Ta > 0.0f ? 0.5f * w.Pb / (287.055f * w.Ta) * w.Ws * w.Ws : 0.0f;
  if (const WpcDataRecord *r = WindPressureSource == WIND_WPC_FILE ? CurrentWpcRecord() : nullptr) {
    ws.shown.Pb = r->Pbar;
    ws.shown.density = r->density;
    ws.shown.day = r->day;
    ws.shown.time = r->time;
  }
}

int windPressureOf(int which, int32_t n, float *out) {
  int unmapped = 0;
  return which == WIND_TERMINAL ? TermWindValue(n, out, &unmapped) : PathWindValue(n, out, &unmapped);
}
// This and wpcRecord hand out the same record, filled by the last takeCurrentRecord; the pointer
// stays the same but its contents change with the next computation.
const WindRecord *weatherRecord() { return Weather.count ? &ws.shown : nullptr; }
const WindRecord *wpcRecord() { return CurrentWpcRecord() ? &ws.shown : nullptr; }
void setWpcFlags() { SetWpcFlags(1); }

int navigationService(void *, int id, int) {
  // Only -1 means the command does not apply; a step that changed nothing, as at the last record,
  // still counts as handled.
  if (StepWindRecord(id) < 0) {
    const MenuEntry *m = FindMenuItem(id);
    char text[96];
    MenuPlainText(m ? m->text : "This command", text, (int)sizeof text);
    ShowMessage(NOTE, text, " is not available in this build.", "");
    return 0;
  }
  return 1;
}

}  // namespace

// Without flag 1 there is no wind pressure, and without a profile the set pressure is returned as
// it is. Otherwise the profile is read at the wind direction relative to the opening's azimuth, so
// wind 10 on azimuth 350 gives -340, then 20 degrees.
float WindPressureAt(int flags, const WindProfile *w, float wPmod, float wPset, float wazm, double dynP) {
  if (!(flags & 1)) return 0.0f;
  if (!w) return wPset;
  double a = windDirection() - wazm;
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to stay in
  // the range [0, 360).
  if (a >= 360.0) a -= 360.0;
  const double cp = WindProfileCp(w, a);
  return (float)(wPmod * dynP * cp);
}

void ComputeWindPressures(int flag) {
  const RunControl &rc = PrjRunControl;
  const int source = WindPressureSource;
  // flag allows reading the WPC file; record stepping passes 0 because its data is already held.
  // The file name "null" stands for no file.
  if (source == WIND_WPC_FILE && flag && rc.wp && strcmp(rc.wpcFile, "null") != 0 && !CurrentWpcRecord()) {
    // The reader gets a copy, so whatever it writes to its argument does not reach the project's
    // run control.
    RunControl copy = PrjRunControl;
    ReadWpcFile(&copy, WPC_DATA);
  }
  if (source == WIND_WEATHER_FILE && !Weather.count) {
    if (ReadWeatherFile() == 0) windScales.weatherScale = weatherFileScale();
  }
  takeCurrentRecord();
  // Must follow takeCurrentRecord, which sets currentDynP, and precede the loops, which raise this
  // scale to the largest pressure. The 0.001 floors keep the bar lengths from dividing by zero.
  windScales.userScale = std::max(0.001f, (float)(0.01 * windScales.currentDynP));
  windScales.weatherScale = std::max(0.001f, windScales.weatherScale);
  Wpc.scale = std::max(0.001f, Wpc.scale);
  FILE *log = logFile();
  if (source == WIND_USER_SET && log)
    fprintf(log, "Computing wind pressures for %g [m/s], %g deg:\n", rc.wptWeather.Ws, rc.wptWeather.Wd);
  WpcPlaces places;
  const bool located = source == WIND_WPC_FILE && Wpc.first;
  if (located) places.build();
  // One slot more than the count, since numbers start at 1; assign also drops every earlier
  // result.
  ws.paths.assign((size_t)std::max<int32_t>(PthLst.count, 0) + 1, WindValue{0.0f, 0, 0});
  ws.terms.assign((size_t)std::max<int32_t>(JctLst.count, 0) + 1, WindValue{0.0f, 0, 0});
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (const FlowPath *p = listed(PthLst, i)) pathValue(p, located ? &places : nullptr);
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (const Junction *j = listed(JctLst, i)) termValue(j, located ? &places : nullptr);
}

// Recomputes one path with the dynamic pressure of the last ComputeWindPressures. The place table
// is rebuilt on each call, so use ComputeWindPressures for many openings.
void PathWindPressure(const FlowPath *p) {
  if (!p) return;
  WpcPlaces places;
  const bool located = WindPressureSource == WIND_WPC_FILE && Wpc.first;
  if (located) places.build();
  pathValue(p, located ? &places : nullptr);
}

void TermWindPressure(const Junction *j) {
  if (!j) return;
  WpcPlaces places;
  const bool located = WindPressureSource == WIND_WPC_FILE && Wpc.first;
  if (located) places.build();
  termValue(j, located ? &places : nullptr);
}

static int valueOf(const std::vector<WindValue> &v, int32_t n, float *wP, int *unmapped) {
  *wP = 0.0f;
  *unmapped = 0;
  // Returns 0 with unmapped 0 here for a number never computed; an unmapped opening also returns
  // 0, but with unmapped set.
  if (n < 1 || (size_t)n >= v.size() || !v[(size_t)n].computed) return 0;
  *unmapped = v[(size_t)n].unmapped;
  *wP = v[(size_t)n].wP;
  return *unmapped ? 0 : 1;
}
int PathWindValue(int32_t n, float *wP, int *unmapped) { return valueOf(ws.paths, n, wP, unmapped); }
int TermWindValue(int32_t n, float *wP, int *unmapped) { return valueOf(ws.terms, n, wP, unmapped); }

/* ---- the bars ---- */

WindBarGeometry WindBarGeometryFor(int s) {
  // A size not listed gets the values for 8.
  switch (s) {
    case 1: return {1, -1, 1, 1};
    case 2: return {2, 0, 1, 1};
    case 3: return {3, 0, 1, 1};
    case 4: return {4, 1, 2, 1};
    case 5: return {5, 2, 2, 1};
    case 16: return {16, 6, 4, 2};
    default: return {8, 3, 2, 1};
  }
}

int WindBarLength(float wP, float scale, int s, int limit) {
  if (!(scale > 0.0f)) scale = 0.001f;
  // A pressure equal to the scale gives 40.5 pixels per 4 pixels of cell size: at size 8 that is
  // 81, and half the scale gives 40 after truncation.
  double length = (std::fabs((double)wP) * 40.5 / scale) * (s * 0.25);
  if (!(length < limit)) length = limit;  // also a NaN
  if (length < 0.0) length = 0.0;
  return (int)length;
}

namespace {

/* A bar line w pixels wide: horizontal from x1 to x2 at y, or vertical. */
void hBar(PixelBuffer &buf, int y, int x1, int x2, int w, uint32_t ink) {
  // The lines are spread around y: width 2 covers y - 1 and y, width 1 only y.
  for (int k = 0; k < w; k++) fDrawHLine(buf, y - w / 2 + k, x1, x2, ink);
}
void vBar(PixelBuffer &buf, int x, int y1, int y2, int w, uint32_t ink) {
  for (int k = 0; k < w; k++) fDrawVLine(buf, x - w / 2 + k, y1, y2, ink);
}

float currentScale() {
  switch (WindPressureSource) {
    case WIND_WEATHER_FILE: return windScales.weatherScale;
    case WIND_WPC_FILE: return Wpc.scale;
    default: return windScales.userScale;
  }
}

/* A path's direction code turned to the side the ambient lies on. */
int ambientSide(int dir, int i, int j) {
  // Codes come in pairs three apart (1 and 4, 2 and 5, 3 and 6), and one neighbouring cell, or the
  // cell itself for 3 and 6, picks the member. With ambient above, code 4 results and a positive
  // pressure draws downward, away from the ambient. Cells off the sketch do not count as ambient.
  const IdxMat<int32_t> &z = SketchGrid.cur.zones;
  auto ambient = [&](int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols && z(r, c) == -1; };
  switch (dir) {
    case 1:
    case 4: return ambient(i - 1, j) ? 4 : 1;
    case 2:
    case 5: return ambient(i, j - 1) ? 2 : 5;
    case 3:
    case 6: return ambient(i, j) ? 6 : 3;
    default: return dir;
  }
}

}  // namespace

void DrawWindPressures(PixelBuffer &buf, const WindDrawArea &area) {
  const CellSet &s = SketchGrid.cur;
  if (!s.sketch || area.size < 1) return;
  const WindBarGeometry geo = WindBarGeometryFor(area.size);
  const int right = area.size * area.cols - 1, bottom = area.size * area.rows - 1;
  const float scale = currentScale();
  FILE *log = logFile();
  if (log) fprintf(log, "Wind Pressure Display: %s\n", Levels.current ? Levels.current->name : "");
  for (int i = 0; i < SketchGrid.rows; i++)
    for (int j = 0; j < SketchGrid.cols; j++) {
      // The number in the paths layer refers to a path, an air-handling system or a junction; the
      // icon in the cell decides which list it indexes.
      const int32_t n = s.paths(i, j);
      if (n <= 0) continue;
      const int kind = s.sketch(i, j);
      int dir = 0, unmapped = 0, has = 0, terminal = 0;
      int32_t item = n;
      float wP = 0.0f;
      if (kind) {
        const FlowPath *p = nullptr;
        if (kind >= 23 && kind <= 31) {
          p = listed(PthLst, n);
        } else if (kind == IK_AHS) {
          const SimpleAhs *a = listed(AhsLst, n);
          p = a ? listed(PthLst, a->ps) : nullptr;  // an AHS without its outdoor-air path: skipped
        }
        if (!p) continue;
        item = p->nr;
        has = PathWindValue(p->nr, &wP, &unmapped);
        dir = ambientSide(p->dir, i, j);
      } else {
        const int d = s.ducts ? s.ducts(i, j) : 0;
        const Junction *jc = IconHas(d, ICON_JUNCTION) ? listed(JctLst, n) : nullptr;
        if (!jc || jc->t < 1) continue;
        terminal = 1;
        has = TermWindValue(n, &wP, &unmapped);
        // A terminal's direction is used as stored, without the ambient test made for paths.
        dir = jc->term.b1;
      }
      if (unmapped) {
        if (log) fprintf(log, terminal ? "Highlighting terminal %d at (%d,%d)\n" : "Highlighting path %d at (%d,%d)\n",
                         (int)item, i, j);
        // Marked once: a mark repaints the cell, and this runs in every paint.
        if (SketchGrid.scolors && SketchGrid.scolors(i, j) != PAL_ERRORS) MarkCellError(i, j);
      }
      // Unmapped openings stop here as well, because their query returns 0.
      if (!has || wP == 0.0f) continue;
      const int row = i - area.topRow, col = j - area.leftCol;
      const int x = col * geo.g + geo.d, y = row * geo.g + geo.d;
      // Suction reverses the bar by switching to the other code of the pair, such as 2 to 5 or 6
      // to 3. Codes outside 1 to 6 are left alone and draw nothing.
      if (wP < 0.0f && dir >= 1 && dir <= 6) dir = dir > 3 ? dir - 3 : dir + 3;
      // The limit is the longer side of the view in pixels, which keeps the end coordinates below
      // small before they are clipped.
      const int length = WindBarLength(wP, scale, area.size, std::max(right, bottom) + 1);
      switch (dir) {
        case 1:
        case 3:
          if (y >= 0) vBar(buf, x + geo.b, std::max(0, y - length), y, geo.w, area.ink);
          break;
        case 2:
          if (x >= 0 && x <= right) hBar(buf, y + geo.b, x + geo.w, std::min(x + length + geo.b, right), geo.w, area.ink);
          break;
        case 4:
        case 6:
          if (y >= 0 && y <= bottom) vBar(buf, x + geo.b, y + geo.w, std::min(y + geo.w + length, bottom), geo.w, area.ink);
          break;
        case 5:
          if (x >= 0) hBar(buf, y + geo.b, std::max(0, x - length), x, geo.w, area.ink);
          break;
        default: break;
      }
    }
  if (log) fprintf(log, "End Wind Pressure Display\n");
}

// Returns the module to its starting state. Value queries then report nothing until the next
// computation, which reads the weather file again if that is the source.
void FreeWpcData(void) {
  ReadWpcFile(&PrjRunControl, WPC_FREE);
  PLDterm(0);
  FreeWeatherList();
  ws = WindState{};
  windScales = WindScales{0.0, 0.001f, 0.001f};
}

// Returns -1 when the command does not apply, 0 when the record stays the same and 1 after a move.
int StepWindRecord(int command) {
  if (SketchMode != MODE_WIND || WindPressureSource == WIND_USER_SET) return -1;
  size_t count = 0, *current = nullptr;
  if (WindPressureSource == WIND_WEATHER_FILE) {
    count = Weather.count;
    current = &Weather.current;
  } else {
    count = Wpc.data.size();
    current = &Wpc.current;
  }
  if (!count) return 0;
  // Positions are unsigned, so backward steps are tested before subtracting. With 100 records and
  // a jump of 24, position 90 goes forward to 99 and position 5 goes back to 0.
  const size_t jump = progConfig.timeJump > 0 ? (size_t)progConfig.timeJump : 1, last = count - 1, was = *current;
  switch (command) {
    case 4034: *current = std::min(last, *current + 1); break;
    case 4035: *current = *current ? *current - 1 : 0; break;
    case 4037: *current = 0; break;
    case 4036: *current = last; break;
    case 4111: *current = std::min(last, *current + jump); break;
    case 4112: *current = *current > jump ? *current - jump : 0; break;
    default: return -1;
  }
  if (*current == was) return 0;
  // Comes before the texts and the repaint, which show the record and pressures it stores.
  ComputeWindPressures(0);
  sketchPort.showResultTime();
  BuildSketchStatusText();
  SketchRepaint();
  return 1;
}

WindService WindPressureService(void) {
  WindService s;
  s.computeWindPressures = ComputeWindPressures;
  s.windPressure = windPressureOf;
  s.weatherRecord = weatherRecord;
  s.wpcRecord = wpcRecord;
  s.freeWpcData = FreeWpcData;
  s.setWpcFlags = setWpcFlags;
  return s;
}

void InstallWindPressures(void) {
  // These ids must match the cases in StepWindRecord; one without a case would only bring up the
  // "not available" message.
  for (int id : {4034, 4035, 4036, 4037, 4111, 4112}) SetCommandService(id, navigationService);
}
