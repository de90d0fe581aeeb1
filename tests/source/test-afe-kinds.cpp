// Tests of the airflow element kinds and their model dialogs without windows: the values
// each kind derives from its defaults and from typed values (worked out by hand from the
// element formulas with standard air, 1.2041 kg/m3 and 1.81625e-5 kg/(m s)), the linear
// solve and the least-squares fit, the chooser's preselection, and New and Edit through
// recording dialog ports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "CUTILS.h"
#include "UNITS.h"
#include "afe-dialogs.h"
#include "afe-kinds.h"
#include "curve-fit.h"
#include "editor-services.h"
#include "heap.h"
#include "library-manager.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "test-support.h"
#include "wutils.h"

namespace {

/* Typed into a field of a model dialog, which then loses the focus. */
void type(Dialog &d, AfeDialogState *s, int id, const char *text) {
  fieldSet(d.h(id), text);
  AfeDialogFieldLeft(&d, s, id);
}

/* An element of a kind with its default block, and the dialog state on it. */
struct Element {
  FlowElement e = {};
  AfeData d;
  AfeDialogState s = {};
  NamedList list = {};
  explicit Element(int kind) {
    e.kind = (int16_t)kind;
    AfeDefaults(kind, &d, &e.icon);
    e.data = &d;
    e.dataSize = sizeof d;
    s.dialog = AfeKindHandlers[kind].dialog;
    s.ctx = {&e, &list};
  }
  int ok(Dialog &dlg, const char *name = "E1") {
    fieldSet(&dlg.items[IDC_AFE_NAME], name);
    return AfeDialogOk(&dlg, &s);
  }
};

/* Relative difference within the five or six digits the values are quoted with. */
::testing::AssertionResult near(double got, double want, double rel = 2e-5) {
  if (std::fabs(got - want) <= rel * std::fabs(want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << got << " is not " << want;
}

struct Units {
  RunControl saved = PrjRunControl;
  Units(int ud, int uf) { PrjRunControl.ud = (int16_t)ud, PrjRunControl.uf = (int16_t)uf; }
  ~Units() { PrjRunControl = saved; }
};

TEST(AfeDerive, DefaultsAndTypedValuesGiveTheHandWorkedCoefficients) {
  Units si(0, 0);
  Dialog dlg;
  struct Case {
    const char *what;
    int kind;
    std::function<void(Element &)> input;
    std::vector<std::pair<int, double>> want;  // v index, value
  };
  const Case cases[] = {
      // turb = 0.6 sqrt2 0.01; lam from the transition flow 30 mu A / D at the orifice law
      {"orifice defaults", AFE_PLR_ORFC, nullptr, {{AFE_TURB, 8.48528e-3}, {AFE_LAM, 2.7082e-5}}},
      {"orifice of 0.02 m2", AFE_PLR_ORFC, [&](Element &x) { type(dlg, &x.s, IDC_ORF_AREA, "0.02"); },
       {{AFE_ORF_DIA, 0.159577}, {AFE_TURB, 0.0169706}, {AFE_LAM, 7.6597e-5}}},
      // 5e-4 m2 0.6 sqrt2 10^(0.5 - 0.65)
      {"leakage 5 cm2", AFE_PLR_LEAK1, [&](Element &x) { type(dlg, &x.s, IDC_LEAK_VALUE, "5"); },
       {{AFE_LEAK_ITEM, 5e-4}, {AFE_TURB, 3.00356e-4}}},
      // n = 0.5 + 0.5 e^-1; turb = 0.0092^n 2 sqrt(1.2041) 0.0097
      {"crack 2 mm", AFE_PLR_CRACK, nullptr, {{AFE_EXPT, 0.683940}, {AFE_TURB, 8.6196e-4}}},
      // n = ln(29/19) / ln(10/4)
      {"2-point test data", AFE_PLR_TEST2, nullptr, {{AFE_EXPT, 0.461488}, {AFE_TURB, 9.1323e-3}}},
      // 0.089 H A 0.6 sqrt2 with open treads and nobody on the stairs
      {"open stairwell", AFE_PLR_STAIR, [&](Element &x) { AfeDialogClicked(&dlg, &x.s, IDC_STAIR_OPEN); },
       {{AFE_TURB, 2.83196}}},
      {"Q-form default", AFE_PLR_QCN, nullptr, {{AFE_TURB, 0.01}, {AFE_LAM, 3.5295e-5}}},
      // A = 1.6 m2, turb = 0.78 sqrt2 A
      {"door", AFE_DOR_DOOR, nullptr, {{AFE_TURB, 1.76494}, {AFE_LAM, 0.074167}}},
      // a = 12 mu d / (rho W^3 L), b = 3.5 / (2 rho W^2 L^2)
      {"quadratic crack", AFE_QFR_CRACK, nullptr, {{AFE_QFR_A, 565.65}, {AFE_QFR_B, 9.0835e4}}},
      {"quadratic 2 points", AFE_QFR_TEST2, nullptr, {{AFE_QFR_A, -44.646}, {AFE_QFR_B, 1.34301e4}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Element x(c.kind);
    AfeDialogOpen(&dlg, &x.s);
    if (c.input) c.input(x);
    ASSERT_EQ(x.ok(dlg), 1);
    for (auto &w : c.want) EXPECT_TRUE(near(x.d.v[w.first], w.second, 1e-4)) << "v[" << w.first << "]";
  }
  // The two-opening door: each opening's centre 2 H / 9 above and below the middle.
  Element pl2(AFE_DOR_PL2);
  ASSERT_EQ(pl2.ok(dlg), 1);
  EXPECT_TRUE(near(pl2.d.v[AFE_PL2_DH], 0.444444));
}

TEST(AfeDerive, RefusedModelsKeepTheDialogOpenAndChangeNothing) {
  Dialog dlg;
  struct Case {
    int kind;
    int field;
    const char *text;
    const char *box;
  } cases[] = {
      {AFE_PLR_TEST2, 1213, "4", "ERROR The pressures must be different"},
      {AFE_PLR_TEST2, 1015, "0.019", "ERROR The flows must be different"},
      {AFE_QFR_TEST2, 1213, "4", "ERROR The pressures must be different"},
      {AFE_QFR_TEST2, 1015, "0.019", "ERROR The flows must be different"},
      {AFE_PLR_LEAK1, 0, nullptr, "WARNING Leakage area must be greater than 0."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    Element x(c.kind);
    AfeDialogOpen(&dlg, &x.s);
    if (c.field) type(dlg, &x.s, c.field, c.text);
    const AfeData before = x.d;
    ReportCapture r;
    EXPECT_EQ(x.ok(dlg), 0);
    EXPECT_TRUE(r.contains(c.box)) << r.all;
    EXPECT_EQ(memcmp(&before, &x.d, sizeof before), 0);
    EXPECT_STREQ(x.e.head.name, "");
  }
  // A zero flow leaves the quadratic fit a row without coefficients: the solve's ERROR, and
  // neither coefficient is stored.
  Element q(AFE_QFR_TEST2);
  AfeDialogOpen(&dlg, &q.s);
  type(dlg, &q.s, 1014, "0");
  ASSERT_EQ(q.d.v[AFE_QT2_F1], 0.0f);
  ReportCapture r;
  EXPECT_EQ(q.ok(dlg), 0);
  EXPECT_TRUE(r.contains("Zero pivot element, row ")) << r.all;
  EXPECT_EQ(q.d.v[AFE_QFR_A], 0.0f);
  EXPECT_EQ(q.d.v[AFE_QFR_B], 0.0f);
}

TEST(AfeDialogs, FieldsAndUnits) {
  Units si(0, 0);
  Dialog dlg;
  // Orifice: a diameter typed gives the area; ft2 chosen for the area shows ft for both.
  Element o(AFE_PLR_ORFC);
  AfeDialogOpen(&dlg, &o.s);
  EXPECT_EQ(dlg.text(IDC_ORF_AREA), "0.01");
  EXPECT_EQ(dlg.items[IDC_AFE_SMALL].field.checked, 1);
  type(dlg, &o.s, IDC_ORF_DIA, "0.2");
  EXPECT_EQ(dlg.text(IDC_ORF_AREA), "0.0314159");
  AfeDialogUnitChosen(&dlg, &o.s, IDC_ORF_AREA_UNITS, 1);
  EXPECT_EQ(o.d.s[AFE_ORF_UAREA], 1);
  EXPECT_EQ(o.d.s[AFE_ORF_UDIA], 1);
  EXPECT_EQ(dlg.items[IDC_ORF_DIA_UNITS].selected, 1);
  EXPECT_EQ(dlg.text(IDC_ORF_DIA), "0.65617");
  // A value under the least: refused with the bound in the field's unit, the old value back.
  {
    ReportCapture r;
    type(dlg, &o.s, 1191, "0.4");
    EXPECT_TRUE(r.contains("Value must not be less than 0.5")) << r.all;
    EXPECT_EQ(o.d.v[AFE_EXPT], 0.5f);
  }
  AfeDialogClicked(&dlg, &o.s, IDC_AFE_LARGE);
  EXPECT_EQ(o.e.icon, AFE_ICON_LARGE);
  // Leakage: 5 typed under "Per Item", then "Per Unit Length" chosen: 5 cm2/m, kind 2.
  Element l(AFE_PLR_LEAK1);
  AfeDialogOpen(&dlg, &l.s);
  fieldSet(&dlg.items[IDC_LEAK_VALUE], "5");
  AfeDialogClicked(&dlg, &l.s, IDC_LEAK_LENGTH);
  EXPECT_EQ(l.e.kind, AFE_PLR_LEAK2);
  EXPECT_TRUE(near(l.d.v[AFE_LEAK_LEN], 5e-4));
  EXPECT_EQ(l.d.v[AFE_LEAK_ITEM], 0.0f);
  EXPECT_EQ(dlg.items[IDC_LEAK_LENGTH].field.checked, 1);
  EXPECT_EQ(dlg.items[IDC_LEAK_ITEM].field.checked, 0);
  EXPECT_EQ(dlg.rows(IDC_LEAK_UNITS)[(size_t)dlg.items[IDC_LEAK_UNITS].selected], UnitName(UNIT_PER_LENGTH, 2));
  // Two-way kinds: the two-way icons.
  Element d(AFE_DOR_DOOR);
  AfeDialogOpen(&dlg, &d.s);
  AfeDialogClicked(&dlg, &d.s, IDC_AFE_LARGE);
  EXPECT_EQ(d.e.icon, AFE_ICON_TWOWAY_LARGE);
  // Shaft: the perimeter's least value follows the area (4 sqrt(6) / pi = 3.1187 m).
  Element sh(AFE_PLR_SHAFT);
  AfeDialogOpen(&dlg, &sh.s);
  ReportCapture r;
  type(dlg, &sh.s, 1215, "3");
  EXPECT_TRUE(r.contains("Value must not be less than 3.1187")) << r.all;
}

TEST(AfeDialogs, UnitIndexOutsideItsKindShowsSiWithoutErrors) {
  Dialog dlg;
  Element o(AFE_PLR_ORFC);
  o.d.s[AFE_ORF_UAREA] = 300;   // any 16-bit value in a file
  ReportCapture r;
  AfeDialogOpen(&dlg, &o.s);
  type(dlg, &o.s, IDC_ORF_AREA, "0.03");
  EXPECT_EQ(r.count("ERROR"), 0) << r.all;
  EXPECT_TRUE(near(o.d.v[AFE_ORF_AREA], 0.03));
  EXPECT_EQ(dlg.items[IDC_ORF_AREA_UNITS].selected, 0);
}

TEST(AfeDefaults, UnitsFollowTheProjectAndTheFirstIpLeakage) {
  Units ip(1, 3);
  AfeData d;
  uint8_t icon;
  AfeDefaults(AFE_PLR_TEST1, &d, &icon);
  EXPECT_EQ(d.s[AFE_T1_UDP], 1);
  EXPECT_EQ(d.s[AFE_T1_UF], 3);
  AfeLeakIpDefaults = 1;
  AfeDefaults(AFE_PLR_LEAK1, &d, &icon);
  EXPECT_EQ(d.v[AFE_LEAK_CD], 1.0f);
  EXPECT_EQ(d.v[AFE_LEAK_DP], 4.0f);
  AfeDefaults(AFE_PLR_LEAK1, &d, &icon);
  EXPECT_EQ(d.v[AFE_LEAK_CD], 0.6f);
  EXPECT_EQ(d.s[AFE_LEAK_UITEM], 2);
  AfeDefaults(AFE_PLR_SHAFT, &d, &icon);
  EXPECT_EQ(icon, AFE_ICON_LARGE);
  AfeDefaults(AFE_DOR_PL2, &d, &icon);
  EXPECT_EQ(icon, AFE_ICON_TWOWAY_SMALL);
}

TEST(CurveFit, GaussSolveAndPolynomials) {
  double a0[3] = {0, 1, 2}, a1[3] = {1, 0, 3};
  double *a[2] = {a0, a1};
  ASSERT_EQ(GaussSolve(a, 2), 0);
  EXPECT_DOUBLE_EQ(a0[2], 3.0);
  EXPECT_DOUBLE_EQ(a1[2], 2.0);
  struct Singular {
    double r0[3], r1[3];
  } singular[] = {{{1, 2, 3}, {2, 4, 6}}, {{0, 0, 1}, {1, 2, 3}}};
  for (Singular &s : singular) {
    double *rows[2] = {s.r0, s.r1};
    ReportCapture r;
    EXPECT_EQ(GaussSolve(rows, 2), 1);
    EXPECT_TRUE(r.contains("Zero pivot element, row 1")) << r.all;
  }
  // Four distinct x: the cubic through them; a repeated x: singular normal equations.
  const float x[4] = {0, 1, 2, 3}, y[4] = {1, 2, 9, 28};   // 1 + x^3
  double c[4];
  ASSERT_EQ(PolyFitLeastSquares(c, x, y, 4, 3), 0);
  EXPECT_NEAR(PolyEval(2.5, c, 3), 1 + 2.5 * 2.5 * 2.5, 1e-9);
  EXPECT_EQ(PolyFitLeastSquares(c, x, y, 3, 3), 1);
  const float xr[4] = {2, 2, 2, 2};
  ReportCapture r;
  EXPECT_EQ(PolyFitLeastSquares(c, xr, y, 4, 3), 1);
  EXPECT_TRUE(r.contains("Zero pivot element, row ")) << r.all;
  EXPECT_EQ(PolyEval(2.0, c, -1), 0.0);
  float sx[5] = {3, 1, 2, 1, 0}, sy[5] = {30, 10, 20, 11, 0};
  SortDataPoints(5, sx, sy);
  EXPECT_EQ(std::vector<float>(sy, sy + 5), (std::vector<float>{0, 10, 11, 20, 30}));
}

TEST(CurveFit, ShapeCheckModes) {
  // Points on one rising line: mode 1 accepts it; a flat line is "y' = 0" on every
  // segment; a mode outside 1..3 checks nothing in the editor.
  CsfPoint rising[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, flat[4] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}};
  ASSERT_EQ(CSFfit(4, rising), 0);
  ASSERT_EQ(CSFfit(4, flat), 0);
  EXPECT_EQ(CheckFittedCurve("rising", 4, rising, 1, nullptr, nullptr), 0);
  int flags[3] = {};
  const char *messages[3] = {};
  EXPECT_EQ(CheckFittedCurve("flat", 4, flat, 1, flags, messages), 1);
  EXPECT_EQ(flags[2], 1);
  EXPECT_STREQ(messages[0], "y' = 0");
  EXPECT_EQ(CheckFittedCurve("flat", 4, flat, 4, nullptr, nullptr), 0);
}

TEST(AfeChooser, EveryPreselectionLandsOnAnEnabledRadio) {
  struct Case {
    int kind;      // -1: none preselected
    int onWall, listEmpty, sub, remembered;
    int want;
    int superEnabled;
  } cases[] = {
      {-1, 0, 0, 0, 0, 2000, 1},              // first use: Orifice
      {AFE_PLR_LEAK2, 0, 0, 0, 0, 2001, 1},   // the leakage kinds share a radio
      {AFE_PLR_LEAK3, 0, 0, 0, 0, 2001, 1},
      {30, 0, 0, 0, 0, 2000, 1},              // a duct kind from a file
      {-1, 1, 0, 0, 2011, 2000, 1},           // a remembered Shaft on a wall
      {AFE_DOR_PL2, 1, 0, 0, 0, 2020, 1},
      {AFE_DOR_PL2, 0, 0, 0, 0, 2000, 1},
      {AFE_SUP_AFE, 0, 0, 0, 0, 2028, 1},
      {AFE_SUP_AFE, 0, 0, 1, 0, 2000, 0},     // making a sub-element
      {-1, 0, 1, 0, 2028, 2000, 0},           // empty list
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.remembered);
    FlowElement e = {};
    e.kind = (int16_t)c.kind;
    AfeChooserRemembered = c.remembered;
    AfeMakingSubElement = c.sub;
    AfeChooserForm f;
    AfeChooserOpen(&f, c.kind < 0 ? nullptr : &e, c.onWall, c.listEmpty);
    EXPECT_EQ(f.checked, c.want);
    EXPECT_EQ(f.enabled[AFE_SUP_AFE], c.superEnabled);
  }
  AfeMakingSubElement = 0;
  EXPECT_EQ(AfeChooserOk(2009), 2009);
  EXPECT_EQ(AfeChooserRemembered, 2009);
  AfeChooserRemembered = 0;
}

/* New and Edit through ports that answer as a user would. */
struct Ports {
  AfeDialogPorts saved = afeDialogPorts;
  NamedList savedList = AfeSorted;
  BlockPool *savedPool = PrjPool;
  int chosen = 2000, answer = 1;
  std::function<void(AfeDialogContext *)> edit;
  static Ports *now;
  Ports() {
    now = this;
    AfeSorted = NamedList{};
    PrjPool = nullptr;
    afeDialogPorts.chooser = [](void *, const FlowElement *) { return now->chosen; };
    afeDialogPorts.modelDialog = [](void *, int, AfeDialogContext *c) {
      if (now->edit) now->edit(c);
      return now->answer;
    };
  }
  ~Ports() {
    afeDialogPorts = saved;
    if (PrjPool) blk_free(PrjPool, "block");
    AfeSorted = savedList;
    PrjPool = savedPool;
  }
};
Ports *Ports::now = nullptr;

TEST(AfeNewEdit, CancelRenameAndKindsWithoutDialogs) {
  Ports p;
  p.answer = 2;
  EXPECT_EQ(NewAirflowElement(nullptr), nullptr);
  EXPECT_EQ(AfeSorted.first, nullptr);
  p.answer = 1;
  p.edit = [](AfeDialogContext *c) { snprintf(c->elem->head.name, NAMELEN, "%s", "M"); };
  FlowElement *m = NewAirflowElement(nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->kind, AFE_PLR_ORFC);
  EXPECT_EQ(afeData(m)->v[AFE_ORF_AREA], 0.01f);
  p.edit = [](AfeDialogContext *c) { snprintf(c->elem->head.name, NAMELEN, "%s", "A"); };
  FlowElement *a = NewAirflowElement(nullptr);
  ASSERT_EQ(AfeSorted.first, &a->head);
  // An edit cancelled after changing the block leaves the stored data as it was.
  p.answer = 2;
  p.edit = [](AfeDialogContext *c) { afeData(c->elem)->v[AFE_ORF_AREA] = 5.0f; };
  EXPECT_EQ(EditAirflowElement(nullptr, m), 0);
  EXPECT_EQ(afeData(m)->v[AFE_ORF_AREA], 0.01f);
  // Renamed ahead of "A": it moves.
  p.answer = 1;
  p.edit = [](AfeDialogContext *c) { snprintf(c->elem->head.name, NAMELEN, "%s", "0"); };
  EXPECT_NE(EditAirflowElement(nullptr, m), 0);
  EXPECT_EQ(AfeSorted.first, &m->head);
  // A constant mass flow fan through dialog 188's row: its default design flow stored; a
  // duct kind in the airflow list: the WARNING, nothing read past the tables.
  p.chosen = 2000 + AFE_FAN_CMF;
  p.edit = [](AfeDialogContext *c) { snprintf(c->elem->head.name, NAMELEN, "%s", "Fan"); };
  FlowElement *fan = NewAirflowElement(nullptr);
  ASSERT_NE(fan, nullptr);
  EXPECT_EQ(fan->kind, AFE_FAN_CMF);
  EXPECT_EQ(afeData(fan)->v[AFE_FAN_FLOW], 1.0f);
  FlowElement duct = *a;
  duct.kind = 30;
  ReportCapture r;
  EXPECT_EQ(EditAirflowElement(nullptr, &duct), 0);
  EXPECT_TRUE(r.contains("WARNING Invalid element type 30")) << r.all;
}

}  // namespace
