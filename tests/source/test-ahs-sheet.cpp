// test-ahs-sheet: the pages of the air-handling system and supply/return point sheets over
// plain controls: a system name taken by another system is refused and the old one shown
// again, the description's line breaks become blanks, the intake's three lengths share one
// unit; a point page left without a system warns and keeps the page, a chosen system shows
// its description; an empty CFD path ID clears the point's, another path's ID is refused.
#include <gtest/gtest.h>

#include <string>

#include "CUTILS.h"
#include "UNITS.h"
#include "ahs-sheet.h"
#include "paths.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "test-support.h"
#include "zones.h"

namespace {

struct AhsSheetTest : ::testing::Test {
  ReportCapture reports;
  Dialog d;
  SimpleAhs ahs{};
  Zone zr{}, zs{};
  FlowPath pr{}, ps{};
  AhsSheetData data{&ahs, &zr, &zs, &pr, &ps};
  void SetUp() override {
    startEditorSession("ahs-sheet");
    SheetAhs = &data;
  }
  void TearDown() override {
    SheetAhs = nullptr;
    SheetPoint = nullptr;
    endEditorSession();
  }
  SimpleAhs *listed(const char *name, const char *desc) {
    SimpleAhs a{};
    snprintf(a.head.name, sizeof a.head.name, "%s", name);
    snprintf(a.head.desc, sizeof a.head.desc, "%s", desc);
    a.head.nr = ++AhsLst.count;
    return reinterpret_cast<SimpleAhs *>(InsertElement(&AhsLst.sorted, &a, sizeof a, ProjectPool()));
  }
};

TEST_F(AhsSheetTest, NameDescriptionAndIntake) {
  listed("Other", "");
  snprintf(ahs.head.name, sizeof ahs.head.name, "Mine");
  AhsDataOpen(&d);
  EXPECT_EQ(d.text(IDC_AHS_NAME), "Mine");
  fieldSet(d.h(IDC_AHS_NAME), "Other");
  EXPECT_EQ(AhsDataLeave(&d), 1);
  EXPECT_EQ(d.text(IDC_AHS_NAME), "Mine");
  EXPECT_STREQ(ahs.head.name, "Mine");
  fieldSet(d.h(IDC_AHS_NAME), "Main");
  fieldSet(d.h(IDC_AHS_DESC), "two\nlines");
  AhsDataField(&d, IDC_AHS_DESC);
  EXPECT_EQ(AhsDataLeave(&d), 0);
  EXPECT_STREQ(ahs.head.name, "Main");
  EXPECT_EQ(std::string(ahs.head.desc).find('\n'), std::string::npos) << ahs.head.desc;
  // The three intake lengths in one unit: 1 m shown as 3.28084 ft in all three.
  fieldSet(d.h(IDC_AHS_X), "1");
  AhsDataField(&d, IDC_AHS_X);
  fieldSet(d.h(IDC_AHS_Z), "1");
  AhsDataField(&d, IDC_AHS_Z);
  d[IDC_AHS_LENGTH_UNIT].selected = 1;
  AhsDataUnits(&d, IDC_AHS_LENGTH_UNIT);
  EXPECT_EQ(ps.u[0], 1);
  EXPECT_NEAR(std::stod(d.text(IDC_AHS_X)), 3.28084, 1e-4);
  EXPECT_NEAR(std::stod(d.text(IDC_AHS_Z)), 3.28084, 1e-4);
  EXPECT_FLOAT_EQ(ps.X, 1.0f);
  // The minimum outdoor air is never below 0.
  fieldSet(d.h(IDC_AHS_MIN_OA), "-1");
  AhsDataField(&d, IDC_AHS_MIN_OA);
  EXPECT_FLOAT_EQ(pr.Fahs, 0.0f);
}

TEST_F(AhsSheetTest, PointSystemAndCfdPages) {
  SimpleAhs *a = listed("AH1", "the kitchen's");
  FlowPath point{};
  point.icn = 128;
  SheetPoint = &point;
  PointSystemOpen(&d);
  EXPECT_EQ(d[IDC_PT_EDIT_AHS].field.enabled, 0);
  EXPECT_EQ(PointSystemLeave(&d), 1);
  EXPECT_TRUE(reports.contains("An AHS must be selected.")) << reports.all;
  d[IDC_PT_SYSTEM].selected = 1;  // " <required>" first, then AH1
  ASSERT_EQ(d.rows(IDC_PT_SYSTEM).at(1), "AH1");
  PointSystemCommand(&d, IDC_PT_SYSTEM);
  EXPECT_EQ(point.ahs, a);
  EXPECT_EQ(d.text(IDC_PT_SYSTEM_DESC), "the kitchen's");
  EXPECT_EQ(d[IDC_PT_EDIT_AHS].field.enabled, 1);
  EXPECT_EQ(PointSystemLeave(&d), 0);

  // CFD path IDs: another path's is refused, an empty one clears the point's.
  FlowPath other;
  DefaultPathAt(&other, 1, 1);
  snprintf(other.cfdName, sizeof other.cfdName, "inlet");
  other.cfd = 1;
  AddPath(&other);
  point.nr = 2;
  snprintf(point.cfdName, sizeof point.cfdName, "old");
  PointCfdOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_CFD_ID), "old");
  fieldSet(d.h(IDC_PT_CFD_ID), "inlet");
  EXPECT_EQ(PointCfdLeave(&d), 1);
  EXPECT_TRUE(reports.contains("The CFD Path ID given is already used by another path.")) << reports.all;
  fieldSet(d.h(IDC_PT_CFD_ID), "");
  EXPECT_EQ(PointCfdLeave(&d), 0);
  PointCfdApply(&d);
  EXPECT_STREQ(point.cfdName, "");
  EXPECT_EQ(point.cfd, 0);
}

}  // namespace
