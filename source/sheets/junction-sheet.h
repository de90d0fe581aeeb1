// junction-sheet: the "Duct Junction Properties" sheet of NewJunction and EditJunction as
// rules over plain controls: the kinds a cell allows by its duct neighbours, the sheet's
// working state (chosen kind, the in-ambient and connected-downward flags, the wind
// settings), the pages it holds by kind ("Junction" 197, "Terminal Data" 278, "Wind
// Pressure" 198, the frame's "Schedule" 283 and "Filter" 281), and what OK writes into the
// junction. The window side runs the pages (itemSheets.junctionPages).
#ifndef NORVEL_JUNCTION_SHEET_H
#define NORVEL_JUNCTION_SHEET_H
#include <cstdint>
#include <vector>

#include "prj-types.h"
#include "wind-option.h"

enum {
  DLG_JCT_DATA = 197, DLG_JCT_TERMINAL = 278, DLG_JCT_WIND = 198, DLG_JCT_SCHEDULE = 283, DLG_JCT_FILTER = 281,
  IDC_JS_RELHT = 1078, IDC_JS_RELHT_UNIT = 1770, IDC_JS_T0 = 1012, IDC_JS_T0_UNIT = 1437, IDC_JS_X = 1014,
  IDC_JS_Y = 1015, IDC_JS_XY_UNIT = 1439, IDC_JS_KIND_FIRST = 1467, IDC_JS_DOWN_DUCT = 1474, IDC_JS_COLOR = 2180,
  IDC_JS_SWATCH = 2204, IDC_JS_NUMBER = 1129,
  IDC_JS_AD = 2199, IDC_JS_AF = 1079, IDC_JS_FDES = 1080, IDC_JS_CT = 1081, IDC_JS_CB = 1082, IDC_JS_CBMAX = 1083,
  IDC_JS_BALANCE = 2055, IDC_JS_AREA_UNIT = 1440, IDC_JS_FLOW_UNIT = 1772,
  HELP_JCT_DATA = 1323, HELP_JCT_TERMINAL = 1325, HELP_JCT_WIND = 1324
};
enum { JCT_FIRST_KIND = 158, JCT_LAST_KIND = 164 };

/* The sheet's working state (one sheet at a time). */
struct JunctionSheetState {
  Junction *j;
  DuctSegment *down;
  int row, col;
  int kind;                 // the chosen icon 158..164
  bool disabled[7];         // by kind - 158
  bool inAmbient, connectedDown;
  bool openedTerminal, openedAmbient;
  std::vector<int> pages;   // the templates the sheet holds now, in tab order
  WindPage wind;            // the terminal's wind settings while the sheet runs
};
extern JunctionSheetState JunctionSheetNow;

/* Kinds the cell allows by the number n of ducts that join it on its level (DuctJoinCount;
 * a line that passes beside it is none): n >= 2 the four junctions, n = 1 159, 160, 161
 * and 162, n = 0 161, 163 and 164. */
bool JunctionKindAllowed(int kind, int neighbours);

/* Prepares the state for the junction at (row, col), runs the pages and, on OK, writes the
 * kind, type, wind settings, downward duct and the ambient zone into j (nonzero); Cancel
 * changes neither record's kind nor type (0). A terminal keeps its direction codes unless
 * another kind was chosen (the Junction page derives them as it opens). */
int RunJunctionSheet(void *parent, Junction *j, DuctSegment *down, int row, int col);

/* A kind radio chosen on page 197: the state's kind, flags, a terminal's directions, and
 * the pages (a sheet opened for a terminal drops its terminal pages for a junction kind and
 * appends them again for a terminal kind). */
void JunctionKindChosen(int kind);

/* Page 197 "Junction" over field-io. */
void JunctionDataOpen(void *page);
void JunctionDataField(void *page, int id);
void JunctionDataUnits(void *page, int comboId);
/* Leaving: 1 (after the WARNING "The duct segment must be defined") while connected
 * downward without a downward duct. */
int JunctionDataLeave(void *page);
/* "Define Downward Duct": the segment sheet on the downward copy. */
void JunctionDefineDownward(void *parent);

/* Page 278 "Terminal Data". The balance coefficient asks "Are you sure you want to change
 * this value?" each time it loses the focus. */
void TerminalDataOpen(void *page);
void TerminalDataField(void *page, int id);
void TerminalDataUnits(void *page, int comboId);
void TerminalDataCommand(void *page, int id);
/* The terminal's duct area: its downward duct, else the defined segment of the first
 * neighbour whose duct joins the cell, else the downward duct of a junction connected
 * downward in the cell above; 0.0314 m2 when none has flow data. */
float TerminalDuctArea(const Junction *j, const DuctSegment *down, int row, int col);

/* Page 198 "Wind Pressure" of a terminal in the ambient: the path's wind page rules on the
 * sheet's wind state, which opening reloads from the junction (written back on OK). */
void TerminalWindOpen(void *page);
void TerminalWindField(void *page, int id);
void TerminalWindCombo(void *page, int comboId);
void TerminalWindCommand(void *page, int id);
int TerminalWindLeave(void *page);

struct ItemAt;
/* The item table's define and edit at a junction's icon: the sheet run for a new junction
 * (its downward segment added when it has one) or for the junction at.number; 1 when
 * stored. */
int NewJunction(void *parent, const ItemAt &at);
int EditJunction(void *parent, const ItemAt &at);

#endif
