// editor-dialogs: the dialog table read from editor-dialogs.def and the ids the
// procedures address.
#include "editor-dialogs.h"

// Builds the editor's dialog data by including editor-dialogs.def twice under different macros,
// once for the dialogs and once for their controls, and adds hand-written tables of control ids
// and list tab stops. The second pass yields a flat list in which a marker row announces each
// dialog. The first call of DialogControlList turns that into rows that carry their dialog's id,
// and DialogHasControl searches the result. FindDialog and FindListTabStops scan their tables
// directly. The pointers handed out lead into static storage, so there is nothing to free.
#define DIALOG_(id, caption, style, columns, rows) {id, caption, columns, rows},
// Expands to nothing in both passes. It is not undefined after the first inclusion, so this
// definition still serves the second; the other four macros need their #undef because redefining a
// macro with a different body is an error.
#define DIALOG_END()
// This and the two macros below are empty in the first pass, so that only DIALOG_ lines leave a
// row and the table gets one entry for each dialog. The style argument of DIALOG_ is kept by
// neither pass.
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
// Computed here because sizeof needs the whole array in view. A const at namespace scope is
// private to its file unless declared extern beforehand, so use from elsewhere rests on the
// included header.
const int DialogTableCount = (int)(sizeof DialogTable / sizeof DialogTable[0]);

// The controls, each tagged with its dialog: DIALOG_ opens a scope that sets the tag.
#define DIALOG_(id, caption, style, columns, rows) {id, 0, K_LABEL, nullptr, -1, 0, 0},
// The leading 0 holds the place of the dialog id, since a macro cannot know which DIALOG_ line
// came before it; DialogControlList fills it in. The row must be 0 or more: a negative one marks a
// dialog, so the control would be dropped and those after it tagged with dialog 0. The group
// argument is not stored.
#define CTL(id, kind, text, row, column, span, group) {0, id, kind, text, row, column, span},
// Group boxes share the id -1, so a lookup by id cannot tell one from another. The rows argument
// is dropped; only position and span survive.
#define BOX(text, row, column, span, rows) {0, -1, K_GROUPBOX, text, row, column, span},
// The .def gives an icon neither text nor span, so it takes an empty string and a span of 1.
#define ICON_(id, row, column) {0, id, K_ICON, "", row, column, 1},
// An intermediate list in .def order, markers included. The order matters: a control belongs to
// the nearest DIALOG_ line above it, so moving its line past another DIALOG_ changes its owner.
static const DialogControl RawControls[] = {
#include "editor-dialogs.def"
};
// Must be a constant expression, as it is the array bound in DialogControlList. It counts the
// dialog markers as well as the controls, so it is an upper bound for the finished list.
static const int RawCount = (int)(sizeof RawControls / sizeof RawControls[0]);

// Walks the raw rows once, remembering the id of the last marker and stamping it on the controls
// that follow. For example, the raw rows marker 124, 1159, 1161, marker 125, 1159 become 124/1159,
// 124/1161 and 125/1159, with a count of 3. The count pointer must be valid, since it is written
// unconditionally.
const DialogControl *DialogControlList(int *count) {
  // Sized for the raw list, so the writes below cannot overrun it. Markers are not copied, which
  // leaves zeroed entries at the end; read no further than the returned count.
  static DialogControl tagged[RawCount];
  // -1 means not built yet; any value from 0 up, even for an empty list, prevents a second build.
  static int n = -1;
  if (n < 0) {
    n = 0;
    // A control placed ahead of the first DIALOG_ line would keep this 0 as its dialog.
    int dialog = 0;
    for (const DialogControl &c : RawControls) {
      if (c.row < 0) {
        dialog = c.dialog;
        continue;
      }
      tagged[n] = c;
      // Set after the copy, which brings the placeholder 0 with it; in the opposite order the id
      // would be overwritten.
      tagged[n].dialog = dialog;
      n++;
    }
  }
  *count = n;
  return tagged;
}

// Linear search that returns the first entry with the id, so a second dialog with the same id in
// the .def would never be found. An unknown id gives a null pointer, which the caller must test
// before use.
const DialogTemplate *FindDialog(int id) {
  for (int i = 0; i < DialogTableCount; i++)
    if (DialogTable[i].id == id) return &DialogTable[i];
  return nullptr;
}

// Compares both numbers because control ids repeat between dialogs: 1159, for instance, is listed
// in DialogUses under both 124 and 125. Asking for -1 answers 1 for a dialog that has a group box.
// The answer 0 does not tell a missing control from an unknown dialog.
int DialogHasControl(int dialog, int id) {
  int n;
  const DialogControl *c = DialogControlList(&n);
  for (int i = 0; i < n; i++)
    if (c[i].dialog == dialog && c[i].id == id) return 1;
  return 0;
}

// Kept by hand, apart from the .def, so a change of ids there has to be carried over here. A row
// gives a dialog, a first control id and how many consecutive ids start there: {286, 2084, 6}
// covers 2084 to 2089, and {124, 1, 2} covers 1 and 2, the standard Windows OK and Cancel ids. A
// gap needs a new row, as with 1189 and 1191 under 124. The rows are not sorted by dialog number,
// so a search has to scan the table.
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
    {DLG_FIND_REPLACE, 1420, 1},           {DLG_FIND_REPLACE, 2, 1},
    {DLG_DAY, 1161, 1},  {DLG_DAY, 1159, 1},  {DLG_DAY, 1368, 2},  {DLG_DAY, 1271, 1},  {DLG_DAY, 2248, 3},
    {DLG_DAY, 1197, 1},  {DLG_DAY, 1870, 1},  {DLG_DAY, 1372, 2},  {DLG_DAY, 1380, 1},  {DLG_DAY, 1, 2},
    {DLG_WEEK, 1374, 1}, {DLG_WEEK, 1373, 1}, {DLG_WEEK, 1872, 1}, {DLG_WEEK, 1271, 1}, {DLG_WEEK, 1377, 1},
    {DLG_WEEK, 1371, 1}, {DLG_WEEK, 1366, 2}, {DLG_WEEK, 1795, 1}, {DLG_WEEK, 1280, 1}, {DLG_WEEK, 1, 2},
    {DLG_OCC, 1161, 1},  {DLG_OCC, 1159, 1},  {DLG_OCC, 1271, 1},  {DLG_OCC, 2248, 3},  {DLG_OCC, 1493, 2},
    {DLG_OCC, 1014, 3},  {DLG_OCC, 1439, 1},  {DLG_OCC, 2092, 6},  {DLG_OCC, 1372, 2},  {DLG_OCC, 1, 2},
    {DLG_SPECIES_LIST, 1869, 1}, {DLG_SPECIES_LIST, 1272, 1}, {DLG_SPECIES_LIST, 1001, 2},
    {DLG_SPECIES_LIST, 1262, 4}, {DLG_SPECIES_LIST, 1273, 1}, {DLG_SPECIES_LIST, 1274, 2},
    {DLG_SPECIES_LIST, 1276, 6}, {DLG_SPECIES_LIST, 1282, 10}, {DLG_SPECIES_LIST, 1267, 3},
    {DLG_SPECIES_LIST, 1291, 1}, {DLG_SPECIES_LIST, 1, 2},
    {DLG_SPECIES_PROPS, 1196, 1}, {DLG_SPECIES_PROPS, 1195, 1}, {DLG_SPECIES_PROPS, 1197, 2},
    {DLG_SPECIES_PROPS, 1200, 1}, {DLG_SPECIES_PROPS, 1022, 4}, {DLG_SPECIES_PROPS, 1441, 2},
    {DLG_SPECIES_PROPS, 1444, 3}, {DLG_SPECIES_PROPS, 1864, 2}, {DLG_SPECIES_PROPS, 1159, 1},
    {DLG_SPECIES_PROPS, 1199, 1}, {DLG_SPECIES_PROPS, 1260, 1}, {DLG_SPECIES_PROPS, 1, 2},
    {DLG_KNR, 1891, 2},  {DLG_KNR, 1271, 1},  {DLG_KNR, 1893, 3},  {DLG_KNR, 1451, 1},  {DLG_KNR, 1449, 1},
    {DLG_KNR, 1890, 1},  {DLG_KNR, 1, 2},
    // the airflow element chooser, model dialogs and super element
    {124, 1, 2}, {124, 1159, 1}, {124, 1161, 1}, {124, 1189, 1}, {124, 1191, 1}, {124, 1364, 2},
    {125, 1, 2}, {125, 1159, 1}, {125, 1161, 1}, {125, 1189, 1}, {125, 1191, 1}, {125, 1364, 2},
    {126, 1, 2}, {126, 1017, 1}, {126, 1159, 1}, {126, 1161, 1}, {126, 1189, 1}, {126, 1364, 2}, {126, 1440, 1},
    {127, 1, 2}, {127, 1017, 1}, {127, 1159, 1}, {127, 1161, 1}, {127, 1189, 1}, {127, 1191, 3}, {127, 1364, 2},
    {127, 1440, 1}, {127, 1717, 1},
    {128, 1, 2}, {128, 1013, 1}, {128, 1159, 1}, {128, 1161, 1}, {128, 1189, 1}, {128, 1197, 1}, {128, 1199, 3},
    {128, 1203, 1}, {128, 1364, 2}, {128, 1438, 1}, {128, 1713, 1},
    {129, 1, 2}, {129, 1159, 1}, {129, 1161, 1}, {129, 1207, 2}, {129, 1481, 2},
    {130, 1, 2}, {130, 1014, 1}, {130, 1159, 1}, {130, 1161, 1}, {130, 1197, 1}, {130, 1211, 1}, {130, 1364, 2},
    {130, 1714, 2},
    {131, 1, 2}, {131, 1014, 2}, {131, 1159, 1}, {131, 1161, 1}, {131, 1211, 1}, {131, 1213, 1}, {131, 1364, 2},
    {131, 1482, 1}, {131, 1708, 3},
    {132, 1, 2}, {132, 1017, 1}, {132, 1159, 1}, {132, 1161, 1}, {132, 1213, 4}, {132, 1364, 2}, {132, 1440, 1},
    {132, 1716, 1},
    {133, 1, 2}, {133, 1017, 1}, {133, 1159, 1}, {133, 1161, 1}, {133, 1213, 1}, {133, 1215, 1}, {133, 1220, 1},
    {133, 1364, 2}, {133, 1440, 2}, {133, 1716, 2},
    {180, 1, 2}, {180, 1159, 1}, {180, 1161, 1}, {180, 1364, 2}, {180, 1436, 2},
    {181, 1, 2}, {181, 1159, 1}, {181, 1161, 1}, {181, 1364, 2}, {181, 1436, 2},
    {182, 1, 2}, {182, 1159, 1}, {182, 1161, 1}, {182, 1207, 3}, {182, 1211, 1}, {182, 1481, 1}, {182, 1483, 1},
    {182, 1707, 1},
    {183, 1, 2}, {183, 1014, 2}, {183, 1159, 1}, {183, 1161, 1}, {183, 1211, 1}, {183, 1213, 1}, {183, 1364, 2},
    {183, 1482, 1}, {183, 1708, 3},
    {327, 1, 2}, {327, 1159, 1}, {327, 1161, 1}, {327, 1364, 2}, {327, 1438, 1}, {327, 1772, 1}, {327, 2349, 3},
    {184, 1, 2}, {184, 1159, 1}, {184, 1161, 1}, {184, 1163, 1}, {184, 1189, 1}, {184, 1208, 1}, {184, 1364, 2},
    {184, 1480, 2},
    {185, 1, 2}, {185, 1159, 1}, {185, 1161, 1}, {185, 1163, 1}, {185, 1189, 1}, {185, 1208, 1}, {185, 1364, 2},
    {185, 1480, 2},
    {186, 1, 2}, {186, 1159, 1}, {186, 1161, 1}, {186, 1189, 1}, {186, 1191, 1}, {186, 1425, 1}, {186, 1427, 1},
    {187, 1, 2}, {187, 1159, 1}, {187, 1161, 1}, {187, 1189, 1}, {187, 1191, 1}, {187, 1425, 1}, {187, 1427, 1},
    {116, 1, 2}, {116, 2000, 2}, {116, 2004, 25},
    {286, 1, 2}, {286, 1078, 1}, {286, 1121, 2}, {286, 1187, 2}, {286, 1419, 2}, {286, 1423, 1}, {286, 1771, 1},
    {286, 2084, 6},
    // the control element chooser
    {225, 1223, 49}, {225, 1, 2},
    // the control super elements and the super node
    {256, 1977, 6}, {256, 1989, 2}, {256, 1993, 2}, {256, 2009, 1}, {256, 1, 2},
    {259, 1977, 1}, {259, 1986, 1}, {259, 1990, 1}, {259, 2011, 2}, {259, 2039, 1}, {259, 1, 2},
    {188, 1, 2}, {188, 1014, 1}, {188, 1159, 1}, {188, 1161, 1}, {188, 1715, 1},
    {190, 1, 2}, {190, 1014, 1}, {190, 1159, 1}, {190, 1161, 1}, {190, 1715, 1},
    {189, 1, 2}, {189, 1017, 1}, {189, 1159, 1}, {189, 1161, 1}, {189, 1439, 3},
    {191, 1, 2}, {191, 1198, 1}, {191, 1419, 2}, {191, 1423, 1}, {191, 1438, 1}, {191, 1441, 3}, {191, 1448, 1},
    {191, 1715, 1},
    {279, 1, 2}, {279, 1159, 1}, {279, 1161, 1}, {279, 1364, 2}, {279, 1419, 1}, {279, 1423, 1}, {279, 1442, 1},
    {279, 1448, 1}, {279, 2037, 1}, {279, 2056, 3}, {279, 2060, 3},
    {164, 1, 2}, {164, 1385, 13},
    {168, 1198, 1}, {168, 1401, 1}, {168, 1403, 7}, {168, 1414, 2}, {168, 1457, 1}, {168, 1774, 2}, {168, 2217, 3},
    {169, 1159, 1}, {169, 1161, 1}, {169, 1220, 1}, {169, 1441, 1},
    {173, 1017, 1}, {173, 1159, 1}, {173, 1161, 1}, {173, 1189, 1}, {173, 1191, 2}, {173, 1440, 2},
    {174, 1159, 1}, {174, 1161, 1}, {174, 1189, 1}, {174, 1191, 1}, {174, 1711, 1},
    {175, 1159, 1}, {175, 1161, 1}, {175, 1189, 1}, {175, 1191, 1}, {175, 1711, 1},
    {176, 1159, 1}, {176, 1161, 1}, {176, 1189, 1}, {176, 1191, 1}, {176, 1425, 1}, {176, 1427, 1},
    {177, 1159, 1}, {177, 1161, 1}, {177, 1189, 1}, {177, 1191, 1}, {177, 1425, 1}, {177, 1427, 1},
    {171, 1159, 1}, {171, 1161, 1}, {171, 1431, 1}, {171, 1715, 1},
    {172, 1159, 1}, {172, 1161, 1}, {172, 1431, 1}, {172, 1715, 1},
    {170, 1017, 1}, {170, 1159, 1}, {170, 1161, 1}, {170, 1415, 1}, {170, 1435, 1}, {170, 1440, 1},
    {280, 1159, 1}, {280, 1161, 1}, {280, 1435, 1},
    // the filter element chooser, element, super element and model data dialogs
    {264, 1, 2}, {264, 2017, 5},
    {263, 1, 2}, {263, 1017, 1}, {263, 1159, 1}, {263, 1161, 1}, {263, 1209, 1}, {263, 1244, 1}, {263, 1440, 1},
    {263, 1483, 1}, {263, 1753, 1}, {263, 2024, 1}, {263, 2073, 2},
    {287, 1, 2}, {287, 1279, 1}, {287, 1423, 1}, {287, 1796, 2}, {287, 1843, 1}, {287, 2076, 5}, {287, 2082, 2},
    {266, 1, 2}, {266, 1420, 1}, {266, 1422, 1}, {266, 1720, 1}, {266, 1880, 1}, {266, 1896, 2},
    {270, 1, 2}, {270, 1419, 1}, {270, 1423, 1}, {270, 1442, 1}, {270, 1448, 1}, {270, 2034, 3},
    {273, 1, 2}, {273, 1419, 1}, {273, 1423, 1}, {273, 1442, 1}, {273, 1448, 1}, {273, 1880, 1}, {273, 2036, 3},
    {114, 1, 2}, {114, 1018, 12}, {114, 1032, 5},
    // the source/sink element chooser, model dialogs and super source/sink
    {136, 1, 2}, {136, 2000, 12},
    {137, 1, 2}, {137, 1159, 1}, {137, 1161, 1}, {137, 1880, 1}, {137, 1242, 1}, {137, 1751, 1}, {137, 1243, 1}, {137, 1752, 1},
    {139, 1, 2}, {139, 1159, 1}, {139, 1161, 1}, {139, 1880, 1}, {139, 1242, 1}, {139, 1751, 1}, {139, 1191, 1},
    {138, 1, 2}, {138, 1159, 1}, {138, 1161, 1}, {138, 1880, 1}, {138, 1242, 1}, {138, 1751, 1}, {138, 1245, 1}, {138, 1752, 1},
    {140, 1, 2}, {140, 1159, 1}, {140, 1161, 1}, {140, 1880, 1}, {140, 1247, 1}, {140, 1753, 1}, {140, 1248, 1}, {140, 1754, 1},
    {141, 1, 2}, {141, 1159, 1}, {141, 1161, 1}, {141, 1880, 1}, {141, 1255, 1}, {141, 1750, 1}, {141, 1257, 1}, {141, 1751, 1}, {141, 1251, 1}, {141, 1752, 1}, {141, 1252, 1},
    {219, 1, 2}, {219, 1159, 1}, {219, 1161, 1}, {219, 1880, 1}, {219, 1251, 1}, {219, 1752, 1},
    {271, 1, 2}, {271, 1159, 1}, {271, 1161, 1}, {271, 1880, 1}, {271, 1978, 1}, {271, 1979, 1}, {271, 1017, 1}, {271, 1440, 1},
    {257, 1, 2}, {257, 1159, 1}, {257, 1161, 1}, {257, 1880, 1}, {257, 1490, 1}, {257, 1977, 1},
    {326, 1, 2}, {326, 1159, 1}, {326, 1161, 1}, {326, 1880, 1}, {326, 1978, 1}, {326, 1979, 1}, {326, 1981, 1}, {326, 1980, 1}, {326, 2349, 1}, {326, 2350, 1}, {326, 1244, 1}, {326, 1753, 1},
    {297, 1, 2}, {297, 1159, 1}, {297, 1161, 1}, {297, 1880, 1}, {297, 2241, 1}, {297, 2240, 1}, {297, 2239, 1}, {297, 2236, 1}, {297, 2237, 1}, {297, 2238, 1},
    {298, 1, 2}, {298, 1159, 1}, {298, 1161, 1}, {298, 1880, 1}, {298, 2240, 1}, {298, 2241, 1}, {298, 2244, 1}, {298, 2242, 1}, {298, 2243, 1},
    {300, 1, 2}, {300, 1159, 1}, {300, 1161, 1}, {300, 2252, 1}, {300, 2254, 1}, {300, 1720, 1}, {300, 1423, 1},
    {300, 1451, 1}, {300, 1449, 1}, {300, 1843, 2}, {300, 1279, 1},
    // the values files and the control nodes and sensors
    {246, 1, 2}, {246, 1131, 1}, {246, 1279, 1}, {246, 1820, 2}, {246, 1945, 2},
    {249, 1, 2}, {249, 1131, 1}, {249, 1279, 1}, {249, 1820, 2}, {249, 1945, 2},
    {236, 1, 2}, {236, 1223, 4}, {236, 1880, 1}, {236, 2069, 2}, {236, 1014, 3}, {236, 1439, 1}, {236, 1874, 1},
    {236, 1198, 1}, {236, 2267, 1}, {236, 1159, 1},
    {237, 1, 2}, {237, 1881, 2}, {237, 1874, 1}, {237, 1198, 1}, {237, 2267, 1}, {237, 1159, 1},
    {282, 1, 2}, {282, 2070, 2},
    {226, 1, 2}, {226, 1159, 1}, {226, 1161, 1},
    {228, 1, 2}, {228, 1159, 1}, {228, 1161, 1}, {228, 1197, 1},
    {229, 1, 2}, {229, 1159, 1}, {229, 1161, 1}, {229, 1874, 1}, {229, 1198, 1},
    {230, 1, 2}, {230, 1159, 1}, {230, 1161, 1}, {230, 1197, 1},
    {231, 1, 2}, {231, 1159, 1}, {231, 1161, 3}, {231, 1879, 1}, {231, 1198, 1}, {231, 1222, 1}, {231, 1885, 1},
    {232, 1, 2}, {232, 1159, 1}, {232, 1161, 1}, {232, 1875, 1},
    {233, 1, 2}, {233, 1159, 1}, {233, 1161, 1}, {233, 1877, 1},
    {234, 1, 2}, {234, 1159, 1}, {234, 1161, 1}, {234, 1876, 2},
    {235, 1, 2}, {235, 1878, 1}, {235, 1279, 1}, {235, 1843, 1},
    {238, 1, 2}, {238, 1159, 1}, {238, 1161, 1}, {238, 1889, 1},
    {244, 1, 2}, {244, 1159, 1}, {244, 1161, 1}, {244, 1939, 1}, {244, 2226, 1}, {244, 2274, 1},
    {227, 1, 2}, {227, 1159, 1}, {227, 1161, 1}, {227, 2071, 2}, {227, 1375, 1}, {227, 1124, 1}, {227, 1087, 2},
    {227, 1788, 1},
    {245, 1, 2}, {245, 1159, 1}, {245, 1161, 1}, {245, 1940, 5}, {245, 1947, 1}, {245, 1376, 1}, {245, 1089, 2},
    {245, 1125, 1},
    {247, 1, 2}, {247, 1159, 1}, {247, 1161, 1}, {247, 2290, 6},
    {248, 1, 2}, {248, 1159, 1}, {248, 1161, 1}, {248, 2248, 3},
    {315, 1, 2}, {315, 1159, 1}, {315, 1161, 1}, {315, 2343, 2}, {315, 1271, 1}, {315, 1420, 1},
    // the filter dialog and the shared Schedule and Filter pages
    {262, 1, 2}, {262, 1049, 1}, {262, 1084, 2}, {262, 1128, 2}, {262, 1273, 1}, {262, 2016, 1}, {262, 2021, 1},
    {262, 2023, 1}, {262, 2090, 1},
    {267, 1013, 3}, {267, 1028, 2}, {267, 1087, 2}, {267, 1124, 1}, {267, 1375, 1}, {267, 1788, 1},
    {112, 1123, 1}, {112, 1793, 2}, {112, 2020, 1},
    // the wind pressure profile
    {203, 1, 2}, {203, 1159, 1}, {203, 1161, 1}, {203, 1501, 2}, {203, 1505, 3}, {203, 1509, 2}, {203, 1511, 15},
    {203, 1539, 16},
    // the weather and wind sheet
    {154, 1012, 1}, {154, 1197, 4}, {154, 1324, 1}, {154, 1437, 2}, {154, 1778, 1}, {154, 1905, 2},
    {155, 1163, 1}, {155, 1327, 4}, {155, 1480, 1},
    {156, 1333, 4}, {156, 1779, 1},
    {157, 1012, 1}, {157, 1197, 2}, {157, 1324, 1}, {157, 1437, 2}, {157, 1778, 1},
    // the zone sheet
    {111, 1010, 1}, {111, 1012, 6}, {111, 1437, 4}, {111, 1443, 1}, {111, 1957, 1}, {111, 2180, 2},
    {208, 1008, 3}, {208, 1018, 2}, {208, 1022, 1}, {208, 1272, 1}, {208, 1441, 1}, {208, 1680, 3},
    {208, 1684, 1}, {208, 1898, 1},
    {314, 1008, 1}, {314, 1010, 1}, {314, 2049, 10}, {314, 2214, 4}, {314, 2328, 3}, {314, 2339, 1},
    {107, 1008, 1}, {107, 1010, 1}, {107, 1013, 3}, {107, 1028, 2}, {107, 1087, 2}, {107, 1124, 1},
    {107, 1375, 1}, {107, 1788, 1},
    // the results display and Go To Date/Time
    {221, 1129, 3}, {221, 1843, 1}, {221, 1847, 6}, {221, 1888, 1},
    {299, 1, 2}, {299, 2248, 3}, {299, 2320, 12}};
// The table has no end marker, so a loop over it needs this count. It counts rows, not control
// ids: {225, 1223, 49} adds 1 here though it stands for 49 ids.
const int DialogUseCount = (int)(sizeof DialogUses / sizeof DialogUses[0]);

// Column positions for lists whose lines are split at tabs. The 3 is the number of stops in use:
// three stops part four columns, the first at the left edge and the others at 40, 62 and 100. The
// closing 0 fills the array and is not a stop.
const ListTabStop ListTabStops[] = {
    {286, 2088, 3, {40, 62, 100, 0}},   // super element: RelElev, Sch, Filtered, Name
};
const int ListTabStopCount = (int)(sizeof ListTabStops / sizeof ListTabStops[0]);

// Both keys must match, since a control id alone does not name one list. Dialog 286 with id 2088
// gives the row above; a pair without a row gives a null pointer, so callers must test the result.
// The loop takes rows by reference because the address returned has to be that of the table entry;
// a by-value variable would leave a pointer to a dead copy.
const ListTabStop *FindListTabStops(int dialog, int id) {
  for (const ListTabStop &t : ListTabStops)
    if (t.dialog == dialog && t.id == id) return &t;
  return nullptr;
}
