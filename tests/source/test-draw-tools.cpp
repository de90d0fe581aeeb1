// test-draw-tools: switching the six tools (caret, buttons, cursor, floating status,
// redraws and selection marks in the order the windows see them), links shown and the
// colours cleared when a tool starts, the Draw Icon placing rules, and the Delete
// command's rule table and delete-tool path.
#include "area-delete.h"
#include "fake-ports.h"
#include "notes.h"
#include "program-config.h"
#include "sketch-tools-fixture.h"

namespace {

class DrawTools : public SketchToolsTest {};

TEST_F(DrawTools, SwitchingTools) {
  const struct {
    int before, pressed;  // the tool on before (TOOL_NONE), the tool whose command runs
    const char *events;   // what the window is asked, in order
    int after;
  } cases[] = {
      // No tool on: cell cursor and caret off, the button pressed, the popup hidden.
      {TOOL_NONE, TOOL_WALLS, "K0 C0 B8+ F0 R", TOOL_WALLS},
      {TOOL_NONE, TOOL_DELETE_REGION, "K0 C0 B13+ F0 R", TOOL_DELETE_REGION},
      // The tool's own command again (Ctrl+W twice): everything back, no tool on.
      {TOOL_WALLS, TOOL_WALLS, "C1 B8- K2 F1 R", TOOL_NONE},
      {TOOL_DELETE_BOX, TOOL_DELETE_BOX, "C1 B12- K2 F1 R", TOOL_NONE},
      // Ctrl+B while drawing walls: no redraw, the caret left alone.
      {TOOL_WALLS, TOOL_BOXES, "B9+ B8- F0", TOOL_BOXES},
      {TOOL_DUCTS, TOOL_LINKS, "B11+ B10- F0", TOOL_LINKS},
      // Out of delete by region the caret comes back; out of delete by box only into region.
      {TOOL_DELETE_REGION, TOOL_WALLS, "C1 B8+ B13- F0 R", TOOL_WALLS},
      {TOOL_DELETE_BOX, TOOL_WALLS, "B8+ B12- F0 R", TOOL_WALLS},
      {TOOL_DELETE_BOX, TOOL_DELETE_REGION, "C1 B13+ B12- F0 R", TOOL_DELETE_REGION},
      // Links to a delete tool: the caret shown, no redraw.
      {TOOL_LINKS, TOOL_DELETE_BOX, "C1 B12+ B11- F0", TOOL_DELETE_BOX},
  };
  for (const auto &c : cases) {
    DrawTool = DrawToolState{};
    if (c.before != TOOL_NONE) DrawTool.on[c.before] = 1;
    ui.events.clear();
    ToggleTool(c.pressed);
    EXPECT_EQ(ui.events, c.events) << c.before << " -> " << c.pressed;
    EXPECT_EQ(ActiveTool(), c.after) << c.before << " -> " << c.pressed;
    int on = 0;
    for (int t = TOOL_WALLS; t < TOOL_COUNT; t++) on += DrawTool.on[t] != 0;
    EXPECT_EQ(on, c.after != TOOL_NONE ? 1 : 0);
  }
}

TEST_F(DrawTools, CtrlWTwiceLeavesTheCaretShown) {
  ToggleDrawWalls();
  EXPECT_FALSE(ui.caretShown);
  ToggleDrawWalls();
  EXPECT_TRUE(ui.caretShown);
  EXPECT_EQ(ActiveTool(), TOOL_NONE);
  EXPECT_EQ(ui.events, "K0 C0 B8+ F0 R C1 B8- K2 F1 R");  // the cursor saved, then restored
}

TEST_F(DrawTools, LeavingADeleteToolDropsItsMarks) {
  for (int next : {TOOL_DELETE_BOX, TOOL_WALLS}) {
    DrawTool = DrawToolState{};
    DrawTool.on[TOOL_DELETE_BOX] = 1;
    SketchGrid.sselect(3, 4) = 1;
    ToggleTool(next);
    EXPECT_EQ(SketchGrid.sselect(3, 4), 0) << next;
  }
  // From walls to boxes the marks are not the tools' business.
  DrawTool = DrawToolState{};
  DrawTool.on[TOOL_WALLS] = 1;
  SketchGrid.sselect(3, 4) = 1;
  ToggleDrawBoxes();
  EXPECT_EQ(SketchGrid.sselect(3, 4), 1);
}

TEST_F(DrawTools, LinksToolShowsHiddenLinks) {
  viewFlags.controlLinks = 0;
  ToggleDrawLinks();
  EXPECT_EQ(viewFlags.controlLinks, 1);
  ToggleDrawLinks();
  EXPECT_EQ(viewFlags.controlLinks, 1);  // switching off leaves them shown
  ToggleDrawLinks();
  EXPECT_EQ(viewFlags.controlLinks, 1);  // shown already: not toggled off
}

TEST_F(DrawTools, WallsStartWithPlainColours) {
  SketchGrid.scolors(2, 2) = PAL_ERRORS;
  ToggleDrawBoxes();
  EXPECT_EQ(SketchGrid.scolors(2, 2), PAL_ERRORS);
  ToggleDrawBoxes();
  ToggleDrawWalls();
  EXPECT_EQ(SketchGrid.scolors(2, 2), PAL_BACKGROUND);
}

TEST_F(DrawTools, DrawIconRules) {
  enum { NONE = 99 };
  const struct {
    const char *what;
    int id;
    int S, W, D, L;
    int32_t Z;
    int32_t Zb;  // NONE: no level below
    int mode;
    int command;  // 0: beep
  } cases[] = {
      {"Z on an empty cell", 4040, 0, 0, 0, 0, 0, NONE, MODE_DESIGN, 4004},
      {"Z on a wall", 4040, 0, IK_WALL_H, 0, 0, -3, NONE, MODE_DESIGN, 0},
      {"Z inside a zone", 4040, 0, 0, 0, 0, 3, NONE, MODE_DESIGN, 0},
      {"Z in results", 4040, 0, 0, 0, 0, 0, NONE, MODE_RESULTS, 0},
      {"A in the ambient", 4042, 0, 0, 0, 0, -1, NONE, MODE_DESIGN, 4001},
      {"A inside a zone", 4042, 0, 0, 0, 0, 2, NONE, MODE_DESIGN, 0},
      {"A on a duct", 4042, 0, 0, IK_DUCT_LINE_H, 0, 0, NONE, MODE_DESIGN, 0},
      {"N in results", 4049, 0, 0, 0, 0, 3, NONE, MODE_RESULTS, 4010},
      {"N on a note", 4049, IK_NOTE, 0, 0, 0, 3, NONE, MODE_DESIGN, 0},
      {"H in results", 4044, 0, 0, 0, 0, 3, NONE, MODE_RESULTS, 0},
      {"X in results", 4048, 0, 0, 0, 0, 3, NONE, MODE_RESULTS, 0},
      {"P over a zone below", 4041, 0, 0, 0, 0, 0, 4, MODE_DESIGN, 4002},
      {"P over the ambient below", 4041, 0, 0, 0, 0, 0, -1, MODE_DESIGN, 0},
      {"P on the bottom level", 4041, 0, 0, 0, 0, 0, NONE, MODE_DESIGN, 0},
      {"F on the bottom level", 4043, 0, 0, 0, 0, 3, NONE, MODE_DESIGN, 0},
      {"F over another zone below", 4043, 0, 0, 0, 0, 3, 4, MODE_DESIGN, 4003},
      {"F over the same zone below", 4043, 0, 0, 0, 0, 3, 3, MODE_DESIGN, 0},
      {"F over a wall below", 4043, 0, 0, 0, 0, 3, -3, MODE_DESIGN, 0},
      {"F in an undefined zone over it", 4043, 0, 0, 0, 0, -2, -2, MODE_DESIGN, 4003},
      {"F on a straight wall", 4043, 0, IK_WALL_V, 0, 0, -3, NONE, MODE_DESIGN, 4003},
      {"F on a wall tee", 4043, 0, IK_WALL_TEE_URD, 0, 0, -3, 2, MODE_DESIGN, 0},
      {"F on a wall in results", 4043, 0, IK_WALL_V, 0, 0, -3, NONE, MODE_RESULTS, 0},
      {"F on a link", 4043, 0, IK_WALL_V, 0, IK_LINK_LINE_H, -3, NONE, MODE_DESIGN, 0},
      {"I in the ambient", 4045, 0, 0, 0, 0, -1, NONE, MODE_DESIGN, 0},
      {"O inside a zone", 4046, 0, 0, 0, 0, 5, NONE, MODE_DESIGN, 4007},
      {"S inside a zone", 4047, 0, 0, 0, 0, 5, NONE, MODE_DESIGN, 4008},
      {"X in the ambient", 4048, 0, 0, 0, 0, -1, NONE, MODE_DESIGN, 4009},
  };
  Level *ground = Levels.current;
  levelAbove();
  for (const auto &c : cases) {
    Levels.below = c.Zb == NONE ? nullptr : ground;
    int r = SketchView.cursorRow, col = SketchView.cursorCol;
    cur().sketch(r, col) = (uint8_t)c.S;
    cur().walls(r, col) = (uint8_t)c.W;
    cur().ducts(r, col) = (uint8_t)c.D;
    cur().links(r, col) = (uint8_t)c.L;
    cur().zones(r, col) = c.Z;
    SketchGrid.below.zones(r, col) = c.Zb == NONE ? 0 : c.Zb;
    SketchMode = c.mode;
    EXPECT_EQ(DrawIconCommand(c.id), c.command) << c.what;
    ui.events.clear();
    int beeps = ui.beeps[BEEP_OK];
    SelectDrawIcon(c.id);
    if (c.command)
      EXPECT_EQ(ui.events, "I" + std::to_string(c.command)) << c.what;
    else
      EXPECT_EQ(ui.beeps[BEEP_OK], beeps + 1) << c.what;
  }
  Levels.below = ground;
}

TEST_F(DrawTools, DeleteRules) {
  const struct {
    int K, W, D, L;
    int32_t N;
    int rule;
  } cases[] = {
      {IK_ZONE, 0, 0, IK_LINK_LINE_H, 3, DEL_CONTROL},  // the control layer first
      {IK_ZONE, 0, 0, 0, 3, DEL_ZONE},
      {IK_AMBIENT, 0, IK_DUCT_LINE_H, 0, -1, DEL_ZONE},
      {0, 0, IK_SEGMENT_RIGHT, 0, 4, DEL_UNDEFINE_DUCT},
      {0, 0, 160, 0, 2, DEL_UNDEFINE_JUNCTION},
      {0, 0, IK_DUCT_LINE_H, 0, 4, DEL_DUCT_REFUSED},
      {0, 0, IK_DUCT_LINE_H, 0, 0, DEL_DUCT_LINE},
      {IK_SUPPLY, 0, 0, 0, 7, DEL_SUPPLY_RETURN},
      {IK_RETURN, 0, 0, 0, 0, DEL_SUPPLY_RETURN},
      {IK_AHS, 0, 0, 0, 1, DEL_AHS},
      {IK_OCCUPANT, 0, 0, 0, 1, DEL_EXPOSURE},
      {IK_SOURCE, 0, 0, 0, 1, DEL_SOURCE},
      {IK_PATH, IK_WALL_H, 0, 0, 2, DEL_PATH},
      {0, IK_WALL_H, 0, 0, 0, DEL_WALL},
      {IK_NOTE, 0, 0, 0, 1, DEL_NOTE},
      {0, 0, 0, 0, 0, DEL_NOTHING},
  };
  for (const auto &c : cases) {
    cur().sketch(4, 4) = (uint8_t)c.K;
    cur().walls(4, 4) = (uint8_t)c.W;
    cur().ducts(4, 4) = (uint8_t)c.D;
    cur().links(4, 4) = (uint8_t)c.L;
    cur().paths(4, 4) = c.N;
    EXPECT_EQ(DeleteRuleAt(4, 4), c.rule) << c.K << " " << c.W << " " << c.D << " " << c.L << " " << c.N;
  }
}

int optionsAsked = 0, optionsAnswer = 0;
std::vector<int> levelsOffered;
int askOptions(int *levels) {
  optionsAsked++;
  levelsOffered.assign(levels, levels + LevelCount());
  levels[0] = 1;
  return optionsAnswer;
}

TEST_F(DrawTools, DeleteWithADeleteToolOpensTheOptions) {
  FakePorts ports;
  ports.onDeletionOptions = askOptions;
  levelAbove();
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  for (int tool : {TOOL_DELETE_BOX, TOOL_DELETE_REGION})
    for (int answer : {0, 1}) {
      optionsAsked = 0;
      optionsAnswer = answer;
      DrawTool = DrawToolState{};
      DrawTool.on[tool] = 1;
      cur().sketch(r, c) = IK_NOTE;  // whatever lies under the cursor
      SketchGrid.sselect(2, 2) = 1;
      ui.events.clear();
      ui.navigatorRepaints = 0;
      DeleteSelection();
      EXPECT_EQ(optionsAsked, 1);
      EXPECT_EQ(levelsOffered, (std::vector<int>{0, 0}));  // one entry per level, none chosen
      EXPECT_TRUE(ui.questions.empty());
      EXPECT_EQ(cur().sketch(r, c), IK_NOTE);
      EXPECT_EQ(SketchGrid.sselect(2, 2), answer ? 0 : 1);
      EXPECT_EQ(ui.events, answer ? "W1 W0" : "");
      EXPECT_EQ(ui.navigatorRepaints, answer);
    }
}

TEST_F(DrawTools, DeleteRunsTheRuleAtTheCursor) {
  Note n{};
  int32_t nr = AddNote(&n);
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  cur().sketch(r, c) = IK_NOTE;
  cur().paths(r, c) = nr;
  ui.answer = 0;
  DeleteSelection();
  EXPECT_EQ(ui.questions, (std::vector<std::string>{"Delete this annotation?"}));
  EXPECT_EQ(cur().sketch(r, c), IK_NOTE);
  ui.answer = 1;
  DeleteSelection();
  EXPECT_EQ(cur().sketch(r, c), 0);
  EXPECT_EQ(NtLst.vec[nr], nullptr);
  EXPECT_EQ(ui.navigatorRepaints, 2);
  // Nothing there, or a defined duct line without a segment icon: the warning beep.
  DeleteSelection();
  cur().ducts(r, c) = IK_DUCT_LINE_V;
  cur().paths(r, c) = 3;
  DeleteSelection();
  EXPECT_EQ(ui.beeps[BEEP_WARNING], 2);
}

}  // namespace
