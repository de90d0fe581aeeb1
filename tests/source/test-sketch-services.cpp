// test-sketch-services: the item table and the item services at the cursor cell: a row
// for every kind, the NOTE of editors not in this build, control link arrows counted into
// a cell, the vertical path check, the placing commands, and the deletion of zones
// (occupancy schedules, phantom zones above), paths, supply points, systems, exposures and
// source/sinks with the clipboard emptied.
#include <vector>

#include "building-check.h"
#include "ctrl-draw.h"
#include "ctrl-links.h"
#include "icon-placing.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "program-config.h"
#include "sketch-input.h"
#include "sketch-items.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"
#include "vertical-path.h"
#include "zones.h"

namespace {

class Services : public SketchToolsTest {
protected:
  int r = 5, c = 5;
  void at(int row, int col) {
    r = row;
    c = col;
    SetCursorCell(row, col);
  }
  void icon(int kind, int32_t number) {
    cur().sketch(r, c) = (uint8_t)kind;
    cur().paths(r, c) = number;
  }
};

/* Every item kind has a named row; the double click reaches the row of the icon's kind and a
 * row without its editor answers with that kind's NOTE; the Delete command the row's refusal. */
TEST_F(Services, ItemTableRowsAndTheirNotes) {
  for (int k = 0; k < ITEM_KIND_COUNT; k++) {
    ASSERT_NE(itemOps[k].name, nullptr) << k;
    EXPECT_TRUE(itemOps[k].remove || itemOps[k].deleting) << itemOps[k].name;
  }
  EXPECT_EQ(DefineItem(ITEM_ZONE, nullptr, ItemAt{5, 5, IK_ZONE, 0}), 0);
  EXPECT_EQ(DefineItem(ITEM_PATH, nullptr, ItemAt{5, 5, IK_PATH, 0}), 0);  // its sheet is missing
  EXPECT_EQ(DefineItem(ITEM_CONTROL, nullptr, ItemAt{5, 5, 185, 0}), -1);  // as cancelled
  EXPECT_EQ(PlaceCtrlLink(2, 2, 2, 6), 1);
  EXPECT_TRUE(reports.contains("NOTE Zone editing is not available in this build.")) << reports.all;
  EXPECT_TRUE(reports.contains("Airflow path editing is not available in this build.")) << reports.all;
  EXPECT_FALSE(reports.contains("Control node editing")) << reports.all;  // the chooser, cancelled

  record(SpcsLst, "SpcsLst");  // an exposure's dialog needs a species
  for (int k = 0; k < 3; k++) record(ZnLst, "ZnLst");  // zone 3 exists: its sheet is missing
  for (int k = 0; k < 2; k++) record(JctLst, "JctLst"), record(DctLst, "DctLst");  // so do junction and segment 2
  for (int k = 0; k < 4; k++) record(PthLst, "PthLst");  // path 4 too
  viewFlags.controlLinks = 1;
  const struct {
    int sketch, duct, link, zone;
    int32_t number;
    const char *note;
  } clicks[] = {
      {IK_PATH, 0, 0, 3, 0, "Airflow path editing"},
      {IK_PATH, 0, 0, 3, 4, "Airflow path editing"},
      {IK_SUPPLY, 0, 0, 3, 0, "Supply and return point editing"},
      {IK_RETURN, 0, 0, 3, 0, "Supply and return point editing"},
      {IK_AHS, 0, 0, 3, 0, "Simple air-handling system editing"},
      {IK_SOURCE, 0, 0, 3, 0, "Source/sink editing"},
      {IK_OCCUPANT, 0, 0, 3, 0, "Occupant exposure editing"},
      {0, 158, 0, 3, 0, "Duct junction and terminal editing"},
      {0, 162, 0, 3, 2, "Duct junction and terminal editing"},
      {0, IK_DUCT_LINE_H, 0, 3, 0, "Duct segment editing"},
      {0, IK_SEGMENT_RIGHT, 0, 3, 2, "Duct segment editing"},
      {IK_ZONE, 0, 0, 3, 3, "Zone editing"},
      {0, 0, 0, 0, 0, "Zone editing"},  // an enclosed region takes its zone icon first
  };
  for (const auto &k : clicks) {
    reports.all.clear();
    icon(k.sketch, k.number);
    cur().ducts(5, 5) = (uint8_t)k.duct;
    cur().links(5, 5) = (uint8_t)k.link;
    cur().zones(5, 5) = k.zone;
    SketchDoubleClick();
    EXPECT_TRUE(reports.contains(std::string("NOTE ") + k.note + " is not available in this build."))
        << k.note << ": " << reports.all;
    cur().ducts(5, 5) = cur().links(5, 5) = 0;
  }

  // A sensor position opens the sensor dialog of the zone the sensor stands in.
  static std::vector<int> asked;
  asked.clear();
  itemSheets.itemDialog = [](int id, void *, void *) {
    asked.push_back(id);
    return 0;
  };
  reports.all.clear();
  icon(0, 0);
  cur().links(5, 5) = 181;
  cur().zones(5, 5) = -1;
  SketchDoubleClick();
  itemSheets.itemDialog = NoItemDialog;
  EXPECT_EQ(asked, std::vector<int>{236}) << reports.all;
  EXPECT_FALSE(reports.contains("not available in this build")) << reports.all;
  cur().links(5, 5) = 0;

  // An undefined duct piece alone is deleted (the duct line editor's).
  reports.all.clear();
  icon(0, 0);
  cur().ducts(5, 5) = IK_DUCT_LINE_H;
  DeleteSelection();
  EXPECT_EQ(cur().ducts(5, 5), 0);
  EXPECT_FALSE(reports.contains("not available")) << reports.all;
  // The control layer's cells are deleted by the control network editor: a lone sensor
  // position goes without a note.
  reports.all.clear();
  cur().links(5, 5) = 181;
  DeleteSelection();
  EXPECT_EQ(cur().links(5, 5), 0);
  EXPECT_FALSE(reports.contains("not available")) << reports.all;
}

/* A deleted item leaves the clipboard when the clipboard holds it, under its row's kind. */
TEST_F(Services, ForgetItemByTheRowsClipboardKind) {
  const struct {
    int item, clip;
  } cases[] = {{ITEM_PATH, CLIP_PATH}, {ITEM_SUPPLY_RETURN, CLIP_AHS_POINT}, {ITEM_SOURCE, CLIP_SOURCE},
               {ITEM_EXPOSURE, CLIP_EXPOSURE}, {ITEM_DUCT, CLIP_DUCT}, {ITEM_JUNCTION, CLIP_JUNCTION}};
  for (const auto &k : cases) {
    IconClipboard.kind = k.clip;
    IconClipboard.item = 7;
    ForgetItem(k.item, 6);
    EXPECT_EQ(IconClipboard.kind, k.clip) << k.item;
    ForgetItem(k.item, 7);
    EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY) << k.item;
  }
}

TEST_F(Services, ControlArrowsIntoACell) {
  const struct {
    int dr, dc, kind, counts;
  } cases[] = {{-1, 0, 179, 1}, {0, 1, 180, 1}, {1, 0, 177, 1}, {0, -1, 178, 1},
               {-1, 0, 177, 0}, {0, 1, 178, 0}, {1, 0, IK_LINK_LINE_V, 0}};
  for (const auto &k : cases) {
    cur().links(5 + k.dr, 5 + k.dc) = (uint8_t)k.kind;
    EXPECT_EQ(CountCtrlLinksAt(5, 5), k.counts) << k.kind;
    cur().links(5 + k.dr, 5 + k.dc) = 0;
  }
  cur().links(4, 5) = 179;
  cur().links(5, 4) = 178;
  EXPECT_EQ(CountCtrlLinksAt(5, 5), 2);
  EXPECT_EQ(CountCtrlLinksAt(0, 0), 0);  // the grid's edge
}

TEST_F(Services, VerticalPathCheck) {
  Level *ground = Levels.current;
  levelAbove();
  room(2, 2, 8, 8, 3);
  room(2, 8, 8, 12, 4);
  cur().zones(1, 5) = -1;
  const struct {
    const char *what;
    int row, col, wall;
    int32_t here, below, belowWall;
    bool bottom;
    int refused;
    const char *box;
  } cases[] = {
      {"wall between zone and ambient", 2, 5, 0, 0, 0, 0, false, 0, ""},
      {"wall between two zones", 5, 8, 0, 0, 0, 0, false, 0, ""},
      {"wall corner", 2, 5, 14, 0, 0, 0, false, 1, ""},
      {"floor over another zone", 5, 5, -1, 3, 7, 0, false, 0, ""},
      {"floor over an undefined zone", 5, 5, -1, -2, -2, 0, false, 0, ""},
      {"floor over the same zone", 5, 5, -1, 3, 3, 0, false, 1, "Same zone on both sides of \"floor\""},
      {"floor over a wall", 5, 5, -1, 3, 7, IK_WALL_H, false, 1, "Path is above a sublevel wall"},
      {"floor of the bottom level", 5, 5, -1, 3, 7, 0, true, 1, "Path is not above a sublevel"},
  };
  for (const auto &k : cases) {
    if (k.wall > 0) cur().walls(k.row, k.col) = (uint8_t)k.wall;
    if (k.wall < 0) cur().zones(k.row, k.col) = k.here;
    SketchGrid.below.zones(k.row, k.col) = k.below;
    SketchGrid.below.walls(k.row, k.col) = (uint8_t)k.belowWall;
    Levels.below = k.bottom ? nullptr : ground;
    ReportCapture boxes;
    int beeps = ui.beeps[BEEP_OK];
    EXPECT_EQ(CheckVerticalPath(k.row, k.col), k.refused) << k.what;
    if (k.box[0])
      EXPECT_TRUE(boxes.contains(std::string("WARNING ") + k.box)) << k.what << ": " << boxes.all;
    else
      EXPECT_EQ(boxes.all, "") << k.what;
    EXPECT_EQ(ui.beeps[BEEP_OK], beeps + (k.wall > 0 ? 1 : 0)) << k.what;
    if (k.wall > 0) cur().walls(k.row, k.col) = IK_WALL_H;
  }
  Levels.below = ground;
  // The same zone on both sides of a wall; in the building check a problem entry instead.
  cur().zones(1, 5) = 3;
  {
    ReportCapture boxes;
    EXPECT_EQ(CheckVerticalPath(2, 5), 1);
    EXPECT_TRUE(boxes.contains("Same zone on both sides of wall")) << boxes.all;
  }
  BuildingCheckActive = 1;
  EXPECT_EQ(CheckVerticalPath(2, 5), 1);
  BuildingCheckActive = 0;
  ASSERT_NE(CheckProblems, nullptr);
  EXPECT_STREQ(CheckProblems->text, "Error: The same zone is on both sides of the wall that the path is on.");
  EXPECT_EQ(CheckProblems->level, Levels.current);
  EXPECT_EQ(CheckProblems->row, 2);
}

int noteDialogAnswer = 1;
int noteDialog(int) {
  if (noteDialogAnswer) SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol) = 9;
  return noteDialogAnswer;
}

TEST_F(Services, PlacingCommands) {
  room(2, 2, 8, 8, 0);
  at(4, 4);
  EXPECT_EQ(PlaceIconCommand(4004), 1);
  EXPECT_EQ(cur().sketch(4, 4), IK_ZONE);
  EXPECT_EQ(cur().paths(4, 4), -2);
  EXPECT_EQ(cur().zones(7, 7), -2);  // the room filled as an undefined zone
  EXPECT_EQ(cur().zones(1, 1), -1);  // the outside untouched
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_EQ(ui.navigatorRepaints, 1);

  // Ambient: the region becomes the ambient and loses its colouring.
  room(2, 2, 8, 8, 0);
  cur().sketch(4, 4) = 0;
  SketchGrid.scolors(6, 6) = SketchGrid.scolors(4, 4) = 7;
  EXPECT_EQ(PlaceIconCommand(4001), 1);
  EXPECT_EQ(cur().paths(4, 4), -1);
  EXPECT_EQ(cur().zones(6, 6), -1);
  EXPECT_EQ(SketchGrid.scolors(6, 6), PAL_BACKGROUND);

  // A phantom over zone 4 of the level below stands for it.
  Level *ground = Levels.current;
  levelAbove();
  room(2, 2, 8, 8, 0);
  SketchGrid.below.zones(4, 4) = 4;
  EXPECT_EQ(PlaceIconCommand(4002), 1);
  EXPECT_EQ(cur().sketch(4, 4), IK_PHANTOM);
  EXPECT_EQ(cur().paths(4, 4), 4);
  EXPECT_EQ(cur().zones(5, 5), 4);
  at(4, 6);
  SketchGrid.below.zones(4, 6) = -1;
  cur().zones(4, 6) = 0;
  cur().zones(5, 6) = 0;
  room(2, 2, 8, 8, 0);
  EXPECT_EQ(PlaceIconCommand(4002), 1);
  EXPECT_EQ(cur().zones(5, 6), -2);  // over the ambient: an undefined zone
  EXPECT_EQ(Levels.below, ground);

  // A flow path only where the check lets it; a corner beeps.
  at(2, 2);
  cur().walls(2, 2) = 14;
  EXPECT_EQ(PlaceIconCommand(4003), 0);
  EXPECT_EQ(cur().sketch(2, 2), 0);
  cur().zones(1, 5) = -1;
  at(2, 5);
  EXPECT_EQ(PlaceIconCommand(4003), 1);
  EXPECT_EQ(cur().sketch(2, 5), IK_PATH);

  // Source/sinks and exposures need species (and exposures zones).
  at(5, 5);
  cur().sketch(5, 5) = 0;
  EXPECT_EQ(PlaceIconCommand(4008), 0);
  EXPECT_EQ(PlaceIconCommand(4009), 0);
  EXPECT_TRUE(reports.contains(
      "WARNING You must first define at least one Species prior to creating a source/sink."))
      << reports.all;
  EXPECT_TRUE(reports.contains("prior to creating an exposure element.")) << reports.all;
  EXPECT_EQ(cur().sketch(5, 5), 0);
  record(SpcsLst, "SpcsLst");
  EXPECT_EQ(PlaceIconCommand(4008), 1);
  EXPECT_EQ(cur().sketch(5, 5), IK_SOURCE);
  at(5, 6);
  EXPECT_EQ(PlaceIconCommand(4009), 0);
  EXPECT_TRUE(reports.contains("You must first define at least one Zone prior to creating an exposure element."));
  record(ZnLst, "ZnLst");
  EXPECT_EQ(PlaceIconCommand(4009), 1);
  EXPECT_EQ(cur().sketch(5, 6), IK_OCCUPANT);

  // The annotation goes through its dialog.
  at(6, 6);
  EXPECT_EQ(PlaceIconCommand(4010), 0);  // no dialog in this build: nothing placed
  sketchPort.noteDialog = noteDialog;
  noteDialogAnswer = 0;
  EXPECT_EQ(PlaceIconCommand(4010), 0);
  EXPECT_EQ(cur().sketch(6, 6), 0);
  noteDialogAnswer = 1;
  EXPECT_EQ(PlaceIconCommand(4010), 1);
  EXPECT_EQ(cur().sketch(6, 6), IK_NOTE);
  EXPECT_EQ(cur().paths(6, 6), 9);
  sketchPort.noteDialog = SketchPort{}.noteDialog;

  EXPECT_EQ(PlaceIconCommand(4011), -1);
  at(0, 3);
  EXPECT_EQ(PlaceIconCommand(4005), 0);  // outside the drawable cells
}

TEST_F(Services, DeleteZoneIcon) {
  Zone *z = record(ZnLst, "ZnLst");
  room(2, 2, 8, 8, z->nr);
  at(4, 4);
  icon(IK_ZONE, z->nr);
  cur().zones(4, 4) = z->nr;
  // Referenced by a control link: refused when asked.
  cur().links(3, 4) = 179;
  EXPECT_EQ(DeleteZoneIcon(1), 1);
  EXPECT_TRUE(reports.contains("This zone is referenced by the control network.")) << reports.all;
  cur().links(3, 4) = 0;

  // An occupancy schedule with two points in the zone counts once; refused either way.
  OccupancySchedule *o = record(OshLst, "OshLst");
  Zone *points[3] = {z, z, nullptr};
  o->npts = 3;
  o->zone = points;
  EXPECT_EQ(DeleteZoneIcon(0), 1);
  EXPECT_TRUE(reports.contains("This zone is referenced by 1 occupancy schedules.")) << reports.all;
  o->npts = 0;

  // Phantoms above: two levels in a row with one, the fourth level's is not counted.
  Level *ground = Levels.current;
  StoreLevelIcons(ground);
  Level *l2 = InsertBlankLevel(ground, 3.0f);
  Level *l3 = InsertBlankLevel(l2, 3.0f);
  Level *l4 = InsertBlankLevel(l3, 3.0f);
  Level *l5 = InsertBlankLevel(l4, 3.0f);
  InsertBlankLevel(l5, 3.0f);  // current: its cells would replace an icon list given here
  for (Level *l : {l2, l3, l5}) {
    SketchIcon *ic = NewLevelIcon(nullptr);
    ic->kind = IK_PHANTOM;
    ic->row = 4;
    ic->col = 4;
    ic->nr = z->nr;
    ic->next = l->icons;
    l->icons = ic;
  }
  SetCurrentLevel(ground);
  room(2, 2, 8, 8, z->nr);  // the test's walls are cells only: drawn again after the reload
  at(4, 4);
  ASSERT_EQ(cur().sketch(4, 4), IK_ZONE);
  ui.answer = 0;
  EXPECT_EQ(DeleteZoneIcon(1), 1);
  EXPECT_EQ(ui.questions.back(), "Delete this zone icon and clear\nthe 2 phantom zone(s) above it?");
  EXPECT_EQ(ZnLst.vec[z->nr], z);
  ui.answer = 1;
  EXPECT_EQ(DeleteZoneIcon(1), 0);
  EXPECT_EQ(ZnLst.vec[1], nullptr);
  EXPECT_EQ(cur().sketch(4, 4), 0);
  EXPECT_EQ(cur().zones(6, 6), 0);  // refilled: no zone icon left in the room
  EXPECT_EQ(l2->icons->nr, 0);
  EXPECT_EQ(l3->icons->nr, 0);
  EXPECT_EQ(l5->icons->nr, z->nr);  // past a level without one

  // An ambient cell only clears.
  at(1, 1);
  icon(IK_AMBIENT, -1);
  cur().zones(1, 1) = -1;
  size_t asked = ui.questions.size();
  EXPECT_EQ(DeleteZoneIcon(1), 0);
  EXPECT_EQ(cur().sketch(1, 1), 0);
  EXPECT_EQ(ui.questions.size(), asked);
}

TEST_F(Services, DeletePathsAndPoints) {
  FlowPath *p = record(PthLst, "PthLst");
  FlowPath *s = record(PthLst, "PthLst");
  at(2, 5);
  icon(IK_PATH, p->nr);
  SketchGrid.scolors(2, 5) = PAL_ERRORS;
  IconClipboard.kind = CLIP_PATH;
  IconClipboard.item = p->nr;
  // A control arrow into the cell refuses, asked or not.
  cur().links(2, 6) = 180;
  EXPECT_EQ(DeletePathIcon(0), 1);
  EXPECT_TRUE(reports.contains("This path is referenced by the control network.")) << reports.all;
  cur().links(2, 6) = 0;
  ui.answer = 0;
  EXPECT_EQ(DeletePathIcon(1), 1);
  EXPECT_EQ(PthLst.vec[p->nr], p);
  EXPECT_EQ(ui.questions.back(), "Delete this flow path?");
  ui.answer = 1;
  EXPECT_EQ(DeletePathIcon(1), 0);
  EXPECT_EQ(PthLst.vec[p->nr], nullptr);
  EXPECT_EQ(cur().sketch(2, 5), 0);
  EXPECT_EQ(SketchGrid.scolors(2, 5), PAL_BACKGROUND);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);  // the clipboard held this path

  at(4, 4);
  icon(IK_SUPPLY, s->nr);
  IconClipboard.kind = CLIP_AHS_POINT;
  IconClipboard.item = s->nr;
  EXPECT_EQ(DeleteSupplyReturnIcon(1), 0);
  EXPECT_EQ(ui.questions.back(), "Delete this supply/return?");
  EXPECT_EQ(PthLst.vec[s->nr], nullptr);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
}

TEST_F(Services, DeleteExposureAndSource) {
  Exposure *x = record(PxLst, "PxLst");
  Exposure *stays = record(PxLst, "PxLst");
  OccupancySchedule *o = record(OshLst, "OshLst");
  for (int k = 0; k < 12; k++) x->osch[k] = stays->osch[k] = o;
  o->head.used = 24;
  SourceSink *css = record(CssLst, "CssLst");
  at(4, 4);
  icon(IK_OCCUPANT, x->nr);
  IconClipboard.kind = CLIP_EXPOSURE;
  IconClipboard.item = x->nr;
  ui.answer = 0;
  EXPECT_EQ(DeleteExposureIcon(1), 1);
  EXPECT_EQ(ui.questions.back(), "Delete this personal exposure?");
  EXPECT_EQ(IconClipboard.kind, CLIP_EXPOSURE);
  EXPECT_EQ(DeleteExposureIcon(0), 0);  // not asked
  EXPECT_EQ(PxLst.vec[x->nr], nullptr);
  EXPECT_EQ(cur().sketch(4, 4), 0);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
  EXPECT_EQ(o->head.used, 12);  // the schedule's days of the exposure left

  at(5, 5);
  icon(IK_SOURCE, css->nr);
  cur().links(6, 5) = 177;
  EXPECT_EQ(DeleteSourceSinkIcon(1), 1);
  EXPECT_TRUE(reports.contains("This Source/Sink is referenced by the control network.")) << reports.all;
  cur().links(6, 5) = 0;
  ui.answer = 1;
  EXPECT_EQ(DeleteSourceSinkIcon(1), 0);
  EXPECT_EQ(ui.questions.back(), "Delete this Source/Sink icon?");
  EXPECT_EQ(CssLst.vec[css->nr], nullptr);
  EXPECT_EQ(cur().paths(5, 5), 0);
}

TEST_F(Services, DeleteAhsWithItsPoints) {
  SimpleAhs *a = record(AhsLst, "AhsLst");
  FlowPath *rec = record(PthLst, "PthLst");
  FlowPath *sup = record(PthLst, "PthLst");
  FlowPath *other = record(PthLst, "PthLst");
  a->pr = rec->nr;
  sup->ahs = a;
  // The system's supply point on the level above, another system's point beside it.
  Level *ground = Levels.current;
  at(4, 4);
  icon(IK_AHS, a->head.nr);
  StoreLevelIcons(ground);
  levelAbove();
  at(3, 3);
  icon(IK_SUPPLY, sup->nr);
  at(3, 6);
  icon(IK_RETURN, other->nr);
  StoreLevelIcons(Levels.current);
  Level *upper = Levels.current;
  SetCurrentLevel(ground);
  at(4, 4);
  ui.answer = 0;
  EXPECT_EQ(DeleteAhsIcon(1), 1);
  EXPECT_EQ(ui.questions.back(), "Delete entire AHS related to this icon?");
  ui.answer = 1;
  EXPECT_EQ(DeleteAhsIcon(1), 0);
  EXPECT_EQ(cur().sketch(4, 4), 0);
  EXPECT_EQ(AhsLst.vec[a->head.nr], nullptr);
  EXPECT_EQ(PthLst.vec[rec->nr], nullptr);
  EXPECT_EQ(PthLst.vec[sup->nr], nullptr);
  EXPECT_EQ(PthLst.vec[other->nr], other);
  int kinds = 0;
  for (SketchIcon *ic = upper->icons; ic; ic = ic->next) kinds += ic->kind;
  EXPECT_EQ(kinds, IK_RETURN);  // only the other system's point is left
}

TEST_F(Services, ClearZoneColor) {
  room(2, 2, 8, 8, 3);
  for (int k = 3; k <= 7; k++) SketchGrid.scolors(k, k) = 5;
  SketchGrid.scolors(1, 1) = 5;  // the ambient outside
  at(4, 4);
  ClearZoneColor();
  for (int k = 3; k <= 7; k++) EXPECT_EQ(SketchGrid.scolors(k, k), PAL_BACKGROUND);
  EXPECT_EQ(SketchGrid.scolors(1, 1), 5);
  EXPECT_EQ(ui.repaints, 1);
  ClearZoneColor();  // the cursor cell plain already: nothing
  EXPECT_EQ(ui.repaints, 1);
}

}  // namespace

namespace {

/* A terminal at (4,2) and a junction at (4,8) joined by segment 1 along row 4 (its icon
 * at (4,5)); a second segment leaves the junction downwards. */
class DuctServices : public Services {
protected:
  Junction *terminal = nullptr, *junction = nullptr;
  DuctSegment *seg = nullptr, *down = nullptr;
  void SetUp() override {
    Services::SetUp();
    terminal = record(JctLst, "JctLst");
    junction = record(JctLst, "JctLst");
    terminal->t = 1;
    seg = record(DctLst, "DctLst");
    down = record(DctLst, "DctLst");
    cur().ducts(4, 2) = 162;
    cur().paths(4, 2) = terminal->nr;
    for (int col = 3; col <= 7; col++) {
      cur().ducts(4, col) = col == 5 ? IK_SEGMENT_RIGHT : IK_DUCT_LINE_H;
      cur().paths(4, col) = seg->nr;
    }
    cur().ducts(4, 8) = 158;
    cur().paths(4, 8) = junction->nr;
    for (int row = 5; row <= 7; row++) {
      cur().ducts(row, 8) = IK_DUCT_LINE_V;
      cur().paths(row, 8) = down->nr;
    }
  }
};

TEST_F(DuctServices, UndefineDuct) {
  at(4, 5);
  ControlNode node{};
  seg->ctrl = &node;
  EXPECT_EQ(UndefineDuct(0), 1);
  EXPECT_TRUE(reports.contains("This duct is referenced by the control network.")) << reports.all;
  seg->ctrl = nullptr;
  ui.answer = 0;
  EXPECT_EQ(UndefineDuct(1), 1);
  EXPECT_EQ(ui.questions.back(), "Undefine this duct segment?");
  EXPECT_EQ(cur().paths(4, 6), seg->nr);
  EXPECT_EQ(SketchGrid.scolors(4, 6), PAL_BACKGROUND);  // the highlight gone again
  ui.answer = 1;
  IconClipboard.kind = CLIP_DUCT;
  IconClipboard.item = seg->nr;
  EXPECT_EQ(UndefineDuct(1), 0);
  for (int col = 3; col <= 7; col++) EXPECT_EQ(cur().paths(4, col), 0) << col;
  EXPECT_EQ(cur().ducts(4, 5), IK_DUCT_LINE_H);  // the icon back to a line piece
  EXPECT_EQ(DctLst.vec[seg->nr], nullptr);
  EXPECT_EQ(IconClipboard.kind, CLIP_EMPTY);
  // The terminal had no other segment and goes; the junction keeps its number for the
  // segment still leaving it downwards.
  EXPECT_EQ(JctLst.vec[terminal->nr], nullptr);
  EXPECT_EQ(cur().paths(4, 2), 0);
  EXPECT_EQ(JctLst.vec[junction->nr], junction);
  EXPECT_EQ(cur().paths(4, 8), junction->nr);
  EXPECT_EQ(cur().paths(6, 8), down->nr);
}

TEST_F(DuctServices, UndefineJunction) {
  const struct {
    int row, col;
    const char *warning;
  } refused[] = {{4, 2, " Clear adjacent duct before clearing junction"},
                 {4, 8, " Clear adjacent ducts before clearing junction"}};
  for (const auto &k : refused) {
    at(k.row, k.col);
    ReportCapture boxes;
    EXPECT_EQ(UndefineJunction(1), 1);
    EXPECT_TRUE(boxes.contains(k.warning)) << boxes.all;
  }
  // With the row segment undefined the junction has one defined line left beside it.
  for (int col = 3; col <= 7; col++) cur().paths(4, col) = 0;
  at(4, 8);
  cur().links(4, 9) = 180;  // an arrow from the right into the junction
  EXPECT_EQ(UndefineJunction(1), 1);
  EXPECT_TRUE(reports.contains("This duct junction is referenced by the control network.")) << reports.all;
  cur().links(4, 9) = 0;
  EXPECT_EQ(UndefineJunction(1), 0);
  EXPECT_EQ(ui.questions.back(), "Undefine this duct junction?");
  EXPECT_EQ(JctLst.vec[junction->nr], nullptr);
  EXPECT_EQ(cur().ducts(4, 8), 158);
  EXPECT_EQ(cur().paths(4, 8), 0);
  at(4, 2);
  cur().ducts(4, 2) = 163;
  EXPECT_EQ(UndefineJunction(1), 0);
  EXPECT_EQ(ui.questions.back(), "Undefine this duct terminal?");
  EXPECT_EQ(cur().ducts(4, 2), 162);  // one duct beside it: a terminal's end
}

}  // namespace
