// test-zones: the zone list (store over a listed record, the free chain, count + 1 numbers,
// the CFD zone count through add, edit and delete), the defaults of a new zone with and
// without the geometry switch and species, and defining and editing a zone at its icon
// through a scripted sheet (OK and Cancel).
#include "item-sheets.h"
#include "sketch-input.h"
#include "sketch-items.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"
#include "zones.h"

namespace {

/* What the scripted sheet does: answer (1 OK), and a change made to the zone before. */
struct SheetScript {
  int answer = 1;
  int calls = 0;
  Zone seen{};
  void (*change)(Zone *z) = nullptr;
};
SheetScript *script;

int scriptedSheet(void *, Zone *z) {
  script->calls++;
  script->seen = *z;
  if (script->change) script->change(z);
  return script->answer;
}

class Zones : public SketchToolsTest {
protected:
  SheetScript sheet;
  Species species[2]{};
  void SetUp() override {
    SketchToolsTest::SetUp();
    script = &sheet;
    itemSheets.zone = scriptedSheet;
    CfdZoneCount = 0;
  }
  void TearDown() override {
    if (nctm) {
      Ctm = free_v(Ctm, "Ctm");
      nctm = 0;
    }
    itemSheets.zone = NoZoneSheet;
    script = nullptr;
    SketchToolsTest::TearDown();
  }
  void twoSpecies() {
    species[0].CCdef = 0.25f;
    species[1].CCdef = 4e-4f;
    Ctm = alc_v<Species *>(0, 1, "Ctm");
    Ctm[0] = &species[0];
    Ctm[1] = &species[1];
    nctm = 2;
  }
  /* A 6 x 6 room inside walls on rows and columns 2..8 (cells 3..7 inside). */
  void walls() {
    for (int r = 2; r <= 8; r++)
      for (int c = 2; c <= 8; c++) {
        bool edge = r == 2 || r == 8 || c == 2 || c == 8;
        cur().walls(r, c) = edge ? (r == 2 || r == 8 ? IK_WALL_H : IK_WALL_V) : 0;
        cur().zones(r, c) = edge ? -3 : 0;
      }
    cur().sketch(4, 4) = IK_ZONE;
  }
  int define() { return DefineItem(ITEM_ZONE, nullptr, ItemAt{4, 4, IK_ZONE, 0}); }
  int edit(int32_t n) { return EditItem(ITEM_ZONE, nullptr, ItemAt{4, 4, IK_ZONE, n}); }
};

TEST_F(Zones, DefaultsOfANewZoneWithAndWithoutGeometry) {
  walls();
  PrjRunControl.T = 295.15f;
  PrjRunControl.ud = 1;
  PrjRunControl.scale = 0.5f;
  Levels.current->delHt = 3.0f;
  twoSpecies();
  struct Case {
    int showGeom;
    float volume;
  } cases[] = {{0, 0.0f}, {1, 0.0f}};
  // Geometry on: the floor area of the enclosed cells (ZoneFloorArea) times the level height.
  cases[1].volume = ZoneFloorArea(4, 4) * 3.0f;
  ASSERT_GT(cases[1].volume, 0.0f);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.showGeom);
    PrjRunControl.showGeom = (int16_t)k.showGeom;
    sheet.answer = 0;  // look only
    EXPECT_EQ(define(), 0);
    const Zone &z = sheet.seen;
    EXPECT_EQ(z.f, 3);
    EXPECT_FLOAT_EQ(z.T0, 295.15f);
    EXPECT_FLOAT_EQ(z.celldx, 0.1f);
    EXPECT_FLOAT_EQ(z.Dax, 0.1f);
    EXPECT_EQ(z.clr, -1);
    EXPECT_EQ(z.u[0], 1);
    EXPECT_EQ(z.u[1], 1);
    EXPECT_EQ(z.u[2], 1);
    EXPECT_EQ(z.u[3], 3);  // F
    EXPECT_EQ(z.u1D[0], 1);
    EXPECT_EQ(z.u1D[1], 0);
    EXPECT_FLOAT_EQ(z.Vol, k.volume);
    ASSERT_NE(z.CC0, nullptr);
    EXPECT_FLOAT_EQ(z.CC0[0], 0.25f);
    EXPECT_FLOAT_EQ(z.CC0[1], 4e-4f);
  }
  // Without species no vector is made.
  Ctm = free_v(Ctm, "Ctm");
  nctm = 0;
  EXPECT_EQ(define(), 0);
  EXPECT_EQ(sheet.seen.CC0, nullptr);
}

TEST_F(Zones, CancelChangesNothingAndOkStoresAndFills) {
  walls();
  SketchGrid.scolors(5, 5) = 5;
  SketchGrid.scolors(4, 4) = 5;
  sheet.answer = 0;
  sheet.change = [](Zone *z) { z->f |= ZF_CFD; };
  EXPECT_EQ(define(), 0);
  EXPECT_EQ(ZnLst.count, 0);
  EXPECT_EQ(CfdZoneCount, 0);
  EXPECT_EQ(cur().zones(5, 5), 0);
  EXPECT_EQ(cur().paths(4, 4), 0);

  sheet.answer = 1;
  sheet.change = [](Zone *z) {
    snprintf(z->name, sizeof z->name, "Kitchen");
    z->f |= ZF_CFD;
  };
  EXPECT_EQ(define(), 1);
  ASSERT_EQ(ZnLst.count, 1);
  const Zone *z = ZnLst.vec[1];
  EXPECT_STREQ(z->name, "Kitchen");
  EXPECT_EQ(z->nr, 1);
  EXPECT_EQ(z->level, Levels.current);
  EXPECT_EQ(CfdZoneCount, 1);
  EXPECT_EQ(cur().paths(4, 4), 1);
  for (int r = 3; r <= 7; r++)
    for (int c = 3; c <= 7; c++) EXPECT_EQ(cur().zones(r, c), 1) << r << "," << c;
  EXPECT_EQ(cur().zones(1, 1), -1);  // outside the walls: the ambient
  EXPECT_EQ(SketchGrid.scolors(5, 5), PAL_BACKGROUND);
  EXPECT_EQ(PlacedItemsModified, 1);
}

TEST_F(Zones, CfdCountThroughEditAndDeleteAndTheRecordKeepsItsAddress) {
  walls();
  sheet.change = [](Zone *z) { z->f |= ZF_CFD; };
  ASSERT_EQ(define(), 1);
  ASSERT_EQ(CfdZoneCount, 1);
  Zone *listed = ZnLst.vec[1];
  const float *cc = listed->CC0;

  // To a normal zone and back: the count follows, the record stays where paths point.
  sheet.change = [](Zone *z) { z->f &= ~ZF_CFD; };
  EXPECT_EQ(edit(1), 1);
  EXPECT_EQ(CfdZoneCount, 0);
  sheet.change = [](Zone *z) {
    z->f |= ZF_CFD;
    z->Vol = 42.0f;
  };
  EXPECT_EQ(edit(1), 1);
  EXPECT_EQ(CfdZoneCount, 1);
  EXPECT_EQ(ZnLst.vec[1], listed);
  EXPECT_FLOAT_EQ(listed->Vol, 42.0f);
  EXPECT_EQ(listed->CC0, cc);  // no species: none either way

  // Cancel keeps the record as it was.
  sheet.answer = 0;
  sheet.change = [](Zone *z) { z->f &= ~ZF_CFD; z->Vol = 1.0f; };
  EXPECT_EQ(edit(1), 0);
  EXPECT_EQ(CfdZoneCount, 1);
  EXPECT_FLOAT_EQ(listed->Vol, 42.0f);

  // Deleting the only CFD zone counts it out once.
  SetCursorCell(4, 4);
  cur().zones(4, 4) = 1;
  ui.answer = 1;
  EXPECT_EQ(DeleteZoneIcon(1), 0);
  EXPECT_EQ(CfdZoneCount, 0);
  EXPECT_EQ(ZnLst.vec[1], nullptr);

  // The freed record comes back for the next zone, numbered count + 1.
  Zone fresh;
  DefaultZone(&fresh);
  EXPECT_EQ(AddZone(&fresh), 2);
  EXPECT_EQ(ZnLst.vec[2], listed);
  EXPECT_EQ(CfdZoneCount, 0);
}

TEST_F(Zones, GetZoneCopiesConcentrationsAndReportsAnEmptySlot) {
  twoSpecies();
  Zone z;
  DefaultZone(&z);
  ASSERT_EQ(AddZone(&z), 1);
  Zone copy{};
  ASSERT_EQ(GetZone(&copy, 1), 0);
  ASSERT_NE(copy.CC0, nullptr);
  EXPECT_NE(copy.CC0, ZnLst.vec[1]->CC0);
  copy.CC0[0] = 0.9f;
  EXPECT_FLOAT_EQ(ZnLst.vec[1]->CC0[0], 0.25f);

  Zone untouched{};
  untouched.Vol = 7.0f;
  EXPECT_EQ(GetZone(&untouched, 9), 1);
  EXPECT_FLOAT_EQ(untouched.Vol, 7.0f);
  EXPECT_TRUE(reports.contains("Could not get zone 9")) << reports.all;
  EXPECT_EQ(edit(9), 0);
  EXPECT_EQ(sheet.calls, 0);

  // A slot beyond the vector's end grows it.
  Zone far;
  DefaultZone(&far);
  far.Vol = 3.0f;
  Zone *stored = StoreZone(&far, 700);
  ASSERT_GE(ZnLst.vec.hi, 700);
  EXPECT_EQ(ZnLst.vec[700], stored);
  EXPECT_FLOAT_EQ(stored->Vol, 3.0f);
}

}  // namespace
