// draw-tools: the sketchpad's six exclusive drawing tools (walls, boxes, ducts, control
// links, delete by box, delete by region) and the state of a drawing in progress, which
// the key and mouse handling, the traces and the deletion read and change. Owns switching
// the tools, placing one icon from the Draw Icon menu and the Delete command.
#ifndef NORVEL_DRAW_TOOLS_H
#define NORVEL_DRAW_TOOLS_H
#include <cstdint>

enum SketchTool {
  TOOL_NONE = 0, TOOL_WALLS, TOOL_BOXES, TOOL_DUCTS, TOOL_LINKS, TOOL_DELETE_BOX, TOOL_DELETE_REGION,
  TOOL_COUNT
};

struct DrawToolState {
  int32_t on[TOOL_COUNT];     // on[tool]: at most one of TOOL_WALLS..TOOL_DELETE_REGION set
  int drawing;                // a trace is being drawn (first click to closing click or cancel)
  int traceShown;             // the cursor cell is shown inverted
  int step;                   // cells per cursor step: 1, or 2 while a duct is drawn
  int startRow, startCol;     // where the drawing began (boxes, delete by box)
  int prevRow, prevCol;       // the cell of the previous step (walls, ducts, links, region)
  int linkRow, linkCol;       // start of a control link
  int regionRow, regionCol;   // start of a delete-by-region loop
  int regionClosed;           // the loop has come back to its start
};
extern DrawToolState DrawTool;

/* The tool that is on, TOOL_NONE when none. */
int ActiveTool(void);
/* Command and toolbar button of each tool (index SketchTool; TOOL_NONE gives 0). */
int ToolCommand(int tool);
int ToolButton(int tool);

/* Switches tool on when it is off (another tool going off), off when it is on. */
void ToggleTool(int tool);
void ToggleDrawWalls(void);
void ToggleDrawBoxes(void);
void ToggleDrawDucts(void);
void ToggleDrawLinks(void);
void ToggleDeleteBox(void);
void ToggleDeleteRegion(void);
/* Every selection mark cleared. */
void ClearSelectionMarks(void);

/* The icon command (4001..4010) that Draw Icon command id (4040..4049) places at the
 * cursor cell, 0 when the cell or the display mode refuses it. */
int DrawIconCommand(int id);
/* Places the icon through the sketchpad port's iconCommand, or beeps (BEEP_OK). */
void SelectDrawIcon(int id);

/* What the Delete command does at the cursor cell when no delete tool is on, first
 * matching rule. */
enum DeleteRule {
  DEL_CONTROL, DEL_ZONE, DEL_UNDEFINE_DUCT, DEL_UNDEFINE_JUNCTION, DEL_DUCT_REFUSED, DEL_DUCT_LINE,
  DEL_SUPPLY_RETURN, DEL_AHS, DEL_EXPOSURE, DEL_SOURCE, DEL_PATH, DEL_WALL, DEL_NOTE, DEL_NOTHING,
  DEL_RULE_COUNT
};
int DeleteRuleAt(int row, int col);
/* The Delete command: with a delete tool on, the marked area on the levels the options
 * dialog chooses; otherwise the item at the cursor cell by DeleteRuleAt, asking first. */
void DeleteSelection(void);

#endif
