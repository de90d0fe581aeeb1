// test-paths: the path list (store over a listed record, the free chain, count + 1 numbers),
// the defaults of a new path by the walls and zones around it (a picture of two rooms),
// fan icons by direction, the sub-paths of a super element path through new, edit,
// delete, copy, relink and a chain edit, their numbering right after the parent, and a
// project read with its sub-paths, edited, pasted and saved.
#include <algorithm>
#include <cstring>
#include <string>

#include "CUTILS.h"
#include "afe-kinds.h"
#include "building-check.h"
#include "fake-ports.h"
#include "icon-clipboard.h"
#include "item-links.h"
#include "item-sheets.h"
#include "paths.h"
#include "prj-afe.h"
#include "prj-text.h"
#include "project-pack.h"
#include "sketch-ascii.h"
#include "sketch-items.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"
#include "level-edit.h"

namespace {

/* What the scripted sheet does: answer (1 OK), and a change made to the path before. */
struct PathScript {
  int answer = 1;
  int calls = 0;
  FlowPath seen{};
  FlowElement *elem = nullptr;  // given to the path when set
};
PathScript *script;

int scriptedSheet(void *, FlowPath *p) {
  script->calls++;
  script->seen = *p;
  if (script->elem) p->elem = script->elem;
  return script->answer;
}

/* Two rooms on a 12 x 14 grid: room 1 (cells 3..5 x 3..7) beside a room whose zone is not
 * defined (0); the ambient (-1) around, wall cells -3. */
const Picture twoRoomWalls = {
    "..............", "..............", "..+-----+---+.", "..|.....|...|.", "..|.....|...|.", "..|.....|...|.",
    "..+-----+---+.", "..............", "..............", "..............", "..............", ".............."};
const Picture twoRoomZones = {
    "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa", "aa###########a", "aa#11111#000#a", "aa#11111#000#a", "aa#11111#000#a",
    "aa###########a", "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa", "aaaaaaaaaaaaaa"};

void setZones(const Picture &p) {
  for (int r = 0; r < (int)p.size(); r++)
    for (int c = 0; c < (int)p[r].size(); c++) {
      const char k = p[r][c];
      SketchGrid.cur.zones(r, c) = k == 'a' ? -1 : k == '#' ? -3 : k - '0';
    }
}

class Paths : public SketchToolsTest {
protected:
  PathScript sheet;
  Zone *room = nullptr;
  FlowElement orifice{}, door{}, fan{}, super3{}, leak{};
  AfeSupData chain{};
  AfeSubElement sub[4]{};
  WeekSchedule week{};
  Filter filter{};

  void SetUp() override {
    SketchToolsTest::SetUp();
    script = &sheet;
    itemSheets.path = scriptedSheet;
    room = record(ZnLst, "ZnLst");
    SetWalls(twoRoomWalls);
    setZones(twoRoomZones);
    Levels.current->delHt = 3.0f;
    orifice.kind = AFE_PLR_ORFC;
    orifice.icon = 23;
    leak.kind = AFE_PLR_LEAK1;
    leak.icon = 24;
    door.kind = AFE_DOR_DOOR;
    door.icon = 25;
    fan.kind = AFE_FAN_CVF;
    fan.icon = 28;
    // A super element of three: orifice at +0.5 m filtered, leak at 0 schedulable, door at -1 m.
    sub[0] = AfeSubElement{&sub[1], &orifice, 1, 0.5f, 1, false};
    sub[1] = AfeSubElement{&sub[2], &leak, 2, 0.0f, 0, true};
    sub[2] = AfeSubElement{nullptr, &door, 3, -1.0f, 0, false};
    chain.count = 3;
    chain.first = &sub[0];
    super3.kind = AFE_SUP_AFE;
    super3.icon = 23;
    super3.data = &chain;
  }
  void TearDown() override {
    itemSheets.path = NoPathSheet;
    script = nullptr;
    SketchToolsTest::TearDown();
  }
  /* A path icon at (r, c), defined through the sheet with elem; its number (0 cancelled). */
  int32_t place(int r, int c, FlowElement *elem) {
    cur().sketch(r, c) = IK_PATH;
    sheet.elem = elem;
    if (!DefineItem(ITEM_PATH, nullptr, ItemAt{r, c, IK_PATH, 0})) return 0;
    return cur().paths(r, c);
  }
  int edit(int r, int c) { return EditItem(ITEM_PATH, nullptr, ItemAt{r, c, cur().sketch(r, c), cur().paths(r, c)}); }
  static int livePaths() {
    int n = 0;
    for (int32_t i = 1; i <= PthLst.count; i++) n += PthLst.vec[i] != nullptr;
    return n;
  }
};

TEST_F(Paths, DefaultsFollowTheWallsAndZonesAround) {
  struct Case {
    int row, col;
    int dir;
    Zone *from, *to;
    float relHt;
  } cases[] = {
      {2, 5, 4, room, room, 1.5f},          // top wall, the ambient above: from the ambient
      {6, 5, 1, nullptr, room, 1.5f},       // bottom wall, the ambient below: again from it
      {4, 2, 2, nullptr, room, 1.5f},       // left wall: left to right
      {4, 12, 5, nullptr, nullptr, 1.5f},   // right wall, ambient to the right; the room left undefined
      {4, 8, 2, room, nullptr, 1.5f},       // between room 1 and a room without zone
      {9, 5, 6, nullptr, nullptr, 1.5f},    // an ambient cell, no level below
      {4, 5, 3, nullptr, room, 0.0f},       // inside the room
      {2, 2, 3, nullptr, nullptr, 0.0f},    // a wall corner cell (-3): no zone
  };
  cases[0].from = &AmbientZone;
  cases[1].from = &AmbientZone;
  cases[2].from = &AmbientZone;
  cases[3].from = &AmbientZone;
  cases[5].from = &AmbientZone;
  PrjRunControl.ud = 1;
  PrjRunControl.uf = 3;
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.row) + "," + std::to_string(k.col));
    FlowPath p;
    DefaultPathAt(&p, k.row, k.col);
    EXPECT_EQ(p.dir, k.dir);
    EXPECT_EQ(p.from, k.from);
    EXPECT_EQ(p.to, k.to);
    EXPECT_FLOAT_EQ(p.relHt, k.relHt);
    EXPECT_FLOAT_EQ(p.mult, 1.0f);
    EXPECT_FLOAT_EQ(p.wazm, -1.0f);
    EXPECT_EQ(p.clr, -1);
    EXPECT_EQ(p.u[PU_XY], 1);
    EXPECT_EQ(p.u[PU_H], 1);
    EXPECT_EQ(p.u[PU_P], 1);
    EXPECT_EQ(p.u[PU_F], 3);
    EXPECT_EQ(p.cfdData[0] + p.cfdData[1] + p.cfdData[2], 3);
    EXPECT_EQ(p.elem, nullptr);
    EXPECT_EQ(p.f, 0);
  }
  // With a level below, a floor path joins the zone of the same cell there (another zone:
  // a path from a zone to itself is none the reader takes, and the path keeps no zone).
  Zone *below = record(ZnLst, "ZnLst");
  levelAbove();
  SetWalls(twoRoomWalls);
  setZones(twoRoomZones);
  SketchGrid.below.zones(4, 5) = below->nr;
  FlowPath p;
  DefaultPathAt(&p, 4, 5);
  EXPECT_EQ(p.dir, 3);
  EXPECT_EQ(p.from, below);
  EXPECT_EQ(p.to, room);
  SketchGrid.below.zones(4, 5) = room->nr;
  FlowPath self;
  DefaultPathAt(&self, 4, 5);
  EXPECT_EQ(self.from, nullptr);
  EXPECT_EQ(self.to, nullptr);
}

TEST_F(Paths, FanIconsByDirectionAndTheElementFollows) {
  const int expected[7] = {0, 30, 28, 30, 31, 29, 31};
  for (int kind : {AFE_FAN_CMF, AFE_FAN_CVF, AFE_FAN_FAN})
    for (int dir = 1; dir <= 6; dir++) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(dir));
      fan.kind = (int16_t)kind;
      FlowPath p{};
      p.elem = &fan;
      p.dir = (uint8_t)dir;
      p.icn = 23;
      SetPathIconKind(&p);
      EXPECT_EQ(p.icn, expected[dir]);
      EXPECT_EQ(fan.icon, expected[dir]);
    }
  // Outside 1..6 the element takes the path's icon; other elements are left alone.
  FlowPath p{};
  p.elem = &fan;
  p.icn = 29;
  SetPathIconKind(&p);
  EXPECT_EQ(fan.icon, 29);
  p.elem = &orifice;
  p.dir = 2;
  p.icn = 23;
  SetPathIconKind(&p);
  EXPECT_EQ(p.icn, 23);
  EXPECT_EQ(orifice.icon, 23);
}

TEST_F(Paths, ListStoresInPlaceReusesFreedRecordsAndNumbersOnward) {
  FlowPath a;
  DefaultPathAt(&a, 2, 5);
  a.elem = &orifice;
  const int32_t n1 = AddPath(&a), n2 = AddPath(&a);
  EXPECT_EQ(n1, 1);
  EXPECT_EQ(n2, 2);
  FlowPath *first = PthLst.vec[1];
  EXPECT_EQ(first->level, Levels.current);
  FlowPath b = *first;
  b.mult = 4.0f;
  EXPECT_EQ(PutPath(&b, 1), first);  // same address
  EXPECT_FLOAT_EQ(first->mult, 4.0f);
  FreePath(1);
  EXPECT_EQ(PthLst.vec[1], nullptr);
  // The freed number stays empty; the record comes back for the next path.
  EXPECT_EQ(AddPath(&a), 3);
  EXPECT_EQ(PthLst.vec[3], first);
  FlowPath out{};
  out.mult = 7.0f;
  EXPECT_EQ(GetPath(&out, 1), 1);
  EXPECT_TRUE(reports.contains("ERROR Could not get path 1")) << reports.all;
  EXPECT_FLOAT_EQ(out.mult, 7.0f);
  EXPECT_EQ(GetPath(&out, 3), 0);
  EXPECT_EQ(out.elem, &orifice);
  // Beyond the vector's first 512 slots.
  EXPECT_NE(PutPath(&a, 700), nullptr);
  EXPECT_GE(PthLst.vec.hi, 700);
  EXPECT_EQ(PthLst.vec[3], first);
}

TEST_F(Paths, NewAndEditAtTheIconThroughTheSheet) {
  sheet.answer = 0;
  EXPECT_EQ(place(2, 5, &orifice), 0);
  EXPECT_EQ(sheet.calls, 1);
  EXPECT_EQ(sheet.seen.nr, 0);
  EXPECT_EQ(sheet.seen.dir, 4);
  EXPECT_EQ(PthLst.count, 0);
  sheet.answer = 1;
  const int32_t n = place(2, 5, &fan);
  ASSERT_EQ(n, 1);
  const FlowPath *p = PthLst.vec[1];
  EXPECT_EQ(p->from, &AmbientZone);
  EXPECT_EQ(p->to, room);
  EXPECT_EQ(p->icn, 31);  // a fan blowing in from above
  EXPECT_EQ(cur().sketch(2, 5), 31);
  EXPECT_EQ(ProjectModified, 1);
  // Edit: Cancel keeps everything; OK with another element stores over the same record.
  sheet.answer = 0;
  sheet.elem = &orifice;
  EXPECT_EQ(edit(2, 5), 0);
  EXPECT_EQ(p->elem, &fan);
  sheet.answer = 1;
  EXPECT_EQ(edit(2, 5), 1);
  EXPECT_EQ(PthLst.vec[1], p);
  EXPECT_EQ(p->elem, &orifice);
  EXPECT_EQ(p->icn, 23);
  EXPECT_EQ(cur().sketch(2, 5), 23);
  // An empty slot is refused with its message.
  EXPECT_EQ(EditItem(ITEM_PATH, nullptr, ItemAt{2, 5, 23, 9}), 0);
  EXPECT_TRUE(reports.contains("Could not get path 9")) << reports.all;
}

TEST_F(Paths, SuperElementPathsCarryOneSubPathPerSubElement) {
  room->sched = nullptr;
  sheet.elem = &super3;
  FlowPath *parent = nullptr;
  auto check = [&](const char *when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(SubPathCount(parent), 3);
    for (int k = 0; k < 3; k++) {
      const FlowPath *s = SubPath(parent, k);
      EXPECT_EQ(s->elem, sub[k].elem);
      EXPECT_FLOAT_EQ(s->relHt, parent->relHt + sub[k].value);
      EXPECT_EQ(s->filter, k == 0 ? parent->filter : nullptr);  // the filtered one
      EXPECT_EQ(s->sched, k == 1 ? parent->sched : nullptr);    // the schedulable one
      EXPECT_EQ(s->from, parent->from);
      EXPECT_EQ(s->to, parent->to);
      EXPECT_EQ(s->dir, parent->dir);
      EXPECT_EQ(s->icn, 0);
    }
    EXPECT_EQ(livePaths(), 4);
  };
  const int32_t n = place(2, 5, &super3);
  ASSERT_EQ(n, 1);
  parent = PthLst.vec[1];
  check("new");
  EXPECT_EQ(SubPath(parent, 0)->nr, 2);
  EXPECT_EQ(SubPath(parent, 2)->nr, 4);
  // A second edit (now with a filter and a schedule) keeps three live sub-paths.
  parent->filter = &filter;
  parent->sched = &week;
  EXPECT_EQ(edit(2, 5), 1);
  check("edited");
  // The chain shrinks to two: the surplus sub-path goes; grows to three again.
  sub[1].next = nullptr;
  SyncSubPaths();
  EXPECT_EQ(SubPathCount(parent), 2);
  EXPECT_EQ(livePaths(), 3);
  sub[1].next = &sub[2];
  SyncSubPaths();
  check("chain back to three");
  // Another element: the sub-paths go.
  sheet.elem = &orifice;
  EXPECT_EQ(edit(2, 5), 1);
  EXPECT_EQ(SubPathCount(parent), 0);
  EXPECT_EQ(livePaths(), 1);
  sheet.elem = &super3;
  EXPECT_EQ(edit(2, 5), 1);
  check("super again");
  // Deleting the icon frees all four, and the clipboard that held the path is emptied.
  IconClipboard.kind = CLIP_PATH;
  IconClipboard.item = 1;
  SetCursorCell(2, 5);
  EXPECT_EQ(DeletePathIcon(1), 0);
  EXPECT_EQ(livePaths(), 0);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
}

TEST_F(Paths, SelectionDeletionAsksNothingAndStillRefusesLinkedPaths) {
  place(2, 5, &super3);
  SetCursorCell(2, 5);
  cur().links(2, 6) = 180;  // an arrow into the path's cell
  const size_t asked = ui.questions.size();
  EXPECT_EQ(DeletePathIcon(0), 1);
  EXPECT_EQ(livePaths(), 4);
  cur().links(2, 6) = 0;
  EXPECT_EQ(DeletePathIcon(0), 0);
  EXPECT_EQ(ui.questions.size(), asked);
  EXPECT_EQ(livePaths(), 0);
  // Deleting the level frees a super element path with its sub-paths too.
  place(4, 2, &super3);
  EXPECT_EQ(livePaths(), 4);
  levelAbove();
  SetCurrentLevel(Levels.current->prev);
  {
    FakePorts ports;
    ports.onAsk = [](int, const char *) { return 1; };
    EXPECT_EQ(DeleteLevel(), 1);
  }
  EXPECT_EQ(livePaths(), 0);
}

TEST_F(Paths, CopiesGetSubPathsOfTheirOwn) {
  const int32_t n = place(2, 5, &super3);
  FlowPath *parent = PthLst.vec[n];
  FlowPath copy;
  ASSERT_EQ(GetPath(&copy, n), 0);
  const int32_t m = AddPath(&copy);
  FlowPath *twin = PthLst.vec[m];
  ASSERT_EQ(SubPathCount(twin), 3);
  EXPECT_EQ(SubPathCount(parent), 3);
  for (int k = 0; k < 3; k++) EXPECT_NE(SubPath(twin, k), SubPath(parent, k));
  EXPECT_EQ(livePaths(), 8);
  // Freeing the copy leaves the original's.
  FreePath(m);
  EXPECT_EQ(SubPathCount(parent), 3);
  EXPECT_EQ(livePaths(), 4);
}

TEST_F(Paths, RelinkRederivesZonesAndClearsWindOfAnInteriorPath) {
  const int32_t n = place(4, 8, &super3);
  FlowPath *p = PthLst.vec[n];
  p->f |= PF_WIND;
  p->wPset = 5.0f;
  p->wazm = 90.0f;
  EXPECT_EQ(p->to, nullptr);
  // The room right of the wall becomes zone 2, then the ambient.
  Zone *second = record(ZnLst, "ZnLst");
  for (int r = 3; r <= 5; r++)
    for (int c = 9; c <= 11; c++) cur().zones(r, c) = second->nr;
  RelinkLevelItems();
  EXPECT_EQ(p->from, room);
  EXPECT_EQ(p->to, second);
  EXPECT_EQ(p->f & PF_WIND, 0);
  EXPECT_FLOAT_EQ(p->wPset, 0.0f);
  EXPECT_FLOAT_EQ(p->wazm, -1.0f);
  EXPECT_EQ(SubPath(p, 2)->to, second);  // the sub-paths follow
  EXPECT_EQ(SubPath(p, 2)->f & PF_WIND, 0);
  for (int r = 3; r <= 5; r++)
    for (int c = 9; c <= 11; c++) cur().zones(r, c) = -1;
  p->f |= PF_WIND;
  RelinkLevelItems();
  EXPECT_EQ(p->to, &AmbientZone);
  EXPECT_EQ(p->f & PF_WIND, PF_WIND);  // an envelope path keeps its wind
}

TEST_F(Paths, RenumberingPutsSubPathsRightAfterTheirParent) {
  const int32_t a = place(2, 5, &orifice);   // 1
  const int32_t s = place(6, 5, &super3);    // 2, sub-paths 3..5
  const int32_t b = place(4, 2, &orifice);   // 6
  FreePath(a);
  ASSERT_EQ(s, 2);
  ASSERT_EQ(b, 6);
  StoreLevelIcons(Levels.current);
  RenumberItems();
  EXPECT_EQ(PthLst.count, 5);
  int32_t parentNr = 0;
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (PthLst.vec[i]->elem == &super3) parentNr = i;
  ASSERT_GE(parentNr, 1);
  const FlowPath *parent = PthLst.vec[parentNr];
  for (int k = 0; k < 3; k++) EXPECT_EQ(SubPath(parent, k)->nr, parentNr + 1 + k);
}

/* ---- a project with a super element path, read, edited, pasted and saved ---- */

/* small.prj with a fifth element: a super element of the orifice and the mass flow power
 * law (the second at +0.5 m, filtered), path 1 on it drawn on the wall, paths 2 and 3 its
 * sub-paths; path 4 a plain path. */
std::string superProject(void) {
  const std::string elements =
      "5 ! flow elements:\n"
      "1 23 plr_orfc Orifice\norifice area 0.01 m2\n 2e-06 0.01 0.5 0.01 0.1128 0.6 30 0 0\n"
      "2 23 plr_qcn Qcn\nvolume flow power law\n 1e-06 0.001 0.5\n"
      "3 23 srv_tkb SelfReg\nself-regulating vent\n 0.01 10 0.1 0 0\n"
      "4 23 plr_fcn Fcn\nmass flow power law\n 1e-06 0.002 0.6\n"
      "5 23 sup_afe Pair\nan orifice over a crack\n 2 0 0\n  1 0 0\n  4 0.5 1\n"
      "-999\n";
  const std::string paths =
      "4 ! flow paths:\n"
      "   1    0   1  -1   5   0   0   0   0   0   1   0.000   0.000   1.500 1 0 0 0 0 0 0  23  1 -1 0 0 0 0 0 0\n"
      "   2    0   1  -1   1   0   0   0   0   0   1   0.000   0.000   1.500 1 0 0 0 0 0 0   0  1 -1 0 0 0 0 0 0\n"
      "   3    0   1  -1   4   0   0   0   0   0   1   0.000   0.000   2.000 1 0 0 0 0 0 0   0  1 -1 0 0 0 0 0 0\n"
      "   4    0   1   2   2   0   0   0   0   0   1   0.000   0.000   1.000 1 0 0 0 0 0 0  23  2 -1 0 0 0 0 0 0\n"
      "-999\n";
  return projectText({{"flow elements", elements},
                      {"flow paths", paths},
                      {"levels plus icon data", levels({{{23, 5, 8, 1}, {23, 8, 5, 4}}})}});
}

/* The path lines of a saved project: element number and relative height of each. */
std::vector<std::pair<int, std::string>> pathLines(const std::string &text) {
  std::vector<std::pair<int, std::string>> out;
  const std::string section = sectionOf(text, "flow paths");
  size_t at = 0;
  while ((at = section.find('\n', at)) != std::string::npos) {
    const size_t end = section.find('\n', at + 1);
    if (end == std::string::npos) break;
    const std::string line = section.substr(at + 1, end - at - 1);
    at = end;
    if (line.empty() || line[0] == '!' || line[0] == '-') continue;
    int nr, f, n, m, e;
    if (sscanf(line.c_str(), "%d %d %d %d %d", &nr, &f, &n, &m, &e) == 5) out.push_back({e, line});
  }
  return out;
}

/* run stands in v as consecutive entries. */
bool holdsRun(const std::vector<int> &v, const std::vector<int> &run) {
  return std::search(v.begin(), v.end(), run.begin(), run.end()) != v.end();
}

struct PathProject : ::testing::Test {
  FakePorts ports;
  ReportCapture reports;
  PathScript sheet;
  void SetUp() override {
    startEditorSession("paths");
    script = &sheet;
    itemSheets.path = scriptedSheet;
    ports.onAsk = [](int, const char *) { return 1; };
  }
  void TearDown() override {
    itemSheets.path = NoPathSheet;
    script = nullptr;
    endEditorSession();
  }
  /* The building check renumbers (as a save from the menu does), then the project is
   * written; the element number of each path line. Elements are numbered by name: Fcn 1,
   * Orifice 2, Pair 3, Qcn 4, SelfReg 5. */
  static std::vector<int> savedElements(const std::string &name) {
    BuildingCheck(0);
    std::string text;
    EXPECT_EQ(saveProjectAs(name, &text), 0);
    std::vector<int> e;
    for (auto &l : pathLines(text)) e.push_back(l.first);
    return e;
  }
};

TEST_F(PathProject, OneSetOfSubPathsThroughReadEditPasteAndSave) {
  ASSERT_EQ(readProjectText("super-paths.prj", superProject()), 0) << reports.all;
  SetCurrentLevel(LevFirst);
  FlowPath *parent = PthLst.vec[1];
  ASSERT_EQ(SubPathCount(parent), 2);  // taken back from the file
  EXPECT_EQ(SubPath(parent, 0), PthLst.vec[2]);
  // Edited and saved: still exactly two sub-paths, right after their parent.
  EXPECT_EQ(EditItem(ITEM_PATH, nullptr, ItemAt{8, 5, 23, 1}), 1);
  const std::vector<int> edited = savedElements("edited.prj");
  EXPECT_EQ(edited.size(), 4u);
  EXPECT_TRUE(holdsRun(edited, {3, 2, 1}));
  // A pasted level: the copy brings two sub-paths of its own; edits of either path keep
  // two each.
  Level *ground = Levels.current;
  InsertBlankLevel(ground, 3.0f);
  PasteLevel(ground);
  EXPECT_EQ(EditItem(ITEM_PATH, nullptr, ItemAt{8, 5, SketchGrid.cur.sketch(8, 5), SketchGrid.cur.paths(8, 5)}), 1);
  SetCurrentLevel(ground);
  EXPECT_EQ(EditItem(ITEM_PATH, nullptr, ItemAt{8, 5, SketchGrid.cur.sketch(8, 5), SketchGrid.cur.paths(8, 5)}), 1);
  const std::vector<int> twice = savedElements("pasted.prj");
  EXPECT_EQ(std::count(twice.begin(), twice.end(), 3), 2);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), 2), 2);
  EXPECT_EQ(std::count(twice.begin(), twice.end(), 1), 2);
  EXPECT_EQ(twice.size(), 8u);
  for (size_t i = 0; i < twice.size(); i++)
    if (twice[i] == 3) {
      ASSERT_LT(i + 2, twice.size());
      EXPECT_EQ(twice[i + 1], 2);
      EXPECT_EQ(twice[i + 2], 1);
    }
}

TEST_F(PathProject, ChainEditedToThreeMembersIsSavedWithThreeSubPaths) {
  ASSERT_EQ(readProjectText("super-chain.prj", superProject()), 0) << reports.all;
  SetCurrentLevel(LevFirst);
  FlowElement *pair = PthLst.vec[1]->elem;
  ASSERT_EQ(pair->kind, AFE_SUP_AFE);
  // The chain as the super element dialog leaves it after an Add: a third member, the
  // self-regulating vent at +1 m.
  AfeSubElement *third = static_cast<AfeSubElement *>(blk_alc(&PrjPool, sizeof(AfeSubElement), "ped"));
  *third = AfeSubElement{nullptr, reinterpret_cast<FlowElement *>(FindElement(AfeSorted.first, "SelfReg")), 3,
                          1.0f, 0, false};
  afeSup(pair)->first->next->next = third;
  afeSup(pair)->count = 3;
  const std::vector<int> saved = savedElements("chain.prj");
  EXPECT_EQ(saved.size(), 5u);
  EXPECT_TRUE(holdsRun(saved, {3, 2, 1, 5}));
  std::string text;
  saveProjectAs("chain.prj", &text);
  // The third sub-path (SelfReg, 5) stands 1 m above its parent (1.5 m).
  for (const auto &l : pathLines(text)) {
    if (l.first != 5) continue;
    float relHt = 0.0f;
    sscanf(l.second.c_str(), "%*d %*d %*d %*d %*d %*d %*d %*d %*d %*d %*d %*f %*f %f", &relHt);
    EXPECT_FLOAT_EQ(relHt, 2.5f);
  }
}

}  // namespace
