// filter-data: the model data of filter elements as the four data dialogs edit it: working
// copies of the cef, pf0, gf0 and uv1 blocks (made from a stored block, stored back as a new
// block of exactly the used sizes), the rules of dialogs 266, 270, 273 and 114 over
// field-io, the curve checks of the particle and gaseous curves, and their charts (a Chart
// of chart-model, shown through the chart port). The filter element itself is
// filter-elements'; the Win32 procedures are filter-elements-win32's.
#ifndef NORVEL_FILTER_DATA_H
#define NORVEL_FILTER_DATA_H

#include <cstdint>
#include <string>
#include <vector>

#include "chart-model.h"
#include "heap.h"
#include "prj-types.h"

enum {
  DLG_FLT_CEF = 266, DLG_FLT_PF0 = 270, DLG_FLT_GF0 = 273, DLG_FLT_UV1 = 114,
  HELP_FLT_CEF = 1510, HELP_FLT_PF0 = 1512, HELP_FLT_GF0 = 1511, HELP_FLT_UV1 = 1514,
  // 266
  IDC_CEF_LIST = 1896, IDC_CEF_SPECIES = 1880, IDC_CEF_EFF = 1897, IDC_CEF_ADD = 1720,
  IDC_CEF_REPLACE = 1420, IDC_CEF_DELETE = 1422,
  // 270 and 273
  IDC_FLT_POINTS = 1442, IDC_FLT_ADD = 1419, IDC_FLT_DELETE = 1423, IDC_FLT_CHART = 1448,
  IDC_PF0_SIZE = 2034, IDC_PF0_UNITS = 2035, IDC_FLT_EFF = 2036,
  IDC_GF0_SPECIES = 1880, IDC_GF0_BTHRU = 2038, IDC_GF0_LOAD = 2037,
  // 114
  IDC_UV1_SURVIVE = 1018, IDC_UV1_VELOCITY = 1032, IDC_UV1_VEL_UNITS = 1034, IDC_UV1_FLOW = 1019,
  IDC_UV1_FLOW_UNITS = 1035, IDC_UV1_RATE = 1020, IDC_UV1_C0 = 1021, IDC_UV1_AGE = 1033,
  IDC_UV1_K0 = 1026, IDC_UV1_K1 = 1027, IDC_UV1_AREA = 1028, IDC_UV1_AREA_UNITS = 1036,
  IDC_UV1_DOSE = 1029
};

/* The sizes the dialogs hold at least; a file's block may hold more, and keeps it. */
enum { FLT_MAX_POINTS = 256 };

/* One gaseous curve: efficiency over relative loading (kg/kg), sorted by loading. */
struct Gf0Curve {
  Species *spcs;
  float bthru;
  std::vector<float> load, eff;
};

/* The working copy a data dialog edits. Entries of species outside the contaminant list
 * (cef efficiencies, gf0 curves) stay in it untouched and are stored back as they were. */
struct FilterDataWork {
  int kind = 0;                          // 0 cef, 1 pf0, 2 gf0, 3 uv1
  std::vector<Species *> contaminants;   // the element's contaminant list (project or library)
  std::vector<Species *> cefSpcs;        // cef: in descending name order
  std::vector<float> cefEff;
  std::vector<float> size, eff;          // pf0 (m, fraction), sorted by size
  int16_t usize = 6;                     // pf0 length unit: um for a new block
  std::vector<Gf0Curve> curves;          // gf0
  FltUv1 uv1 = {};
};

/* The defaults of a new uv1 block, its derived area (m2) and dose (J/m2) included. */
void Uv1Defaults(FltUv1 *d);
/* Area = mass flow / (velocity 1.2041), dose = -ln(survivability) / rate constant. */
void Uv1Derive(FltUv1 *d);

/* The working copy of a block of kind 0..3 (null: an empty copy, uv1 defaults). */
void FilterWorkFromBlock(FilterDataWork *w, int kind, const void *block);
/* A new block in pool of exactly the used sizes (tags as the reader's). */
void *FilterBlockFromWork(const FilterDataWork &w, BlockPool **pool);

/* 1 when sp is one of the work's contaminants; 1 when it is also gaseous (mean diameter 0
 * and effective density 0). */
int FilterListHolds(const FilterDataWork &w, const Species *sp);
int SpeciesGaseous(const Species *sp);

/* The curve checks of dialogs 270 (mode 2) and 273 (mode 3) and of their charts: the
 * points (x, y) fitted into *fit and checked. 0 accepted; 1 the fit failed (it has reported
 * why); 2 refused by the check, the flags of the failed segments in *failed and the text
 * "Unacceptable curve fit." with one "\n  seg %3d: %s" line per failed segment (as many
 * as 256 characters take) in *message. */
int CheckFilterCurve(const std::vector<double> &x, const std::vector<double> &y, int mode,
                             std::vector<CsfPoint> *fit, std::vector<int> *failed, std::string *message);

/* The charts. DrawPf0Chart: the particle curve over log10 of the size in the shown unit;
 * DrawGf0Chart: curve `curve` (-1 none) over loading. Fewer points than 3 (4), or a failed
 * fit, show an empty chart. BuildPf0Chart and BuildGf0Chart give the Chart alone. */
Chart BuildPf0Chart(const FilterDataWork &w);
Chart BuildGf0Chart(const FilterDataWork &w, int curve);
void DrawPf0Chart(void *dialog, const FilterDataWork &w);
void DrawGf0Chart(void *dialog, const FilterDataWork &w, int curve);

/* The open data dialog: its working copy and what it shows. */
struct FilterDataDialog {
  FilterDataWork *w;
  float cur1, cur2;   // cef: -, efficiency; pf0: size, efficiency; gf0: loading, efficiency
  float bthru;        // gf0: the breakthrough field's value
  int curve;          // gf0: the current curve, -1 none
  int selected;       // the selected point (pf0, gf0), -1 none
};

/* 266 */
void CefOpen(void *dialog, FilterDataDialog *s);
void CefRowChosen(void *dialog, FilterDataDialog *s);
void CefSpeciesChosen(void *dialog, FilterDataDialog *s);
void CefFieldLeft(void *dialog, FilterDataDialog *s);
void CefCommand(void *dialog, FilterDataDialog *s, int id);
int CefOk(void *dialog, FilterDataDialog *s);   // 1 ends with OK
/* 270 */
void Pf0Open(void *dialog, FilterDataDialog *s);
void Pf0RowChosen(void *dialog, FilterDataDialog *s);
void Pf0FieldLeft(void *dialog, FilterDataDialog *s, int id);
void Pf0UnitChosen(void *dialog, FilterDataDialog *s, int index);
void Pf0Command(void *dialog, FilterDataDialog *s, int id);
int Pf0Ok(void *dialog, FilterDataDialog *s);
/* 273 */
void Gf0Open(void *dialog, FilterDataDialog *s);
void Gf0RowChosen(void *dialog, FilterDataDialog *s);
void Gf0SpeciesChosen(void *dialog, FilterDataDialog *s);
void Gf0FieldLeft(void *dialog, FilterDataDialog *s, int id);
void Gf0Command(void *dialog, FilterDataDialog *s, int id);
int Gf0Ok(void *dialog, FilterDataDialog *s);
/* 114 */
void Uv1Open(void *dialog, FilterDataDialog *s);
void Uv1FieldLeft(void *dialog, FilterDataDialog *s, int id);
void Uv1UnitChosen(void *dialog, FilterDataDialog *s, int comboId, int index);
void Uv1AgeToggled(void *dialog, FilterDataDialog *s);

/* Dispatch of the four dialogs by id, for the procedure and the tests. */
void FilterDataOpen(int dialogId, void *dialog, FilterDataDialog *s);
int FilterDataOk(int dialogId, void *dialog, FilterDataDialog *s);

#endif
