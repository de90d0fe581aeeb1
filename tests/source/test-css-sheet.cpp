// test-css-sheet: placed source/sinks: the list (the first in a vector of 512, a freed
// record reused by the next one, "Could not get css " for an empty slot), defining and
// editing at the icon through a scripted sheet (the zone taken from the cell), and the
// three pages of "Source/sink Properties" over plain controls: the initial concentration
// set only by a change of element, the box and burst source checks, the CFD id check, no
// species, and the model summary of every element kind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UNITS.h"
#include "css-list.h"
#include "css-sheet.h"
#include "cse-kinds.h"
#include "editor-services.h"
#include "item-sheets.h"
#include "levels.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "test-support.h"

namespace {

/* Two species: Tracer (44 kg/kmol, default 0.001 kg/kg) and Dust (particles); one element of
 * every kind the sheet offers. Values SI: ccf G 1e-6 kg/s, D 0.5 m3/s; bls partition 2;
 * dvr velocity 1e-4 m/s; plm a = 1e-6 kg/s (3600 mg/h), b 0.5, tp 4 h (14400 s) in h. */
const char *const speciesText =
    "2 ! contaminants:\n  1 2\n2 ! species:\n"
    "  1 1 0 44.0 0 0 0 2e-05 0.001 1000 0 0 0 0 0 0 Tracer\ntracer gas\n"
    "  2 1 0 29.0 1e-06 1000 0 2e-05 0 1000 0 0 0 0 0 0 Dust\nparticles\n-999\n";
const char *const elementsText =
    "7 ! source/sink elements:\n"
    "1 Tracer ccf Gen\nconstant\n 1e-06 0.5 0 0\n"
    "2 Tracer bls Wall\nboundary layer\n 0.001 1.2 2 0.1 0 0 0\n"
    "3 Dust dvr Floor\nresuspension\n 0.0001 2e-05 10 8 0 0 0 0\n"
    "4 Tracer brs Puff\nburst\n 0.002 0\n"
    "5 Tracer plm Paint\npower law\n 1e-06 0.5 14400 0 2\n"
    "6 Tracer cut Cap\ncutoff\n 1e-06 0.005 0 0\n"
    "7 null sup Mix\nsuper\n2\n 1 2\n-999\n";

struct CssSheet : ::testing::Test {
  Dialog d;
  ReportCapture messages;
  SourceSink src{};
  void SetUp() override {
    startEditorSession("css-sheet");
    std::string zonesConc = "4 ! initial zone concentrations:\n   1 0.001 0\n   2 0.001 0\n-999\n";
    std::string junctionConc = "4 ! initial junction concentrations:\n   1 0 0\n   2 0 0\n-999\n";
    ASSERT_EQ(readProjectText("css.prj", projectText({{"contaminants", speciesText},
                                                       {"source/sink elements", elementsText},
                                                       {"initial zone concentrations", zonesConc},
                                                       {"initial junction concentrations", junctionConc}})),
              0)
        << messages.all;
    src.mult = 1.0f;
    src.clr = -1;
    SheetSource = &src;
  }
  void TearDown() override {
    SheetSource = nullptr;
    itemSheets.sourceSink = NoSourceSinkSheet;
    endEditorSession();
  }
  SourceSinkElement *element(const char *name) {
    for (NamedRecord *r = CseLst.sorted.first; r; r = r->next)
      if (std::string(r->name) == name) return reinterpret_cast<SourceSinkElement *>(r);
    ADD_FAILURE() << "no element " << name;
    return nullptr;
  }
  void choose(const char *name) {
    int i = 0;
    for (; i < d[IDC_CSS_NAME].count; i++)
      if (d[IDC_CSS_NAME].entries[i] == name) break;
    ASSERT_LT(i, d[IDC_CSS_NAME].count) << name;
    d[IDC_CSS_NAME].selected = i;
    CssElementCommand(&d, IDC_CSS_NAME);
  }
  void type(int id, const char *text) {
    fieldSet(d.h(id), text);
    CssLocationField(&d, id);
  }
};

TEST_F(CssSheet, FirstInAVectorOf512AndAFreedRecordIsReused) {
  SourceSink rec{};
  rec.elem = element("Gen");
  rec.mult = 1.0f;
  EXPECT_EQ(AddSourceSink(&rec), 1);
  ASSERT_TRUE(CssLst.vec);
  EXPECT_EQ(CssLst.vec.hi, 512);
  for (int k = 2; k <= 5; k++) EXPECT_EQ(AddSourceSink(&rec), k);
  SourceSink *third = CssLst.vec[3];
  FreeSourceSink(3);
  EXPECT_EQ(CssLst.vec[3], nullptr);
  EXPECT_EQ(AddSourceSink(&rec), 6);
  EXPECT_EQ(CssLst.vec[6], third) << "the freed record is the next one";
  EXPECT_EQ(CssLst.vec[6]->nr, 6);
  EXPECT_EQ(CssLst.vec[3], nullptr) << "the slot stays empty until renumbering";

  SourceSink out{};
  EXPECT_EQ(GetSourceSink(&out, 2), 0);
  EXPECT_EQ(out.nr, 2);
  EXPECT_EQ(GetSourceSink(&out, 3), 1);
  EXPECT_TRUE(messages.contains("ERROR Could not get css 3")) << messages.all;
  // An edit of the empty slot stops there: the sheet never runs.
  static int sheets;
  sheets = 0;
  itemSheets.sourceSink = [](void *, SourceSink *) { return ++sheets, 1; };
  EXPECT_EQ(EditItem(ITEM_SOURCE, nullptr, ItemAt{5, 5, IK_SOURCE, 3}), 0);
  EXPECT_EQ(sheets, 0);
}

TEST_F(CssSheet, NewAndEditedSourcesTakeTheZoneOfTheirCell) {
  static SourceSink seen;
  static int answer;
  itemSheets.sourceSink = [](void *, SourceSink *s) {
    seen = *s;
    s->mult = 2.0f;
    return answer;
  };
  CellSet &c = SketchGrid.cur;
  const struct {
    int32_t region;
    Zone *zone;
  } cases[] = {{2, ZnLst.vec[2]}, {1, ZnLst.vec[1]}, {-1, nullptr}, {-2, nullptr}, {0, nullptr}};
  int32_t placed = 0;
  for (const auto &k : cases) {
    SCOPED_TRACE(k.region);
    c.zones(6, 7) = k.region;
    c.sketch(6, 7) = IK_SOURCE;
    c.paths(6, 7) = 0;
    answer = 0;
    EXPECT_EQ(DefineItem(ITEM_SOURCE, nullptr, ItemAt{6, 7, IK_SOURCE, 0}), 0);
    EXPECT_EQ(CssLst.count, placed) << "Cancel keeps nothing";
    EXPECT_EQ(c.paths(6, 7), 0);
    EXPECT_FLOAT_EQ(seen.mult, 1.0f);
    EXPECT_EQ(seen.clr, -1);
    answer = 1;
    EXPECT_EQ(DefineItem(ITEM_SOURCE, nullptr, ItemAt{6, 7, IK_SOURCE, 0}), 1);
    placed++;
    ASSERT_EQ(CssLst.count, placed);
    EXPECT_EQ(c.paths(6, 7), placed);
    EXPECT_EQ(c.sketch(6, 7), IK_SOURCE);
    EXPECT_EQ(CssLst.vec[placed]->zone, k.zone);
    EXPECT_FLOAT_EQ(CssLst.vec[placed]->mult, 2.0f);
  }
  // A source moved into zone 1 by the drawing takes it on its next edit; Cancel keeps all.
  CssLst.vec[1]->zone = nullptr;
  CssLst.vec[1]->mult = 5.0f;
  c.zones(6, 7) = 1;
  answer = 0;
  EXPECT_EQ(EditItem(ITEM_SOURCE, nullptr, ItemAt{6, 7, IK_SOURCE, 1}), 0);
  EXPECT_FLOAT_EQ(CssLst.vec[1]->mult, 5.0f);
  answer = 1;
  SourceSink *record = CssLst.vec[1];
  EXPECT_EQ(EditItem(ITEM_SOURCE, nullptr, ItemAt{6, 7, IK_SOURCE, 1}), 1);
  EXPECT_EQ(CssLst.vec[1], record) << "an edit keeps the record";
  EXPECT_EQ(record->zone, ZnLst.vec[1]);
  EXPECT_FLOAT_EQ(record->mult, 2.0f);
  EXPECT_EQ(record->nr, 1);
}

TEST_F(CssSheet, OnlyAChangeOfElementSetsTheInitialConcentration) {
  CssElementOpen(&d);
  EXPECT_EQ(d.rows(IDC_CSS_NAME).front(), " <required>");
  EXPECT_EQ(d.text(IDC_CSS_MODEL), "");
  EXPECT_EQ(CssElementLeave(&d), 1);
  EXPECT_TRUE(messages.contains("WARNING A Name must be selected.")) << messages.all;
  choose("Wall");  // bls: 0.001 kg/kg x 2
  EXPECT_FLOAT_EQ(src.CC0, 0.002f);
  EXPECT_EQ(d.text(IDC_CSS_DESC), "boundary layer");
  choose("Gen");  // ccf
  EXPECT_FLOAT_EQ(src.CC0, 0.0f);
  choose("Wall");
  // The user's own value stays when the same element is chosen again.
  CssLocationOpen(&d);
  EXPECT_EQ(d[IDC_CSS_CC0].field.enabled, 1);
  type(IDC_CSS_CC0, "0.005");
  EXPECT_FLOAT_EQ(src.CC0, 0.005f);
  choose("Wall");
  EXPECT_FLOAT_EQ(src.CC0, 0.005f);
  // dvr keeps its value and shows it as a surface mass.
  choose("Floor");
  EXPECT_FLOAT_EQ(src.CC0, 0.005f);
  CssLocationOpen(&d);
  EXPECT_EQ(d[IDC_CSS_CC0].field.enabled, 1);
  EXPECT_EQ(d.text(IDC_CSS_CC0), "0.005");
  EXPECT_EQ(d.rows(IDC_CSS_CC0_UNIT)[d[IDC_CSS_CC0_UNIT].selected], UnitName(UNIT_SURFACE_MASS, 0));
  EXPECT_STREQ(UnitTextName(UNIT_SURFACE_MASS, 0), "kg/m^2");
  choose("Gen");
  CssLocationOpen(&d);
  EXPECT_EQ(d[IDC_CSS_CC0].field.enabled, 0);
  EXPECT_EQ(d[IDC_CSS_CC0_UNIT].field.enabled, 0);
  EXPECT_EQ(CssElementLeave(&d), 0);
}

TEST_F(CssSheet, BoxBurstSourceAndCfdIdChecks) {
  src.elem = element("Gen");
  CssLocationOpen(&d);
  struct Box {
    const char *xmin, *xmax, *hmin, *hmax, *refusal;
  } boxes[] = {{"1", "1", "0", "0", nullptr},
               {"0", "0", "2", "1", "H Rel max must be greater than HRel min"},
               {"3", "2", "0", "0", "Xmax must be greater than Xmin"}};
  for (const Box &b : boxes) {
    SCOPED_TRACE(b.xmin);
    messages.all.clear();
    type(IDC_CSS_XMIN, b.xmin);
    type(IDC_CSS_XMAX, b.xmax);
    type(IDC_CSS_HMIN, b.hmin);
    type(IDC_CSS_HMAX, b.hmax);
    EXPECT_EQ(CssElementApply(&d), b.refusal ? 1 : 0);
    if (b.refusal) EXPECT_TRUE(messages.contains(std::string("WARNING ") + b.refusal)) << messages.all;
  }
  // The box in feet: 3 ft = 0.9144 m.
  type(IDC_CSS_XMIN, "0");
  d[IDC_CSS_LENGTH_UNIT].selected = 1;
  CssLocationUnits(&d, IDC_CSS_LENGTH_UNIT);
  ASSERT_STREQ(UnitTextName(UNIT_LENGTH, 1), "ft");
  type(IDC_CSS_YMAX, "3");
  EXPECT_NEAR(src.Ymax, 0.9144f, 1e-5f);
  EXPECT_EQ(src.u[0], 1);

  // A burst source needs a schedule, on page 134's OK and on page 106's.
  src.elem = element("Puff");
  messages.all.clear();
  EXPECT_EQ(CssElementApply(&d), 1);
  EXPECT_EQ(CssScheduleApply(), 1);
  EXPECT_TRUE(messages.contains("WARNING Burst source requires a schedule.")) << messages.all;
  WeekSchedule week{};
  src.sched = &week;
  ProjectModified = 0;
  EXPECT_EQ(CssElementApply(&d), 0);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_EQ(CssScheduleApply(), 0);

  // CFD ids: one of another source is refused, its own and a new one pass.
  SourceSink other{};
  other.elem = element("Gen");
  snprintf(other.cfdName, sizeof other.cfdName, "jet");
  other.cfd = 1;
  AddSourceSink(&other);
  src.nr = 0;
  fieldSet(d.h(IDC_CSS_CFD_ID), "jet");
  EXPECT_EQ(CssLocationLeave(&d), 1);
  EXPECT_TRUE(messages.contains("The CFD ID given is already used by another Source/sink.")) << messages.all;
  src.nr = 1;
  EXPECT_EQ(CssLocationLeave(&d), 0);
  src.nr = 0;
  fieldSet(d.h(IDC_CSS_CFD_ID), "jet2");
  EXPECT_EQ(CssLocationLeave(&d), 0);
  CssLocationApply(&d);
  EXPECT_STREQ(src.cfdName, "jet2");
  EXPECT_EQ(src.cfd, 1);
}

TEST_F(CssSheet, ModelSummaryOfEveryKind) {
  struct Case {
    const char *element, *model, *formula, *names, *values, *units;
  } cases[] = {
      {"Gen", "Constant Coefficient", "S(t) = G - D*C(t)", "Generation Rate (G)\nRemoval Rate (D)\n", "1e-06\n0.5\n",
       nullptr},
      {"Wall", "Boundary Layer Diffusion Controlled Adsorption", "S(t) = h*d*A(Ci - Cs/k)",
       "Film Mass Transfer Coefficient (h)\nFilm Density (d)\nSurface Mass\nPartition Coefficient (k)\n",
       "0.001\n1.2\n0.1\n2\n", nullptr},
      {"Floor", "Deposition / Resuspension Model", "R(t) = Vd*Ad*Density*C(t), S(t) = r*Ar*L(t)",
       "Deposition Velocity\nDeposition Surface Area\nResuspension Rate\nResuspension Surface Area\n",
       "0.0001\n10\n2e-05\n8\n", nullptr},
      {"Puff", "Burst Source Model", "S(t) = Mass", "Mass Added to Zone\n", "0.002\n", nullptr},
      // a = 1e-6 kg/s = 3600 mg/h; Ep = 3600 mg/h x (4 h)^-0.5 = 1800 mg/h = 5e-7 kg/s; tp 4 h.
      {"Paint", "NRC Power Law", "E = a*tp^-b",
       "Initial Emission Factor (Ep)\nCoefficient (a)\nExponent (b)\nPL Model Time (tp)\n", "5e-07\n3600\n0.5\n4\n",
       nullptr},
      {"Cap", "Cutoff Concentration", "S(t) = G(1 - C(t)/Ccut)", "Generation Rate (G)\nCutoff Concentration (Ccut)\n",
       "1e-06\n0.005\n", nullptr},
      {"Mix", "Super Source/Sink", "N/A",
       "Edit the super element for details on which contaminants and models are used.\n", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.element);
    const CssModelText t = CssModelSummary(element(c.element));
    EXPECT_EQ(t.model, c.model);
    EXPECT_EQ(t.formula, c.formula);
    EXPECT_EQ(t.names, c.names);
    EXPECT_EQ(t.values, c.values);
    if (c.units) EXPECT_EQ(t.units, c.units);
  }
  const CssModelText plm = CssModelSummary(element("Paint"));
  EXPECT_EQ(plm.units, std::string(UnitName(UNIT_SOURCE_STRENGTH, 0)) + "\n\n\n" + UnitName(UNIT_TIME, 2) + "\n");
  EXPECT_EQ(CssModelSummary(element("Wall")).units,
            std::string(UnitName(UNIT_SPEED, 0)) + "\n" + UnitName(UNIT_DENSITY, 0) + "\n" + UnitName(UNIT_MASS, 0) +
                "\n\n");
  SourceSinkElement odd = *element("Gen");
  odd.kind = 12;  // "sxd": no summary of its own
  EXPECT_EQ(CssModelSummary(&odd).model, "INVALID TYPE");
  EXPECT_EQ(CssModelSummary(&odd).formula, "");
  EXPECT_EQ(CssModelSummary(nullptr).model, "");

  // On the page: the contaminant combo follows the element, " <none>" for the super kind.
  src.elem = element("Floor");
  CssElementOpen(&d);
  EXPECT_EQ(d.text(IDC_CSS_MODEL), "Deposition / Resuspension Model");
  EXPECT_EQ(d.rows(IDC_CSS_SPECIES).front(), " <none>");
  EXPECT_EQ(d.rows(IDC_CSS_SPECIES)[d[IDC_CSS_SPECIES].selected], "Dust");
  choose("Mix");
  EXPECT_EQ(d.rows(IDC_CSS_SPECIES)[d[IDC_CSS_SPECIES].selected], " <none>");
  EXPECT_EQ(d.text(IDC_CSS_VALUES), "");
}

TEST_F(CssSheet, WithoutSpeciesOnlyCancelIsLeft) {
  endEditorSession();
  startEditorSession("css-sheet-none");
  ASSERT_EQ(readProjectText("none.prj", projectText({{"contaminants", "0 ! contaminants:\n0 ! species:\n-999\n"},
                                                     {"initial zone concentrations",
                                                      "0 ! initial zone concentrations:\n-999\n"},
                                                     {"initial junction concentrations",
                                                      "0 ! initial junction concentrations:\n-999\n"}})),
            0);
  CssElementOpen(&d);
  EXPECT_EQ(d.rows(IDC_CSS_NAME), std::vector<std::string>{"No Species defined"});
  EXPECT_EQ(d[IDC_CSS_NAME].field.enabled, 0);
  EXPECT_EQ(d[IDC_CSS_NEW].field.enabled, 0);
  EXPECT_EQ(d[IDC_CSS_LIBRARY].field.enabled, 0);
  CssElementCommand(&d, IDC_CSS_NAME);
  EXPECT_EQ(src.elem, nullptr);
  EXPECT_EQ(CssElementLeave(&d), 1);
  EXPECT_EQ(CssElementApply(&d), 1);
}

}  // namespace
