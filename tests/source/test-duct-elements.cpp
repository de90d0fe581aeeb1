// Tests of the duct block (shape, size, leakage and page 168 over plain controls), the fan
// curves (fit, free delivery flow, fan-off orifice, dialogs 189 and 191 and their chart's
// series) and the spline points (dialog 279's check, chart series and working vectors).
// Derived values are worked out by hand from the formulas with standard air.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "UNITS.h"
#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "duct-elements.h"
#include "duct-shape.h"
#include "editor-services.h"
#include "error-trap.h"
#include "fan-curve.h"
#include "heap.h"
#include "library-manager.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "spline-data.h"
#include "test-support.h"
#include "wutils.h"

namespace {

::testing::AssertionResult near(double got, double want, double rel = 2e-5) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not " << want;
}

void type(Dialog &d, DuctShape *s, int id, const char *text) {
  fieldSet(d.h(id), text);
  DuctShapeFieldLeft(&d, s, id);
}

/* ---- the duct block ---- */

TEST(DuctShape, GeometryByShape) {
  struct Case {
    int shape;
    float major, minor, perimeter, area;
    double wantPerimeter, wantArea, wantDh;
  } cases[] = {
      // circle of the default 0.2 m: pi D, pi D^2 / 4
      {DUCT_CIRCLE, 0, 0, 0, 0, 0.6283185, 0.03141593, 0.2},
      // rectangle 0.3 x 0.2: 1.3 (0.06)^0.625 / 0.5^0.25
      {DUCT_RECTANGLE, 0.3f, 0.2f, 0, 0, 1.0, 0.06, 0.266407},
      // oval 0.4 x 0.2: 2 (a - b) + pi b; (a - b) b + pi b^2 / 4; 1.55 A^0.625 / P^0.25
      {DUCT_OVAL, 0.4f, 0.2f, 0, 0, 1.02832, 0.0714159, 0.295748},
      // other: 4 A / P
      {DUCT_OTHER, 0, 0, 1.0f, 0.05f, 1.0, 0.05, 0.2},
  };
  for (const Case &c : cases) {
    DuctShape s;
    InitDuctShape(&s);
    s.shape = (int16_t)c.shape;
    if (c.major > 0) s.major = c.major, s.minor = c.minor;
    if (c.perimeter > 0) s.perimeter = c.perimeter, s.area = c.area;
    UpdateDuctShape(&s);
    EXPECT_TRUE(near(s.perimeter, c.wantPerimeter)) << c.shape;
    EXPECT_TRUE(near(s.area, c.wantArea)) << c.shape;
    EXPECT_TRUE(near(s.Dh, c.wantDh)) << c.shape;
  }
}

TEST(DuctShape, LeakageClassAndSegmentFigures) {
  DuctShape s;
  InitDuctShape(&s);
  s.leakRate = 0.01f;   // L/s per m2 at 1 Pa: class 10 in SI
  EXPECT_TRUE(near(DuctLeakageClass(&s).leakClass, 10.0));
  EXPECT_EQ(DuctLeakageClass(&s).refPressure, 1.0f);
  s.leakSystem = 1;     // the same rate counted with 710.37 at 248.84 Pa
  EXPECT_TRUE(near(DuctLeakageClass(&s).leakClass, 7.1037));
  EXPECT_EQ(DuctLeakageClass(&s).refPressure, 248.84f);
  s.leakDp = 0.0f;      // a file's 0 Pa: class 0, no division
  EXPECT_EQ(DuctLeakageClass(&s).leakClass, 0.0f);
  Dialog page;
  EXPECT_EQ(ShowDuctLeakage(&page, &s).leakClass, 0.0f);
  EXPECT_EQ(page.text(IDC_DS_LEAK_CLASS), "0");

  // A segment of 10 m on a 0.3 x 0.2 m rectangle leaking 0.01 L/s/m2 at 1 Pa.
  AfeData d = {};
  InitDuctShape(&d.duct);
  d.duct.shape = DUCT_RECTANGLE, d.duct.major = 0.3f, d.duct.minor = 0.2f, d.duct.leakRate = 0.01f;
  UpdateDuctShape(&d.duct);
  d.v[AFE_DWC_DH] = d.duct.Dh, d.v[AFE_DWC_AREA] = d.duct.area, d.v[AFE_DWC_RELRGH] = 0.00009f / d.duct.Dh;
  FlowElement e = {};
  e.kind = AFE_DCT_DWC, e.data = &d;
  DuctSegment seg = {};
  seg.elem = &e, seg.len = 10.0f, seg.u[0] = 2;
  DuctSegmentFlow f;
  ASSERT_EQ(DuctSegmentFlowData(&seg, &f), 1);
  EXPECT_TRUE(near(f.volume, 0.6));
  EXPECT_TRUE(near(f.surface, 10.0));
  EXPECT_TRUE(near(f.leakClass, 7.1037));
  EXPECT_TRUE(near(f.leakCoef, 0.01 * 0.001 * 10.0));
  EXPECT_GT(f.lam, 0.0f);
  EXPECT_EQ(f.lengthUnit, 2);
  d.duct.leakDp = 0.0f;
  ASSERT_EQ(DuctSegmentFlowData(&seg, &f), 1);
  EXPECT_EQ(f.leakClass, 0.0f);
  EXPECT_EQ(f.leakCoef, 0.0f);
  // An orifice duct's flow area is the orifice's.
  e.kind = AFE_DCT_PLR;
  d.v[AFE_DPLR_AREA] = 0.01f;
  ASSERT_EQ(DuctSegmentFlowData(&seg, &f), 1);
  EXPECT_EQ(f.area, 0.01f);
  // No element, or an airflow kind: nothing filled.
  e.kind = AFE_PLR_ORFC;
  {
    ReportCapture r;
    EXPECT_EQ(DuctSegmentFlowData(&seg, &f), 0);
    EXPECT_TRUE(r.contains("Invalid element type 0")) << r.all;
  }
  seg.elem = nullptr;
  EXPECT_EQ(DuctSegmentFlowData(&seg, &f), 0);
}

TEST(DuctShape, Page168OnPlainControls) {
  PrjRunControl.ud = 0;
  Dialog page;
  DuctShape s;
  InitDuctShape(&s);
  DuctShapePageOpen(&page, &s);
  EXPECT_EQ(page[IDC_DS_CIRCLE].field.checked, 1);
  EXPECT_EQ(page.text(IDC_DS_DIM1_LABEL), "Diameter:");
  EXPECT_EQ(page.text(IDC_DS_DIM1), "200");
  EXPECT_EQ(page.text(IDC_DS_DIM2), " N/A");
  EXPECT_EQ(page[IDC_DS_DIM2].field.enabled, 0);
  EXPECT_EQ(page[IDC_DS_DIM2_UNITS].field.enabled, 0);
  EXPECT_EQ(page.text(IDC_DS_LEAK_DP), "1");
  EXPECT_EQ(page[IDC_DS_SI].field.checked, 1);
  // Rectangle 300 x 200 mm.
  DuctShapeClicked(&page, &s, IDC_DS_CIRCLE + DUCT_RECTANGLE);
  EXPECT_EQ(page.text(IDC_DS_DIM1_LABEL), "Width:");
  EXPECT_EQ(page.text(IDC_DS_DIM2_LABEL), "Height:");
  EXPECT_EQ(page[IDC_DS_DIM2].field.enabled, 1);
  type(page, &s, IDC_DS_DIM1, "300");
  type(page, &s, IDC_DS_DIM2, "200");
  EXPECT_TRUE(near(s.area, 0.06));
  EXPECT_TRUE(near(s.Dh, 0.266407));
  // Below the 0.1 mm minimum: refused, the block keeps its value.
  {
    ReportCapture r;
    type(page, &s, IDC_DS_DIM2, "0.01");
    EXPECT_EQ(s.minor, 0.2f);
  }
  // A class resets the pressure difference to the reference and derives the rate.
  type(page, &s, IDC_DS_LEAK_DP, "50");
  type(page, &s, IDC_DS_LEAK_CLASS, "10");
  EXPECT_EQ(s.leakDp, 1.0f);
  EXPECT_TRUE(near(s.leakRate, 0.01));
  // IP: shown and counted in IP; the stored rate stays.
  DuctShapeClicked(&page, &s, IDC_DS_IP);
  EXPECT_EQ(s.leakSystem, 1);
  EXPECT_EQ(s.leakDpUnit, 1);
  EXPECT_TRUE(near(s.leakRate, 0.01));
  EXPECT_EQ(page.text(IDC_DS_LEAK_CLASS), "7.1037");
  // Other: perimeter and area are entered (the area in cm2 as the combo shows).
  DuctShapeClicked(&page, &s, IDC_DS_OTHER);
  EXPECT_EQ(page.text(IDC_DS_DIM2_LABEL), "Flow area:");
  type(page, &s, IDC_DS_DIM1, "1000");
  type(page, &s, IDC_DS_DIM2, "500");
  EXPECT_TRUE(near(s.Dh, 0.2));
}

/* ---- fans ---- */

FanData fanWith(std::vector<std::pair<float, float>> pts) {
  FanData f;
  FanDefaults(&f, 0);
  for (size_t i = 0; i < pts.size(); i++)
    f.pts[FAN_PT_FLOW][i] = pts[i].first, f.pts[FAN_PT_DP][i] = f.pts[FAN_PT_RDP][i] = pts[i].second;
  f.npts = (int16_t)pts.size();
  return f;
}
const std::vector<std::pair<float, float>> GOOD = {{0, 200}, {0.05f, 180}, {0.1f, 150}, {0.15f, 100}};

TEST(FanCurve, FitFreeDeliveryAndOrifice) {
  FanData f = fanWith(GOOD);
  ASSERT_EQ(FanStoreCurve(&f), 1);
  // Through the four points: a0 200, a2 0, a1 = -366.667, a3 = -13333.3 (kg/s, Pa).
  EXPECT_TRUE(near(f.a[0], 200.0));
  EXPECT_TRUE(near(f.a[1], -366.667));
  EXPECT_NEAR(f.a[2], 0.0, 0.01);   // single precision of a cubic with a3 -13333
  EXPECT_TRUE(near(f.a[3], -13333.3));
  EXPECT_TRUE(near(f.fdf, 0.209775));
  EXPECT_EQ(f.sop, 200.0f);
  // Fan-off orifice of 0.01 m2: 0.8485281372 A; Qt = 0.00181625 A / (sqrt A 1.2041).
  FanOffOrifice(&f);
  EXPECT_TRUE(near(f.turb, 8.48528e-3));
  EXPECT_TRUE(near(f.lam, 7.2000e-6, 1e-4));
  EXPECT_EQ(f.rdens, 1.2041f);
  // A hump: refused with the contraflexure ERROR, nothing stored.
  FanData h = fanWith({{0, 150}, {0.05f, 180}, {0.1f, 170}, {0.15f, 100}});
  ReportCapture r;
  EXPECT_EQ(FanStoreCurve(&h), 0);
  EXPECT_TRUE(r.contains("ERROR The fitted curve includes points of contraflecture. Either modify the fan curve or CANCEL."))
      << r.all;
  EXPECT_EQ(h.a[0], 0.0f);
}

TEST(FanCurve, FreeDeliverySearchIsBounded) {
  // Newton on F^3 - 2F + 2 from 0 cycles between 0 and 1.
  const double cycle[4] = {2, -2, 0, 1};
  float flow = -1.0f;
  EXPECT_EQ(FanFreeDelivery(cycle, 0.0, &flow), 1);
  EXPECT_EQ(flow, -1.0f);
  // Pressures so large that |p| <= 0.001 Pa is below their resolution: the search gives up,
  // 191 stays open with the ERROR and nothing is stored.
  FanData f = fanWith({{0, 2e14f}, {0.05f, 1.8e14f}, {0.1f, 1.5e14f}, {0.15f, 1e14f}});
  Dialog dlg;
  FanPointsState s = {};
  s.fan = &f;
  FanPointsOpen(&dlg, &s);
  ReportCapture r;
  EXPECT_EQ(FanPointsOk(&dlg, &s), 0);
  EXPECT_TRUE(r.contains("ERROR The free delivery flow of the fitted curve was not found.")) << r.all;
  EXPECT_EQ(f.a[0], 0.0f);
  EXPECT_EQ(f.fdf, 0.0f);
}

TEST(FanCurve, Dialog191CancelThen189Ok) {
  FanData f = fanWith(GOOD);
  ASSERT_EQ(FanStoreCurve(&f), 1);
  const FanData stored = f;
  Dialog dlg;
  FanPointsState s = {};
  s.fan = &f;
  FanPointsOpen(&dlg, &s);
  EXPECT_EQ(dlg.rows(IDC_FP_LIST).size(), 4u);
  EXPECT_EQ(dlg[IDC_FP_DELETE].field.enabled, 0);   // 4 points
  EXPECT_EQ(dlg[IDC_FP_INSERT].field.enabled, 1);
  // A fifth point, then the second one replaced; Cancel puts every point back.
  fieldSet(dlg.h(IDC_FP_FLOW), "0.2");
  FanPointsFieldLeft(&dlg, &s, IDC_FP_FLOW);
  fieldSet(dlg.h(IDC_FP_DP), "40");
  FanPointsFieldLeft(&dlg, &s, IDC_FP_DP);
  EXPECT_EQ(dlg.text(IDC_FP_RDP), "40");   // the pressure rise is also the revised one
  FanPointsCommand(&dlg, &s, IDC_FP_INSERT);
  EXPECT_EQ(f.npts, 5);
  EXPECT_EQ(dlg[IDC_FP_DELETE].field.enabled, 1);
  FanPointsListChosen(&dlg, &s, 1);
  fieldSet(dlg.h(IDC_FP_DP), "190");
  FanPointsFieldLeft(&dlg, &s, IDC_FP_DP);
  FanPointsCommand(&dlg, &s, IDC_FP_REPLACE);
  EXPECT_EQ(f.pts[FAN_PT_RDP][1], 190.0f);
  FanPointsCancel(&s);
  EXPECT_EQ(memcmp(&f, &stored, sizeof f), 0);
  // Points changed behind the curve's back (as a 191 Cancel used to leave them): 189's OK
  // stores the fit of the points it keeps, with its free delivery flow and shut-off pressure.
  f.pts[FAN_PT_DP][0] = f.pts[FAN_PT_RDP][0] = 210.0f;
  FlowElement e = {};
  e.kind = AFE_FAN_FAN, e.data = &f;
  NamedList list = {};
  FanDialogState fs = {};
  fs.ctx = {&e, &list};
  FanCurveOpen(&dlg, &fs);
  EXPECT_EQ(dlg.text(IDC_FAN_CUTOFF), "0.1");
  fieldSet(dlg.h(IDC_AFE_NAME), "Fan1");
  ASSERT_EQ(FanCurveOk(&dlg, &fs), 1);
  EXPECT_EQ(f.sop, 210.0f);
  EXPECT_EQ(f.a[0], 210.0f);
  EXPECT_GT(f.fdf, 0.2f);
  EXPECT_TRUE(near(f.turb, 8.48528e-3));
  EXPECT_STREQ(e.head.name, "Fan1");
  // Fewer than 4 points: 189 stays open without a box.
  f.npts = 3;
  ReportCapture r;
  EXPECT_EQ(FanCurveOk(&dlg, &fs), 0);
  EXPECT_EQ(r.all, "");
}

TEST(FanCurve, ChartSeriesAsData) {
  FanData f = fanWith(GOOD);
  int flagged;
  Chart c = FanChart(&f, &flagged);
  ASSERT_EQ(c.series.size(), 2u);
  EXPECT_EQ(flagged, 0);
  const ChartSeries &pts = c.series[0], &curve = c.series[1];
  ASSERT_EQ(pts.x.size(), 501u);
  // From -0.125 x 0.15 in steps of 1.25 x 0.15 / 500; zero flow inside.
  EXPECT_TRUE(near(pts.x[0], -0.01875));
  EXPECT_TRUE(near(pts.x[500], 0.16875));
  EXPECT_EQ(pts.y[0], CHART_HOLE);
  std::vector<double> drawn;
  for (double y : pts.y)
    if (y != CHART_HOLE) drawn.push_back(y);
  EXPECT_EQ(drawn, (std::vector<double>{200, 180, 150, 100}));
  EXPECT_TRUE(near(curve.y[0], 200.0 + 366.667 * 0.01875 + 13333.3 * std::pow(0.01875, 3), 1e-4));
  EXPECT_EQ(c.x.title, "Flow Rate [kg/s]");
  EXPECT_EQ(c.y.title, "Pressure Rise [Pa]");
  // A unit index outside its kind (from a file) is shown in SI: titles and list lines.
  f.ptu[FAN_PT_FLOW][0] = 99, f.ptu[FAN_PT_DP][0] = 77;
  c = FanChart(&f, &flagged);
  EXPECT_EQ(c.x.title, "Flow Rate [kg/s]");
  EXPECT_EQ(c.y.title, "Pressure Rise [Pa]");
  Dialog dlg;
  FanPointsState s = {};
  s.fan = &f;
  FanPointsOpen(&dlg, &s);
  EXPECT_EQ(dlg.rows(IDC_FP_LIST)[0], "     0.000              200.000              200.000");
  // Fewer than 4 points: nothing to draw.
  f.npts = 3;
  EXPECT_TRUE(FanChart(&f, &flagged).series.empty());
}

/* ---- splines ---- */

struct Curve {
  std::vector<float> X, Y;
  SplineData d = {};
  Curve(std::vector<float> x, std::vector<float> y) : X(x), Y(y) {
    d.npts = (int16_t)X.size();
    d.X = X.data(), d.Y = Y.data();
  }
};

TEST(SplineData, RefusalAndChartSeries) {
  // F vs P: pressures 1, 4, 9, 16 Pa; the flow falls from 4 to 9 Pa.
  Curve c({1, 4, 9, 16}, {0.01f, 0.02f, 0.015f, 0.03f});
  int severity;
  LogCapture log;
  EXPECT_EQ(SplineCurveRefusal(&c.d, AFE_CSF_FSP, &severity), "Unacceptable curve fit.\n  seg   1: y' = 0");
  EXPECT_EQ(severity, ERROR_SEV);
  int flagged;
  Chart ch = SplineChart(&c.d, AFE_CSF_FSP, &flagged);
  EXPECT_EQ(flagged, 1);
  ASSERT_EQ(ch.series.size(), 4u);
  const size_t n = ch.series[0].x.size();
  EXPECT_EQ(n, 1001u);
  EXPECT_EQ(ch.x.title, "Pressure Drop [Pa]");
  EXPECT_EQ(ch.y.title, "Mass Flow Rate [kg/s]");
  // Points at the samples of 1, 4, 9 and 16 Pa (steps of 0.015 Pa); the flagged start at
  // 4 Pa; the flagged curve after it up to and including the sample of 9 Pa.
  std::vector<size_t> at;
  for (size_t i = 0; i < n; i++)
    if (ch.series[0].y[i] != CHART_HOLE) at.push_back(i);
  EXPECT_EQ(at, (std::vector<size_t>{0, 200, 534, 1000}));
  for (size_t i = 0; i < n; i++) {
    EXPECT_EQ(ch.series[2].y[i] != CHART_HOLE, i == 200) << i;
    EXPECT_EQ(ch.series[3].y[i] != CHART_HOLE, i > 200 && i <= 534) << i;
  }
  EXPECT_EQ(ch.series[2].y[200], ch.series[0].y[200]);
  EXPECT_EQ(ch.series[3].y[300], ch.series[1].y[300]);
  // 0.025 at 9 Pa rises throughout: accepted, two series.
  c.Y[2] = 0.025f;
  EXPECT_EQ(SplineCurveRefusal(&c.d, AFE_CSF_FSP, &severity), "");
  ch = SplineChart(&c.d, AFE_CSF_FSP, &flagged);
  EXPECT_EQ(ch.series.size(), 2u);
  // Three points: the warning.
  c.d.npts = 3;
  EXPECT_EQ(SplineCurveRefusal(&c.d, AFE_CSF_FSP, &severity), "Minimum of 4 points required.");
  EXPECT_EQ(severity, WARNING);
}

/* The spline ports: dialog 279 run as a user would over plain controls. */
struct SplinePorts {
  AfeDialogPorts saved = afeDialogPorts;
  BlockPool *savedPool = PrjPool;
  static std::function<int(Dialog &, SplineDialogState &)> user;
  SplinePorts() {
    PrjPool = nullptr;
    afeDialogPorts.modelDialog = [](void *, int id, AfeDialogContext *c) {
      EXPECT_EQ(id, DLG_SPLINE);
      Dialog dlg;
      SplineDialogState s = {};
      s.ctx = *c;
      s.kind = SplineDialogKind();
      SplineDataOpen(&dlg, &s);
      return user(dlg, s);
    };
  }
  ~SplinePorts() {
    afeDialogPorts = saved;
    if (PrjPool) blk_free(PrjPool, "block");
    PrjPool = savedPool;
  }
};
std::function<int(Dialog &, SplineDialogState &)> SplinePorts::user;

TEST(SplineData, NewElementThroughDialog279) {
  SplinePorts p;
  LogCapture log;
  SplinePorts::user = [](Dialog &d, SplineDialogState &s) {
    EXPECT_EQ(d.text(IDC_SP_X_LABEL), "Pressure");
    EXPECT_EQ(d.rows(IDC_SP_LIST).size(), 0u);
    const float pts[4][2] = {{1, 0.01f}, {16, 0.03f}, {4, 0.02f}, {9, 0.015f}};
    for (auto &pt : pts) {
      fieldSet(d.h(IDC_SP_X), fFormatReal(pt[0], 6));
      SplineFieldLeft(&d, &s, IDC_SP_X);
      fieldSet(d.h(IDC_SP_Y), fFormatReal(pt[1], 6));
      SplineFieldLeft(&d, &s, IDC_SP_Y);
      SplineCommand(&d, &s, IDC_SP_ADD);
    }
    EXPECT_EQ(d.rows(IDC_SP_LIST).size(), 4u);
    EXPECT_EQ(d[IDC_SP_DELETE].field.enabled, 0);
    fieldSet(d.h(IDC_AFE_NAME), "Curve1");
    {
      ReportCapture r;
      EXPECT_EQ(SplineDataOk(&d, &s), 0);
      EXPECT_TRUE(r.contains("ERROR Unacceptable curve fit.\n  seg   1: y' = 0")) << r.all;
    }
    // The same x again replaces that point's y.
    fieldSet(d.h(IDC_SP_X), "9");
    SplineFieldLeft(&d, &s, IDC_SP_X);
    fieldSet(d.h(IDC_SP_Y), "0.025");
    SplineFieldLeft(&d, &s, IDC_SP_Y);
    SplineCommand(&d, &s, IDC_SP_ADD);
    EXPECT_EQ(SplineOf(&s)->npts, 4);
    return SplineDataOk(&d, &s);
  };
  FlowElement copy = {};
  NamedList list = {};
  ASSERT_EQ(NewSplineElement(&copy, &list, nullptr, AFE_CSF_FSP), 1);
  EXPECT_STREQ(copy.head.name, "Curve1");
  EXPECT_EQ(copy.kind, AFE_CSF_FSP);
  const SplineData *d = afeCsf(&copy);
  ASSERT_EQ(d->npts, 4);
  EXPECT_EQ(std::vector<float>(d->X, d->X + 4), (std::vector<float>{1, 4, 9, 16}));
  EXPECT_EQ(std::vector<float>(d->Y, d->Y + 4), (std::vector<float>{0.01f, 0.02f, 0.025f, 0.03f}));
}

TEST(SplineData, ThreeHundredPointsEditedUnchanged) {
  SplinePorts p;
  LogCapture log;
  Curve c(std::vector<float>(300), std::vector<float>(300));
  for (int i = 0; i < 300; i++) c.X[i] = (float)(i + 1), c.Y[i] = 0.001f * (float)(i + 1);
  FlowElement copy = {};
  snprintf(copy.head.name, NAMELEN, "Long");
  copy.kind = AFE_CSF_QSP;
  copy.data = &c.d;
  NamedList list = {};
  SplinePorts::user = [](Dialog &d, SplineDialogState &s) {
    EXPECT_EQ(d.rows(IDC_SP_LIST).size(), 300u);
    EXPECT_EQ(d[IDC_SP_ADD].field.enabled, 0);   // 256 and more
    fieldSet(d.h(IDC_SP_X), "1000");
    SplineFieldLeft(&d, &s, IDC_SP_X);
    SplineCommand(&d, &s, IDC_SP_ADD);           // nothing added past the working room
    EXPECT_EQ(SplineOf(&s)->npts, 300);
    return SplineDataOk(&d, &s);
  };
  ASSERT_EQ(EditSplineElement(&copy, &list, nullptr, AFE_CSF_QSP), 1);
  ASSERT_EQ(c.d.npts, 300);
  for (int i = 0; i < 300; i++) {
    EXPECT_EQ(c.d.X[i], (float)(i + 1));
    EXPECT_EQ(c.d.Y[i], 0.001f * (float)(i + 1));
  }
  EXPECT_NE(c.d.X, c.X.data());   // new arrays in the pool
}


/* ---- the duct element sheet ---- */

/* The sheet's ports: a chooser answer and the pages run as a user would, in order. */
struct SheetPorts {
  DuctPorts saved = ductPorts;
  AfeDialogPorts savedAfe = afeDialogPorts;
  NamedList savedList = DfeSorted;
  BlockPool *savedPool = PrjPool;
  static int chosen;
  static std::function<int(DuctSheet &)> user;
  SheetPorts() {
    DfeSorted = NamedList{};
    PrjPool = nullptr;
    PrjRunControl.ud = 0;
    ductPorts.chooser = [](void *, const FlowElement *) { return chosen; };
    ductPorts.sheet = [](void *, DuctSheet *s) { return user(*s); };
  }
  ~SheetPorts() {
    ductPorts = saved;
    afeDialogPorts = savedAfe;
    if (PrjPool) blk_free(PrjPool, "block");
    DfeSorted = savedList;
    PrjPool = savedPool;
  }
};
int SheetPorts::chosen = 0;
std::function<int(DuctSheet &)> SheetPorts::user;

/* The model page: opened, the name typed, left; page 168 with its own steps; both applied. */
int runPages(DuctSheet &s, const char *name, std::function<void(Dialog &)> model, std::function<void(Dialog &)> shape,
             bool shapeFirst = false) {
  Dialog m, p;
  DuctModelPageOpen(&m, &s);
  fieldSet(m.h(IDC_AFE_NAME), name);
  if (!DuctModelLeave(&m, &s)) return 0;
  DuctShapePageOpen(&p, s.shape);
  if (shapeFirst && shape) shape(p);
  if (model) model(m);
  if (!DuctModelLeave(&m, &s)) return 0;
  if (!shapeFirst && shape) shape(p);
  DuctModelApply(&m, &s);
  DuctShapeApply(&p, &s);
  return 1;
}

TEST(DuctSheet, NewDarcyColebrookRectangle) {
  SheetPorts p;
  EXPECT_EQ(DuctChooserOpen(nullptr), 1385);   // Darcy-Colebrook the first time
  SheetPorts::chosen = DuctChooserOk(1385);
  EXPECT_EQ(DuctChooserOpen(nullptr), 1385);
  SheetPorts::user = [](DuctSheet &s) {
    return runPages(s, "Rect", nullptr, [&](Dialog &page) {
      DuctShapeClicked(&page, s.shape, IDC_DS_CIRCLE + DUCT_RECTANGLE);
      type(page, s.shape, IDC_DS_DIM1, "300");
      type(page, s.shape, IDC_DS_DIM2, "200");
      type(page, s.shape, IDC_DS_LEAK_CLASS, "10");
    });
  };
  FlowElement *e = NewDuctElement(nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(DfeSorted.first, &e->head);
  const AfeData *d = afeData(e);
  // 0.09 mm on a rectangle 0.3 x 0.2 m: Dh 0.266407, area 0.06, relative roughness 3.37829e-4.
  EXPECT_TRUE(near(d->v[AFE_DWC_DH], 0.266407));
  EXPECT_TRUE(near(d->v[AFE_DWC_AREA], 0.06));
  EXPECT_TRUE(near(d->v[AFE_DWC_RELRGH], 3.37829e-4));
  EXPECT_EQ(d->duct.shape, DUCT_RECTANGLE);
  EXPECT_TRUE(near(d->duct.leakRate, 0.01));
  // A new circle keeps the defaults: 0.2, 0.0314159 and 0.00045.
  SheetPorts::user = [](DuctSheet &s) { return runPages(s, "Round", nullptr, nullptr); };
  FlowElement *r = NewDuctElement(nullptr);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(near(afeData(r)->v[AFE_DWC_DH], 0.2));
  EXPECT_TRUE(near(afeData(r)->v[AFE_DWC_AREA], 0.0314159));
  EXPECT_TRUE(near(afeData(r)->v[AFE_DWC_RELRGH], 0.00045));
  EXPECT_NE(r->data, e->data);
  // An edit cancelled leaves it as it was; a kind outside 29..41 changes nothing.
  SheetPorts::user = [](DuctSheet &s) {
    s.shape->major = 1.0f;
    return 0;
  };
  EXPECT_EQ(EditDuctElement(nullptr, e), 0);
  EXPECT_EQ(afeData(e)->duct.major, 0.3f);
  const FlowElement before = *e;
  e->kind = 12;
  {
    ReportCapture rc;
    EXPECT_EQ(EditDuctElement(nullptr, e), 0);
    EXPECT_TRUE(rc.contains("ERROR Invalid duct element type 12")) << rc.all;
  }
  e->kind = before.kind;
  EXPECT_EQ(memcmp(e, &before, sizeof before), 0);
  DuctChooserRemembered = 0;
}

TEST(DuctSheet, FanPageRefusesUntilTheCurveIsValid) {
  SheetPorts p;
  SheetPorts::chosen = AFE_DCT_FAN;
  static std::vector<std::pair<float, float>> pts;
  afeDialogPorts.fanPoints = [](void *, FanData *f) {
    for (size_t i = 0; i < pts.size(); i++)
      f->pts[FAN_PT_FLOW][i] = pts[i].first, f->pts[FAN_PT_DP][i] = f->pts[FAN_PT_RDP][i] = pts[i].second;
    f->npts = (int16_t)pts.size();
    return 1;
  };
  SheetPorts::user = [](DuctSheet &s) {
    Dialog m;
    DuctModelPageOpen(&m, &s);
    fieldSet(m.h(IDC_AFE_NAME), "DFan");
    ReportCapture r;
    EXPECT_EQ(DuctModelLeave(&m, &s), 0);   // no points yet
    pts = {{0, 150}, {0.05f, 180}, {0.1f, 170}, {0.15f, 100}};
    DuctModelClicked(&m, &s, IDC_DPAGE_BUTTON, nullptr);
    EXPECT_EQ(DuctModelLeave(&m, &s), 0);   // contraflexure
    EXPECT_TRUE(r.contains("ERROR Valid fan data and curve fit are required.")) << r.all;
    pts = GOOD;
    DuctModelClicked(&m, &s, IDC_DPAGE_BUTTON, nullptr);
    EXPECT_EQ(DuctModelLeave(&m, &s), 1);
    DuctModelApply(&m, &s);
    return 1;
  };
  FlowElement *e = NewDuctElement(nullptr);
  ASSERT_NE(e, nullptr);
  const FanData *f = afeFan(e);
  EXPECT_TRUE(near(f->a[3], -13333.3));
  EXPECT_TRUE(near(f->fdf, 0.209775));
  EXPECT_EQ(f->sop, 200.0f);
  EXPECT_TRUE(near(f->turb, 8.48528e-3));
  EXPECT_TRUE(near(f->duct.area, 0.03141593));
}

TEST(DuctSheet, CurveAndShapeKeptInEitherOrder) {
  LogCapture log;
  for (bool shapeFirst : {false, true}) {
    SheetPorts p;
    SplinePorts sp;
    SheetPorts::chosen = AFE_DCT_FSP;
    SplinePorts::user = [](Dialog &d, SplineDialogState &s) {
      EXPECT_EQ(d[IDC_AFE_NAME].field.enabled, 0);
      const float pts[4][2] = {{1, 0.01f}, {4, 0.02f}, {9, 0.025f}, {16, 0.03f}};
      for (auto &pt : pts) {
        s.x = pt[0], s.y = pt[1];
        SplineCommand(&d, &s, IDC_SP_ADD);
      }
      return SplineDataOk(&d, &s);
    };
    static bool first;
    first = shapeFirst;
    SheetPorts::user = [](DuctSheet &s) {
      return runPages(s, "Curve", [&](Dialog &m) { DuctModelClicked(&m, &s, IDC_DPAGE_BUTTON, nullptr); },
                      [&](Dialog &page) {
                        DuctShapeClicked(&page, s.shape, IDC_DS_CIRCLE + DUCT_OVAL);
                        type(page, s.shape, IDC_DS_DIM1, "400");
                        type(page, s.shape, IDC_DS_DIM2, "200");
                      },
                      first);
    };
    FlowElement *e = NewDuctElement(nullptr);
    ASSERT_NE(e, nullptr) << shapeFirst;
    const SplineData *d = afeCsf(e);
    EXPECT_EQ(d->npts, 4) << shapeFirst;
    EXPECT_EQ(d->duct.shape, DUCT_OVAL) << shapeFirst;
    EXPECT_TRUE(near(d->duct.Dh, 0.295748)) << shapeFirst;
    // Edited: the points again after a new shape, and the other way round.
    SheetPorts::user = [](DuctSheet &s) {
      return runPages(s, "Curve", [&](Dialog &m) { DuctModelClicked(&m, &s, IDC_DPAGE_BUTTON, nullptr); },
                      [&](Dialog &page) { DuctShapeClicked(&page, s.shape, IDC_DS_CIRCLE + DUCT_RECTANGLE); }, !first);
    };
    SplinePorts::user = [](Dialog &d, SplineDialogState &s) {
      s.x = 25, s.y = 0.04f;
      SplineCommand(&d, &s, IDC_SP_ADD);
      return SplineDataOk(&d, &s);
    };
    ASSERT_EQ(EditDuctElement(nullptr, e), 0);
    EXPECT_EQ(afeCsf(e)->npts, 5) << shapeFirst;
    EXPECT_EQ(afeCsf(e)->duct.shape, DUCT_RECTANGLE) << shapeFirst;
  }
}


TEST(DuctSheet, DefaultsOfEveryKind) {
  for (int ud : {0, 1}) {
    PrjRunControl.ud = (int16_t)ud;
    PrjRunControl.uf = 2;
    for (int kind = AFE_DCT_DWC; kind <= AFE_DCT_PSQ; kind++) {
      const DuctKindPage *k = DuctKindPageOf(kind);
      ASSERT_NE(k, nullptr);
      std::vector<unsigned char> block((size_t)k->size, 0xCD);
      DuctDefaults(kind, block.data());
      FlowElement e = {};
      e.kind = (int16_t)kind, e.data = block.data();
      const DuctShape *t = afeDuctTrailer(&e);
      EXPECT_EQ(t->Dh, 0.2f) << kind;
      EXPECT_EQ(t->leakDp, ud ? 248.84f : 1.0f) << kind;
      EXPECT_EQ(t->diaUnit, ud ? 3 : 4) << kind;
      EXPECT_EQ(t->areaUnit, ud ? 3 : 2) << kind;
      EXPECT_EQ(t->leakSystem, ud) << kind;
      const AfeData *d = afeData(&e);
      switch (kind) {
        case AFE_DCT_DWC:
          EXPECT_EQ(d->v[AFE_DWC_RGH], 0.00009f);
          EXPECT_EQ(d->s[0], ud ? 3 : 4);
          EXPECT_TRUE(near(d->v[AFE_DWC_RELRGH], 0.00045));
          break;
        case AFE_DCT_PLR:
          EXPECT_EQ(d->v[AFE_DPLR_AREA], 0.01f);
          EXPECT_EQ(d->v[AFE_DPLR_DIA], 0.112838f);
          EXPECT_EQ(d->v[5], 0.6f);
          EXPECT_EQ(d->s[0], ud);
          break;
        case AFE_DCT_CMF: EXPECT_EQ(d->s[AFE_FAN_UFLOW], 2); break;
        case AFE_DCT_CVF: EXPECT_EQ(d->s[AFE_FAN_UFLOW], ud); break;
        case AFE_DCT_BDQ: EXPECT_EQ(d->v[AFE_BD_TURBM], 0.0001f); break;
        case AFE_DCT_FAN:
          EXPECT_EQ(afeFan(&e)->off, 0.1f);
          EXPECT_EQ(afeFan(&e)->ptu[FAN_PT_FLOW][0], 2);
          EXPECT_EQ(afeFan(&e)->ptu[FAN_PT_FLOW][1], 0);
          EXPECT_EQ(afeFan(&e)->eqAreaUnit, ud);
          break;
        case AFE_DCT_PSQ: EXPECT_EQ(afeCsf(&e)->npts, 0); break;
        default: break;
      }
    }
  }
  PrjRunControl.ud = 0;
  PrjRunControl.uf = 0;
  // The chooser: a preselected element's radio, else the last choice.
  FlowElement pre = {};
  pre.kind = AFE_DCT_PSF;
  EXPECT_EQ(DuctChooserOpen(&pre), 1396);
  EXPECT_EQ(DuctChooserOk(1390), AFE_DCT_CMF);
  EXPECT_EQ(DuctChooserOpen(nullptr), 1390);
  DuctChooserRemembered = 0;
}

}  // namespace
