// Tests of the day, week and occupancy schedule dialogs over plain controls, through their
// launchers: the point tables' edge cases, growth past 256 points and the 32,767-point
// limit, the name checks against the list a record goes into (project or library), unit
// indices outside their kind, the week dialog's day types, the chart seam, and the
// generation item of the exposure page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "editor-services.h"
#include "item-callbacks.h"
#include "item-dialog-fixture.h"
#include "library-data.h"
#include "library-manager.h"
#include "occupancy-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "chart-schedules.h"
#include "schedule-dialogs.h"
#include "test-support.h"

namespace {

// Fills a dialog's controls by calling its own open function, chosen by the dialog id. The cast is
// unchecked, so param must be the type the launcher passes for that id. Another id, such as
// DLG_SPECIES or DLG_REACTIONS, opens nothing and leaves the plain controls as they are.
void openDialog(int id, PlainDialog &d, void *param) {
  if (id == DLG_DAY_SCHEDULE) DayDlgOpen(&d, static_cast<DayScheduleEdit *>(param));
  if (id == DLG_WEEK_SCHEDULE) WeekDlgOpen(&d, static_cast<WeekSchedule *>(param));
  if (id == DLG_OCCUPANCY) OccDlgOpen(&d, static_cast<OccupancyEdit *>(param));
}

// Each test queues a handler with script.then and then calls a launcher, which runs the handler in
// place of the user. The handler's return value ends the dialog: the OK function's result saves
// the record when it is nonzero, and 0 acts as a cancel.
struct ScheduleDialogs : ::testing::Test {
  DialogScript script{openDialog};
  void SetUp() override {
    startEditorSession("schedule-dialogs");
    // New day schedules take this unit kind and unit index. With kind 1 the values are fractions,
    // which the range case below depends on; tests that need temperatures call this again.
    SetLibraryDataType(LIB_DAY_SCHEDULES, 1, 0, nullptr);
  }
  void TearDown() override {
    // Cleared here as well, so that a test which stops while the library side is chosen cannot
    // pass that choice to the next one.
    UseLibraryLists = 0;
    FreeLibraryData();
    endEditorSession();
  }
  /* Types a time of day into the three fields and leaves each. */
  static void setTime(PlainDialog &d, int h, int m, int s, void (*left)(void *, int)) {
    char t[3][8];
    snprintf(t[0], 8, "%d", h);
    snprintf(t[1], 8, "%d", m);
    snprintf(t[2], 8, "%d", s);
    // The parts 1 to 3 map to consecutive control ids from IDC_DAY_HOUR. The occupancy tests come
    // through here too, so the time fields of both dialogs must share these ids. Each field is
    // left before the next is typed, as a user tabbing through would do.
    for (int part = 1; part <= 3; part++) {
      d.type(IDC_DAY_HOUR + part - 1, t[part - 1]);
      left(&d, part);
    }
  }
  // Follows the order a user works in: the time, the value, leaving the value field, then the
  // insert. Leaving the field is what checks the value, so a refused text does not stop the
  // insert, which then uses the last accepted value.
  static void insertPoint(PlainDialog &d, int h, int m, int s, const char *value) {
    setTime(d, h, m, s, DayDlgTimeLeft);
    d.type(IDC_DAY_VALUE, value);
    DayDlgValueLeft(&d);
    DayDlgInsert(&d);
  }
  // Copies the first npts entries as (seconds, value) pairs. Slots between npts and nmax are spare
  // capacity and are not compared.
  static std::vector<std::pair<int, float>> points(const DaySchedule *s) {
    std::vector<std::pair<int, float>> v;
    for (int i = 0; i < s->npts; i++) v.emplace_back(s->time[i], s->ctvl[i]);
    return v;
  }
};

using Points = std::vector<std::pair<int, float>>;

// Each case edits a new schedule, saves it and compares the stored points. A new schedule already
// holds its two end points, at 0 and 86400 seconds, both with the value 1.
TEST_F(ScheduleDialogs, DayPointTableEdgeCases) {
  struct Case {
    const char *what;
    std::function<void(PlainDialog &)> steps;
    Points expected;
  } cases[] = {
      {"new", [](PlainDialog &) {}, {{0, 1.0f}, {86400, 1.0f}}},
      {"at 00:00:00 and 24:00:00 only values change",
       [](PlainDialog &d) {
         // Both times already exist as end points, so the inserts change values and add no rows:
         // the result still has two points.
         insertPoint(d, 0, 0, 0, "0.25");
         insertPoint(d, 24, 0, 0, "0.75");
       },
       {{0, 0.25f}, {86400, 0.75f}}},
      {"same time twice replaces the value",
       [](PlainDialog &d) {
         insertPoint(d, 8, 0, 0, "0.5");
         insertPoint(d, 8, 0, 0, "0.2");
         // Two end rows plus one at 08:00:00, which is 8 * 3600 = 28800 seconds. The second insert
         // replaced 0.5 by 0.2 in place.
         EXPECT_EQ(d[IDC_DAY_LIST].count, 3);
         EXPECT_EQ(d.entries(IDC_DAY_LIST)[1], "08:00:00      0.2");
       },
       {{0, 1.0f}, {28800, 0.2f}, {86400, 1.0f}}},
      {"a fraction refuses 1.5 and -0.1",
       [](PlainDialog &d) {
         // The refused values still leave rows behind: 06:00:00 (21600) and 07:00:00 (25200) are
         // inserted with the value in force before, 1.0.
         insertPoint(d, 6, 0, 0, "1.5");
         insertPoint(d, 7, 0, 0, "-0.1");
       },
       {{0, 1.0f}, {21600, 1.0f}, {25200, 1.0f}, {86400, 1.0f}}},
      {"delete a middle row; the ends cannot be deleted",
       [](PlainDialog &d) {
         insertPoint(d, 8, 0, 0, "0.5");
         insertPoint(d, 18, 0, 0, "0.2");
         // The rows are now 0 at 00:00:00, 1 at 08:00:00, 2 at 18:00:00 and 3 at 24:00:00.
         d.pick(IDC_DAY_LIST, d.entries(IDC_DAY_LIST)[0]);
         DayDlgSelect(&d);
         EXPECT_EQ(d.enabled(IDC_DAY_DELETE), 0);
         // Called although the button is disabled: the function itself must leave an end row
         // alone, whatever the control's state.
         DayDlgDelete(&d);
         d[IDC_DAY_LIST].selected = 3;
         DayDlgSelect(&d);
         EXPECT_EQ(d.enabled(IDC_DAY_DELETE), 0);
         d[IDC_DAY_LIST].selected = 1;
         DayDlgSelect(&d);
         EXPECT_EQ(d.enabled(IDC_DAY_DELETE), 1);
         DayDlgDelete(&d);
         // The selection stays at index 1, which is now the 18:00:00 row (64800 seconds) that
         // moved up.
         EXPECT_EQ(d[IDC_DAY_LIST].selected, 1);
       },
       {{0, 1.0f}, {64800, 0.2f}, {86400, 1.0f}}},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    ReportCapture messages;
    // The handler captures the case and the message capture by reference. That works because
    // NewDaySchedule runs it before this pass of the loop ends.
    script.then(DLG_DAY_SCHEDULE, [&](PlainDialog &d) {
      c.steps(d);
      // Schedules saved by earlier cases stay in the list, and a name already there is refused, so
      // the counter gives each case its own name: D1, D2 and so on.
      static int made = 0;
      d.type(IDC_DAY_NAME, ("D" + std::to_string(++made)).c_str());
      return DayDlgOk(&d);
    });
    DaySchedule *s = NewDaySchedule(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(points(s), c.expected);
    // The stored arrays are sized to the points in use, without the spare room of the dialog's
    // work arrays.
    EXPECT_EQ(s->nmax, s->npts);
    EXPECT_EQ(s->shap, 0);
  }
}

TEST_F(ScheduleDialogs, RowsShowFourSignificantDigitsThenTwoDecimalsAfterAUnitsChange) {
  SetLibraryDataType(LIB_DAY_SCHEDULES, UNIT_TEMPERATURE, 0, nullptr);
  script.then(DLG_DAY_SCHEDULE, [&](PlainDialog &d) {
    // Typed in kelvin, since unit index 0 is the SI unit. Row 1 is the new point between the two
    // ends.
    insertPoint(d, 12, 0, 0, "293.15");
    EXPECT_EQ(d.entries(IDC_DAY_LIST)[1], "12:00:00     293.15");
    EXPECT_EQ(d.entries(IDC_DAY_LIST)[0], "00:00:00        1");
    EXPECT_EQ(d.enabled(IDC_DAY_UNITS), 1);
    d.pick(IDC_DAY_UNITS, "\xB0" "C");
    DayDlgUnits(&d);
    // 293.15 K less 273.15 is 20.00 degrees C. The list is written again in the new unit, and the
    // selected row must survive that.
    EXPECT_EQ(d.entries(IDC_DAY_LIST)[1], "12:00:00     20.00");
    EXPECT_EQ(d[IDC_DAY_LIST].selected, 1);
    d.type(IDC_DAY_NAME, "Heat");
    return DayDlgOk(&d);
  });
  DaySchedule *s = NewDaySchedule(nullptr);
  ASSERT_NE(s, nullptr);
  // Picking the unit stores its index, 2, but the values stay in SI. The tolerance allows for
  // float rounding in the conversions.
  EXPECT_EQ(s->ucnv, 2);
  EXPECT_NEAR(s->ctvl[1], 293.15f, 1e-3f);
}

TEST_F(ScheduleDialogs, The257thPointGrowsTheArraysAndTheLastPossiblePointIsRefused) {
  script.then(DLG_DAY_SCHEDULE, [&](PlainDialog &d) {
    // One point a minute from 00:01:00 to 04:16:00; k = 61, for example, gives 01:01:00. With the
    // two end points that makes 258 rows, which crosses the 256-point capacity. The alternating
    // values would show a point lost or moved while the arrays grow.
    for (int k = 1; k <= 256; k++) insertPoint(d, k / 60, k % 60, 0, k % 2 ? "0.5" : "0.25");
    EXPECT_EQ(d[IDC_DAY_LIST].count, 258);
    d.type(IDC_DAY_NAME, "Many");
    return DayDlgOk(&d);
  });
  DaySchedule *s = NewDaySchedule(nullptr);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->npts, 258);
  for (int k = 1; k <= 256; k++) {
    ASSERT_EQ(s->time[k], k * 60) << k;
    ASSERT_EQ(s->ctvl[k], k % 2 ? 0.5f : 0.25f) << k;
  }
  EXPECT_EQ(s->time[257], 86400);

  // A file's schedule of 32,767 points: editing it takes a 32,768-point work capacity, and
  // one more point is refused.
  std::vector<int32_t> time(SCHEDULE_MAX_POINTS);
  std::vector<float> ctvl(SCHEDULE_MAX_POINTS, 1.0f);
  // Times rise by 2 seconds, so they stay in order and without duplicates up to 65530; the last
  // one is then set to 86400, as a schedule must end there.
  for (int i = 0; i < SCHEDULE_MAX_POINTS; i++) time[(size_t)i] = i * 2;
  time.back() = 86400;
  DaySchedule big = {};
  snprintf(big.head.name, NAMELEN, "Big");
  big.npts = big.nmax = SCHEDULE_MAX_POINTS;
  // The record points into the local vectors, so they must outlive the edit below.
  big.time = time.data();
  big.ctvl = ctvl.data();
  big.utyp = 1;
  DaySchedule *stored = reinterpret_cast<DaySchedule *>(InsertElement(&DshLst.sorted, &big, sizeof big, SidePool(1)));
  ReportCapture messages;
  script.then(DLG_DAY_SCHEDULE, [&](PlainDialog &d) {
    // 20:00:01 is 72001 seconds, which lies between 65530 and 86400 and matches no existing time.
    // It would therefore need a new row instead of replacing a value, and the row count must not
    // change.
    insertPoint(d, 20, 0, 1, "0.5");
    EXPECT_EQ(d[IDC_DAY_LIST].count, SCHEDULE_MAX_POINTS);
    return DayDlgOk(&d);
  });
  EXPECT_EQ(EditDaySchedule(nullptr, stored), 0);
  EXPECT_TRUE(messages.contains("at most 32767 points")) << messages.all;
  EXPECT_EQ(stored->npts, SCHEDULE_MAX_POINTS);
}

TEST_F(ScheduleDialogs, CancelLeavesTheStoredScheduleAndEditKeepsItsArraysWhenTheyHoldThePoints) {
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    insertPoint(d, 8, 0, 0, "0.5");
    d.type(IDC_DAY_NAME, "Office");
    return DayDlgOk(&d);
  });
  DaySchedule *s = NewDaySchedule(nullptr);
  ASSERT_NE(s, nullptr);
  // Seven more points go into the dialog's work copy, then the handler returns 0 to cancel. The
  // stored schedule must still show its three points.
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    for (int h = 1; h < 8; h++) insertPoint(d, h, 0, 0, "0.1");
    return 0;
  });
  EXPECT_EQ(EditDaySchedule(nullptr, s), 0);
  EXPECT_EQ(points(s), (Points{{0, 1.0f}, {28800, 0.5f}, {86400, 1.0f}}));
  // Keeps the address of the array to tell reuse from reallocation after the next edit.
  int32_t *time = s->time;
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    d[IDC_DAY_LIST].selected = 1;
    DayDlgSelect(&d);
    DayDlgDelete(&d);
    DayDlgShape(&d, 1);
    return DayDlgOk(&d);
  });
  // The edit launcher returns 0 after OK just as it did after the cancel above, so the result does
  // not tell whether anything was saved; the fields have to be checked.
  EXPECT_EQ(EditDaySchedule(nullptr, s), 0);
  // Two points fit into arrays made for three, so the same memory is kept and nmax stays at 3
  // while npts drops to 2.
  EXPECT_EQ(s->time, time);
  EXPECT_EQ(s->nmax, 3);
  EXPECT_EQ(s->npts, 2);
  EXPECT_EQ(s->shap, 1);
}

TEST_F(ScheduleDialogs, AUnitIndexOutsideItsKindIsShownInSiAndKeptUntilAUnitIsPicked) {
  DaySchedule raw = {};
  snprintf(raw.head.name, NAMELEN, "Odd");
  int32_t time[2] = {0, 86400};
  float ctvl[2] = {300.0f, 300.0f};
  raw.npts = raw.nmax = 2;
  raw.time = time;
  raw.ctvl = ctvl;
  raw.utyp = UNIT_TEMPERATURE;
  // An index that no temperature unit has, as a damaged or foreign file might bring.
  raw.ucnv = 9;
  DaySchedule *s = reinterpret_cast<DaySchedule *>(InsertElement(&DshLst.sorted, &raw, sizeof raw, SidePool(1)));
  ReportCapture messages;
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    // Takes the text after the row's last blank, which is the value without its padding.
    std::string row = d.entries(IDC_DAY_LIST)[0];
    EXPECT_EQ(row.substr(row.find_last_of(' ') + 1), "300") << row;   // in K, the SI unit
    EXPECT_EQ(d[IDC_DAY_UNITS].selected, 0);
    return DayDlgOk(&d);
  });
  EditDaySchedule(nullptr, s);
  // OK without a pick writes the odd index back unchanged, although the combo showed entry 0.
  EXPECT_EQ(s->ucnv, 9);
  EXPECT_EQ(messages.count("FATAL"), 0);
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    d.pick(IDC_DAY_UNITS, "\xB0" "F");
    DayDlgUnits(&d);
    return DayDlgOk(&d);
  });
  EditDaySchedule(nullptr, s);
  EXPECT_EQ(s->ucnv, 3);
}

TEST_F(ScheduleDialogs, NamesAreCheckedAgainstTheListTheRecordGoesInto) {
  // "Both" is a name on each side, "Prj" only in the project, "Lib" only in the library.
  auto put = [](int project, const char *name) {
    DaySchedule d = {};
    snprintf(d.head.name, NAMELEN, "%s", name);
    d.utyp = 1;
    InsertElement(SideList(LIB_DAY_SCHEDULES, project), &d, sizeof d, SidePool(project));
  };
  // The library side needs its pool before put can add records there.
  NewLibraryPool();
  put(1, "Both");
  put(0, "Both");
  put(1, "Prj");
  put(0, "Lib");
  struct Case {
    int library;
    const char *name;
    int accepted;
  } cases[] = {{1, "Prj", 1}, {1, "Lib", 0}, {1, "Both", 0}, {0, "Lib", 1}, {0, "Prj", 0}, {0, "Both", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.library ? "library " : "project ") + c.name);
    ReportCapture messages;
    UseLibraryLists = (uint8_t)c.library;
    script.then(DLG_DAY_SCHEDULE, [&](PlainDialog &d) {
      d.type(IDC_DAY_NAME, c.name);
      int ok = DayDlgOk(&d);
      EXPECT_EQ(ok, c.accepted);
      // A refused name is also cleared from the field, so the user has to type another one.
      if (!ok) EXPECT_EQ(d.text(IDC_DAY_NAME), "");
      return ok;
    });
    DaySchedule *s = NewDaySchedule(nullptr);
    UseLibraryLists = 0;
    EXPECT_EQ(s != nullptr, c.accepted == 1);
    if (s) {
      // SideList takes a project flag, the inverse of the library flag, hence the negation.
      EXPECT_EQ(LookupElement(SideList(LIB_DAY_SCHEDULES, !c.library)->first, c.name), &s->head);
      // Removes the accepted record, so the lists again hold the names described above for the
      // cases that follow.
      DeleteElement(SideList(LIB_DAY_SCHEDULES, !c.library), &s->head);
    } else {
      EXPECT_TRUE(messages.contains("May not use existing name")) << messages.all;
    }
  }
  // The week dialog the same way.
  UseLibraryLists = 1;
  script.then(DLG_WEEK_SCHEDULE, [](PlainDialog &d) {
    d.type(IDC_WEEK_NAME, "Prj");
    // Selects all 12 day types, so that a single replace fills the whole week and OK can succeed.
    for (int k = 0; k < 12; k++) d[IDC_WEEK_DAYS].multi[(size_t)k] = 1;
    WeekDlgDaysChanged(&d);
    d.pick(IDC_WEEK_AVAILABLE, "Lib");
    WeekDlgAvailableChanged(&d);
    WeekDlgReplace(&d);
    return WeekDlgOk(&d);
  });
  // The handler queued above runs inside NewWeekSchedule, so setting the unit kind here still
  // comes before the dialog opens.
  SetLibraryDataType(LIB_WEEK_SCHEDULES, 1, 0, nullptr);
  WeekSchedule *w = NewWeekSchedule(nullptr);
  UseLibraryLists = 0;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(LookupElement(Library.lists[LIB_WEEK_SCHEDULES].first, "Prj"), &w->head);
  // The last day type holds the library's own "Lib" record: the week refers to day schedules on
  // its own side.
  EXPECT_EQ(w->dsch[11], reinterpret_cast<DaySchedule *>(LookupElement(Library.lists[LIB_DAY_SCHEDULES].first, "Lib")));
}

TEST_F(ScheduleDialogs, WeekNeedsEveryDayTypeToSaveOrChartAndReplacesSeveralAtOnce) {
  // "Warm" is made with unit index 2 and the week later with index 3, so the two can be told apart
  // when the nested day dialog takes its unit.
  SetLibraryDataType(LIB_DAY_SCHEDULES, UNIT_TEMPERATURE, 2, nullptr);
  script.then(DLG_DAY_SCHEDULE, [](PlainDialog &d) {
    d.type(IDC_DAY_NAME, "Warm");
    return DayDlgOk(&d);
  });
  ASSERT_NE(NewDaySchedule(nullptr), nullptr);
  ReportCapture messages;
  script.then(DLG_WEEK_SCHEDULE, [&](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_WEEK_DAYS)[0], "Sunday\t <req'd>");
    EXPECT_EQ(d.entries(IDC_WEEK_AVAILABLE), (std::vector<std::string>{"Warm"}));
    d.type(IDC_WEEK_NAME, "WeekT");
    WeekDlgGraph(&d);
    EXPECT_TRUE(messages.contains("WARNING All day-schedules must be set prior to display")) << messages.all;
    EXPECT_EQ(WeekDlgOk(&d), 0);
    EXPECT_TRUE(messages.contains("WARNING All day-schedules must be set\n")) << messages.all;
    // A new day schedule from here takes the week's unit kind and unit index.
    script.then(DLG_DAY_SCHEDULE, [](PlainDialog &day) {
      EXPECT_EQ(day[IDC_DAY_UNITS].selected, 3);
      day.type(IDC_DAY_NAME, "Cool");
      return DayDlgOk(&day);
    });
    WeekDlgNewDay(&d);
    EXPECT_EQ(d.entries(IDC_WEEK_AVAILABLE), (std::vector<std::string>{"Cool", "Warm"}));
    // The list is sorted by name, so "Cool" comes in before "Warm", and the new schedule is
    // selected at its new place, index 0.
    EXPECT_EQ(d[IDC_WEEK_AVAILABLE].selected, 0);
    EXPECT_EQ(d.enabled(IDC_WEEK_EDIT_DAY), 1);
    // Picks every day type but index 3, Wednesday, so one gap remains and the OK below must still
    // refuse.
    for (int k = 0; k < 12; k++) d[IDC_WEEK_DAYS].multi[(size_t)k] = k != 3;
    WeekDlgDaysChanged(&d);
    WeekDlgReplace(&d);
    EXPECT_EQ(d.entries(IDC_WEEK_DAYS)[2], "Tuesday\tCool");
    EXPECT_EQ(d.entries(IDC_WEEK_DAYS)[3], "Wednesday\t <req'd>");
    EXPECT_EQ(d[IDC_WEEK_DAYS].multi[2], 1);
    EXPECT_EQ(WeekDlgOk(&d), 0);
    // The replace kept the earlier selection. It has to be cleared first, or "Warm" would
    // overwrite the other eleven days too.
    d[IDC_WEEK_DAYS].multi.assign(12, 0);
    d[IDC_WEEK_DAYS].multi[3] = 1;
    WeekDlgDaysChanged(&d);
    d.pick(IDC_WEEK_AVAILABLE, "Warm");
    WeekDlgAvailableChanged(&d);
    WeekDlgReplace(&d);
    // The counter is compared with its value just before the call, so loads made earlier do not
    // matter.
    const int loads = ScheduleCharts.weekLoads;
    WeekDlgGraph(&d);
    EXPECT_EQ(ScheduleCharts.weekLoads, loads + 1);   // every day type set: the charts load
    EXPECT_NE(ScheduleCharts.week, nullptr);
    return WeekDlgOk(&d);
  });
  SetLibraryDataType(LIB_WEEK_SCHEDULES, UNIT_TEMPERATURE, 3, nullptr);
  WeekSchedule *w = NewWeekSchedule(nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->utyp, UNIT_TEMPERATURE);
  EXPECT_STREQ(w->dsch[0]->head.name, "Cool");
  EXPECT_STREQ(w->dsch[3]->head.name, "Warm");
  EXPECT_EQ(w->dsch[0]->ucnv, 3);
  // The order in which dialogs opened: the day schedule "Warm", the week, and "Cool" from inside
  // the week.
  EXPECT_EQ(script.ran, (std::vector<int>{DLG_DAY_SCHEDULE, DLG_WEEK_SCHEDULE, DLG_DAY_SCHEDULE}));
  EXPECT_EQ(ShowDaySchedGraph(nullptr, nullptr), 0);
  EXPECT_EQ(WeekSchedGraphOpen(), 0);
}

TEST_F(ScheduleDialogs, TheManagersNewAndEditOpenTheseDialogs) {
  InstallItemCallbacks();
  struct Case {
    int type, dialog;
  } cases[] = {{LIB_DAY_SCHEDULES, DLG_DAY_SCHEDULE}, {LIB_WEEK_SCHEDULES, DLG_WEEK_SCHEDULE},
               {LIB_OCCUPANCY_SCHEDULES, DLG_OCCUPANCY}, {LIB_SPECIES, DLG_SPECIES}, {LIB_REACTIONS, DLG_REACTIONS}};
  for (const Case &c : cases) {
    script.ran.clear();
    // No handler is queued, so the dialog ends as a cancel and the callback returns no item. The
    // record of opened dialogs then shows which one the library type led to.
    EXPECT_EQ(LibraryItemDialogs[c.type].NewItem(nullptr), nullptr);   // cancelled
    EXPECT_EQ(script.ran, std::vector<int>{c.dialog}) << c.type;
  }
  // The callback table is global, so it is emptied again for the tests that follow.
  for (LibraryCallbacks &c : LibraryItemDialogs) c = LibraryCallbacks{};
}

/* ---- occupancy schedules ---------------------------------------------------------------- */

struct OccupancyDialog : ScheduleDialogs {
  void SetUp() override {
    ScheduleDialogs::SetUp();
    // Two levels; Room1 on the first is one-dimensional from (1, 2, 0) to (5, 2, 1) m.
    std::string text = projectText(
        {{"levels plus icon data", "2 ! levels plus icon data:\n  1 0 3 0 0 0 Ground\n  2 3 3 0 0 0 Upper\n-999\n"},
         {"zones", "2 ! zones:\n   1 0x03 0 0 0 1 0 50 293.15 0 Room1 -1 0 0 0 0 1 0 0 1D: 1 2 0 5 2 1 0.1 0 0 0\n"
                   "   2 0x03 0 0 0 2 0 30 295.15 1.5 Room2 -1 0 0 0 0 0 0 0\n-999\n"}});
    ASSERT_EQ(readProjectText("occupancy.prj", text), 0);
  }
  static void setOccTime(PlainDialog &d, int h, int m, int s) { setTime(d, h, m, s, OccDlgTimeLeft); }
};

TEST_F(OccupancyDialog, PointsZonesAndLevels) {
  ReportCapture messages;
  script.then(DLG_OCCUPANCY, [&](PlainDialog &d) {
    EXPECT_EQ(d.entries(IDC_OCC_LIST), (std::vector<std::string>{"00:00:00      0      0      0 Ground\t null",
                                                                  "24:00:00      0      0      0 n/a\t n/a"}));
    EXPECT_EQ(d.entries(IDC_OCC_LEVEL), (std::vector<std::string>{"Ground", "Upper"}));
    EXPECT_EQ(d.entries(IDC_OCC_ZONE), (std::vector<std::string>{"null", "ambt", "Room1"}));
    EXPECT_EQ(d.text(IDC_OCC_ZONE_PT0), "N/A");
    // 24:00:00 cannot be entered.
    setOccTime(d, 24, 0, 0);
    EXPECT_TRUE(messages.contains("Time too late")) << messages.all;
    // 08:00:00 in Room1 at X 3 m: its one-dimensional ends shown.
    setOccTime(d, 8, 0, 0);
    d.pick(IDC_OCC_ZONE, "Room1");
    OccDlgZoneChanged(&d);
    // The six fields from IDC_OCC_ZONE_PT0 hold x, y, z of the first end and then of the second.
    // Offset 0 is the first x, 1, and offset 5 is the second z, also 1.
    EXPECT_EQ(d.text(IDC_OCC_ZONE_PT0), "1");
    EXPECT_EQ(d.text(IDC_OCC_ZONE_PT0 + 5), "1");
    d.type(IDC_OCC_X, "3");
    OccDlgPlaceLeft(&d, IDC_OCC_X);
    OccDlgInsert(&d);
    // 12:00:00 ambient, 17:00:00 on the upper level without touching the zone combo: null.
    setOccTime(d, 12, 0, 0);
    d.pick(IDC_OCC_ZONE, "ambt");
    OccDlgZoneChanged(&d);
    d.type(IDC_OCC_X, "0");
    OccDlgPlaceLeft(&d, IDC_OCC_X);
    OccDlgInsert(&d);
    setOccTime(d, 17, 0, 0);
    d.pick(IDC_OCC_LEVEL, "Upper");
    OccDlgLevelChanged(&d);
    // Changing the level fills the zone combo again with the rooms of that level, after the two
    // fixed entries "null" and "ambt".
    EXPECT_EQ(d.entries(IDC_OCC_ZONE), (std::vector<std::string>{"null", "ambt", "Room2"}));
    OccDlgInsert(&d);
    // The two end rows plus 08:00:00, 12:00:00 and 17:00:00.
    EXPECT_EQ(d[IDC_OCC_LIST].count, 5);
    // The same time again changes that point only.
    setOccTime(d, 12, 0, 0);
    d.pick(IDC_OCC_LEVEL, "Upper");
    OccDlgLevelChanged(&d);
    d.pick(IDC_OCC_ZONE, "Room2");
    OccDlgZoneChanged(&d);
    OccDlgInsert(&d);
    EXPECT_EQ(d[IDC_OCC_LIST].count, 5);
    // Delete 08:00:00: the later points keep their places.
    d[IDC_OCC_LIST].selected = 1;
    ShowOccupancyPoint(&d);
    EXPECT_EQ(d.text(IDC_OCC_X), "3");
    OccDlgDelete(&d);
    // The last row: nothing to edit.
    d[IDC_OCC_LIST].selected = 3;
    ShowOccupancyPoint(&d);
    EXPECT_EQ(d[IDC_OCC_LEVEL].count, 0);
    EXPECT_EQ(d[IDC_OCC_ZONE].count, 0);
    EXPECT_EQ(d.enabled(IDC_OCC_INSERT), 0);
    EXPECT_EQ(d.enabled(IDC_OCC_X), 0);
    EXPECT_EQ(d.enabled(IDC_OCC_HOUR), 0);
    d.type(IDC_OCC_NAME, "Away");
    return OccDlgOk(&d);
  });
  SetLibraryDataType(LIB_OCCUPANCY_SCHEDULES, 0, 0, nullptr);
  UseLibraryLists = 1;   // occupancy schedules go to the project whatever the side
  OccupancySchedule *o = NewOccupancySchedule(nullptr);
  UseLibraryLists = 0;
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(LookupElement(OshLst.sorted.first, "Away"), &o->head);
  ASSERT_EQ(o->npts, 4);
  EXPECT_EQ(o->nmax, 4);
  std::vector<int> times(o->time, o->time + 4);
  // 12:00:00 is 43200 seconds and 17:00:00 is 61200. The deleted 28800 is gone.
  EXPECT_EQ(times, (std::vector<int>{0, 43200, 61200, 86400}));
  EXPECT_EQ(o->zone[0], nullptr);
  ASSERT_NE(o->zone[1], nullptr);
  // The 12:00:00 point was first entered as ambient; Room2 here shows that the second insert
  // replaced its zone.
  EXPECT_STREQ(o->zone[1]->name, "Room2");
  EXPECT_EQ(o->zone[2], nullptr);
  EXPECT_EQ(o->zone[3], o->zone[2]);   // the last point repeats the zone before it
}

TEST_F(OccupancyDialog, GenerationItemWithAndWithoutAnItem) {
  Species *co2 = reinterpret_cast<Species *>(LookupElement(SpcsLst.sorted.first, "CO2"));
  ASSERT_NE(co2, nullptr);
  OccGeneration g = {};
  g.spcs = co2;
  g.rate = 2e-6f;
  g.u = 0;
  Exposure x = {};
  x.gens = &g;
  PlainDialog page;
  float value = 0;
  int16_t unit = 0;
  // The combo starts out pointing at a local value, so the check below can see it being redirected
  // to the item's own rate, where later edits must land.
  UnitsCombo rate = {1491, IDC_GEN_RATE, UNIT_SOURCE_STRENGTH, &value, &unit};
  // The page finds the generation items through this global, so it is set before the first call.
  GenerationExposure = &x;
  EXPECT_EQ(ShowGenerationItem(&page, co2, &rate), &g);
  EXPECT_EQ(rate.value, &g.rate);
  EXPECT_EQ(page.text(IDC_GEN_RATE), "2e-06");
  EXPECT_EQ(page.entries(IDC_GEN_SCHEDULE), (std::vector<std::string>{" <none>"}));
  EXPECT_EQ(page.enabled(IDC_GEN_EDIT_SCHEDULE), 0);
  EXPECT_EQ(page.enabled(IDC_GEN_CVF), 0);   // the project names no values file
  // A copy of CO2 with its own address and name, for which the exposure holds no generation item.
  // The page must then show a zero rate and disable its schedule controls.
  Species other = *co2;
  snprintf(other.head.name, NAMELEN, "SF6");
  EXPECT_EQ(ShowGenerationItem(&page, &other, &rate), nullptr);
  EXPECT_EQ(page.text(IDC_GEN_RATE), "0");
  EXPECT_EQ(page.entries(IDC_GEN_SCHEDULE), (std::vector<std::string>{"Generation Rate is 0"}));
  EXPECT_EQ(page.enabled(IDC_GEN_SCHEDULE), 0);
  EXPECT_EQ(page.enabled(IDC_GEN_NEITHER), 0);
  // The global points at a local of this test and must not outlive it.
  GenerationExposure = nullptr;
}

}  // namespace
