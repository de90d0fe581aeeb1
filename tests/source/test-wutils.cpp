// Tests of wutils: the field readers over plain text fields (entries, limits, warnings,
// what the field shows afterwards), the placement rules, the main window layout, cell
// size stepping and the open-dialog preview texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UNITS.h"
#include "test-support.h"
#include "wutils.h"

namespace {

// Setting fieldOps is global, so the destructor puts back an empty table and the next test doesn't
// inherit the plain-text one. The edit structs in the tests hold pointers to f, so a Fields object
// must outlive them.
struct Fields {  // installs the plain-text field table for one case
  Fields() { fieldOps = fieldTextOps; }
  ~Fields() { fieldOps = FieldOps{}; }
  TextField f = {"", 0};
  void type(const char *text) { snprintf(f.text, sizeof f.text, "%s", text); }
};

// Each row starts from 7, so a stored value of 7 with refused 1 shows that a bad entry leaves the
// variable alone and the field is rewritten from it. Prefixes choose the base: "010" is octal 8,
// "0x10" is 16, and "08" fails because 8 is no octal digit. Limits are inclusive, as 50 passes a
// maximum of 50 and 51 does not.
TEST(FieldReaders, ShortEntries) {
  struct Case {
    const char *typed;
    int16_t min, max;
    int16_t stored;     // value afterwards (starts at 7)
    int refused;
    const char *shown;  // field afterwards
    const char *warning;
  } cases[] = {
      {"", NO_LIMIT, NO_LIMIT, 0, 0, "0", ""},
      {"010", NO_LIMIT, NO_LIMIT, 8, 0, "8", ""},
      {"0x10", NO_LIMIT, NO_LIMIT, 16, 0, "16", ""},
      {"08", NO_LIMIT, NO_LIMIT, 7, 1, "7", "Not a valid integer: \"08\""},
      {"12345678901234567890", NO_LIMIT, NO_LIMIT, 7, 1, "7", "There are too many digits in this number."},
      {"0000000000000000042", NO_LIMIT, NO_LIMIT, 34, 0, "34", ""},  // 19 characters are parsed (octal)
      {"-999", NO_LIMIT, NO_LIMIT, -999, 0, "-999", ""},
      {"1", 2, NO_LIMIT, 7, 1, "7", "Value must not be less than 2."},
      {"50", 1, 50, 50, 0, "50", ""},
      {"51", 1, 50, 7, 1, "7", "Value must not be greater than 50."},
      {"40000", NO_LIMIT, NO_LIMIT, 7, 1, "7", "Not a valid integer"},
  };
  for (const Case &c : cases) {
    Fields fields;
    // A fresh capture for each row keeps one row's warning from satisfying the check of the next.
    ReportCapture reports;
    int16_t v = 7;
    ShortEdit e = {&fields.f, &v};
    fields.type(c.typed);
    EXPECT_EQ(fReadShortField(&e, c.min, c.max, NO_LIMIT), c.refused) << c.typed;
    EXPECT_EQ(v, c.stored) << c.typed;
    EXPECT_STREQ(fields.f.text, c.shown) << c.typed;
    if (c.warning[0])
      EXPECT_TRUE(reports.contains(std::string("WARNING ") + c.warning)) << c.typed << ": " << reports.all;
    else
      EXPECT_EQ(reports.all, "") << c.typed;
  }
}

// 40000 lies within the given limits of 0 to 100000 but above 32767, the largest 16-bit signed
// value, so it is rejected, while 30000 is stored.
TEST(FieldReaders, IntFieldKeepsTheShortRangeWhateverItsLimits) {
  Fields fields;
  ReportCapture reports;
  int32_t v = 5;
  IntEdit e = {&fields.f, &v};
  fields.type("40000");
  // The reader returns 0 here although the entry is rejected, so the unchanged 5 and the warning
  // are what show the rejection.
  EXPECT_EQ(fReadIntField(&e, 0, 100000, NO_LIMIT), 0);
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(reports.contains("Not a valid integer: \"40000\"")) << reports.all;
  fields.type("30000");
  fReadIntField(&e, 0, 100000, NO_LIMIT);
  EXPECT_EQ(v, 30000);
}

TEST(FieldReaders, RealEntriesAreShownSixWide) {
  Fields fields;
  ReportCapture reports;
  float v = 2.0f;
  RealEdit e = {&fields.f, &v, 0, UNIT_LENGTH};
  fields.type("1.5");
  fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
  EXPECT_FLOAT_EQ(v, 1.5f);
  EXPECT_STREQ(fields.f.text, "   1.5");
  // Showing the value directly drops the padding that the reader leaves: "1.5" instead of "
  // 1.5".
  fShowRealField(&e, &v);
  EXPECT_STREQ(fields.f.text, "1.5");
  fields.type("");  // empty reads as 0, then meets the limit
  fReadRealField(&e, 1.0f, NO_LIMIT, NO_LIMIT);
  EXPECT_FLOAT_EQ(v, 1.5f);
  EXPECT_TRUE(reports.contains("Value must not be less than 1 m")) << reports.all;
  fields.type("abc");
  fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
  EXPECT_TRUE(reports.contains("Not a valid number: \"abc\"")) << reports.all;
  EXPECT_STREQ(fields.f.text, "   1.5");
  // The limit is tested in SI: 10 ft is 3.048 m, above a 3 m maximum.
  RealEdit feet = {&fields.f, &v, 1, UNIT_LENGTH};
  fields.type("10");
  // The unit index 1 in this edit makes the entry feet, while the limit argument stays in metres.
  fReadRealField(&feet, NO_LIMIT, 3.0f, NO_LIMIT);
  EXPECT_FLOAT_EQ(v, 1.5f);
  EXPECT_TRUE(reports.contains("Value must not be greater than")) << reports.all;
}

// The range runs over the year's end, from day 305 to day 59, so a day is inside when it is at
// least 305 or at most 59. Dec31 (365) and Jan15 (15) pass; Mar01 (60) is just outside.
TEST(FieldReaders, DatesInACyclicRange) {
  const int nov01 = 305, feb28 = 59;
  struct {
    const char *typed;
    int stored;
    bool accepted;
  } cases[] = {{"Dec31", 365, true}, {"jan15", 15, true}, {"Mar01", 100, false}, {"", 100, false},
               {"Feb31", 100, false}};
  for (auto &c : cases) {
    Fields fields;
    ReportCapture reports;
    int32_t day = 100;
    IntEdit e = {&fields.f, &day};
    fields.type(c.typed);
    // Here nonzero means accepted, the reverse of the short and time readers, where 1 means
    // refused.
    int r = fReadDateField(&e, nov01, feb28);
    EXPECT_EQ(r != 0, c.accepted) << c.typed;
    EXPECT_EQ(day, c.stored) << c.typed;
    if (strcmp(c.typed, "Mar01") == 0) {
      EXPECT_TRUE(reports.contains("Date not in range: Nov01 to Feb28")) << reports.all;
    }
    // An empty date is refused without a message, unlike the other refused entries.
    if (!c.typed[0]) {
      EXPECT_EQ(reports.all, "");
    }
  }
  Fields fields;
  ReportCapture reports;
  int32_t day = 1;
  IntEdit e = {&fields.f, &day};
  fields.type("123456789012345678901");
  fReadDateField(&e, 1, 365);
  EXPECT_TRUE(reports.contains("There are too many characters in this date.")) << reports.all;
  // The refused text is replaced by the stored day, 1, written as a date.
  EXPECT_STREQ(fields.f.text, "Jan01");
}

// Both arguments count from 0, so (1, 27) is February 28th: 31 + 28 = 59. A day that the month
// lacks falls back to its first day, 31 + 1 = 32, and not to its last.
TEST(FieldReaders, MonthComboWithALongerMonthsDay) {
  EXPECT_EQ(DateCombosDay(1, 30), 32);  // February with day 31 selected: February 1st
  EXPECT_EQ(DateCombosDay(1, 27), 59);
  EXPECT_EQ(DateCombosDay(11, 30), 365);
  EXPECT_EQ(DateCombosDay(0, 0), 1);
}

TEST(FieldReaders, TimeParts) {
  Fields fields;
  ReportCapture reports;
  int32_t t = 30 * 60;  // 00:30:00
  TimeEdit e = {&fields.f, &t};
  fields.type("24");
  // Only the hours are replaced and the stored 30 minutes stay: 24 x 3600 + 1800 = 88200, above
  // 86400. With t at 0 the same entry gives exactly 86400, which the inclusive limit accepts.
  EXPECT_EQ(fReadTimeField(&e, 0, 86400, TIME_HOURS), 1);  // 24:30:00 is too late
  EXPECT_EQ(t, 1800);
  EXPECT_TRUE(reports.contains("Time too late; > 24:00:00")) << reports.all;
  EXPECT_STREQ(fields.f.text, "00");
  t = 0;
  fields.type("24");
  EXPECT_EQ(fReadTimeField(&e, 0, 86400, TIME_HOURS), 0);
  EXPECT_EQ(t, 86400);
  EXPECT_STREQ(fields.f.text, "24");
  fields.type("61");
  TimeEdit m = {&fields.f, &t};
  t = 3600;
  // 61 minutes is refused even though 01:00:00 plus 61 minutes would be far below the upper limit;
  // the field goes back to the minutes of 3600 s, "00".
  EXPECT_EQ(fReadTimeField(&m, 0, 86400, TIME_MINUTES), 1);
  EXPECT_EQ(t, 3600);
  EXPECT_STREQ(fields.f.text, "00");
}

/* Monitors for the placement rules: one or two side by side, 1000 x 800 each. */
int monitorCount = 1;
// Stands in for the system's monitor lookup. With nearest set it always fills out: x beyond the
// last monitor gives the last one, negative x gives the first. Without nearest, a point outside
// returns 0 and leaves out untouched. With one monitor, x = 1500 gives monitor 0 or a failure
// accordingly.
int monitors(int x, int y, int nearest, WRect *out) {
  int i = x < 0 ? -1 : x / 1000;
  if (i >= monitorCount) i = nearest ? monitorCount - 1 : -1;
  if (i < 0 || y < 0 || y >= 800) {
    if (!nearest) return 0;
    i = i < 0 ? 0 : i;
  }
  *out = WRect{i * 1000, 0, i * 1000 + 1000, 800};
  return 1;
}

// A 300 x 200 window is tried to the right with a gap of 1 (500 + 1 = 501), then to the left (400
// - 300 - 1 = 99). In the third case both sides fail, and y is pulled up from 700 to 800 - 200 =
// 600.
TEST(Placement, BesideTheSketchpad) {
  monitorCount = 1;
  // Room on the right.
  WPoint p = PlaceBesideSketch(WRect{100, 50, 500, 600}, 300, 200, monitors);
  EXPECT_EQ(p.x, 501);
  EXPECT_EQ(p.y, 50);
  // No room right: left of it.
  p = PlaceBesideSketch(WRect{400, 50, 800, 600}, 300, 200, monitors);
  EXPECT_EQ(p.x, 99);
  // Neither, one monitor: at the sketchpad's left edge; bottom kept inside.
  p = PlaceBesideSketch(WRect{100, 700, 800, 790}, 300, 200, monitors);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 600);
  // Neither, a second monitor to the right: its left edge + 1.
  monitorCount = 2;
  p = PlaceBesideSketch(WRect{100, 50, 800, 600}, 300, 200, monitors);
  EXPECT_EQ(p.x, 1001);
  // The count is shared by the whole program, so it goes back to one monitor.
  monitorCount = 1;
}

TEST(Placement, NearACellAndCharts) {
  WRect work = {0, 0, 1000, 800};
  WPoint p = PlaceNearCell(WRect{100, 700, 108, 708}, 200, 150, work);
  EXPECT_EQ(p.x, 109);
  // 700 + 150 would pass the bottom at 800, so the window moves up and also leaves 68 free below
  // it, giving y = 582.
  EXPECT_EQ(p.y, 800 - 150 - 68);
  p = PlaceNearCell(WRect{900, 100, 908, 108}, 200, 150, work);
  // To the right, 909 + 200 exceeds 1000, so it goes left of the cell: 900 - 200 - 1 = 699.
  EXPECT_EQ(p.x, 699);
  EXPECT_EQ(p.y, 100);
  ChartPlacement c = PlaceChartWindows(work, 300, 400);
  EXPECT_EQ(c.dialog.x, 699);
  EXPECT_EQ(c.dialog.y, 200);
  EXPECT_EQ(c.chart.left, -3);
  EXPECT_EQ(c.chart.right, 700);  // width
  c = PlaceChartWindows(WRect{0, 0, 250, 800}, 300, 400);  // narrower than the dialog
  EXPECT_EQ(c.chart.left, 1);
  EXPECT_EQ(c.chart.right, 125);
  WPoint size = FitMainWindowSize(WRect{10, 10, 20, 20}, work, 20, 1, 58, 66);
  EXPECT_EQ(size.x, 550);
  EXPECT_EQ(size.y, 178);
  // The work area is only 100 x 100, yet the result is larger: the size is not cut down to the
  // work area.
  size = FitMainWindowSize(WRect{10, 10, 20, 20}, WRect{0, 0, 100, 100}, 20, 8, 58, 66);
  EXPECT_EQ(size.x, 550);
  EXPECT_EQ(size.y, 175);
}

// The height left for the pad is 330 - 30 - 20 = 280, and the grid needs 58 x 8 = 464 by 66 x 8 =
// 528. Visible cells are whole ones by integer division: 388 / 8 = 48 columns and 268 / 8 = 33
// rows.
TEST(Layout, BothScrollBars) {
  SketchLayoutIn in = {400, 330, 30, 20, 8, 58, 66, 17, 17, 1, 1};
  SketchLayoutOut o = MainWndLayout(in);
  // Available height 280 < 464, width 400 < 528: both bars; visible cells lose a bar each.
  EXPECT_EQ(o.y, 30);
  EXPECT_EQ(o.w, 400);
  EXPECT_EQ(o.h, 280);
  EXPECT_EQ(o.visCols, (4 + 1 + 400 - 17) / 8);
  EXPECT_EQ(o.visRows, (4 + 1 + 280 - 17) / 8);
  EXPECT_EQ(o.topRow, 0);
  EXPECT_EQ(o.leftCol, 0);
  // The whole grid fits: no bars, the pad is the grid.
  SketchLayoutIn big = {1000, 700, 30, 20, 8, 58, 66, 17, 17, 30, 40};
  o = MainWndLayout(big);
  EXPECT_EQ(o.w, 528);
  EXPECT_EQ(o.h, 464);
  EXPECT_EQ(o.visRows, 58);
  EXPECT_EQ(o.visCols, 66);
  // The cursor deep in a large grid is centred.
  in.cursorCol = 40;
  in.cursorRow = 30;
  o = MainWndLayout(in);
  // 40 - 24 = 16 and 30 - 16 = 14; both leave a full view inside the 66 x 58 grid, so no clamping
  // hides the centring.
  EXPECT_EQ(o.leftCol, 40 - o.visCols / 2);
  EXPECT_EQ(o.topRow, 30 - o.visRows / 2);
}

// The result is 1 when a size is applied and 0 when nothing is to be done, as at either end of the
// table or when the requested size is already set. Steps move by table entry, not by one: 8 goes
// up to 16.
TEST(CellSize, Steps) {
  const int16_t sizes[7] = {1, 2, 3, 4, 5, 8, 16};
  int s = 16;
  EXPECT_EQ(CellSizeStep(&s, 1, 0, sizes, 7), 0);
  s = 1;
  EXPECT_EQ(CellSizeStep(&s, -1, 0, sizes, 7), 0);
  s = 8;
  EXPECT_EQ(CellSizeStep(&s, 1, 0, sizes, 7), 1);
  EXPECT_EQ(s, 16);
  EXPECT_EQ(CellSizeStep(&s, -1, 0, sizes, 7), 1);
  EXPECT_EQ(s, 8);
  EXPECT_EQ(CellSizeStep(&s, 0, 7, sizes, 7), 1);  // not configured: the default, applied anyway
  EXPECT_EQ(s, 8);
  EXPECT_EQ(CellSizeStep(&s, 0, 8, sizes, 7), 0);
  EXPECT_EQ(CellSizeStep(&s, 0, 3, sizes, 7), 1);
  EXPECT_EQ(s, 3);
}

// The extension is matched without regard to case. When the first line carries no known heading,
// it can itself be the title, and then it becomes the description beside a fixed version text. An
// extension other than the dialog's own leaves both texts empty.
TEST(Preview, TextsByKind) {
  struct Case {
    const char *ext, *defExt, *line1, *line2;
    int have2;
    const char *version, *description;
  } cases[] = {
      {".prj", "prj", "NorvelW 3.4.0.0 0 0 0\n", "my house\n", 1, "NorvelW 3.4.0.0", "my house\n"},
      {".PRJ", "prj", "old project title\n", "5\n", 1, "NorvelW 1.0", "old project title\n"},
      {".prj", "prj", "Tilvar 2.4\n", "desc\n", 1, "Tilvar 2.4\n", "desc\n"},
      {".prj", "prj", "Something 1\n", "7\n", 1, "Unknown PRJ format", "7\n"},
      {".wth", "wth", "a weather title\n", "x\n", 1, "WeatherFile NorvelW 1.0", "a weather title\n"},
      {".wth", "wth", "WeatherFile NorvelW 3.4\n", "x\n", 1, "WeatherFile NorvelW 3.4\n", "x\n"},
      {".lb1", "lb1", "LibraryFile NorvelW 3.4\n", "lib\n", 1, "LibraryFile NorvelW 3.4\n", "lib\n"},
      {".lb1", "lb1", "old library\n", "lib\n", 1, "NORVEL 1.0 Library", "old library\n"},
      {".ctm", "ctm", "ContaminantFile\n", "c\n", 1, "ContaminantFile\n", "c\n"},
      {".txt", "prj", "NorvelW 3.4\n", "x\n", 1, "", ""},
  };
  for (const Case &c : cases) {
    char v[80], d[80];
    PreviewTexts(c.ext, c.defExt, c.line1, c.line2, c.have2, v, d);
    EXPECT_STREQ(v, c.version) << c.ext << " " << c.line1;
    EXPECT_STREQ(d, c.description) << c.ext << " " << c.line1;
  }
  char v[80], d[80];
  std::string longLine(100, 'x');
  PreviewTexts(".ctm", "ctm", longLine.c_str(), "", 0, v, d);
  // A 100-character line is cut to 71, which with its terminator fits the 80-byte buffer.
  EXPECT_EQ(strlen(v), 71u);
}

}  // namespace

// The percentage is held between 5 and 90: of 400, that is 20 to 360, so zero or negative widths
// cannot come out.
TEST(ListView, ColumnWidthIsClampedPercent) {
  struct Case {
    int percent, width;
  } cases[] = {{100, 360}, {90, 360}, {50, 200}, {5, 20}, {1, 20}, {-3, 20}};
  for (const Case &c : cases) EXPECT_EQ(ListViewColumnWidth(400, c.percent), c.width) << c.percent;
}
