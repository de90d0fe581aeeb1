// test-zone-sheet: the "Zone Properties" pages over plain controls: a level of height 0
// (warning, floor area 0 and disabled, the volume never made from it), volume and floor
// area switching units together, names on one and two levels, 1D -> Normal -> 1D keeping
// the orientation, the CFD choice and ID checks, the slanted axis warning and the
// contaminant page's sum check, Edit Color and its sample.
#include <gtest/gtest.h>

#include <string>

#include "UNITS.h"
#include "color-table.h"
#include "editor-dialogs.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "levels.h"
#include "list-fills.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "program-config.h"
#include "sketch-grid.h"
#include "test-support.h"
#include "zone-sheet.h"
#include "zones.h"

namespace {

struct ZoneSheetTest : ::testing::Test {
  Dialog d;
  ReportCapture messages;
  Zone zone{};
  void SetUp() override {
    startEditorSession("zone-sheet");
    DefaultZone(&zone);
    zone.level = Levels.current;
    SheetZone = &zone;
  }
  void TearDown() override {
    SheetZone = nullptr;
    CfdZoneCount = 0;
    endEditorSession();
  }
  void type(void (*field)(void *, int), int id, const char *text) {
    fieldSet(d.h(id), text);
    field(&d, id);
  }
  void pickUnit(void (*units)(void *, int), int combo, int index) {
    d[combo].selected = index;
    units(&d, combo);
  }
};

TEST_F(ZoneSheetTest, HeightZeroKeepsTheFloorAreaOut) {
  Levels.current->delHt = 0.0f;
  zone.Vol = 30.0f;
  ZoneDataOpen(&d);
  EXPECT_TRUE(messages.contains("WARNING Height of this level is < 0.01 and must be increased.")) << messages.all;
  EXPECT_EQ(d.text(IDC_ZN_AREA), "0");
  EXPECT_EQ(d[IDC_ZN_AREA].field.enabled, 0);
  EXPECT_EQ(d[IDC_ZN_AREA_UNIT].field.enabled, 0);
  type(ZoneDataField, IDC_ZN_AREA, "12");
  EXPECT_FLOAT_EQ(zone.Vol, 30.0f);  // never 0 x 12
  type(ZoneDataField, IDC_ZN_VOL, "40");
  EXPECT_FLOAT_EQ(zone.Vol, 40.0f);
  EXPECT_EQ(d.text(IDC_ZN_AREA), "0");
}

TEST_F(ZoneSheetTest, VolumeAndFloorAreaShareTheirUnit) {
  Levels.current->delHt = 2.5f;
  zone.Vol = 25.0f;
  zone.u[1] = 0;
  ZoneDataOpen(&d);
  EXPECT_EQ(d.text(IDC_ZN_AREA), "10");
  type(ZoneDataField, IDC_ZN_AREA, "20");
  EXPECT_FLOAT_EQ(zone.Vol, 50.0f);
  // ft3 with ft2: 50 m3 = 1765.73 ft3, 20 m2 = 215.278 ft2.
  const int ft = 1;
  ASSERT_STREQ(UnitTextName(UNIT_VOLUME, ft), "ft^3") << "the second volume unit";
  ASSERT_STREQ(UnitTextName(UNIT_AREA, ft), "ft^2") << "the second area unit";
  pickUnit(ZoneDataUnits, IDC_ZN_VOL_UNIT, ft);
  EXPECT_EQ(zone.u[1], ft);
  EXPECT_EQ(d[IDC_ZN_AREA_UNIT].selected, ft);
  EXPECT_NEAR(std::stod(d.text(IDC_ZN_VOL)), 1765.73, 0.01);
  EXPECT_NEAR(std::stod(d.text(IDC_ZN_AREA)), 215.278, 0.001);
  // A stored index beyond the kind's units shows SI, with no FATAL.
  zone.u[1] = 99;
  ZoneDataOpen(&d);
  EXPECT_EQ(d.text(IDC_ZN_VOL), "50");
  EXPECT_FALSE(messages.contains("Invalid units")) << messages.all;
}

TEST_F(ZoneSheetTest, NamesOnOneAndTwoLevelsAndThePressureMode) {
  Zone other;
  DefaultZone(&other);
  snprintf(other.name, sizeof other.name, "Kitchen");
  other.level = Levels.current;
  AddZone(&other);
  zone.nr = 2;
  snprintf(zone.name, sizeof zone.name, "Old");
  ZoneDataOpen(&d);
  fieldSet(d.h(IDC_ZN_NAME), "Kitchen");
  EXPECT_EQ(ZoneDataLeave(&d), 1);
  EXPECT_TRUE(messages.contains("The Zone Name must not match another on this level.")) << messages.all;
  EXPECT_EQ(d.text(IDC_ZN_NAME), "Old");
  fieldSet(d.h(IDC_ZN_NAME), "kitchen");  // names compare case-sensitively
  EXPECT_EQ(ZoneDataLeave(&d), 0);
  EXPECT_STREQ(zone.name, "kitchen");
  // The same name on another level is accepted.
  ZnLst.vec[1]->level = InsertBlankLevel(Levels.current, 3.0f);
  SetCurrentLevel(zone.level);
  fieldSet(d.h(IDC_ZN_NAME), "Kitchen");
  EXPECT_EQ(ZoneDataLeave(&d), 0);

  EXPECT_EQ(d[IDC_ZN_P0].field.enabled, 0);  // variable pressure: no value
  ZoneDataCommand(&d, IDC_ZN_CONSTANT_P);
  EXPECT_EQ(zone.f & ZF_VAR_P, 0);
  EXPECT_EQ(d[IDC_ZN_P0].field.enabled, 1);
  fieldCheck(d.h(IDC_ZN_IN_VOLUME), 0);
  ZoneDataCommand(&d, IDC_ZN_IN_VOLUME);
  EXPECT_EQ(zone.f & ZF_NOT_IN_VOLUME, ZF_NOT_IN_VOLUME);
}

TEST_F(ZoneSheetTest, OneDimensionalAndCfdChoices) {
  zone.celldx = zone.Dax = 0.0f;
  ZoneDetailOpen(&d);
  EXPECT_EQ(d[IDC_ZN_NORMAL].field.checked, 1);
  EXPECT_EQ(d[IDC_ZN_X1].field.enabled, 0);
  ZoneDetailCommand(&d, IDC_ZN_1D);
  EXPECT_EQ(zone.axs, 1);
  EXPECT_FLOAT_EQ(zone.celldx, 0.1f);
  EXPECT_FLOAT_EQ(zone.Dax, 0.1f);
  EXPECT_EQ(d[IDC_ZN_X1].field.enabled, 1);
  ZoneDetailCommand(&d, IDC_ZN_AXIS1 + 2);  // left
  ZoneDetailCommand(&d, IDC_ZN_NORMAL);
  EXPECT_EQ(zone.axs, -3);
  EXPECT_EQ(d[IDC_ZN_AXIS1].field.enabled, 0);
  ZoneDetailCommand(&d, IDC_ZN_1D);
  EXPECT_EQ(zone.axs, 3);

  // A slanted axis warns and is accepted; a vertical one passes silently.
  zone.X1 = 0, zone.X2 = 1, zone.H1 = 0, zone.H2 = 2;
  EXPECT_EQ(ZoneDetailLeave(&d), 0);
  EXPECT_TRUE(messages.contains("The axis should be horizontal or vertical.")) << messages.all;
  messages.all.clear();
  zone.X2 = 0;
  EXPECT_EQ(ZoneDetailLeave(&d), 0);
  EXPECT_FALSE(messages.contains("The axis should be")) << messages.all;

  // CFD: a blank ID is refused only for a CFD zone; another zone's ID is refused.
  ZoneDetailCommand(&d, IDC_ZN_CFD);
  EXPECT_EQ(zone.f & ZF_CFD, ZF_CFD);
  EXPECT_EQ(zone.axs, -3);
  fieldSet(d.h(IDC_ZN_CFD_ID), "");
  EXPECT_EQ(ZoneDetailLeave(&d), 1);
  EXPECT_TRUE(messages.contains("The CFD Zone ID cannot be blank for a CFD zone.")) << messages.all;
  Zone other;
  DefaultZone(&other);
  snprintf(other.cfdName, sizeof other.cfdName, "Atrium");
  AddZone(&other);
  zone.nr = 2;
  fieldSet(d.h(IDC_ZN_CFD_ID), "Atrium");
  EXPECT_EQ(ZoneDetailLeave(&d), 1);
  EXPECT_TRUE(messages.contains("The CFD Zone ID given is already used by another zone.")) << messages.all;
  fieldSet(d.h(IDC_ZN_CFD_ID), "Hall");
  EXPECT_EQ(ZoneDetailLeave(&d), 0);
  ZoneDetailApply(&d);
  EXPECT_STREQ(zone.cfdName, "Hall");

  // With a CFD zone elsewhere, another zone's sheet offers no CFD choice; its own does.
  CfdZoneCount = 1;
  zone.f &= ~ZF_CFD;
  ZoneDetailOpen(&d);
  EXPECT_EQ(d[IDC_ZN_CFD].field.enabled, 0);
  zone.f |= ZF_CFD;
  ZoneDetailOpen(&d);
  EXPECT_EQ(d[IDC_ZN_CFD].field.enabled, 1);
}

TEST_F(ZoneSheetTest, ContaminantPageWithoutSpecies) {
  ZoneConcOpen(&d);
  EXPECT_EQ(d[IDC_CONC_VALUE].field.enabled, 0);
  EXPECT_EQ(d[1272].field.enabled, 0);
  EXPECT_EQ(ZoneConcLeave(&d), 0);
  ZoneConcCommand(&d, IDC_ZN_CONSTANT_C);
  EXPECT_EQ(zone.f & ZF_VAR_C, 0);
}

/* Edit Color runs the Color Picker (290) on the zone's colour: OK stores the index, "Use
 * Default" -1, Cancel nothing; the sample shows the zone's colour, or the configured
 * sketchpad background for -1 and for an index outside the colour table. */
TEST_F(ZoneSheetTest, EditColorAndItsSample) {
  static struct {
    int id, shown, result;
    int16_t pick;
  } picker;
  itemSheets.itemDialog = [](int id, void *, void *param) {
    picker.id = id;
    int16_t *clr = static_cast<int16_t *>(param);
    picker.shown = *clr;
    *clr = picker.pick;
    return picker.result;
  };
  const auto background = progConfig.colors[PAL_BACKGROUND];
  progConfig.colors[PAL_BACKGROUND] = 7;
  const struct {
    int16_t before, pick;
    int result;
    int16_t after;
    int sampleIndex;
  } cases[] = {
      {-1, 12, 1, 12, 12},   // OK: the picked colour, shown in the sample
      {12, 30, 0, 12, 12},   // Cancel: nothing changes
      {12, -1, 1, -1, 7},    // Use Default: the background's colour
      {500, 3, 0, 500, 7},   // an index from a file outside the table shows the background
  };
  for (const auto &c : cases) {
    zone.clr = c.before;
    picker = {0, 0, c.result, c.pick};
    ZoneDataCommand(&d, IDC_ZN_COLOR);
    EXPECT_EQ(picker.id, DLG_COLOR_PICKER);
    EXPECT_EQ(picker.shown, c.before);
    EXPECT_EQ(zone.clr, c.after) << "picked " << c.pick << " ending " << c.result;
    EXPECT_EQ(ZoneSampleRgb(&zone), colorRgb(c.sampleIndex)) << "colour " << zone.clr;
  }
  EXPECT_NE(colorRgb(12), colorRgb(7));  // the cases tell the two apart
  itemSheets.itemDialog = NoItemDialog;
  progConfig.colors[PAL_BACKGROUND] = background;
}

}  // namespace
