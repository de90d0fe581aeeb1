// chart-exposure: see chart-exposure.h.
#include "chart-exposure.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "UNITS.h"
#include "chart-show.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "exposure-results.h"
#include "field-io.h"
#include "list-fills.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-days.h"
#include "sim-file.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "string-util.h"
#include "time-convert.h"
#include "wutils.h"

// Shared by every step of the dialog: ExposChartOpen fills it, ExposChartStep, ExposChartField and
// ExposChartCommand change it, and ExposChartDone frees its lists and day buffer.
// LoadExposChartData turns the choices held here into plain chart data, and SetExposChart turns
// that data into a chart without looking at this state. The lists occupants and legend must hold
// the same keys in the same order, since values are read along one and labels along the other.
ExposChartState ExposChart;

namespace {

// Alias for the dialog state. The field S of CtmChartData, written d.S further down, is unrelated:
// it counts series.
ExposChartState &S = ExposChart;

FieldHandle item(void *dlg, int id) { return dlgItem(dlg, id); }

/* Both templates: key the occupant's number, label "%4d" with it. */
void setTemplates(int32_t number) {
  // One key goes into both templates because the list-box node and the legend node of an occupant
  // are paired by it.
  S.occupantItem.head.key = S.legendItem.head.key = number;
  snprintf(S.occupantItem.label, sizeof S.occupantItem.label, "%4d", (int)number);
  snprintf(S.legendItem.label, sizeof S.legendItem.label, "%4d", (int)number);
}

const Exposure *occupantRecord(int32_t number) { return PlacedRecord(PxLst, number); }

void buildDateLine() {
  // A day of 0 leaves only the label, and the second date appears only when it differs from the
  // first, so a one-day plot shows one date.
  S.header[1] = std::string("Date: ") + (S.plotFrom > 0 ? dayToDate(S.plotFrom) : "");
  if (S.plotTo != S.plotFrom && S.plotTo > 0) S.header[1] += std::string(" - ") + dayToDate(S.plotTo);
}

void buildYTitle() {
  const char *name = S.c >= 0 && S.c < nctm ? Ctm[S.c]->head.name : "";
  S.yTitle = std::string(name) + " concentration [" + S.unitText + "]";
}

/* The contaminant's own unit, shown in the units combo; a stored index outside the kind
 * shows SI. */
void takeContaminant(void *dlg, int c) {
  // An index outside 0..nctm-1 falls back to contaminant 0. Without contaminants sp stays null and
  // the unit index is 0.
  S.c = c >= 0 && c < nctm ? c : 0;
  const Species *sp = nctm > 0 ? Ctm[S.c] : nullptr;
  S.unitKind = ConcUnitKind(sp);
  S.unitIndex = sp ? ShownUnitIndex(S.unitKind, sp->u[0]) : 0;
  S.unitText = UnitName(S.unitKind, S.unitIndex);
  fFillUnitsCombo(item(dlg, IDC_EXP_UNITS), S.unitKind, UnitNameList(S.unitKind), S.unitText.c_str());
  // Comes last because the title is put together from S.c and S.unitText, both set just above.
  buildYTitle();
}

// An empty list disables the button; LoadExposChartData also returns 1 for it.
void enablePlot(void *dlg) { fieldEnable(item(dlg, IDC_EXP_PLOT), S.occupants != nullptr); }

/* Inserts the current occupant into both lists; shown when the list-box list took it. */
void addOccupant(void *dlg) {
  if (!S.current) return;
  // Null means the list refused the node, as it does for an occupant already in it; the list box
  // then needs no refill.
  OListNode *taken = OListInsert(&S.occupants, &S.occupantItem, OLIST_ITEM);
  OListInsert(&S.legend, &S.legendItem, OLIST_LEGEND);
  if (taken) FillChartItemListBox(item(dlg, IDC_EXP_LIST), S.occupants, S.occupantItem.label);
  enablePlot(dlg);
}

void applyOccupant(void *dlg) {
  S.current = occupantRecord(S.occupant);
  // Without a record the description and the templates stay those of the earlier occupant, but
  // addOccupant inserts nothing while S.current is null.
  if (!S.current) return;
  fieldSet(item(dlg, IDC_EXP_DESC), S.current->desc);
  setTemplates(S.occupant);
}

void showOccupantNumber(void *dlg) {
  IntEdit e = {item(dlg, IDC_EXP_NUMBER), &S.occupant};
  fShowIntField(&e, &S.occupant);
}

}  // namespace

int32_t ExposChartCursorOccupant(void) {
  const int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const CellSet &g = SketchGrid.cur;
  if (!g.sketch || !g.paths || r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return 0;
  if (g.sketch(r, c) != IK_OCCUPANT) return 0;
  return g.paths(r, c) > 0 ? g.paths(r, c) : 1;
}

void ExposChartOpen(void *dlg, int32_t cursorOccupant) {
  S.count = PxLst.count;
  // Frees what an earlier opening left. It also sets S.current to null, so it must run before the
  // current occupant is looked up.
  ExposChartDone();
  // Provisional dates: when the SIM file has results, both become the first result day further
  // down.
  S.plotFrom = S.plotTo = ResultsState.day;
  S.firstDay = SimResults.startDay;
  S.lastDay = SimResults.endDay;
  S.occupant = cursorOccupant > 0 ? cursorOccupant : 1;
  // A cursor number past the count falls back to occupant 1, so 5 in a project of 3 opens on 1; a
  // project without occupants gives 0.
  if (S.occupant > S.count) S.occupant = S.count > 0 ? 1 : 0;
  S.current = occupantRecord(S.occupant);
  S.header[0] = std::string("NORVEL Project: ") + ProjectName + ".prj";
  buildDateLine();
  S.header[2].clear();
  S.c = 0;
  S.unitText.clear();
  int32_t count = S.count;
  IntEdit countField = {item(dlg, IDC_EXP_COUNT), &count};
  fShowIntField(&countField, &count);
  // Stricter than anyResults below: the occupant number needs the zcres flag and a last step above
  // 1, while the dates need just one of the three result flags.
  const bool results = SimFileIsOpen() && SimResults.lastStep > 1 && SimResults.zcres;
  if (S.occupant > 0 && S.current && results) {
    showOccupantNumber(dlg);
    fieldSet(item(dlg, IDC_EXP_DESC), S.current->desc);
  } else {
    fShowNA(item(dlg, IDC_EXP_NUMBER), 1);
  }
  // Must precede addOccupant, which inserts these templates as they stand.
  setTemplates(S.occupant);
  addOccupant(dlg);
  fFillSpeciesCombo(item(dlg, IDC_EXP_CTM), nctm > 0 ? Ctm[0] : nullptr, 0);
  listSelect(item(dlg, IDC_EXP_CTM), 0);
  const bool anyResults = SimFileIsOpen() && (SimResults.pfres || SimResults.zfres || SimResults.zcres);
  if (anyResults) {
    S.plotFrom = S.plotTo = S.firstDay;
    IntEdit first = {item(dlg, IDC_EXP_FIRST_DAY), &S.firstDay}, last = {item(dlg, IDC_EXP_LAST_DAY), &S.lastDay};
    IntEdit from = {item(dlg, IDC_EXP_FROM), &S.plotFrom}, to = {item(dlg, IDC_EXP_TO), &S.plotTo};
    fShowDateField(&first, &S.firstDay);
    fShowDateField(&last, &S.lastDay);
    fShowDateField(&from, &S.plotFrom);
    fShowDateField(&to, &S.plotTo);
    buildDateLine();   // the header names the days plotted
  } else {
    for (int id : {IDC_EXP_FIRST_DAY, IDC_EXP_LAST_DAY, IDC_EXP_FROM, IDC_EXP_TO}) fShowNA(item(dlg, id), 1);
  }
  takeContaminant(dlg, 0);
  fieldEnable(item(dlg, IDC_EXP_FORMAT), 0);
  fieldEnable(item(dlg, IDC_EXP_PRINT), 0);
}

int32_t ExposChartStep(void *dlg, int delta) {
  if (S.count < 1) return S.occupant;
  // Wraps at both ends: with 3 occupants, up from 3 gives 1 and down from 1 gives 3. A delta of 0
  // only shows the current one again.
  if (delta > 0) S.occupant = S.occupant >= S.count ? 1 : S.occupant + 1;
  else if (delta < 0) S.occupant = S.occupant <= 1 ? S.count : S.occupant - 1;
  showOccupantNumber(dlg);
  applyOccupant(dlg);
  return S.occupant;
}

void ExposChartField(void *dlg, int id) {
  switch (id) {
    case IDC_EXP_NUMBER: {
      if (S.count < 1) return;
      IntEdit e = {item(dlg, id), &S.occupant};
      fReadIntField(&e, 1, S.count, NO_LIMIT);
      applyOccupant(dlg);
      break;
    }
    case IDC_EXP_FROM: {
      IntEdit e = {item(dlg, id), &S.plotFrom};
      // The current end day is the upper limit here, and the start day is the lower limit for the
      // end field, so each entry restrains the other. The header quotes both days and is rebuilt
      // after either changes.
      fReadDateField(&e, S.firstDay, S.plotTo);
      buildDateLine();
      break;
    }
    case IDC_EXP_TO: {
      IntEdit e = {item(dlg, id), &S.plotTo};
      fReadDateField(&e, S.plotFrom, S.lastDay);
      buildDateLine();
      break;
    }
    case IDC_EXP_COMMENT: {
      char text[EXPOS_COMMENT_CHARS + 1];
      fieldGet(item(dlg, id), text, sizeof text);
      S.header[2] = text;
      break;
    }
  }
}

void ExposChartCommand(void *dlg, int id) {
  switch (id) {
    case IDC_EXP_ADD:
      addOccupant(dlg);
      break;
    case IDC_EXP_REMOVE:
      if (!RemoveSelectedChartItem(item(dlg, IDC_EXP_LIST), &S.occupants, &S.legend)) return;
      enablePlot(dlg);
      break;
    case IDC_EXP_CTM:
      // Choosing a contaminant also replaces the chosen unit with that contaminant's own.
      takeContaminant(dlg, listSelection(item(dlg, IDC_EXP_CTM)));
      break;
    case IDC_EXP_UNITS: {
      int sel = listSelection(item(dlg, IDC_EXP_UNITS));
      // Without a valid selection the earlier unit and the title that names it both stay.
      if (sel < 0 || sel >= UnitCount(S.unitKind)) return;
      S.unitIndex = sel;
      S.unitText = UnitName(S.unitKind, S.unitIndex);
      buildYTitle();
      break;
    }
  }
}

void ExposChartDone(void) {
  S.occupants = OListFree(S.occupants);
  S.legend = OListFree(S.legend);
  S.dayRows.clear();
  // clear() alone would keep the buffer's capacity; this asks for the memory to be given back.
  S.dayRows.shrink_to_fit();
  S.current = nullptr;
}

/* ---- the chart's data ------------------------------------------------------------------ */

int LoadExposChartData(CtmChartData *out) {
  if (!S.occupants || !SimFileIsOpen() || nctm < 1) return 1;
  const int errors = errCount;
  ShownResultStep shown;
  const std::vector<int> days = ChartPlotDays(S.plotFrom, S.plotTo);
  if (days.empty()) return 1;
  // Starts at 1 because each day adds its steps without the closing one, and the last day's
  // closing value is added once: two days with lastN 24 give 24 + 24 + 1 = 49.
  uint64_t N = 1;
  int lastN = 0;
  for (int day : days) {
    lastN = PositionResultDay(day);
    if (lastN < 0) return 1;
    N += (uint64_t)lastN;
  }
  const uint64_t series = (uint64_t)OListCount(S.occupants);
  CtmChartData d;
  // Sizes past the int counts of the chart data or the address space are memory not had.
  const bool fits = N <= (uint64_t)INT32_MAX && series <= (uint64_t)SIZE_MAX / N;
  if (!fits || !ChartAllocArray(d.X, (size_t)N) || !ChartAllocArray(d.Y, (size_t)(series * N))) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
    return 1;
  }
  d.S = (int)series;
  d.N = (int)N;
  // The run may begin part way through its first day. With startTime 3600 and dt 300, X[2] is 3600
  // + 600 = 4200.
  const int32_t t0 = S.plotFrom == SimResults.startDay ? SimResults.startTime : 0;
  for (uint64_t i = 0; i < N; i++) d.X[i] = (double)t0 + (double)i * SimResults.dt;
  ExposureWork w;
  // ConvertUnits takes no species argument, so the contaminant is set here before the first
  // conversion.
  unitSpecies = Ctm[S.c];
  const int nc = nctm;
  // Position of the current day's first value within each series; it moves on only after all
  // occupants of the day are stored.
  uint64_t o = 0;
  for (size_t di = 0; di < days.size(); di++) {
    const bool lastDay = di + 1 == days.size();
    int m = 0;
    uint64_t k = 0;
    for (const OListNode *p = S.occupants; p; p = p->next, k++) {
      w.exposure = occupantRecord(p->key);
      int n = ReadExposureDay(S.dayRows, &w, days[di], nullptr, nullptr, nullptr);
      // Only what this load reported stops it: an ERROR from before stays the user's past.
      if (n < 0 || errCount != errors) return 1;
      // The closing row of an earlier day falls at the same time as the first row of the next, so
      // only the last day keeps it.
      m = lastDay ? n + 1 : n;
      for (int r = 0; r < m && o + r < N; r++) {
        // A row holds one value for each of the nc contaminants, so row r of the chosen one is at
        // r * nc + S.c.
        float v = ConvertUnits(S.dayRows[(size_t)r * nc + S.c], 1, S.unitKind, S.unitIndex);
        if (unitError) return 1;
        // Series follow one another in Y: with N = 49, the first value of day two (o = 24) of
        // series 1 goes to 49 + 24 = 73.
        d.Y[k * N + o + r] = v;
      }
    }
    o += (uint64_t)m;
  }
  for (const OListNode *p = S.legend; p; p = p->next) d.labels.push_back(OListLabel(p));
  // Makes the label count equal the series count; a series without a legend node gets an empty
  // label.
  d.labels.resize((size_t)d.S);
  for (int i = 0; i < 3; i++) d.header[i] = S.header[i];
  d.yTitle = S.yTitle;
  d.xTitle = "Time of Day [hour]";
  const char *format;
  // The span is that of the last plotted day, not of the whole plot: dt 300 with lastN 288 gives
  // 86400 s.
  CtmTickRule((int64_t)SimResults.dt * lastN, &d.tickSpacing, &format);
  d.timeFormat = format;
  *out = std::move(d);
  return 0;
}

/* ---- the chart ------------------------------------------------------------------------- */

int SetExposChart(Chart &chart, const CtmChartData &d) {
  if (d.S < 1 || d.N < 1) return 0;
  // Built apart and moved into chart at the end, so a refused allocation leaves the caller's chart
  // as it was.
  Chart c;
  // Times go to the chart with the time zone offset, which its labels take off again.
  const double offset = ChartZoneOffset();
  std::vector<double> x;
  bool had = ChartAllocArray(x, (size_t)d.N);
  // The cast drops fractions of a second, so the axis gets whole seconds.
  for (int i = 0; had && i < d.N; i++) x[(size_t)i] = (double)(int64_t)(offset + d.X[(size_t)i]);
  for (int k = 0; had && k < d.S; k++) {
    c.series.emplace_back();
    ChartSeries &s = c.series.back();
    had = ChartCopyArray(s.x, x.data(), x.size()) && ChartCopyArray(s.y, &d.Y[(size_t)k * d.N], (size_t)d.N);
    s.color = ChartSeriesColor((size_t)k);
    if ((size_t)k < d.labels.size()) s.label = d.labels[(size_t)k];
  }
  if (!had) {
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Not enough memory to show graph.", "");
    return 0;
  }
  c.headerLines.assign(d.header, d.header + 3);
  c.legendOutside = true;
  c.grid = true;
  c.gridColor = 0xBEBEBE;
  c.y.title = d.yTitle;
  c.x.title = d.xTitle;
  c.x.annotation = CHART_ANNOTATE_TIME;
  c.x.timeFormat = d.timeFormat;
  c.x.timeOffset = ChartZoneOffset();
  c.x.tickStep = d.tickSpacing;
  chart = std::move(c);
  return 1;
}
