// test-ctrl-super: control super elements and super nodes over a 9 x 14 building level and
// the 58 x 66 super sketchpad: new element names, input and output sub-nodes, packing an
// element's sketch (a node on two icons, numbers outside the list), Create Super Node and
// the deletion of the super node, and a save while the element dialog is open.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CUTILS.h"
#include "building-check.h"
#include "ctrl-draw.h"
#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "ctrl-super.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "prj-read-util.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "sketch-port.h"
#include "test-support.h"

namespace {

class CtrlSuper : public ::testing::Test {
protected:
  ReportCapture capture;
  Prompts savedPrompts = prompts;
  void SetUp() override {
    SketchView.rows = 9;
    SketchView.cols = 14;
    AllocSketchArrays();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
    sketchPort = SketchPort{};
    prompts.ask = [](int, const char *) { return 1; };
    ResetCtrlLists();
  }
  void TearDown() override {
    FinishSuperEditing();
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
    sketchPort = SketchPort{};
    prompts = savedPrompts;
  }
  static void icon(Level *l, int kind, int row, int col, int32_t nr) {
    SketchIcon *last = l->icons;
    while (last && last->next) last = last->next;
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) l->icons = ic;
    ic->kind = (uint8_t)kind;
    ic->row = (int16_t)row;
    ic->col = (int16_t)col;
    ic->nr = nr;
  }
  /* An element whose constant feeds its output "Out" (a split), drawn as a link. */
  static ControlSuperElement *element(void) {
    ControlSuperElement *se = NewCtrlSuperElement(1);
    CtrlEditMode = 2;
    UseElementList(se);
    ControlNode n = {};
    n.kind = 2;
    n.data = NewCtrlKindData(2);
    snprintf(n.name, sizeof n.name, "<none>");
    int32_t a = AddCtrlNode(&n);
    n = {};
    n.kind = 6;
    n.n = 1;
    snprintf(n.name, sizeof n.name, "Out");
    int32_t b = AddCtrlNode(&n);
    se->outNode = se->nodes[b];
    icon(se->sketch, 185, 2, 2, a);
    icon(se->sketch, 170, 2, 3, a);
    icon(se->sketch, 178, 2, 6, a);
    icon(se->sketch, 188, 2, 7, b);
    CtrlEditMode = 0;
    UseBuildingList();
    return se;
  }
  static std::vector<std::tuple<int, int, int, int>> icons(const Level *l) {
    std::vector<std::tuple<int, int, int, int>> v;
    for (const SketchIcon *ic = l->icons; ic; ic = ic->next) v.emplace_back(ic->kind, ic->row, ic->col, ic->nr);
    return v;
  }
};

TEST_F(CtrlSuper, ElementNamesAndEnds) {
  EXPECT_STREQ(NewCtrlSuperElement(1)->head.name, "SE_1");
  EXPECT_STREQ(NewCtrlSuperElement(0)->head.name, "SE_2");
  EXPECT_STREQ(NewCtrlSuperElement(0)->head.name, "SE_3");
  ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(SELst.sorted.first);
  DeleteElement(&SELst.sorted, &se->head);  // SE_1 gone: three would be next, SE_3 is taken
  EXPECT_STREQ(NewCtrlSuperElement(0)->head.name, "SE_4");
  ControlSuperElement *e = element();
  EXPECT_EQ(SetElementEnd(e, "Out", 1), 1);  // the output cannot be the input too
  EXPECT_TRUE(capture.contains("Input and Output subnodes must be different."));
  EXPECT_EQ(e->inNode, nullptr);
  std::vector<std::string> rows;
  int sel = -1;
  EXPECT_EQ(FillSubNodeCombo(e, e->outNode, 0, 1, rows, &sel), e->outNode);
  EXPECT_EQ(rows, (std::vector<std::string>{"Out"}));
  FillSubNodeCombo(e, nullptr, 1, 0, rows, &sel);
  EXPECT_EQ(rows, (std::vector<std::string>{" <none>", "Out"}));
  FillSubNodeCombo(e, nullptr, 0, 1, rows, &sel);
  EXPECT_EQ(rows, (std::vector<std::string>{" <required>", "Out"}));
}

/* The reader leaves an element's node vector in the project pool: adding nodes past its end
 * grows it into the pool too, and packing replaces it there; neither hands pool memory to
 * the heap's free. */
TEST_F(CtrlSuper, AnElementReadFromAFileGrowsAndPacksInThePool) {
  ControlSuperElement *se = NewCtrlSuperElement(1);
  se->nodes = prjVec<ControlNode *>(&PrjPool, 1, 2, "SEnodes");
  se->nn = 0;
  CtrlEditMode = 2;
  UseElementList(se);
  for (int i = 0; i < 3; i++) {
    ControlNode n = {};
    n.kind = 2;
    n.data = NewCtrlKindData(2);
    snprintf(n.name, sizeof n.name, "<none>");
    EXPECT_EQ(AddCtrlNode(&n), i + 1);
  }
  EXPECT_EQ(se->nn, 3);
  EXPECT_GE(se->nodes.hi, 3);
  PackSuperElement(se);
  EXPECT_EQ(se->nn, 0);  // no icon carries them: packed away
  UseBuildingList();
  CtrlEditMode = 0;
}

TEST_F(CtrlSuper, PackChainsEachNodeOnceAndDropsNumbersOutsideTheList) {
  ControlSuperElement *se = element();
  // A third node no icon carries, the output on a second icon, an icon numbered 9.
  CtrlEditMode = 2;
  UseElementList(se);
  ControlNode n = {};
  n.kind = 9;
  AddCtrlNode(&n);
  CtrlEditMode = 0;
  UseBuildingList();
  icon(se->sketch, 185, 5, 5, 2);
  icon(se->sketch, 185, 6, 6, 9);
  EXPECT_EQ(CheckSuperElement(se, 0), 1);  // the icon numbered 9 stands for no node
  PackSuperElement(se);
  EXPECT_EQ(se->nn, 2);
  EXPECT_EQ(se->nodes[1]->kind, 2);
  EXPECT_EQ(se->nodes[2], se->outNode);
  std::vector<int> numbers;
  for (const SketchIcon *ic = se->sketch->icons; ic; ic = ic->next) numbers.push_back(ic->nr);
  EXPECT_EQ(numbers, (std::vector<int>{1, 1, 1, 2, 2, 0}));
}

TEST_F(CtrlSuper, CreateSuperNodeAndDeleteIt) {
  ControlSuperElement *se = element();
  SketchGrid.cur.links(4, 4) = 185;
  StoreLevelIcons(Levels.current);
  ASSERT_EQ(BeginNewSuperNode(4, 4), 1);
  EXPECT_EQ(SketchGrid.rows, SUPER_ROWS);
  EXPECT_EQ(CtrlEditMode, 2);
  EXPECT_EQ(CheckSuperElement(se, 0), 0);
  EXPECT_EQ(se->nodes[2]->pc1, se->nodes[1]);  // the element's sketch wired
  int32_t nr = CreateSuperNode("Ctl");
  ASSERT_EQ(nr, 1);
  ASSERT_EQ(CtLst.count, 3);  // the super node, then a copy of each of the element's nodes
  const CtrlSup *d = static_cast<const CtrlSup *>(CtLst.vec[1]->data);
  EXPECT_EQ(CtLst.vec[1]->kind, CTRL_SUP);
  EXPECT_EQ(d->sub[1], CtLst.vec[2]);
  EXPECT_EQ(d->outNode, CtLst.vec[3]);
  EXPECT_STREQ(CtLst.vec[1]->name, "Ctl");
  EXPECT_STREQ(CtLst.vec[3]->name, "Ctl");
  EXPECT_STREQ(CtLst.vec[2]->name, "<none>");
  EXPECT_EQ(CtLst.vec[3]->pc1, CtLst.vec[2]);  // the copies wired among themselves
  EXPECT_NE(CtLst.vec[2]->data, se->nodes[1]->data);
  EXPECT_EQ(se->head.used, 1);
  EXPECT_EQ(CtrlEditMode, 1);
  EXPECT_EQ(FinishSuperNode(1, "Ctl", "Two\nlines"), 0);
  EXPECT_STREQ(CtLst.vec[1]->desc, "Two lines");
  EXPECT_EQ(CtrlEditMode, 0);
  EXPECT_EQ(SketchGrid.rows, 9);
  EXPECT_EQ(SketchGrid.cur.links(4, 4), 187);
  EXPECT_EQ(SketchGrid.cur.ctrls(4, 4), 1);
  SetCursorCell(4, 4);
  EXPECT_EQ(DeleteCtrlIcon(0), 0);
  EXPECT_EQ(SketchGrid.cur.links(4, 4), 0);
  for (int32_t i = 1; i <= 3; i++) EXPECT_EQ(CtLst.vec[i], nullptr) << i;
  EXPECT_EQ(se->head.used, 0);
}

/* Data > Controls > Super Elements in a project without elements shows a new "SE_1"; OK
 * with nothing done leaves the project without elements, while one drawn, described or
 * renamed stays, and an element the project had is never dropped. */
TEST_F(CtrlSuper, APlainOkAddsNoElement) {
  struct Case {
    const char *what;
    void (*edit)(ControlSuperElement *se);
    bool kept;
  } cases[] = {
      {"nothing done", [](ControlSuperElement *) {}, false},
      {"a node drawn", [](ControlSuperElement *) { SketchGrid.cur.links(10, 10) = 185; }, true},
      {"described", [](ControlSuperElement *se) { snprintf(se->desc, sizeof se->desc, "%s", "mixing box"); }, true},
      {"renamed", [](ControlSuperElement *se) { snprintf(se->head.name, sizeof se->head.name, "%s", "Mix"); }, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(SELst.sorted.first, nullptr);
    ASSERT_EQ(SuperElementsCommand(), 1);
    ControlSuperElement *se = ShownElement;
    ASSERT_NE(se, nullptr);
    EXPECT_STREQ(se->head.name, "SE_1");
    c.edit(se);
    EXPECT_EQ(SuperElementsCommand(), 0);   // OK
    EXPECT_EQ(ShownElement, nullptr);
    EXPECT_EQ(SELst.sorted.first != nullptr, c.kept);
    if (c.kept) {
      // Kept: entering and leaving again changes nothing.
      ASSERT_EQ(SuperElementsCommand(), 1);
      EXPECT_EQ(ShownElement, se);
      EXPECT_EQ(SuperElementsCommand(), 0);
      EXPECT_EQ(SELst.sorted.first, &se->head);
      EXPECT_EQ(se->head.next, nullptr);
      DeleteElement(&SELst.sorted, &se->head);
    }
  }
}

TEST_F(CtrlSuper, SaveWhileTheElementDialogIsOpenKeepsTheBuildingsIcons) {
  Level *l = Levels.current;
  SketchGrid.cur.links(2, 2) = 185;
  SketchGrid.cur.links(6, 6) = 185;
  StoreLevelIcons(l);
  auto before = icons(l);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(SuperElementsCommand(), 1);
  ASSERT_NE(ShownElement, nullptr);
  ControlSuperElement *se = ShownElement;
  EXPECT_EQ(SketchGrid.rows, SUPER_ROWS);
  SketchGrid.cur.links(10, 10) = 185;  // drawn in the element
  BuildingCheck(0);                    // Save: the element is left as OK leaves it first
  EXPECT_EQ(ShownElement, nullptr);
  EXPECT_EQ(SuperPad.active, 0);
  EXPECT_EQ(CtrlEditMode, 0);
  EXPECT_EQ(SketchGrid.rows, 9);
  EXPECT_EQ(icons(l), before);
  ASSERT_NE(se->sketch->icons, nullptr);
  EXPECT_EQ(se->sketch->icons->kind, 185);
  EXPECT_EQ(se->sketch->icons->row, 10);
}

}  // namespace
