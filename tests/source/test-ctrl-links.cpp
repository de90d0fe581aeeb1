// test-ctrl-links: the control layer on a 9 x 14 grid: the kind chooser's enabling, laying
// links from traced cells (refusals, pieces, arrows, crossings, input rules), wiring into
// nodes and items, deleting links, nodes and phantoms, deleting a network over two levels,
// rings of pieces read from a file, and the sensors of deleted items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building-check.h"
#include "ctrl-draw.h"
#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "ducts.h"
#include "editor-services.h"
#include "fake-ports.h"
#include "levels.h"
#include "paths.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-ascii.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-services.h"
#include "test-support.h"
#include "zones.h"

namespace {

std::vector<std::string> questions;
std::vector<int> answers;  // answers to the questions in turn; 1 once they run out

int ask(int, const char *q) {
  questions.push_back(q);
  if (answers.empty()) return 1;
  int a = answers.front();
  answers.erase(answers.begin());
  return a;
}

int chosenButton = CTRL_CANCEL, chooserArrows = -1;
bool dataDialogOk = true;

class CtrlLinks : public ::testing::Test {
protected:
  ReportCapture capture;
  FakePorts ports;
  void SetUp() override {
    questions.clear();
    answers.clear();
    SketchView.rows = 9;
    SketchView.cols = 14;
    AllocSketchArrays();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
    sketchPort = SketchPort{};
    ports.onAsk = ask;
    CtrlEditMode = 0;
    UseBuildingList();
    chosenButton = CTRL_CANCEL;
    chooserArrows = -1;
    dataDialogOk = true;
    ctrlPort.chooser = [](void *, int arrows) {
      chooserArrows = arrows;
      return chosenButton;
    };
    ctrlPort.dataDialog = [](void *, ControlNode *, bool) { return dataDialogOk; };
  }
  void TearDown() override {
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
    sketchPort = SketchPort{};
  }

  static CellSet &g() { return SketchGrid.cur; }

  /* The cells marked '#' traced, then the link laid from start to end. */
  static int lay(const Picture &trace, int sr, int sc, int er, int ec) {
    SetTrace(trace);
    int r = PlaceCtrlLink(sr, sc, er, ec);
    if (r == 0) SetTrace(Picture(SketchGrid.rows, std::string(SketchGrid.cols, '.')));
    return r;
  }
  /* A straight link along row r from column c0 to c1 (c0 < c1), or along column c. */
  static int layRow(int r, int c0, int c1) {
    Picture p(SketchGrid.rows, std::string(SketchGrid.cols, '.'));
    for (int c = c0; c <= c1; c++) p[r][c] = '#';
    return lay(p, r, c0, r, c1);
  }
  static int layCol(int c, int r0, int r1) {
    Picture p(SketchGrid.rows, std::string(SketchGrid.cols, '.'));
    for (int r = std::min(r0, r1); r <= std::max(r0, r1); r++) p[r][c] = '#';
    return lay(p, r0, c, r1, c);
  }
  static std::vector<int> rowCodes(int r, int c0, int c1) {
    std::vector<int> v;
    for (int c = c0; c <= c1; c++) v.push_back(g().links(r, c));
    return v;
  }
  /* A node of kind in the building list shown at (r, c); its number. */
  static int32_t node(int kind, int r, int c) {
    ControlNode n = {};
    n.kind = (int16_t)kind;
    n.n = (int16_t)CtrlKindTables[kind].inputs;
    snprintf(n.name, sizeof n.name, "<none>");
    n.data = NewCtrlKindData(kind);
    if (kind >= 23 && kind <= 26) static_cast<CtrlSum *>(n.data)->pc = NewPoolNodeVector(0, 3, "pc");
    int32_t nr = AddCtrlNode(&n);
    if (r >= 0) {
      g().links(r, c) = 185;
      g().ctrls(r, c) = nr;
    }
    return nr;
  }
  template <class T> static T *record(PrjList<T> &l, const char *tag) {
    if (!l.vec) l.vec = alc_v<T *>(1, 512, tag);
    T *rec = static_cast<T *>(blk_alc(&PrjPool, sizeof(T), tag));
    *rec = T{};
    rec->nr = ++l.count;
    l.vec[rec->nr] = rec;
    return rec;
  }
  static Zone *zoneAt(int r, int c) {
    Zone *z = record(ZnLst, "zone");
    g().sketch(r, c) = IK_ZONE;
    g().paths(r, c) = z->nr;
    return z;
  }
  static FlowPath *pathAt(int r, int c) {
    FlowPath *p = record(PthLst, "path");
    g().sketch(r, c) = IK_PATH;
    g().paths(r, c) = p->nr;
    return p;
  }
  static ControlNode *at(int32_t nr) { return CtrlNodeAt(nr); }
};

TEST_F(CtrlLinks, ChooserEnablingByArrowsAndMode) {
  auto on = [](const CtrlChooserPlan &p, int id) { return p.enabled[id - CTRL_BUTTON_FIRST]; };
  auto count = [](const CtrlChooserPlan &p) {
    int n = 0;
    for (bool e : p.enabled) n += e;
    return n;
  };
  // 49 buttons: phantom, 48 kinds (1..48 with the sensor's second entry).
  struct Case {
    int arrows, mode;
    bool straight;
    int enabled, checked;
  } cases[] = {
      {0, 0, true, 49, 1225},   // every button, the sensor too
      {0, 0, false, 48, 1225},  // no single straight piece: no sensor
      {1, 0, true, 43, 1228},   // phantom, schedule, constant, CVF, DVF, sensor off; else on
      {2, 0, true, 20, 1242},   // only the two-input and multi-input kinds
      {4, 0, true, 0, 1242},    // nothing takes four
      {0, 2, true, 44, 1225},   // no super node, values files, schedule or report inside an element
      {1, 2, true, 41, 1229},   // and no report or super node
  };
  for (const Case &c : cases) {
    CtrlChooserPlan p = PlanCtrlChooser(c.arrows, c.straight, c.mode);
    EXPECT_EQ(count(p), c.enabled) << c.arrows << " arrows, mode " << c.mode;
    EXPECT_EQ(p.checked, c.checked) << c.arrows << " arrows, mode " << c.mode;
  }
  CtrlChooserPlan two = PlanCtrlChooser(2, true, 0);
  EXPECT_TRUE(on(two, 1242) && on(two, 1246) && on(two, 1236) && on(two, 1263));
  EXPECT_FALSE(on(two, 1228) || on(two, 1229) || on(two, 1225) || on(two, 1223) || on(two, 1258));
  CtrlChooserPlan three = PlanCtrlChooser(3, true, 0);
  EXPECT_TRUE(on(three, 1246) && on(three, 1249));
  EXPECT_EQ(count(three), 4);
  CtrlChooserPlan inElement = PlanCtrlChooser(0, true, 2);
  EXPECT_FALSE(on(inElement, 1258) || on(inElement, 1226) || on(inElement, 1227) || on(inElement, 1224) ||
               on(inElement, 1228));
  EXPECT_TRUE(on(inElement, 1223) && on(inElement, 1225));
}

TEST_F(CtrlLinks, LinkLengthsAndPieces) {
  // Three cells are refused; four rightward from an empty cell to an empty cell lay a node,
  // the first piece, the arrow and a node.
  EXPECT_EQ(layRow(2, 2, 4), 1);
  EXPECT_TRUE(capture.contains("Need longer link to show link icons"));
  EXPECT_EQ(rowCodes(2, 2, 4), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(layRow(2, 2, 5), 0);
  EXPECT_EQ(rowCodes(2, 2, 5), (std::vector<int>{185, 170, 178, 185}));
  // Leftward and downward: the first piece of a leftward link is the plain line; a turn
  // in the middle takes its corner.
  EXPECT_EQ(lay({"..............", "..............", "..............", "..............",
                 "....######....", ".........#....", ".........#....", "..............", ".............."},
                4, 4, 6, 9),
            0);
  EXPECT_EQ(rowCodes(4, 4, 9), (std::vector<int>{185, 170, 168, 168, 168, 173}));
  EXPECT_EQ(g().links(5, 9), 179);
  EXPECT_EQ(g().links(6, 9), 185);
  // A click on an empty cell makes an undefined node; on an icon it beeps.
  EXPECT_EQ(lay(Picture(9, std::string(14, '.')), 7, 12, 7, 12), 0);
  EXPECT_EQ(g().links(7, 12), 185);
}

TEST_F(CtrlLinks, NoTurnBesideAZoneAndNoItemToItem) {
  zoneAt(3, 2);
  EXPECT_EQ(lay({"..............", "..............", "..............", "..##..........", "...#..........",
                 "...#..........", "...#..........", "..............", ".............."},
                3, 2, 6, 3),
            1);
  EXPECT_TRUE(capture.contains("Link may not turn next to sensed icon"));
  EXPECT_EQ(g().links(3, 3), 0);
  // A sensed zone straight to a path: a node must stand between.
  pathAt(3, 7);
  EXPECT_EQ(layRow(3, 2, 7), 1);
  EXPECT_TRUE(capture.contains("May not link two non-control icons"));
  EXPECT_EQ(g().links(3, 3), 0);
  // From the zone to a node: a sensor position facing the zone (the zone's icon is on the
  // sketch layer).
  EXPECT_EQ(layRow(3, 2, 6), 0);
  EXPECT_EQ(rowCodes(3, 2, 6), (std::vector<int>{0, 184, 168, 178, 185}));
  EXPECT_EQ(g().sketch(3, 2), IK_ZONE);
}

TEST_F(CtrlLinks, InputsARowOfEndsTakes) {
  struct Case {
    int kind;
    bool second, perpendicular, opposite;  // what a second link from above, from the right gives
  } cases[] = {
      {5, false, false, false},  // report: one input
      {16, true, true, false},   // AND: a second only from a perpendicular side
      {23, true, true, true},    // sum: any number
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    ClearCellArrays(SET_CURRENT);
    int32_t target = node(c.kind, 4, 6);
    int32_t a = node(2, 4, 1), b = node(2, 0, 6), d = node(2, 4, 11);
    EXPECT_EQ(layRow(4, 1, 6), 0);
    if (c.kind != 23) {
      EXPECT_EQ(at(target)->pc1, at(a));
    } else {
      EXPECT_EQ(static_cast<CtrlSum *>(at(target)->data)->m, 0);  // collected only by the check
    }
    EXPECT_EQ(layCol(6, 0, 4), c.perpendicular ? 0 : 1);
    if (c.kind == 16) {
      EXPECT_EQ(at(target)->pc2, at(b));
    }
    Picture p(9, std::string(14, '.'));
    for (int col = 6; col <= 11; col++) p[4][col] = '#';
    EXPECT_EQ(lay(p, 4, 11, 4, 6), c.opposite ? 0 : 1);
    (void)d;
  }
}

TEST_F(CtrlLinks, CrossingAndItsDeletion) {
  int32_t v = node(2, 1, 5);
  EXPECT_EQ(layCol(5, 1, 6), 0);
  EXPECT_EQ(g().ctrls(3, 5), v);  // the vertical link carries its source's number
  EXPECT_EQ(layRow(3, 2, 8), 0);
  EXPECT_EQ(rowCodes(3, 2, 8), (std::vector<int>{185, 170, 168, 176, 168, 178, 185}));
  EXPECT_EQ(g().ctrls(3, 5), -1);
  SetCursorCell(3, 3);
  EXPECT_EQ(DeleteCtrlIcon(0), 0);
  // The horizontal link and its undefined end nodes are gone; the vertical stays whole.
  EXPECT_EQ(rowCodes(3, 2, 8), (std::vector<int>{0, 0, 0, 169, 0, 0, 0}));
  EXPECT_EQ(g().ctrls(3, 5), v);
  EXPECT_EQ(g().links(5, 5), 179);
  EXPECT_EQ(g().links(1, 5), 185);
  EXPECT_NE(at(v), nullptr);
}

TEST_F(CtrlLinks, DeletingLinks) {
  // A link that starts at a sensor position takes the sensor node with it.
  zoneAt(3, 2);
  EXPECT_EQ(layRow(3, 2, 6), 0);
  int32_t s = node(0, -1, 0);
  g().ctrls(3, 3) = s;
  EXPECT_NE(at(s), nullptr);
  SetCursorCell(3, 4);
  answers = {1};
  EXPECT_EQ(DeleteCtrlIcon(1), 0);
  EXPECT_EQ(questions.back(), "Delete this control link?");
  EXPECT_EQ(at(s), nullptr);
  EXPECT_EQ(rowCodes(3, 2, 6), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(g().sketch(3, 2), IK_ZONE);
  // An undefined node's only link: both nodes go.
  EXPECT_EQ(layRow(6, 2, 7), 0);
  SetCursorCell(6, 4);
  EXPECT_EQ(DeleteCtrlIcon(0), 0);
  EXPECT_EQ(rowCodes(6, 2, 7), (std::vector<int>(6, 0)));
  // A node fed by a deleted link loses that input.
  int32_t a = node(2, 1, 1), t = node(6, 1, 6);
  EXPECT_EQ(layRow(1, 1, 6), 0);
  EXPECT_EQ(at(t)->pc1, at(a));
  SetCursorCell(1, 3);
  EXPECT_EQ(DeleteCtrlIcon(0), 0);
  EXPECT_EQ(at(t)->pc1, nullptr);
  EXPECT_EQ(g().links(1, 6), 185);  // a defined node stays
  EXPECT_EQ(g().links(1, 1), 185);
}

TEST_F(CtrlLinks, NodeWithTwoPhantomsAnsweredNo) {
  int32_t n = node(2, 2, 2);
  for (int c : {4, 8}) {
    g().links(6, c) = 186;
    g().ctrls(6, c) = n;
    at(n)->nIcons++;
  }
  SetCursorCell(2, 2);
  answers = {0};
  EXPECT_EQ(DeleteCtrlIcon(1), 1);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_NE(questions[0].find("This node is referenced by phantom nodes."), std::string::npos);
  EXPECT_NE(at(n), nullptr);
  EXPECT_EQ(at(n)->nIcons, 2);
  EXPECT_EQ(g().links(6, 4), 186);
  EXPECT_EQ(g().ctrls(6, 8), n);
  // Yes: the phantoms are undefined, then the node is deleted.
  answers = {1, 1};
  ports.onAsk = [](int kind, const char *q) {
    if (kind == ASK_YES_NO) return ask(kind, q);
    questions.push_back(q);
    return 0;  // no to the undefine question: go on to the deletion
  };
  EXPECT_EQ(DeleteCtrlIcon(1), 0);
  EXPECT_EQ(g().links(6, 4), 185);
  EXPECT_EQ(g().ctrls(6, 4), 0);
  EXPECT_EQ(at(n), nullptr);
  EXPECT_EQ(g().links(2, 2), 0);
}

TEST_F(CtrlLinks, CreateAndModifyThroughTheirDialogs) {
  int32_t a = node(2, 4, 1);
  EXPECT_EQ(layRow(4, 1, 6), 0);
  SetCursorCell(4, 6);
  // Cancelled in the chooser, then in the kind's dialog: nothing.
  EXPECT_EQ(CreateControlNode(nullptr), -1);
  EXPECT_EQ(chooserArrows, 1);
  chosenButton = 1229;  // signal split
  dataDialogOk = false;
  EXPECT_EQ(CreateControlNode(nullptr), -1);
  EXPECT_EQ(CtLst.count, 1);
  EXPECT_EQ(g().ctrls(4, 6), 0);
  dataDialogOk = true;
  EXPECT_EQ(CreateControlNode(nullptr), 6);
  ASSERT_EQ(CtLst.count, 2);
  ControlNode *n = at(2);
  EXPECT_EQ(g().ctrls(4, 6), 2);
  EXPECT_STREQ(n->name, "<none>");
  EXPECT_STREQ(n->desc, "Split (or pass) input");
  EXPECT_EQ(n->n, 1);
  EXPECT_EQ(n->pc1, at(a));  // wired from the arrow into its cell
  // The constant's defaults, and its edit: OK stores the dialog's value, Cancel keeps it.
  EXPECT_FLOAT_EQ(static_cast<CtrlValue *>(at(a)->data)->value, 1.0f);
  ctrlPort.dataDialog = [](void *, ControlNode *x, bool isNew) {
    static_cast<CtrlValue *>(x->data)->value = 7.5f;
    return !isNew && dataDialogOk;
  };
  dataDialogOk = false;
  EXPECT_EQ(ModifyControlNode(nullptr, a), 2);
  EXPECT_FLOAT_EQ(static_cast<CtrlValue *>(at(a)->data)->value, 1.0f);
  dataDialogOk = true;
  EXPECT_EQ(ModifyControlNode(nullptr, a), 2);
  EXPECT_FLOAT_EQ(static_cast<CtrlValue *>(at(a)->data)->value, 7.5f);
  // Sensor and super element answers go on elsewhere.
  SetCursorCell(7, 3);
  chosenButton = CTRL_BUTTON_SENSOR;
  EXPECT_EQ(CreateControlNode(nullptr), 36);
  chosenButton = 1258;
  EXPECT_EQ(CreateControlNode(nullptr), 35);
  EXPECT_EQ(CtLst.count, 2);
  // Names: blanks, commas and another node's name refused; "<none>" twice allowed.
  char name[NAMELEN] = "a b";
  EXPECT_FALSE(CheckCtrlNodeName(name, at(2)));
  snprintf(name, sizeof name, "x,y");
  EXPECT_FALSE(CheckCtrlNodeName(name, at(2)));
  snprintf(at(1)->name, sizeof at(1)->name, "Fan");
  snprintf(name, sizeof name, "Fan");
  EXPECT_FALSE(CheckCtrlNodeName(name, at(2)));
  EXPECT_TRUE(CheckCtrlNodeName(name, at(1)));
  name[0] = 0;
  EXPECT_TRUE(CheckCtrlNodeName(name, at(2)));
  EXPECT_STREQ(name, "<none>");
}

TEST_F(CtrlLinks, ActuatorOnUndefinedItemsSetsNothingUntilDefined) {
  int32_t a = node(2, 3, 1);
  g().sketch(3, 6) = IK_PATH;  // drawn before the path is defined: number 0
  EXPECT_EQ(layRow(3, 1, 6), 0);
  g().paths(3, 6) = 5;  // a slot beyond the list
  ConnectActuator(CTRL_LEFT, 3, 6);
  g().sketch(3, 6) = IK_AHS;
  AhsLst.vec = alc_v<SimpleAhs *>(1, 64, "AhsLst");
  SimpleAhs *ahs = static_cast<SimpleAhs *>(blk_alc(&PrjPool, sizeof(SimpleAhs), "ahs"));
  *ahs = SimpleAhs{};
  AhsLst.vec[1] = ahs;
  AhsLst.count = 1;
  g().paths(3, 6) = 1;  // an AHS without its pr# path
  ConnectActuator(CTRL_LEFT, 3, 6);
  EXPECT_FALSE(capture.contains("Actuator"));
  // Once the path exists the next wiring ties it.
  g().sketch(3, 6) = IK_PATH;
  FlowPath *p = record(PthLst, "path");
  g().paths(3, 6) = p->nr;
  LinkAllCtrlIcons();
  EXPECT_EQ(p->ctrl, at(a));
  FlowPath *pr = record(PthLst, "path");
  ahs->pr = pr->nr;
  g().sketch(3, 6) = IK_AHS;
  g().paths(3, 6) = 1;
  LinkAllCtrlIcons();
  EXPECT_EQ(pr->ctrl, at(a));
}

TEST_F(CtrlLinks, DeletedItemsUnbindTheirSensors) {
  Zone *z = zoneAt(3, 2);
  FlowPath *p = pathAt(5, 2);
  Junction *j = record(JctLst, "jct");
  DuctSegment *d = record(DctLst, "dct");
  struct Case {
    int type;
    int32_t item;
    void (*free)(int32_t);
  } cases[] = {{1, z->nr, FreeZone}, {2, p->nr, FreePath}, {3, j->nr, FreeJunction}, {4, d->nr, FreeDuct}};
  for (const Case &c : cases) {
    int32_t s = node(0, -1, 0);
    CtrlSns *sd = static_cast<CtrlSns *>(at(s)->data);
    sd->type = (int16_t)c.type;
    sd->item = c.item;
    sd->target = z;
    c.free(c.item);
    EXPECT_EQ(sd->item, 0) << c.type;
    EXPECT_EQ(sd->target, nullptr) << c.type;
  }
  // The check places the mismatch at the sensor.
  Zone *z2 = zoneAt(3, 2);
  EXPECT_EQ(layRow(3, 2, 6), 0);
  int32_t s = node(0, -1, 0);
  g().ctrls(3, 3) = s;
  CtrlSns *sd = static_cast<CtrlSns *>(at(s)->data);
  sd->type = 1;
  sd->item = z2->nr;
  ClearCheckProblems();
  EXPECT_EQ(CheckActuatorLink(3, 3), 0);
  sd->item = 0;
  EXPECT_EQ(CheckActuatorLink(3, 3), 1);
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_STREQ(CheckProblems->text, "You must first define the icon that is adjacent to the sensor.");
  EXPECT_EQ(CheckProblems->row, 3);
  EXPECT_EQ(CheckProblems->col, 3);
  ClearCheckProblems();
}

TEST_F(CtrlLinks, RingOfPiecesFromAFileEnds) {
  // A closed ring through a crossing, with numbers outside the list, loaded as a level.
  Level *l = Levels.current;
  struct {
    int r, c, kind;
  } ring[] = {{3, 3, 176}, {3, 4, 173}, {4, 4, 174}, {4, 3, 175}, {2, 3, 173}, {2, 2, 172}, {3, 2, 175}, {6, 6, 185}, {6, 7, 170}};
  SketchIcon *last = nullptr;
  for (const auto &p : ring) {
    SketchIcon *ic = NewLevelIcon(last);
    if (!last) l->icons = ic;
    ic->row = (int16_t)p.r;
    ic->col = (int16_t)p.c;
    ic->kind = (uint8_t)p.kind;
    ic->nr = 77;
    last = ic;
  }
  LoadLevelCells(l, SET_CURRENT);  // wires node 77: outside the list, nothing
  EXPECT_EQ(g().links(3, 3), 176);
  WalkLink(CTRL_DOWN, 3, 4, 5);  // round and round, but one pass over the grid at most
  EXPECT_EQ(MarkLinkAt(3, 4, 0), 1);
  SetCursorCell(3, 4);
  EXPECT_EQ(DeleteCtrlIcon(0), 0);
  EXPECT_EQ(g().links(3, 4), 0);
  SetCursorCell(2, 2);
  g().links(2, 2) = 172;
  DeleteCtrlNetwork();
}

TEST_F(CtrlLinks, DeleteNetworkOverTwoLevelsThroughAPhantom) {
  for (int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    FreeProjectData();
    InitProjectDefaults();
    InsertBlankLevel(nullptr, 0.0f);
    UseBuildingList();
    Level *ground = Levels.current;
    Level *upper = InsertBlankLevel(ground, 3.0f);
    SetCurrentLevel(ground);
    int32_t n = node(2, 2, 2);
    EXPECT_EQ(layRow(2, 2, 7), 0);
    SetCurrentLevel(upper);
    g().links(5, 3) = 186;
    g().ctrls(5, 3) = n;
    at(n)->nIcons = 1;
    EXPECT_EQ(layRow(5, 3, 8), 0);
    SetCurrentLevel(ground);
    SetCursorCell(2, 2);
    questions.clear();
    answers = {answer};
    DeleteCtrlNetwork();
    EXPECT_EQ(Levels.current, ground);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("phantoms that refer to this network"), std::string::npos);
    EXPECT_EQ(rowCodes(2, 2, 7), std::vector<int>(6, 0));
    EXPECT_EQ(at(n), nullptr);
    int kept = 0, phantoms = 0;
    for (const SketchIcon *ic = upper->icons; ic; ic = ic->next) {
      kept += ic->kind >= 168 && ic->kind <= 189;
      phantoms += ic->kind == 186;
    }
    if (answer) {
      EXPECT_EQ(kept, 0);  // the phantom's network went too
    } else {
      EXPECT_EQ(phantoms, 0);  // the phantom undefined, its link kept
      EXPECT_GT(kept, 0);
    }
  }
}

}  // namespace
