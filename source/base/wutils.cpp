// wutils: field readers and showers, placement rules, layout and cell-size arithmetic,
// file preview texts.
#include "wutils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "UNITS.h"
#include "Utils.h"
#include "error-trap.h"
#include "msg-box.h"
#include "show-message.h"
#include "string-util.h"
#include "time-convert.h"

// Moves values between edit fields and the variables bound to them, and computes window positions,
// sizes and preview texts from plain arguments. A reader fetches the text, parses it, tests the
// limits and stores the value only when every step passes; the field is rewritten either way, so
// refused text does not stay on screen. Reals go through ConvertUnits in both directions, which
// keeps the bound variable in SI while the field shows the chosen unit. The integer, short and
// time readers share readInteger and differ in the parser they hand it. Apart from fFormatReal's
// buffer, no state is kept between calls.
static char sharedReal[32];

// digits counts significant digits, not decimals: 1234567 with 6 gives 1.23457e+06. A second call
// overwrites the first result, so two results cannot be used side by side.
const char *fFormatReal(double value, int digits) {
  snprintf(sharedReal, sizeof sharedReal, "%.*g", digits, value);
  return sharedReal;
}

/* Field text, or 1 after the too-long warning. */
static int fetchField(FieldHandle f, char *buf, const char *tooLong) {
  // Tested before the copy, since a text cut at 19 characters could still parse, as a different
  // number.
  if (fieldLength(f) > FIELD_MAX_CHARS) {
    ShowMessage(WARNING, tooLong, "");
    return 1;
  }
  fieldGet(f, buf, FIELD_MAX_CHARS + 1);
  return 0;
}
static const char *const TOO_MANY_DIGITS = "There are too many digits in this number.";

static void quotedWarning(const char *what, const char *text) {
  ShowMessage(WARNING, what, "\"", text, "\"", "");
}

static void writeShownReal(RealEdit *b, float display) { fieldSet(b->field, fmtFloat(display, 6)); }

// Returns 0 for a refused entry as well as a stored one; only *b->value tells whether something
// changed.
int fReadRealField(RealEdit *b, float min, float max, float marker) {
  float stored = *b->value;
  const int16_t unit = (int16_t)ShownUnitIndex(b->unitKind, b->unitIndex);
  char text[FIELD_MAX_CHARS + 1];
  float parsed;
  if (!fetchField(b->field, text, TOO_MANY_DIGITS)) {
    if (strToFloat(text, &parsed)) {
      quotedWarning("Not a valid number: ", text);
    } else {
      // The limits are in SI, so the entry is converted before the tests; the warnings convert the
      // limit back to the unit the user sees.
      float si = ConvertUnits(parsed, 0, b->unitKind, unit);
      char msg[96];
      if (min != marker && si < min) {
        snprintf(msg, sizeof msg, "Value must not be less than %g %s",
                 (double)ConvertUnits(min, 1, b->unitKind, unit), UnitTextName(b->unitKind, unit));
        ShowMessage(WARNING, msg, "");
      } else if (max != marker && si > max) {
        snprintf(msg, sizeof msg, "Value must not be greater than %g %s",
                 (double)ConvertUnits(max, 1, b->unitKind, unit), UnitTextName(b->unitKind, unit));
        ShowMessage(WARNING, msg, "");
      } else {
        *b->value = si;
        // Shows the number as typed, not si converted back, so a float round trip cannot alter the
        // digits.
        writeShownReal(b, parsed);
        return 0;
      }
    }
  }
  // Each refusal ends here: too long, not a number or out of range. The old value replaces the
  // text.
  writeShownReal(b, ConvertUnits(stored, 1, b->unitKind, unit));
  return 0;
}

/* The integer readers' shared rule: parse, limits, store or refuse. */
static int readInteger(FieldHandle field, int32_t *stored, int32_t min, int32_t max, int32_t marker,
                       int (*parse)(const char *, int32_t *)) {
  char text[FIELD_MAX_CHARS + 1];
  int32_t v = 0;
  // Starts as refused so that a too-long text, which skips the parse, is reported as such.
  int refused = 1;
  if (!fetchField(field, text, TOO_MANY_DIGITS)) {
    char msg[64];
    if (parse(text, &v)) {
      quotedWarning("Not a valid integer: ", text);
    } else if (min != marker && v < min) {
      snprintf(msg, sizeof msg, "Value must not be less than %d.", (int)min);
      ShowMessage(WARNING, msg, "");
    } else if (max != marker && v > max) {
      snprintf(msg, sizeof msg, "Value must not be greater than %d.", (int)max);
      ShowMessage(WARNING, msg, "");
    } else {
      *stored = v;
      refused = 0;
    }
  }
  // *stored is the new value after success and the untouched old one otherwise, so one call serves
  // both.
  fieldSet(field, fmtInt(*stored));
  return refused;
}

static int parseShort(const char *text, int32_t *out) {
  int16_t v;
  int bad = strToShort(text, &v);
  *out = v;
  return bad;
}

int fReadShortField(ShortEdit *b, int16_t min, int16_t max, int16_t marker) {
  // readInteger works on int32_t, so the short goes through a copy. After a refusal the copy still
  // holds the old value and writing it back changes nothing.
  int32_t v = *b->value;
  int refused = readInteger(b->field, &v, min, max, marker, parseShort);
  *b->value = (int16_t)v;
  return refused;
}

// Drops readInteger's refusal flag: unlike fReadShortField, it returns 0 in both cases.
int fReadIntField(IntEdit *b, int32_t min, int32_t max, int32_t marker) {
  readInteger(b->field, b->value, min, max, marker, strToShortInt);
  return 0;
}

int fReadDateField(IntEdit *b, int earliest, int latest) {
  char first[8], last[8];
  // Both limit texts are copied at once, so the warning can hold the two whatever later dayToDate
  // calls do.
  snprintf(first, sizeof first, "%s", dayToDate(earliest));
  snprintf(last, sizeof last, "%s", dayToDate(latest));
  char text[FIELD_MAX_CHARS + 1];
  int result = 0;
  // An empty field gives no warning: the stored day stays, is shown again below, and 0 is
  // returned.
  if (!fetchField(b->field, text, "There are too many characters in this date.") && text[0]) {
    int day;
    if (dateToDay(text, &day)) {
      quotedWarning("Not a valid date: ", text);
    } else if (OutOfCyclicRange(day, earliest, latest)) {
      ShowMessage(WARNING, "Date not in range: ", first, " to ", last, "");
    } else {
      *b->value = day;
      // The text is not empty here, so a stored date returns at least 1 and 0 means nothing was
      // stored.
      result = (int)strlen(text);
    }
  }
  fShowDateField(b, b->value);
  return result;
}

static void writeTwoDigits(FieldHandle f, int v) {
  char text[16];
  snprintf(text, sizeof text, v < 10 ? "0%d" : "%d", v);
  fieldSet(f, text);
}

/* A part of a time is decimal with its two digits: "08" is eight (never octal). */
static int parseTimePart(const char *text, int32_t *out) {
  while (text[0] == '0' && text[1] >= '0' && text[1] <= '9') text++;
  // The loop spares the last digit: "08" becomes "8", "00" becomes "0", and a lone "0" stays.
  return parseShort(text, out);
}

// Replaces one part of the stored time and tests the whole time against the limits. With 30600
// (08:30:00) stored, 9 typed as hours gives 09:30:00, or 34200. part must be 1 to 3, as it indexes
// hms.
int fReadTimeField(TimeEdit *b, int32_t earliest, int32_t latest, int part) {
  int16_t hms[3];
  SplitTime(*b->value, &hms[0], &hms[1], &hms[2]);
  int idx = part - 1;
  int32_t v = hms[idx];
  // Hour 24 is let through so that the end of the day, 86400, can be entered.
  int refused = readInteger(b->field, &v, 0, idx == 0 ? 24 : 59, NO_LIMIT, parseTimePart);
  hms[idx] = (int16_t)v;
  char text[16];
  FormatHms(text, hms[0], hms[1], hms[2]);
  int32_t sec = 0;
  timeToSec(text, &sec);  // a time past 24:00:00 comes back above 86400: the limit test catches it
  // The limits are tested after a refused part too, on the old time then; only an accepted part
  // within the limits is stored.
  int result = refused;
  if (sec < earliest) {
    ShowMessage(WARNING, "Time too early; < ", secToTime(earliest), "");
    result = 1;
  } else if (sec > latest) {
    ShowMessage(WARNING, "Time too late; > ", secToTime(latest), "");
    result = 1;
  } else if (!refused) {
    *b->value = sec;
  }
  int16_t shown[3];
  // Split again from the stored value, so the field shows the new part or gets the old one back,
  // with two digits where readInteger wrote a plain number.
  SplitTime(*b->value, &shown[0], &shown[1], &shown[2]);
  writeTwoDigits(b->field, shown[idx]);
  return result;
}

// Like the four showers after it, takes the value by its own pointer and not through b, so a value
// other than the bound one can be shown.
void fShowRealField(RealEdit *b, const float *value) {
  fieldSet(b->field, fFormatReal(ConvertUnits(*value, 1, b->unitKind, ShownUnitIndex(b->unitKind, b->unitIndex)), 6));
  fieldEnable(b->field, 1);
}
void fShowShortField(ShortEdit *b, const int16_t *value) {
  fieldEnable(b->field, 1);
  fieldSet(b->field, fmtInt(*value));
}
void fShowIntField(IntEdit *b, const int32_t *value) {
  fieldEnable(b->field, 1);
  fieldSet(b->field, fmtInt(*value));
}
void fShowDateField(IntEdit *b, const int32_t *day) {
  // A day of 0 or less stands for no date and leaves the field empty.
  fieldSet(b->field, *day > 0 ? dayToDate(*day) : "");
  fieldEnable(b->field, 1);
}
void fShowTimeField(TimeEdit *b, const int32_t *sec) {
  fieldSet(b->field, secToTime(*sec));
  fieldEnable(b->field, 1);
}

void fShowTimeFields(FieldHandle hour, FieldHandle minute, FieldHandle second, int32_t sec, int16_t enable) {
  int16_t hms[3];
  SplitTime(sec, &hms[0], &hms[1], &hms[2]);
  FieldHandle f[3] = {hour, minute, second};
  for (int i = 0; i < 3; i++) {
    writeTwoDigits(f[i], hms[i]);
    fieldEnable(f[i], enable);
  }
}

void fShowNA(FieldHandle field, int flag) {
  if (flag) fieldSet(field, " N/A");
  fieldEnable(field, !flag);
}

void fDisableComboEdit(FieldHandle combo, FieldHandle edit, int flag) {
  if (flag) {
    listSelect(combo, -1);
    fieldSet(edit, "--");
  }
  fieldEnable(combo, !flag);
  fieldEnable(edit, !flag);
}

void fDisableTriple(FieldHandle a, FieldHandle b, FieldHandle c, int flag) {
  for (FieldHandle f : {a, b, c}) {
    if (flag) fieldSet(f, "--");
    fieldEnable(f, !flag);
  }
}

int DateCombosDay(int m, int d) {
  int day = daysBeforeMonth[m] + d + 1;
  // 30 February (m 1, d 29) gives 32, which is 1 February. December is not tested.
  if (m < 11 && d >= monthDays[m]) day = daysBeforeMonth[m] + 1;
  return day;
}

/* ---- Placement ---- */

WPoint PlaceCentered(WRect owner, int w, int h, WRect work) {
  BoxPlace p = msgBoxPlace(BoxRect{owner.left, owner.top, owner.right, owner.bottom}, w, h,
                           BoxRect{work.left, work.top, work.right, work.bottom});
  return WPoint{p.x, p.y};
}

// Tries in turn the right of the sketch, its left, the monitor to the right, the monitor to the
// left, and last the sketch's own left edge, over the sketch.
WPoint PlaceBesideSketch(WRect sketch, int w, int h, WorkAreaAt monitors) {
  WRect a;
  monitors(sketch.right, sketch.top, 1, &a);
  int x = sketch.right + 1;
  if (x + w >= a.right) {
    monitors(sketch.left, sketch.top, 1, &a);
    x = sketch.left - w - 1;
    if (x <= a.left) {
      WRect other;
      int midY = a.top + (a.bottom - a.top) / 2;
      // Looks 10 pixels past the work area's edge with nearest 0, so the call fails when no
      // monitor is there.
      if (monitors(a.right + 10, midY, 0, &other)) {
        // The area changes along with x, because the height test below must use the monitor the
        // window lands on.
        a = other;
        x = a.left + 1;
      } else if (monitors(a.left - 10, midY, 0, &other)) {
        a = other;
        x = a.right - w - 1;
      } else {
        x = sketch.left;
      }
    }
  }
  int y = sketch.top;
  // Moves a window up when it is too tall for the space below: bottom 1040, top 800 and h 400 give
  // y 640.
  if (a.bottom - y < h) y = a.bottom - h;
  return WPoint{x, y};
}

WPoint PlaceNearCell(WRect cell, int w, int h, WRect work) {
  int x = cell.right + 1;
  if (x + w > work.right) x = cell.left - w - 1;
  int y = cell.top;
  if (y > work.bottom - h - 68) y = work.bottom - h - 68;  // keep clear of the taskbar's reach
  return WPoint{x, y};
}

ChartPlacement PlaceChartWindows(WRect work, int w, int h) {
  ChartPlacement p;
  p.dialog = WPoint{work.right - w - 1, (work.bottom - h) / 2};
  // Width left beside the dialog. A work area from 0 to 1920 and w 400 give 1520: the chart runs
  // from -3 to 1517 and the dialog starts at 1519. With no room the chart takes half the width and
  // the two overlap.
  int room = (work.right - work.left) - w;
  int y = p.dialog.y;
  if (room > 0)
    p.chart = WRect{work.left - 3, y, room, work.bottom - y - work.top};
  else
    p.chart = WRect{work.left + 1, y, (work.right - work.left) / 2, work.bottom - y - work.top};
  return p;
}

WPoint FitMainWindowSize(WRect win, WRect work, int menuHeight, int cell, int rows, int cols) {
  int right = cell * cols + win.left + 25;
  if (right > work.right) right = work.right;
  int bottom = menuHeight + rows * cell + win.top + 100;
  if (bottom > work.bottom) bottom = work.bottom;
  int w = right - win.left, h = bottom - win.top;
  // The minimum is applied last and wins over the cut at the work area. Left 100 with 50 columns
  // of 8 pixels gives right 525 and width 425, raised to 550.
  return WPoint{w < 550 ? 550 : w, h < 175 ? 175 : h};
}

/* First visible cell of an axis: keep the cursor centred unless near either end. */
static int viewStart(int visible, int cursor, int total, int scrollPx, int cell) {
  int half = visible / 2;
  // With 20 of 60 cells visible, cursor 30 starts the view at 20, cursor 5 at 0 and cursor 55 at
  // 40. When all cells are visible, the result is 0 for any cursor.
  if (half < cursor && cursor < total - half) return cursor - half;
  return cursor < visible - scrollPx / cell ? 0 : total - visible;
}

SketchLayoutOut MainWndLayout(const SketchLayoutIn &in) {
  int c = in.cell, R = in.rows, C = in.cols;
  int avail = in.clientH - in.statusH - in.toolbarH;
  int h = avail < c * R ? avail : c * R;
  int w = in.clientW < c * C ? in.clientW : c * C;
  int half = c / 2;
  // Half a cell and a pixel are added so that a mostly visible last cell counts: with cell 16,
  // height 199 gives 13 rows though the 13th shows 7 pixels.
  int visRows = (half + 1 + h) / c;
  // With cells of 1 or 2 pixels that addition makes a whole extra cell, so the count can reach R +
  // 1.
  if (visRows > R) visRows = R;
  int visCols = (half + 1 + w) / c;
  if (visCols > C) visCols = C;
  if (visCols < C) {  // a horizontal scroll bar is needed
    // With height to spare the bar goes below the grid; otherwise it covers rows, which are
    // counted again without it.
    if (avail >= c * R + in.hscrollH)
      h += in.hscrollH;
    else
      visRows = (half + 1 + h - in.hscrollH) / c;
  }
  // Comes after the horizontal bar's test because rows hidden by that bar can themselves call for
  // a vertical one.
  if (visRows < R) {  // a vertical scroll bar is needed
    if (in.clientW >= c * C + in.vscrollW)
      w += in.vscrollW;
    else
      visCols = (half + 1 + w - in.vscrollW) / c;
  }
  SketchLayoutOut out;
  out.x = 0;
  out.y = in.toolbarH;
  out.w = w;
  out.h = h;
  out.visRows = visRows;
  out.visCols = visCols;
  out.leftCol = viewStart(visCols, in.cursorCol, C, in.vscrollW, c);
  out.topRow = viewStart(visRows, in.cursorRow, R, in.hscrollH, c);
  return out;
}

int CellSizeStep(int *current, int step, int size, const int16_t *sizes, int count) {
  int forced = 0;
  if (step == 0) {
    if (size == *current) return 0;
    int found = 0;
    for (int i = 0; i < count; i++) found |= sizes[i] == size;
    if (!found) {
      size = 8;
      forced = 1;  // the default size is applied even when already in force
    }
  }
  // A current size missing from the list stops at the last entry, and a step then counts from
  // there.
  int pos = 0;
  while (pos < count - 1 && sizes[pos] != *current) pos++;
  int next;
  if (step == 1)
    next = sizes[pos + 1 < count ? pos + 1 : pos];
  else if (step == -1)
    next = sizes[pos > 0 ? pos - 1 : pos];
  else if (step == 0)
    next = size;
  else
    next = 8;
  // A step beyond either end of the list yields the current size again, which is reported as no
  // change.
  if (next == *current && !forced) return 0;
  switch (next) {
    case 1: case 2: case 3: case 4: case 5: case 8: case 16: break;
    default: errorReport(FATAL, __FILE__, __LINE__, "Invalid font number", "");
  }
  *current = next;
  return 1;
}

int ListViewColumnWidth(int clientWidth, int percent) {
  if (percent <= 5) percent = 5;
  if (percent > 90) percent = 90;
  // The fraction is dropped: 50 percent of 333 gives 166.
  return (int)((double)clientWidth * percent / 100.0);
}

/* Tokens of a line split at blanks, commas and tabs. */
static int splitTokens(const char *line, char tok[2][80]) {
  int n = 0;
  const char *p = line;
  while (n < 2) {
    while (*p == ' ' || *p == ',' || *p == '\t') p++;
    if (!*p || *p == '\n' || *p == '\r') break;
    int k = 0;
    while (*p && *p != ' ' && *p != ',' && *p != '\t' && *p != '\n' && *p != '\r') {
      // Characters past the 79th are read but dropped, so the rest of a long token is not taken
      // for the next one.
      if (k < 79) tok[n][k++] = *p;
      p++;
    }
    tok[n][k] = '\0';
    n++;
  }
  return n;
}

/* Copies at most size - 1 characters of text. */
static void copyCut(char *out, size_t size, const char *text) {
  size_t n = strnlen(text, size - 1);
  memcpy(out, text, n);
  out[n] = '\0';
}

int PreviewTexts(const char *ext, const char *defExt, const char *line1, const char *line2, int haveLine2,
                 char *version, char *description) {
  version[0] = description[0] = '\0';
  char own[16];
  snprintf(own, sizeof own, ".%s", defExt);
  if (!EqualNoCase(ext, own)) return 0;
  // Emptied first, because splitTokens leaves a token it does not find untouched.
  char tok[2][80] = {"", ""};
  splitTokens(line1, tok);
  char v[4200], d[4200];
  snprintf(v, sizeof v, "%s", line1);
  snprintf(d, sizeof d, "%s", haveLine2 ? line2 : "");
  if (EqualNoCase(ext, ".prj")) {
    // Nothing to do for these two words: the defaults already show both lines whole.
    if (EqualNoCase(tok[0], "Tilvar") || EqualNoCase(tok[0], "KDRB")) {
    } else if (strcmp(tok[0], "NorvelW") == 0) {
      snprintf(v, sizeof v, "%s %s", tok[0], tok[1]);
    } else {
      int32_t marker = 0;
      char digits[64];
      copyCut(digits, sizeof digits, d);
      digits[strcspn(digits, " \t\r\n")] = '\0';
      if (haveLine2 && !strToLong(digits, &marker) && marker == 5) {
        snprintf(v, sizeof v, "NorvelW 1.0");
        snprintf(d, sizeof d, "%s", line1);
      } else {
        snprintf(v, sizeof v, "Unknown PRJ format");
      }
    }
  } else if (EqualNoCase(ext, ".wth")) {
    if (strcmp(tok[0], "WeatherFile") != 0) {
      snprintf(v, sizeof v, "WeatherFile NorvelW 1.0");
      snprintf(d, sizeof d, "%s", line1);
    }
  } else {
    char lower[16];
    snprintf(lower, sizeof lower, "%s", ext);
    for (char *q = lower; *q; q++) *q = (char)tolower((unsigned char)*q);
    if (strstr(lower, "lb") && strcmp(tok[1], "NorvelW") != 0) {
      snprintf(v, sizeof v, "NORVEL 1.0 Library");
      snprintf(d, sizeof d, "%s", line1);
    }
  }
  // Both output arrays must hold 72 bytes, the terminator included.
  copyCut(version, 72, v);
  copyCut(description, 72, d);
  return 1;
}
