// Tests of filter elements and their model data: the four data dialogs' rules over plain
// controls (lists, buttons, the curve checks with their refusals, the UVGI values derived by
// hand), the chooser, the element and super element dialogs, New and Edit through scripted
// dialogs, a project's elements edited and saved unchanged, and a super element's chain
// carried to its filters' loading lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "chart-show-fake.h"
#include "editor-services.h"
#include "filter-data.h"
#include "filter-elements.h"
#include "filter-list.h"
#include "item-dialog-fixture.h"
#include "library-manager.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"

namespace {

using Rows = std::vector<std::string>;

Species makeSpecies(const char *name, float mdiam = 0.0f, float edens = 0.0f) {
  Species s = {};
  snprintf(s.head.name, NAMELEN, "%s", name);
  s.mdiam = mdiam, s.edens = edens, s.molwt = 44.0f;
  return s;
}

/* A data dialog open over plain controls on a working copy. */
struct DataDialog {
  Dialog dlg;
  FilterDataWork w;
  FilterDataDialog s = {};
  FakeChartShow port;
  DataDialog() { s.w = &w; }
  /* The charts shown so far, every one in the dialog's chart control. */
  std::vector<Chart> charts() const {
    std::vector<Chart> shown;
    for (const FakeChartShow::DialogChart &c : port.dialogCharts) {
      EXPECT_EQ(c.controlId, IDC_FLT_CHART);
      shown.push_back(c.chart);
    }
    return shown;
  }
  void open(int id) { FilterDataOpen(id, &dlg, &s); }
  void type(int id, const char *text) { fieldSet(dlg.h(id), text); }
  int enabled(int id) { return dlg[id].field.enabled; }
};

/* ---- 114 ---- */

TEST(FilterData, UvgiDefaultsDeriveAreaAndDose) {
  DataDialog d;
  FilterWorkFromBlock(&d.w, 3, nullptr);
  d.open(DLG_FLT_UV1);
  // 0.5 kg/s / (4 m/s 1.2041 kg/m3) = 0.103812 m2; -ln 0.01 / 0.02172 m2/J = 212.024 J/m2
  EXPECT_EQ(d.dlg.text(IDC_UV1_AREA), "0.103812");
  EXPECT_EQ(d.dlg.text(IDC_UV1_DOSE), "212.024");
  EXPECT_EQ(d.dlg.text(IDC_UV1_C0 + 2), "-20.3");
  // The age constants are off with the model, keep their values, and follow the box.
  EXPECT_EQ(d.enabled(IDC_UV1_K0), 0);
  Uv1AgeToggled(&d.dlg, &d.s);
  EXPECT_EQ(d.enabled(IDC_UV1_K1), 1);
  EXPECT_EQ(d.w.uv1.ageModel, 1);
  // A new mass flow rate derives the area again: 1 / (4 1.2041) = 0.207624.
  d.type(IDC_UV1_FLOW, "1");
  Uv1FieldLeft(&d.dlg, &d.s, IDC_UV1_FLOW);
  EXPECT_EQ(d.dlg.text(IDC_UV1_AREA), "0.207624");
  EXPECT_EQ(FilterDataOk(DLG_FLT_UV1, &d.dlg, &d.s), 1);
}

/* ---- 266 ---- */

TEST(FilterData, ConstantEfficiencyList) {
  Species co2 = makeSpecies("CO2"), no2 = makeSpecies("NO2"), co = makeSpecies("CO"), old = makeSpecies("OLD");
  DataDialog d;
  d.w.contaminants = {&co2, &no2, &co};
  FilterWorkFromBlock(&d.w, 0, nullptr);
  d.open(DLG_FLT_CEF);
  EXPECT_EQ(d.dlg.rows(IDC_CEF_SPECIES), (Rows{"CO2", "NO2", "CO"}));
  {
    ReportCapture r;
    EXPECT_EQ(CefOk(&d.dlg, &d.s), 0);
    EXPECT_TRUE(r.contains("No filtered species.\nEither Cancel or define a filtered species.")) << r.all;
  }
  // Added in the order CO2, NO2, CO: the list runs in descending name order.
  const char *effs[3] = {"0.5", "0.25", "0.75"};
  for (int k = 0; k < 3; k++) {
    listSelect(d.dlg.h(IDC_CEF_SPECIES), k);
    CefSpeciesChosen(&d.dlg, &d.s);
    EXPECT_EQ(d.enabled(IDC_CEF_ADD), 1) << k;
    d.type(IDC_CEF_EFF, effs[k]);
    CefCommand(&d.dlg, &d.s, IDC_CEF_ADD);
  }
  EXPECT_EQ(d.dlg.rows(IDC_CEF_LIST), (Rows{"             NO2        0.25", "             CO2         0.5",
                                             "              CO        0.75"}));
  // The combo on a listed contaminant: no Add; Replace only for the selected row's.
  listSelect(d.dlg.h(IDC_CEF_LIST), 1);
  CefRowChosen(&d.dlg, &d.s);
  EXPECT_EQ(d.dlg.rows(IDC_CEF_SPECIES)[(size_t)d.dlg[IDC_CEF_SPECIES].selected], "CO2");
  EXPECT_EQ(d.enabled(IDC_CEF_ADD), 0);
  EXPECT_EQ(d.enabled(IDC_CEF_REPLACE), 1);
  listSelect(d.dlg.h(IDC_CEF_SPECIES), 1);
  CefSpeciesChosen(&d.dlg, &d.s);
  EXPECT_EQ(d.enabled(IDC_CEF_ADD), 0);
  EXPECT_EQ(d.enabled(IDC_CEF_REPLACE), 0);
  // An entry of a species outside the list (from a file) is shown; Delete on it warns and
  // removes nothing; a listed one is removed.
  d.w.cefSpcs.insert(d.w.cefSpcs.begin(), &old);
  d.w.cefEff.insert(d.w.cefEff.begin(), 0.125f);
  CefOpen(&d.dlg, &d.s);
  EXPECT_EQ(d.dlg.rows(IDC_CEF_LIST)[0], "             OLD       0.125");
  {
    ReportCapture r;
    CefCommand(&d.dlg, &d.s, IDC_CEF_DELETE);
    EXPECT_EQ(r.count("FATAL"), 0);
    EXPECT_TRUE(r.contains("WARNING")) << r.all;
    EXPECT_TRUE(r.contains("OLD")) << r.all;
  }
  EXPECT_EQ(d.w.cefSpcs.size(), 4u);
  listSelect(d.dlg.h(IDC_CEF_LIST), 2);
  CefRowChosen(&d.dlg, &d.s);
  CefCommand(&d.dlg, &d.s, IDC_CEF_DELETE);
  EXPECT_EQ(d.w.cefSpcs, (std::vector<Species *>{&old, &no2, &co}));
  EXPECT_EQ(CefOk(&d.dlg, &d.s), 1);
}

/* ---- 270 ---- */

/* Points entered through the fields and Add. */
void addPoints(DataDialog &d, int xId, const std::vector<const char *> &x, const std::vector<const char *> &e) {
  for (size_t i = 0; i < x.size(); i++) {
    d.type(xId, x[i]);
    if (xId == IDC_PF0_SIZE) Pf0FieldLeft(&d.dlg, &d.s, xId);
    else Gf0FieldLeft(&d.dlg, &d.s, xId);
    d.type(IDC_FLT_EFF, e[i]);
    if (xId == IDC_PF0_SIZE) Pf0FieldLeft(&d.dlg, &d.s, IDC_FLT_EFF), Pf0Command(&d.dlg, &d.s, IDC_FLT_ADD);
    else Gf0FieldLeft(&d.dlg, &d.s, IDC_FLT_EFF), Gf0Command(&d.dlg, &d.s, IDC_FLT_ADD);
  }
}

TEST(FilterData, ParticleCurves) {
  struct Case {
    std::vector<const char *> eff;
    const char *refusal;   // null: accepted
  } cases[] = {
      {{"0.1", "0.1", "0.9", "0.9"}, nullptr},
      {{"0.1", "0.2", "0.9", "0.9"}, "Unacceptable curve fit.\n  seg   0: y' != 0"},
      {{"0.1", "0.1", "0.8", "0.9"}, "Unacceptable curve fit.\n  seg   2: y' != 0"},
  };
  for (const Case &c : cases) {
    DataDialog d;
    FilterWorkFromBlock(&d.w, 1, nullptr);
    d.open(DLG_FLT_PF0);
    // A new block shows sizes in um.
    EXPECT_EQ(d.dlg.rows(IDC_PF0_UNITS)[(size_t)d.dlg[IDC_PF0_UNITS].selected], "\xB5m");
    addPoints(d, IDC_PF0_SIZE, {"10", "0.01", "1"}, {c.eff[3], c.eff[0], c.eff[2]});
    // Three points: no Delete; OK with two is refused further down.
    EXPECT_EQ(d.enabled(IDC_FLT_DELETE), 0);
    addPoints(d, IDC_PF0_SIZE, {"0.1"}, {c.eff[1]});
    EXPECT_EQ(d.enabled(IDC_FLT_DELETE), 1);
    ASSERT_EQ(d.w.size.size(), 4u);
    EXPECT_FLOAT_EQ(d.w.size[0], 1e-8f);
    EXPECT_FLOAT_EQ(d.w.size[3], 1e-5f);
    EXPECT_EQ(d.dlg.rows(IDC_FLT_POINTS)[1], " 1.000e-01                          " + std::string(c.eff[1]) + "00");
    ReportCapture r;
    EXPECT_EQ(Pf0Ok(&d.dlg, &d.s), c.refusal ? 0 : 1) << c.eff[1];
    if (c.refusal) EXPECT_TRUE(r.contains(std::string("ERROR ") + c.refusal + "\n")) << r.all;
    // The chart: points and curve, and when refused the failed pieces in red.
    ASSERT_FALSE(d.charts().empty());
    const Chart chart = d.charts().back();
    EXPECT_EQ(chart.x.title, "Particle Mean Diameter [\xB5m]");
    EXPECT_TRUE(chart.x.log);
    ASSERT_EQ(chart.series.size(), c.refusal ? 4u : 2u);
    EXPECT_EQ(chart.series[1].x.size(), 1001u);
    EXPECT_NEAR(chart.series[1].x.front(), 0.001, 1e-9);   // a decade below 0.01 um
    int points = 0;
    for (double y : chart.series[0].y) points += y != CHART_HOLE;
    EXPECT_EQ(points, 4);
  }
}

TEST(FilterData, ParticleListEdges) {
  DataDialog d;
  FilterWorkFromBlock(&d.w, 1, nullptr);
  d.open(DLG_FLT_PF0);
  addPoints(d, IDC_PF0_SIZE, {"1", "2"}, {"0.5", "0.6"});
  {
    ReportCapture r;
    EXPECT_EQ(Pf0Ok(&d.dlg, &d.s), 0);
    EXPECT_TRUE(r.contains("Particle filter element requires at least 3 data points.")) << r.all;
  }
  // A size within one part in a million of a point replaces that point.
  addPoints(d, IDC_PF0_SIZE, {"1.0000005"}, {"0.7"});
  EXPECT_EQ(d.w.size.size(), 2u);
  EXPECT_FLOAT_EQ(d.w.eff[0], 0.7f);
  // A size in m after the unit changes; the rows follow it.
  Pf0UnitChosen(&d.dlg, &d.s, 0);
  EXPECT_EQ(d.w.usize, 0);
  EXPECT_EQ(d.dlg.rows(IDC_FLT_POINTS)[1].substr(0, 10), " 2.000e-06");
}

TEST(FilterData, ABlockOfManyPointsAndAUnitOutsideItsKindKeepThem) {
  // 300 points from a file in unit index 99: shown in m, Add disabled, stored back whole,
  // the index unchanged without a unit picked.
  std::vector<float> size, eff;
  for (int i = 0; i < 300; i++) size.push_back(1e-8f * powf(1.02f, (float)i)), eff.push_back(0.5f);
  FltPf0 block = {300, 99, size.data(), eff.data()};
  DataDialog d;
  FilterWorkFromBlock(&d.w, 1, &block);
  d.open(DLG_FLT_PF0);
  EXPECT_EQ(d.dlg.rows(IDC_FLT_POINTS).size(), 300u);
  EXPECT_EQ(d.dlg.rows(IDC_FLT_POINTS)[0].substr(0, 10), " 1.000e-08");
  EXPECT_EQ(d.dlg.rows(IDC_PF0_UNITS)[(size_t)d.dlg[IDC_PF0_UNITS].selected], "m");
  EXPECT_EQ(d.charts().back().x.title, "Particle Mean Diameter [m]");
  EXPECT_EQ(d.enabled(IDC_FLT_ADD), 0);
  addPoints(d, IDC_PF0_SIZE, {"0.001"}, {"0.5"});
  EXPECT_EQ(d.w.size.size(), 300u);
  EXPECT_EQ(Pf0Ok(&d.dlg, &d.s), 1);
  BlockPool *pool = blk_new(32000, "block");
  FltPf0 *back = static_cast<FltPf0 *>(FilterBlockFromWork(d.w, &pool));
  EXPECT_EQ(back->n, 300);
  EXPECT_EQ(back->usize, 99);
  EXPECT_EQ(memcmp(back->size, size.data(), 300 * sizeof(float)), 0);
  blk_free(pool, "block");
}

/* ---- 273 ---- */

TEST(FilterData, GaseousCurves) {
  struct Case {
    std::vector<const char *> eff;
    bool accepted;
  } cases[] = {
      {{"0.9", "0.9", "0.1", "0.1"}, true},
      {{"0.9", "0.95", "0.1", "0.1"}, false},   // rises at the start
      {{"0.9", "0.9", "0.1", "0.2"}, false},    // rises at the end
      {{"0.9", "0.9", "0.5", "0.6", "0.1", "0.1"}, false},   // rises in the middle
      {{"0.1", "0.1", "0.9", "0.9"}, false},    // rises throughout
  };
  Species co2 = makeSpecies("CO2"), pm = makeSpecies("PM", 1e-6f, 1000.0f), voc = makeSpecies("VOC");
  for (const Case &c : cases) {
    DataDialog d;
    d.w.contaminants = {&pm, &co2, &voc};
    FilterWorkFromBlock(&d.w, 2, nullptr);
    d.open(DLG_FLT_GF0);
    EXPECT_EQ(d.dlg.rows(IDC_GF0_SPECIES), (Rows{"CO2", "VOC"}));   // gaseous only
    // No curve yet: zeros, Delete off, an empty chart; the breakthrough field holds nothing.
    EXPECT_EQ(d.dlg.text(IDC_GF0_LOAD), "0");
    EXPECT_EQ(d.enabled(IDC_FLT_DELETE), 0);
    EXPECT_TRUE(d.charts().back().series.empty());
    d.type(IDC_GF0_BTHRU, "0.5");
    Gf0FieldLeft(&d.dlg, &d.s, IDC_GF0_BTHRU);
    EXPECT_EQ(d.dlg.text(IDC_GF0_BTHRU), "0");
    EXPECT_TRUE(d.w.curves.empty());
    {
      ReportCapture r;
      EXPECT_EQ(Gf0Ok(&d.dlg, &d.s), 0);
      EXPECT_TRUE(r.contains("Minimum of 4 data points required.")) << r.all;
    }
    std::vector<const char *> loads;
    const char *all[] = {"0", "0.1", "0.2", "0.3", "0.4", "0.5"};
    for (size_t i = 0; i < c.eff.size(); i++) loads.push_back(all[i]);
    addPoints(d, IDC_GF0_LOAD, loads, c.eff);
    ASSERT_EQ(d.w.curves.size(), 1u);
    EXPECT_EQ(d.w.curves[0].spcs, &co2);
    d.type(IDC_GF0_BTHRU, "0.05");
    Gf0FieldLeft(&d.dlg, &d.s, IDC_GF0_BTHRU);
    EXPECT_FLOAT_EQ(d.w.curves[0].bthru, 0.05f);
    ReportCapture r;
    EXPECT_EQ(Gf0Ok(&d.dlg, &d.s), c.accepted ? 1 : 0) << c.eff[1] << " " << c.eff[3];
    if (!c.accepted) EXPECT_TRUE(r.contains("Unacceptable curve fit.\n  seg ")) << r.all;
    EXPECT_EQ(d.charts().back().series.size(), c.accepted ? 2u : 4u);
    EXPECT_EQ(d.charts().back().x.title, "Relative Loading [Mass Species / Mass Filter]");
  }
}

TEST(FilterData, GaseousListEdges) {
  Species co2 = makeSpecies("CO2"), voc = makeSpecies("VOC"), gone = makeSpecies("GONE");
  DataDialog d;
  d.w.contaminants = {&co2, &voc};
  // A curve of a species outside the list and one of 5 points for CO2.
  std::vector<float> l0 = {0, 1}, e0 = {0.5f, 0.5f}, l1 = {0, 0.1f, 0.2f, 0.3f, 0.4f}, e1 = {0.9f, 0.9f, 0.5f, 0.1f, 0.1f};
  Species *spcs[2] = {&gone, &co2};
  float bthru[2] = {0.1f, 0.2f};
  int16_t npts[2] = {2, 5};
  float *load[2] = {l0.data(), l1.data()}, *eff[2] = {e0.data(), e1.data()};
  FltGf0 block = {};
  block.n = 2, block.spcs = spcs, block.bthru = bthru, block.npts = npts, block.load = load, block.eff = eff;
  FilterWorkFromBlock(&d.w, 2, &block);
  d.open(DLG_FLT_GF0);
  EXPECT_EQ(d.s.curve, 1);
  EXPECT_EQ(d.dlg.text(IDC_GF0_BTHRU), "0.2");
  EXPECT_EQ(d.enabled(IDC_FLT_DELETE), 1);   // more than 4 points
  Gf0Command(&d.dlg, &d.s, IDC_FLT_DELETE);
  EXPECT_EQ(d.enabled(IDC_FLT_DELETE), 0);
  // VOC has no curve; a second curve of 2 points refuses OK.
  listSelect(d.dlg.h(IDC_GF0_SPECIES), 1);
  Gf0SpeciesChosen(&d.dlg, &d.s);
  EXPECT_EQ(d.s.curve, -1);
  addPoints(d, IDC_GF0_LOAD, {"0", "1"}, {"0.3", "0.3"});
  {
    ReportCapture r;
    EXPECT_EQ(Gf0Ok(&d.dlg, &d.s), 0);
    EXPECT_TRUE(r.contains("Minimum of 4 data points required.")) << r.all;
  }
  // The curve outside the list is kept as it came.
  BlockPool *pool = blk_new(32000, "block");
  FltGf0 *back = static_cast<FltGf0 *>(FilterBlockFromWork(d.w, &pool));
  ASSERT_EQ(back->n, 3);
  EXPECT_EQ(back->spcs[0], &gone);
  EXPECT_EQ(back->npts[0], 2);
  EXPECT_FLOAT_EQ(back->bthru[0], 0.1f);
  EXPECT_EQ(back->npts[1], 4);
  blk_free(pool, "block");
}

/* ---- 264, 263, 287 ---- */

TEST(FilterElements, ChooserOffersTheKindsTheListAllows) {
  Species co2 = makeSpecies("CO2"), pm = makeSpecies("PM", 1e-6f, 1000.0f);
  FilterElement one = {};
  NamedList empty = {}, full = {&one.head, &one.head, nullptr};
  struct Case {
    std::vector<Species *> ctm;
    NamedList *list;
    int making, remembered;
    std::vector<int> enabled;
    int checked;
  } cases[] = {
      {{}, &empty, 0, 0, {0, 1, 0, 1, 0}, 2018},
      {{}, &full, 0, 2017, {0, 1, 0, 1, 1}, 2018},
      {{&pm}, &full, 0, 2019, {1, 1, 0, 1, 1}, 2017},
      {{&pm, &co2}, &full, 0, 2019, {1, 1, 1, 1, 1}, 2019},
      {{&co2}, &full, 0, 2021, {1, 1, 1, 1, 1}, 2021},
      {{&co2}, &full, 1, 2021, {1, 1, 1, 1, 0}, 2017},
      {{&co2}, &empty, 0, 2021, {1, 1, 1, 1, 0}, 2017},
  };
  for (const Case &c : cases) {
    FilterDialogContext ctx;
    ctx.list = c.list;
    ctx.contaminants = c.ctm;
    FltChooserRemembered = c.remembered;
    FltMakingSubElement = c.making;
    FilterChooserForm f;
    FilterChooserOpen(&f, ctx);
    EXPECT_EQ(std::vector<int>(f.enabled, f.enabled + FLT_KINDS), c.enabled) << c.remembered;
    EXPECT_EQ(f.checked, c.checked) << c.remembered;
  }
  FltMakingSubElement = 0;
  FltChooserRemembered = 0;
}

TEST(FilterElements, ElementDialogValuesUnitsAndMass) {
  Dialog dlg;
  FilterElement e = {};
  e.area = 1.0f, e.depth = 0.1f, e.density = 100.0f, e.kind = 1;
  NamedList list = {};
  FilterDialogContext ctx;
  ctx.elem = &e;
  ctx.list = &list;
  FilterElementDialog s = {&ctx, ""};
  FlteOpen(&dlg, &s);
  EXPECT_STREQ(FlteCaption(&e), "Filter Element: Simple Particle");
  EXPECT_EQ(dlg.text(IDC_FLTE_AREA), "1");
  EXPECT_EQ(dlg.text(IDC_FLTE_DEPTH), "0.1");
  EXPECT_EQ(dlg.text(IDC_FLTE_DENSITY), "100");
  EXPECT_EQ(dlg.text(IDC_FLTE_MASS), "10");
  EXPECT_EQ(dlg.text(IDC_FLTE_MASS_UNIT), "kg");
  // ft2 for the area: the depth follows in ft; lb/ft3: the mass in lb.
  FlteUnitChosen(&dlg, &s, IDC_FLTE_AREA_UNITS, 1);
  EXPECT_EQ(e.uAD, 1);
  EXPECT_EQ(dlg.text(IDC_FLTE_DEPTH), "0.328084");
  EXPECT_EQ(dlg[IDC_FLTE_DEPTH_UNITS].selected, 1);
  FlteUnitChosen(&dlg, &s, IDC_FLTE_DENSITY_UNITS, 1);
  EXPECT_EQ(dlg.text(IDC_FLTE_MASS_UNIT), "lb");
  EXPECT_EQ(dlg.text(IDC_FLTE_MASS), "22.0462");
  // Below the lower limit: refused, the value stays.
  fieldSet(dlg.h(IDC_FLTE_AREA), "0");
  {
    ReportCapture r;
    FlteFieldLeft(&dlg, &s, IDC_FLTE_AREA);
  }
  EXPECT_FLOAT_EQ(e.area, 1.0f);
  // Without data OK is refused.
  fieldSet(dlg.h(IDC_FLTE_NAME), "Particles");
  ReportCapture r;
  EXPECT_EQ(FlteOk(&dlg, &s), 0);
  EXPECT_TRUE(r.contains("Filter element must have data defined.")) << r.all;
}

/* Filter elements of a project text: cef (CO2 and NO2, NO2 not simulated), pf0 (with 300
 * points), gf0 (a CO2 curve and one of NO2), uv1 in unit indices outside their kinds, and
 * a super element of the first two; two filters of the super element. */
struct FilterProject : ::testing::Test {
  void SetUp() override { startEditorSession("filter-elements"); }
  void TearDown() override {
    UseLibraryLists = 0;
    endEditorSession();
  }
  static std::string elementsText() {
    std::string pf0 = "2 pf0 0.5 0.05 40 0 0 Particles\nmany points\n 300 6\n";
    for (int i = 0; i < 300; i++) {
      char line[64];
      snprintf(line, sizeof line, "  %g %g\n", 1e-8 * pow(1.02, i), i < 2 ? 0.1 : i >= 298 ? 0.9 : 0.1 + 0.8 * (i - 1) / 297.0);
      pf0 += line;
    }
    return "5 ! filter elements:\n"
           "1 cef 1 0.1 100 0 0 Const\nconstant\n  2\n  NO2 0.25\n  CO2 0.5\n" + pf0 +
           "3 gf0 1 0.1 100 0 0 Gas\ngaseous\n 2\n  CO2 0.05 4\n  0 0.9\n  0.1 0.9\n  0.2 0.1\n  0.3 0.1\n"
           "  NO2 0 4\n  0 0.8\n  0.1 0.8\n  0.2 0.2\n  0.3 0.2\n"
           "4 uv1 1 0.1 100 7 9 Ultra\nultraviolet\n 0.01 4 0.5 0.02172 0 5.79 5.66 -20.3 -0.0701 4.01 0 0 99 42\n"
           "5 spf 1 0.1 100 0 0 Pair\nconst then gas\n2\n 1 3\n-999\n";
  }
  static std::string text() {
    return projectText(
        {{"contaminants",   // through the species' -999
          "2 ! contaminants:\n  1 3\n"
          "3 ! species:\n"
          "  1 1 0  44.0098  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  6.0000e-04  1.0000e+03  0.0000e+00 0 0 0 0 0 CO2\n"
          "carbon dioxide\n"
          "  2 0 0  46.0055  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00  1.0000e+03  0.0000e+00 0 0 0 0 0 NO2\n"
          "nitrogen dioxide, not in use\n"
          "  3 1 0   0.0000  1.0000e-06  1.0000e+03  0.0000e+00  0.0000e+00  0.0000e+00  0.0000e+00  0.0000e+00 0 0 0 0 0 PM10\n"
          "particles\n-999\n"},
         {"initial zone concentrations", "4 ! initial zone concentrations:\n   1  6.000e-04 0\n   2  7.000e-04 0\n-999\n"},
         {"initial junction concentrations",
          "4 ! initial junction concentrations:\n   1  6.000e-04 0\n   2  6.500e-04 0\n-999\n"},
         {"filter elements", elementsText()},
         {"filters", "2 ! filters:\n  1   5   2\n   0.2 0\n   0.3 0\n  2   5   2\n   0.4 0\n   0.5 0\n-999\n"}});
  }
};

FilterElement *elementNamed(const char *name) {
  return reinterpret_cast<FilterElement *>(LookupElement(FlteLst.sorted.first, name));
}

TEST_F(FilterProject, ElementsEditedWithoutChangesAreSavedUnchanged) {
  ASSERT_EQ(readProjectText("filters.prj", text()), 0);
  std::string before;
  ASSERT_EQ(saveProjectAs("filters-0.prj", &before), 0);
  // Each element's dialog and data dialog opened and confirmed as they come.
  DialogScript script(nullptr);
  static FilterElementDialog *open263;
  static FilterDataDialog *openData;
  script.open = [](int id, PlainDialog &d, void *param) {
    if (id == DLG_FLT_ELEMENT) FlteOpen(&d, open263 = static_cast<FilterElementDialog *>(param));
    else FilterDataOpen(id, &d, openData = static_cast<FilterDataDialog *>(param));
  };
  for (const char *name : {"Const", "Particles", "Gas", "Ultra"}) {
    FilterElement *e = elementNamed(name);
    ASSERT_NE(e, nullptr) << name;
    const int dataDialog = FilterKinds[e->kind].dialog;
    script.then(DLG_FLT_ELEMENT, [](PlainDialog &d) {
      FlteEditData(&d, open263);
      return FlteOk(&d, open263);
    });
    script.then(dataDialog, [dataDialog](PlainDialog &d) { return FilterDataOk(dataDialog, &d, openData); });
    int ok = 0;
    EXPECT_EQ(EditFilterElement(nullptr, e, &ok), 0) << name;
    EXPECT_EQ(ok, 1) << name;
  }
  // New data confirmed in its dialog, then 263 cancelled: the stored element keeps its block.
  FilterElement *gas = elementNamed("Gas");
  const void *block = gas->data;
  script.then(DLG_FLT_ELEMENT, [](PlainDialog &d) {
    FlteEditData(&d, open263);
    EXPECT_NE(open263->ctx->elem->data, nullptr);
    return 2;
  });
  script.then(DLG_FLT_GF0, [](PlainDialog &d) {
    fieldSet(&d[IDC_GF0_BTHRU], "0.5");
    Gf0FieldLeft(&d, openData, IDC_GF0_BTHRU);
    return Gf0Ok(&d, openData);
  });
  int ok = 1;
  EXPECT_EQ(EditFilterElement(nullptr, gas, &ok), 0);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(gas->data, block);
  EXPECT_FLOAT_EQ(static_cast<const FltGf0 *>(block)->bthru[0], 0.05f);
  std::string after;
  ASSERT_EQ(saveProjectAs("filters-1.prj", &after), 0);
  const std::string section = sectionOf(after, "filter elements");
  EXPECT_TRUE(section == sectionOf(before, "filter elements"));
  // (The writer numbers the elements in name order.) The entries of NO2, which is not
  // simulated, the 300 points and the unit indices outside their kinds are all there.
  for (const char *line : {"  NO2 0.25\n  CO2 0.5\n", "  NO2 0 4\n  0 0.8\n", " 300 6\n  1e-08 0.1\n",
                           "  3.72779e-06 0.9\n", " 0 0 99 42\n", "5 uv1 1 0.1 100 7 9 Ultra\n"})
    EXPECT_NE(section.find(line), std::string::npos) << line;
}

TEST_F(FilterProject, ASuperElementsNewChainReachesItsFilters) {
  ASSERT_EQ(readProjectText("chain.prj", text()), 0);
  FilterElement *pair = elementNamed("Pair"), *uv = elementNamed("Ultra");
  Filter *f1 = FltLst.vec[1], *f2 = FltLst.vec[2];
  FltLoad *kept[2] = {f1->loads, f1->loads->next};
  static SuperFilterDialog *open287;
  DialogScript script([](int, PlainDialog &d, void *param) {
    open287 = static_cast<SuperFilterDialog *>(param);
    SpfOpen(&d, open287);
  });
  // The chain from two sub-elements to three: Ultra appended.
  script.then(DLG_FLT_SUPER, [](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_SPF_LIST), (Rows{"           Const  Constant Efficiency", "             Gas  Simple Gaseous"}));
    EXPECT_EQ(d.entries(IDC_SPF_AVAILABLE), (Rows{"Const", "Gas", "Particles", "Ultra"}));
    d.pick(IDC_SPF_AVAILABLE, "Ultra");
    SpfAvailableChosen(&d, open287);
    EXPECT_EQ(d.text(IDC_SPF_TYPE), "Penn State UVGI");
    SpfCommand(&d, open287, IDC_SPF_ADD);
    EXPECT_EQ(d.enabled(IDC_SPF_DOWN), 0);
    EXPECT_EQ(d.enabled(IDC_SPF_UP), 1);
    return SpfOk(&d, open287);
  });
  int ok = 0;
  EditFilterElement(nullptr, pair, &ok);
  ASSERT_EQ(ok, 1);
  const FltSpf *d = static_cast<const FltSpf *>(pair->data);
  EXPECT_EQ(d->n, 3);
  for (Filter *f : {f1, f2}) {
    int n = 0;
    for (FltLoad *l = f->loads; l; l = l->next) n++;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(f->loads->next->next->elem, uv);
    EXPECT_FLOAT_EQ(f->loads->next->next->relLoad, 0.0f);
  }
  EXPECT_EQ(f1->loads, kept[0]);
  EXPECT_EQ(f1->loads->next, kept[1]);
  EXPECT_FLOAT_EQ(f2->loads->next->relLoad, 0.5f);
  // Moving Ultra to the front: every node changes its sub-element; the two filters hold
  // three new nodes each, none shared, with loading 0.
  script.then(DLG_FLT_SUPER, [](PlainDialog &d) {
    listSelect(&d[IDC_SPF_LIST], 2);
    SpfRowChosen(&d, open287);
    SpfCommand(&d, open287, IDC_SPF_UP);
    SpfCommand(&d, open287, IDC_SPF_UP);
    EXPECT_EQ(d.entries(IDC_SPF_LIST)[0], "           Ultra  Penn State UVGI");
    return SpfOk(&d, open287);
  });
  EditFilterElement(nullptr, pair, &ok);
  std::set<FltLoad *> nodes;
  for (Filter *f : {f1, f2}) {
    std::vector<FilterElement *> chain;
    for (FltLoad *l = f->loads; l; l = l->next) {
      nodes.insert(l);
      chain.push_back(l->elem);
      EXPECT_FLOAT_EQ(l->relLoad, 0.0f);
    }
    EXPECT_EQ(chain, (std::vector<FilterElement *>{uv, elementNamed("Const"), elementNamed("Gas")}));
  }
  EXPECT_EQ(nodes.size(), 6u);
  // The saved project passes the reader with its filters.
  std::string saved;
  ASSERT_EQ(saveProjectAs("chain-saved.prj", &saved), 0);
  EXPECT_NE(sectionOf(saved, "filters").find("  1   3   3\n"), std::string::npos) << sectionOf(saved, "filters");
}

TEST_F(FilterProject, NewElementsOfEveryKindThroughTheDialogs) {
  ASSERT_EQ(readProjectText("new.prj", text()), 0);
  static FilterElementDialog *open263;
  static FilterDataDialog *openData;
  DialogScript script([](int id, PlainDialog &d, void *param) {
    if (id == DLG_FLT_ELEMENT) FlteOpen(&d, open263 = static_cast<FilterElementDialog *>(param));
    else if (id != DLG_FLT_CHOOSER) FilterDataOpen(id, &d, openData = static_cast<FilterDataDialog *>(param));
  });
  // The chooser's Cancel makes nothing.
  script.then(DLG_FLT_CHOOSER, [](PlainDialog &) { return 2; });
  EXPECT_EQ(NewFilterElement(nullptr), nullptr);
  // A cef element for CO2 at 0.5; the data dialog's Cancel first leaves the element without
  // data (refused), then its OK.
  script.then(DLG_FLT_CHOOSER, [](PlainDialog &) { return FLT_CHOOSER_FIRST; });
  script.then(DLG_FLT_ELEMENT, [](PlainDialog &d) {
    fieldSet(&d[IDC_FLTE_NAME], "CO2half");
    FlteEditData(&d, open263);
    EXPECT_EQ(open263->ctx->elem->data, nullptr);
    FlteEditData(&d, open263);
    return FlteOk(&d, open263);
  });
  script.then(DLG_FLT_CEF, [](PlainDialog &) { return 2; });
  script.then(DLG_FLT_CEF, [](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_CEF_SPECIES), (Rows{"CO2", "PM10"}));
    fieldSet(&d[IDC_CEF_EFF], "0.5");
    CefFieldLeft(&d, openData);
    CefCommand(&d, openData, IDC_CEF_ADD);
    return CefOk(&d, openData);
  });
  FilterElement *e = NewFilterElement(nullptr);
  ASSERT_NE(e, nullptr);
  const FltCef *cef = static_cast<const FltCef *>(e->data);
  ASSERT_EQ(cef->n, 1);
  EXPECT_STREQ(cef->spcs[0]->head.name, "CO2");
  EXPECT_FLOAT_EQ(cef->eff[0], 0.5f);
  EXPECT_FLOAT_EQ(e->area * e->depth * e->density, 10.0f);
}

}  // namespace
