// test-exposure-sheet: occupant exposures: defining at the icon (a new occupant without all
// twelve day schedules cannot be accepted, Cancel leaves no record and no cell number), an
// edit on a copy that owns its generation list (Cancel keeps the old rate and items), the
// free chain and own generation lists of added copies, and the two pages of "Occupant
// Exposure Properties" over plain controls: days replaced at once, rates 0, 2 and 0 again,
// and the values-file column check over two contaminants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "UNITS.h"
#include "editor-dialogs.h"
#include "editor-services.h"
#include "exposure-list.h"
#include "exposure-sheet.h"
#include "item-sheets.h"
#include "occupancy-dialog.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "test-support.h"

namespace {

const char *const speciesText =
    "2 ! contaminants:\n  1 2\n2 ! species:\n"
    "  1 1 0 44.0 0 0 0 2e-05 0.001 1000 0 0 0 0 0 0 CO2\ncarbon dioxide\n"
    "  2 1 0 29.0 0 0 0 2e-05 0 1000 0 0 0 0 0 0 Odour\nsmell\n-999\n";
const char *const occupancyText =
    "2 ! occupancy schedules:\n"
    "1 2 0 Home\nat home\n 00:00:00 2 0 0 0\n 24:00:00 2 0 0 0\n"
    "2 2 0 Office\nat work\n 00:00:00 1 0 0 0\n 24:00:00 1 0 0 0\n-999\n";

struct OccupantSheet : ::testing::Test {
  Dialog d;
  ReportCapture messages;
  Exposure x{};
  void SetUp() override {
    startEditorSession("exposure-sheet");
    ASSERT_EQ(readProjectText("px.prj",
                              projectText({{"contaminants", speciesText},
                                           {"occupancy schedules", occupancyText},
                                           {"initial zone concentrations",
                                            "4 ! initial zone concentrations:\n   1 0.001 0\n   2 0.001 0\n-999\n"},
                                           {"initial junction concentrations",
                                            "4 ! initial junction concentrations:\n   1 0 0\n   2 0 0\n-999\n"}})),
              0)
        << messages.all;
    x.mult = 1.0f;
    x.u = -1;
    SheetExposure = &x;
  }
  void TearDown() override {
    SheetExposure = nullptr;
    GenerationExposure = nullptr;
    itemSheets.exposure = NoExposureSheet;
    endEditorSession();
  }
  OccupancySchedule *occupancy(const char *name) {
    for (NamedRecord *r = OshLst.sorted.first; r; r = r->next)
      if (std::string(r->name) == name) return reinterpret_cast<OccupancySchedule *>(r);
    ADD_FAILURE() << name;
    return nullptr;
  }
  void pick(int list, const char *name) {
    int i = 0;
    for (; i < d[list].count; i++)
      if (d[list].entries[i] == name) break;
    ASSERT_LT(i, d[list].count) << name;
    d[list].selected = i;
  }
  void rate(const char *text) {
    fieldSet(d.h(IDC_GEN_RATE), text);
    ExposureGenField(&d, IDC_GEN_RATE);
  }
  void allDays(OccupancySchedule *o) {
    for (OccupancySchedule *&k : x.osch) k = o;
  }
};

TEST_F(OccupantSheet, DaysReplacedAtOnceAndAllTwelveRequired) {
  ExposureDaysOpen(&d);
  const auto rows = d.rows(IDC_PX_DAYS);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0], "Sunday\t <req'd>");
  EXPECT_EQ(rows[7], "8\t <req'd>");
  EXPECT_EQ(rows[11], "12\t <req'd>");
  EXPECT_EQ(d.rows(IDC_PX_SCHEDULES), (std::vector<std::string>{"Home", "Office"}));
  EXPECT_EQ(ExposureDaysApply(&d), 1);
  EXPECT_TRUE(messages.contains("WARNING You must define the occupancy schedule.")) << messages.all;
  // Every button the box tells the user to click is one of the page's own.
  for (const char *button : {"New Day Schedule", "<< Replace <<"}) {
    EXPECT_TRUE(messages.contains(button)) << button << ": " << messages.all;
    int count = 0, found = 0;
    const DialogControl *c = DialogControlList(&count);
    for (int k = 0; k < count; k++)
      found += c[k].dialog == 199 && c[k].kind == K_BUTTON && strcmp(c[k].text, button) == 0;
    EXPECT_EQ(found, 1) << button;
  }
  EXPECT_FALSE(messages.contains("Edit Occupancy Schedule")) << "the page has no such button";

  // Monday..Friday and Sunday, Saturday: days 1 to 7 at once.
  TextList &days = d[IDC_PX_DAYS];
  days.multi.assign(12, 0);
  for (int k = 0; k < 7; k++) days.multi[k] = 1;
  ExposureDaysCommand(&d, IDC_PX_DAYS);
  pick(IDC_PX_SCHEDULES, "Office");
  ExposureDaysCommand(&d, IDC_PX_SCHEDULES);
  ExposureDaysCommand(&d, IDC_PX_REPLACE);
  for (int k = 0; k < 7; k++) EXPECT_EQ(x.osch[k], occupancy("Office")) << k;
  for (int k = 7; k < 12; k++) EXPECT_EQ(x.osch[k], nullptr) << k;
  EXPECT_EQ(d.rows(IDC_PX_DAYS)[3], "Wednesday\tOffice");
  int selected[12];
  EXPECT_EQ(listSelections(d.h(IDC_PX_DAYS), selected, 12), 7) << "the rows stay selected";
  messages.all.clear();
  EXPECT_EQ(ExposureDaysApply(&d), 1);

  days.multi.assign(12, 0);
  for (int k = 7; k < 12; k++) days.multi[k] = 1;
  ExposureDaysCommand(&d, IDC_PX_DAYS);
  pick(IDC_PX_SCHEDULES, "Home");
  ExposureDaysCommand(&d, IDC_PX_SCHEDULES);
  ExposureDaysCommand(&d, IDC_PX_REPLACE);
  fieldSet(d.h(IDC_PX_DESC), "two\nlines");
  ExposureDaysDescLeft(&d);
  ProjectModified = 0;
  EXPECT_EQ(ExposureDaysApply(&d), 0);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_STREQ(x.desc, "two lines");
  // Opened again: the Sunday schedule is the one selected.
  ExposureDaysOpen(&d);
  EXPECT_EQ(d.rows(IDC_PX_SCHEDULES)[d[IDC_PX_SCHEDULES].selected], "Office");
}

TEST_F(OccupantSheet, RatesMakeAndRemoveItemsAndTheColumnIsCheckedForEveryItem) {
  ExposureGenOpen(&d);
  EXPECT_EQ(d.text(IDC_PX_MULT), "1");
  rate("0");
  EXPECT_EQ(x.gens, nullptr) << "a rate of 0 makes nothing";
  rate("2");
  ASSERT_NE(x.gens, nullptr);
  EXPECT_EQ(x.gens->next, nullptr);
  EXPECT_EQ(std::string(x.gens->spcs->head.name), "CO2");
  EXPECT_FLOAT_EQ(x.gens->rate, 2.0f);
  EXPECT_EQ(x.ngen, 1);
  rate("0");
  EXPECT_EQ(x.gens, nullptr) << "0 again removes the item";
  EXPECT_EQ(x.ngen, 0);

  // CO2 on "Use CVF" without a column, then Odour with its column: OK finds CO2's item.
  rate("2");
  ExposureGenCommand(&d, IDC_GEN_CVF);
  EXPECT_EQ(x.gens->cdvf, 1);
  d[IDC_PX_CONTAMINANTS].selected = 1;
  ExposureGenCommand(&d, IDC_PX_CONTAMINANTS);
  rate("3");
  ASSERT_EQ(std::string(x.gens->spcs->head.name), "Odour") << "a new item goes first";
  ExposureGenCommand(&d, IDC_GEN_DVF);
  snprintf(x.gens->cdvfName, NAMELEN, "smell");
  EXPECT_EQ(ExposureGenApply(&d), 1);
  EXPECT_TRUE(messages.contains("ERROR A column must be selected from the cvf/dvf file.")) << messages.all;
  EXPECT_EQ(d[IDC_PX_CONTAMINANTS].selected, 0) << "the item without a column becomes current";
  EXPECT_EQ(d.text(IDC_GEN_RATE), "2");
  snprintf(x.gens->next->cdvfName, NAMELEN, "co2");
  messages.all.clear();
  EXPECT_EQ(ExposureGenApply(&d), 0);
  EXPECT_EQ(messages.all, "");

  // The multiplier and the switch.
  fieldSet(d.h(IDC_PX_MULT), "3");
  ExposureGenField(&d, IDC_PX_MULT);
  EXPECT_FLOAT_EQ(x.mult, 3.0f);
  fieldCheck(d.h(IDC_PX_GENERATE), 1);
  ExposureGenCommand(&d, IDC_PX_GENERATE);
  EXPECT_EQ(x.gen, 1);
}

TEST_F(OccupantSheet, NewEditAndCancelThroughTheSheet) {
  struct Script {
    int answer;
    void (*change)(Exposure *);
  };
  static Script script;
  itemSheets.exposure = [](void *, Exposure *e) {
    if (script.change) script.change(e);
    return script.answer;
  };
  CellSet &c = SketchGrid.cur;
  c.sketch(4, 4) = IK_OCCUPANT;
  // The sheet refuses an occupant without its schedules: the user cancels.
  script = {0, [](Exposure *e) { e->mult = 9.0f; }};
  EXPECT_EQ(DefineItem(ITEM_EXPOSURE, nullptr, ItemAt{4, 4, IK_OCCUPANT, 0}), 0);
  EXPECT_EQ(PxLst.count, 0);
  EXPECT_EQ(c.paths(4, 4), 0);

  static OccupancySchedule *home;
  home = occupancy("Home");
  script = {1, [](Exposure *e) {
              for (OccupancySchedule *&k : e->osch) k = home;
              EXPECT_FLOAT_EQ(e->mult, 1.0f);
              EXPECT_EQ(e->u, -1);
            }};
  EXPECT_EQ(DefineItem(ITEM_EXPOSURE, nullptr, ItemAt{4, 4, IK_OCCUPANT, 0}), 1);
  ASSERT_EQ(PxLst.count, 1);
  EXPECT_EQ(c.paths(4, 4), 1);
  Exposure *stored = PxLst.vec[1];
  EXPECT_EQ(stored->osch[11], home);
  ASSERT_NE(stored->expos, nullptr);
  EXPECT_EQ(stored->expos[1], 0.0f);

  // A rate given in the sheet, then an edit cancelled after changing it: old rate, old list.
  SheetExposure = nullptr;
  script = {1, [](Exposure *e) {
              OccGeneration *g = CopyGenerationList(nullptr);
              EXPECT_EQ(g, nullptr);
              static OccGeneration item;
              item = OccGeneration();
              item.spcs = Ctm[0];
              item.rate = 2.0f;
              e->gens = CopyGenerationList(&item);
            }};
  EXPECT_EQ(EditItem(ITEM_EXPOSURE, nullptr, ItemAt{4, 4, IK_OCCUPANT, 1}), 1);
  ASSERT_NE(stored->gens, nullptr);
  EXPECT_EQ(stored->ngen, 1);
  OccGeneration *item = stored->gens;
  script = {0, [](Exposure *e) {
              e->gens->rate = 7.0f;
              e->gens = nullptr;
            }};
  EXPECT_EQ(EditItem(ITEM_EXPOSURE, nullptr, ItemAt{4, 4, IK_OCCUPANT, 1}), 0);
  EXPECT_EQ(stored->gens, item);
  EXPECT_FLOAT_EQ(item->rate, 2.0f);
  script = {1, [](Exposure *e) { e->gens->rate = 7.0f; }};
  EXPECT_EQ(EditItem(ITEM_EXPOSURE, nullptr, ItemAt{4, 4, IK_OCCUPANT, 1}), 1);
  EXPECT_FLOAT_EQ(stored->gens->rate, 7.0f);
  EXPECT_FLOAT_EQ(item->rate, 2.0f) << "the old items were never the sheet's";

  // A pasted copy owns its items; a freed record is the next one added.
  const int32_t n = AddExposure(stored);
  EXPECT_EQ(n, 2);
  EXPECT_NE(PxLst.vec[2]->gens, stored->gens);
  EXPECT_NE(PxLst.vec[2]->expos, stored->expos);
  Exposure *second = PxLst.vec[2];
  FreeExposure(2);
  EXPECT_EQ(PxLst.vec[2], nullptr);
  EXPECT_EQ(AddExposure(stored), 3);
  EXPECT_EQ(PxLst.vec[3], second);
}

}  // namespace
