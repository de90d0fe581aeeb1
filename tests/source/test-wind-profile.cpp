// test-wind-profile: dialog 203 over plain controls through New and Edit: the defaults, the
// point rows sorted and closed at 360 degrees, the spacing check, "Curve Fit 3" enabled
// only with points at 0, 90, 180 and 270, OK refused while the chosen fit cannot be made
// (the spline's own message, the trigonometric form's points gone), the fit data made
// after OK, and the chart's four series.
#include <cmath>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "editor-services.h"
#include "item-dialog-fixture.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"
#include "wind-fit.h"
#include "wind-profile.h"

namespace {

void openDialog(int id, PlainDialog &d, void *param) {
  if (id == DLG_WIND_PROFILE) WindProfileDlgOpen(&d, static_cast<WindProfileEdit *>(param));
}

struct WindProfileDialog : ::testing::Test {
  DialogScript script{openDialog};
  ReportCapture messages;
  void SetUp() override { startEditorSession("wind-profile"); }
  void TearDown() override { endEditorSession(); }
  /* Types angle and coefficient into row r (0-based) and leaves both fields. */
  static void row(PlainDialog &d, int r, const char *angle, const char *coef) {
    d.type(WpfAngleIds[r], angle);
    WindProfileDlgField(&d, WpfAngleIds[r]);
    d.type(WpfCoefIds[r], coef);
    WindProfileDlgField(&d, WpfCoefIds[r]);
  }
  static int fit3Enabled(PlainDialog &d) { return d.enabled(IDC_WPF_FIT3); }
};

TEST_F(WindProfileDialog, NewProfileWithTheTrigonometricFit) {
  script.then(DLG_WIND_PROFILE, [&](PlainDialog &d) {
    // Defaults: (0, 1) closed by (360, 1), linear.
    EXPECT_EQ(d.text(WpfAngleIds[0]), "0");
    EXPECT_EQ(d.text(WpfCoefIds[0]), "1");
    EXPECT_EQ(d.text(WpfAngleIds[1]), "360");
    EXPECT_EQ(d.text(WpfCoefIds[1]), "1");
    EXPECT_EQ(d[IDC_WPF_FIT1].field.checked, 1);
    EXPECT_EQ(fit3Enabled(d), 0);
    d.type(IDC_WPF_NAME, "Wall");
    // Typed out of order: sorted by Redraw; 0, 90, 180, 270 allow the third fit.
    row(d, 1, "180", "-0.3");
    row(d, 2, "90", "-0.5");
    row(d, 3, "270", "-0.5");
    row(d, 0, "0", "0.6");
    WindProfileDlgCommand(&d, IDC_WPF_REDRAW);
    EXPECT_EQ(d.text(WpfAngleIds[1]), "90");
    EXPECT_EQ(d.text(WpfCoefIds[1]), "-0.5");
    EXPECT_EQ(d.text(WpfAngleIds[4]), "360");
    EXPECT_EQ(d.text(WpfCoefIds[4]), "0.6");  // the closing point takes the first's
    EXPECT_EQ(fit3Enabled(d), 1);
    WindProfileDlgCommand(&d, IDC_WPF_FIT3);
    EXPECT_EQ(d[IDC_WPF_FIT3].field.checked, 1);
    return WindProfileDlgOk(&d);
  });
  WindProfile *w = NewWindProfile(nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->head.name, "Wall");
  EXPECT_EQ(w->type, 3);
  EXPECT_EQ(w->npts, 5);
  ASSERT_NE(w->cp, nullptr);
  // Four coefficients through four points: the form meets them.
  EXPECT_NEAR(WindProfileCp(w, 0), 0.6, 1e-5);
  EXPECT_NEAR(WindProfileCp(w, 90), -0.5, 1e-5);
  EXPECT_NEAR(WindProfileCp(w, 180), -0.3, 1e-5);
  EXPECT_EQ(LookupElement(WpfLst.sorted.first, "Wall"), &w->head);
  EXPECT_EQ(ProjectModified, 1);

  // Removing the 90 degree point (360 typed) disables the third fit and zeroes its row;
  // OK with the fit still chosen is refused and the dialog stays.
  script.then(DLG_WIND_PROFILE, [&](PlainDialog &d) {
    EXPECT_EQ(fit3Enabled(d), 1);
    row(d, 1, "360", "-0.5");
    EXPECT_EQ(WindProfileDlgOk(&d), 0);
    EXPECT_TRUE(messages.contains("Curve Fit 3 needs points at 0, 90, 180 and 270 degrees.")) << messages.all;
    EXPECT_EQ(fit3Enabled(d), 0);
    EXPECT_EQ(d.text(WpfCoefIds[3]), "0.6");  // the first 360 row closes the points
    EXPECT_EQ(d.text(WpfCoefIds[4]), "0");    // a point at 360 beyond it has none
    // Linear instead: accepted.
    WindProfileDlgCommand(&d, IDC_WPF_FIT1);
    return WindProfileDlgOk(&d);
  });
  const float *oldCp = w->cp;
  EXPECT_EQ(EditWindProfile(nullptr, w), 0);  // same name: the record stays in place
  EXPECT_EQ(w->type, 1);
  EXPECT_EQ(w->npts, 4);
  EXPECT_EQ(w->cp, oldCp);
  EXPECT_NEAR(WindProfileCp(w, 135), 0.6 - 0.9 * 135 / 180, 1e-5);  // between (0, 0.6) and (180, -0.3)
}

TEST_F(WindProfileDialog, SpacingClosingPointAndTheRefusedSpline) {
  struct Case {
    std::vector<const char *> angles;
    int accepted, count;
  } cases[] = {
      {{"0", "10", "10.5"}, 0, 4},
      {{"0", "10", "11"}, 1, 4},
      {{"0", "359.5"}, 0, 3},  // the closing point at 360 is too close
      {{"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200", "220", "240", "260", "280", "300"}, 1,
       17},  // every row below 360: the seventeenth slot closes
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.angles.back());
    messages.all.clear();
    script.then(DLG_WIND_PROFILE, [&](PlainDialog &d) {
      for (size_t r = 0; r < k.angles.size(); r++) row(d, (int)r, k.angles[r], "0.5");
      d.type(IDC_WPF_NAME, "P");
      const int ok = WindProfileDlgOk(&d);
      EXPECT_EQ(ok, k.accepted);
      EXPECT_EQ(messages.contains("Insufficient spacing between points"), !k.accepted) << messages.all;
      return 2;  // cancelled
    });
    EXPECT_EQ(NewWindProfile(nullptr), nullptr);
  }

  // The spline needs three points: with two, OK shows the fit's message and stays.
  script.then(DLG_WIND_PROFILE, [&](PlainDialog &d) {
    d.type(IDC_WPF_NAME, "S");
    WindProfileDlgCommand(&d, IDC_WPF_FIT2);
    EXPECT_EQ(WindProfileDlgOk(&d), 0);
    EXPECT_TRUE(messages.contains("too few data points for spline")) << messages.all;
    row(d, 1, "120", "0.2");
    row(d, 2, "240", "-0.4");
    return WindProfileDlgOk(&d);
  });
  WindProfile *s = NewWindProfile(nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type, 2);
  EXPECT_EQ(s->npts, 4);
  ASSERT_NE(s->a, nullptr);
  EXPECT_NEAR(WindProfileCp(s, 120), 0.2, 1e-5);
  EXPECT_NEAR(WindProfileCp(s, 240), -0.4, 1e-5);

  // Show All stores fit 0, evaluated linearly.
  script.then(DLG_WIND_PROFILE, [&](PlainDialog &d) {
    WindProfileDlgCommand(&d, IDC_WPF_SHOW_ALL);
    EXPECT_EQ(d[IDC_WPF_SHOW_ALL].field.checked, 1);
    return WindProfileDlgOk(&d);
  });
  EditWindProfile(nullptr, s);
  EXPECT_EQ(s->type, 0);
  EXPECT_NEAR(WindProfileCp(s, 60), (1.0 + 0.2) / 2, 1e-5);
}

TEST_F(WindProfileDialog, ChartSeries) {
  WindProfile w;
  DefaultWindProfile(&w);
  const float azm[5] = {0, 90, 180, 270, 360}, coef[5] = {0.6f, -0.5f, -0.3f, -0.5f, 0.6f};
  for (int i = 0; i < 5; i++) {
    w.azm[i] = azm[i];
    w.coef[i] = coef[i];
  }
  Chart c;
  EXPECT_EQ(DrawWindProfileChart(c, w, 5, 0), 1);
  ASSERT_EQ(c.series.size(), 4u);
  for (const ChartSeries &s : c.series) ASSERT_EQ(s.y.size(), 361u);
  EXPECT_DOUBLE_EQ(c.series[0].y[90], -0.5f);
  EXPECT_EQ(c.series[0].y[91], CHART_HOLE);
  EXPECT_NEAR(c.series[1].y[45], 0.05, 1e-6);  // linear
  EXPECT_NEAR(c.series[2].y[90], -0.5, 1e-5);  // spline through the point
  EXPECT_NEAR(c.series[3].y[180], -0.3, 1e-5); // trigonometric through the point
  // Fit 1 alone: no spline and no trigonometric curve; a point at 10.5 marks 11.
  w.azm[1] = 10.5f;
  EXPECT_EQ(DrawWindProfileChart(c, w, 5, 1), 0);
  EXPECT_EQ(c.series[2].y[90], CHART_HOLE);
  EXPECT_EQ(c.series[3].y[0], CHART_HOLE);
  EXPECT_DOUBLE_EQ(c.series[0].y[11], -0.5f);
}

}  // namespace
