// test-duct-sheets: segments and junctions defined and edited at their cells (direction
// and icon by the line, the drawn length, a flip swapping the ends, the remembered relative
// elevation, a terminal in a room tied to its zone), the junction sheet's kinds and page
// sets (junction -> terminal -> junction -> terminal, Cancel, the downward kind without its
// duct, the balance coefficient question), terminal directions, kinds and duct areas
// beside lines that pass a terminal by, an ambient terminal's wind pressure page (its state
// written on OK only, reloaded when the page comes back), and the segment sheet's pages and
// summaries (the dct_dwc refusal, " N/A", arrows and radios, "n/a" summaries, the damper's
// six lines, no leakage class without a pressure difference).
#include <algorithm>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "duct-shape.h"
#include "ducts.h"
#include "item-links.h"
#include "item-sheets.h"
#include "junction-sheet.h"
#include "plain-dialog.h"
#include "prj-afe.h"
#include "segment-sheet.h"
#include "sketch-ascii.h"
#include "sketch-items.h"
#include "sketch-tools-fixture.h"

namespace {

class DuctSheets : public SketchToolsTest {
protected:
  FlowElement dwc{}, damper{};
  AfeData dwcData{}, damperData{};
  static std::vector<std::vector<int>> pageLog;
  static std::vector<int> choices;  // kinds chosen while the sheet runs
  static int okAnswer;
  void SetUp() override {
    SketchToolsTest::SetUp();
    dwc.kind = AFE_DCT_DWC, dwc.data = &dwcData;
    damper.kind = AFE_DCT_BDQ, damper.data = &damperData;
    InitDuctShape(&dwcData.duct);
    UpdateDuctShape(&dwcData.duct);
    damperData.duct = dwcData.duct;
    pageLog.clear();
    choices.clear();
    okAnswer = 1;
    LastJunctionHeight = 0.0f;
    itemSheets.junctionPages = [](void *) {
      pageLog.push_back(JunctionSheetNow.pages);
      for (int k : choices) {
        JunctionKindChosen(k);
        pageLog.push_back(JunctionSheetNow.pages);
      }
      return okAnswer;
    };
    itemSheets.ductSegment = [](void *, DuctSegment *d) {
      static FlowElement e{};
      static AfeData data{};
      e.kind = AFE_DCT_FCN, e.data = &data;
      d->elem = &e;
      return 1;
    };
  }
  void TearDown() override {
    itemSheets.junctionPages = NoJunctionPages;
    itemSheets.ductSegment = NoDuctSegmentSheet;
    SketchToolsTest::TearDown();
  }
  void line(int row, int c0, int c1) {
    cur().ducts(row, c0) = 162;
    for (int c = c0 + 1; c < c1; c++) cur().ducts(row, c) = IK_DUCT_LINE_H;
    cur().ducts(row, c1) = 162;
  }
};
std::vector<std::vector<int>> DuctSheets::pageLog;
std::vector<int> DuctSheets::choices;
int DuctSheets::okAnswer;

TEST_F(DuctSheets, KindsAndPageSets) {
  // 158 with one duct beside it opens as a terminal, with none as a downward terminal.
  Junction j;
  DuctSegment down;
  const struct {
    int neighbours;
    int kind;
  } opens[] = {{1, 162}, {0, 164}, {2, 158}};
  for (const auto &k : opens) {
    for (int c = 0; c < 14; c++) cur().ducts(4, c) = 0;
    cur().ducts(4, 4) = 158;
    if (k.neighbours >= 1) cur().ducts(4, 3) = IK_DUCT_LINE_H;
    if (k.neighbours >= 2) cur().ducts(4, 5) = IK_DUCT_LINE_H;
    DefaultJunction(&j, 158);
    DefaultDuctSegment(&down, 0);
    okAnswer = 0;
    RunJunctionSheet(nullptr, &j, &down, 4, 4);
    EXPECT_EQ(JunctionSheetNow.kind, k.kind) << k.neighbours;
    EXPECT_EQ(j.icon, 158);  // cancelled
  }

  // An ambient terminal: junction, terminal, junction, terminal.
  cur().ducts(4, 3) = IK_DUCT_LINE_H, cur().ducts(4, 5) = 0, cur().ducts(4, 4) = 162;
  cur().zones(4, 4) = -1;
  DefaultJunction(&j, 162);
  choices = {159, 162, 159, 162};  // 158 is not allowed with one duct beside it
  okAnswer = 1;
  pageLog.clear();
  ASSERT_EQ(RunJunctionSheet(nullptr, &j, &down, 4, 4), 1);
  const std::vector<std::vector<int>> ambient = {
      {197, 278, 198, 283, 281}, {197, 283, 281}, {197, 283, 281, 278, 198}, {197, 283, 281}, {197, 283, 281, 278, 198}};
  EXPECT_EQ(pageLog, ambient);
  EXPECT_EQ(j.t, 3);
  EXPECT_EQ(j.zone, &AmbientZone);
  EXPECT_EQ(j.icon, 162);
  EXPECT_EQ(j.dct, nullptr);  // not connected downward

  // In a room: type 1, no wind page; a sheet opened for a junction keeps its two pages.
  cur().zones(4, 4) = 7;
  pageLog.clear();
  choices = {};
  RunJunctionSheet(nullptr, &j, &down, 4, 4);
  EXPECT_EQ(pageLog[0], (std::vector<int>{197, 278, 283, 281}));
  EXPECT_EQ(j.t, 1);
  cur().ducts(4, 5) = IK_DUCT_LINE_H, cur().ducts(4, 4) = 158;
  DefaultJunction(&j, 158);
  pageLog.clear();
  choices = {159};  // 162 is not allowed with two ducts beside it
  JunctionSheetNow = JunctionSheetState();
  RunJunctionSheet(nullptr, &j, &down, 4, 4);
  EXPECT_EQ(pageLog, (std::vector<std::vector<int>>{{197, 283}, {197, 283}}));
  EXPECT_EQ(j.icon, 159);
  EXPECT_EQ(j.t, 0);

  // Cancel after choosing another kind leaves kind and type.
  okAnswer = 0;
  choices = {160};
  RunJunctionSheet(nullptr, &j, &down, 4, 4);
  EXPECT_EQ(j.icon, 159);
  EXPECT_EQ(j.t, 0);
}

TEST_F(DuctSheets, DownwardKindNeedsItsDuct) {
  Dialog d;
  Junction j;
  DuctSegment down;
  DefaultJunction(&j, 164);
  DefaultDuctSegment(&down, 0);
  EXPECT_EQ(down.dir, 3);
  static Dialog *page;
  page = &d;
  itemSheets.junctionPages = [](void *) {
    JunctionDataOpen(page);
    const int refused = JunctionDataLeave(page);
    JunctionDefineDownward(nullptr);  // the installed segment sheet gives it an element
    return refused && JunctionDataLeave(page) == 0 ? 1 : 0;
  };
  EXPECT_EQ(RunJunctionSheet(nullptr, &j, &down, 6, 6), 1);
  EXPECT_TRUE(reports.contains("WARNING The duct segment must be defined")) << reports.all;
  EXPECT_EQ(j.dct, &down);
}

TEST_F(DuctSheets, TerminalDirectionsAndBalanceQuestion) {
  Junction j;
  DefaultJunction(&j, 162);
  line(4, 2, 6);  // the right terminal's duct comes from the left
  SetJunctionDirection(&j, 4, 6);
  EXPECT_EQ(j.term.b1, 2);
  EXPECT_EQ(j.term.b2, 5);
  cur().ducts(3, 9) = IK_DUCT_LINE_V;  // from above
  SetJunctionDirection(&j, 4, 9);
  EXPECT_EQ(j.term.b1, 4);
  EXPECT_EQ(j.term.b2, 1);

  Dialog d;
  JunctionSheetNow = JunctionSheetState();
  JunctionSheetNow.j = &j;
  j.term.Cb = 0.25f;
  TerminalDataOpen(&d);
  EXPECT_FLOAT_EQ(j.term.Ad, 0.0314f);  // no duct with flow data
  fieldSet(d.h(IDC_JS_CB), "0.9");
  ui.answer = 0;
  TerminalDataField(&d, IDC_JS_CB);
  EXPECT_EQ(ui.questions.back(), "Are you sure you want to change this value?");
  EXPECT_FLOAT_EQ(j.term.Cb, 0.25f);
  EXPECT_EQ(d.text(IDC_JS_CB), "0.25");
  ui.answer = 1;
  fieldSet(d.h(IDC_JS_CB), "0.9");
  TerminalDataField(&d, IDC_JS_CB);
  EXPECT_FLOAT_EQ(j.term.Cb, 0.9f);
  JunctionSheetNow.j = nullptr;
}

/* Terminals beside duct lines that pass them by (a straight line above or on the right, a
 * terminal icon next door) and beside none: only a duct that joins the cell counts. Both
 * direction rules face the joining duct (the building check's keeps its code where none
 * joins), the sheet opens as the kind the joining ducts allow, and a terminal's duct area
 * is its own segment's, not the passing line's (TerminalBesidePassingLines). */
TEST_F(DuctSheets, ATerminalBesideLinesThatPassItBy) {
  SetDuctCells(TerminalBesidePassingLines, 0);
  NumberSegmentLines();
  const struct {
    int r, c;
    int direction, checked;  // JunctionDirection; CheckedTerminalDirection keeping 6
    int opens;               // the kind the sheet opens a 162 there as
  } cases[] = {
      {3, 7, 2, 2, 162},  // joined from the left; lines pass above and on the right
      {3, 2, 5, 5, 162},  // joined from the right; a terminal icon above
      {2, 2, 5, 5, 162},  // joined from the right; a terminal icon below
      {1, 8, 1, 1, 162},  // the crossing below joins it
      {5, 8, 4, 4, 162},
      {2, 10, 2, 2, 162},
      {4, 7, 2, 6, 164},  // a terminal icon above, a line passing on the right: no duct
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(std::to_string(k.r) + "," + std::to_string(k.c));
    EXPECT_EQ(JunctionDirection(162, k.r, k.c), k.direction);
    EXPECT_EQ(CheckedTerminalDirection(162, k.r, k.c, 6), k.checked);
    const uint8_t was = cur().ducts(k.r, k.c);
    cur().ducts(k.r, k.c) = 162;
    Junction j;
    DefaultJunction(&j, 162);
    DuctSegment down;
    DefaultDuctSegment(&down, 0);
    okAnswer = 0;
    RunJunctionSheet(nullptr, &j, &down, k.r, k.c);
    EXPECT_EQ(JunctionSheetNow.kind, k.opens);
    cur().ducts(k.r, k.c) = was;
  }
  EXPECT_EQ(CheckedTerminalDirection(163, 3, 7, 2), 6);
  EXPECT_EQ(CheckedTerminalDirection(164, 3, 7, 2), 3);

  // The passing line above has a wider duct than the terminal's own.
  damperData.duct.area = 0.125f;
  DuctSegment *passing = record(DctLst, "DctLst"), *own = record(DctLst, "DctLst");
  passing->elem = &damper, own->elem = &dwc;
  Junction t;
  DefaultJunction(&t, 162);
  EXPECT_FLOAT_EQ(TerminalDuctArea(&t, nullptr, 3, 7), dwcData.duct.area);
  EXPECT_NE(dwcData.duct.area, 0.125f);
}

/* Page 198 of a terminal in the ambient, run by the sheet: Constant opens, Variable takes
 * the project's modifier and the wall's azimuth (duct from the left: termDir 2, 270 degrees
 * less the north angle) and cannot be left without a profile; nothing reaches the junction
 * before OK. Cancel keeps the junction's settings; a page made again after the kind went
 * to a junction and back shows the junction's settings again. */
TEST_F(DuctSheets, TerminalWindPage) {
  WindProfile *roof = static_cast<WindProfile *>(blk_alc(ProjectPool(), sizeof(WindProfile), "wpf"));
  *roof = WindProfile{};
  snprintf(roof->head.name, sizeof roof->head.name, "%s", "Roof");
  roof->type = 1, roof->npts = 2;
  LinkElementSorted(&WpfLst.sorted, &roof->head);
  PrjRunControl.windModifierSquared = 0.36f;
  PrjRunControl.N = 20.0f;
  PrjRunControl.wp = 0;
  cur().ducts(4, 3) = IK_DUCT_LINE_H, cur().ducts(4, 4) = 162, cur().zones(4, 4) = -1;
  static Junction j;
  DefaultJunction(&j, 162);
  j.f = 1, j.term.wPset = 8.0f, j.term.wPmod = 0.0f, j.term.wazm = -1.0f, j.term.wpf = nullptr;
  DuctSegment down;
  DefaultDuctSegment(&down, 0);
  static Dialog *page;
  static int step;
  Dialog d;
  page = &d;
  step = 0;
  itemSheets.junctionPages = [](void *) {
    EXPECT_EQ(JunctionSheetNow.pages, (std::vector<int>{197, 278, 198, 283, 281}));
    SetJunctionDirection(JunctionSheetNow.j, 4, 4);  // page 197 does this on opening
    TerminalWindOpen(page);
    EXPECT_EQ((*page)[IDC_WO_CONSTANT].field.checked, 1);
    EXPECT_EQ(page->text(IDC_WO_PRESSURE), "8");
    EXPECT_EQ((*page)[IDC_WO_PRESSURE].field.enabled, 1);
    EXPECT_EQ((*page)[IDC_WO_PROFILE].field.enabled, 0);
    EXPECT_EQ(page->text(IDC_JS_NUMBER), std::to_string(j.nr));
    TerminalWindCommand(page, IDC_WO_VARIABLE);
    EXPECT_EQ((*page)[IDC_WO_VARIABLE].field.checked, 1);
    EXPECT_EQ((*page)[IDC_WO_PRESSURE].field.enabled, 0);
    EXPECT_EQ(page->text(IDC_WO_AZIMUTH), "250");
    EXPECT_EQ(page->rows(IDC_WO_PROFILE)[0], " <required>");
    EXPECT_EQ(TerminalWindLeave(page), 1);
    const std::vector<std::string> names = page->rows(IDC_WO_PROFILE);
    const int at = (int)(std::find(names.begin(), names.end(), "Roof") - names.begin());
    listSelect(page->h(IDC_WO_PROFILE), at);
    TerminalWindCombo(page, IDC_WO_PROFILE);
    EXPECT_EQ((*page)[IDC_WO_EDIT].field.enabled, 1);
    EXPECT_EQ(TerminalWindLeave(page), 0);
    fieldSet(page->h(IDC_WO_AZIMUTH), "45");
    TerminalWindField(page, IDC_WO_AZIMUTH);
    EXPECT_EQ(JunctionSheetNow.j->term.wpf, nullptr);  // the junction waits for OK
    EXPECT_FLOAT_EQ(JunctionSheetNow.j->term.wazm, -1.0f);
    return step++ == 0 ? 0 : 1;
  };
  ASSERT_EQ(RunJunctionSheet(nullptr, &j, &down, 4, 4), 0);
  EXPECT_EQ(j.f & 1, 1);
  EXPECT_EQ(j.term.wpf, nullptr);
  EXPECT_FLOAT_EQ(j.term.wPmod, 0.0f);
  ASSERT_EQ(RunJunctionSheet(nullptr, &j, &down, 4, 4), 1);
  EXPECT_TRUE(reports.contains("WARNING Variable wind pressure requires a wind pressure profile.")) << reports.all;
  EXPECT_EQ(j.t, 3);
  EXPECT_EQ(j.f & 1, 1);
  EXPECT_EQ(j.term.wpf, roof);
  EXPECT_FLOAT_EQ(j.term.wPmod, 0.36f);
  EXPECT_FLOAT_EQ(j.term.wazm, 45.0f);
  EXPECT_FLOAT_EQ(j.term.wPset, 8.0f);

  // "None" chosen, then a junction kind drops the page and a terminal kind brings it back:
  // the page shows the junction's settings again, and OK keeps them.
  itemSheets.junctionPages = [](void *) {
    TerminalWindOpen(page);
    EXPECT_EQ((*page)[IDC_WO_VARIABLE].field.checked, 1);
    TerminalWindCommand(page, IDC_WO_NONE);
    EXPECT_EQ((*page)[IDC_WO_PROFILE].field.enabled, 0);
    JunctionKindChosen(159);
    JunctionKindChosen(162);
    EXPECT_EQ(JunctionSheetNow.pages, (std::vector<int>{197, 283, 281, 278, 198}));
    TerminalWindOpen(page);
    EXPECT_EQ((*page)[IDC_WO_VARIABLE].field.checked, 1);
    EXPECT_EQ(page->text(IDC_WO_AZIMUTH), "45");
    return 1;
  };
  ASSERT_EQ(RunJunctionSheet(nullptr, &j, &down, 4, 4), 1);
  EXPECT_EQ(j.f & 1, 1);
  EXPECT_EQ(j.term.wpf, roof);

  // "None" and OK: bit 0, the profile and the modifier cleared; the pressure kept.
  itemSheets.junctionPages = [](void *) {
    TerminalWindOpen(page);
    TerminalWindCommand(page, IDC_WO_NONE);
    return 1;
  };
  ASSERT_EQ(RunJunctionSheet(nullptr, &j, &down, 4, 4), 1);
  EXPECT_EQ(j.f & 1, 0);
  EXPECT_EQ(j.term.wpf, nullptr);
  EXPECT_FLOAT_EQ(j.term.wPmod, 0.0f);
  EXPECT_FLOAT_EQ(j.term.wPset, 8.0f);
  EXPECT_EQ(j.t, 3);
}

TEST_F(DuctSheets, DefiningAtTheCells) {
  // A vertical line: direction 1, icon 154; flipped on editing: 156, ends swapped.
  cur().ducts(2, 4) = 162, cur().ducts(6, 4) = 162;
  for (int r = 3; r <= 5; r++) cur().ducts(r, 4) = IK_DUCT_LINE_V;
  Junction *top = record(JctLst, "JctLst"), *bottom = record(JctLst, "JctLst");
  cur().paths(2, 4) = top->nr, cur().paths(6, 4) = bottom->nr;
  ASSERT_EQ(NewDuct(nullptr, ItemAt{4, 4, IK_DUCT_LINE_V, 0}), 1);
  const int32_t n = cur().paths(4, 4);
  DuctSegment *d = DctLst.vec[n];
  EXPECT_EQ(d->dir, 1);
  EXPECT_EQ(cur().ducts(4, 4), IK_SEGMENT_UP);
  EXPECT_EQ(cur().paths(3, 4), n);
  EXPECT_EQ(d->from, bottom);
  EXPECT_EQ(d->to, top);
  EXPECT_FLOAT_EQ(d->len, 5.0f);
  itemSheets.ductSegment = [](void *, DuctSegment *s) {
    s->dir = 4;
    return 1;
  };
  ASSERT_EQ(EditDuct(nullptr, ItemAt{4, 4, IK_SEGMENT_UP, n}), 1);
  EXPECT_EQ(cur().ducts(4, 4), IK_SEGMENT_DOWN);
  EXPECT_EQ(d->from, top);
  EXPECT_EQ(d->to, bottom);

  // With showGeom a new segment takes the drawn length of its run (5 cells here).
  PrjRunControl.showGeom = 1;
  line(8, 2, 6);
  itemSheets.ductSegment = [](void *, DuctSegment *s) { return s->len > 0.0f ? 1 : 0; };
  ASSERT_EQ(NewDuct(nullptr, ItemAt{8, 4, IK_DUCT_LINE_H, 0}), 1);
  EXPECT_EQ(DctLst.vec[cur().paths(8, 4)]->dir, 2);
  EXPECT_FLOAT_EQ(DctLst.vec[cur().paths(8, 4)]->len, DuctLength(8, 4));
  EXPECT_NE(DctLst.vec[cur().paths(8, 4)]->len, 5.0f);
  PrjRunControl.showGeom = 0;

  // A terminal in a room gets the room; the next junction takes its relative elevation.
  room(0, 8, 10, 13, 1);
  Zone *z = record(ZnLst, "ZnLst");
  cur().ducts(4, 10) = 162, cur().ducts(4, 11) = IK_DUCT_LINE_H;
  itemSheets.junctionPages = [](void *) {
    JunctionSheetNow.j->relHt = 1.5f;
    return 1;
  };
  ASSERT_EQ(NewJunction(nullptr, ItemAt{4, 10, 162, 0}), 1);
  Junction *t = JctLst.vec[cur().paths(4, 10)];
  EXPECT_EQ(t->zone, z);
  EXPECT_EQ(t->t, 1);
  EXPECT_EQ(t->level, Levels.current);
  Junction next;
  DefaultJunction(&next, 158);
  EXPECT_FLOAT_EQ(next.relHt, 1.5f);
}

TEST_F(DuctSheets, FreeChainsReuseRecords) {
  DuctSegment s;
  DefaultDuctSegment(&s, IK_DUCT_LINE_H);
  const int32_t a = AddDuct(&s);
  DuctSegment *first = DctLst.vec[a];
  FreeDuct(a);
  EXPECT_EQ(DctLst.vec[a], nullptr);
  const int32_t b = AddDuct(&s);
  EXPECT_EQ(b, a + 1);  // a freed number stays empty
  EXPECT_EQ(DctLst.vec[b], first);  // its record is reused
  DuctSegment out;
  EXPECT_EQ(GetDuct(&out, a), 1);
  EXPECT_TRUE(reports.contains("Could not get duct ")) << reports.all;
  // A terminal's segment along its line is no downward duct and stays with the junction's end.
  Junction j;
  DefaultJunction(&j, 162);
  j.dct = DctLst.vec[b];
  const int32_t n = AddJunction(&j);
  FreeJunction(n);
  EXPECT_EQ(DctLst.vec[b], first);
  for (int k = 0; k < 600; k++) AddDuct(&s);  // the vector grows past 512 slots
  EXPECT_EQ(DctLst.vec[b], first);
}

/* ---- the segment sheet ---- */

class SegmentSheetTest : public DuctSheets {
protected:
  Dialog d;
  DuctSegment s;
  void SetUp() override {
    DuctSheets::SetUp();
    DefaultDuctSegment(&s, IK_DUCT_LINE_H);
    SheetSegment = &s;
  }
  void TearDown() override {
    SheetSegment = nullptr;
    DuctSheets::TearDown();
  }
};

TEST_F(SegmentSheetTest, DarcyColebrookNeedsLengthOrLosses) {
  s.elem = &dwc;
  s.len = 0.0f, s.sllc = 0.0f;
  EXPECT_EQ(SegmentElementApply(&d), 1);
  EXPECT_TRUE(reports.contains("Darcy-Colebrook duct elements require")) << reports.all;
  s.sllc = 0.5f;
  EXPECT_EQ(SegmentElementApply(&d), 0);
  s.sllc = 0.0f, s.len = 2.0f;
  EXPECT_EQ(SegmentElementApply(&d), 0);
  s.elem = nullptr;
  EXPECT_EQ(SegmentElementLeave(&d), 1);
  EXPECT_TRUE(reports.contains("A Name must be selected.")) << reports.all;
}

TEST_F(SegmentSheetTest, SegmentPage) {
  s.elem = &damper;
  s.sllc = 0.7f;
  s.dir = 5;
  SegmentDataOpen(&d);
  EXPECT_EQ(d.text(IDC_SEG_LOSS), " N/A");
  EXPECT_EQ(d[IDC_SEG_LOSS].field.enabled, 0);
  EXPECT_FLOAT_EQ(s.sllc, 0.7f);
  EXPECT_EQ(d[IDC_SEG_LEFT].field.enabled, 1);
  EXPECT_EQ(d[IDC_SEG_RIGHT].field.enabled, 1);
  EXPECT_EQ(d[IDC_SEG_UP].field.enabled, 0);
  EXPECT_EQ(d[IDC_SEG_REVERSE].field.checked, 1);
  SegmentDataCommand(&d, IDC_SEG_FORWARD);
  EXPECT_EQ(s.dir, 2);
  s.dir = 6;
  SegmentDataOpen(&d);
  EXPECT_EQ(d[IDC_SEG_UP].field.enabled, 1);
  EXPECT_EQ(d[IDC_SEG_LEFT].field.enabled, 0);
  s.elem = &dwc;
  SegmentDataOpen(&d);
  EXPECT_EQ(d.text(IDC_SEG_LOSS), "0.7");
  fieldSet(d.h(IDC_SEG_LENGTH), "-1");
  SegmentDataField(&d, IDC_SEG_LENGTH);
  EXPECT_FLOAT_EQ(s.len, 5.0f);  // refused
}

TEST_F(SegmentSheetTest, Summaries) {
  // Without an element: "n/a" in every value and unit line, empty model texts.
  s.elem = nullptr;
  SegmentSummaryText none = SegmentSummary(&s);
  EXPECT_EQ(none.values, "n/a\nn/a\nn/a\n\nn/a\nn/a\n\nn/a\n");
  EXPECT_EQ(none.units, none.values);
  DuctModelText empty = DuctModelSummary(nullptr);
  EXPECT_EQ(empty.type + empty.names + empty.values, "");

  // The damper: six parameter lines, the units column empty on them; no class at dP 0.
  damperData.v[AFE_BD_TURBP] = 0.01f;
  damperData.duct.leakDp = 0.0f;
  DuctModelText t = DuctModelSummary(&damper);
  EXPECT_EQ(t.type, "Backdraft damper - Volume flow");
  EXPECT_EQ(t.names.substr(0, t.names.find("Shape")),
            "dP > 0\n  Flow coefficient (C)\n  Flow exponent (n)\ndP < 0\n  Flow coefficient (C)\n  Flow exponent (n)\n");
  EXPECT_EQ(t.units.substr(0, 6), "\n\n\n\n\n\n");
  EXPECT_NE(t.values.find("n/a"), std::string::npos);
  EXPECT_EQ(t.values.find("inf"), std::string::npos);
  EXPECT_EQ(damperData.duct.leakDp, 0.0f);  // nothing stored
  s.elem = &damper;
  SegmentSummaryText seg = SegmentSummary(&s);
  EXPECT_EQ(seg.values.substr(seg.values.rfind("\n", seg.values.size() - 2) + 1), "n/a\n");

  // A leaking duct: its class from rate x 1000 / dP^0.65 (SI).
  damperData.duct.leakRate = 2.0f, damperData.duct.leakDp = 10.0f;
  t = DuctModelSummary(&damper);
  EXPECT_NE(t.values.find("447.744"), std::string::npos) << t.values;  // 2 x 1000 / 10^0.65
}

}  // namespace
