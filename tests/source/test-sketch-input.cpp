// test-sketch-input: the sketchpad's key and mouse rules on a 20 x 30 grid (drawable rows
// 1..18, columns 1..28) through a fake window that records what it is asked: cursor steps
// and their bounds, the arrow scans of each tool, clicks on the view's edge cells, the
// double-click dispatch, mouse moves while drawing, panning and the right button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display-modes.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "find-dialog.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "sketch-ascii.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-input.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "test-support.h"

namespace {

std::vector<std::string> calls;
int beeps;

void rec(const std::string &s) { calls.push_back(s); }

class Input : public ::testing::Test {
protected:
  ReportCapture capture;
  SketchViewT savedView = SketchView;
  void SetUp() override {
    FreshGrid(20, 30);
    ClearCellArrays(SET_CURRENT);
    ClearCellArrays(SET_BELOW);
    SketchView.cellSize = 8;
    SketchView.visRows = 15;
    SketchView.visCols = 20;
    SketchView.topRow = SketchView.leftCol = 0;
    SketchView.cellJump = 10;
    cursor(5, 5);
    DrawTool = {};
    DrawTool.step = 1;
    ResetSketchInput();
    calls.clear();
    beeps = 0;
    sketchPort = SketchPort{};
    sketchPort.beep = [](int) { beeps++; };
    sketchPort.hidePointer = [](int h) { rec(h ? "hide" : "show"); };
    sketchPort.capture = [](int on) { rec(on ? "capture" : "release"); };
    sketchPort.clip = [](int on) { rec(on ? "clip" : "unclip"); };
    sketchPort.buttonCommand = [](int b) { rec("button " + std::to_string(b)); };
    sketchPort.scrollLines = [](int v, int n) { rec((v ? "vscroll " : "hscroll ") + std::to_string(n)); };
    sketchPort.popupMenu = [](int m, int, int) { rec("menu " + std::to_string(m)); };
    sketchPort.noteDialog = [](int n) {
      rec("note " + std::to_string(n));
      return 1;
    };
    sketchPort.handCursor = [](int on) { rec(on ? "hand" : "arrow"); };
    viewFlags.controlLinks = 1;
    SketchMode = MODE_DESIGN;
    ResultsState = {0, -1, 0, 0, 0, 0};
    Levels.below = nullptr;
  }
  void TearDown() override {
    FreeSketchArrays();
    SketchView = savedView;
    DrawTool = {};
    sketchPort = SketchPort{};
    Levels.below = nullptr;
    SketchMode = MODE_DESIGN;
    ResultsState = {0, -1, 0, 0, 0, 0};
    ProjectModified = 0;
  }
  CellSet &g() { return SketchGrid.cur; }
  static void cursor(int row, int col) { SetCursorCell(row, col); }
  static int row() { return SketchView.cursorRow; }
  static int col() { return SketchView.cursorCol; }
  static void tool(int t, int drawing = 0) {
    DrawTool.on[t] = 1;
    DrawTool.drawing = drawing;
    DrawTool.step = t == TOOL_DUCTS && drawing ? 2 : 1;
    DrawTool.prevRow = DrawTool.startRow = row();
    DrawTool.prevCol = DrawTool.startCol = col();
  }
  /* A closed wall ring around rows r0..r1, columns c0..c1, regions filled. */
  void room(int r0, int c0, int r1, int c1) {
    for (int c = c0; c <= c1; c++) g().walls(r0, c) = g().walls(r1, c) = IK_WALL_H;
    for (int r = r0; r <= r1; r++) g().walls(r, c0) = g().walls(r, c1) = IK_WALL_V;
    g().walls(r0, c0) = 14;
    g().walls(r0, c1) = 15;
    g().walls(r1, c1) = 16;
    g().walls(r1, c0) = 17;
    MarkWallCells(SET_CURRENT);
    FillZones(SET_CURRENT, 0);
  }
  bool called(const std::string &s) const {
    for (auto &c : calls)
      if (c == s) return true;
    return false;
  }
};

TEST_F(Input, CursorStepStaysOnDrawableCells) {
  const struct {
    int code, count, row, col, wantRow, wantCol, beeps;
  } cases[] = {
      {CURSOR_STEP_UP, 1, 1, 5, 1, 5, 0},     {CURSOR_STEP_UP, 1, 2, 5, 1, 5, 0},
      {CURSOR_STEP_DOWN, 1, 18, 5, 18, 5, 0}, {CURSOR_STEP_DOWN, 2, 16, 5, 18, 5, 0},
      {CURSOR_STEP_DOWN, 2, 17, 5, 17, 5, 0}, {CURSOR_STEP_RIGHT, 1, 5, 28, 5, 28, 0},
      {CURSOR_STEP_RIGHT, 10, 5, 18, 5, 28, 0}, {CURSOR_STEP_LEFT, 5, 5, 6, 5, 1, 0},
      {CURSOR_STEP_LEFT, 5, 5, 5, 5, 5, 0},   {CURSOR_STEP_NONE, 1, 5, 5, 5, 5, 0},
      {99, 1, 5, 5, 5, 5, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " x" << c.count << " from " << c.row << "," << c.col);
    cursor(c.row, c.col);
    beeps = 0;
    DrawTool.traceShown = 1;
    SketchCursorStep(c.code, c.count);
    EXPECT_EQ(row(), c.wantRow);
    EXPECT_EQ(col(), c.wantCol);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(DrawTool.traceShown, 0);
  }
}

TEST_F(Input, ArrowsWithoutTool) {
  g().sketch(5, 12) = IK_PATH;   // an icon stops Ctrl+Right
  g().walls(9, 3) = IK_WALL_H;   // an along wall is passed going left
  g().walls(9, 2) = IK_WALL_V;   // a wall across stops
  g().ducts(12, 9) = IK_DUCT_H;  // an along duct piece is passed
  g().links(12, 14) = 174;       // a link corner stops
  const struct {
    int row, col, dir, shift, ctrl, wantRow, wantCol;
  } cases[] = {
      {5, 1, DIR_LEFT, 0, 1, 5, 1},      // Ctrl+Left at column 1 stays
      {5, 23, DIR_RIGHT, 1, 0, 5, 23},   // Shift+Right 5 before the last column: the jump would leave
      {5, 18, DIR_RIGHT, 1, 0, 5, 28},
      {5, 28, DIR_RIGHT, 0, 0, 5, 28},
      {5, 5, DIR_DOWN, 0, 0, 6, 5},
      {5, 5, DIR_RIGHT, 0, 1, 5, 12},
      {9, 8, DIR_LEFT, 0, 1, 9, 2},
      {12, 5, DIR_RIGHT, 0, 1, 12, 14},
      {3, 5, DIR_UP, 0, 1, 1, 5},        // nothing on the way: the last drawable cell
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.row << "," << c.col << " dir " << c.dir << " shift " << c.shift
                                    << " ctrl " << c.ctrl);
    cursor(c.row, c.col);
    SketchArrowKey(c.dir, c.shift, c.ctrl);
    EXPECT_EQ(row(), c.wantRow);
    EXPECT_EQ(col(), c.wantCol);
  }
}

TEST_F(Input, ArrowPlansOfTheTools) {
  g().walls(5, 15) = IK_WALL_V;
  g().sketch(5, 20) = IK_ZONE;
  g().links(5, 3) = 186;
  const struct {
    int tool, drawing, dir, shift, ctrl, steps, cells;
  } cases[] = {
      {TOOL_WALLS, 0, DIR_RIGHT, 0, 0, 1, 1},   {TOOL_WALLS, 1, DIR_RIGHT, 1, 0, 10, 1},
      {TOOL_WALLS, 0, DIR_RIGHT, 1, 0, 1, 10},  {TOOL_WALLS, 0, DIR_RIGHT, 0, 1, 1, 10},
      {TOOL_WALLS, 1, DIR_RIGHT, 0, 1, 10, 1},  {TOOL_BOXES, 1, DIR_LEFT, 0, 1, 4, 1},
      {TOOL_DUCTS, 1, DIR_RIGHT, 1, 0, 5, 2},   {TOOL_DUCTS, 0, DIR_RIGHT, 1, 0, 1, 10},
      {TOOL_LINKS, 1, DIR_RIGHT, 1, 0, 5, 1},   {TOOL_LINKS, 1, DIR_LEFT, 0, 1, 2, 1},
      {TOOL_LINKS, 0, DIR_RIGHT, 0, 1, 1, 10},  {TOOL_DELETE_BOX, 0, DIR_RIGHT, 0, 0, 1, 1},
      {TOOL_DELETE_REGION, 1, DIR_UP, 0, 1, 4, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "tool " << c.tool << " drawing " << c.drawing << " dir " << c.dir << " shift "
                                    << c.shift << " ctrl " << c.ctrl);
    DrawTool = {};
    cursor(5, 5);
    tool(c.tool, c.drawing);
    ArrowPlan p = PlanArrowKey(c.dir, c.shift, c.ctrl);
    EXPECT_EQ(p.steps, c.steps);
    EXPECT_EQ(p.cells, c.cells);
  }
}

TEST_F(Input, CtrlArrowWhileDrawingADuct) {
  g().ducts(4, 22) = IK_DUCT_LINE_H;  // a horizontal piece: passed going right
  g().ducts(4, 10) = IK_DUCT_LINE_H;  // ... but it stops a scan going left
  g().sketch(10, 16) = IK_PATH;       // icon on an even row: two cells short
  g().sketch(12, 3) = IK_ZONE;        // icon in an odd column: one cell short
  g().ducts(2, 16) = IK_SEGMENT_UP;   // segment icon: two cells short
  g().walls(4, 17) = IK_WALL_V;       // a wall right beside the cursor is passed
  const struct {
    int row, col, dir, wantRow, wantCol;
  } cases[] = {
      {4, 16, DIR_RIGHT, 4, 28}, {4, 16, DIR_LEFT, 4, 10}, {4, 16, DIR_DOWN, 8, 16},
      {12, 8, DIR_LEFT, 12, 4},  {4, 16, DIR_UP, 4, 16},   {14, 16, DIR_UP, 12, 16},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.row << "," << c.col << " dir " << c.dir);
    DrawTool = {};
    cursor(c.row, c.col);
    tool(TOOL_DUCTS, 1);
    SketchArrowKey(c.dir, 0, 1);
    EXPECT_EQ(row(), c.wantRow);
    EXPECT_EQ(col(), c.wantCol);
    EXPECT_EQ(row() % 2 + col() % 2, 0) << "the duct cursor sits on even cells";
  }
}

TEST_F(Input, ClickOnTheViewEdges) {
  SketchView.leftCol = 5;
  SketchView.topRow = 3;
  const struct {
    int x, y, wantRow, wantCol;
  } cases[] = {
      {3, 20, 5, 6},                    // first visible column: the second
      {8 * 19 + 2, 20, 5, 5},           // last visible column: no move
      {8 * 18 + 2, 20, 5, 23},          // the one before it
      {20, 0, 4, 7},                    // first visible row: the second
      {20, 8 * 14 + 1, 5, 5},           // last visible row: no move
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "click " << c.x << "," << c.y);
    cursor(5, 5);
    SketchButtonDown(c.x, c.y);
    EXPECT_EQ(row(), c.wantRow);
    EXPECT_EQ(col(), c.wantCol);
  }
}

TEST_F(Input, DuctCursorFollowsTheMouseTwoCellsAtATime) {
  cursor(4, 4);
  tool(TOOL_DUCTS, 1);
  const struct {
    int viewRow, viewCol, wantRow, wantCol;
  } moves[] = {
      {4, 5, 4, 4},    // one cell away: a duct keeps to even cells
      {4, 6, 4, 6},    // two: one step of two
      {4, 9, 4, 8},    // three: one step, the pointer's cell is odd
      {7, 9, 6, 8},
      {7, 1, 6, 2},    // far left in one message: every step of the way
      {13, 5, 12, 4},  // down first, it is farther
      {12, 9, 12, 8},
  };
  for (const auto &m : moves) {
    SCOPED_TRACE(testing::Message() << "mouse at " << m.viewRow << "," << m.viewCol);
    SketchMouseMove(m.viewCol * 8 + 4, m.viewRow * 8 + 4, 0);
    EXPECT_EQ(row(), m.wantRow);
    EXPECT_EQ(col(), m.wantCol);
    EXPECT_EQ(row() % 2 + col() % 2, 0);
    EXPECT_EQ(DrawTool.step, 2);
  }
}

TEST_F(Input, QuickDragClosesAtThePointersCell) {
  // A box from 3,3: four pointer jumps, each one message, then the click at the pointer.
  cursor(3, 3);
  tool(TOOL_BOXES);
  SketchButtonDown(3 * 8 + 4, 3 * 8 + 4);
  ASSERT_TRUE(DrawTool.drawing);
  const struct {
    int row, col;
  } jumps[] = {{3, 18}, {12, 18}, {12, 6}, {9, 15}};
  for (const auto &j : jumps) {
    SketchMouseMove(j.col * 8 + 2, j.row * 8 + 6, 0);
    EXPECT_EQ(row(), j.row);
    EXPECT_EQ(col(), j.col);
  }
  // The click lands on another cell than the last move: the box closes there.
  SketchButtonDown(16 * 8 + 1, 10 * 8 + 1);
  EXPECT_FALSE(DrawTool.drawing);
  EXPECT_EQ(g().walls(3, 3), 14);
  EXPECT_EQ(g().walls(3, 16), 15);
  EXPECT_EQ(g().walls(10, 16), 16);
  EXPECT_EQ(g().walls(10, 3), 17);
  EXPECT_EQ(g().walls(10, 10), IK_WALL_H);
}

TEST_F(Input, ADragLeavesThePointerUnderTheHand) {
  // The pointer as the system keeps it. In a quick drag the hand is on its last cell
  // (row 12, column 15) before the first jump's message is handled; the system drops the
  // moves the hand made before any move of the pointer by the program, and the click comes
  // where the pointer is. Pulled back to the cell the trace stepped to, the box closed there.
  static int px, py;
  sketchPort.pointerToCursor = [] {
    px = SketchView.cursorCol * 8, py = SketchView.cursorRow * 8;
    rec("pointer to cursor");
  };
  cursor(3, 3);
  tool(TOOL_BOXES);
  SketchButtonDown(3 * 8 + 4, 3 * 8 + 4);
  ASSERT_TRUE(DrawTool.drawing);
  px = 15 * 8 + 4, py = 12 * 8 + 4;
  calls.clear();
  SketchMouseMove(18 * 8 + 4, 3 * 8 + 4, 0);  // the first jump, handled late
  EXPECT_EQ(col(), 18);
  EXPECT_FALSE(called("pointer to cursor"));
  SketchButtonDown(px, py);
  EXPECT_FALSE(DrawTool.drawing);
  EXPECT_EQ(g().walls(3, 15), 15);
  EXPECT_EQ(g().walls(12, 15), 16);
  EXPECT_EQ(g().walls(12, 3), 17);
  EXPECT_EQ(g().walls(3, 18), 0);
  // The keys still bring the pointer along with the cursor.
  tool(TOOL_BOXES);
  SketchButtonDown(px, py);
  calls.clear();
  SketchArrowKey(DIR_RIGHT, 0, 0);
  EXPECT_TRUE(called("pointer to cursor"));
}

TEST_F(Input, DrawingNearTheViewEdgeScrolls) {
  SketchView.visRows = 10;
  cursor(7, 5);
  tool(TOOL_WALLS, 1);
  SketchMouseMove(5 * 8, 9 * 8, 0);  // two rows below: to view row 9, within 4 of the bottom
  EXPECT_EQ(row(), 9);
  EXPECT_TRUE(called("vscroll 2"));
  calls.clear();
  cursor(5, 15);
  SketchMouseMove(5 * 8, 5 * 8, 0);  // far left: to the pointer, the view already at the left edge
  EXPECT_EQ(col(), 5);
  EXPECT_FALSE(called("hscroll -2"));
  SketchView.leftCol = 5;
  cursor(5, 8);
  SketchMouseMove(0, 5 * 8, 0);  // near the left edge of a scrolled view
  EXPECT_EQ(col(), 5);
  EXPECT_TRUE(called("hscroll -2"));
}

TEST_F(Input, ToolFollowsTheMouseBeforeDrawing) {
  tool(TOOL_WALLS);
  SketchMouseMove(9 * 8 + 3, 7 * 8 + 3, 0);
  EXPECT_EQ(row(), 7);
  EXPECT_EQ(col(), 9);
  SketchMouseMove(0, 7 * 8, 0);  // the grid's outer ring: no move
  EXPECT_EQ(col(), 9);
}

TEST_F(Input, PanningCarriesTheRemainder) {
  PanAxis a = {100, 0};
  const struct {
    int pos, cells, rem;
  } moves[] = {
      {108, 0, 0},   // one cell exactly is not more than one
      {117, 2, 1},   // 17 pixels: two cells, one left over
      {113, 0, 1},   // back 4: the remainder counts against it
      {106, -1, -2}, // back 11 - 1 = 10 from the last move
  };
  for (const auto &m : moves) {
    SCOPED_TRACE(m.pos);
    EXPECT_EQ(PanAxisCells(&a, m.pos, 8), m.cells);
    EXPECT_EQ(a.rem, m.rem);
  }
  // The middle button drags the drawing: down by two cells scrolls two lines up.
  SketchButtonDown(40, 40);
  calls.clear();
  SketchMouseMove(40, 40 + 17, 1);
  EXPECT_TRUE(called("hand"));
  EXPECT_TRUE(called("vscroll -2"));
  SketchMouseMove(40, 60, 0);
  EXPECT_TRUE(called("arrow"));
  EXPECT_EQ(panState.y.rem, 0);
}

TEST_F(Input, EscTwiceDiscardsTheTraceThenSwitchesTheToolOff) {
  tool(TOOL_WALLS);
  SketchButtonDown(5 * 8, 5 * 8);  // first click: drawing on the cursor cell
  EXPECT_EQ(DrawTool.drawing, 1);
  EXPECT_EQ(SketchGrid.scolors(5, 5), PAL_DRAW_LINE);
  EXPECT_TRUE(called("capture") && called("clip") && called("hide"));
  SketchGrid.scolors(5, 6) = PAL_DRAW_LINE;  // a step of the trace
  calls.clear();
  SketchEscKey(7 * 8, 5 * 8);
  EXPECT_EQ(DrawTool.drawing, 0);
  EXPECT_EQ(DrawTool.on[TOOL_WALLS], 1);
  EXPECT_EQ(SketchGrid.scolors(5, 5), PAL_BACKGROUND);
  EXPECT_EQ(SketchGrid.scolors(5, 6), PAL_BACKGROUND);
  EXPECT_TRUE(called("release") && called("unclip") && called("show"));
  EXPECT_FALSE(called("button 8"));
  SketchEscKey(7 * 8, 5 * 8);
  EXPECT_TRUE(called("button 8"));
  // No tool: Esc does nothing.
  DrawTool = {};
  calls.clear();
  SketchEscKey(7 * 8, 5 * 8);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Input, DuctStartsOnTheDuctGrid) {
  const struct {
    int row, col, wantRow, wantCol;
  } cases[] = {{5, 7, 4, 6}, {1, 1, 2, 2}, {4, 6, 4, 6}, {13, 17, 12, 16}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
    DrawTool = {};
    DrawTool.on[TOOL_DUCTS] = 1;
    SketchButtonDown(c.col * 8, c.row * 8);
    EXPECT_EQ(row(), c.wantRow);
    EXPECT_EQ(col(), c.wantCol);
    EXPECT_EQ(DrawTool.drawing, 1);
    EXPECT_EQ(DrawTool.step, 2);
    EXPECT_EQ(DrawTool.startRow, c.wantRow);
  }
}

TEST_F(Input, RightButtonSwitchesTheToolOffThroughItsButton) {
  sketchPort.focusMain = [] { rec("focus"); };
  const int buttons[TOOL_COUNT] = {0, 8, 9, 10, 11, 12, 13};
  for (int t = TOOL_WALLS; t < TOOL_COUNT; t++) {
    SCOPED_TRACE(t);
    DrawTool = {};
    calls.clear();
    tool(t, 1);
    SketchRightButton(40, 40);  // while drawing: cancel, the focus back to the main window
    EXPECT_EQ(DrawTool.drawing, 0);
    EXPECT_TRUE(called("focus"));
    EXPECT_FALSE(called("button " + std::to_string(buttons[t])));
    SketchRightButton(40, 40);  // then off through the tool's toolbar button
    EXPECT_TRUE(called("button " + std::to_string(buttons[t])));
    EXPECT_EQ(DrawTool.step, 1);
  }
}

TEST_F(Input, DeleteToolStartClearsTheSelection) {
  SketchGrid.sselect(3, 3) = 1;
  tool(TOOL_DELETE_REGION);
  SketchButtonDown(5 * 8, 5 * 8);
  EXPECT_EQ(SketchGrid.sselect(3, 3), 0);
  EXPECT_EQ(DrawTool.regionRow, 5);
  EXPECT_EQ(DrawTool.regionCol, 5);
  EXPECT_EQ(DrawTool.regionClosed, 0);
  EXPECT_EQ(DrawTool.drawing, 1);
}

TEST_F(Input, DuctMayNotBeginAtADefinedDuct) {
  std::string warned;
  static std::string *out;
  out = &warned;
  sketchPort.warning = [](const char *t) { *out = t; };
  cursor(4, 4);
  g().ducts(4, 4) = IK_DUCT_H;
  g().paths(4, 4) = 3;
  tool(TOOL_DUCTS);
  SketchButtonDown(4 * 8, 4 * 8);
  EXPECT_EQ(warned, "New duct may not begin at a defined duct.");
  EXPECT_EQ(DrawTool.drawing, 0);
}

TEST_F(Input, DoubleClickDispatch) {
  room(2, 2, 8, 10);  // an enclosed region without zone, Zones 0
  SpcsLst.count = 0;
  const struct {
    int sketch, duct, link, paths, action, number;
    const char *what;
  } cases[] = {
      {IK_PATH, 0, 0, 0, DC_NEW_PATH, 0, "new path"},
      {IK_PATH, 0, 0, 4, DC_EDIT_PATH, 4, "path 4"},
      {IK_SUPPLY, 0, 0, 0, DC_NEW_SUPPLY_RETURN, 0, "new supply"},
      {IK_AHS, 0, 0, 2, DC_EDIT_AHS, 2, "AHS 2"},
      {IK_SOURCE, 0, 0, 0, DC_NEW_SOURCE, 0, "new source"},
      {IK_NOTE, 0, 0, 3, DC_NOTE, 3, "note 3"},
      {0, IK_DUCT_H, 0, 0, DC_NEW_DUCT, 0, "undefined duct piece"},
      {0, IK_DUCT_H, 0, 5, DC_BEEP, 5, "defined duct piece"},
      {0, IK_SEGMENT_RIGHT, 0, 0, DC_BEEP, 0, "new segment icon"},
      {0, IK_SEGMENT_RIGHT, 0, 6, DC_EDIT_DUCT, 6, "segment 6"},
      {0, 158, 0, 0, DC_NEW_JUNCTION, 0, "new junction"},
      {0, 0, 181, 0, DC_SENSOR, 0, "sensor"},
      {0, 0, IK_LINK_LINE_H, 0, DC_BEEP, 0, "link line"},
      {0, 0, 186, 0, DC_CREATE_NODE, 0, "new control node"},
      {IK_AMBIENT, 0, 0, -1, DC_BEEP, 0, "ambient"},
      {IK_PHANTOM, 0, 0, 0, DC_BEEP, 0, "phantom on the bottom level"},
      {IK_OCCUPANT, 0, 0, 0, DC_NONE, 0, "exposure without species in a region without zone"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    cursor(5, 5);
    g().sketch(5, 5) = (uint8_t)c.sketch;
    g().ducts(5, 5) = (uint8_t)c.duct;
    g().links(5, 5) = (uint8_t)c.link;
    g().paths(5, 5) = c.paths;
    DoubleClickPlan p = PlanDoubleClick();
    EXPECT_EQ(p.action, c.action);
    EXPECT_EQ(p.number, c.number);
  }
  // Control links hidden: the link layer is not looked at.
  viewFlags.controlLinks = 0;
  g().sketch(5, 5) = 0;
  g().links(5, 5) = 181;
  EXPECT_EQ(PlanDoubleClick().action, DC_NEW_ZONE);
  viewFlags.controlLinks = 1;
  // An exposure without species in zone 4: that zone.
  g().sketch(5, 5) = IK_OCCUPANT;
  g().links(5, 5) = 0;
  g().zones(5, 5) = 4;
  DoubleClickPlan p = PlanDoubleClick();
  EXPECT_EQ(p.action, DC_EDIT_ZONE);
  EXPECT_EQ(p.number, 4);
  EXPECT_EQ(p.placeZone, 0);
}

TEST_F(Input, DoubleClickOnAnEmptyRoomPlacesTheUndefinedZoneFirst) {
  room(2, 2, 8, 10);
  cursor(5, 5);
  ASSERT_EQ(g().zones(5, 5), 0);
  DoubleClickPlan p = PlanDoubleClick();
  EXPECT_EQ(p.placeZone, 1);
  EXPECT_EQ(p.action, DC_NEW_ZONE);
  SketchDoubleClick();
  EXPECT_EQ(g().sketch(5, 5), IK_ZONE);
  EXPECT_EQ(g().paths(5, 5), -2);
  EXPECT_EQ(g().zones(3, 3), -2);
  EXPECT_EQ(g().zones(7, 9), -2);
  EXPECT_EQ(g().zones(1, 1), -1);  // outside the room
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_EQ(SketchGrid.scolors(5, 5), PAL_BACKGROUND) << "the highlight is taken off again";
  EXPECT_EQ(beeps, 0);
  // The ambient icon only beeps; an ambient region without icon does nothing.
  cursor(1, 5);
  g().sketch(1, 5) = IK_AMBIENT;
  g().paths(1, 5) = -1;
  SketchDoubleClick();
  EXPECT_EQ(beeps, 1);
  g().sketch(1, 5) = 0;
  EXPECT_EQ(PlanDoubleClick().action, DC_NONE);
}

TEST_F(Input, ANewItemRefillsTheOpenFindDialog) {
  FakePorts ports;
  std::vector<int> &fills = ports.findFills;  // the open Find dialog's refills
  static int answer;
  const ItemOps saved = itemOps[ITEM_ZONE];
  itemOps[ITEM_ZONE].define = [](void *, const ItemAt &) { return answer; };
  itemOps[ITEM_ZONE].edit = [](void *, const ItemAt &) { return 1; };
  FindState.kind = FIND_ZONE;
  room(2, 2, 8, 10);
  cursor(5, 5);
  answer = 0;  // cancelled: nothing new
  SketchDoubleClick();
  EXPECT_TRUE(fills.empty());
  answer = 1;
  SketchDoubleClick();
  EXPECT_EQ(fills, std::vector<int>{FIND_ZONE});
  g().zones(5, 5) = 3;  // editing a defined zone adds nothing
  SketchDoubleClick();
  EXPECT_EQ(fills.size(), 1u);
  itemOps[ITEM_ZONE] = saved;
}

TEST_F(Input, PhantomTakesItsZoneFromTheLevelBelow) {
  Level lower{};
  Levels.below = &lower;
  const struct {
    int below, action;
  } cases[] = {{0, DC_BEEP}, {-1, DC_BEEP}, {-2, DC_BEEP}, {3, DC_EDIT_ZONE}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.below);
    SketchGrid.below.zones(5, 5) = c.below;
    g().sketch(5, 5) = IK_PHANTOM;
    g().zones(5, 5) = c.below > 0 ? c.below : -2;
    cursor(5, 5);
    EXPECT_EQ(PlanDoubleClick().action, c.action);
  }
}

TEST_F(Input, EnterActsAsClickOrDoubleClick) {
  cursor(5, 5);
  g().sketch(5, 5) = IK_NOTE;
  g().paths(5, 5) = 2;
  SketchEnterKey(5 * 8, 5 * 8);
  EXPECT_TRUE(called("note 2"));
  tool(TOOL_BOXES);
  SketchEnterKey(5 * 8, 5 * 8);
  EXPECT_EQ(DrawTool.drawing, 1);
}

TEST_F(Input, RightButtonMenus) {
  // Design: POPMENU1 after the cursor moved to the click.
  SketchRightButton(9 * 8, 7 * 8);
  EXPECT_EQ(row(), 7);
  EXPECT_EQ(col(), 9);
  EXPECT_TRUE(called("menu 1"));
  // Control super elements edited: no menu.
  calls.clear();
  SuperElementMode = 1;
  SketchRightButton(9 * 8, 7 * 8);
  SuperElementMode = 0;
  EXPECT_TRUE(calls.empty());
  // Results: by the cell and what the results file holds.
  room(2, 2, 8, 10);
  g().zones(5, 5) = 1;
  SketchMode = MODE_RESULTS;
  PrjRunControl.sim_af = 1;
  PrjRunControl.pfsave = 1;
  const struct {
    int sketch, duct, zfres, zcres, menu;
  } cases[] = {
      {IK_PATH, 0, 1, 0, 2},      {IK_PATH, 0, 0, 1, 0}, {0, IK_DUCT_H, 1, 0, 2}, {0, 158, 1, 0, 0},
      {IK_ZONE, 0, 0, 1, 3},      {0, 0, 1, 0, 3},       {0, IK_DUCT_H, 0, 1, 0}, {IK_OCCUPANT, 0, 0, 1, 4},
      {IK_OCCUPANT, 0, 1, 0, 0},  {IK_NOTE, 0, 1, 1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sketch << " " << c.duct);
    cursor(5, 5);
    g().sketch(5, 5) = (uint8_t)c.sketch;
    g().ducts(5, 5) = (uint8_t)c.duct;
    ResultsState.zfres = c.zfres;
    ResultsState.zcres = c.zcres;
    EXPECT_EQ(ContextMenuOfCursor(), c.menu);
  }
  PrjRunControl.sim_af = 0;
  PrjRunControl.pfsave = 0;
}

TEST_F(Input, ToolStepsExtendFromThePreviousCell) {
  tool(TOOL_WALLS);
  SketchButtonDown(5 * 8, 5 * 8);
  SketchArrowKey(DIR_RIGHT, 1, 0);  // Shift while drawing walls: ten steps of one
  EXPECT_EQ(DrawTool.prevCol, col());
  EXPECT_EQ(DrawTool.startCol, 5);
  EXPECT_EQ(DrawTool.drawing, 1);
}

}  // namespace
