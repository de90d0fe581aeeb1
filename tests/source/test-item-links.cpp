// test-item-links: the ties of items to the drawing survive edits and saves. Every example
// and the sketch fixture: each zone icon deleted in turn, and each level pasted onto a new
// top level; then the save's check and the save; the written file read back must have every
// path join the zones its icon stands between and every duct segment end at junctions of
// its own level (the drawing decides, never the records' old pointers). A path left with no
// zone on one side is saved so (0), named by its cell in a NOTE, and the file opens again;
// a path whose drawing has one zone on both sides keeps the zones it had (the reader would
// refuse the file otherwise).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "building-check.h"
#include "levels.h"
#include "level-edit.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-services.h"
#include "test-support.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> projects() {
  std::vector<fs::path> v;
  for (const auto &e : fs::directory_iterator(testPathArg("examples")))
    if (e.path().extension() == ".prj") v.push_back(e.path());
  std::sort(v.begin(), v.end());
  v.push_back(fs::path(fixturePath("sketch-view.prj")));
  return v;
}

/* The zone number a path side must have: the Zones value beside the icon (-1 the ambient,
 * below 1 none = 0). */
int32_t sideZone(const CellSet &s, int r, int c) {
  int32_t z = s.zones(r, c);
  return z == -1 ? -1 : z < 1 ? 0 : z;
}
int32_t zoneNr(const Zone *z) { return z ? z->nr : 0; }
/* The reader leaves no level vector: the level of a number by the list. */
Level *levelNr(int nr) {
  Level *l = LevFirst;
  while (l && l->nr != nr) l = l->next;
  return l;
}

class ItemLinks : public ::testing::Test {
protected:
  ReportCapture capture;
  void SetUp() override { startEditorSession("item-links-user"); }
  void TearDown() override { endEditorSession(); }
  bool open(const fs::path &p) {
    ResetProject();
    return ReadProjectFile(p.string().c_str()) == 1;
  }
  /* Check, save, read back; then every level against its drawing. */
  void expectSavedTiedToDrawing(const std::string &name) {
    ASSERT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    std::string out = testScratchPath(name);
    capture.all.clear();
    bool unplaced = false;
    for (int32_t i = 1; i <= PthLst.count; i++)
      if (PthLst.vec[i] && (!PthLst.vec[i]->from || !PthLst.vec[i]->to)) unplaced = true;
    if (SaveProject(out.c_str()) != 0) {
      // A pasted junction over no upward junction is undefined: the save refuses it by
      // name instead of tying it to another item. A path is never the reason.
      EXPECT_TRUE(capture.all.find("Invalid junction number, duct ") != std::string::npos) << capture.all;
      EXPECT_EQ(capture.all.find(", path "), std::string::npos) << capture.all;
      EXPECT_FALSE(fs::exists(out));
      return;
    }
    EXPECT_EQ(capture.all.find("NOTE Saved with airflow paths tied to no zone") != std::string::npos, unplaced)
        << capture.all;
    capture.all.clear();
    ASSERT_TRUE(open(out)) << capture.all;
    EXPECT_EQ(capture.all.find("ERROR"), std::string::npos) << capture.all;
    int paths = 0;
    for (Level *l = LevFirst; l; l = l->next) {
      SetCurrentLevel(l);
      const CellSet &s = SketchGrid.cur, &b = SketchGrid.below;
      for (int r = 1; r < SketchGrid.rows - 1; r++)
        for (int c = 1; c < SketchGrid.cols; c++) {
          int32_t n = s.paths(r, c);
          int k = s.sketch(r, c);
          if (n <= 0) continue;
          if (k >= 23 && k <= 31) {
            const FlowPath *p = PthLst.vec[n];
            int32_t from = 0, to = 0;
            switch (p->dir) {
            case 1: from = sideZone(s, r + 1, c), to = sideZone(s, r - 1, c); break;
            case 2: from = sideZone(s, r, c - 1), to = sideZone(s, r, c + 1); break;
            case 3: from = l->prev ? sideZone(b, r, c) : 0, to = sideZone(s, r, c); break;
            case 4: from = sideZone(s, r - 1, c), to = sideZone(s, r + 1, c); break;
            case 5: from = sideZone(s, r, c + 1), to = sideZone(s, r, c - 1); break;
            case 6: from = sideZone(s, r, c), to = l->prev ? sideZone(b, r, c) : 0; break;
            }
            if (from != 0 && from == to) {
              // One zone on both sides: the zones it had, never that one twice.
              EXPECT_TRUE(p->from != p->to || !p->from) << name << " level " << l->nr << " path " << n;
            } else {
              EXPECT_EQ(zoneNr(p->from), from) << name << " level " << l->nr << " path " << n;
              EXPECT_EQ(zoneNr(p->to), to) << name << " level " << l->nr << " path " << n;
            }
            paths++;
          } else if (k == 0 && s.ducts(r, c) >= IK_SEGMENT_UP && s.ducts(r, c) <= IK_SEGMENT_LEFT) {
            const DuctSegment *d = DctLst.vec[n];
            for (const Junction *j : {d->from, d->to})
              if (j) EXPECT_EQ(j->level, l) << name << " duct " << n << " ends on another level";
          }
        }
    }
    EXPECT_EQ(paths > 0 || PthLst.count == 0, true) << name;
  }
};

TEST_F(ItemLinks, EachZoneDeletedThenSavedLeavesEveryPathBetweenItsIconsZones) {
  for (const fs::path &p : projects()) {
    SCOPED_TRACE(p.filename().string());
    ASSERT_TRUE(open(p)) << capture.all;
    // Every zone icon's place: level number, row, column.
    struct At {
      int level, row, col;
    };
    std::vector<At> zones;
    for (Level *l = LevFirst; l; l = l->next)
      for (SketchIcon *ic = l->icons; ic; ic = ic->next)
        if (ic->kind == IK_ZONE && ic->nr > 0) zones.push_back({l->nr, ic->row, ic->col});
    for (size_t i = 0; i < zones.size(); i++) {
      ASSERT_TRUE(open(p));
      SetCurrentLevel(levelNr(zones[i].level));
      SetCursorCell(zones[i].row, zones[i].col);
      if (DeleteZoneIcon(0) != 0) continue;  // kept (an occupant stands in it)
      FillZones(SET_CURRENT, 0);
      expectSavedTiedToDrawing("zone-deleted-" + std::to_string(i) + "-" + p.filename().string());
    }
  }
}

TEST_F(ItemLinks, EachLevelPastedOnANewTopLevelIsTiedToItsOwnZonesAndJunctions) {
  for (const fs::path &p : projects()) {
    SCOPED_TRACE(p.filename().string());
    ASSERT_TRUE(open(p)) << capture.all;
    int levels = LevelCount();
    for (int i = 1; i <= levels; i++) {
      ASSERT_TRUE(open(p));
      Level *source = levelNr(i);
      SetCurrentLevel(LevLast);
      InsertBlankLevel(LevLast, source->delHt);
      PasteLevel(source);
      StoreLevelIcons(Levels.current);
      CompleteLevelChange();
      expectSavedTiedToDrawing("level-pasted-" + std::to_string(i) + "-" + p.filename().string());
    }
  }
}

/* Open, the save's check, Save, open again: whatever a save writes opens again without an
 * ERROR. full.prj and the older-version fixtures draw paths whose two sides the relink
 * finds in one zone (or the ambient on both): the relink leaves those paths' zones as
 * they were and names them in a NOTE, on the reader's own rule. */
TEST_F(ItemLinks, OpenCheckSaveAlwaysWritesAFileThatOpensAgain) {
  std::vector<fs::path> files = {fs::path(fixturePath("full.prj"))};
  for (const char *v : {"1.0", "2.0", "2.1", "2.2", "2.3", "2.4", "3.0", "3.1", "3.2", "3.3"})
    files.push_back(fs::path(fixturePath(std::string("upgrade-") + v + ".prj")));
  int kept = 0;
  for (const fs::path &p : files) {
    SCOPED_TRACE(p.filename().string());
    // An old file is upgraded beside the scratch copy, never beside the fixture.
    fs::path copy = testScratchPath("reopen-in-" + p.filename().string());
    fs::copy_file(p, copy, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(open(copy)) << capture.all;
    capture.all.clear();
    ASSERT_EQ(BuildingCheck(0), 0) << capture.all;
    if (capture.all.find("the drawing puts one zone on both sides") != std::string::npos) kept++;
    for (int32_t i = 1; i <= PthLst.count; i++)
      if (const FlowPath *path = PthLst.vec[i]) EXPECT_EQ(PathZonesFault(path->from, path->to), nullptr) << i;
    StoreLevelIcons(Levels.current);
    std::string out = testScratchPath("reopen-" + p.filename().string());
    ASSERT_EQ(SaveProject(out.c_str()), 0) << capture.all;
    capture.all.clear();
    ASSERT_TRUE(open(out)) << capture.all;
    EXPECT_EQ(capture.all.find("ERROR"), std::string::npos) << capture.all;
  }
  EXPECT_GT(kept, 0);  // the case is met: some fixture draws such a path
}

TEST_F(ItemLinks, ATerminalsDuctAreaFollowsItsDuctAtTheRelink) {
  // corridor-duct's two terminals end ducts of the elements 2 (dct_cmf) and 1 (dct_dwc), both
  // of 0.2 m diameter: pi 0.1^2 = 0.0314159 m2, whatever the terminals held before.
  ASSERT_TRUE(open(fs::path(examplePath("corridor-duct.prj"))));
  JctLst.vec[1]->term.Ad = 0.5f;
  JctLst.vec[3]->term.Ad = 0.0f;
  ASSERT_EQ(BuildingCheck(0), 0);
  EXPECT_FLOAT_EQ(JctLst.vec[1]->term.Ad, 0.0314159f);
  EXPECT_FLOAT_EQ(JctLst.vec[3]->term.Ad, 0.0314159f);
  EXPECT_FLOAT_EQ(JctLst.vec[2]->term.Ad, 0.0f);  // a junction has no duct area of its own
}

}  // namespace
