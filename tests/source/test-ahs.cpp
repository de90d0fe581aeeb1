// test-ahs: simple air-handling systems and their supply and return points through scripted
// sheets: a new system's zones and paths (names, flags, sides, IP unit indices), Cancel
// making nothing, a rename that sorts first renumbering both systems and their icons on
// every level, a deletion taking the system's points on every level and renumbering the
// rest, and points in zone 3 of either kind, a cancelled point, the delete question.
#include <cstring>
#include <string>

#include "CUTILS.h"
#include "ahs.h"
#include "item-sheets.h"
#include "sketch-items.h"
#include "sketch-services.h"
#include "sketch-tools-fixture.h"
#include "supply-return.h"
#include "zones.h"

namespace {

struct AhsScript {
  int answer = 1;
  const char *name = "AH1";
  float minOutdoor = 0.0f;
  SimpleAhs *system = nullptr;  // the point sheet's choice
  float design = 0.0f;
  int calls = 0;
  std::string seenZones;  // the working names of the zones the sheet was given
};
AhsScript *script;

int scriptedAhsSheet(void *, AhsSheetData *d) {
  script->calls++;
  script->seenZones = std::string(d->zr->name) + " " + d->zs->name;
  if (!script->answer) {
    snprintf(d->ahs->head.name, sizeof d->ahs->head.name, "%s", "dropped");
    return 0;
  }
  snprintf(d->ahs->head.name, sizeof d->ahs->head.name, "%s", script->name);
  d->pr->Fahs = script->minOutdoor;
  return 1;
}

int scriptedPointSheet(void *, FlowPath *p, int) {
  script->calls++;
  if (!script->answer) return 0;
  p->ahs = script->system;
  p->Fahs = script->design;
  return 1;
}

class Ahs : public SketchToolsTest {
protected:
  AhsScript sheet;
  void SetUp() override {
    SketchToolsTest::SetUp();
    script = &sheet;
    itemSheets.ahs = scriptedAhsSheet;
    itemSheets.supplyReturn = scriptedPointSheet;
  }
  void TearDown() override {
    itemSheets.ahs = NoAhsSheet;
    itemSheets.supplyReturn = NoSupplyReturnSheet;
    script = nullptr;
    SketchToolsTest::TearDown();
  }
  SimpleAhs *newAhs(const char *name, int row, int col) {
    sheet.name = name;
    SetCursorCell(row, col);
    SketchGrid.cur.sketch(row, col) = IK_AHS;
    return NewAhs(nullptr);
  }
  std::string listNames() {
    std::string s;
    for (int32_t i = 1; i <= AhsLst.count; i++) s += std::string(AhsLst.vec[i]->head.name) + "=" + std::to_string(AhsLst.vec[i]->head.nr) + " ";
    return s;
  }
  /* The numbers of the AHS icons on a level, in list order. */
  static std::string iconNumbers(const Level *l, int kind = IK_AHS) {
    std::string s;
    for (const SketchIcon *ic = l->icons; ic; ic = ic->next)
      if (ic->kind == kind) s += std::to_string(ic->nr) + " ";
    return s;
  }
};

TEST_F(Ahs, NewSystemMakesItsZonesAndPaths) {
  PrjRunControl.ud = 1;  // IP
  PrjRunControl.uf = 2;
  SimpleAhs *a = newAhs("AH1", 4, 4);
  ASSERT_NE(a, nullptr) << reports.all;
  EXPECT_EQ(a->head.nr, 1);
  EXPECT_EQ(AhsLst.count, 1);
  EXPECT_EQ(AhsLst.vec[1], a);
  EXPECT_EQ(AhsLst.sorted.first, &a->head);
  EXPECT_EQ(SketchGrid.cur.paths(4, 4), 1);
  EXPECT_EQ(a->clr, -1);
  // The sheet saw the working names of the zones.
  EXPECT_EQ(sheet.seenZones, "ahsR ahsS");
  Zone *zr = ZnLst.vec[a->zr], *zs = ZnLst.vec[a->zs];
  ASSERT_TRUE(zr && zs);
  EXPECT_EQ(a->zr, 1);
  EXPECT_EQ(a->zs, 2);
  EXPECT_STREQ(zr->name, "AH1(Ret)");
  EXPECT_STREQ(zs->name, "AH1(Sup)");
  for (const Zone *z : {zr, zs}) {
    EXPECT_EQ(z->f, 2 | 8) << z->name;
    EXPECT_EQ(z->u[0], 1);  // u0
    EXPECT_EQ(z->u[1], 1);  // volume
    EXPECT_EQ(z->u[3], 3);  // temperature: F
    EXPECT_EQ(z->u[2], 1);  // pressure
    EXPECT_FLOAT_EQ(z->T0, PrjRunControl.T);
  }
  const struct {
    int32_t nr;
    int flags;
    Zone *from, *to;
  } paths[] = {{a->pr, 16, zr, zs}, {a->ps, 32, &AmbientZone, zs}, {a->px, 64, zr, &AmbientZone}};
  int32_t expected = 1;
  for (const auto &k : paths) {
    EXPECT_EQ(k.nr, expected++);
    FlowPath *p = PthLst.vec[k.nr];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->f, k.flags);
    EXPECT_EQ(p->from, k.from) << k.flags;
    EXPECT_EQ(p->to, k.to) << k.flags;
    EXPECT_EQ(p->icn, 0);
    EXPECT_EQ(p->u[1], 1);  // uH
    EXPECT_EQ(p->u[2], 1);  // uP
    EXPECT_EQ(p->u[3], 2);  // uF: the project's flow unit
    EXPECT_FLOAT_EQ(p->mult, 1.0f);
  }
  EXPECT_EQ(PthLst.count, 3);
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
}

TEST_F(Ahs, CancelMakesNothing) {
  sheet.answer = 0;
  EXPECT_EQ(newAhs("AH1", 4, 4), nullptr);
  EXPECT_EQ(sheet.calls, 1);
  EXPECT_EQ(AhsLst.count, 0);
  EXPECT_EQ(AhsLst.sorted.first, nullptr);
  EXPECT_EQ(ZnLst.count, 0);
  EXPECT_EQ(PthLst.count, 0);
  EXPECT_EQ(SketchGrid.cur.paths(4, 4), 0);
}

TEST_F(Ahs, RenameSortingFirstRenumbersSystemsAndIcons) {
  Level *ground = Levels.current;
  SimpleAhs *b = newAhs("B1", 4, 4);
  levelAbove();
  SimpleAhs *c = newAhs("C1", 6, 6);
  ASSERT_TRUE(b && c);
  EXPECT_EQ(listNames(), "B1=1 C1=2 ");
  StoreLevelIcons(Levels.current);
  EXPECT_EQ(iconNumbers(ground), "1 ");
  EXPECT_EQ(iconNumbers(Levels.current), "2 ");
  // Renaming C1 to A1 sorts it first: it becomes 1 and B1 2, on both levels' icons.
  sheet.name = "A1";
  SetCursorCell(6, 6);
  EXPECT_EQ(EditItem(ITEM_AHS, nullptr, ItemAt{6, 6, IK_AHS, 2}), 1);
  EXPECT_EQ(listNames(), "A1=1 B1=2 ");
  EXPECT_EQ(iconNumbers(ground), "2 ");
  EXPECT_EQ(iconNumbers(Levels.current), "1 ");
  EXPECT_EQ(SketchGrid.cur.paths(6, 6), 1);  // the current level's cell too
  EXPECT_EQ(AhsLst.vec[1], c);               // the record kept its address
  EXPECT_STREQ(ZnLst.vec[c->zr]->name, "A1(Ret)");
  EXPECT_STREQ(ZnLst.vec[c->zs]->name, "A1(Sup)");
  // An edit that keeps the name reports no rename; Cancel changes nothing.
  sheet.minOutdoor = 0.05f;
  EXPECT_EQ(EditAhs(nullptr, c), 0);
  EXPECT_FLOAT_EQ(PthLst.vec[c->pr]->Fahs, 0.05f);
  sheet.answer = 0;
  EXPECT_EQ(EditAhs(nullptr, c), 0);
  EXPECT_STREQ(c->head.name, "A1");
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
}

TEST_F(Ahs, DeletionTakesPointsOnEveryLevelAndRenumbers) {
  for (int k = 0; k < 3; k++) record(ZnLst, "ZnLst");
  room(2, 2, 9, 9, 3);
  Level *ground = Levels.current;
  SimpleAhs *a = newAhs("A", 3, 3);
  SimpleAhs *b = newAhs("B", 3, 6);
  ASSERT_TRUE(a && b);
  // A supply point of A and a return point of B on the ground level, a return point of A above.
  sheet.system = a;
  SetCursorCell(5, 5);
  SketchGrid.cur.sketch(5, 5) = IK_SUPPLY;
  ASSERT_EQ(NewSupplyReturn(nullptr, IK_SUPPLY), 1);
  const int32_t aSupply = SketchGrid.cur.paths(5, 5);
  sheet.system = b;
  SetCursorCell(6, 6);
  SketchGrid.cur.sketch(6, 6) = IK_RETURN;
  ASSERT_EQ(NewSupplyReturn(nullptr, IK_RETURN), 1);
  const int32_t bReturn = SketchGrid.cur.paths(6, 6);
  StoreLevelIcons(ground);
  levelAbove();
  room(2, 2, 9, 9, 3);
  sheet.system = a;
  SetCursorCell(4, 4);
  SketchGrid.cur.sketch(4, 4) = IK_RETURN;
  ASSERT_EQ(NewSupplyReturn(nullptr, IK_RETURN), 1);
  const int32_t aReturn = SketchGrid.cur.paths(4, 4);
  StoreLevelIcons(Levels.current);
  Level *upper = Levels.current;

  SetCurrentLevel(ground);
  SetCursorCell(3, 3);
  ui.answer = 0;
  EXPECT_EQ(DeleteAhsIcon(1), 1);
  EXPECT_EQ(AhsLst.count, 2);
  ui.answer = 1;
  EXPECT_EQ(DeleteAhsIcon(1), 0);
  EXPECT_EQ(AhsLst.count, 1);
  EXPECT_EQ(listNames(), "B=1 ");
  EXPECT_EQ(SketchGrid.cur.paths(3, 6), 1);  // B's icon shows its new number
  EXPECT_EQ(SketchGrid.cur.sketch(3, 3), 0);
  EXPECT_EQ(PthLst.vec[aSupply], nullptr);
  EXPECT_EQ(PthLst.vec[aReturn], nullptr);
  EXPECT_NE(PthLst.vec[bReturn], nullptr);
  EXPECT_EQ(SketchGrid.cur.sketch(5, 5), 0);  // A's point icon is gone from the ground level
  EXPECT_EQ(SketchGrid.cur.sketch(6, 6), IK_RETURN);
  EXPECT_EQ(iconNumbers(upper, IK_RETURN), "");
  for (int32_t n : {a->pr, a->ps, a->px}) EXPECT_EQ(PthLst.vec[n], nullptr);
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
}

TEST_F(Ahs, SupplyAndReturnPointsInZoneThree) {
  for (int k = 0; k < 3; k++) record(ZnLst, "ZnLst");
  room(2, 2, 9, 9, 3);
  SimpleAhs *a = newAhs("AH1", 3, 3);
  ASSERT_NE(a, nullptr);
  room(2, 2, 9, 9, 3);  // the cells reloaded from the (zone-less) icons: number the room again
  Zone *zone3 = ZnLst.vec[3], *zr = ZnLst.vec[a->zr], *zs = ZnLst.vec[a->zs];
  sheet.system = a;
  sheet.design = 0.1f;
  PrjRunControl.uf = 4;
  const struct {
    int icon, dir;
    Zone *from, *to;
  } cases[] = {{IK_SUPPLY, 2, zs, zone3}, {IK_RETURN, 5, zone3, zr}};
  int col = 5;
  for (const auto &k : cases) {
    SetCursorCell(5, col);
    SketchGrid.cur.sketch(5, col) = (uint8_t)k.icon;
    ASSERT_EQ(DefineItem(ITEM_SUPPLY_RETURN, nullptr, ItemAt{5, col, k.icon, 0}), 1);
    FlowPath *p = PthLst.vec[SketchGrid.cur.paths(5, col)];
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->from, k.from) << k.icon;
    EXPECT_EQ(p->to, k.to) << k.icon;
    EXPECT_EQ(p->f, 8);
    EXPECT_EQ(p->icn, k.icon);
    EXPECT_EQ(p->dir, k.dir);
    EXPECT_EQ(p->ahs, a);
    EXPECT_FLOAT_EQ(p->Fahs, 0.1f);
    EXPECT_FLOAT_EQ(p->mult, 1.0f);
    EXPECT_EQ(p->clr, -1);
    EXPECT_EQ(p->u[3], 4);
    col += 2;
  }
  // Cancel on a new point leaves the icon without a number.
  sheet.answer = 0;
  const int32_t count = PthLst.count;
  SetCursorCell(7, 5);
  SketchGrid.cur.sketch(7, 5) = IK_SUPPLY;
  EXPECT_EQ(NewSupplyReturn(nullptr, IK_SUPPLY), 0);
  EXPECT_EQ(SketchGrid.cur.paths(7, 5), 0);
  EXPECT_EQ(SketchGrid.cur.sketch(7, 5), IK_SUPPLY);
  EXPECT_EQ(PthLst.count, count);
  // Editing takes the room side from the cell again; "no" to the deletion keeps the point.
  sheet.answer = 1;
  sheet.design = 0.2f;
  SetCursorCell(5, 5);
  const int32_t n = SketchGrid.cur.paths(5, 5);
  PthLst.vec[n]->to = nullptr;
  EXPECT_EQ(EditSupplyReturn(nullptr, IK_SUPPLY), 1);
  EXPECT_EQ(PthLst.vec[n]->to, zone3);
  EXPECT_FLOAT_EQ(PthLst.vec[n]->Fahs, 0.2f);
  ui.answer = 0;
  EXPECT_EQ(DeleteSupplyReturnIcon(1), 1);
  EXPECT_NE(PthLst.vec[n], nullptr);
  EXPECT_EQ(SketchGrid.cur.sketch(5, 5), IK_SUPPLY);
  ui.answer = 1;
  EXPECT_EQ(DeleteSupplyReturnIcon(1), 0);
  EXPECT_EQ(PthLst.vec[n], nullptr);
  // A point icon without a number: only the icon goes, nothing is asked.
  const size_t asked = ui.questions.size();
  SetCursorCell(7, 5);
  EXPECT_EQ(DeleteSupplyReturnIcon(1), 0);
  EXPECT_EQ(SketchGrid.cur.sketch(7, 5), 0);
  EXPECT_EQ(ui.questions.size(), asked);
}

}  // namespace
