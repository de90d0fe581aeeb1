// test-path-sheet: the "Airflow Path Properties" pages over plain controls: five pages
// between two zones and six on the envelope; the relative elevation a new path takes from
// its element (door, orifice; an existing path keeps it); leaving without an element; the
// multiplier of leakage elements; limits "None" and "Flow"; reversing a fan path; the wind
// modes ("Constant" to "Variable" with the default modifier and the wall's azimuth, the
// WPC file disabling all eleven controls, the profile check); the CFD radios by coupling
// method and the CFD path id check; and the filter kept when its deletion is cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "UNITS.h"
#include "Utils.h"
#include "afe-kinds.h"
#include "cfd-check.h"
#include "fake-ports.h"
#include "item-dialogs.h"
#include "item-links.h"
#include "levels.h"
#include "path-sheet.h"
#include "paths.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "test-support.h"
#include "wind-option.h"
#include "zones.h"

namespace {

int chosenKind = AFE_PLR_ORFC;
const char *madeName = "Made";

struct PathSheetTest : ::testing::Test {
  Dialog d;
  ReportCapture messages;
  FlowPath path{};
  Zone room{}, hall{};
  AfeDialogPorts savedPorts = afeDialogPorts;
  void SetUp() override {
    startEditorSession("path-sheet");
    Levels.current->delHt = 3.0f;
    snprintf(room.name, sizeof room.name, "Room");
    snprintf(hall.name, sizeof hall.name, "Hall");
    FlowPath p;
    DefaultPath(&p);
    path = p;
    path.dir = 2;
    path.from = &room;
    path.to = &hall;
    SheetPath = &path;
    afeDialogPorts.chooser = [](void *, const FlowElement *) { return 2000 + chosenKind; };
    afeDialogPorts.modelDialog = [](void *, int, AfeDialogContext *c) {
      snprintf(c->elem->head.name, NAMELEN, "%s", madeName);
      return 1;
    };
  }
  void TearDown() override {
    afeDialogPorts = savedPorts;
    SheetPath = nullptr;
    endEditorSession();
  }
  FlowElement *element(int kind, const char *name) {
    chosenKind = kind;
    madeName = name;
    return NewAirflowElement(nullptr);
  }
  void choose(const char *name) {
    FieldHandle combo = d.h(IDC_PT_ELEMENT);
    const int i = listFindPrefix(combo, name);
    ASSERT_GE(i, 0) << name;
    listSelect(combo, i);
    PathElementCommand(&d, IDC_PT_ELEMENT);
  }
  void type(void (*field)(void *, int), int id, const char *text) {
    fieldSet(d.h(id), text);
    field(&d, id);
  }
};

TEST_F(PathSheetTest, FivePagesBetweenZonesSixOnTheEnvelope) {
  const SheetPage all[6] = {{119, "Flow Element", nullptr, &path, nullptr, 0},
                            {117, "Flow Path", nullptr, &path, nullptr, 0},
                            {120, "Wind Pressure", nullptr, &path, nullptr, 0},
                            {268, "Schedule", nullptr, &path, nullptr, 0},
                            {110, "Filter", nullptr, &path, nullptr, 0},
                            {313, "CFD", nullptr, &path, nullptr, 0}};
  struct Case {
    Zone *from, *to;
    int pages;
  } cases[] = {{&room, &hall, 5}, {&AmbientZone, &hall, 6}, {&room, &AmbientZone, 6}, {nullptr, &room, 5}};
  for (const Case &k : cases) {
    SheetPage pages[6];
    memcpy(pages, all, sizeof pages);
    path.from = k.from;
    path.to = k.to;
    const int n = PathSheetCallback(&path, pages, 6);
    EXPECT_EQ(n, k.pages);
    EXPECT_EQ(pages[2].id, k.pages == 6 ? 120 : 268);
    EXPECT_EQ(pages[n - 1].id, 313);
  }
}

TEST_F(PathSheetTest, ANewPathTakesItsElevationFromItsElement) {
  element(AFE_DOR_DOOR, "Door");
  // A default orifice's diameter is the one the reader derives from its area (so a saved
  // default orifice reads back as written).
  const FlowElement *orifice = element(AFE_PLR_ORFC, "Orif");
  EXPECT_EQ(afeData(orifice)->v[AFE_ORF_DIA], sqrtf(1.27324f * 0.01f));
  path.relHt = 0.7f;
  PathElementOpen(&d);
  EXPECT_EQ(d.rows(IDC_PT_ELEMENT)[0], " <required>");
  EXPECT_EQ(d[IDC_PT_EDIT_ELEMENT].field.enabled, 0);
  // Leaving without an element is refused.
  EXPECT_EQ(PathElementLeave(&d), 1);
  EXPECT_TRUE(messages.contains("A Name must be selected.")) << messages.all;
  choose("Door");
  EXPECT_FLOAT_EQ(path.relHt, 0.0f);
  EXPECT_EQ(d[IDC_PT_EDIT_ELEMENT].field.enabled, 1);
  choose("Orif");
  EXPECT_FLOAT_EQ(path.relHt, 1.5f);
  EXPECT_EQ(PathElementLeave(&d), 0);
  // A floor path keeps its elevation whatever the element.
  path.dir = 3;
  path.relHt = 0.2f;
  choose("Orif");
  EXPECT_FLOAT_EQ(path.relHt, 0.2f);
  // An existing path keeps it on a choice, but a new two-way element made on the page
  // puts it on the floor.
  path.dir = 2;
  path.nr = 4;
  path.relHt = 0.9f;
  choose("Door");
  choose("Orif");
  EXPECT_FLOAT_EQ(path.relHt, 0.9f);
  chosenKind = AFE_DOR_PL2;
  madeName = "Twoway";
  PathElementCommand(&d, IDC_PT_NEW_ELEMENT);
  ASSERT_NE(path.elem, nullptr);
  EXPECT_STREQ(path.elem->head.name, "Twoway");
  EXPECT_FLOAT_EQ(path.relHt, 0.0f);
  EXPECT_EQ(d.rows(IDC_PT_ELEMENT).size(), 3u);  // no leading entry with an element
}

TEST_F(PathSheetTest, MultiplierLimitsAndUnitsOutsideTheirKind) {
  path.elem = element(AFE_PLR_LEAK2, "PerLength");
  PrjRunControl.ud = 1;
  path.mult = 3.0f;
  PathElementOpen(&d);
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_MULT_LABEL), "Total length:");
  EXPECT_EQ(d[IDC_PT_MULT_UNIT].field.enabled, 1);
  EXPECT_NEAR(std::stod(d.text(IDC_PT_MULT)), 9.84252, 1e-4);  // 3 m in ft
  path.elem = element(AFE_PLR_LEAK3, "PerArea");
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_MULT_LABEL), "Total area:");
  path.elem = element(AFE_PLR_ORFC, "Plain");
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_MULT_LABEL), "Multiplier:");
  EXPECT_EQ(d[IDC_PT_MULT_UNIT].field.enabled, 0);
  EXPECT_EQ(d.text(IDC_PT_MULT), "3");
  type(PathDataField, IDC_PT_MULT, "-1");  // below 0: refused
  EXPECT_FLOAT_EQ(path.mult, 3.0f);
  // Limits: "None" shows N/A, "Flow" the stored values in mass flow units.
  path.Xmax = 0.5f;
  path.Xmin = -0.25f;
  path.u[PU_F] = 0;
  PathDataCommand(&d, IDC_PT_NO_LIMIT);
  EXPECT_EQ(d.text(IDC_PT_MAX), " N/A");
  EXPECT_EQ(d.text(IDC_PT_MIN), " N/A");
  EXPECT_EQ(d[IDC_PT_MAX_UNIT].field.enabled, 0);
  PathDataCommand(&d, IDC_PT_FLOW_LIMIT);
  EXPECT_EQ(path.f & (PF_FLOW_LIMITS | PF_PRESSURE_LIMITS), PF_FLOW_LIMITS);
  EXPECT_EQ(d.text(IDC_PT_MAX), "0.5");
  EXPECT_EQ(d.text(IDC_PT_MIN), "-0.25");
  EXPECT_EQ(d[IDC_PT_MAX].field.enabled, 1);
  EXPECT_EQ(d[IDC_PT_MAX_UNIT].selected, 0);
  EXPECT_STREQ(UnitName(UNIT_MASS_FLOW, 0), "kg/s");
  PathDataCommand(&d, IDC_PT_PRESSURE_LIMIT);
  EXPECT_EQ(path.f & (PF_FLOW_LIMITS | PF_PRESSURE_LIMITS), PF_PRESSURE_LIMITS);
  // A stored unit index beyond its kind shows SI, with no FATAL.
  path.u[PU_H] = 77;
  path.u[PU_P] = 99;
  path.relHt = 1.25f;
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_RELHT), "1.25");
  EXPECT_EQ(d.text(IDC_PT_MAX), "0.5");
  EXPECT_FALSE(messages.contains("Invalid units")) << messages.all;
}

TEST_F(PathSheetTest, ReversingAFanPathSwapsTheZonesAndTurnsItsIcon) {
  // A vertical wall at column 6 between room 1 (left) and room 2 (right).
  Zone *left = nullptr, *right = nullptr;
  for (int k = 0; k < 2; k++) {
    Zone z;
    DefaultZone(&z);
    snprintf(z.name, sizeof z.name, k ? "East" : "West");
    AddZone(&z);
  }
  left = ZnLst.vec[1];
  right = ZnLst.vec[2];
  CellSet &s = SketchGrid.cur;
  for (int r = 4; r <= 6; r++) {
    s.walls(r, 6) = IK_WALL_V;
    s.zones(r, 5) = 1;
    s.zones(r, 7) = 2;
  }
  SetCursorCell(5, 6);
  path.elem = element(AFE_FAN_CVF, "Blower");
  path.dir = 2;
  SetPathZones(&path, 5, 6);
  SetPathIconKind(&path);
  EXPECT_EQ(path.icn, 28);
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_DIR1_A), "West");
  EXPECT_EQ(d.text(IDC_PT_DIR1_B), "East");
  EXPECT_EQ(d.text(IDC_PT_ARROW1), "-->");
  EXPECT_EQ(d[IDC_PT_DIR1].field.checked, 1);
  PathDataCommand(&d, IDC_PT_DIR2);
  EXPECT_EQ(path.dir, 5);
  EXPECT_EQ(path.from, right);
  EXPECT_EQ(path.to, left);
  EXPECT_EQ(path.icn, 29);
  EXPECT_EQ(d[IDC_PT_DIR2].field.checked, 1);
  // The names stay with their sides; the second radio now reads from East to West.
  EXPECT_EQ(d.text(IDC_PT_DIR2_B), "East");
  EXPECT_EQ(d.text(IDC_PT_DIR2_A), "West");
  PathDataCommand(&d, IDC_PT_DIR1);
  EXPECT_EQ(path.dir, 2);
  EXPECT_EQ(path.icn, 28);
  // The ambient and a missing zone by their short names.
  path.from = &AmbientZone;
  path.to = nullptr;
  path.dir = 4;
  PathDataOpen(&d);
  EXPECT_EQ(d.text(IDC_PT_DIR1_A), "?");
  EXPECT_EQ(d.text(IDC_PT_DIR1_B), "Ambt");
  EXPECT_EQ(d.text(IDC_PT_ARROW1), "^");
  EXPECT_EQ(d[IDC_PT_DIR2].field.checked, 1);
}

TEST_F(PathSheetTest, WindModesAndTheWpcFileSwitch) {
  path.from = &AmbientZone;
  path.dir = 4;  // a wall facing north on the sketch: azimuth 0 less the north angle
  path.f = PF_WIND;
  path.wPset = 12.0f;
  path.wPmod = 0.0f;
  PrjRunControl.N = 30.0f;
  PrjRunControl.windModifierSquared = 0.36f;
  PrjRunControl.wp = 0;
  PathWindOpen(&d);
  EXPECT_EQ(d[IDC_WO_CONSTANT].field.checked, 1);
  EXPECT_EQ(d[IDC_WO_PRESSURE].field.enabled, 1);
  EXPECT_EQ(d[IDC_WO_PROFILE].field.enabled, 0);
  EXPECT_EQ(d.text(IDC_WO_PRESSURE), "12");
  // Another pressure unit: the path keeps it, the value stays in Pa.
  listSelect(d.h(IDC_WO_UNITS), 1);
  PathWindUnits(&d, IDC_WO_UNITS);
  EXPECT_EQ(path.u[PU_P], 1);
  EXPECT_FLOAT_EQ(path.wPset, 12.0f);
  listSelect(d.h(IDC_WO_UNITS), 0);
  PathWindUnits(&d, IDC_WO_UNITS);
  PathWindCommand(&d, IDC_WO_VARIABLE);
  EXPECT_FLOAT_EQ(path.wPmod, 0.36f);
  EXPECT_FLOAT_EQ(path.wazm, WallAzimuth(4));
  EXPECT_FLOAT_EQ(path.wazm, -30.0f);
  EXPECT_EQ(d[IDC_WO_PRESSURE].field.enabled, 0);
  EXPECT_EQ(d[IDC_WO_PROFILE].field.enabled, 1);
  EXPECT_EQ(d[IDC_WO_EDIT].field.enabled, 0);
  EXPECT_EQ(d.rows(IDC_WO_PROFILE)[0], " <required>");
  // Variable without a profile cannot be left.
  EXPECT_EQ(PathWindLeave(&d), 1);
  EXPECT_TRUE(messages.contains("Variable wind pressure requires a wind pressure profile.")) << messages.all;
  PathWindCommand(&d, IDC_WO_NONE);
  EXPECT_EQ(path.f & PF_WIND, 0);
  EXPECT_EQ(path.wpf, nullptr);
  EXPECT_FLOAT_EQ(path.wPmod, 0.0f);
  EXPECT_EQ(PathWindLeave(&d), 0);
  // Pressures from a WPC file: all eleven controls off, whatever the mode.
  PrjRunControl.wp = 1;
  PathWindCommand(&d, IDC_WO_CONSTANT);
  for (int id : {IDC_WO_PRESSURE, IDC_WO_UNITS, IDC_WO_MODIFIER, IDC_WO_AZIMUTH, IDC_WO_PROFILE, IDC_WO_EDIT,
                 IDC_WO_NEW, IDC_WO_LIBRARY, IDC_WO_NONE, IDC_WO_CONSTANT, IDC_WO_VARIABLE})
    EXPECT_EQ(d[id].field.enabled, 0) << id;
  PrjRunControl.wp = 0;
  // An interior path opens with "None" even with the flag.
  path.from = &room;
  path.f = PF_WIND;
  PathWindOpen(&d);
  EXPECT_EQ(d[IDC_WO_NONE].field.checked, 1);
}

TEST_F(PathSheetTest, CfdRadiosByCouplingMethodAndUniqueIds) {
  path.elem = element(AFE_PLR_ORFC, "Orif");
  struct Case {
    int method, bc;
    FlowElement *elem;
    int bcEnabled, pressureEnabled;
  } cases[] = {{0, 1, path.elem, 0, 0}, {1, 1, path.elem, 1, 1}, {1, 0, path.elem, 1, 0},
               {2, 1, path.elem, 0, 1}, {1, 1, nullptr, 0, 0}};
  cases[4].elem = element(AFE_FAN_CMF, "Fan");
  for (const Case &k : cases) {
    SCOPED_TRACE(k.method);
    PrjRunControl.cfd = (int16_t)k.method;
    path.elem = k.elem;
    path.cfdData[1] = (int16_t)k.bc;
    PathCfdOpen(&d);
    EXPECT_EQ(d[IDC_PT_MASS_FLOW_BC].field.enabled, k.bcEnabled);
    EXPECT_EQ(d[IDC_PT_PRESSURE_BC].field.enabled, k.bcEnabled);
    EXPECT_EQ(d[IDC_PT_LINEAR].field.enabled, k.pressureEnabled);
    EXPECT_EQ(d[IDC_PT_STAGNATION].field.enabled, k.pressureEnabled);
  }
  // Method 2: becoming active takes the flags from the element (a fan: both cleared).
  PrjRunControl.cfd = 2;
  path.cfdData[1] = path.cfdData[2] = 1;
  PathCfdActive(&d);
  EXPECT_EQ(path.cfdData[1], 0);
  EXPECT_EQ(d[IDC_PT_MASS_FLOW_BC].field.checked, 1);
  PrjRunControl.cfd = 1;
  PathCfdCommand(&d, IDC_PT_STAGNATION);
  EXPECT_EQ(path.cfdData[0], 2);
  // Ids: another path's non-empty id is refused; empty ones are shared freely.
  FlowPath other;
  DefaultPath(&other);
  snprintf(other.cfdName, sizeof other.cfdName, "Inlet");
  AddPath(&other);
  FlowPath blank;
  DefaultPath(&blank);
  AddPath(&blank);
  fieldSet(d.h(IDC_PT_CFD_ID), "Inlet");
  EXPECT_EQ(PathCfdLeave(&d), 1);
  EXPECT_TRUE(messages.contains("The CFD Path ID given is already used by another path.")) << messages.all;
  path.nr = 1;  // its own id
  EXPECT_EQ(PathCfdLeave(&d), 0);
  path.nr = 0;
  fieldSet(d.h(IDC_PT_CFD_ID), "");
  EXPECT_EQ(PathCfdLeave(&d), 0);
  fieldSet(d.h(IDC_PT_CFD_ID), "Outlet");
  EXPECT_EQ(PathCfdLeave(&d), 0);
  PathCfdApply(&d);
  EXPECT_STREQ(path.cfdName, "Outlet");
}

TEST_F(PathSheetTest, DeletedFilterStaysWhenTheSheetIsCancelled) {
  Filter *f = nullptr;
  // A filter as the page makes it, then deleted on the page, then the sheet cancelled.
  FilterElement fe{};
  snprintf(fe.head.name, sizeof fe.head.name, "Mesh");
  f = static_cast<Filter *>(blk_alc(&PrjPool, sizeof(Filter), "filter"));
  *f = Filter{};
  f->elem = &fe;
  FltLst.vec = alc_v<Filter *>(1, 4, "FltLst");
  FltLst.vec[1] = f;
  FltLst.count = 1;
  f->nr = 1;
  path.filter = f;
  FilterPageState state;
  FilterPageOpen(&d, &PathFilterPage, &path);
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "Mesh");
  {
    FakePorts ports;
    ports.onAsk = [](int, const char *) { return 1; };
    FilterPageCommand(&d, &PathFilterPage, &path, &state, IDC_FILTER_DELETE);
  }
  EXPECT_EQ(path.filter, nullptr);
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "<none>");
  FilterPageEnded(&state, 0);
  EXPECT_EQ(FltLst.vec[1], f);  // kept
}

}  // namespace
