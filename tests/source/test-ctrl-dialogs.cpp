// Tests of the control node dialogs and the sensors over plain controls: the report's
// default units from the head of its input chain (and the chains that have none), the
// report, hysteresis, polynomial, delay, values-file and schedule dialogs' rules, and
// sensors defined at their sensor positions on the sketch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "UNITS.h"
#include "ctrl-node-dialogs.h"
#include "ctrl-sensors.h"
#include "item-dialog-fixture.h"
#include "library-data.h"
#include "library-manager.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "prj-text.h"
#include "schedule-dialogs.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "test-support.h"
#include "values-file.h"

namespace {

// Setup step that the script runs for each dialog, given its id and an untyped param. The casts
// rely on the id alone, so a dialog whose param is neither a SensorEdit nor a DayScheduleEdit
// falls to the last branch and is read as a CtrlNodeEdit. A new dialog with another param type
// needs its own branch before that one. The terminal sensor dialog and the library manager get no
// setup.
void openCtrlDialog(int id, PlainDialog &d, void *param) {
  if (id == DLG_ZONE_SENSOR) ZoneSensorOpen(&d, static_cast<SensorEdit *>(param));
  else if (id == DLG_PATH_SENSOR) PathSensorOpen(&d, static_cast<SensorEdit *>(param));
  else if (id == DLG_DAY_SCHEDULE) DayDlgOpen(&d, static_cast<DayScheduleEdit *>(param));
  else if (id == DLG_TERMINAL_SENSOR || id == DLG_LIBRARY_MANAGER) return;
  else CtrlDlgOpen(&d, static_cast<CtrlNodeEdit *>(param));
}

// Base of the tests here. Handlers queued with script.then stand in for the user: each one works
// the dialog and its return value is the dialog's result, so returning 0 acts as a cancel and
// returning CtrlDlgOk passes on whether the OK was accepted.
struct CtrlDialogs : ::testing::Test {
  DialogScript script{openCtrlDialog};
  ReportCapture reports;
  void SetUp() override { startEditorSession("ctrl-dialogs"); }
  void TearDown() override {
    // The values-file headers are project state that a test may have read in, so they are freed
    // while the editor session still exists.
    FreeProjectValueHeaders();
    endEditorSession();
  }
  /* A node of kind with a data block of its own (zeroed). */
  template <class T> static ControlNode node(int kind, T *data) {
    // Zeroing leaves pc1 null and f 0, so a node starts without inputs or flags. The data block is
    // only pointed at: it stays the caller's and must outlive the node, and the tests read their
    // results straight from it.
    ControlNode n = {};
    n.kind = (int16_t)kind;
    n.data = data;
    snprintf(n.name, sizeof n.name, "%s", "<none>");
    snprintf(n.desc, sizeof n.desc, "%s", CtrlKindName(kind));
    return n;
  }
  // Typing alone changes the text; telling the dialog that the field was left is what runs the
  // limit check and stores the value. Tests that call d.type alone leave the checking to OK.
  static void leave(PlainDialog &d, int id, const char *text) {
    d.type(id, text);
    CtrlDlgFieldLeft(&d, id);
  }
};

/* ---- ReportDefaultUnits ---- */

TEST_F(CtrlDialogs, ReportDefaultsFromTheHeadOfTheChain) {
  Zone celsius = {};
  celsius.u[1] = 2;  // the zone's temperature shown in degrees Celsius
  Zone kelvin = {};
  CtrlSns temp = {}, drop = {}, odd = {}, path = {};
  temp.measure = SNS_TEMPERATURE, temp.type = SNS_ZONE, temp.target = &celsius;
  drop.measure = SNS_DROP, drop.type = SNS_PATH;
  odd.measure = 9, odd.type = SNS_ZONE, odd.target = &kelvin;
  path.measure = SNS_TEMPERATURE, path.type = SNS_PATH;  // a temperature of a path: no unit
  // Offset first, then gain. A gain other than 1 changes the signal, so the units found upstream
  // no longer describe what the report receives.
  CtrlMod gain2 = {0.0f, 2.0f};
  WeekSchedule tempWeek = {}, oddWeek = {};
  tempWeek.utyp = UNIT_TEMPERATURE;
  oddWeek.utyp = 7;
  CtrlSch tempSch = {&tempWeek}, oddSch = {&oddWeek};
  // Chooses unit 1 for pressure differences. The pressure drop row depends on it twice: for its
  // expected gain and for its expected unit text.
  PrjRunControl.ud = 1;

  // The casts on nullptr are needed because node deduces T from a pointer type, which a bare
  // nullptr does not give.
  ControlNode tempSensor = node(0, &temp), dropSensor = node(0, &drop), oddSensor = node(0, &odd),
              pathSensor = node(0, &path), split = node(6, (void *)nullptr), modifier = node(7, &gain2),
              sched = node(1, &tempSch), oddSched = node(1, &oddSch);
  modifier.f = 1;  // gain 2
  ControlNode loopA = node(6, (void *)nullptr), loopB = node(6, (void *)nullptr);
  // Two nodes that feed each other have no head, so the walk along pc1 has to notice the cycle.
  // Without that, ReportDefaultUnits would not return and the test would hang.
  loopA.pc1 = &loopB;
  loopB.pc1 = &loopA;
  ControlNode self = node(6, (void *)nullptr);
  self.pc1 = &self;

  struct Case {
    const char *what;
    ControlNode *head;      // input 1 of the report
    ControlNode *through;   // a node between, or null
    // Expected result: 0 when the chain gives no usable unit, 1 when a sensor heads it, 2 when a
    // week schedule does.
    int found;
    float offset, gain;
    const char *header;
    std::string units;
  } cases[] = {
      {"Celsius zone", &tempSensor, nullptr, 1, 273.15f, 1.0f, "Temperature", UnitTextName(UNIT_TEMPERATURE, 2)},
      {"pressure drop through a split", &dropSensor, &split, 1, 0.0f, ConvertUnits(1.0, 1, UNIT_PRESSURE_DIFF, 1),
       "DiffPressure", UnitTextName(UNIT_PRESSURE_DIFF, 1)},
      {"modifier of gain 2", &dropSensor, &modifier, 0, 0.0f, 1.0f, "?", "n/a"},
      {"measure 9", &oddSensor, nullptr, 0, 0.0f, 1.0f, "?", "n/a"},
      {"temperature of a path", &pathSensor, nullptr, 0, 0.0f, 1.0f, "?", "n/a"},
      {"loop of two", &loopA, nullptr, 0, 0.0f, 1.0f, "?", "n/a"},
      {"loop of one", &self, nullptr, 0, 0.0f, 1.0f, "?", "n/a"},
      {"temperature schedule", &sched, &split, 2, 0.0f, 1.0f, "Temperature", UnitTextName(UNIT_TEMPERATURE, 0)},
      {"schedule of another unit", &oddSched, nullptr, 0, 0.0f, 1.0f, "?", "n/a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // With no node between, this is the head itself, so the report is wired the same way in both
    // cases.
    ControlNode &between = c.through ? *c.through : *c.head;
    if (c.through) c.through->pc1 = c.head;
    // Offset 5, gain 3 and units "x" are deliberately wrong. The rows that find nothing expect 0,
    // 1 and "n/a", which shows that the defaults are written even then and old values are not left
    // standing.
    CtrlLog log = {5.0f, 3.0f, 2, "?", "x"};
    ControlNode report = node(5, &log);
    report.pc1 = &between;
    EXPECT_EQ(ReportDefaultUnits(&report), c.found);
    EXPECT_FLOAT_EQ(log.offset, c.offset);
    EXPECT_FLOAT_EQ(log.gain, c.gain);
    EXPECT_STREQ(log.header, c.header);
    EXPECT_EQ(std::string(log.units), c.units);
    // The report's flag tells whether the conversion changes anything. Offset 273.15 with gain 1
    // gives 1; offset 0 with gain 1, as for the temperature schedule, gives 0.
    EXPECT_EQ(report.f, c.offset != 0.0f || c.gain != 1.0f ? 1 : 0);
    // The split serves two rows, so it is unlinked before the next row wires it to another head.
    if (c.through) c.through->pc1 = nullptr;
  }
  EXPECT_FALSE(reports.contains("FATAL")) << reports.all;
}

/* ---- the report dialog ---- */

TEST_F(CtrlDialogs, ReportTakesDefaultsOnceAndKeepsUserUnits) {
  Zone celsius = {};
  celsius.u[1] = 2;
  CtrlSns temp = {};
  temp.measure = SNS_TEMPERATURE, temp.type = SNS_ZONE, temp.target = &celsius;
  ControlNode sensor = node(0, &temp);
  // The flag starts at 2 and is 1 once the dialog has taken its defaults from the chain. A value
  // of 0 marks units entered by the user.
  CtrlLog log = {0.0f, 1.0f, 2, "?", "n/a"};
  ControlNode report = node(5, &log);
  report.pc1 = &sensor;
  const std::string celsiusText = UnitTextName(UNIT_TEMPERATURE, 2);
  script.then(DLG_CTRL_REPORT, [&](PlainDialog &d) {
    EXPECT_EQ(d.text(IDC_CN_OFFSET), "273.15");
    EXPECT_EQ(d.text(IDC_CN_UNITS), celsiusText);
    EXPECT_EQ(d.text(IDC_CN_DEFAULT_UNITS), celsiusText);
    EXPECT_EQ(log.flag, 1);
    // Any accepted edit of the gain makes the units the user's own. Reset then takes the chain's
    // values again, so the gain goes from 2 back to 1 and the flag from 0 to 1.
    leave(d, IDC_CN_REPORT_GAIN, "2");
    EXPECT_EQ(log.flag, 0);  // user units now
    CtrlDlgCommand(&d, IDC_CN_RESET);
    EXPECT_EQ(log.flag, 1);
    EXPECT_EQ(d.text(IDC_CN_REPORT_GAIN), "1");
    leave(d, IDC_CN_REPORT_GAIN, "0.00001");  // a report's gain is at least 0.0001
    EXPECT_FLOAT_EQ(log.gain, 1.0f);
    // The blank makes OK return 0, which keeps the dialog open for the next steps of the same
    // handler.
    leave(d, IDC_CN_HEADER, "Room temp");
    EXPECT_EQ(CtrlDlgOk(&d), 0);
    // Emptied fields are accepted: after OK the header is "Temperature" and the units are the
    // Celsius text, the same values the chain supplies.
    leave(d, IDC_CN_HEADER, "");
    leave(d, IDC_CN_UNITS, "");
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&report, true));
  EXPECT_TRUE(reports.contains("ERROR Blanks not permitted in header")) << reports.all;
  EXPECT_STREQ(log.header, "Temperature");
  EXPECT_EQ(std::string(log.units), celsiusText);
  EXPECT_EQ(report.f, 1);
  // Nothing upstream: "n/a" and no reset.
  CtrlLog lone = {0.0f, 1.0f, 1, "T", "K"};
  ControlNode alone = node(5, &lone);
  script.then(DLG_CTRL_REPORT, [&](PlainDialog &d) {
    EXPECT_EQ(d.enabled(IDC_CN_RESET), 0);
    EXPECT_EQ(d.text(IDC_CN_UNITS), "n/a");
    return 0;
  });
  // The handler returns 0, so the edit reports false. The flag has still gone from 1 to 0, because
  // opening the dialog already writes to the node's data when no unit is found upstream.
  EXPECT_FALSE(EditControlNodeData(&alone, false));
  EXPECT_EQ(lone.flag, 0);
}

/* ---- fields, limits and OK checks of the other dialogs ---- */

TEST_F(CtrlDialogs, FieldLimitsAndOkChecks) {
  CtrlHys hys = {0.05f, 0.0f, 0.0f};
  ControlNode h = node(8, &hys);
  script.then(DLG_CTRL_HYSTERESIS, [&](PlainDialog &d) {
    // 0.6 is over the limit for the slack. The stored 0.05 stays and is put back into the field,
    // so text and data agree again.
    leave(d, IDC_CN_VALUE, "0.6");
    EXPECT_FLOAT_EQ(hys.slack, 0.05f);
    EXPECT_NE(d.text(IDC_CN_VALUE).find("0.05"), std::string::npos) << d.text(IDC_CN_VALUE);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&h, true));
  // The gain is derived from the slack as 1 / (1 - slack): 1 / 0.95, about 1.0526. It starts at 0
  // and is not typed by the user.
  EXPECT_FLOAT_EQ(hys.gain, 1.0f / 0.95f);

  CtrlMod mod = {0.0f, 1.0f};
  ControlNode m = node(7, &mod);
  script.then(DLG_CTRL_MODIFY, [&](PlainDialog &d) {
    // A modifier takes gains far below the 0.0001 that bounds a report's gain. Since 1e-16 is not
    // 1, the node's flag becomes 1.
    leave(d, IDC_CN_GAIN, "1e-16");
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&m, true));
  EXPECT_FLOAT_EQ(mod.gain, 1e-16f);
  EXPECT_EQ(m.f, 1);

  CtrlDlx dlx = {0, 0};
  ControlNode x = node(12, &dlx);
  script.then(DLG_CTRL_EXP_DELAY, [&](PlainDialog &d) {
    EXPECT_EQ(CtrlDlgOk(&d), 0);
    // Hour, minute and second fields have consecutive ids, so +1 is the minutes and +2 the
    // seconds. The time is kept in seconds: 5 minutes give 300.
    leave(d, IDC_CN_RISE_HOUR + 1, "5");   // 5 minutes
    leave(d, IDC_CN_FALL_HOUR, "5");       // 5 hours: past 4
    EXPECT_EQ(dlx.fall, 0);
    // The refused 5 hours must not linger in the hour field. The result is 30 seconds, where a
    // leftover hour value would have given 18030.
    leave(d, IDC_CN_FALL_HOUR + 2, "30");
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&x, true));
  EXPECT_EQ(dlx.rise, 300);
  EXPECT_EQ(dlx.fall, 30);
  EXPECT_TRUE(reports.contains("Both time constants must be > 0")) << reports.all;

  CtrlRav rav = {10};
  ControlNode r = node(14, &rav);
  script.then(DLG_CTRL_RUN_AVG, [&](PlainDialog &d) {
    EXPECT_EQ(d.text(IDC_CN_SPAN_HOUR + 2), "10");
    leave(d, IDC_CN_SPAN_HOUR + 2, "5");  // below 10 s
    EXPECT_EQ(rav.span, 10);
    // Typed without leaving the field, so OK itself has to catch the blank in the name. It refuses
    // and restores the previous name.
    d.type(IDC_CN_NAME, "two words");
    EXPECT_EQ(CtrlDlgOk(&d), 0);
    EXPECT_EQ(d.text(IDC_CN_NAME), "<none>");
    d.type(IDC_CN_NAME, "");
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&r, true));
  EXPECT_STREQ(r.name, "<none>");

  ControlNode g = node(19, (void *)nullptr);
  script.then(DLG_CTRL_GENERIC, [&](PlainDialog &d) {
    EXPECT_STREQ(CtrlDlgCaption(), "Add two inputs");
    d.type(IDC_CN_NAME, "adder");
    // The line break has become a blank by the time the description is stored, which keeps it on
    // one line.
    d.type(IDC_CN_DESC, "two\nlines");
    CtrlDlgFieldLeft(&d, IDC_CN_DESC);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&g, true));
  EXPECT_STREQ(g.name, "adder");
  EXPECT_STREQ(g.desc, "two lines");
  // Kinds edited elsewhere have no dialog here.
  ControlNode s = node(0, (void *)nullptr), sup = node(35, (void *)nullptr);
  // No handler is queued for these two calls: they have to return false without opening a dialog.
  EXPECT_FALSE(EditControlNodeData(&s, true));
  EXPECT_FALSE(EditControlNodeData(&sup, true));
}

// A polynomial of order n has n + 1 coefficients. Raising the order fills the new ones with 1, and
// lowering it discards those above, so a value does not come back when the order is raised again.
TEST_F(CtrlDialogs, PolynomialOrderRaisesCoefficientsToOne) {
  CtrlPoly poly = {};
  poly.order = 1;
  poly.coef[0] = poly.coef[1] = 1.0f;
  ControlNode p = node(42, &poly);
  script.then(DLG_CTRL_POLY, [&](PlainDialog &d) {
    // Each entry is the coefficient's name, a tab and its value, and a pick has to match that
    // whole text.
    EXPECT_EQ(d.entries(IDC_CN_COEFS), (std::vector<std::string>{"a0\t1", "a1\t1"}));
    EXPECT_EQ(d.enabled(IDC_CN_REPLACE), 0);
    d.pick(IDC_CN_ORDER, "3");
    CtrlDlgSelection(&d, IDC_CN_ORDER);
    EXPECT_EQ(d.entries(IDC_CN_COEFS).size(), 4u);
    EXPECT_FLOAT_EQ(poly.coef[3], 1.0f);
    // Replace stays disabled until a coefficient is selected, since it writes the typed value to
    // the selected one.
    d.pick(IDC_CN_COEFS, "a2\t1");
    CtrlDlgSelection(&d, IDC_CN_COEFS);
    EXPECT_EQ(d.enabled(IDC_CN_REPLACE), 1);
    d.type(IDC_CN_COEF, "7.5");
    CtrlDlgCommand(&d, IDC_CN_REPLACE);
    EXPECT_FLOAT_EQ(poly.coef[2], 7.5f);
    // Going to order 1 drops a2 with its 7.5; going back to 2 creates it afresh as 1.
    d.pick(IDC_CN_ORDER, "1");
    CtrlDlgSelection(&d, IDC_CN_ORDER);
    d.pick(IDC_CN_ORDER, "2");
    CtrlDlgSelection(&d, IDC_CN_ORDER);
    EXPECT_EQ(d.entries(IDC_CN_COEFS), (std::vector<std::string>{"a0\t1", "a1\t1", "a2\t1"}));
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&p, true));
  EXPECT_EQ(poly.order, 2);
  EXPECT_FLOAT_EQ(poly.coef[2], 1.0f);
}

/* A day schedule made by "New Schedule" as the script makes it: trapezoidal from `from` to
 * `to`, named name. */
void queueNewDay(DialogScript &script, const char *name, float from, float to) {
  // Replaces the script's opener so that the record is filled before the day schedule dialog reads
  // it. It stays installed after that dialog, passing other ids through to openCtrlDialog, until a
  // later call replaces it. The values are captured by copy because the opener runs after this
  // function has returned.
  script.open = [from, to](int id, PlainDialog &d, void *param) {
    if (id == DLG_DAY_SCHEDULE) {
      DayScheduleEdit *e = static_cast<DayScheduleEdit *>(param);
      e->rec.shap = 1;
      e->rec.ctvl[0] = from;
      e->rec.ctvl[1] = to;
    }
    openCtrlDialog(id, d, param);
  };
  // Queued from within a running handler, so it must come before the command that opens the day
  // schedule dialog. Only the pointer to the name is captured, which suits the string literals
  // used here.
  script.then(DLG_DAY_SCHEDULE, [name](PlainDialog &d) {
    d.type(IDC_DAY_NAME, name);
    return DayDlgOk(&d);
  });
}

// A delay needs one schedule that rises from 0 to 1 and one that falls from 1 to 0. Each list
// offers just the schedules that fit its direction, and a new schedule that does not fit is kept
// in the library but not assigned.
TEST_F(CtrlDialogs, DelayOffersOnlyUsableDaySchedules) {
  CtrlDls dls = {nullptr, nullptr};
  ControlNode n = node(11, &dls);
  script.then(DLG_CTRL_SCHED_DELAY, [&](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_CN_RISE), (std::vector<std::string>{" <required>"}));
    EXPECT_EQ(d.enabled(IDC_CN_RISE_EDIT), 0);
    queueNewDay(script, "Down", 1.0f, 0.0f);
    CtrlDlgCommand(&d, IDC_CN_RISE_NEW);
    EXPECT_EQ(dls.rise, nullptr);  // 1 -> 0 is no rising schedule
    EXPECT_EQ(CtrlDlgOk(&d), 0);
    // "Down" was turned away as the rising schedule, yet it exists and fits here.
    d.pick(IDC_CN_FALL, "Down");
    CtrlDlgSelection(&d, IDC_CN_FALL);
    EXPECT_NE(dls.fall, nullptr);
    EXPECT_EQ(d.entries(IDC_CN_RISE), (std::vector<std::string>{" <required>"}));
    queueNewDay(script, "Up", 0.0f, 1.0f);
    CtrlDlgCommand(&d, IDC_CN_RISE_NEW);
    EXPECT_EQ(d.entries(IDC_CN_RISE), (std::vector<std::string>{"Up"}));
    EXPECT_EQ(d.enabled(IDC_CN_RISE_EDIT), 1);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&n, true));
  EXPECT_STREQ(dls.rise->head.name, "Up");
  EXPECT_STREQ(dls.fall->head.name, "Down");
  EXPECT_TRUE(reports.contains("Schedule must be trapezoidal,\n start at 0, and end at 1.")) << reports.all;
  EXPECT_TRUE(reports.contains("This control must have both schedules")) << reports.all;
  // The second argument is the direction: 1 asks for a rising schedule, 0 for a falling one.
  EXPECT_TRUE(IsDelaySchedule(dls.rise, 1));
  EXPECT_FALSE(IsDelaySchedule(dls.rise, 0));
  dls.rise->shap = 0;  // steps: usable for neither
  EXPECT_FALSE(IsDelaySchedule(dls.rise, 1));
}

TEST_F(CtrlDialogs, ValuesFileNodeNeedsItsFileAndShowsItsNames) {
  // A name that the file read below does not contain, so the dialog has to replace it with the
  // first name there.
  CtrlCdv cdv = {"Gone"};
  ControlNode n = node(3, &cdv);
  // The text "null" stands for a project without such a file.
  snprintf(PrjRunControl.cvfFile, PRJ_PATHLEN, "%s", "null");
  EXPECT_FALSE(EditControlNodeData(&n, false));  // ends at once after the WARNING
  EXPECT_TRUE(reports.contains("A Continuous Values File (CVF) is required.\n Define the CFV from the DATA menu.")) << reports.all;
  // After the heading come the description, the date range, the number of names and the names
  // themselves, in the order the dialog lists them.
  std::string path = writeScratchFile("nodes.cvf", "ContinuousValuesFile NorvelW 2.1\nvalues\n1/1 12/31\n2\nOut\nIn\n");
  snprintf(PrjRunControl.cvfFile, PRJ_PATHLEN, "%s", path.c_str());
  // The dialog takes its names from this header, not from the path, so it has to be read before
  // the dialog opens. TearDown frees it.
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &ProjectCvfHeader, 2), 0);
  script.then(DLG_CTRL_CDVF, [&](PlainDialog &d) {
    EXPECT_STREQ(cdv.name, "Out");  // not in the file: its first name
    EXPECT_EQ(d.entries(IDC_CN_VALUE_NAME), (std::vector<std::string>{"Out", "In"}));
    EXPECT_EQ(d.text(IDC_CN_FILE_DESC), "values");
    d.pick(IDC_CN_VALUE_NAME, "In");
    CtrlDlgSelection(&d, IDC_CN_VALUE_NAME);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&n, false));
  EXPECT_STREQ(cdv.name, "In");
}

TEST_F(CtrlDialogs, ScheduledValueNeedsAWeekScheduleOfItsUnit) {
  // The two week schedules carry different units: "Plain" is offered under no units and "Warm"
  // under temperature. Both refer to the one day schedule.
  ASSERT_EQ(readProjectText("weeks.prj", projectText({{"day-schedules", "1 ! day-schedules:\n1 2 0 1 0 Day\n\n00:00:00 1\n24:00:00 1\n-999\n"},
                                                       {"week-schedules", "2 ! week-schedules:\n1 1 0 Plain\n\n1 1 1 1 1 1 1 1 1 1 1 1\n2 5 0 Warm\n\n1 1 1 1 1 1 1 1 1 1 1 1\n-999\n"}})),
            0) << reports.all;
  CtrlSch sch = {nullptr};
  ControlNode n = node(1, &sch);
  script.then(DLG_CTRL_SCHEDULE, [&](PlainDialog &d) {
    EXPECT_EQ(CtrlDlgChecked(IDC_CN_UNITS_NONE), 1);
    EXPECT_EQ(d.entries(IDC_CN_WEEK), (std::vector<std::string>{" <none>", "Plain"}));
    EXPECT_EQ(CtrlDlgOk(&d), 0);
    // Changing the unit rebuilds the list, so "Plain" disappears and "Warm" takes its place.
    CtrlDlgCommand(&d, IDC_CN_UNITS_TEMP);
    EXPECT_EQ(d.entries(IDC_CN_WEEK), (std::vector<std::string>{" <none>", "Warm"}));
    d.pick(IDC_CN_WEEK, "Warm");
    CtrlDlgSelection(&d, IDC_CN_WEEK);
    EXPECT_EQ(d.enabled(IDC_CN_WEEK_EDIT), 1);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&n, true));
  ASSERT_NE(sch.sch, nullptr);
  EXPECT_STREQ(sch.sch->head.name, "Warm");
  EXPECT_TRUE(reports.contains("This control must have a schedule associated with it.")) << reports.all;
}

// Nodes can be offered as a phantom's target if they have a name and are of a suitable kind. Of
// the four made here, the unnamed one and the one of kind 35 are left out. nIcons counts the
// phantoms bound to a node, and changing a super phantom's target takes one from the old node and
// adds one to the new.
TEST_F(CtrlDialogs, PhantomOffersNamedNodesAndMovesTheCounts) {
  const struct {
    int kind;
    const char *name;
  } made[] = {{2, "A"}, {2, "<none>"}, {35, "S"}, {19, "B"}};
  for (const auto &m : made) {
    ControlNode n = node(m.kind, (void *)nullptr);
    snprintf(n.name, sizeof n.name, "%s", m.name);
    AddPlacedCopy(CtLst, &n, "CtLst", "ctrl");
  }
  // The list holds copies and counts from 1, so the nodes must be fetched from it after adding;
  // the locals above are gone.
  ControlNode *a = CtLst.vec[1], *b = CtLst.vec[4];
  script.then(DLG_CTRL_PHANTOM, [&](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_CN_PHANTOM), (std::vector<std::string>{"A", "B"}));
    d.pick(IDC_CN_PHANTOM, "B");
    CtrlDlgSelection(&d, IDC_CN_PHANTOM);
    EXPECT_EQ(d.text(IDC_CN_PHANTOM_KIND), "Add two inputs");
    return CtrlDlgOk(&d);
  });
  // The result is the chosen node's number in the list: "B" was added fourth.
  EXPECT_EQ(ChoosePhantomNode(nullptr), 4);
  EXPECT_EQ(b->nIcons, 0);  // a building phantom's count is its icon's, counted by its caller
  // A super phantom bound to A: opening leaves the counts, a new choice moves one.
  ControlNode ph = node(49, (void *)nullptr);
  ph.pc1 = a;
  // Sets up by hand the count that an existing binding would have, so that the move from 1 to 0
  // can be seen.
  a->nIcons = 1;
  script.then(DLG_CTRL_PHANTOM, [&](PlainDialog &d) {
    EXPECT_EQ(a->nIcons, 1);
    d.pick(IDC_CN_PHANTOM, "B");
    CtrlDlgSelection(&d, IDC_CN_PHANTOM);
    return CtrlDlgOk(&d);
  });
  ASSERT_TRUE(EditControlNodeData(&ph, false));
  EXPECT_EQ(a->nIcons, 0);
  EXPECT_EQ(b->nIcons, 1);
  EXPECT_EQ(ph.pc1, b);
  // The number has to follow the pointer: c1 and pc1 name the same node, here number 4.
  EXPECT_EQ(ph.c1, 4);
}

/* ---- sensors at their sensor positions ---- */

struct Sensors : CtrlDialogs {
  // The base setup must come first, because reading a project needs the session. The project
  // supplies the zones, paths and species that the sensors refer to.
  void SetUp() override {
    CtrlDialogs::SetUp();
    ASSERT_EQ(readProjectText("sensors.prj", projectText({})), 0) << reports.all;
  }
  /* A sensor position at (row, col) whose sensed neighbour above holds icon with item nr. */
  static void place(int row, int col, int code, int icon, int nr, int zoneHere = 1) {
    // Writes straight into the sketch's cells, so row must be at least 1 for the neighbour above
    // to exist. For zoneHere, a positive value is a defined zone's number, -1 is outside and -2 is
    // an undefined zone.
    CellSet &g = SketchGrid.cur;
    g.links(row, col) = (uint8_t)code;
    g.zones(row, col) = zoneHere;
    g.sketch(row - 1, col) = (uint8_t)icon;
    g.paths(row - 1, col) = nr;
    SketchView.cursorRow = row;
    SketchView.cursorCol = col;
  }
  // The sensor dialogs' counterpart of leave: the limits are applied when the field is left.
  static void typeAndLeave(PlainDialog &d, int id, const char *text) {
    d.type(id, text);
    SensorFieldLeft(&d, id);
  }
};

TEST_F(Sensors, ZoneSensorFlagsFollowGainAndTimeConstant) {
  place(10, 10, 181, IK_ZONE, 1);
  script.then(DLG_ZONE_SENSOR, [](PlainDialog &d) {
    EXPECT_EQ(SensorChecked(IDC_SNS_MASS_FRACTION), 1);  // the project has species
    EXPECT_EQ(d.entries(IDC_SNS_SPECIES), (std::vector<std::string>{"CO2"}));
    EXPECT_EQ(d.enabled(IDC_SNS_CELL), 0);  // the zone is not one-dimensional
    SensorButton(&d, IDC_SNS_TEMPERATURE);
    EXPECT_EQ(d.enabled(IDC_SNS_SPECIES), 0);
    EXPECT_EQ(d.enabled(IDC_SNS_X), 1);
    // A gain other than 1 sets SNS_SCALED and a time constant above 0 sets SNS_LAGGED, so 2 and 60
    // give both flags.
    typeAndLeave(d, IDC_SNS_GAIN, "2");
    typeAndLeave(d, IDC_SNS_TAU, "60");
    // A day has 86400 seconds, so 90000 is turned down and the 60 entered before it remains.
    typeAndLeave(d, IDC_SNS_TAU, "90000");  // past a day: refused
    return SensorOk(&d);
  });
  ASSERT_EQ(DefineSensor(nullptr, 10, 10), 1);
  ASSERT_EQ(CtLst.count, 1);
  ControlNode *n = CtLst.vec[1];
  // The sketch cell holds the control's number in the list, which is how a later edit at this
  // position finds the node.
  EXPECT_EQ(SketchGrid.cur.ctrls(10, 10), 1);
  EXPECT_EQ(n->f, SNS_SCALED | SNS_LAGGED);
  EXPECT_STREQ(n->desc, "zone sensor");
  const CtrlSns *s = static_cast<const CtrlSns *>(n->data);
  EXPECT_EQ(s->type, SNS_ZONE);
  EXPECT_EQ(s->item, 1);
  EXPECT_EQ(s->target, ZnLst.vec[1]);
  EXPECT_EQ(s->measure, SNS_TEMPERATURE);
  // The species chosen at opening stays in the data although temperature does not use it and its
  // list is disabled.
  EXPECT_STREQ(s->spcs->head.name, "CO2");
  EXPECT_FLOAT_EQ(s->tau, 60.0f);
  // Edited again: gain 1 and no lag give flags 0, a "1D Cell" choice kept.
  n->f |= SNS_1D_CELL;
  script.then(DLG_ZONE_SENSOR, [](PlainDialog &d) {
    EXPECT_EQ(d.text(IDC_SNS_GAIN), "2");
    typeAndLeave(d, IDC_SNS_GAIN, "1");
    typeAndLeave(d, IDC_SNS_TAU, "0");
    return SensorOk(&d);
  });
  ASSERT_EQ(DefineSensor(nullptr, 10, 10), 1);
  EXPECT_EQ(CtLst.count, 1);
  // Editing works on the existing node: the same node and the same data block, with nothing added
  // to the list.
  EXPECT_EQ(CtLst.vec[1], n);
  EXPECT_EQ(n->f, SNS_1D_CELL);
  EXPECT_EQ(static_cast<const CtrlSns *>(n->data), s);
}

TEST_F(Sensors, NothingBesideSensesTheZoneItStandsIn) {
  // Outside every zone: the ambient, without gage pressure and occupancy.
  place(10, 10, 181, 0, 0, -1);
  script.then(DLG_ZONE_SENSOR, [](PlainDialog &d) {
    EXPECT_EQ(d.enabled(IDC_SNS_GAGE), 0);
    EXPECT_EQ(d.enabled(IDC_SNS_OCCUPANCY), 0);
    EXPECT_EQ(d.enabled(IDC_SNS_X), 0);
    return 0;
  });
  // Cancelling a new sensor leaves the control list empty.
  EXPECT_EQ(DefineSensor(nullptr, 10, 10), 0);
  EXPECT_EQ(CtLst.count, 0);
  // Inside a defined zone: that zone, with its location fields.
  place(15, 15, 181, 0, 0, 2);
  script.then(DLG_ZONE_SENSOR, [](PlainDialog &d) {
    EXPECT_EQ(d.enabled(IDC_SNS_GAGE), 1);
    EXPECT_EQ(d.enabled(IDC_SNS_X), 1);
    return SensorOk(&d);
  });
  ASSERT_EQ(DefineSensor(nullptr, 15, 15), 1);
  EXPECT_EQ(static_cast<const CtrlSns *>(CtLst.vec[1]->data)->target, ZnLst.vec[2]);
  // Inside an undefined zone: refused before any dialog.
  place(20, 20, 181, 0, 0, -2);
  EXPECT_EQ(DefineSensor(nullptr, 20, 20), 0);
  EXPECT_TRUE(reports.contains("ERROR  Sensor is not within a defined zone")) << reports.all;
  // An air-handling system beside it, and a cell that is no sensor position.
  place(30, 30, 181, IK_AHS, 1);
  EXPECT_EQ(DefineSensor(nullptr, 30, 30), 0);
  EXPECT_TRUE(reports.contains(" Sensor is not adjacent to sensible icon")) << reports.all;
  place(40, 40, 185, 0, 0, 1);
  script.then(DLG_ZONE_SENSOR, [](PlainDialog &) { return 0; });
  EXPECT_EQ(DefineSensor(nullptr, 40, 40), 0);
  EXPECT_TRUE(reports.contains(" Icon is not at a sensor")) << reports.all;
  // Three dialogs for five attempts: the undefined zone and the air-handling system were refused
  // beforehand, while the cell with code 185 still opened one.
  EXPECT_EQ(script.ran, (std::vector<int>{DLG_ZONE_SENSOR, DLG_ZONE_SENSOR, DLG_ZONE_SENSOR}));
}

TEST_F(Sensors, TerminalSensorAsksItsTypeOnlyWhenNew) {
  // Junction 1 of the list stands for the terminal: an undefined one is refused.
  place(10, 10, 181, 162, 0);
  script.then(DLG_TERMINAL_SENSOR, [](PlainDialog &) { return 1; });
  EXPECT_EQ(DefineSensor(nullptr, 10, 10), 0);
  EXPECT_TRUE(reports.contains("You must first define the icon that is adjacent to the sensor.")) << reports.all;
  // Gives the terminal above the sensor an item number. With 0 it counted as undefined and was
  // refused after the type had been asked.
  SketchGrid.cur.paths(9, 10) = 3;
  script.then(DLG_TERMINAL_SENSOR, [](PlainDialog &) { return 1; });
  script.then(DLG_PATH_SENSOR, [](PlainDialog &d) {
    // Flow is the measure a new path sensor starts with.
    EXPECT_EQ(SensorChecked(IDC_SNS_FLOW), 1);
    SensorButton(&d, IDC_SNS_DROP);
    typeAndLeave(d, IDC_SNS_GAIN, "0.00001");  // a path sensor's gain is at least 0.0001
    return SensorOk(&d);
  });
  ASSERT_EQ(DefineSensor(nullptr, 10, 10), 1);
  const CtrlSns *s = static_cast<const CtrlSns *>(CtLst.vec[1]->data);
  EXPECT_EQ(s->type, SNS_TERMINAL);
  EXPECT_EQ(s->measure, SNS_DROP);
  // 0.00001 was refused, so the gain is still the initial 1.
  EXPECT_FLOAT_EQ(s->gain, 1.0f);
  // Existing with a pressure drop: dialog 237 at once.
  script.then(DLG_PATH_SENSOR, [](PlainDialog &) { return 0; });
  EXPECT_EQ(DefineSensor(nullptr, 10, 10), 0);
  // The type was asked in the first two attempts only. The third found a saved pressure drop,
  // which settles the type, and went straight to the path sensor dialog.
  EXPECT_EQ(script.ran, (std::vector<int>{DLG_TERMINAL_SENSOR, DLG_TERMINAL_SENSOR, DLG_PATH_SENSOR, DLG_PATH_SENSOR}));
  // Cancel in 282 creates nothing.
  place(20, 20, 181, 163, 4);
  script.then(DLG_TERMINAL_SENSOR, [](PlainDialog &) { return 2; });
  EXPECT_EQ(DefineSensor(nullptr, 20, 20), 0);
  EXPECT_EQ(CtLst.count, 1);
}

}  // namespace
