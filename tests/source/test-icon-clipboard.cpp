// test-icon-clipboard: Cut, Copy and Paste of one icon at the cursor: a path copied into
// three walls (three paths, three filters of their own, the clipboard unchanged), a cut zone
// icon moved within its zone (and refused, with a NOTE, by another zone's room), a cut duct segment moved along its line, the control-link
// refusal of Cut (Copy allowed), Cut then Copy, a clipboard whose item is gone, and a cut
// item pasted back onto its own cell.
#include "icon-clipboard.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"

namespace {

class Clipboard : public SketchToolsTest {
protected:
  /* Two rooms side by side: zone 1 in rows 2..6, columns 2..6, zone 2 in columns 6..10
   * (they share the wall of column 6); the ambient outside. */
  void SetUp() override {
    SketchToolsTest::SetUp();
    room(2, 2, 6, 6, 1);
    room(2, 6, 6, 10, 2);
    record(ZnLst, "ZnLst");
    record(ZnLst, "ZnLst");
  }
  void at(int r, int c) { SetCursorCell(r, c); }
  /* A path of zone 1 to zone 2 on the shared wall at (4, 6), with a filter. */
  int32_t placePath() {
    FlowPath *p = record(PthLst, "PthLst");
    p->dir = 2;
    p->from = ZnLst.vec[1];
    p->to = ZnLst.vec[2];
    p->level = Levels.current;
    p->filter = record(FltLst, "FltLst");
    cur().sketch(4, 6) = 23;
    cur().paths(4, 6) = p->nr;
    return p->nr;
  }
};

TEST_F(Clipboard, APathCopiedIntoThreeWallsMakesThreePathsWithFiltersOfTheirOwn) {
  placePath();
  at(4, 6);
  ASSERT_EQ(ClipboardCopy(), 1);
  EXPECT_EQ(IconClipboard.kind, CLIP_PATH);
  // The outer walls: zone 1's top (ambient above), its left side, zone 2's bottom.
  const struct {
    int r, c, dir;
    int32_t from, to;
  } walls[] = {{2, 4, 4, -1, 1}, {4, 2, 2, -1, 1}, {6, 8, 1, -1, 2}};
  cur().zones(1, 4) = cur().zones(4, 1) = cur().zones(7, 8) = -1;  // the ambient outside
  for (const auto &w : walls) {
    SCOPED_TRACE(std::to_string(w.r) + "," + std::to_string(w.c));
    at(w.r, w.c);
    ASSERT_EQ(ClipboardPaste(), 1);
    FlowPath *p = PthLst.vec[cur().paths(w.r, w.c)];
    EXPECT_EQ(p->dir, w.dir);
    EXPECT_EQ(p->from ? p->from->nr : 0, w.from);
    EXPECT_EQ(p->to ? p->to->nr : 0, w.to);
  }
  EXPECT_EQ(PthLst.count, 4);
  EXPECT_EQ(FltLst.count, 4);  // the first filter and three copies
  for (int32_t i = 2; i <= 4; i++) EXPECT_NE(PthLst.vec[i]->filter, PthLst.vec[1]->filter);
  EXPECT_EQ(IconClipboard.kind, CLIP_PATH);
  EXPECT_EQ(IconClipboard.item, 1);
}

TEST_F(Clipboard, ACutZoneIconPastedInItsZoneKeepsItsNumber) {
  cur().sketch(3, 3) = IK_ZONE;
  cur().paths(3, 3) = 1;
  at(3, 3);
  ASSERT_EQ(ClipboardCut(), 1);
  at(5, 5);
  ASSERT_EQ(ClipboardPaste(), 1);
  EXPECT_EQ(cur().sketch(5, 5), IK_ZONE);
  EXPECT_EQ(cur().paths(5, 5), 1);
  EXPECT_EQ(cur().sketch(3, 3), 0);
  EXPECT_EQ(cur().zones(3, 3), 1);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
}

/* A cut zone icon pasted into the room of another zone stays where it was, and the NOTE
 * says why (the paste was silent). */
TEST_F(Clipboard, ACutZoneIconPastedIntoAnotherZonesRoomSaysWhy) {
  snprintf(ZnLst.vec[1]->name, sizeof ZnLst.vec[1]->name, "%s", "Kitchen");
  snprintf(ZnLst.vec[2]->name, sizeof ZnLst.vec[2]->name, "%s", "Hall");
  cur().sketch(3, 3) = IK_ZONE;
  cur().paths(3, 3) = 1;
  at(3, 3);
  ASSERT_EQ(ClipboardCut(), 1);
  at(4, 8);
  EXPECT_EQ(ClipboardPaste(), 0);
  EXPECT_EQ(cur().sketch(4, 8), 0);
  EXPECT_EQ(cur().sketch(3, 3), IK_ZONE);
  EXPECT_TRUE(reports.contains("Zone Kitchen cannot be pasted here: zone Hall already occupies this room."))
      << reports.all;
  EXPECT_EQ(reports.all.rfind("NOTE", 0), 0u) << reports.all;
}

TEST_F(Clipboard, ACutDuctSegmentMovedAlongItsLineTakesTheNewDirection) {
  // Row 8: a terminal at column 2, pieces to a terminal at column 11, the segment icon
  // (positive flow right) at column 4.
  DuctSegment *d = record(DctLst, "DctLst");
  d->dir = 2;
  cur().ducts(8, 2) = 162;
  cur().ducts(8, 11) = 162;
  for (int c = 3; c <= 10; c++) cur().ducts(8, c) = IK_DUCT_LINE_H;
  cur().ducts(8, 4) = IK_SEGMENT_RIGHT;
  for (int c = 3; c <= 10; c++) cur().paths(8, c) = d->nr;
  at(8, 4);
  ASSERT_EQ(ClipboardCut(), 1);
  at(8, 9);
  ASSERT_EQ(ClipboardPaste(), 1);
  EXPECT_EQ(cur().ducts(8, 4), IK_DUCT_LINE_H);
  EXPECT_EQ(cur().ducts(8, 9), IK_SEGMENT_RIGHT);
  EXPECT_EQ(d->dir, 2);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
}

TEST_F(Clipboard, CutRefusedWithAControlLinkCopyAllowedAndCopyCancelsACut) {
  placePath();
  cur().links(3, 6) = 179;  // a link arrow pointing down into the path's cell
  at(4, 6);
  EXPECT_EQ(ClipboardCut(), 0);
  EXPECT_NE(reports.all.find("This path is referenced by the control network."), std::string::npos);
  EXPECT_EQ(ClipboardCopy(), 1);
  cur().links(3, 6) = 0;
  ASSERT_EQ(ClipboardCut(), 1);
  EXPECT_EQ(IconClipboard.cut, 1);
  ASSERT_EQ(ClipboardCopy(), 1);
  EXPECT_EQ(IconClipboard.cut, 0);
}

TEST_F(Clipboard, PasteDoesNothingOnceTheCopiedItemIsDeleted) {
  placePath();
  at(4, 6);
  ASSERT_EQ(ClipboardCopy(), 1);
  ASSERT_EQ(DeletePathIcon(0), 0);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
  at(2, 4);
  cur().zones(1, 4) = -1;
  EXPECT_EQ(ClipboardPaste(), 0);
  EXPECT_EQ(PthLst.vec[1], nullptr);
}

TEST_F(Clipboard, AVerticalPathNeverOverwritesAnotherIconsItem) {
  // A floor path copied, pasted onto the zone icon cell of the level above: the zone's
  // number is not a path's, so nothing is asked and nothing freed.
  FlowPath *p = record(PthLst, "PthLst");
  p->dir = 3;
  cur().sketch(4, 4) = 23;
  cur().paths(4, 4) = p->nr;
  at(4, 4);
  ASSERT_EQ(ClipboardCopy(), 1);
  levelAbove();
  cur().zones(4, 4) = 2;
  cur().sketch(4, 4) = IK_ZONE;
  cur().paths(4, 4) = 1;
  at(4, 4);
  ClipboardPaste();
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_EQ(PthLst.vec[1], p);
  EXPECT_EQ(cur().sketch(4, 4), IK_ZONE);
}

TEST_F(Clipboard, ACutItemPastedBackOntoItsOwnCellStaysAsItWas) {
  // Every kind whose paste the enabling allows on the cut cell itself: the move ends
  // there, nothing is asked, freed or renumbered, and the clipboard is empty.
  struct Case {
    const char *name;
    int icon, r, c;
  };
  const Case cases[] = {{"annotation", IK_NOTE, 3, 3},
                        {"source/sink", IK_SOURCE, 4, 4},
                        {"airflow path", 23, 4, 6},
                        {"supply point", IK_SUPPLY, 5, 8}};
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    int32_t n = 0;
    const void *rec = nullptr;
    if (t.icon == IK_NOTE) {
      Note *x = record(NtLst, "NtLst");
      n = x->nr, rec = x;
    } else if (t.icon == IK_SOURCE) {
      SourceSink *x = record(CssLst, "CssLst");
      x->zone = ZnLst.vec[1];
      n = x->nr, rec = x;
    } else {
      n = t.icon == 23 ? placePath() : record(PthLst, "PthLst")->nr;
      rec = PthLst.vec[n];
    }
    cur().sketch(t.r, t.c) = (uint8_t)t.icon;
    cur().paths(t.r, t.c) = n;
    ui.questions.clear();
    ProjectModified = 0;
    at(t.r, t.c);
    ASSERT_EQ(ClipboardCut(), 1);
    EXPECT_EQ(ClipboardPaste(), 1);
    EXPECT_EQ(cur().sketch(t.r, t.c), t.icon);
    EXPECT_EQ(cur().paths(t.r, t.c), n);
    const void *now = t.icon == IK_NOTE     ? (const void *)NtLst.vec[n]
                      : t.icon == IK_SOURCE ? (const void *)CssLst.vec[n]
                                            : (const void *)PthLst.vec[n];
    EXPECT_EQ(now, rec);
    EXPECT_TRUE(ui.questions.empty()) << ui.questions.front();
    EXPECT_EQ(ProjectModified, 0);
    EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
    EXPECT_EQ(IconClipboard.cut, 0);
  }
  EXPECT_EQ(NtLst.count, 1);
  EXPECT_EQ(CssLst.count, 1);
  EXPECT_EQ(PthLst.count, 2);
}

}  // namespace
