// wutils: the plain logic of the editor's dialog and window utilities: field bindings
// with their readers and showers (through field-io), the placement rules of dialogs and
// tool windows as functions of rectangles, the main window's child layout, cell-size
// stepping and the file preview text. The window calls around them are wutils-win32.
#ifndef NORVEL_WUTILS_H
#define NORVEL_WUTILS_H
#include <cstdint>

#include "field-io.h"

/* ---- Field bindings and readers. A limit equal to the marker (callers pass -999) is
 * not tested. Every reader writes the stored value back into the field. ---- */
struct RealEdit {
  FieldHandle field;
  float *value;      // SI
  int16_t unitIndex; // unit shown, within unitKind (0 = SI)
  int16_t unitKind;  // 1..36
};
struct ShortEdit {
  FieldHandle field;
  int16_t *value;
};
struct IntEdit {
  FieldHandle field;
  int32_t *value;    // a count, a number, or a day of the year 1..365
};
struct TimeEdit {
  FieldHandle field; // one part of the time: hours, minutes or seconds
  int32_t *value;    // seconds of the day 0..86400
};

enum { FIELD_MAX_CHARS = 19, NO_LIMIT = -999 };

int fReadRealField(RealEdit *b, float min, float max, float marker);
int fReadShortField(ShortEdit *b, int16_t min, int16_t max, int16_t marker);
int fReadIntField(IntEdit *b, int32_t min, int32_t max, int32_t marker);
int fReadDateField(IntEdit *b, int earliest, int latest);
enum TimePart { TIME_HOURS = 1, TIME_MINUTES = 2, TIME_SECONDS = 3 };
int fReadTimeField(TimeEdit *b, int32_t earliest, int32_t latest, int part);

void fShowRealField(RealEdit *b, const float *value);
void fShowShortField(ShortEdit *b, const int16_t *value);
void fShowIntField(IntEdit *b, const int32_t *value);
void fShowDateField(IntEdit *b, const int32_t *day);
void fShowTimeField(TimeEdit *b, const int32_t *sec);
/* Hours, minutes and seconds of a time of day into three fields, two digits each. */
void fShowTimeFields(FieldHandle hour, FieldHandle minute, FieldHandle second, int32_t sec, int16_t enable);
/* Flag set: " N/A" and disabled; clear: enabled, the text kept. */
void fShowNA(FieldHandle field, int flag);
/* Flag set: the combo loses its selection, the edit shows "--", both disabled; clear:
 * both enabled. */
void fDisableComboEdit(FieldHandle combo, FieldHandle edit, int flag);
/* Flag set: "--" in all three, disabled; clear: all three enabled. */
void fDisableTriple(FieldHandle a, FieldHandle b, FieldHandle c, int flag);
/* "%.*g" into one shared 32-character buffer (valid until the next call). */
const char *fFormatReal(double value, int digits);

/* Day of the year of month index m (0 = January) and day index d (0 = the 1st) of the
 * month/day combos; a day past the end of January..November gives that month's 1st. */
int DateCombosDay(int m, int d);

/* ---- Placement. Rectangles in screen pixels, right and bottom exclusive. ---- */
struct WRect {
  int left, top, right, bottom;
};
struct WPoint {
  int x, y;
};
/* Work area of the monitor at a point: nearest monitor when nearest is set, else only a
 * monitor that holds the point (0 when none). */
typedef int (*WorkAreaAt)(int x, int y, int nearest, WRect *out);

WPoint PlaceCentered(WRect owner, int w, int h, WRect work);
WPoint PlaceBesideSketch(WRect sketch, int w, int h, WorkAreaAt monitors);
WPoint PlaceNearCell(WRect cellScreen, int w, int h, WRect work);
struct ChartPlacement {
  WPoint dialog;
  WRect chart;  // left, top, width in right, height in bottom
};
ChartPlacement PlaceChartWindows(WRect work, int w, int h);
/* New size of the main window at (window.left, window.top) showing the whole grid. */
WPoint FitMainWindowSize(WRect window, WRect work, int menuHeight, int cellSize, int rows, int cols);

/* ---- Main window layout (client width and height; bar heights 0 when hidden). ---- */
struct SketchLayoutIn {
  int clientW, clientH, toolbarH, statusH;
  int cell, rows, cols;             // cell size [px], grid rows and columns
  int vscrollW, hscrollH;           // scroll bar sizes [px]
  int cursorRow, cursorCol;
};
struct SketchLayoutOut {
  int x, y, w, h;                   // the sketchpad window
  int visRows, visCols, topRow, leftCol;
};
SketchLayoutOut MainWndLayout(const SketchLayoutIn &in);

/* ---- Cell size stepping: step 0 set (size), 1 larger, -1 smaller. Returns 1 and the new
 * size in *current when it changed. Sizes come from the configured list. ---- */
int CellSizeStep(int *current, int step, int size, const int16_t *sizes, int count);

/* Width [px] of a list view column of percent of the client width (clamped to 5..90). */
int ListViewColumnWidth(int clientWidth, int percent);

/* ---- Open-dialog preview: version and description texts of a selected file from its
 * first two lines (line ends kept), cut to 71 characters. ext is the selection's
 * extension with its dot; defExt the dialog's default extension without. Returns 0 and
 * empty texts when the file is not of the dialog's kind. ---- */
int PreviewTexts(const char *ext, const char *defExt, const char *line1, const char *line2, int haveLine2,
                 char *version, char *description);

#endif
