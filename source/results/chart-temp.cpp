// chart-temp: the rules of dialog 328 and the temperature chart's loader.
#include "chart-temp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "error-trap.h"
#include "field-io.h"
#include "chart-contam.h"
#include "export-dialog.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-file.h"
#include "time-convert.h"
#include "wutils.h"

// Holds the temperature chart dialog's choices and turns them into a plot. TempChartOpen must run
// first to set the state up; the command, choice and field handlers then edit it. Plotting goes
// through BuildTemperatureChart: MakeTemperatureGraph sizes the series, ReadTemperatureDay fills
// them day by day, and ShowResultGraph displays them. The reads move the result file's current
// day, which is shared, so MakeTemperatureGraph positions the shown day again before it returns.
TempChartState TempChart;

namespace {

TempChartState &S = TempChart;

std::string zoneLabel(const Zone *z) {
  char text[OLIST_ITEM_LABEL];
  CtmZoneLabel(z, text, (int)sizeof text);
  return text;
}

/* The zone into both lists (a listed zone is refused by both alike); 1 when added. */
int addZone(const Zone *z) {
  ChartItemNode item{};
  LegendItemNode legend{};
  // Both lists get the same key, so their nodes stay in the same order and can be walked in step.
  item.head.key = legend.head.key = z->simNode;
  CtmZoneLabel(z, item.label, (int)sizeof item.label);
  CtmZoneLabel(z, legend.label, (int)sizeof legend.label);
  // Leaving here when the zone is already listed keeps the legend from gaining a node the items
  // lack.
  if (!OListInsert(&S.items, &item, OLIST_ITEM)) return 0;
  OListInsert(&S.legend, &legend, OLIST_LEGEND);
  return 1;
}

std::string unitSuffix() { return std::string(" [") + UnitName(UNIT_TEMPERATURE, S.unit) + "]"; }

std::string yTitle() { return std::string("temperature [") + UnitName(UNIT_TEMPERATURE, S.unit) + "]"; }

void fillItemList(void *d, const std::string &select) { FillChartItemListBox(dlgItem(d, IDC_TC_LIST), S.items, select.c_str()); }

void enablePlot(void *d) { fieldEnable(dlgItem(d, IDC_TC_PLOT), S.items || S.ambient); }

void showZoneNumber(void *d) {
  char text[16] = "";
  if (S.zone) snprintf(text, sizeof text, "%d", (int)S.zone->nr);
  fieldSet(dlgItem(d, IDC_TC_NUMBER), text);
}

void showDay(void *d, int id, int32_t *day) {
  IntEdit e{dlgItem(d, id), day};
  fShowDateField(&e, day);
}

/* The level combo with the chosen level's name, the zone combo with name on that level. */
void fillPlaces(void *d, const char *zoneName) {
  // The order matters: the zone combo is filled for the level just chosen, and the number shown is
  // that of the zone just chosen.
  S.level = FillLevelCombo(dlgItem(d, IDC_TC_LEVEL), S.level ? S.level->name : "");
  S.zone = FillZoneCombo(dlgItem(d, IDC_TC_ZONE), zoneName, S.level);
  showZoneNumber(d);
}

/* Days of the plot in order (365 wraps to 1). */
std::vector<int> plotDays() {
  std::vector<int> days;
  // From day 364 to day 2 this gives 364, 365, 1, 2. The day is added before the test, so the list
  // has at least one entry, which callers of front() and back() rely on.
  for (int day = S.firstDay;; day = day % 365 + 1) {
    days.push_back(day);
    // The size test ends the loop when lastDay is a day the count never meets, such as 0.
    if (day == S.lastDay || days.size() > 365) break;
  }
  return days;
}

}  // namespace

int TempChartOpen(void *d) {
  Zone *z = CtmChartStartZone();
  if (!z) {
    ShowMessage(WARNING, "There are no zones to plot.", "");
    return 1;
  }
  S.firstDay = S.lastDay = SimResults.day;
  S.unit = (int16_t)ShownUnitIndex(UNIT_TEMPERATURE, PrjRunControl.uT);
  fFillUnitsCombo(dlgItem(d, IDC_TC_UNITS), UNIT_TEMPERATURE, UnitNameList(UNIT_TEMPERATURE),
                  UnitName(UNIT_TEMPERATURE, S.unit));
  S.level = z->level;
  S.zone = z;
  // Lists left from an earlier opening go before the starting zone is added. The ambient flag is
  // not reset.
  TempChartEnd();
  fillPlaces(d, z->name);
  fieldCheck(dlgItem(d, IDC_TC_AMBIENT), S.ambient);
  addZone(z);
  fillItemList(d, zoneLabel(z));
  const bool results = SimFileIsOpen() && SimResults.zfres;
  if (results) {
    S.firstDay = S.lastDay = SimResults.startDay;
    // Copies, because the date field takes a pointer to its value; the From and To fields are tied
    // to the state itself.
    int32_t first = SimResults.startDay, last = SimResults.endDay;
    showDay(d, IDC_TC_FIRST_RESULT, &first);
    showDay(d, IDC_TC_LAST_RESULT, &last);
    showDay(d, IDC_TC_FROM, &S.firstDay);
    showDay(d, IDC_TC_TO, &S.lastDay);
  }
  for (int id : {IDC_TC_FIRST_RESULT, IDC_TC_LAST_RESULT, IDC_TC_FROM, IDC_TC_TO}) fShowNA(dlgItem(d, id), !results);
  S.comment[0] = '\0';
  enablePlot(d);
  return 0;
}

void TempChartCommand(void *d, int id) {
  switch (id) {
    case IDC_TC_ADD: {
      if (!S.zone) break;
      // The list box is refilled only when the zone was really added, with the new entry selected.
      if (addZone(S.zone)) fillItemList(d, zoneLabel(S.zone));
      enablePlot(d);
      break;
    }
    case IDC_TC_REMOVE:
      if (RemoveSelectedChartItem(dlgItem(d, IDC_TC_LIST), &S.items, &S.legend)) enablePlot(d);
      break;
    case IDC_TC_AMBIENT:
      S.ambient = !S.ambient;
      fieldCheck(dlgItem(d, IDC_TC_AMBIENT), S.ambient);
      enablePlot(d);
      break;
    case IDC_TC_PLOT: BuildTemperatureChart(d, S.comment); break;
  }
}

int ChoosePlotPlace(void *d, int id, int levelId, int zoneId, Level **level, Zone **zone) {
  char name[64];
  // Returning 0 for other controls lets a caller offer any id and act only on a 1.
  if (id != levelId && id != zoneId) return 0;
  listSelectedText(dlgItem(d, id), name, (int)sizeof name);
  if (id == levelId) {
    *level = FillLevelCombo(dlgItem(d, levelId), name);
    *zone = FillZoneCombo(dlgItem(d, zoneId), *zone ? (*zone)->name : "", *level);
  } else {
    *zone = FillZoneCombo(dlgItem(d, zoneId), name, *level);
  }
  return 1;
}

void TempChartChoice(void *d, int id) {
  if (id == IDC_TC_UNITS) {
    int u = listSelection(dlgItem(d, IDC_TC_UNITS));
    // With no valid selection the previous unit stays.
    if (u >= 0 && u < UnitCount(UNIT_TEMPERATURE)) S.unit = (int16_t)u;
  } else if (ChoosePlotPlace(d, id, IDC_TC_LEVEL, IDC_TC_ZONE, &S.level, &S.zone)) {
    showZoneNumber(d);
  }
}

void TempChartField(void *d, int id) {
  if (id == IDC_TC_COMMENT) {
    fieldGet(dlgItem(d, id), S.comment, 127);
    return;
  }
  if (!SimFileIsOpen() || !SimResults.zfres) return;
  if (id == IDC_TC_FROM) {
    IntEdit e{dlgItem(d, id), &S.firstDay};
    // Each date is read with the other as one limit and the end of the results as the other limit.
    fReadDateField(&e, SimResults.startDay, S.lastDay);
  } else if (id == IDC_TC_TO) {
    IntEdit e{dlgItem(d, id), &S.lastDay};
    fReadDateField(&e, S.firstDay, SimResults.endDay);
  }
}

void TempChartEnd(void) {
  S.items = OListFree(S.items);
  S.legend = OListFree(S.legend);
}

int ReadTemperatureDay(int day, int offset, int steps, const std::vector<int32_t> &keys, int ambient,
                       PlotDescription *d) {
  int failed = 0;
  // The readers below take only a step number, so the day must be positioned first.
  if (PositionResultDay(day) < 0) return 1;
  for (size_t k = 0; k < keys.size(); k++) {
    std::vector<double> &y = d->series[k].y;
    for (int ti = 0; ti < steps; ti++) {
      SimNodeRecord r;
      // A failed read gives up this series for this day only; the remaining series are still
      // tried.
      if (!read_zone_results(keys[k], ti, &r)) {
        failed = 1;
        break;
      }
      y[(size_t)(offset + ti)] = r.T;
    }
  }
  if (ambient) {
    std::vector<double> &y = d->series[keys.size()].y;
    for (int ti = 0; ti < steps; ti++) {
      if (!read_ambient_results(ti)) {
        failed = 1;
        break;
      }
      // read_ambient_results returns just success; the temperature is picked up from the shared
      // results state.
      y[(size_t)(offset + ti)] = SimResults.timw.Ta;
    }
  }
  return failed;
}

int MakeTemperatureGraph(PlotDescription *d, PlotOptions *o) {
  if (!SimFileIsOpen()) return 1;
  const int shown = SimResults.day;
  const std::vector<int> days = plotDays();
  std::vector<int> steps;
  // Starts at 1 for the closing step. Two days of 288 steps give n = 577: the first day fills
  // values 0 to 287, the last, with 289 steps, 288 to 576.
  int64_t n = 1;
  for (int day : days) {
    int last = PositionResultDay(day);
    if (last < 0) {
      PositionResultDay(shown);
      return 1;
    }
    steps.push_back(last);
    n += last;
  }
  steps.back() += 1;  // the plot's last day gives its closing step too
  *d = PlotDescription{};
  d->title = "Transient Temperature Results";
  d->xTitle = "Time of Day [hour]";
  d->yTitle = yTitle();
  d->comment = S.comment;
  d->points = (int32_t)n;
  std::vector<int32_t> keys;
  std::vector<std::string> names;
  for (const OListNode *i = S.items, *l = S.legend; i && l; i = i->next, l = l->next) {
    keys.push_back(i->key);
    names.push_back(OListLabel(l));
  }
  const size_t count = keys.size() + (S.ambient ? 1 : 0);
  // Only the first day of the results can begin after midnight, at startTime; a plot from another
  // day starts at 0.
  const double t0 = days.front() == SimResults.startDay ? SimResults.startTime : 0;
  for (size_t k = 0; k < count; k++) {
    PlotSeries s;
    s.name = (k < keys.size() ? names[k] : std::string("Ambient")) + unitSuffix();
    s.yKind = UNIT_TEMPERATURE;
    s.yUnit = S.unit;
    // Y starts as all holes, so a value that is never read shows as a gap instead of a zero.
    if (!ChartAllocArray(s.x, (size_t)n, 0.0, "GrphTemps") || !ChartAllocArray(s.y, (size_t)n, CHART_HOLE, "GrphTemps")) {
      *d = PlotDescription{};
      PositionResultDay(shown);
      return 1;
    }
    // Time runs on across days without wrapping: with t0 = 0 and dt = 300, point 12 is 3600 s and
    // point 288 is 86400 s.
    for (int64_t i = 0; i < n; i++) s.x[(size_t)i] = t0 + (double)i * SimResults.dt;
    d->series.push_back(std::move(s));
  }
  int offset = 0;
  for (size_t k = 0; k < days.size(); k++) {
    // The result is ignored on purpose of the holes: an unreadable record leaves a gap and the
    // chart is still built.
    ReadTemperatureDay(days[k], offset, steps[k], keys, S.ambient, d);
    offset += steps[k];
  }
  *o = PlotOptions{};
  // PlotOptions defaults to a logarithmic Y axis and padding, so both are switched off here.
  o->logY = o->logX = 0;
  o->xMode = 3;
  o->pad = 0;
  o->firstDay = days.front();
  o->lastDay = days.back();
  PositionResultDay(shown);
  return 0;
}

int BuildTemperatureChart(void *dlg, const char *comment) {
  // The Plot button passes S.comment itself, and snprintf must not copy a buffer onto itself. A
  // null comment becomes empty text.
  if (comment != S.comment) snprintf(S.comment, sizeof S.comment, "%s", comment ? comment : "");
  PlotDescription d;
  PlotOptions o;
  if (MakeTemperatureGraph(&d, &o)) return 1;
  return ShowResultGraph(dlg, d, o);
}
