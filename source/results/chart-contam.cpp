// chart-contam: see chart-contam.h. The loader reads record by record through the SIM
// reader's positioned day (PositionResultDay) and leaves the day on display positioned
// again; the dialog rules reach their controls through field-io only.
#include "chart-contam.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "UNITS.h"
#include "chart-show.h"
#include "editor-services.h"
#include "error-trap.h"
#include "export-dialog.h"
#include "list-fills.h"
#include "prj-read.h"
#include "psychro.h"
#include "result-days.h"
#include "show-message.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "time-convert.h"
#include "wutils.h"

// Runs the contaminant chart from dialog to finished chart. The dialog's commands write their
// choices into the shared CtmChart: zone and legend lists, days, contaminant, unit, moisture form
// and header texts. LoadCtmChartValues then reads those choices and fills a CtmChartData with one
// time axis and a row of Y per series, and ShowCtmChart turns that into a Chart. CtmDlgOpen has to
// run before the other dialog calls, since it sets the defaults they build on, and
// CtmChartFreeLists empties the two lists when the dialog is done.
CtmChartChoices CtmChart;

namespace {

enum { AHS_ZONE = 0x08 };

const SimResultsT &R = SimResults;

// Null when the index is outside the species list, which also covers a project without species.
const Species *contaminant() { return CtmChart.c >= 0 && CtmChart.c < nctm ? Ctm[CtmChart.c] : nullptr; }

bool isWater(const Species *sp) { return sp && strcmp(sp->head.name, "H2O") == 0; }

Zone *zoneNumbered(int32_t nr) { return PlacedRecord(ZnLst, nr); }

/* A shown value of water mass fraction or another contaminant's concentration x. */
double shownConcentration(float x) {
  // The conversion depends on the global unitSpecies, so it is set before each value.
  unitSpecies = contaminant();
  // Mass fraction is per mass of moist air, humidity ratio per mass of dry air: 0.02 becomes 0.02
  // / 0.98, about 0.0204.
  if (CtmChart.moisture == CTM_HUMIDITY_RATIO) x = x / (1.0f - x);
  return ConvertUnits(x, 1, CtmChart.unitKind, CtmChart.unitIndex);
}

/* One series over the day's m steps into y: the zone whose SIM node is key, or the
 * ambient; false when a record cannot be read. conc takes a zone record's values. */
bool readSeries(bool ambient, int32_t key, int m, std::vector<float> &conc, double *y) {
  const int c = CtmChart.c;
  for (int ti = 0; ti < m; ti++) {
    float x, T = 0, P = 0;
    if (ambient) {
      if (!read_ambient_results(ti)) return false;
      x = R.ambientConc[c];
      T = R.timw.Ta;
      P = R.timw.Pb;
    } else {
      if (!read_zone_conc(key, ti, conc.data())) return false;
      x = conc[(size_t)c];
      // Temperature and pressure are read only for relative humidity, so the other forms work
      // without zone flow results.
      if (CtmChart.moisture == CTM_RELATIVE_HUMIDITY) {
        SimNodeRecord z;
        // The ambient record comes along for its barometric pressure, to which the zone's own
        // pressure is added below.
        if (!read_ambient_results(ti) || !read_zone_results(key, ti, &z)) return false;
        T = z.T;
        P = R.timw.Pb + z.P;
      }
    }
    y[ti] = CtmChart.moisture == CTM_RELATIVE_HUMIDITY ? RelativeHumidity(x, T, P) * 100.0 : shownConcentration(x);
  }
  return true;
}

/* ---- the dialog ---- */

FieldHandle item(void *d, int id) { return dlgItem(d, id); }

/* The current zone: its number shown, both templates keyed and labelled by it. */
void setCurrentZone(void *d, Zone *z) {
  // Each change of zone goes through here, so the number field and the keys and labels of both
  // list templates stay in step. Without a zone the key is 0 and the label empty.
  CtmChart.zone = z;
  char text[16] = "";
  if (z) snprintf(text, sizeof text, "%d", (int)z->nr);
  fieldSet(item(d, IDC_CTM_ZONE_NR), text);
  int32_t key = z ? z->simNode : 0;
  CtmChart.zoneItem.head.key = CtmChart.legendItem.head.key = key;
  char label[OLIST_ITEM_LABEL] = "";
  if (z) CtmZoneLabel(z, label, sizeof label);
  snprintf(CtmChart.zoneItem.label, sizeof CtmChart.zoneItem.label, "%s", label);
  snprintf(CtmChart.legendItem.label, sizeof CtmChart.legendItem.label, "%.47s", label);
}

void dateHeader() {
  char *h = CtmChart.header[1];
  int n = snprintf(h, CTM_HEADER_CHARS, "Date: %s", dayToDate(CtmChart.fromDay));
  // The second date is added only for a range, and only if the first text fitted; otherwise h + n
  // would lie past the buffer.
  if (CtmChart.toDay != CtmChart.fromDay && n > 0 && n < CTM_HEADER_CHARS)
    snprintf(h + n, (size_t)(CTM_HEADER_CHARS - n), " - %s", dayToDate(CtmChart.toDay));
}

void enablePlot(void *d) { fieldEnable(item(d, IDC_CTM_PLOT), CtmChart.zones || CtmChart.ambient); }

void fillUnits(void *d) {
  const Species *sp = contaminant();
  unitSpecies = sp;
  fFillUnitsCombo(item(d, IDC_CTM_UNITS), CtmChart.unitKind, UnitNameList(CtmChart.unitKind),
                  UnitName(CtmChart.unitKind, CtmChart.unitIndex));
}

/* The selected contaminant becomes the current one with its own unit. */
void takeContaminant(int c) {
  // The unit kind and index are taken from the new species, so the unit list and axis title have
  // to be refreshed after this call.
  CtmChart.c = c;
  const Species *sp = contaminant();
  CtmChart.unitKind = ConcUnitKind(sp);
  CtmChart.unitIndex = sp ? ShownUnitIndex(CtmChart.unitKind, sp->u[0]) : 0;
}

void checkMoisture(void *d) {
  // The three button ids are consecutive and in the order of the moisture values 0 to 2.
  for (int k = 0; k < 3; k++) fieldCheck(item(d, IDC_CTM_MASS_FRACTION + k), CtmChart.moisture == k);
}

void readDate(void *d, int id) {
  // Each date gets the other as its inner limit: From runs from firstDay to toDay, To from fromDay
  // to lastDay.
  IntEdit from{item(d, IDC_CTM_FROM), &CtmChart.fromDay}, to{item(d, IDC_CTM_TO), &CtmChart.toDay};
  if (id == IDC_CTM_FROM)
    fReadDateField(&from, CtmChart.firstDay, CtmChart.toDay);
  else
    fReadDateField(&to, CtmChart.fromDay, CtmChart.lastDay);
  dateHeader();
}

void addZone(void *d) {
  if (!CtmChart.zone || CtmChart.zone->simNode < 1) return;   // not in the SIM file
  // Rebuilds both templates from the zone, so the entries put in the two lists carry the same key
  // and label.
  setCurrentZone(d, CtmChart.zone);
  OListNode *taken = OListInsert(&CtmChart.zones, &CtmChart.zoneItem, OLIST_ITEM);
  OListInsert(&CtmChart.legend, &CtmChart.legendItem, OLIST_LEGEND);
  if (taken) FillChartItemListBox(item(d, IDC_CTM_ZONES), CtmChart.zones, CtmChart.zoneItem.label);
  enablePlot(d);
}

void levelChanged(void *d) {
  char name[NAMELEN];
  if (listSelectedText(item(d, IDC_CTM_LEVEL), name, sizeof name) < 0) return;
  Level *l = FillLevelCombo(item(d, IDC_CTM_LEVEL), name);
  if (!l) return;
  CtmChart.level = l;
  // The old zone's name is passed on as the preferred choice for the new level; the zone that the
  // fill returns becomes the current one.
  const char *keep = CtmChart.zone ? CtmChart.zone->name : "";
  setCurrentZone(d, FillZoneCombo(item(d, IDC_CTM_ZONE), keep, CtmChart.level));
}

void zoneChanged(void *d) {
  char name[ZONE_NAMELEN + 1];
  if (listSelectedText(item(d, IDC_CTM_ZONE), name, sizeof name) < 0) return;
  setCurrentZone(d, FillZoneCombo(item(d, IDC_CTM_ZONE), name, CtmChart.level));
}

void contaminantChanged(void *d) {
  // The position in the list is used directly as the species index, so the list must keep the
  // order of Ctm.
  int sel = listSelection(item(d, IDC_CTM_SPECIES));
  if (sel < 0 || sel >= nctm) return;
  takeContaminant(sel);
  fillUnits(d);
  // Comes before the axis title, which depends on the moisture form chosen here.
  UpdateMoistureUnitButtons(d);
  SetCtmYAxisTitle();
}

}  // namespace

/* ---- choices and labels ---- */

Zone *CtmChartStartZone(void) {
  // The zone under the cursor wins unless the cell is a wall. Otherwise the first listed zone
  // without the AHS_ZONE flag is taken, and null is returned if there is none.
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  if (SketchGrid.cur.zones && r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols &&
      !(SketchGrid.cur.walls && SketchGrid.cur.walls(r, c)))
    if (Zone *z = zoneNumbered(SketchGrid.cur.zones(r, c))) return z;
  // Empty slots can occur in the list, so each one is tested before use.
  for (int i = 1; i <= ZnLst.count && i <= ZnLst.vec.hi; i++)
    if (ZnLst.vec[i] && !(ZnLst.vec[i]->f & AHS_ZONE)) return ZnLst.vec[i];
  return nullptr;
}

Zone *CtmChartCommandZone(void) {
  Zone *z = CtmChartStartZone();
  if (!z) ShowMessage(WARNING, "There are no zones to plot.", "");
  return z;
}

void CtmZoneLabel(const Zone *z, char *out, int size) {
  snprintf(out, (size_t)size, "%4d: %5s\\%5s", (int)z->nr, z->level ? z->level->name : "", z->name);
}

// s is the time span in seconds and K the number of ticks per hour. A span of 600 gives K = 60, a
// tick each 60 seconds; 3600 gives K = 6, a tick each 600 seconds; a whole day of 86400 gives
// hourly ticks labelled with the hour alone.
void CtmTickRule(int64_t s, double *spacing, const char **format) {
  int K = s < 660 ? 60 : s < 720 ? 1 : s < 1320 ? 30 : s < 1800 ? 1 : s < 3300 ? 12 : s < 3600 ? 1 : s < 5400 ? 6
        : s < 9900 ? 4 : 1;
  *spacing = 3600.0 / K;
  *format = K > 1 ? "%H:%M" : "%H";
}

void SetCtmYAxisTitle(void) {
  const Species *sp = contaminant();
  const char *unit = UnitName(CtmChart.unitKind, CtmChart.unitIndex);
  char *t = CtmChart.yTitle;
  if (CtmChart.moisture == CTM_HUMIDITY_RATIO)
    snprintf(t, CTM_HEADER_CHARS, "Humidity Ratio [%s]", unit);
  else if (CtmChart.moisture == CTM_RELATIVE_HUMIDITY)
    snprintf(t, CTM_HEADER_CHARS, "%% Relative Humidity");
  else
    snprintf(t, CTM_HEADER_CHARS, "%s concentration [%s]", sp ? sp->head.name : "", unit);
}

/* ---- the loader ---- */

int LoadCtmChartValues(CtmChartData *out) {
  *out = CtmChartData{};
  // out has already been cleared, so a refusal here or further down leaves it empty, not half
  // filled.
  if (R.fd < 0 || !R.zcres || !contaminant() || R.dt <= 0) return 1;
  // Only zones need the zone results for relative humidity; the ambient takes its temperature and
  // pressure from the weather record.
  if (CtmChart.moisture == CTM_RELATIVE_HUMIDITY && CtmChart.zones && !R.zfres) return 1;
  // Must be made before the first PositionResultDay: its destructor brings back the displayed day
  // on each return below.
  ShownResultStep shown;
  const std::vector<int> days = ChartPlotDays(CtmChart.fromDay, CtmChart.toDay);
  if (days.empty()) return 1;
  std::vector<int> steps;
  // Starts at 1 for the closing point at the end of the last day: two days of 24 steps make N =
  // 49.
  int64_t N = 1;
  for (int day : days) {
    int n = PositionResultDay(day);
    if (n < 0) return 1;
    steps.push_back(n);
    N += n;
  }
  const int S = OListCount(CtmChart.zones) + (CtmChart.ambient ? 1 : 0);
  CtmChartData d;
  // Y holds S rows of N values one after the other, so value i of series k is at k * N + i.
  if (!ChartAllocArray(d.X, (size_t)N) || !ChartAllocArray(d.Y, (size_t)S * (size_t)N)) {
    ShowMessage(ERROR_SEV, "Not enough memory to show graph.", "");
    return 1;
  }
  d.S = S;
  d.N = (int)N;
  // The simulation may begin partway through its first day; a plot that starts on another day
  // starts at midnight.
  const int32_t t0 = CtmChart.fromDay == R.startDay ? R.startTime : 0;
  // Time runs on over midnight instead of starting again: with t0 = 0 and hourly steps, point 25
  // is at 90000 seconds.
  for (int64_t i = 0; i < N; i++) d.X[(size_t)i] = (double)t0 + (double)i * R.dt;
  std::vector<float> conc((size_t)R.nctm);
  int64_t o = 0;
  for (size_t j = 0; j < days.size(); j++) {
    const int n = PositionResultDay(days[j]);
    // The arrays were sized from the first pass, so a day with a different step count now would
    // write outside its part of the row.
    if (n != steps[j]) return 1;
    // Only the last day reads its closing step. On earlier days that moment is step 0 of the next
    // day and would be stored twice.
    const int m = n + (j + 1 == days.size() ? 1 : 0);
    int k = 0;
    // o is the number of points already filled by earlier days. With N = 49, the second day of
    // series 1 starts at 49 + 24 = 73.
    for (const OListNode *p = CtmChart.zones; p; p = p->next, k++)
      if (!readSeries(false, p->key, m, conc, &d.Y[(size_t)(k * N + o)])) return 1;
    if (CtmChart.ambient && !readSeries(true, 0, m, conc, &d.Y[(size_t)(k * N + o)])) return 1;
    o += m;
  }
  // Zone labels come first. A legend shorter than the zone list is filled up with empty labels,
  // which keeps "Ambient" at index S - 1, the row read last.
  for (const OListNode *p = CtmChart.legend; p && (int)d.labels.size() < S; p = p->next) d.labels.push_back(OListLabel(p));
  while ((int)d.labels.size() < S - (CtmChart.ambient ? 1 : 0)) d.labels.push_back("");
  if (CtmChart.ambient) d.labels.push_back("Ambient");
  for (int k = 0; k < 3; k++) d.header[k] = CtmChart.header[k];
  d.xTitle = "Time of Day";
  d.yTitle = CtmChart.yTitle;
  const char *format;
  // The tick spacing follows the length of the last plotted day, not of the whole range.
  CtmTickRule((int64_t)R.dt * steps.back(), &d.tickSpacing, &format);
  d.timeFormat = format;
  *out = std::move(d);
  return 0;
}

/* ---- the dialog ---- */

void UpdateMoistureUnitButtons(void *d) {
  const bool water = isWater(contaminant());
  // A change of contaminant resets the moisture form: humidity ratio for water, mass fraction for
  // the rest, whose buttons are disabled.
  CtmChart.moisture = water ? CTM_HUMIDITY_RATIO : CTM_MASS_FRACTION;
  fieldEnable(item(d, IDC_CTM_MASS_FRACTION), water);
  fieldEnable(item(d, IDC_CTM_HUMIDITY_RATIO), water);
  // Relative humidity needs the zones' temperatures and pressures.
  fieldEnable(item(d, IDC_CTM_RH), water && R.zfres);
  checkMoisture(d);
}

void CtmDlgOpen(void *d, Zone *start) {
  // The contaminant comes first because the moisture buttons, axis title and unit list filled
  // below are all derived from it.
  takeContaminant(0);
  CtmChart.fromDay = CtmChart.toDay = R.day > 0 ? R.day : 1;
  CtmChart.zones = OListFree(CtmChart.zones);
  CtmChart.legend = OListFree(CtmChart.legend);
  CtmChart.level = start ? start->level : nullptr;
  snprintf(CtmChart.header[0], CTM_HEADER_CHARS, "NORVEL Project: %.100s.prj", ProjectName);
  dateHeader();
  CtmChart.header[2][0] = '\0';
  fFillSpeciesCombo(item(d, IDC_CTM_SPECIES), contaminant(), 0);
  UpdateMoistureUnitButtons(d);
  SetCtmYAxisTitle();
  fillUnits(d);
  FillLevelCombo(item(d, IDC_CTM_LEVEL), CtmChart.level ? CtmChart.level->name : nullptr);
  Zone *z = FillZoneCombo(item(d, IDC_CTM_ZONE), start ? start->name : nullptr, CtmChart.level);
  // The start zone takes precedence over the one the list fill returned, which serves only when no
  // start zone was given.
  setCurrentZone(d, start ? start : z);
  fieldCheck(item(d, IDC_CTM_AMBIENT), CtmChart.ambient);
  // The lists were emptied above, so the dialog opens with the current zone as its one plotted
  // item, provided it has a node in the results.
  if (CtmChart.zone && CtmChart.zone->simNode > 0) {
    OListInsert(&CtmChart.zones, &CtmChart.zoneItem, OLIST_ITEM);
    OListInsert(&CtmChart.legend, &CtmChart.legendItem, OLIST_LEGEND);
  }
  FillChartItemListBox(item(d, IDC_CTM_ZONES), CtmChart.zones, CtmChart.zoneItem.label);
  const bool any = R.fd >= 0 && (R.pfres || R.zfres || R.zcres);
  CtmChart.firstDay = any ? R.startDay : CtmChart.fromDay;
  CtmChart.lastDay = any ? R.endDay : CtmChart.toDay;
  // With results at hand the range becomes their first day, replacing the displayed day set
  // earlier.
  if (any) {
    CtmChart.fromDay = CtmChart.toDay = CtmChart.firstDay;
    dateHeader();   // the header names the days plotted
  }
  IntEdit dates[] = {{item(d, IDC_CTM_FIRST_DAY), &CtmChart.firstDay}, {item(d, IDC_CTM_LAST_DAY), &CtmChart.lastDay},
                     {item(d, IDC_CTM_FROM), &CtmChart.fromDay}, {item(d, IDC_CTM_TO), &CtmChart.toDay}};
  for (IntEdit &e : dates) {
    if (any)
      fShowDateField(&e, e.value);
    else
      fShowNA(e.field, 1);
  }
  fieldEnable(item(d, IDC_CTM_ALL), 0);
  fieldEnable(item(d, IDC_CTM_FORMAT), 0);
  // Printing stays off until CtmDlgChartShown reports that a chart window exists.
  fieldEnable(item(d, IDC_CTM_PRINT), 0);
  enablePlot(d);
}

// Carries out one control's command and tells the caller what to do next: load and show the chart,
// close, or stay open. Plotting itself is left to the caller.
int CtmDlgCommand(void *d, int id) {
  switch (id) {
    case IDC_CTM_PLOT: return CTM_DLG_PLOT;
    case IDC_CTM_DONE: CtmChartFreeLists(); return CTM_DLG_DONE;
    case IDC_CTM_AMBIENT:
      CtmChart.ambient = !CtmChart.ambient;
      fieldCheck(item(d, IDC_CTM_AMBIENT), CtmChart.ambient);
      enablePlot(d);
      break;
    case IDC_CTM_REMOVE:
      RemoveSelectedChartItem(item(d, IDC_CTM_ZONES), &CtmChart.zones, &CtmChart.legend);
      enablePlot(d);
      break;
    case IDC_CTM_ADD: addZone(d); break;
    case IDC_CTM_FROM:
    case IDC_CTM_TO: readDate(d, id); break;
    case IDC_CTM_LEVEL: levelChanged(d); break;
    case IDC_CTM_ZONE: zoneChanged(d); break;
    case IDC_CTM_SPECIES: contaminantChanged(d); break;
    case IDC_CTM_UNITS: {
      int sel = listSelection(item(d, IDC_CTM_UNITS));
      // A missing or out of range selection keeps the former unit; the title is rebuilt either
      // way.
      if (sel >= 0 && sel < UnitCount(CtmChart.unitKind)) CtmChart.unitIndex = sel;
      SetCtmYAxisTitle();
      break;
    }
    case IDC_CTM_MASS_FRACTION:
    case IDC_CTM_HUMIDITY_RATIO:
    case IDC_CTM_RH:
      // Relies on the consecutive button ids: the distance from the first one is the moisture
      // value.
      CtmChart.moisture = id - IDC_CTM_MASS_FRACTION;
      checkMoisture(d);
      SetCtmYAxisTitle();
      break;
    case IDC_CTM_COMMENT: {
      char text[CTM_COMMENT_CHARS + 1];
      fieldGet(item(d, IDC_CTM_COMMENT), text, sizeof text);
      snprintf(CtmChart.header[2], CTM_HEADER_CHARS, "%s", text);
      break;
    }
  }
  return CTM_DLG_STAY;
}

void CtmDlgChartShown(void *d, int windowExists) { fieldEnable(item(d, IDC_CTM_PRINT), windowExists); }

void CtmChartFreeLists(void) {
  CtmChart.zones = OListFree(CtmChart.zones);
  CtmChart.legend = OListFree(CtmChart.legend);
}

/* ---- the chart ---- */

int ShowCtmChart(Chart &chart, const CtmChartData &d) {
  if (d.S < 1 || d.N < 1) return 1;
  // Built in a local chart and moved out at the end, so a failure leaves the caller's chart as it
  // was.
  Chart c;
  // The times carry the time zone offset, which the axis labels take off again.
  const int64_t offset = ChartZoneOffset();
  std::vector<double> x;
  // had carries the first failure through both loops and stops them, so one message covers all the
  // arrays.
  bool had = ChartAllocArray(x, (size_t)d.N);
  for (int i = 0; had && i < d.N; i++) x[(size_t)i] = (double)(offset + (int64_t)d.X[(size_t)i]);
  for (int k = 0; had && k < d.S; k++) {
    c.series.emplace_back();
    ChartSeries &s = c.series.back();
    // Each series gets its own copy of the times and its row of Y, so the chart does not depend on
    // d afterwards.
    had = ChartCopyArray(s.x, x.data(), x.size()) && ChartCopyArray(s.y, &d.Y[(size_t)k * d.N], (size_t)d.N);
    s.color = ChartSeriesColor((size_t)k);
    if ((size_t)k < d.labels.size()) s.label = d.labels[(size_t)k];
  }
  if (!had) {
    ShowMessage(ERROR_SEV, "Not enough memory to show graph.", "");
    return 1;
  }
  c.headerLines.assign(d.header, d.header + 3);
  c.legendOutside = true;
  c.grid = true;
  c.gridColor = 0xBEBEBE;
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = d.timeFormat;
  // Has to match the offset added to the x values above, or the labels would be shifted by the
  // time zone.
  c.x.timeOffset = ChartZoneOffset();
  c.x.tickStep = d.tickSpacing;
  c.x.title = d.xTitle;
  c.y.title = d.yTitle;
  // Pins the bottom of the Y axis to zero, so the curves are seen against zero and not just their
  // own range.
  c.y.fixedMin = true;
  c.y.min = 0.0;
  chart = std::move(c);
  return 0;
}

// Returns 1 if either loading or building fails, with chart unchanged in both cases.
int LoadCtmChart(Chart &chart) {
  CtmChartData d;
  if (LoadCtmChartValues(&d)) return 1;
  return ShowCtmChart(chart, d);
}
