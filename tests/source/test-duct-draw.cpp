// test-duct-draw: duct lines drawn from a trace (pieces, corners, junctions, crossings and
// the refusals, walls crossed straight), deleted at the cursor (a joining junction, a line
// with a defined end, three neighbours) and whole networks deleted over two levels, with a
// file's vertical connection toward a level that does not exist.
#include <string>

#include "duct-draw.h"
#include "ducts.h"
#include "sketch-ascii.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"

namespace {

/* Pictures stand at row and column 2 (the sketch's first cells are its frame). */
enum { O = 2 };
void SetDucts(const Picture &p) { SetDuctCells(p, O); }
Picture DuctPicture(int rows, int cols) { return DuctCells(rows, cols, O); }
Picture Shifted(const Picture &p) {
  Picture out(12, std::string(14, '.'));
  for (int r = 0; r < (int)p.size() && r + O < 12; r++)
    for (int c = 0; c < (int)p[r].size() && c + O < 14; c++) out[(size_t)r + O][(size_t)c + O] = p[r][c];
  return out;
}
Picture Unshifted(const Picture &p, int rows, int cols) {
  Picture out((size_t)rows, std::string((size_t)cols, '.'));
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) out[(size_t)r][(size_t)c] = p[(size_t)r + O][(size_t)c + O];
  return out;
}

class DuctDraw : public SketchToolsTest {
protected:
  /* The first rows x cols cells of the 12 x 14 grid. */
  Picture ducts(int rows, int cols) { return DuctPicture(rows, cols); }
  void trace(const Picture &p) { SetTrace(Shifted(p)); }
  CellSet &cur() { return SketchGrid.cur; }
  int32_t &num(int r, int c) { return SketchGrid.cur.paths(r + O, c + O); }
  uint8_t &duct(int r, int c) { return SketchGrid.cur.ducts(r + O, c + O); }
  void cursor(int r, int c) { SetCursorCell(r + O, c + O); }
};

TEST_F(DuctDraw, TracesBecomePieces) {
  const struct {
    const char *what;
    Picture before, trace, after;
    int result;
  } cases[] = {
      {"a click", {".....", "....."}, {".....", "..#.."}, {".....", "..T.."}, 0},
      {"a straight drag", {"......"}, {".####."}, {".T--T."}, 0},
      {"one turn", {".....", ".....", "....."}, {"#####", "....#", "....#"}, {"T---q", "....|", "....T"}, 0},
      {"ending on a line", {"..T..", "..|..", "..|..", "..T.."}, {".....", "###.."}, {"..T..", "T-J..", "..|..", "..T.."}, 0},
      {"crossing a line", {"..T..", "..|..", "..T.."}, {".....", "#####"}, {"..T..", "T-+-T", "..T.."}, 0},
      {"onto an undefined terminal", {"T---T", ".....", "....."}, {"....#", "....#", "....#"},
       {"T---J", "....|", "....T"}, 0},
      {"three ways in open cells", {".....", ".....", "....."}, {"#####", "..#..", "..#.."},
       {".....", ".....", "....."}, 1},
      {"along a line", {"T---T", "....."}, {"..###", "....."}, {"T---T", "....."}, 1},
      {"through a corner's open side", {"r--T", "|...", "T..."}, {"#...", "#...", "...."}, {"r--T", "|...", "T..."}, 1},
  };
  for (const auto &k : cases) {
    SetDucts(Picture(12, std::string(14, '.')));
    SetDucts(k.before);
    trace(k.trace);
    reports.all.clear();
    int beeps = ui.beeps[BEEP_DEFAULT];
    EXPECT_EQ(EndDuctDraw(), k.result) << k.what;
    EXPECT_EQ(Joined(ducts((int)k.after.size(), (int)k.after[0].size())), Joined(k.after)) << k.what;
    EXPECT_EQ(ui.beeps[BEEP_DEFAULT] - beeps, k.result) << k.what;
  }
}

TEST_F(DuctDraw, RefusedCellsShownAndNothingWritten) {
  // A defined terminal at the end, an icon in the way: both shown, the rest unwritten.
  SetDucts({"T.....", "......"});
  num(0, 0) = 4;
  cur().sketch(0 + O, 4 + O) = IK_ZONE;
  trace({"######"});
  EXPECT_EQ(EndDuctDraw(), 1);
  EXPECT_EQ(Joined(Unshifted(TracePicture(), 1, 6)), Joined({"x###x#"}));
  EXPECT_EQ(Joined(ducts(1, 6)), Joined({"T....."}));
  EXPECT_EQ(num(0, 0), 4);
}

TEST_F(DuctDraw, WallsCrossedStraightOnly) {
  SetWalls(Shifted({"..|..", "..|..", "--+--", "..|..", "..|.."}));
  trace({".....", "#####", "....."});  // straight across the vertical wall line
  EXPECT_EQ(EndDuctDraw(), 0);
  EXPECT_EQ(Joined(ducts(2, 5)), Joined({".....", "T---T"}));
  SetDucts(Picture(12, std::string(14, '.')));
  trace({"..#..", "..#..", "..#.."});  // along the vertical wall, through the tee
  EXPECT_EQ(EndDuctDraw(), 1);
  EXPECT_EQ(Joined(ducts(3, 5)), Joined({".....", ".....", "....."}));
}

/* ---- deletion at the cursor ---- */

TEST_F(DuctDraw, DeleteAtTheCursor) {
  // A junction joining exactly two lines becomes the piece that joins them.
  SetDucts({"T-J-T"});
  cursor(0, 2);
  ui.answer = 1;
  EXPECT_EQ(DeleteDuctIcon(1), 0);
  EXPECT_EQ(ui.questions.back(), "Delete the duct indicated?");
  EXPECT_EQ(Joined(ducts(1, 5)), Joined({"T---T"}));
  EXPECT_EQ(Joined(TracePicture()).find('#'), std::string::npos);  // colours reset

  // A line up to a junction of two lines: the line goes, the junction becomes a terminal.
  SetDucts({"T---J", "....|", "....T"});
  cursor(0, 2);
  EXPECT_EQ(DeleteDuctIcon(1), 0);
  EXPECT_EQ(Joined(ducts(3, 5)), Joined({"....T", "....|", "....T"}));

  // Declined: nothing changes.
  SetDucts({"T---T"});
  ui.answer = 0;
  EXPECT_EQ(DeleteDuctIcon(1), 1);
  EXPECT_EQ(Joined(ducts(1, 5)), Joined({"T---T"}));
  ui.answer = 1;

  // The far end a defined junction: refused with its WARNING.
  SetDucts({"T---J"});
  num(0, 4) = 1;
  EXPECT_EQ(DeleteDuctIcon(1), 1);
  EXPECT_TRUE(reports.contains("Junctions at both ends must be undefined before deletion")) << reports.all;
  EXPECT_EQ(Joined(ducts(1, 5)), Joined({"T---J"}));

  // More than two neighbours: the beep, nothing else.
  SetDucts({"..T..", "T-J-T", "..T.."});
  num(0, 4) = 0;
  cursor(1, 2);
  reports.all.clear();
  const int beeps = ui.beeps[BEEP_DEFAULT];
  EXPECT_EQ(DeleteDuctIcon(1), 1);
  EXPECT_EQ(ui.beeps[BEEP_DEFAULT], beeps + 1);
  EXPECT_EQ(reports.all, "");

  // A junction between two defined segments.
  SetDucts({"T-J-T"});
  num(0, 1) = 1, num(0, 3) = 2;
  cursor(0, 2);
  EXPECT_EQ(DeleteDuctIcon(1), 1);
  EXPECT_TRUE(reports.contains("A junction cannot be deleted with more than one connected segment defined."));

  // A junction between a defined and an undefined line: the joined line takes the number.
  SetDucts({"T->-J---T"});
  for (int c = 1; c <= 3; c++) num(0, c) = 3;
  num(0, 4) = 0, num(0, 0) = 0;
  cursor(0, 4);
  EXPECT_EQ(DeleteDuctIcon(1), 0);
  EXPECT_EQ(Joined(ducts(1, 9)), Joined({"T->-----T"}));
  for (int c = 1; c <= 7; c++) EXPECT_EQ(num(0, c), 3) << c;
}

/* ---- networks ---- */

class DuctNetwork : public DuctDraw {
protected:
  Junction *jct(int r, int c, int icon) {
    Junction *j = record(JctLst, "JctLst");
    j->icon = (uint8_t)icon;
    duct(r, c) = (uint8_t)icon;
    num(r, c) = j->nr;
    return j;
  }
  /* A segment icon at (r, c) numbered along the pieces c0..c1 of row r. */
  DuctSegment *seg(int r, int c0, int c1, int iconCol) {
    DuctSegment *d = record(DctLst, "DctLst");
    d->dir = 2;
    for (int c = c0; c <= c1; c++) {
      duct(r, c) = c == iconCol ? IK_SEGMENT_RIGHT : IK_DUCT_LINE_H;
      num(r, c) = d->nr;
    }
    return d;
  }
};

TEST_F(DuctNetwork, OverTwoLevels) {
  // Level 1 (below): a terminal, a segment, the upward junction 159 at (2,6).
  Level *low = Levels.current;
  jct(2, 2, 162);
  seg(2, 3, 5, 4);
  jct(2, 6, 159);
  // An unrelated line elsewhere on the lower level stays.
  cursor(0, 0);
  duct(8, 2) = 162, duct(8, 3) = IK_DUCT_LINE_H, duct(8, 4) = 162;
  StoreLevelIcons(low);
  levelAbove();
  Level *high = Levels.current;
  // Level 2: the junction 160 above it with its downward segment, a segment, a terminal.
  Junction *top = jct(2, 6, 160);
  DuctSegment *down = record(DctLst, "DctLst");
  down->dir = 3;
  top->dct = down;
  seg(2, 7, 9, 8);
  jct(2, 10, 162);
  cursor(2, 8);
  DeleteDuctNetwork();
  EXPECT_EQ(Levels.current, high);
  for (int32_t i = 1; i <= JctLst.count; i++) EXPECT_EQ(JctLst.vec[i], nullptr) << "junction " << i;
  for (int32_t i = 1; i <= DctLst.count; i++) EXPECT_EQ(DctLst.vec[i], nullptr) << "segment " << i;
  EXPECT_EQ(Joined(ducts(3, 12)), Joined({"............", "............", "............"}));
  SetCurrentLevel(low);
  EXPECT_EQ(Joined(ducts(3, 12)), Joined({"............", "............", "............"}));
  EXPECT_EQ(duct(8, 2), 162);
  EXPECT_NE(duct(8, 3), 0);
}

TEST_F(DuctNetwork, VerticalIconsTowardNoLevel) {
  // One level only: 159 (up) and 160 (down) in a file lead nowhere and are cleared alone.
  jct(2, 2, 159);
  seg(2, 3, 5, 4);
  jct(2, 6, 160);
  jct(2, 7, 161);
  cursor(2, 4);
  DeleteDuctNetwork();
  EXPECT_EQ(Joined(ducts(3, 9)), Joined({".........", ".........", "........."}));
  for (int32_t i = 1; i <= JctLst.count; i++) EXPECT_EQ(JctLst.vec[i], nullptr) << i;
}

}  // namespace
