// test-icon-menu: the icon menu's placing items by position, Cut and Copy by the icon at
// the cursor, Paste by the clipboard's content (annotations, exposures, zones, supply
// points, paths, junctions, a cut duct segment walked along its line, a closed duct ring
// that the walk leaves), and the results plot popup.
#include "icon-clipboard.h"
#include "icon-menu.h"
#include "sketch-tools-fixture.h"

namespace {

class IconMenu : public SketchToolsTest {
protected:
  IconMenuState m{};
  std::string enabledPlacing(int flag) {
    IconMenuRules(flag, &m);
    static const struct {
      int pos;
      char letter;
    } items[] = {{POS_ZONE, 'Z'},   {POS_AMBIENT, 'A'}, {POS_PHANTOM, 'P'}, {POS_PATH, 'F'},     {POS_AHS, 'H'},
                 {POS_SUPPLY, 'I'}, {POS_RETURN, 'O'},  {POS_SOURCE, 'S'},  {POS_EXPOSURE, 'X'}, {POS_NOTE, 'N'}};
    std::string s;
    for (const auto &i : items)
      if (m.enabled[i.pos]) s += i.letter;
    return s;
  }
  void cell(int S, int W, int D, int L, int32_t Z) {
    int r = SketchView.cursorRow, c = SketchView.cursorCol;
    cur().sketch(r, c) = (uint8_t)S;
    cur().walls(r, c) = (uint8_t)W;
    cur().ducts(r, c) = (uint8_t)D;
    cur().links(r, c) = (uint8_t)L;
    cur().zones(r, c) = Z;
  }
};

TEST_F(IconMenu, PlacingItems) {
  enum { NONE = 99 };
  const struct {
    const char *what;
    int S, W, D, L;
    int32_t Z, B;
    int mode;
    const char *enabled;
  } cases[] = {
      {"empty, bottom level: no floor path", 0, 0, 0, 0, 0, NONE, MODE_DESIGN, "ZAPHIOSXN"},
      {"inside a zone over another", 0, 0, 0, 0, 3, 4, MODE_DESIGN, "FHIOSXN"},
      {"inside a zone over the same", 0, 0, 0, 0, 3, 3, MODE_DESIGN, "HIOSXN"},
      {"ambient region", 0, 0, 0, 0, -1, NONE, MODE_DESIGN, "AHXN"},
      {"no zone over a wall below", 0, 0, 0, 0, 0, -3, MODE_DESIGN, "ZAHIOSXN"},
      {"undefined zone over the same", 0, 0, 0, 0, -2, -2, MODE_DESIGN, "FHIOSXN"},
      {"straight wall", 0, IK_WALL_H, 0, 0, -3, NONE, MODE_DESIGN, "F"},
      {"wall corner", 0, 1, 0, 0, -3, NONE, MODE_DESIGN, ""},
      {"a note", IK_NOTE, 0, 0, 0, 3, NONE, MODE_DESIGN, ""},
      {"empty in results", 0, 0, 0, 0, 3, 4, MODE_RESULTS, "N"},
      {"wall in wind pressure mode", 0, IK_WALL_V, 0, 0, -3, NONE, MODE_WIND, ""},
  };
  Level *ground = Levels.current;
  levelAbove();
  for (const auto &c : cases) {
    Levels.below = c.B == NONE ? nullptr : ground;
    SketchGrid.below.zones(SketchView.cursorRow, SketchView.cursorCol) = c.B == NONE ? 0 : c.B;
    cell(c.S, c.W, c.D, c.L, c.Z);
    SketchMode = c.mode;
    EXPECT_EQ(enabledPlacing(1), c.enabled) << c.what;
    EXPECT_EQ(enabledPlacing(0), "ZAPFHIOSXN") << c.what;  // flag 0 enables them all
  }
  Levels.below = ground;
  SketchMode = MODE_DESIGN;
  SetCursorCell(0, 5);  // outside the drawable cells
  IconMenuRules(1, &m);
  for (int e : m.enabled) EXPECT_EQ(e, 0);
}

TEST_F(IconMenu, SetOriginCutAndCopy) {
  const struct {
    int S, D;
    int cut, copy;
  } cases[] = {{0, 0, 0, 0},           {IK_PATH, 0, 1, 1},        {IK_AHS, 0, 1, 0},
               {IK_ZONE, 0, 1, 0},     {IK_AMBIENT, 0, 1, 0},     {0, IK_SEGMENT_LEFT, 1, 1},
               {0, 160, 0, 1},         {0, 163, 0, 1},            {0, IK_DUCT_LINE_H, 0, 0}};
  for (const auto &c : cases) {
    cell(c.S, 0, c.D, 0, 2);
    IconMenuRules(1, &m);
    EXPECT_EQ(m.cut, c.cut) << c.S << " " << c.D;
    EXPECT_EQ(m.copy, c.copy) << c.S << " " << c.D;
  }
  PrjRunControl.showGeom = 0;
  IconMenuRules(0, &m);
  EXPECT_EQ(m.setOrigin, 0);
  PrjRunControl.showGeom = 1;
  IconMenuRules(0, &m);
  EXPECT_EQ(m.setOrigin, 1);
}

TEST_F(IconMenu, PasteByClipboardKind) {
  const struct {
    const char *what;
    int kind, cut, icon;
    int32_t number;
    int S, W, D;
    int32_t N, Z;
    int paste;
  } cases[] = {
      {"nothing held", CLIP_EMPTY, 0, 0, 0, 0, 0, 0, 0, 2, 0},
      {"note onto a note", CLIP_NOTE, 0, IK_NOTE, 0, IK_NOTE, 0, 0, 4, 2, 1},
      {"note onto a wall", CLIP_NOTE, 0, IK_NOTE, 0, 0, IK_WALL_H, 0, 0, -3, 0},
      {"note onto an empty cell", CLIP_NOTE, 0, IK_NOTE, 0, 0, 0, 0, 0, -1, 1},
      {"note onto a zone icon", CLIP_NOTE, 0, IK_NOTE, 0, IK_ZONE, 0, 0, 2, 2, 0},
      {"exposure onto an undefined one", CLIP_EXPOSURE, 0, IK_OCCUPANT, 0, IK_OCCUPANT, 0, 0, 0, 2, 1},
      {"exposure onto a defined one", CLIP_EXPOSURE, 0, IK_OCCUPANT, 0, IK_OCCUPANT, 0, 0, 3, 2, 0},
      {"cut zone inside its zone", CLIP_ZONE, 1, IK_ZONE, 2, 0, 0, 0, 0, 2, 1},
      {"cut zone in another zone", CLIP_ZONE, 1, IK_ZONE, 2, 0, 0, 0, 0, 3, 0},
      {"supply point in a zone", CLIP_AHS_POINT, 0, IK_SUPPLY, 2, 0, 0, 0, 0, 3, 1},
      {"supply point onto a supply", CLIP_AHS_POINT, 0, IK_SUPPLY, 2, IK_SUPPLY, 0, 0, 5, 3, 1},
      {"supply point onto a return", CLIP_AHS_POINT, 0, IK_SUPPLY, 2, IK_RETURN, 0, 0, 5, 3, 0},
      {"supply point in the ambient", CLIP_AHS_POINT, 0, IK_SUPPLY, 2, 0, 0, 0, 0, -1, 0},
      {"copied source like a point", CLIP_SOURCE, 0, IK_SOURCE, 2, 0, 0, 0, 0, 3, 1},
      {"cut source into another zone", CLIP_SOURCE, 1, IK_SOURCE, 2, 0, 0, 0, 0, 3, 0},
      {"cut AHS on its level", CLIP_AHS, 1, IK_AHS, 1, 0, 0, 0, 0, 3, 1},
      {"copied AHS", CLIP_AHS, 0, IK_AHS, 1, 0, 0, 0, 0, 3, 0},
      {"terminal onto a terminal", CLIP_JUNCTION, 0, 162, 0, 0, 0, 164, 0, 3, 1},
      {"terminal onto a junction", CLIP_JUNCTION, 0, 162, 0, 0, 0, 158, 0, 3, 0},
      {"junction onto the same kind", CLIP_JUNCTION, 0, 159, 0, 0, 0, 159, 0, 3, 1},
      {"junction onto another kind", CLIP_JUNCTION, 0, 159, 0, 0, 0, 160, 0, 3, 0},
      {"copied segment onto a line", CLIP_DUCT, 0, IK_SEGMENT_UP, 0, 0, 0, IK_DUCT_V, 2, 3, 1},
      {"copied segment onto a corner", CLIP_DUCT, 0, IK_SEGMENT_UP, 0, 0, 0, 147, 2, 3, 0},
      {"copied segment onto an ambient line", CLIP_DUCT, 0, IK_SEGMENT_UP, 0, 0, 0, IK_DUCT_V, -1, 3, 0},
  };
  for (const auto &c : cases) {
    ClearIconClipboard();
    IconClipboard.kind = c.kind;
    IconClipboard.cut = c.cut;
    IconClipboard.icon = c.icon;
    IconClipboard.number = c.number;
    IconClipboard.level = Levels.current;
    cell(c.S, c.W, c.D, 0, c.Z);
    cur().paths(SketchView.cursorRow, SketchView.cursorCol) = c.N;
    EXPECT_EQ(PasteAllowed(nullptr), c.paste) << c.what;
  }
  // A move stays on the level it was cut from.
  IconClipboard = IconClipboardT{CLIP_NOTE, 1, 1, 1, nullptr, IK_NOTE, 0, 0, 0};
  cell(0, 0, 0, 0, 2);
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  IconClipboard.level = Levels.current;
  EXPECT_EQ(PasteAllowed(nullptr), 1);
}

TEST_F(IconMenu, PasteOfAPath) {
  FlowPath *p = record(PthLst, "PthLst");
  IconClipboard.kind = CLIP_PATH;
  IconClipboard.item = p->nr;
  room(2, 2, 8, 8, 3);
  cur().zones(1, 5) = -1;
  // A wall path: the wall's two sides in different zones.
  p->dir = 1;
  SetCursorCell(2, 5);
  EXPECT_EQ(PasteAllowed(nullptr), 1);
  cur().zones(1, 5) = 3;
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  cur().zones(1, 5) = -2;  // an undefined zone above
  EXPECT_EQ(PasteAllowed(nullptr), 1);
  cur().ducts(2, 5) = IK_DUCT_LINE_H;
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  cur().ducts(2, 5) = 0;
  SetCursorCell(4, 4);  // inside the room: no wall for an in-plane path
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  // A floor path needs a level below without a wall there and another zone.
  p->dir = 3;
  EXPECT_EQ(PasteAllowed(nullptr), 0);  // the bottom level
  Level *ground = Levels.current;
  levelAbove();
  cur().zones(4, 4) = 5;
  SketchGrid.below.zones(4, 4) = 3;
  EXPECT_EQ(PasteAllowed(nullptr), 1);
  SketchGrid.below.walls(4, 4) = IK_WALL_H;
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  SketchGrid.below.walls(4, 4) = 0;
  SketchGrid.below.zones(4, 4) = 5;
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  EXPECT_EQ(Levels.below, ground);
}

/* Duct pieces along a row or column of the current level. */
void ductRun(int r0, int c0, int r1, int c1) {
  for (int r = r0; r <= r1; r++)
    for (int c = c0; c <= c1; c++) SketchGrid.cur.ducts(r, c) = r0 == r1 ? IK_DUCT_LINE_H : IK_DUCT_LINE_V;
}

TEST_F(IconMenu, CutSegmentWalksItsLine) {
  // A line from (2,2) right to the corner (2,9), then down to (9,9); the cut icon at (2,4)
  // points right. Past the corner it points down.
  ductRun(2, 2, 2, 8);
  cur().ducts(2, 9) = 148;  // down and left
  ductRun(3, 9, 9, 9);
  cur().ducts(2, 4) = IK_SEGMENT_RIGHT;
  IconClipboard = IconClipboardT{CLIP_DUCT, 1, 2, 4, Levels.current, IK_SEGMENT_RIGHT, 7, 0, 0};
  const struct {
    int r, c;
    int paste, icon;
  } cases[] = {
      {2, 2, 1, IK_SEGMENT_RIGHT}, {2, 7, 1, IK_SEGMENT_RIGHT}, {6, 9, 1, IK_SEGMENT_DOWN},
      {2, 9, 0, 0},  // the corner itself takes no segment
      {5, 5, 0, 0},  // not on the line
  };
  for (const auto &c : cases) {
    SetCursorCell(c.r, c.c);
    int icon = -1;
    EXPECT_EQ(PasteAllowed(&icon), c.paste) << c.r << "," << c.c;
    EXPECT_EQ(icon, c.icon) << c.r << "," << c.c;
  }
  // A line of its own, not joined to the cut icon's.
  ductRun(10, 2, 10, 6);
  SetCursorCell(10, 4);
  EXPECT_EQ(PasteAllowed(nullptr), 0);
}

TEST_F(IconMenu, DuctRingWalkEnds) {
  // A closed ring of pieces round rows 2..8, columns 2..8, the cut icon on its top side;
  // the cursor on a separate line never lies on the walk.
  ductRun(2, 3, 2, 7);
  ductRun(8, 3, 8, 7);
  ductRun(3, 2, 7, 2);
  ductRun(3, 8, 7, 8);
  cur().ducts(2, 2) = 147;  // right and down
  cur().ducts(2, 8) = 148;  // down and left
  cur().ducts(8, 8) = 149;  // up and left
  cur().ducts(8, 2) = 150;  // up and right
  cur().ducts(2, 5) = IK_SEGMENT_LEFT;
  ductRun(10, 3, 10, 7);
  IconClipboard = IconClipboardT{CLIP_DUCT, 1, 2, 5, Levels.current, IK_SEGMENT_LEFT, 7, 0, 0};
  SetCursorCell(10, 5);
  EXPECT_EQ(PasteAllowed(nullptr), 0);
  IconMenuState m{};
  IconMenuRules(1, &m);
  EXPECT_EQ(m.paste, 0);
  // On the ring the walk gets there, left first: down the left side the arrow points down.
  SetCursorCell(5, 2);
  int icon = 0;
  EXPECT_EQ(PasteAllowed(&icon), 1);
  EXPECT_EQ(icon, IK_SEGMENT_DOWN);
  SetCursorCell(8, 5);  // along the bottom it points right
  EXPECT_EQ(PasteAllowed(&icon), 1);
  EXPECT_EQ(icon, IK_SEGMENT_RIGHT);
}

TEST_F(IconMenu, PlotPopup) {
  const struct {
    int zcres, zfres, particles;
    PlotMenuState expect;
  } cases[] = {
      {0, 0, 1, {0, 0, 0}}, {1, 0, 0, {1, 0, 0}}, {1, 0, 1, {1, 1, 0}}, {0, 1, 1, {0, 0, 1}}, {1, 1, 1, {1, 1, 1}},
      {1, 0, 2, {1, 0, 0}}};  // particles: 0 a gas, 1 a particle, 2 a diameter without a density
  Species dust{}, gas{}, light{};
  dust.mdiam = 1e-6f;
  dust.edens = 1000.0f;
  light.mdiam = 1e-6f;
  Ctm = alc_v<Species *>(0, 1, "Ctm");
  for (const auto &c : cases) {
    nctm = 1;
    Ctm[0] = c.particles == 1 ? &dust : c.particles == 2 ? &light : &gas;
    ResultsState.zcres = c.zcres;
    ResultsState.zfres = c.zfres;
    PlotMenuState p{};
    PlotMenuRules(&p);
    EXPECT_EQ(p.contaminants, c.expect.contaminants);
    EXPECT_EQ(p.particles, c.expect.particles);
    EXPECT_EQ(p.temperatures, c.expect.temperatures);
  }
  Ctm = free_v(Ctm, "Ctm");
  nctm = 0;
  ResultsState.zcres = ResultsState.zfres = 0;
}

}  // namespace
