// editor-dialogs: the dialog table read from editor-dialogs.def and the ids the
// procedures address.
#include "editor-dialogs.h"

#define DIALOG_(id, caption, style, columns, rows) {id, caption, columns, rows},
#define DIALOG_END()
#define CTL(id, kind, text, row, column, span, group)
#define BOX(text, row, column, span, rows)
#define ICON_(id, row, column)
const DialogTemplate DialogTable[] = {
#include "editor-dialogs.def"
};
#undef DIALOG_
#undef CTL
#undef BOX
#undef ICON_
const int DialogTableCount = (int)(sizeof DialogTable / sizeof DialogTable[0]);

// The controls, each tagged with its dialog: DIALOG_ opens a scope that sets the tag.
#define DIALOG_(id, caption, style, columns, rows) {id, 0, K_LABEL, nullptr, -1, 0, 0},
#define CTL(id, kind, text, row, column, span, group) {0, id, kind, text, row, column, span},
#define BOX(text, row, column, span, rows) {0, -1, K_GROUPBOX, text, row, column, span},
#define ICON_(id, row, column) {0, id, K_ICON, "", row, column, 1},
static const DialogControl RawControls[] = {
#include "editor-dialogs.def"
};
static const int RawCount = (int)(sizeof RawControls / sizeof RawControls[0]);

const DialogControl *DialogControlList(int *count) {
  static DialogControl tagged[RawCount];
  static int n = -1;
  if (n < 0) {
    n = 0;
    int dialog = 0;
    for (const DialogControl &c : RawControls) {
      if (c.row < 0) {
        dialog = c.dialog;
        continue;
      }
      tagged[n] = c;
      tagged[n].dialog = dialog;
      n++;
    }
  }
  *count = n;
  return tagged;
}

const DialogTemplate *FindDialog(int id) {
  for (int i = 0; i < DialogTableCount; i++)
    if (DialogTable[i].id == id) return &DialogTable[i];
  return nullptr;
}

int DialogHasControl(int dialog, int id) {
  int n;
  const DialogControl *c = DialogControlList(&n);
  for (int i = 0; i < n; i++)
    if (c[i].dialog == dialog && c[i].id == id) return 1;
  return 0;
}

const DialogUse DialogUses[] = {
    {DLG_ABOUT, IDC_ABOUT_W_DATE, 1},      {DLG_ABOUT, IDC_ABOUT_W_VERSION, 1},
    {DLG_ABOUT, IDC_ABOUT_X_DATE, 1},      {DLG_ABOUT, IDC_ABOUT_X_VERSION, 1},
    {DLG_PREVIEW, IDC_PREVIEW_VERSION, 1}, {DLG_PREVIEW, IDC_PREVIEW_DESCRIPTION, 1},
    {DLG_COLOR_PICKER, IDC_PICK_COMBO, 1}, {DLG_COLOR_PICKER, IDC_PICK_DEFAULT, 1},
    {DLG_COLOR_PICKER, IDC_PICK_SAMPLE, 1}, {DLG_COLOR_PICKER, 1, 2},
    {DLG_CFG_UNITS, IDC_CFG_SI, 2},        {DLG_CFG_UNITS, IDC_CFG_FLOW0, 9},
    {DLG_CFG_UNITS, IDC_CFG_TEMP, 1},      {DLG_CFG_UNITS, IDC_CFG_TEMP_UNIT, 1},
    {DLG_CFG_DISPLAY, IDC_CFG_SHOW0, 7},   {DLG_CFG_DISPLAY, IDC_CFG_SHOW_SCALE, 1},
    {DLG_CFG_DISPLAY, IDC_CFG_SCALE, 1},   {DLG_CFG_DISPLAY, IDC_CFG_SCALE_UNIT, 1},
    {DLG_CFG_DISPLAY, IDC_CFG_TRACE0, 4},  {DLG_CFG_DISPLAY, IDC_CFG_FLOATING, 1},
    {DLG_CFG_DISPLAY, IDC_CFG_MAXIMIZE, 1}, {DLG_CFG_CELLS, IDC_CFG_SIZE0, 7},
    {DLG_CFG_CELLS, IDC_CFG_AVAIL0, 7},    {DLG_CFG_CELLS, IDC_CFG_JUMP, 1},
    {DLG_CFG_COLORS, IDC_CFG_PALETTE0, 4}, {DLG_CFG_COLORS, IDC_CFG_SWATCH0, 12},
    {DLG_CFG_COLORS, IDC_CFG_SEL_LOOP_LABEL, 2}, {DLG_CFG_RESULTS, IDC_CFG_RESULT0, 3},
    {DLG_CFG_RESULTS, IDC_CFG_TIME_JUMP, 1},
    {DLG_ANNOTATION, IDC_NOTE_TEXT, 1},    {DLG_ANNOTATION, IDC_NOTE_COLOR, 2},
    {DLG_ANNOTATION, 1, 2},                {DLG_LEVEL_DATA, IDC_LEVEL_LIST, 1},
    {DLG_LEVEL_DATA, IDC_LEVEL_NAME, 1},   {DLG_LEVEL_DATA, IDC_LEVEL_ELEVATION, 1},
    {DLG_LEVEL_DATA, IDC_LEVEL_HEIGHT, 1}, {DLG_LEVEL_DATA, IDC_LEVEL_UNITS, 1},
    {DLG_LEVEL_DATA, IDC_LEVEL_REPLACE, 1}, {DLG_LEVEL_DATA, IDC_LEVEL_GOTO, 1},
    {DLG_LEVEL_DATA, 2, 1},
    {DLG_CHECK_PROBLEMS, 1, 3},            {DLG_CHECK_PROBLEMS, IDC_CHECK_LIST, 1},
    {DLG_DELETE_COORDS, IDC_DEL_A_ROW, 4}, {DLG_DELETE_COORDS, IDC_DEL_MAX_COL, 2},
    {DLG_DELETE_COORDS, 1, 2},             {DLG_DELETE_OPTIONS, IDC_DEL_BOX0, 13},
    {DLG_DELETE_OPTIONS, IDC_DEL_LEVELS, 1}, {DLG_DELETE_OPTIONS, 1, 2},
    {DLG_LIBRARY, 1800, 15},               {DLG_LIBRARY, 1816, 2},
    {DLG_LIBRARY, 1819, 3},                {DLG_LIBRARY, 1823, 1},
    {DLG_LIBRARY, 1830, 3},                {DLG_LIBRARY, 1873, 1},
    {DLG_LIBRARY, 1355, 1},                {DLG_LIBRARY, 1, 2},
    {DLG_FIND, IDC_FIND_KIND, 1},          {DLG_FIND, IDC_FIND_BY_NUMBER, 2},
    {DLG_FIND, IDC_FIND_NUMBER, 3},        {DLG_FIND, IDC_FIND_NAME, 1},
    {DLG_FIND, IDC_FIND_GO, 1},            {DLG_FIND, 2, 1},
    {DLG_PRJ_UNITS, IDC_PRJ_SI, 13},       {DLG_PRJ_SKETCH, IDC_PRJ_WIDTH, 11},
    {DLG_SHIFT, IDC_SHIFT_TOP, 4},         {DLG_SHIFT, IDC_SHIFT_H, 2},
    {DLG_SHIFT, 1, 2},
    {DLG_FIND_REPLACE, 1970, 1},           {DLG_FIND_REPLACE, 2009, 1},
    {DLG_FIND_REPLACE, 1995, 2},           {DLG_FIND_REPLACE, 1225, 2},
    {DLG_FIND_REPLACE, 2200, 2},           {DLG_FIND_REPLACE, 2011, 1},
    {DLG_FIND_REPLACE, 1997, 1},           {DLG_FIND_REPLACE, 2001, 1},
    {DLG_FIND_REPLACE, 2006, 3},           {DLG_FIND_REPLACE, 1998, 3},
    {DLG_FIND_REPLACE, 1989, 2},           {DLG_FIND_REPLACE, 1963, 1},
    {DLG_FIND_REPLACE, 1223, 1},           {DLG_FIND_REPLACE, 1271, 1},
    {DLG_FIND_REPLACE, 2014, 2},           {DLG_FIND_REPLACE, 2010, 1},
    {DLG_FIND_REPLACE, 2004, 2},           {DLG_FIND_REPLACE, 2002, 2},
    {DLG_FIND_REPLACE, 1420, 1},           {DLG_FIND_REPLACE, 2, 1}};
const int DialogUseCount = (int)(sizeof DialogUses / sizeof DialogUses[0]);
