// chart-particle: the particle contaminants, the rules of dialog 104 and the particle
// distribution chart's loader.
#include "chart-particle.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "chart-contam.h"
#include "error-trap.h"
#include "export-dialog.h"
#include "field-io.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-file.h"
#include "chart-temp.h"
#include "time-convert.h"

// Runs the particle chart's dialog rules over this one state object and turns its choices into a
// chart of one line per time. Opening fills the lists, the combos and the vectors behind them;
// later commands read a control's selected row and use it as an index into the matching vector, so
// the two must be filled together. Plotting gathers the choices into a ParticlePlot, checks it,
// reads the concentrations into a description and passes that on to be shown. The results must be
// open, and their current day is moved during reading and then put back.
ParticleChartState ParticleChart;

namespace {

enum { PARTICLE_UNIT_KIND = 28, PARTICLE_UNIT_START = 25, MICROMETRE = 6 };

ParticleChartState &S = ParticleChart;

bool isParticle(const Species *sp) { return sp && sp->mdiam > 0.0f && sp->edens > 0.0f; }

const char *nameOf(int k) { return Ctm[k]->head.name; }

/* Days from the first result day (365 wraps to 1). */
int runIndex(int day) { return day - SimResults.startDay + (day < SimResults.startDay ? 365 : 0); }

void fillParticleList(void *d, int id, const std::vector<int> &list) {
  FieldHandle l = dlgItem(d, id);
  listReset(l);
  for (int k : list) listAdd(l, nameOf(k));
}

void fillParticleLists(void *d) {
  fillParticleList(d, IDC_PC_UNUSED, S.unused);
  fillParticleList(d, IDC_PC_USED, S.used);
}

/* Moves the selected entries of one list to the other, from the last selected to the first. */
void moveSelected(void *d, int id, std::vector<int> &from, std::vector<int> &to) {
  // One element more than the list holds, so that data() points at real storage even when the list
  // is empty.
  std::vector<int> picked(from.size() + 1);
  int n = listSelections(dlgItem(d, id), picked.data(), (int)from.size());
  // Going backwards keeps the rows still to be handled valid: with rows 1 and 3 selected, erasing
  // 3 first leaves row 1 where it was, while erasing 1 first would shift 3 to 2.
  for (int i = n - 1; i >= 0; i--) {
    int row = picked[(size_t)i];
    if (row < 0 || row >= (int)from.size()) continue;
    InsertByName(to, from[(size_t)row]);
    from.erase(from.begin() + row);
  }
  fillParticleLists(d);
}

void fillCombo(void *d, int id, const std::vector<std::string> &texts) {
  FieldHandle c = dlgItem(d, id);
  listReset(c);
  for (const std::string &t : texts) listAdd(c, t.c_str());
  if (!texts.empty()) listSelect(c, 0);
}

/* Time steps: multiples of the listing step below one hour, then whole hours that are
 * multiples of it, up to a day. */
std::vector<int32_t> timeSteps(int32_t dt) {
  std::vector<int32_t> v;
  if (dt <= 0) return v;
  // With dt 900 this gives 900, 1800 and 2700, then every whole hour follows. With dt 2400 it
  // gives 2400 alone, then 7200, 14400 and so on, since 3600 is no multiple of 2400.
  for (int32_t s = dt; s < 3600; s += dt) v.push_back(s);
  for (int32_t s = 3600; s <= 86400; s += 3600)
    if (s % dt == 0) v.push_back(s);
  return v;
}

void fillTimeCombos(void *d) {
  std::vector<std::string> texts;
  S.dayChoices.clear();
  S.timeChoices.clear();
  S.stepChoices.clear();
  if (SimFileIsOpen() && SimResults.dt > 0) {
    // Day 365 is followed by day 1, so a run from 364 to 2 lists 364, 365, 1, 2. The size limit
    // ends the loop should the end day never be met.
    for (int day = SimResults.startDay;; day = day % 365 + 1) {
      S.dayChoices.push_back(day);
      if (day == SimResults.endDay || S.dayChoices.size() >= 365) break;
    }
    for (int32_t t = SimResults.startTime; t <= 86400; t += SimResults.dt) S.timeChoices.push_back(t);
    S.stepChoices = timeSteps(SimResults.dt);
  }
  for (int day : S.dayChoices) texts.push_back(dayToDate(day));
  fillCombo(d, IDC_PC_DATE, texts);
  texts.clear();
  for (int32_t t : S.timeChoices) texts.push_back(secToTime(t));
  fillCombo(d, IDC_PC_TIME, texts);
  texts.clear();
  for (int k = 1; k <= 24; k++) texts.push_back(std::to_string(k));
  fillCombo(d, IDC_PC_COUNT, texts);
  texts.clear();
  for (int32_t s : S.stepChoices) texts.push_back(secToTime(s));
  fillCombo(d, IDC_PC_STEP, texts);
}

void showScales(void *d) {
  fieldCheck(dlgItem(d, IDC_PC_Y_LINEAR), !S.logY);
  fieldCheck(dlgItem(d, IDC_PC_Y_LOG), S.logY);
  fieldCheck(dlgItem(d, IDC_PC_X_LINEAR), !S.logX);
  fieldCheck(dlgItem(d, IDC_PC_X_LOG), S.logX);
}

// Turns a combo's selected row into the value behind it; with no selection, or a row beyond the
// vector, it returns false and leaves *out as it was.
template <class T> bool choice(void *d, int id, const std::vector<T> &values, T *out) {
  int i = listSelection(dlgItem(d, id));
  if (i < 0 || i >= (int)values.size()) return false;
  *out = values[(size_t)i];
  return true;
}

/* The plot the dialog's controls ask for; false when a combo has no choice. */
bool plotOfDialog(void *d, ParticlePlot *p) {
  p->unit = S.unit;
  p->particles = S.used;
  p->zoneNode = S.zone ? S.zone->simNode : 0;
  p->logY = S.logY;
  p->logX = S.logX;
  int count = listSelection(dlgItem(d, IDC_PC_COUNT));
  // Row 0 stands for one time, so the count is the row plus one; no selection counts as one.
  p->steps = count < 0 ? 1 : count + 1;
  // Evaluation stops at the first combo without a choice, so after false the later fields of *p
  // have not been set.
  return choice(d, IDC_PC_DATE, S.dayChoices, &p->startDay) && choice(d, IDC_PC_TIME, S.timeChoices, &p->startTime) &&
         choice(d, IDC_PC_STEP, S.stepChoices, &p->step);
}

struct SampleTime {
  int day;
  int32_t time, ti;
};

}  // namespace

int CountParticleSpecies(void) {
  int n = 0;
  for (int k = 0; k < nctm && k <= Ctm.hi; k++)
    if (isParticle(Ctm[k])) n++;
  return n;
}

void InsertByName(std::vector<int> &list, int k) {
  // upper_bound places a name equal to existing ones after them; strcmp makes the order
  // case-sensitive.
  auto at = std::upper_bound(list.begin(), list.end(), k, [](int a, int b) { return strcmp(nameOf(a), nameOf(b)) < 0; });
  list.insert(at, k);
}

int ParticleChartOpen(void *d) {
  Zone *z = CtmChartStartZone();
  if (!z) {
    ShowMessage(WARNING, "There are no zones to plot.", "");
    return 1;
  }
  S.unit = PARTICLE_UNIT_START;
  S.unused.clear();
  S.used.clear();
  for (int k = 0; k < nctm && k <= Ctm.hi; k++)
    if (isParticle(Ctm[k])) InsertByName(S.unused, k);
  fillParticleLists(d);
  fFillUnitsCombo(dlgItem(d, IDC_PC_UNITS), PARTICLE_UNIT_KIND, UnitNameList(PARTICLE_UNIT_KIND),
                  UnitName(PARTICLE_UNIT_KIND, S.unit));
  S.level = FillLevelCombo(dlgItem(d, IDC_PC_LEVEL), z->level ? z->level->name : "");
  // The zone combo is filled for S.level, so a level must be settled before that call; the start
  // zone's own level serves when the combo fill returns none.
  if (!S.level) S.level = z->level;
  FillZoneCombo(dlgItem(d, IDC_PC_ZONE), z->name, S.level);
  S.zone = z;
  fillTimeCombos(d);
  showScales(d);
  S.comment[0] = '\0';
  return 0;
}

void ParticleChartCommand(void *d, int id) {
  switch (id) {
    case IDC_PC_ADD: moveSelected(d, IDC_PC_UNUSED, S.unused, S.used); break;
    case IDC_PC_REMOVE: moveSelected(d, IDC_PC_USED, S.used, S.unused); break;
    case IDC_PC_Y_LINEAR:
    case IDC_PC_Y_LOG: S.logY = id == IDC_PC_Y_LOG; showScales(d); break;
    case IDC_PC_X_LINEAR:
    case IDC_PC_X_LOG: S.logX = id == IDC_PC_X_LOG; showScales(d); break;
    case IDC_PC_PLOT: {
      ParticlePlot p;
      if (!plotOfDialog(d, &p)) {
        // The times in p may be unset here, but the check returns at the empty particle list
        // before it reads them, so this only shows that message.
        if (S.used.empty()) CheckParticlePlot(p);
        break;
      }
      if (!CheckParticlePlot(p)) BuildParticleChart(d, p);
      break;
    }
  }
}

void ParticleChartChoice(void *d, int id) {
  if (id == IDC_PC_UNITS) {
    int u = listSelection(dlgItem(d, IDC_PC_UNITS));
    if (u >= 0 && u < UnitCount(PARTICLE_UNIT_KIND)) S.unit = (int16_t)u;
  } else {
    ChoosePlotPlace(d, id, IDC_PC_LEVEL, IDC_PC_ZONE, &S.level, &S.zone);
  }
}

void ParticleChartField(void *d, int id) {
  // The limit of 127 leaves the last of the buffer's 128 bytes for the terminator.
  if (id == IDC_PC_COMMENT) fieldGet(dlgItem(d, id), S.comment, 127);
}

void ParticleChartEnd(void) {
  S.unused.clear();
  S.used.clear();
}

int CheckParticlePlot(const ParticlePlot &p) {
  if (p.particles.empty()) {
    ShowMessage(ERROR_SEV, "At least one particle must be selected to plot.", "");
    return 1;
  }
  if (!SimFileIsOpen()) return 1;
  // The last time asked for, against the results' last step (day and time, not the day
  // alone: a start after the results' end on their last day would read past the run).
  const int64_t last = (int64_t)runIndex(p.startDay) * 86400 + p.startTime + (int64_t)(p.steps - 1) * p.step;
  // Both sides are seconds from midnight of the first result day. A start at 82800 on that day
  // with 3 steps of 3600 ends at 90000, which is refused when the run ends at 86400 the same day.
  // A day before the start day wraps to a high index: with start day 10, day 9 becomes 364.
  const int64_t end = (int64_t)runIndex(SimResults.endDay) * 86400 + SimResults.endTime;
  if (p.steps < 1 || p.step <= 0 || last > end) {
    ShowMessage(ERROR_SEV, "This configuration goes past the end of the simulation.", "");
    return 1;
  }
  if (p.startDay == SimResults.startDay && p.startTime < SimResults.startTime) {
    ShowMessage(ERROR_SEV, "The start time is outside of the simulation period.", "");
    return 1;
  }
  return 0;
}

int MakeParticleGraph(const ParticlePlot &p, PlotDescription *d, PlotOptions *o) {
  // A positive dt is needed for the division below, and at least one step for times.back() at the
  // end.
  if (!SimFileIsOpen() || SimResults.dt <= 0 || p.particles.empty() || p.steps < 1) return 1;
  std::vector<int> particles = p.particles;
  for (int k : particles)
    if (k < 0 || k >= nctm || !isParticle(Ctm[k])) return 1;
  // Sorting by diameter makes the X values ascend; particles of equal diameter keep their order.
  // The copy is sorted, so the caller's list stays by name.
  std::stable_sort(particles.begin(), particles.end(), [](int a, int b) { return Ctm[a]->mdiam < Ctm[b]->mdiam; });
  // The times: each a time step after the one before, crossing midnight onto the next day.
  std::vector<SampleTime> times;
  int day = p.startDay;
  int32_t t = p.startTime;
  for (int k = 0; k < p.steps; k++) {
    if (k > 0) {
      t += p.step;
      // Exactly 86400 stays on its day as 24:00: from 82800 with step 3600 the next time is 86400
      // of the same day, and the one after is 3600 of the next.
      while (t > 86400) {
        t -= 86400;
        day = day % 365 + 1;
      }
    }
    if (runIndex(day) > runIndex(SimResults.endDay)) {
      errorReport(ERROR_SEV, "GrphPart", 0, "Going past last day", "");
      return 1;
    }
    // The step index counts from the day's first record, which on the first day lies at the start
    // time. With startTime 7200 and dt 3600, 10800 is index 1 on the first day but 3 on a later
    // one.
    int32_t ti = (day == SimResults.startDay ? t - SimResults.startTime : t) / SimResults.dt;
    times.push_back(SampleTime{day, t, ti});
  }
  *d = PlotDescription{};
  d->title = "Transient Particle Results";
  d->xTitle = "Particle Diameter [\xB5m]";
  d->yTitle = std::string("particle concentration [") + UnitName(PARTICLE_UNIT_KIND, ShownUnitIndex(PARTICLE_UNIT_KIND, p.unit)) + "]";
  d->comment = S.comment;
  d->points = (int32_t)particles.size();
  for (const SampleTime &s : times) {
    PlotSeries g;
    g.name = std::string(dayToDate(s.day)) + " " + secToTime(s.time);
    // Y starts out as holes, so a time whose record is not read later shows as a gap, not as zero.
    if (!ChartAllocArray(g.x, particles.size(), 0.0, "GrphPart") ||
        !ChartAllocArray(g.y, particles.size(), CHART_HOLE, "GrphPart")) {
      *d = PlotDescription{};
      return 1;
    }
    for (size_t i = 0; i < particles.size(); i++)
      g.x[i] = ConvertUnits(Ctm[particles[i]]->mdiam, 1, UNIT_LENGTH, MICROMETRE);
    d->series.push_back(std::move(g));
  }
  const int shown = SimResults.day;
  // Holds one value for each contaminant, not just the plotted ones, because it is indexed by
  // contaminant position.
  std::vector<float> conc((size_t)std::max<int32_t>(nctm, 1));
  // Zero matches no day of the year, so the first time always positions; after that, consecutive
  // times on the same day share one positioning.
  int positioned = 0;
  for (size_t k = 0; k < times.size(); k++) {
    if (times[k].day != positioned) {
      if (PositionResultDay(times[k].day) < 0) break;
      positioned = times[k].day;
    }
    // A failed read ends the loop but not the chart: this series and the later ones keep their
    // holes, and the function still returns 0.
    if (!read_zone_conc(p.zoneNode, times[k].ti, conc.data())) break;
    for (size_t i = 0; i < particles.size(); i++)
      d->series[k].y[i] = GraphShownValue(conc[(size_t)particles[i]], PARTICLE_UNIT_KIND, p.unit, Ctm[particles[i]]);
  }
  // The day shown before is made current again only if a positioning succeeded above.
  if (positioned) PositionResultDay(shown);
  *o = PlotOptions{};
  o->pad = 0;
  o->xMode = 0;
  o->logY = p.logY;
  o->logX = p.logX;
  o->firstDay = p.startDay;
  o->lastDay = times.back().day;
  return 0;
}

int BuildParticleChart(void *dlg, const ParticlePlot &p) {
  PlotDescription d;
  PlotOptions o;
  if (MakeParticleGraph(p, &d, &o)) return 1;
  return ShowResultGraph(dlg, d, o);
}
