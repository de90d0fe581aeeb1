// draw-tools: switching the six drawing tools, the Draw Icon placing rules and the Delete
// command's rules, over the cell model; the window effects go through the sketchpad port.
#include "draw-tools.h"

#include <cstring>
#include <vector>

#include "area-delete.h"
#include "display-state.h"
#include "editor-commands.h"
#include "levels.h"
#include "ports.h"
#include "program-config.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"

DrawToolState DrawTool = {};

int ActiveTool(void) {
  for (int t = TOOL_WALLS; t < TOOL_COUNT; t++)
    if (DrawTool.on[t]) return t;
  return TOOL_NONE;
}

int ToolCommand(int tool) {
  static const int commands[TOOL_COUNT] = {0, 4011, 4012, 4015, 4014, 4097, 4099};
  return tool > 0 && tool < TOOL_COUNT ? commands[tool] : 0;
}

int ToolButton(int tool) {
  static const int buttons[TOOL_COUNT] = {0, 8, 9, 10, 11, 12, 13};
  return tool > 0 && tool < TOOL_COUNT ? buttons[tool] : 0;
}

/* ---- switching ---- */

static void cellCursor(int mode) {
  sketchPort.cellCursor(mode);
}
static void button(int tool, int pressed) {
  sketchPort.pressButton(ToolButton(tool), pressed);
}

static bool deleteTool(int t) { return t == TOOL_DELETE_BOX || t == TOOL_DELETE_REGION; }

void ClearSelectionMarks(void) {
  if (SketchGrid.sselect) memset(SketchGrid.sselect.data, 0, SketchGrid.cells);
}

static void toolOff(int t) {
  SketchCaret(1);
  DrawTool.on[t] = 0;
  button(t, 0);
  cellCursor(2);
  SketchFloatingStatus(1);
  if (deleteTool(t)) ClearSelectionMarks();
  SketchRepaint();
}

/* Tool u hands over to t. Leaving a delete tool drops its marks; the caret, hidden while
 * the region lasso runs and while links are drawn, comes back where the next tool does
 * not hide it again. */
static void toolChange(int u, int t) {
  bool showCaret = u == TOOL_DELETE_REGION || (u == TOOL_DELETE_BOX && t == TOOL_DELETE_REGION) ||
                   (u == TOOL_LINKS && deleteTool(t));
  if (showCaret) SketchCaret(1);
  DrawTool.on[u] = 0;
  DrawTool.on[t] = 1;
  button(t, 1);
  button(u, 0);
  SketchFloatingStatus(0);
  if (deleteTool(u)) {
    ClearSelectionMarks();
    SketchRepaint();
  }
}

static void toolOn(int t) {
  cellCursor(0);
  SketchCaret(0);
  if (t == TOOL_LINKS && !viewFlags.controlLinks) ToggleControlLinks();
  DrawTool.on[t] = 1;
  button(t, 1);
  SketchFloatingStatus(0);
  if (t == TOOL_WALLS && SketchGrid.scolors) memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
  SketchRepaint();
}

void ToggleTool(int t) {
  if (t <= TOOL_NONE || t >= TOOL_COUNT) return;
  int u = ActiveTool();
  if (u == t)
    toolOff(t);
  else if (u != TOOL_NONE)
    toolChange(u, t);
  else
    toolOn(t);
}

void ToggleDrawWalls(void) { ToggleTool(TOOL_WALLS); }
void ToggleDrawBoxes(void) { ToggleTool(TOOL_BOXES); }
void ToggleDrawDucts(void) { ToggleTool(TOOL_DUCTS); }
void ToggleDrawLinks(void) { ToggleTool(TOOL_LINKS); }
void ToggleDeleteBox(void) { ToggleTool(TOOL_DELETE_BOX); }
void ToggleDeleteRegion(void) { ToggleTool(TOOL_DELETE_REGION); }

/* ---- Draw Icon ---- */

namespace {
/* The layers of the cursor cell the rules read. */
struct CellLayers {
  int S, W, D, L;  // sketch, wall, duct and control-link kinds
  int32_t Z, Zb;   // Zones here and on the level below
  bool below;      // a level below exists
  bool empty() const { return S == 0 && W == 0 && D == 0 && L == 0; }
};

bool readCursorCell(CellLayers &k) {
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  const CellSet &s = SketchGrid.cur;
  if (!s.sketch || r < 1 || c < 1 || r > SketchGrid.rows - 2 || c > SketchGrid.cols - 2) return false;
  k.S = s.sketch(r, c);
  k.W = s.walls(r, c);
  k.D = s.ducts(r, c);
  k.L = s.links(r, c);
  k.Z = s.zones(r, c);
  k.below = Levels.below != nullptr && SketchGrid.below.zones;
  k.Zb = k.below ? SketchGrid.below.zones(r, c) : 0;
  return true;
}

typedef bool (*PlaceRule)(const CellLayers &k);
struct DrawIconRule {
  int command;
  bool inResults;  // allowed in results mode
  PlaceRule rule;
};

bool zoneRule(const CellLayers &k) { return k.empty() && k.Z == 0; }
bool phantomRule(const CellLayers &k) { return k.empty() && k.Z == 0 && k.below && k.Zb >= 1; }
bool ambientRule(const CellLayers &k) { return k.empty() && (k.Z == 0 || k.Z == -1); }
bool pathRule(const CellLayers &k) {
  if (k.S || k.D || k.L) return false;
  if (k.W == IK_WALL_H || k.W == IK_WALL_V) return true;
  return k.W == 0 && k.below && k.Zb != -3 && (k.Zb != k.Z || k.Z == -2);
}
bool emptyRule(const CellLayers &k) { return k.empty(); }
bool insideRule(const CellLayers &k) { return k.empty() && k.Z != -1; }

// Indexed by id - 4040.
const DrawIconRule DrawIconRules[10] = {
    {4004, false, zoneRule},  {4002, false, phantomRule}, {4001, false, ambientRule}, {4003, false, pathRule},
    {4005, false, emptyRule}, {4006, false, insideRule},  {4007, false, insideRule},  {4008, false, insideRule},
    {4009, false, emptyRule}, {4010, true, emptyRule}};
}  // namespace

int DrawIconCommand(int id) {
  if (id < 4040 || id > 4049) return 0;
  const DrawIconRule &r = DrawIconRules[id - 4040];
  CellLayers k;
  if (!readCursorCell(k)) return 0;
  if (SketchMode == MODE_RESULTS && !r.inResults) return 0;
  return r.rule(k) ? r.command : 0;
}

void SelectDrawIcon(int id) {
  int command = DrawIconCommand(id);
  if (!command)
    SketchBeepSound(BEEP_OK);
  else
    sketchPort.iconCommand(command);
}

/* ---- Delete ---- */

int DeleteRuleAt(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  if (!s.sketch || row < 0 || col < 0 || row >= SketchGrid.rows || col >= SketchGrid.cols) return DEL_NOTHING;
  int K = s.sketch(row, col), W = s.walls(row, col), D = s.ducts(row, col);
  int32_t N = s.paths(row, col);
  if (s.links(row, col)) return DEL_CONTROL;
  if (IconHas(K, ICON_ZONE)) return DEL_ZONE;
  if (D && N) {
    if (IconHas(D, ICON_DUCT_SEGMENT)) return DEL_UNDEFINE_DUCT;
    if (IconHas(D, ICON_JUNCTION)) return DEL_UNDEFINE_JUNCTION;
    return DEL_DUCT_REFUSED;
  }
  if (D) return DEL_DUCT_LINE;
  if (K == IK_SUPPLY || K == IK_RETURN) return DEL_SUPPLY_RETURN;
  if (K == IK_AHS) return DEL_AHS;
  if (K == IK_OCCUPANT) return DEL_EXPOSURE;
  if (K == IK_SOURCE) return DEL_SOURCE;
  if (IconHas(K, ICON_PATH)) return DEL_PATH;
  if (W) return DEL_WALL;
  if (K == IK_NOTE) return DEL_NOTE;
  return DEL_NOTHING;
}

namespace {
/* The item each rule deletes (index DeleteRule; -1 none). */
const int DeleteRuleItems[DEL_RULE_COUNT] = {
    ITEM_CONTROL, ITEM_ZONE, ITEM_DUCT, ITEM_JUNCTION, -1, ITEM_DUCT_LINE, ITEM_SUPPLY_RETURN, ITEM_AHS, ITEM_EXPOSURE,
    ITEM_SOURCE,  ITEM_PATH, -1,        ITEM_NOTE,     -1};

void deleteByRule(int rule) {
  const int item = DeleteRuleItems[rule];
  if (item >= 0) {
    DeleteItem(item, 1);
    // An undefined duct line goes with its pieces; the level's cells are rebuilt from its
    // icons so that the pieces around it join again.
    if (rule == DEL_DUCT_LINE) {
      StoreLevelIcons(Levels.current);
      LoadLevelCells(Levels.current, SET_CURRENT);
    }
  } else if (rule == DEL_WALL) {
    DeleteWallAtCursor(1);
  } else {
    SketchBeepSound(BEEP_WARNING);
  }
}
}  // namespace

void DeleteSelection(void) {
  int tool = ActiveTool();
  if (deleteTool(tool)) {
    std::vector<int> levels((size_t)(LevelCount() > 0 ? LevelCount() : 1), 0);  // "levels selected"
    if (prompts.deletionOptions(levels.data()) == 1) {
      SketchWaitCursor(1);
      DeleteSelectedRegion(levels.data());
      ClearSelectionMarks();
      SketchWaitCursor(0);
      SketchRepaintNavigator();
    }
    return;
  }
  deleteByRule(DeleteRuleAt(SketchView.cursorRow, SketchView.cursorCol));
  SketchRepaintNavigator();
}
