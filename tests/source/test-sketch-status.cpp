// Tests of sketch-status: the cursor cell's text for the kinds and modes whose wording is
// easy to get wrong (supply and return titles, one- and two-way path results, wind arrows
// by sign and ambient side, undefined duct segments, the segment a terminal holds on its
// own level named by its side, not as the downward duct), when the popup has something to
// show, the fixed-point flow widths, and a unit index from a file outside its kind.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "UNITS.h"
#include "display-modes.h"
#include "draw-tools.h"
#include "editor-commands.h"
#include "levels.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "program-config.h"
#include "sim-results.h"
#include "sketch-ascii.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "test-support.h"

namespace {

/* Made-up results of one time step, by item. */
std::map<int, PathResult> pathRecords, ductRecords, terminalRecords, leakRecords;
std::map<int, NodeResult> zoneNodes, junctionNodes;
TimeResult timeRecord;
std::map<int, float> pathWind;

const PathResult *fakeLink(int which, int32_t n) {
  std::map<int, PathResult> &m = which == LINK_PATH   ? pathRecords
                                 : which == LINK_DUCT ? ductRecords
                                 : which == LINK_TERMINAL ? terminalRecords
                                                          : leakRecords;
  auto it = m.find(n);
  return it == m.end() ? nullptr : &it->second;
}
const NodeResult *fakeNode(int which, int32_t n) {
  std::map<int, NodeResult> &m = which == NODE_ZONE ? zoneNodes : junctionNodes;
  auto it = m.find(n);
  return it == m.end() ? nullptr : &it->second;
}
const TimeResult *fakeTime() { return &timeRecord; }
int fakeWind(int which, int32_t n, float *p) {
  if (which != WIND_PATH || !pathWind.count(n)) return 0;
  *p = pathWind[n];
  return 1;
}

template <class T, size_t N> void useList(PrjList<T> &list, T *(&items)[N]) {
  list.vec.data = items;
  list.vec.lo = 1;
  list.vec.hi = (int)N;
  list.count = (int)N;
}

class Status : public ::testing::Test {
protected:
  ReportCapture capture;
  Level level{};
  Zone room{}, ahsZone{};
  SimpleAhs ahs{};
  FlowElement door{}, duct{};
  FlowPath supply{}, ret{}, twoWay{}, oneWay{}, envelope{};
  Zone *zoneItems[2] = {&room, &ahsZone};
  FlowPath *pathItems[5] = {&supply, &ret, &twoWay, &oneWay, &envelope};
  SimpleAhs *ahsItems[1] = {&ahs};
  DuctSegment segment{};
  DuctSegment *ductItems[1] = {&segment};

  void SetUp() override {
    SketchView.rows = 12;
    SketchView.cols = 14;
    PrjRunControl = RunControl{};
    PrjRunControl.scale = 0.5f;
    AllocSketchArrays();
    snprintf(level.name, sizeof level.name, "ground");
    level.delHt = 3.0f;
    Levels.current = &level;
    SketchMode = MODE_DESIGN;
    ResultsState = ResultsStateT{0, -1, 0, 0, 0, 0, 0};
    resultViewer = ResultViewer{};
    windService = WindService{};
    viewFlags.controlLinks = 0;

    room.nr = 1;
    snprintf(room.name, sizeof room.name, "office");
    room.level = &level;
    room.f = 0x01;
    room.Vol = 60.0f;
    room.T0 = 293.15f;
    ahsZone.nr = 2;
    ahsZone.f = 0x08;  // the AHS's own system zone
    snprintf(ahs.head.name, sizeof ahs.head.name, "AHS1");
    ahs.zs = ahs.zr = 2;
    snprintf(door.head.name, sizeof door.head.name, "door");
    door.kind = AFE_DOR_DOOR;
    snprintf(duct.head.name, sizeof duct.head.name, "round");
    duct.kind = AFE_DCT_PLR;

    int n = 1;
    for (FlowPath *p : pathItems) p->nr = n++;
    supply.f = ret.f = 0x08;
    supply.ahs = ret.ahs = &ahs;
    supply.from = &ahsZone;
    supply.to = &room;
    ret.from = &room;
    ret.to = &ahsZone;
    supply.Fahs = 0.5f;
    ret.Fahs = 0.25f;
    supply.X = 1;
    supply.Y = 2;
    supply.relHt = 0.5f;
    for (FlowPath *p : {&twoWay, &oneWay, &envelope}) {
      p->elem = &door;
      p->dir = 2;
      p->from = &room;
      p->to = &room;
      p->mult = 1;
    }
    envelope.from = &AmbientZone;
    segment.nr = 1;
    segment.elem = &duct;
    segment.dir = 1;
    useList(ZnLst, zoneItems);
    useList(PthLst, pathItems);
    useList(AhsLst, ahsItems);
    useList(DctLst, ductItems);
    pathRecords.clear();
    ductRecords.clear();
    terminalRecords.clear();
    leakRecords.clear();
    zoneNodes.clear();
    junctionNodes.clear();
    pathWind.clear();
  }
  void TearDown() override {
    FreeSketchArrays();
    ZnLst = PrjList<Zone>{};
    PthLst = PrjList<FlowPath>{};
    AhsLst = PrjList<SimpleAhs>{};
    DctLst = PrjList<DuctSegment>{};
    Levels.current = nullptr;
    resultViewer = ResultViewer{};
    windService = WindService{};
    SketchMode = MODE_DESIGN;
    ResultsState = ResultsStateT{0, -1, 0, 0, 0, 0, 0};
    PrjRunControl = RunControl{};
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
  static void put(int r, int c, int sketch, int32_t number, int32_t zone) {
    SketchGrid.cur.sketch(r, c) = (uint8_t)sketch;
    SketchGrid.cur.paths(r, c) = number;
    SketchGrid.cur.zones(r, c) = zone;
  }
  static std::string textAt(int r, int c, int *show = nullptr) {
    SketchView.cursorRow = r;
    SketchView.cursorCol = c;
    char out[STATUS_TITLE_SIZE];
    int s = SketchStatusText(out);
    if (show) *show = s;
    return out;
  }
  void useResults() {
    SketchMode = MODE_RESULTS;
    ResultsState.simFile = 3;
    ResultsState.pfres = ResultsState.zfres = 1;
    resultViewer.link = fakeLink;
    resultViewer.node = fakeNode;
    resultViewer.time = fakeTime;
  }
};

TEST_F(Status, SupplyAndReturnPointsInDesign) {
  put(4, 4, IK_SUPPLY, 1, 1);
  put(4, 6, IK_RETURN, 2, 1);
  // Design flow without an arrow straight after the title, then filter, control, position.
  EXPECT_EQ(textAt(4, 4), " Supply(1) from AHS1:    0.5 kg/s; Flt: <none>; Sched: <none>; (1, 2, 0.5) m");
  EXPECT_EQ(textAt(4, 6), "Return(2) to AHS1:   0.25 kg/s; Flt: <none>; Sched: <none>; (0, 0, 0) m");
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
}

TEST_F(Status, SupplyPointResultsAndOtherModes) {
  put(4, 4, IK_SUPPLY, 1, 1);
  pathRecords[1] = PathResult{3.0f, -0.4f, 0.0f};
  useResults();
  EXPECT_EQ(textAt(4, 4), " Supply(1) from AHS1:    0.4 kg/s");
  SketchMode = MODE_WIND;
  EXPECT_EQ(textAt(4, 4), " Supply(1) from AHS1: ");
}

TEST_F(Status, PathResultsShowSecondFlowOnlyForTwoWayPaths) {
  put(5, 5, IK_PATH, 3, -3);
  put(5, 7, IK_PATH, 4, -3);
  useResults();
  pathRecords[3] = PathResult{2.5f, 0.1f, -0.05f};
  pathRecords[4] = PathResult{-1.5f, -0.2f, 0.0f};
  EXPECT_EQ(textAt(5, 5), " Path(3): door; >   2.5 Pa; >   0.1 kg/s <  0.05 kg/s");
  EXPECT_EQ(textAt(5, 7), " Path(4): door; <   1.5 Pa; <   0.2 kg/s");
  ResultsState.pfres = 0;  // a SIM file without path flows: the design lines are not shown either
  EXPECT_EQ(textAt(5, 7), " Path(4): door");
}

TEST_F(Status, WindPressureArrowPointsIntoOrOutOfTheBuilding) {
  const struct {
    int code;
    int ambient;  // neighbour holding the ambient: 0 above, 1 right, 2 below, 3 left
    double p;
    const char *arrow;
  } cases[] = {
      {2, 3, 10, ">"},  {2, 3, -10, "<"}, {5, 1, 10, "<"},  {5, 1, -10, ">"},
      {1, 0, 10, "v"},  {1, 0, -10, "^"}, {4, 2, 10, "^"},  {4, 2, -10, "v"},
      {3, 2, 10, "v"},  {6, 0, -10, "^"},
  };
  const int r = 5, c = 5, dr[] = {-1, 0, 1, 0}, dc[] = {0, 1, 0, -1};
  for (const auto &k : cases) {
    for (int d = 0; d < 4; d++) SketchGrid.cur.zones(r + dr[d], c + dc[d]) = 1;
    SketchGrid.cur.zones(r + dr[k.ambient], c + dc[k.ambient]) = -1;
    SketchView.cursorRow = r;
    SketchView.cursorCol = c;
    char b[64];
    EXPECT_EQ(std::string(FormatWindPressure(b, k.code, k.p)), std::string(" ") + k.arrow + "    10 Pa")
        << k.code << " " << k.ambient << " " << k.p;
  }
  // A path on the grid's first column has the ambient on its left.
  SketchView.cursorCol = 0;
  SketchView.cursorRow = 3;
  SketchGrid.cur.zones(3, 1) = -1;
  char b[64];
  EXPECT_STREQ(FormatWindPressure(b, 2, 1.0), " >     1 Pa");
  EXPECT_STREQ(FormatWindPressure(b, 0, -1.0), "     1 Pa");
}

TEST_F(Status, WindModeEnvelopeAndInteriorPaths) {
  SketchMode = MODE_WIND;
  windService.windPressure = fakeWind;
  pathWind[5] = -4.0f;
  envelope.wazm = 90;
  level.refHt = 3.0f;
  envelope.level = &level;
  envelope.relHt = 1.0f;
  static AfeData doorData{};
  doorData.v[AFE_DOOR_HT] = 2.0f;
  door.data = &doorData;
  put(6, 6, IK_PATH, 5, -3);
  SketchGrid.cur.zones(6, 5) = -1;  // ambient on the left
  SketchGrid.cur.zones(6, 7) = 1;
  put(6, 9, IK_PATH, 3, -3);
  EXPECT_EQ(textAt(6, 6), " Path(5): door; <     4 Pa; Azimuth: 90; Absolute: (0, 0, 5) m");
  EXPECT_EQ(textAt(6, 9), " Path(3): door");
}

TEST_F(Status, DuctSegmentsDefinedAndUndefined) {
  SketchGrid.cur.ducts(3, 3) = IK_SEGMENT_UP;
  SketchGrid.cur.paths(3, 3) = 0;
  EXPECT_EQ(textAt(3, 3), " Undefined duct segment");
  SketchGrid.cur.ducts(3, 5) = IK_DUCT_LINE_H;
  SketchGrid.cur.paths(3, 5) = 1;
  segment.len = 2.0f;
  EXPECT_EQ(textAt(3, 5), " Duct (1): round; L: 2.00 m; Flt: <none>; Sched: <none>");
  useResults();
  ductRecords[1] = PathResult{-0.5f, 0.03f, 0.0f};
  EXPECT_EQ(textAt(3, 5), " Duct (1): round; v   0.5 Pa; ^  0.03 kg/s");
}

TEST_F(Status, PopupOnlyOverItemsButStatusBarTextEverywhere) {
  SketchGrid.cur.walls(2, 3) = IK_WALL_H;
  SketchGrid.cur.zones(2, 3) = -3;
  SketchGrid.cur.zones(4, 4) = 1;  // zone interior
  put(4, 5, IK_ZONE, 1, 1);        // the zone's icon
  SketchGrid.cur.ducts(6, 6) = IK_DUCT_LINE_V;
  SketchGrid.cur.paths(6, 6) = 1;
  put(8, 8, IK_AMBIENT, -1, -1);
  const struct {
    int r, c, show;
    const char *start;
  } cases[] = {
      {1, 10, 0, " Zone: Ambt; T: 0.00 K; P: 0 Pa"},  // an empty cell outside
      {2, 3, 0, "Wall"},
      {4, 4, 0, " Zone(1): office / ground; Tconst: 293.15 K"},
      {4, 5, 1, " Zone(1): office / ground"},
      {6, 6, 0, " Duct (1): round"},
      {8, 8, 1, " Zone: Ambt"},
  };
  for (const auto &k : cases) {
    int show = -1;
    std::string text = textAt(k.r, k.c, &show);
    EXPECT_EQ(show, k.show) << k.r << "," << k.c;
    EXPECT_EQ(text.compare(0, strlen(k.start), k.start), 0) << text;
  }
  PrjRunControl.showGeom = 1;
  for (int c = 4; c <= 5; c++) {
    SketchGrid.cur.walls(2, c) = IK_WALL_H;
    SketchGrid.cur.zones(2, c) = -3;
  }
  // Three wall cells: (3 + 1) x 0.5 m long, times the level's 3 m height.
  EXPECT_EQ(textAt(2, 4), "{Wall Length: 2 m, Area: 6 m\xB2}");
}

TEST_F(Status, ZoneResultsWithHumidity) {
  useResults();
  ResultsState.zcres = 1;
  zoneNodes[1] = NodeResult{295.15f, 1.5f, 1.19f};
  timeRecord = TimeResult{283.15f, 101325.0f, 3.0f, 180.0f};
  SketchGrid.cur.zones(4, 4) = 1;
  EXPECT_EQ(textAt(4, 4), " Zone(1): office / ground; T: 295.15 K; Pg: 1.5 Pa ; Density: 1.19 kg/m\xB3 ");
}

TEST_F(Status, AhsResultsFillEverySlot) {
  put(7, 7, IK_AHS, 1, 1);
  ahs.ps = 3;
  useResults();
  pathRecords[1] = PathResult{0, 0.5f, 0};   // supply point
  pathRecords[2] = PathResult{0, 0.25f, 0};  // return point
  pathRecords[3] = PathResult{0, 0.1f, 0};   // outdoor air
  EXPECT_EQ(textAt(7, 7),
            " System(1): AHS1;     kg/s; Sup:  0.5000; Ret:  0.2500; OA:   0.1000; Rec:  0.0000; Exh:  0.0000; %OA: 0.20");
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
}

TEST_F(Status, FixedFlowWidthByFlowUnit) {
  // Width digits + k + 2 and k + 1 decimals, k by the flow unit: 3 for kg/s, 4 for lb/s, 0
  // for kg/h; 0.1 kg/s is 0.22046 lb/s and 360 kg/h.
  const struct {
    int uf, digits;
    const char *text;
  } cases[] = {
      {0, 2, " 0.1000"}, {0, 0, "0.1000"}, {5, 1, "0.22046"}, {5, 3, "  0.22046"}, {8, 2, "360.0"},
      {8, 5, "  360.0"}, {99, 2, " 0.1000"},  // a unit index outside the kind: SI
  };
  for (const auto &k : cases) {
    PrjRunControl.uf = (int16_t)k.uf;
    char b[64];
    EXPECT_STREQ(FormatFixedFlow(b, k.digits, -0.1), k.text) << k.uf << " " << k.digits;
  }
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
}

TEST_F(Status, UnitIndexOutsideItsKindShowsSiWithoutReport) {
  put(4, 4, IK_SUPPLY, 1, 1);
  supply.u[1] = 42;          // read from a file: no length unit 42
  PrjRunControl.uf = -3;     // nor a flow unit -3
  PrjRunControl.ud = 2;      // cm for lengths, but pressure differences have only Pa and in. H2O
  for (int move = 0; move < 3; move++)
    EXPECT_EQ(textAt(4, 4), " Supply(1) from AHS1:    0.5 kg/s; Flt: <none>; Sched: <none>; (1, 2, 0.5) m");
  char b[64];
  EXPECT_STREQ(FormatPressureDiff(b, 2, 3.0), " >     3 Pa");
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
  EXPECT_EQ(ShownUnitIndex(UNIT_LENGTH, 2), 2);
  EXPECT_EQ(ShownUnitIndex(UNIT_LENGTH, 7), 0);
}

TEST_F(Status, DrawingSizeWhileDrawing) {
  DrawTool.on[TOOL_BOXES] = 1;
  DrawTool.drawing = 1;
  SketchGrid.scolors(2, 3) = PAL_DRAW_LINE;
  SketchGrid.scolors(5, 7) = PAL_DRAW_LINE;
  EXPECT_EQ(textAt(5, 7), "dx: 5 cells, dy 4 cells");
  PrjRunControl.showGeom = 1;
  EXPECT_EQ(textAt(5, 7), "{dx: 2 m, dy 1.5 m}");
  DrawTool = DrawToolState{};
}

TEST_F(Status, DesignTextsOfOtherKinds) {
  Junction junction{}, terminal{};
  Junction *junctions[2] = {&junction, &terminal};
  ControlNode sensor{};
  ControlNode *nodes[1] = {&sensor};
  Note note{};
  Note *notes[1] = {&note};
  useList(JctLst, junctions);
  useList(CtLst, nodes);
  useList(NtLst, notes);
  junction.nr = 1;
  junction.T0 = 293.15f;
  junction.X = 2;
  junction.dct = &segment;
  segment.dir = 6;  // down from the junction to the level below
  segment.len = 3.0f;
  terminal.nr = 2;
  terminal.t = 1;
  terminal.T0 = 300.0f;
  terminal.term.Ct = 0.5f;
  terminal.term.Cb = 0.25f;
  terminal.term.Af = 0.04f;
  terminal.term.uA = 77;  // no area unit 77: shown in m2
  sensor.nr = 1;
  snprintf(sensor.name, sizeof sensor.name, "<none>");
  snprintf(sensor.desc, sizeof sensor.desc, "room sensor");
  snprintf(note.text, sizeof note.text, "check the door");
  viewFlags.controlLinks = 1;
  SketchGrid.cur.ducts(2, 2) = 160;
  SketchGrid.cur.paths(2, 2) = 1;
  SketchGrid.cur.ducts(2, 4) = 162;
  SketchGrid.cur.paths(2, 4) = 2;
  SketchGrid.cur.ducts(2, 6) = 160;
  SketchGrid.cur.paths(2, 6) = 0;
  SketchGrid.cur.links(3, 2) = 185;
  SketchGrid.cur.ctrls(3, 2) = 1;
  SketchGrid.cur.links(3, 4) = 181;
  SketchGrid.cur.ctrls(3, 4) = 0;
  SketchGrid.cur.links(3, 6) = 168;  // a link line piece says nothing
  put(4, 2, IK_NOTE, 1, 1);
  put(4, 4, IK_NOTE, 0, 1);
  put(4, 6, IK_PATH, 0, -3);
  put(4, 8, IK_ZONE, -2, -2);
  SketchGrid.cur.zones(4, 10) = 0;
  SketchGrid.cur.zones(5, 2) = 1;
  room.sched = nullptr;
  const struct {
    int r, c;
    const char *text;
  } cases[] = {
      {2, 2, " Junction(1); T: 293.15 K; (2, 0, 0) m ; Downward Duct(1): round; L: 3.00 m; Flt: <none>; Sched: <none>"},
      {2, 4, " Terminal point(2); T: 300.00 K; Flt: <none>; Sched: <none>; (0, 0, 0) m ; Cl: 0.5, Cb: 0.25; Af: 0.04 m\xB2"},
      {2, 6, " Undefined duct junction"},
      {3, 2, " Control(1); room sensor"},
      {3, 4, "Undefined control sensor icon"},
      {3, 6, ""},
      {4, 2, "NOTE(1): check the door"},
      {4, 4, " Undefined annotation"},
      {4, 6, "Undefined flow icon"},
      {4, 8, "Undefined zone icon"},
      {4, 10, "Undefined zone"},
      {5, 2, " Zone(1): office / ground; Tconst: 293.15 K; Vol: 60 m\xB3  Area: 20 m\xB2  Ht: 3.0 m"},
  };
  for (const auto &k : cases) EXPECT_EQ(textAt(k.r, k.c), k.text) << k.r << "," << k.c;
  viewFlags.controlLinks = 0;
  EXPECT_EQ(textAt(3, 2), "");  // control links hidden
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
  JctLst = PrjList<Junction>{};
  CtLst = PrjList<ControlNode>{};
  NtLst = PrjList<Note>{};
}

/* A segment a terminal or junction holds on its own level (a terminal's duct as a file
 * gives it) is named by the side its line joins the cell from, in design and results, and
 * never as the downward duct; a line that passes the cell by joins it from no side
 * (TerminalBesidePassingLines). */
TEST_F(Status, ASegmentOnTheLevelIsNamedByItsSide) {
  SetDuctCells(TerminalBesidePassingLines, 0);
  NumberSegmentLines();
  Junction terminal{};
  Junction *junctions[1] = {&terminal};
  useList(JctLst, junctions);
  terminal.nr = 1;
  terminal.t = 1;
  terminal.dct = &segment;
  segment.len = 2.0f;
  const std::string design = " Terminal point(1); T: 0.00 K; Flt: <none>; Sched: <none>; (0, 0, 0) m ; Cl: 0, Cb: 0; Af: 0 m\xB2";
  const struct {
    int r, c, kind;
    int32_t segment;
    int dir;
    const char *name;
  } cases[] = {
      {3, 7, 162, 2, 2, "Duct from Left(2)"},
      {5, 8, 162, 3, 4, "Duct from Top(3)"},
      {1, 8, 162, 3, 1, "Duct from Bottom(3)"},
      {3, 2, 162, 2, 2, "Duct from Right(2)"},
      {3, 7, 162, 1, 2, "Duct(1)"},         // the line above passes it by
      {3, 7, 162, 3, 1, "Duct(3)"},         // so does the one on its right
      {3, 7, 164, 2, 6, "Downward Duct(2)"},  // down to the level below
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.name);
    SketchGrid.cur.ducts(k.r, k.c) = (uint8_t)k.kind;
    SketchGrid.cur.paths(k.r, k.c) = 1;
    segment.nr = k.segment;
    segment.dir = (uint8_t)k.dir;
    int show = 0;
    EXPECT_EQ(textAt(k.r, k.c, &show),
              design + "; " + k.name + ": round; L: 2.00 m; Flt: <none>; Sched: <none>");
    EXPECT_EQ(show, 1);
  }
  // Results: the segment's pressure difference and flow follow its name.
  SketchGrid.cur.ducts(3, 7) = 162;
  segment.nr = 2;
  segment.dir = 2;
  useResults();
  ductRecords[2] = PathResult{1.5f, 0.02f, 0.0f};
  EXPECT_EQ(textAt(3, 7), " Terminal point(1);; Duct from Left(2): round; >   1.5 Pa; >  0.02 kg/s");
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
  JctLst = PrjList<Junction>{};
}

TEST_F(Status, PublishingReachesTheWindowSide) {
  static std::string published;
  static int shown;
  sketchPort.floatingStatusText = [](const char *text, int show) {
    published = text;
    shown = show;
  };
  put(8, 8, IK_AMBIENT, -1, -1);
  SketchView.cursorRow = SketchView.cursorCol = 8;
  BuildSketchStatusText();
  sketchPort.floatingStatusText = SketchPort{}.floatingStatusText;
  EXPECT_EQ(published.compare(0, 11, " Zone: Ambt"), 0) << published;
  EXPECT_EQ(shown, 1);
}

}  // namespace
