// editor-dialogs: the shell's dialog templates as data (from editor-dialogs.def, which
// the resource script turns into the templates themselves) and the control ids each
// dialog procedure uses, so a test can hold every procedure to its template.
#ifndef NORVEL_EDITOR_DIALOGS_H
#define NORVEL_EDITOR_DIALOGS_H

enum DialogKind { K_LABEL, K_LABELR, K_EDIT, K_BUTTON, K_DEFBUTTON, K_RADIO, K_CHECK, K_COMBO,
                  K_SAMPLE, K_SWATCH, K_GROUPBOX, K_ICON, K_MEMO, K_LIST, K_LISTVIEW, K_MULTILIST,
                  K_COMBOEDIT, K_COMBOSORT, K_PANEL, K_TABLIST, K_TABMULTILIST, K_CHART, K_RESULTTEXT,
                  K_UPDOWN, K_PICTURE, K_PATHLABEL };

struct DialogControl {
  int dialog;
  int id;  // -1 for labels nobody addresses
  DialogKind kind;
  const char *text;
  int row, column, span;
  int rows;       // a group box's rows (its caption's and its controls'); 1 for the rest
  int alternate;  // 1: stands in the place of the control before it, shown instead of it
};
struct DialogTemplate {
  int id;
  const char *caption;
  int columns, rows;
};
extern const DialogTemplate DialogTable[];
extern const int DialogTableCount;
/* Every control of every template, tagged with its dialog. */
const DialogControl *DialogControlList(int *count);

const DialogTemplate *FindDialog(int id);

/* Where the resource script puts a template and its controls (dialog-grid.h), in dialog
 * units: left, top, right, bottom, the right and bottom edges outside. */
struct DialogRect {
  int left, top, right, bottom;
};
DialogRect DialogClientRect(const DialogTemplate &t);
/* The rectangle a control shows: a closed drop-down its face, not its list; the icon its
 * 32 x 32 pixels. */
DialogRect DialogControlRect(const DialogControl &c);
/* 1 when the template of dialog holds control id. */
int DialogHasControl(int dialog, int id);

/* Dialog and control ids the procedures use. */
enum {
  DLG_ABOUT = 323, DLG_PREVIEW = 250, DLG_COLOR_PICKER = 290,
  DLG_CFG_UNITS = 343, DLG_CFG_DISPLAY = 344, DLG_CFG_CELLS = 345, DLG_CFG_COLORS = 346,
  DLG_CFG_RESULTS = 347,
  IDC_ABOUT_W_DATE = 1951, IDC_ABOUT_W_VERSION = 1956, IDC_ABOUT_X_DATE = 1952,
  IDC_ABOUT_X_VERSION = 403,
  IDC_PREVIEW_VERSION = 1954, IDC_PREVIEW_DESCRIPTION = 1279,
  IDC_PICK_COMBO = 2370, IDC_PICK_DEFAULT = 2371, IDC_PICK_SAMPLE = 2140,
  IDC_CFG_SI = 3431, IDC_CFG_FLOW0 = 3433, IDC_CFG_TEMP = 3442, IDC_CFG_TEMP_UNIT = 3443,
  IDC_CFG_SHOW0 = 3444, IDC_CFG_SHOW_SCALE = 3451, IDC_CFG_SCALE = 3452, IDC_CFG_SCALE_UNIT = 3453,
  IDC_CFG_TRACE0 = 3454, IDC_CFG_FLOATING = 3458, IDC_CFG_MAXIMIZE = 3459,
  IDC_CFG_SIZE0 = 3460, IDC_CFG_AVAIL0 = 3467, IDC_CFG_JUMP = 3474,
  IDC_CFG_PALETTE0 = 3475, IDC_CFG_SWATCH0 = 3480, IDC_CFG_SEL_LOOP_LABEL = 3492,
  IDC_CFG_SEL_LOOP = 3493,
  IDC_CFG_RESULT0 = 3494, IDC_CFG_TIME_JUMP = 3497,
  DLG_ANNOTATION = 101, IDC_NOTE_TEXT = 1000, IDC_NOTE_COLOR = 2180, IDC_NOTE_SAMPLE = 2181,
  DLG_LEVEL_DATA = 113, IDC_LEVEL_LIST = 1271, IDC_LEVEL_NAME = 1161, IDC_LEVEL_ELEVATION = 1078,
  IDC_LEVEL_HEIGHT = 1163, IDC_LEVEL_UNITS = 1481, IDC_LEVEL_REPLACE = 1420, IDC_LEVEL_GOTO = 2224,
  DLG_CHECK_PROBLEMS = 305, IDC_CHECK_LIST = 2286, IDC_CHECK_RERUN = 2, IDC_CHECK_RUN = 3,
  DLG_DELETE_COORDS = 295, IDC_DEL_A_ROW = 2221, IDC_DEL_A_COL = 2222, IDC_DEL_B_ROW = 2223,
  IDC_DEL_B_COL = 2224, IDC_DEL_MAX_ROW = 2262, IDC_DEL_MAX_COL = 2261,
  DLG_DELETE_OPTIONS = 296, IDC_DEL_BOX0 = 2960, IDC_DEL_ALL_ICONS = 2971, IDC_DEL_LEVELS = 1271,
  IDC_DEL_ALL_LEVELS = 2972,
  DLG_LIBRARY = 220,  // its control ids: library-manager.h
  DLG_FIND = 255, IDC_FIND_KIND = 1970, IDC_FIND_BY_NUMBER = 1223, IDC_FIND_BY_NAME = 1224,
  IDC_FIND_NUMBER = 2076, IDC_FIND_NAME = 1878, IDC_FIND_FROM = 2077, IDC_FIND_TO = 2078,
  IDC_FIND_GO = 1967,
  DLG_PRJ_UNITS = 341, IDC_PRJ_SI = 3410, IDC_PRJ_FLOW0 = 3412, IDC_PRJ_TEMP = 3421, IDC_PRJ_TEMP_UNIT = 3422,
  DLG_PRJ_SKETCH = 342, IDC_PRJ_WIDTH = 3500, IDC_PRJ_WIDTH_TOTAL = 3501, IDC_PRJ_HEIGHT = 3502,
  IDC_PRJ_HEIGHT_TOTAL = 3503, IDC_PRJ_ORG_COL = 3504, IDC_PRJ_ORG_ROW = 3505, IDC_PRJ_SCALE = 3506,
  IDC_PRJ_SCALE_UNIT = 3507, IDC_PRJ_SCALE_LABEL = 3508, IDC_PRJ_GEOMETRY = 3509, IDC_PRJ_INVERT_Y = 3510,
  DLG_SHIFT = 340, IDC_SHIFT_TOP = 1900, IDC_SHIFT_BOTTOM = 1901, IDC_SHIFT_RIGHT = 1902, IDC_SHIFT_LEFT = 1903,
  IDC_SHIFT_H = 1769, IDC_SHIFT_V = 1770,
  DLG_NAVIGATOR = 310,
  DLG_FIND_REPLACE = 254, IDC_FR_KIND = 1970, IDC_FR_USE_PROPERTY = 2009, IDC_FR_PROPERTY = 1995,
  IDC_FR_VALUE = 1225, IDC_FR_COLOUR = 2200, IDC_FR_USE_RANGE = 2011, IDC_FR_NUMERIC = 1996, IDC_FR_LOW = 1997,
  IDC_FR_HIGH = 2001, IDC_FR_UNITS = 2006, IDC_FR_RANGE = 1998, IDC_FR_AT_LEAST = 1999, IDC_FR_AT_MOST = 2000,
  IDC_FR_CURRENT_RESULTS = 1990, IDC_FR_CURRENT_LEVEL = 1989, IDC_FR_FIND_ALL = 1963, IDC_FR_REMOVE = 1223,
  IDC_FR_LIST = 1271, IDC_FR_NAMES = 2014, IDC_FR_VALUES = 2010, IDC_FR_UNIT_TEXTS = 2015,
  IDC_FR_USE_REPLACE_TEXT = 2004, IDC_FR_REPLACE_PROPERTY = 2002, IDC_FR_REPLACE_VALUE = 1226,
  IDC_FR_REPLACE_COLOUR = 2201, IDC_FR_USE_REPLACE_NUMBER = 2005, IDC_FR_REPLACE_NUMERIC = 2003,
  IDC_FR_REPLACE_FIELD = 2008, IDC_FR_REPLACE_UNITS = 2007, IDC_FR_REPLACE_ALL = 1420,
  // the model dialogs (their control ids: schedule-dialogs.h, occupancy-dialog.h,
  // species-dialogs.h, reaction-dialog.h)
  DLG_DAY = 160, DLG_WEEK = 161, DLG_OCC = 288, DLG_SPECIES_LIST = 142, DLG_SPECIES_PROPS = 144,
  DLG_KNR = 205,
  DLG_AFE_CHOOSER = 116   // the airflow element dialogs' ids: afe-dialogs.h, afe-super.h
};

/* The tab stops (dialog units) of the lists with columns (K_TABLIST). */
struct ListTabStop {
  int dialog, id, count;
  int stops[4];
};
extern const ListTabStop ListTabStops[];
extern const int ListTabStopCount;
const ListTabStop *FindListTabStops(int dialog, int id);

/* What each procedure addresses: a first id and a count of consecutive ids. */
struct DialogUse {
  int dialog, first, count;
};
extern const DialogUse DialogUses[];
extern const int DialogUseCount;

#endif
