// test-weather: the weather file reader and the entry reading all time-series inputs share:
// exact and interpolated values, the way across north, the calendar, the step warning, the
// end of data, cut-off files, the "*" end and the reopening at the year's end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "af-net.h"
#include "nxt-stream.h"
#include "prj-types.h"
#include "run-files.h"
#include "simulate.h"
#include "test-input-file.h"
#include "test-param-name.h"
#include "test-support.h"
#include "time-series.h"
#include "weather.h"

namespace {

// Header, description, dates and day lines of a one-day file: entries follow.
const char *const oneDayHead =
    "WeatherFile NorvelW 2.0\n"
    "one day\n"
    "1/1 1/1\n"
    "1/1 1 1 0 0\n";

struct WeatherTest : InputFileTest {
  double mf[2] = {0.0, 0.0};
  const char *names[2] = {"CO2", "H2O"};
  double defaults[2] = {0.0, 0.0};

  void SetUp() override {
    InputFileTest::SetUp();
    ambient.Mf = mf;
    inputSpecies = InputSpecies{2, 0, 1, names, defaults};
    weatherCalendar = WeatherCalendar{0, 0, 0};
  }
  void TearDown() override {
    wth_close();
    ambient.Mf = nullptr;
    InputFileTest::TearDown();
  }
  void use(const std::string &path) { setFile(rc.wthFile, path); }
};

TEST_F(WeatherTest, ValuesOnEntriesAndBetweenThem) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  // On the 01:00 entry: its values exactly (humidity 10 g/kg: W = 0.01, water 0.01 / 1.01).
  EXPECT_EQ(wth_read_step(1, 3600, 0), 0);
  EXPECT_DOUBLE_EQ(ambient.T, 283.15);
  EXPECT_DOUBLE_EQ(ambient.Pb, 101000.0);
  EXPECT_FLOAT_EQ(ambient.Ws, 4.0f);
  EXPECT_FLOAT_EQ(ambient.Wd, 10.0f);
  EXPECT_FLOAT_EQ(ambient.W, 0.01f);
  EXPECT_NEAR(mf[1], 0.01 / 1.01, 1e-9);
  EXPECT_EQ(mf[0], 0.0);   // only the water vapour is the weather's
}

TEST_F(WeatherTest, DetailedLogShowsTheValuesInDisplayUnits) {
  rc.list = 2;
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  LogCapture log;
  wth_read_step(1, 3600, 0);
  // 283.15 K is 10 C; the humidity ratio is shown in g/kg as the file gives it.
  EXPECT_NE(log.text().find("  WTH: 10 C, 101000 Pa, 4 m/s, 10 deg, 10 g/kg\n"), std::string::npos) << log.text();
}

TEST_F(WeatherTest, HalfwayIsTheMeanAndWindTurnsThroughNorth) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  // 00:00 (273.15 K, 101325 Pa, 2 m/s, 350 deg) to 01:00 (283.15 K, 101000 Pa, 4 m/s, 10 deg).
  EXPECT_EQ(wth_read_step(1, 1800, 0), 1800);
  EXPECT_NEAR(ambient.T, 278.15, 1e-9);
  EXPECT_NEAR(ambient.Pb, 101162.5, 1e-9);
  EXPECT_NEAR(ambient.Ws, 3.0f, 1e-6);
  // 350 and 10 meet at 360 (north), shown as 0; the way through south would give 180.
  EXPECT_NEAR(ambient.Wd, 0.0f, 1e-4);
  // Three quarters of the way: 350 + 0.75 x 20 = 365, that is 5 degrees.
  wth_read_step(1, 2700, 0);
  EXPECT_NEAR(ambient.Wd, 5.0f, 1e-4);
  EXPECT_LT(ambient.Wd, 360.0f);
}

TEST_F(WeatherTest, DayTablesGiveTheCalendar) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  EXPECT_EQ(weatherCalendar.dayOfWeek, 1);
  EXPECT_EQ(weatherCalendar.dayType, 1);
  wth_read_step(2, 3600, 0);
  EXPECT_EQ(weatherCalendar.dayOfWeek, 2);
  EXPECT_EQ(weatherCalendar.dayType, 3);
  EXPECT_EQ(weatherCalendar.dst, 1);
  EXPECT_EQ(wth_day_type(2), 3);
  EXPECT_EQ(wth_day_type(0), 0);
}

TEST_F(WeatherTest, ANewDayOnTheSameWeekdayStillTakesItsDayTypeAndSaving) {
  // Two days on one weekday (as day 365 and day 1 always are): the second day's holiday
  // type and daylight saving must still come in with its first entry.
  use(writeScratchFile("same-weekday.wth",
                       "WeatherFile NorvelW 2.0\n"
                       "two days on one weekday\n"
                       "1/1 1/2\n"
                       "1/1 3 3 0 0\n"
                       "1/2 3 9 1 0\n"
                       "1/1 00:00:00 273.15 101325 0 0 0 0 0 0 0 0\n"
                       "1/2 24:00:00 273.15 101325 0 0 0 0 0 0 0 0\n"));
  wth_open(1, 2, 1);
  EXPECT_EQ(weatherCalendar.dayType, 3);
  wth_read_step(2, 3600, 0);
  EXPECT_EQ(weatherCalendar.dayOfWeek, 3);
  EXPECT_EQ(weatherCalendar.dayType, 9);
  EXPECT_EQ(weatherCalendar.dst, 1);
}

TEST_F(WeatherTest, EntriesBeforeTheStartDayArePassedOverButTheDayEndServes) {
  use(fixturePath("two-days.wth"));
  wth_open(2, 2, 1);
  // 1/1 24:00:00 (280 K) and 1/2 12:00:00 (290 K): 06:00 on day 2 lies halfway.
  EXPECT_EQ(wth_read_step(2, 21600, 1), 21600);
  EXPECT_NEAR(ambient.T, 285.0, 1e-9);
}

TEST_F(WeatherTest, LastEntryBeforeTheStartDayStartsTheInterpolation) {
  // No 24:00:00 entry: the run's first value lies between 1/1 12:00 and 1/2 12:00.
  use(writeScratchFile("sparse.wth", "WeatherFile NorvelW 2.0\nsparse\n1/1 1/2\n1/1 1 1 0 0\n1/2 2 1 0 0\n"
                                     "1/1 00:00:00 270 101325 0 0 0 0 0 0 0 0\n"
                                     "1/1 12:00:00 280 101325 0 0 0 0 0 0 0 0\n"
                                     "1/2 12:00:00 300 101325 0 0 0 0 0 0 0 0\n"));
  wth_open(2, 2, 1);
  // 1/2 00:00 is halfway from 280 K to 300 K.
  EXPECT_EQ(wth_read_step(2, 0, 1), 43200);
  EXPECT_NEAR(ambient.T, 290.0, 1e-9);
}

TEST_F(WeatherTest, StepWarningOnlyWhenAnEntryLiesInsideTheStep) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  wth_read_step(1, 0, 1);
  ReportCapture reports;
  // 00:00 to 02:00 passes the 01:00 entry; 01:00 to 02:00 ends on one.
  wth_step(1, 7200, 7200);
  EXPECT_TRUE(reports.contains("Timestep ending 1/1, 02:00:00 spans multiple entries in WTH file"));
  EXPECT_EQ(reports.count("WARNING"), 1);
  wth_step(1, 10800, 3600);
  EXPECT_EQ(reports.count("WARNING"), 1);
}

TEST_F(WeatherTest, EndOfDataGivesOneNoteAndTheLastValuesHold) {
  use(writeScratchFile("short.wth", std::string(oneDayHead) +
                                 "1/1 00:00:00 270 101325 1 0 0 0 0 0 0 0\n"
                                 "1/1 01:00:00 280 101000 3 0 0 0 0 0 0 0\n"));
  wth_open(1, 1, 1);
  ReportCapture reports;
  wth_read_step(1, 7200, 0);
  wth_read_step(1, 10800, 0);
  EXPECT_EQ(reports.count("NOTE"), 1);
  EXPECT_TRUE(reports.contains("End of WTH file before end of simulation"));
  EXPECT_DOUBLE_EQ(ambient.T, 280.0);
  EXPECT_DOUBLE_EQ(ambient.Pb, 101000.0);
  EXPECT_EQ(reports.count("ERROR"), 0);
}

// A file cut off inside an entry ends the data with an ERROR; the last whole entry holds.
struct CutOff {
  const char *tail;
  const char *message;
};
// Shown in the test names: the file or the message, never the struct's bytes.
void PrintTo(const CutOff &c, std::ostream *os) { *os << c.message; }
class WeatherCutOff : public WeatherTest, public ::testing::WithParamInterface<CutOff> {};

TEST_P(WeatherCutOff, EndsTheDataWithAnError) {
  use(writeScratchFile("cut.wth", std::string(oneDayHead) +
                               "1/1 00:00:00 270 101325 1 0 0 0 0 0 0 0\n"
                               "1/1 01:00:00 280 101000 3 0 0 0 0 0 0 0\n" +
                               GetParam().tail));
  wth_open(1, 1, 1);
  ReportCapture reports;
  EXPECT_NO_THROW(wth_read_step(1, 86400, 0));
  EXPECT_NO_THROW(wth_read_step(1, 86400, 1));
  EXPECT_EQ(reports.count("ERROR"), 1) << reports.all;
  EXPECT_TRUE(reports.contains(GetParam().message)) << reports.all;
  EXPECT_EQ(reports.count("FATAL"), 0);
  EXPECT_DOUBLE_EQ(ambient.T, 280.0);
}

INSTANTIATE_TEST_SUITE_P(Tails, WeatherCutOff,
                         ::testing::Values(CutOff{"1/1 02:00:00 290 101325 3", "WTH file ends inside its entry of 1/1 02:00:00"},
                                           CutOff{"1/1 02:00:00 290 101325 3\n", "WTH file ends inside its entry"},
                                           CutOff{"1/1 02:00:00 290 * 1 2 3 4 5 6 7 8\n", "WTH file ends inside its entry"}),
                         ParamName());

TEST_F(WeatherTest, StarEndsTheDataAndTheFileIsClosedOnce) {
  use(writeScratchFile("star.wth", std::string(oneDayHead) +
                                "1/1 00:00:00 270 101325 1 0 0 0 0 0 0 0\n"
                                "1/1 01:00:00 280 101000 3 0 0 0 0 0 0 0\n"
                                "* end of the data\n"
                                "1/1 02:00:00 999 1 1 0 0 0 0 0 0 0\n"));
  wth_open(1, 1, 1);
  ReportCapture reports;
  wth_read_step(1, 7200, 0);
  EXPECT_EQ(reports.count("NOTE"), 1);
  EXPECT_DOUBLE_EQ(ambient.T, 280.0);
  // The stream closed the FILE at the "*", but the run still uses the input: it is stepped
  // (the last values hold) and read again from its start at the year's end.
  EXPECT_TRUE(wth_is_open());
  wth_read_step(1, 10800, 0);
  EXPECT_DOUBLE_EQ(ambient.T, 280.0);
  EXPECT_EQ(reports.count("NOTE"), 1);
  wth_open(1, 1, 0);
  wth_read_step(1, 0, 0);
  EXPECT_DOUBLE_EQ(ambient.T, 270.0);
  wth_read_step(1, 7200, 0);   // up to the "*" once more
  wth_close();
  wth_close();
  EXPECT_FALSE(wth_is_open());
}

TEST_F(WeatherTest, DateWithoutTimeIsFatal) {
  use(writeScratchFile("notime.wth", std::string(oneDayHead) +
                                  "1/1 00:00:00 270 101325 1 0 0 0 0 0 0 0\n"
                                  "1/1 01:00:00 280 101000 3 0 0 0 0 0 0 0\n"
                                  "1/1"));
  wth_open(1, 1, 1);
  ReportCapture reports;
  EXPECT_THROW(wth_read_step(1, 7200, 0), NvFatalExit);
  EXPECT_TRUE(reports.contains("Expecting time after read date 1/1")) << reports.all;
  EXPECT_TRUE(reports.contains("Error encountered while reading WTH file")) << reports.all;
  EXPECT_EQ(reports.count("ERROR"), 1);
}

TEST_F(WeatherTest, FinishClosesTheRegisteredInput) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  EXPECT_TRUE(wth_is_open());
  run_inputs_close_all();
  EXPECT_FALSE(wth_is_open());
}

TEST_F(WeatherTest, ReopeningAtTheYearsEndReadsFromTheStart) {
  use(fixturePath("two-days.wth"));
  wth_open(1, 2, 1);
  wth_read_step(2, 43200, 0);
  EXPECT_DOUBLE_EQ(ambient.T, 290.0);
  wth_open(1, 2, 0);   // the roll-over: same tables, the file again from its first line
  wth_read_step(1, 0, 0);
  EXPECT_DOUBLE_EQ(ambient.T, 273.15);
  EXPECT_EQ(wth_day_type(2), 3);
}

// Files refused while opening: the FATAL and the texts reported before it.
class WeatherRefused : public WeatherTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(WeatherRefused, IsFatalWithItsMessage) {
  use(writeScratchFile(GetParam().name, GetParam().text));
  ReportCapture reports;
  EXPECT_THROW(wth_open(GetParam().startDay, 1, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains(withScratchPath(GetParam().expected, GetParam().name))) << reports.all;
  EXPECT_EQ(reports.count("FATAL"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WeatherRefused,
    ::testing::Values(
        RefusedFile{"v21.wth", "WeatherFile NorvelW 2.1 old\nx\n1/1 1/1\n", 1,
                "Invalid header: WeatherFile NorvelW 2.1 old"},
        RefusedFile{"v21b.wth", "WeatherFile NorvelW 2.1 old\nx\n1/1 1/1\n", 1, "Bad weather file: v21b.wth"},
        RefusedFile{"order.wth", "WeatherFile NorvelW 2.0\nx\n1/2 1/1\n", 1, "Invalid weather file date sequence"},
        RefusedFile{"late.wth", "WeatherFile NorvelW 2.0\nx\n1/2 1/3\n", 1, "Start date not on weather file"},
        RefusedFile{"early.wth", "WeatherFile NorvelW 2.0\nx\n1/1 1/1\n1/1 1 1 0 0\n", 1,
                "Bad day, bad time, or end-of-file, in first hourly entry of WTH file"},
        RefusedFile{"skip.wth", "WeatherFile NorvelW 2.0\nx\n1/1 1/2\n1/2 1 1 0 0\n", 1,
                "Incorrect weather file date: 1/2"},
        RefusedFile{"type.wth", "WeatherFile NorvelW 2.0\nx\n1/1 1/1\n1/1 1 13 0 0\n", 1,
                "Invalid day type in weather file; day 1/1"}), ParamName());

TEST_F(WeatherTest, DecreasingTimesNameTheEntry) {
  use(writeScratchFile("back2.wth", std::string(oneDayHead) +
                                 "1/1 01:00:00 270 101325 1 0 0 0 0 0 0 0\n"
                                 "1/1 00:30:00 280 101000 3 0 0 0 0 0 0 0\n"));
  ReportCapture reports;
  EXPECT_THROW({
    wth_open(1, 1, 1);
    wth_read_step(1, 7200, 0);
  }, NvFatalExit);
  EXPECT_TRUE(reports.contains("File day-times decrease near day 1/1 time 00:30:00")) << reports.all;
}

TEST_F(WeatherTest, BadDayOfWeekOnlyWarns) {
  use(writeScratchFile("dow.wth", "WeatherFile NorvelW 2.0\nx\n1/1 1/1\n1/1 9 1 0 0\n"
                            "1/1 00:00:00 270 101325 1 0 0 0 0 0 0 0\n"));
  ReportCapture reports;
  wth_open(1, 1, 1);
  EXPECT_TRUE(reports.contains("Invalid day of week in weather file; day 1/1"));
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
}

// Every entry is held to the steady weather's ranges (air-value-rule) when the file is
// opened, the first one and those beyond the run's days included: the run computes with none
// of them (a step before a refused entry would interpolate toward it). Each refused value
// is an ERROR naming the entry and its line; then the opening is FATAL naming the file.
struct RefusedEntry {
  const char *name;
  int line;            // 5, 6 or 7: the first, middle or last entry
  const char *value;   // put in the field below
  int field;           // 0 temperature, 1 pressure, 2 wind speed
  const char *message;
};

class WeatherEntryRefused : public WeatherTest, public ::testing::WithParamInterface<RefusedEntry> {};

TEST_P(WeatherEntryRefused, AtTheOpeningNamingItsLine) {
  const RefusedEntry &c = GetParam();
  std::string rows[3][3] = {{"270", "101325", "1"}, {"275", "101325", "1"}, {"280", "101325", "1"}};
  rows[c.line - 5][c.field] = c.value;
  static const char *const times[3] = {"00:00:00", "12:00:00", "24:00:00"};
  std::string text = "WeatherFile NorvelW 2.0\nx\n1/1 1/1\n1/1 1 1 0 0\n";
  for (int i = 0; i < 3; i++)
    text += std::string("1/1 ") + times[i] + " " + rows[i][0] + " " + rows[i][1] + " " + rows[i][2] + " 0 0 0 0 0 0 0\n";
  std::string path = writeScratchFile(std::string(c.name) + ".wth", text);
  use(path);
  ReportCapture reports;
  EXPECT_THROW(wth_open(1, 1, 1), NvFatalExit);
  std::string where = std::string(" (entry 1/1 ") + times[c.line - 5] + ", line " + std::to_string(c.line) + " of ";
  EXPECT_TRUE(reports.contains(std::string("ERROR ") + c.message + c.value + where)) << reports.all;
  EXPECT_EQ(reports.count("ERROR"), 1) << reports.all;
  EXPECT_TRUE(reports.contains("FATAL Weather file refused: 1 value(s) out of range (see above) in ")) << reports.all;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WeatherEntryRefused,
    ::testing::Values(RefusedEntry{"first20", 5, "20", 0, "Ambient temperature < 200K: "},
                      RefusedEntry{"middle150", 6, "150", 0, "Ambient temperature < 200K: "},
                      RefusedEntry{"last1e6", 7, "1e6", 0, "Ambient temperature > 10000K: "},
                      RefusedEntry{"middleTiny", 6, "1e-45", 0, "Ambient temperature < 200K: "},
                      RefusedEntry{"firstBelowZero", 5, "-5", 0, "Ambient temperature < 200K: "},
                      RefusedEntry{"lastWind", 7, "-1", 2, "Wind speed < 0: "},
                      RefusedEntry{"middlePressure", 6, "1e39", 1, "Barometric pressure > 120000 Pa: "},
                      // No building's air: none at all, below none, a value in kPa or hPa,
                      // the temperature's column shifted into it.
                      RefusedEntry{"firstPressureZero", 5, "0", 1, "Barometric pressure < 10000 Pa: "},
                      RefusedEntry{"middlePressureNegative", 6, "-101325", 1, "Barometric pressure < 10000 Pa: "},
                      RefusedEntry{"lastPressureKPa", 7, "101.325", 1, "Barometric pressure < 10000 Pa: "},
                      RefusedEntry{"middlePressureHPa", 6, "1013.25", 1, "Barometric pressure < 10000 Pa: "},
                      RefusedEntry{"lastPressureJustAbove", 7, "120001", 1, "Barometric pressure > 120000 Pa: "}),
    [](const ::testing::TestParamInfo<RefusedEntry> &i) { return std::string(i.param.name); });

// The most the air may take stands, as do 200 K, a still wind and the barometric pressure's
// limits: the file opens and its values are read.
TEST_F(WeatherTest, EntriesAtTheLimitsStand) {
  use(writeScratchFile("limits.wth", "WeatherFile NorvelW 2.0\nx\n1/1 1/1\n1/1 1 1 0 0\n"
                           "1/1 00:00:00 10000 120000 0 0 0 0 0 0 0 0\n"
                           "1/1 01:00:00 200 10000 0 0 0 0 0 0 0 0\n"));
  ReportCapture reports;
  wth_open(1, 1, 1);
  wth_read_step(1, 0, 0);
  EXPECT_DOUBLE_EQ(ambient.Pb, 120000.0);
  wth_read_step(1, 3600, 0);
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  EXPECT_DOUBLE_EQ(ambient.T, 200.0);
  EXPECT_DOUBLE_EQ(ambient.Pb, 10000.0);
}

// The opening checked every entry; a value out of range that reaches the reading later was
// written into the file while the run read it: it is refused where it is read, naming the
// entry and its line, and the run ends FATAL before computing with it. The file is longer
// than the reading's block (NXT_BLOCK), so its later entries are read from the disk only as
// the run reaches them; the entry of 20:00 (line 5 + 2400) is changed in place after the
// opening, to a temperature of 150 K or a pressure of 0 Pa.
struct ChangedEntry {
  const char *name;
  const char *from, *to;   // the text replaced, of the same length
  const char *message;
};
class WeatherChangedDuringTheRun : public WeatherTest, public ::testing::WithParamInterface<ChangedEntry> {};

TEST_P(WeatherChangedDuringTheRun, IsFatalAtTheReading) {
  const ChangedEntry &c = GetParam();
  std::string text = oneDayHead;
  char row[96];
  for (int k = 0; k <= 2880; k++) {   // every 30 s from 00:00:00 to 24:00:00
    snprintf(row, sizeof row, "1/1 %02d:%02d:%02d 270.00 101325 1 0 0 0 0 0 0 0\n", k / 120, k / 2 % 60, k % 2 * 30);
    text += row;
  }
  std::string path = writeScratchFile("changed.wth", text);
  use(path);
  ReportCapture reports;
  wth_open(1, 1, 1);
  wth_read_step(1, 3600, 0);
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  std::string entry = "1/1 20:00:00 270.00 101325";
  size_t at = text.find(entry);
  ASSERT_NE(at, std::string::npos);
  ASSERT_GT(at, (size_t)NXT_BLOCK);
  at += entry.find(c.from);
  FILE *f = fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  fseek(f, (long)at, SEEK_SET);
  fwrite(c.to, 1, strlen(c.to), f);
  fclose(f);
  EXPECT_THROW(wth_read_step(1, 72000, 0), NvFatalExit);
  EXPECT_TRUE(reports.contains(std::string("ERROR ") + c.message + " (entry 1/1 20:00:00, line 2405 of ")) << reports.all;
  EXPECT_TRUE(reports.contains("FATAL Weather file changed during the run: ")) << reports.all;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WeatherChangedDuringTheRun,
    ::testing::Values(ChangedEntry{"Temperature", "270.00", "150.00", "Ambient temperature < 200K: 150"},
                      ChangedEntry{"Pressure", "101325", "000000", "Barometric pressure < 10000 Pa: 0"}),
    [](const ::testing::TestParamInfo<ChangedEntry> &i) { return std::string(i.param.name); });

TEST(EntryWindow, ResetAcceptsAnyFirstEntry) {
  EntryWindow w;
  entry_window_reset(&w);
  EXPECT_EQ(w.nextDay, 0);
  EXPECT_EQ(w.nextTime, 1);
  EXPECT_EQ(w.atEnd, 0);
  // Seconds to the next entry count whole days between.
  w.nextDay = 3;
  w.nextTime = 3600;
  EXPECT_EQ(series_to_next(&w, 2, 7200), 86400 - 3600);
}

}  // namespace
