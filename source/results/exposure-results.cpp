// exposure-results: see exposure-results.h. A step (t - dt, t] is cut at the schedule
// points that fall inside it; a piece's mass fractions are the straight line between the
// place's records at the step's two ends, so its mean is the mean of the line's values at
// the piece's start and end.
#include "exposure-results.h"

#include <cstdio>
#include <cstdlib>

#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-types.h"
#include "sim-file.h"
#include "sim-io.h"
#include "string-util.h"

namespace {

template <class T> int liveCount(const PrjList<T> &l) {
  int c = 0;
  for (int i = 1; i <= l.count && i <= l.vec.hi; i++) c += l.vec[i] != nullptr;
  return c;
}

/* A whole decimal integer at *p (leading blanks and tabs skipped); false when none. */
bool nextInt(const char **p, long *out) {
  while (**p == ' ' || **p == '\t') ++*p;
  char *end = nullptr;
  long v = strtol(*p, &end, 10);
  if (end == *p || (*end != '\t' && *end != ' ' && *end != '\n' && *end != '\r' && *end != '\0')) return false;
  *out = v;
  *p = end;
  return true;
}

/* The mass fractions of a place at time index ti of the positioned day (read once a day
 * and place, then kept in w->known); null when the record cannot be read (an ERROR is then
 * reported, by the reader or here). */
const float *placeValues(ExposureWork *w, const Zone *where, int ti) {
  const int nc = SimResults.nctm, errors = errCount;
  ExposureDayValues &k = w->known;
  if (k.day != SimResults.day || k.lastStep != SimResults.lastStep || k.fd != SimResults.fd ||
      k.dayOffset != SimResults.dayOffset) {
    k = ExposureDayValues{};
    k.day = SimResults.day, k.lastStep = SimResults.lastStep, k.fd = SimResults.fd, k.dayOffset = SimResults.dayOffset;
  }
  if (ti < 0 || ti > k.lastStep || nc < 1) return nullptr;
  size_t p = 0;
  while (p < k.places.size() && k.places[p] != where) p++;
  if (p == k.places.size()) {
    k.places.push_back(where);
    k.values.emplace_back((size_t)(k.lastStep + 1) * nc, 0.0f);
    k.read.emplace_back((size_t)(k.lastStep + 1), 0);
  }
  float *out = &k.values[p][(size_t)ti * nc];
  if (k.read[p][ti]) return out;
  if (where == &AmbientZone) {
    if (read_ambient_results(ti)) {
      for (int c = 0; c < nc; c++) out[c] = SimResults.ambientConc[c];
      k.read[p][ti] = 1;
      return out;
    }
  } else if (where->simNode > 0 && read_zone_conc(where->simNode, ti, out)) {
    k.read[p][ti] = 1;
    return out;
  }
  if (errCount == errors)
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Exposure results: no concentrations of zone %d at step %d of day %d in %s",
                 (int)where->nr, ti, SimResults.day, SimResults.path);
  return nullptr;
}

}  // namespace

int OpenEbwFile(const char *name, int mode) {
  (void)mode;
  char path[260];
  if (!name || PathMerge(path, sizeof path, ProjectDrive, ProjectFolder, name, ".ebw") < 0) return 1;
  int64_t when = 0;
  if (SimIoFileTime(path, &when) != 0) return 1;
  int fd = SimIoOpen(path);
  if (fd < 0) return 1;
  // The counts stand first on the head line; a file of anything else reads as not ours.
  char head[128];
  int64_t got = SimIoRead(fd, head, (int64_t)sizeof head - 1);
  SimIoClose(fd);
  if (got <= 0) return 1;
  head[got] = '\0';
  const char *p = head;
  long occupants = 0, contaminants = 0;
  if (!nextInt(&p, &occupants) || !nextInt(&p, &contaminants)) return 1;
  return occupants == liveCount(PxLst) && contaminants == nctm ? 0 : 1;
}

const OccupancySchedule *ExposureSchedule(const Exposure *x, int dayType) {
  if (!x || dayType < 1 || dayType > 12) return nullptr;
  const OccupancySchedule *s = x->osch[dayType - 1];
  return s && s->npts > 0 && s->time && s->zone ? s : nullptr;
}

int ExposurePointAt(const OccupancySchedule *s, int32_t t) {
  int j = 0;
  if (!s) return 0;
  while (j + 1 < s->npts && s->time[j + 1] <= t) j++;
  return j;
}

void ExposureStepPieces(const OccupancySchedule *s, int32_t from, int32_t to, int *point,
                        std::vector<ExposurePiece> *out) {
  if (!s || s->npts <= 0) {
    out->push_back({nullptr, (float)(to - from)});
    return;
  }
  int j = *point < 0 ? 0 : *point >= s->npts ? s->npts - 1 : *point;
  int32_t at = from;
  // The walk ends at the schedule's last point: the place there holds to the day's end.
  while (j + 1 < s->npts && s->time[j + 1] < to) {
    int32_t next = s->time[j + 1];
    if (next > at) {
      out->push_back({s->zone[j], (float)(next - at)});
      at = next;
    }
    j++;
  }
  out->push_back({s->zone[j], (float)(to - at)});
  *point = j;
}

int ExposureStepAverage(ExposureWork *w, int ti) {
  const int nc = SimResults.nctm;
  const double dt = SimResults.dt, rdt = SimResults.rdt;
  // Scratch kept between calls: a chart over a year asks for every step of every occupant.
  static std::vector<double> sum;
  sum.assign(nc > 0 ? nc : 1, 0.0);
  w->average.assign(nc, 0.0f);
  w->occupiedStep = 0.0f;
  double c = 0.0, occupied = 0.0;
  for (const ExposurePiece &p : w->pieces) {
    const double d = c + p.duration;
    if (p.where) {
      const float *P = placeValues(w, p.where, ti - 1), *Q = P ? placeValues(w, p.where, ti) : nullptr;
      if (!Q) return 1;
      for (int k = 0; k < nc; k++) {
        double a = c == 0.0 ? P[k] : ((dt - c) * P[k] + c * Q[k]) * rdt;
        double b = d > dt - 0.5 ? Q[k] : ((dt - d) * P[k] + d * Q[k]) * rdt;
        sum[k] += (a + b) * p.duration * 0.5;
      }
      occupied += p.duration;
    }
    c = d;
  }
  if (occupied > 0.0)
    for (int k = 0; k < nc; k++) w->average[k] = (float)(sum[k] / occupied);
  w->occupiedStep = (float)occupied;
  w->occupiedDay += (float)occupied;
  return 0;
}

int ReadExposureDay(std::vector<float> &rows, ExposureWork *w, int day, int32_t *start, int32_t *end,
                    float *occupied) {
  const int nc = SimResults.nctm;
  const int n = PositionResultDay(day);
  if (n < 0) {
    errorReportf(ERROR_SEV, __FILE__, __LINE__, "Exposure results: day %d cannot be read from %s", day,
                 SimResults.path);
    return -1;
  }
  int32_t t = day == SimResults.startDay ? SimResults.startTime : 0;
  const int32_t t0 = t;
  // PositionResultDay has read the day's first time record.
  const int dayType = SimResults.timw.dayType;
  if (dayType < 1 || dayType > 12) {
    char number[16];
    snprintf(number, sizeof number, "%d", dayType);
    errorReport(ERROR_SEV, __FILE__, __LINE__, "invalid day type: ", number, "");
    return -1;
  }
  const OccupancySchedule *s = ExposureSchedule(w->exposure, dayType);
  w->lastEnd = EXPOSURE_DAY_UNSTARTED;
  w->occupiedDay = 0.0f;
  w->point = ExposurePointAt(s, t);
  rows.assign((size_t)(n + 1) * (size_t)(nc > 0 ? nc : 0), 0.0f);
  const Zone *first = s ? s->zone[w->point] : nullptr;
  if (first && nc > 0) {
    const float *v = placeValues(w, first, 0);
    if (!v) return -1;
    for (int k = 0; k < nc; k++) rows[k] = v[k];
  }
  for (int i = 1; i <= n; i++) {
    const int32_t from = t;
    t += SimResults.dt;
    w->pieces.clear();
    ExposureStepPieces(s, from, t, &w->point, &w->pieces);
    if (ExposureStepAverage(w, i)) return -1;
    w->lastEnd = (float)t;
    for (int k = 0; k < nc; k++) rows[(size_t)i * nc + k] = w->average[k];
  }
  if (start) *start = t0;
  if (end) *end = t;
  if (occupied) *occupied = w->occupiedDay;
  return n;
}
