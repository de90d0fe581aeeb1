// Tests of the filter list and its free lists, dialog 262's rules with the NewFilter and
// EditFilter launchers, the loading lists fitted to an edited super element's chain, and
// the shared Filter and Schedule pages' rules over plain controls. The project holds two
// constant-efficiency elements FltA and FltB, the super element FltSup over both, filter 1
// of FltA (loading 0.2 with an initial CO2 loading) and filter 2 of FltSup (0.1, 0.3).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor-services.h"
#include "fake-ports.h"
#include "filter-dialog.h"
#include "filter-list.h"
#include "item-dialog-fixture.h"
#include "item-sheets.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sheet-pages.h"
#include "test-support.h"
#include "values-file.h"

namespace {

std::map<std::string, std::string> filterProject() {
  return {{"filter elements", "3 ! filter elements:\n1 cef 0.1 0.02 50 0 0 FltA\nfirst\n  1\n  CO2 0.5\n"
                              "2 cef 0.1 0.02 50 0 0 FltB\nsecond\n  1\n  CO2 0.25\n"
                              "3 spf 0.1 0.02 50 0 0 FltSup\nboth\n2\n 1 2\n-999\n"},
          {"filters", "2 ! filters:\n  1   1   1\n   0.2 1\n   CO2 0.001\n  2   3   2\n   0.1 0\n   0.3 0\n-999\n"}};
}

FilterElement *element(const char *name) {
  for (int i = 1; i <= FlteLst.count; i++)
    if (std::string(FlteLst.vec[i]->head.name) == name) return FlteLst.vec[i];
  return nullptr;
}

std::vector<float> loadings(const Filter *f) {
  std::vector<float> v;
  for (const FltLoad *l = f->loads; l; l = l->next) v.push_back(l->relLoad);
  return v;
}
std::vector<const FltLoad *> nodes(const Filter *f) {
  std::vector<const FltLoad *> v;
  for (const FltLoad *l = f->loads; l; l = l->next) v.push_back(l);
  return v;
}
std::vector<std::string> elementsOf(const Filter *f) {
  std::vector<std::string> v;
  for (const FltLoad *l = f->loads; l; l = l->next) v.push_back(l->elem ? l->elem->head.name : "-");
  return v;
}

std::vector<std::string> rows(PlainDialog &d, int id) {
  std::vector<std::string> v = d.entries(id);
  v.resize((size_t)d[id].count);
  return v;
}

/* The nodes on the free list, each once (a node freed twice would come round again). */
std::set<const FltLoad *> freeNodes() {
  std::set<const FltLoad *> seen;
  std::vector<FltLoad *> popped;
  int n = FreeFilterLoadingCount();
  for (int i = 0; i < n; i++) {
    FltLoad *l = NewFilterLoading();
    EXPECT_TRUE(seen.insert(l).second) << "a node on the free list twice";
    popped.push_back(l);
  }
  for (auto it = popped.rbegin(); it != popped.rend(); ++it) FreeFilterLoading(*it);
  return seen;
}

/* Dialog 262 run over plain controls: the case's steps act on it, the last one's value
 * ends it (1 OK, else Cancel). */
struct FilterDialogScript {
  using Step = std::function<int(PlainDialog &, FilterDialogState *)>;
  std::vector<Step> steps;
  static inline FilterDialogScript *current = nullptr;
  FilterDialogScript() {
    current = this;
    fieldOps = fieldTextOps;
    listOps = listTextOps;
    itemSheets.dialogItem = [](void *d, int id) -> FieldHandle { return &(*static_cast<PlainDialog *>(d))[id]; };
    itemSheets.filterDialog = [](void *, FilterDialogState *s) {
      PlainDialog d;
      FilterDlgOpen(&d, s);
      FilterDialogScript &me = *current;
      EXPECT_FALSE(me.steps.empty()) << "dialog 262 ran without steps";
      if (me.steps.empty()) return 2;
      Step step = me.steps.front();
      me.steps.erase(me.steps.begin());
      return step(d, s);
    };
  }
  ~FilterDialogScript() {
    EXPECT_TRUE(steps.empty()) << "dialog 262 did not run every step";
    itemSheets.filterDialog = NoFilterDialog;
    fieldOps = FieldOps{};
    listOps = ListOps{};
    itemSheets.dialogItem = NoDialogItem;
    current = nullptr;
  }
  void then(Step s) { steps.push_back(std::move(s)); }
  /* A step choosing an element by name in the combo, then ending with result. */
  void choose(const char *name, int result) {
    then([name, result](PlainDialog &d, FilterDialogState *s) {
      EXPECT_GE(d.pick(IDC_FLT_ELEMENT, name), 0) << name;
      FilterDlgElementChosen(&d, s);
      return result == 1 ? FilterDlgOk(&d, s) : result;
    });
  }
};

struct FilterTest : ::testing::Test {
  void SetUp() override {
    startEditorSession("filters");
    ASSERT_EQ(readProjectText(testCaseFileName("flt-", ".prj"), projectText(filterProject())), 0);
    ASSERT_EQ(FltLst.count, 2);
    ASSERT_EQ(FreeFilterLoadingCount(), 0);
  }
  void TearDown() override { endEditorSession(); }
};

TEST_F(FilterTest, NumbersAreNotReusedAndAnEmptySlotIsReported) {
  Filter buf;
  ClearFilter(&buf);
  buf.nr = 77;
  FreeFilter(1);
  EXPECT_EQ(FltLst.vec[1], nullptr);
  EXPECT_EQ(FreeFilterCount(), 1);
  EXPECT_EQ(FreeFilterLoadingCount(), 1);
  {
    ReportCapture r;
    EXPECT_EQ(GetFilter(&buf, 1), 0);
    EXPECT_TRUE(r.contains("Could not get filter 1")) << r.all;
    EXPECT_EQ(GetFilter(&buf, 9), 0);  // beyond the list
  }
  EXPECT_EQ(buf.nr, 77);  // unchanged
  ASSERT_EQ(GetFilter(&buf, 2), 1);
  Filter *copy = AddFilter(&buf);
  EXPECT_EQ(copy->nr, 3);
  EXPECT_EQ(FltLst.count, 3);
  EXPECT_EQ(FltLst.vec[1], nullptr);  // slot 1 stays empty
  EXPECT_EQ(FreeFilterCount(), 0);    // the freed record was taken again
}

TEST_F(FilterTest, DuplicateKeepsItsLoadingsAfterTheOriginalIsFreed) {
  Filter buf;
  ASSERT_EQ(GetFilter(&buf, 2), 1);
  Filter *dup = AddFilter(&buf);
  for (const FltLoad *a : nodes(dup))
    for (const FltLoad *b : nodes(FltLst.vec[2])) EXPECT_NE(a, b);
  FreeFilter(2);
  // Another filter takes the freed nodes and sets its own loadings.
  ASSERT_EQ(GetFilter(&buf, 1), 1);
  Filter other = buf;
  other.elem = element("FltSup");
  other.loads = NewFilterLoadings(other.elem);
  for (FltLoad *l = other.loads; l; l = l->next) l->relLoad = 0.7f;
  StoreFilter(&other, FltLst.count + 1);
  EXPECT_EQ(loadings(dup), (std::vector<float>{0.1f, 0.3f}));
  EXPECT_EQ(elementsOf(dup), (std::vector<std::string>{"FltA", "FltB"}));
  // The initial loadings are copied too.
  ASSERT_EQ(GetFilter(&buf, 1), 1);
  Filter *dup1 = AddFilter(&buf);
  ASSERT_TRUE(dup1->loads->spcs);
  EXPECT_NE(dup1->loads->spcs, FltLst.vec[1]->loads->spcs);
  EXPECT_FLOAT_EQ(dup1->loads->spcs->load, 0.001f);
}

TEST_F(FilterTest, ListGrowsBy512WithoutLosingEntries) {
  const int32_t hi = FltLst.vec.hi;
  Filter buf;
  ASSERT_EQ(GetFilter(&buf, 1), 1);
  std::vector<Filter *> made = {FltLst.vec[1], FltLst.vec[2]};
  // Twice to the capacity: the number that reaches it grows the list.
  for (int32_t cap : {hi, hi + FILTER_LIST_STEP}) {
    while (FltLst.count < cap - 1) made.push_back(AddFilter(&buf));
    EXPECT_EQ(FltLst.vec.hi, cap);
    made.push_back(AddFilter(&buf));
    EXPECT_EQ(FltLst.vec.hi, cap + FILTER_LIST_STEP);
  }
  ASSERT_EQ((int32_t)made.size(), FltLst.count);
  for (int32_t i = 1; i <= FltLst.count; i++)
    ASSERT_TRUE(FltLst.vec[i] == made[(size_t)i - 1] && made[(size_t)i - 1]->nr == i) << i;
  // A number far beyond the capacity grows in steps until it fits.
  Filter *far = StoreFilter(&buf, FltLst.vec.hi + 1000);
  EXPECT_EQ(FltLst.vec.hi, hi + 4 * FILTER_LIST_STEP);
  EXPECT_EQ(far->nr, FltLst.count);
}

TEST_F(FilterTest, EditFilterCancelAfterAnElementChoiceFreesEachNodeOnce) {
  Filter *f = FltLst.vec[2];
  std::vector<const FltLoad *> kept = nodes(f);
  {
    FilterDialogScript s;
    // FltA (one node), then FltSup again (two new nodes), then Cancel.
    s.then([](PlainDialog &d, FilterDialogState *st) {
      EXPECT_EQ(d.text(IDC_FLT_NUMBER), "2");
      EXPECT_EQ(rows(d, IDC_FLT_LOADINGS), (std::vector<std::string>{"            FltA  0.1", "            FltB  0.3"}));
      EXPECT_EQ(d.text(IDC_FLT_LOADING), "0.1");
      d.pick(IDC_FLT_ELEMENT, "FltA");
      FilterDlgElementChosen(&d, st);
      d.pick(IDC_FLT_ELEMENT, "FltSup");
      FilterDlgElementChosen(&d, st);
      EXPECT_EQ(rows(d, IDC_FLT_LOADINGS), (std::vector<std::string>{"            FltA  0", "            FltB  0"}));
      return 2;
    });
    EXPECT_EQ(EditFilter(nullptr, f), 0);
  }
  // The two copies went back on the choice of FltA, which took one of them; FltSup took
  // both again and Cancel gave them back: two nodes, each once.
  std::set<const FltLoad *> free = freeNodes();
  EXPECT_EQ(free.size(), 2u);
  EXPECT_EQ(nodes(f), kept);
  for (const FltLoad *l : kept) EXPECT_EQ(free.count(l), 0u);
  EXPECT_EQ(loadings(f), (std::vector<float>{0.1f, 0.3f}));
  // Two new filters then hold distinct nodes, none of filter 2's.
  Filter buf;
  ASSERT_EQ(GetFilter(&buf, 2), 1);
  Filter *a = AddFilter(&buf), *b = AddFilter(&buf);
  std::set<const FltLoad *> all;
  for (const Filter *x : {f, a, b, FltLst.vec[1]})
    for (const FltLoad *l : nodes(x)) EXPECT_TRUE(all.insert(l).second);
}

TEST_F(FilterTest, EditFilterOkStoresTheCopyInPlace) {
  Filter *f = FltLst.vec[2];
  {
    FilterDialogScript s;
    s.choose("FltB", 1);
    EXPECT_EQ(EditFilter(nullptr, f), 1);
  }
  EXPECT_EQ(FltLst.vec[2], f);
  EXPECT_EQ(f->nr, 2);
  EXPECT_EQ(f->elem, element("FltB"));
  EXPECT_EQ(elementsOf(f), (std::vector<std::string>{"FltB"}));
  // The two copies went back on the element choice (FltB took one), the two old nodes on OK.
  EXPECT_EQ(freeNodes().size(), 3u);
  EXPECT_EQ(ProjectModified, 1);
}

TEST_F(FilterTest, NewFilterShowsRequiredAndReturnsItsNodesOnCancel) {
  int32_t count = FltLst.count;
  {
    FilterDialogScript s;
    s.then([](PlainDialog &d, FilterDialogState *st) {
      EXPECT_EQ(d.text(IDC_FLT_NUMBER), "0");
      EXPECT_EQ(d.entries(IDC_FLT_ELEMENT)[0], " <required>");
      EXPECT_EQ(d[IDC_FLT_ELEMENT].selected, 0);
      EXPECT_EQ(d.enabled(IDC_FLT_EDIT_ELEMENT), 0);
      EXPECT_EQ(d.enabled(IDC_FLT_LOADING), 0);
      EXPECT_EQ(d.enabled(IDC_FLT_REPLACE), 0);
      ReportCapture r;
      EXPECT_EQ(FilterDlgOk(&d, st), 0);
      EXPECT_TRUE(r.contains("A Name must be selected.")) << r.all;
      d.pick(IDC_FLT_ELEMENT, "FltSup");
      FilterDlgElementChosen(&d, st);
      EXPECT_EQ(d.text(IDC_FLT_TYPE), "Super Filter Element");
      EXPECT_EQ(d.text(IDC_FLT_DESC), "both");
      EXPECT_EQ(d.enabled(IDC_FLT_EDIT_ELEMENT), 1);
      return 2;
    });
    EXPECT_EQ(NewFilter(nullptr), nullptr);
  }
  EXPECT_EQ(FltLst.count, count);
  EXPECT_EQ(freeNodes().size(), 2u);
  {
    FilterDialogScript s;
    s.choose("FltSup", 1);
    Filter *f = NewFilter(nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nr, count + 1);
    EXPECT_EQ(FltLst.vec[count + 1], f);
    EXPECT_EQ(elementsOf(f), (std::vector<std::string>{"FltA", "FltB"}));
    EXPECT_EQ(FreeFilterLoadingCount(), 0);  // the two freed nodes were taken again
  }
}

TEST_F(FilterTest, SuperChainEditedFitsItsFilters) {
  FilterElement *sup = element("FltSup"), *a = element("FltA"), *b = element("FltB");
  FltSpf *spf = static_cast<FltSpf *>(sup->data);
  Filter *f = FltLst.vec[2];
  std::vector<const FltLoad *> before = nodes(f);
  // Two to three: FltA appended.
  FltSubLink third = {nullptr, a};
  spf->first->next->next = &third;
  spf->n = 3;
  EXPECT_EQ(FitFiltersOfElement(sup), 1);
  EXPECT_EQ(elementsOf(f), (std::vector<std::string>{"FltA", "FltB", "FltA"}));
  EXPECT_EQ(loadings(f), (std::vector<float>{0.1f, 0.3f, 0.0f}));
  EXPECT_EQ(nodes(f)[0], before[0]);
  EXPECT_EQ(nodes(f)[1], before[1]);
  EXPECT_EQ(FitFiltersOfElement(sup), 0);  // nothing to change now
  EXPECT_EQ(FitFiltersOfElement(a), 0);     // filter 1 of FltA already fits
  // The first sub-element changed and the chain cut to two: a new first node, the second
  // kept, the third to the free list.
  FltSubLink firstB = {spf->first->next, b};
  spf->first->next->next = nullptr;
  spf->first = &firstB;
  FltLoad *second = f->loads->next;
  EXPECT_EQ(FitFilterLoadings(f), 1);
  EXPECT_EQ(elementsOf(f), (std::vector<std::string>{"FltB", "FltB"}));
  EXPECT_EQ(loadings(f), (std::vector<float>{0.0f, 0.3f}));
  EXPECT_EQ(f->loads->next, second);
  EXPECT_EQ(freeNodes().size(), 2u);
  spf->first = firstB.next;  // the links on this stack go with the test
  spf->first->next = nullptr;
}

/* ---- the Filter page ---- */

Filter **filterField(void *record, int) { return static_cast<Filter **>(record); }
const FilterPageParams page112 = {DLG_FILTER_PAGE, 1310, 1, {{IDC_FILTER_NEW, IDC_FILTER_DELETE, IDC_FILTER_NAME, IDC_FILTER_DESC}},
                                  filterField, FP_APPLY_NOTHING};

struct FilterPageTest : FilterTest {
  FakePorts ports;
  int answers = 0;
  void SetUp() override {
    FilterTest::SetUp();
    ports.onAsk = [](int, const char *q) {
      EXPECT_STREQ(q, "Delete this filter?");
      return 1;
    };
  }
  void TearDown() override { FilterTest::TearDown(); }
  int live() {
    int n = 0;
    for (int32_t i = 1; i <= FltLst.count; i++) n += FltLst.vec[i] != nullptr;
    return n;
  }
};

TEST_F(FilterPageTest, DeleteNewCancelKeepsTheOldFilterOnly) {
  Filter *stored = FltLst.vec[1];  // the item as the project holds it
  Filter *copy = stored;           // the sheet's working copy's field
  FilterPageState s;
  FilterDialogScript script;
  script.choose("FltB", 1);
  PlainDialog d;
  FilterPageOpen(&d, &page112, &copy);
  EXPECT_EQ(d.text(IDC_FILTER_NEW), "Edit Filter");
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "FltA");
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_DELETE);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(d.text(IDC_FILTER_NEW), "New Filter");
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "<none>");
  EXPECT_EQ(d.enabled(IDC_FILTER_DELETE), 0);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_NEW);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->nr, 3);
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "FltB");
  FilterPageEnded(&s, 0);  // Cancel
  EXPECT_EQ(FltLst.vec[3], nullptr);
  EXPECT_EQ(FltLst.vec[1], stored);
  EXPECT_EQ(stored->elem, element("FltA"));
  EXPECT_EQ(live(), 2);
}

TEST_F(FilterPageTest, DeleteNewDeleteOkFreesBoth) {
  Filter *copy = FltLst.vec[1];
  FilterPageState s;
  FilterDialogScript script;
  script.choose("FltB", 1);
  PlainDialog d;
  FilterPageOpen(&d, &page112, &copy);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_DELETE);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_NEW);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_DELETE);
  EXPECT_EQ(copy, nullptr);
  FilterPageApply(&page112);
  FilterPageEnded(&s, 1);  // OK: the item is stored without filter
  EXPECT_EQ(FltLst.vec[1], nullptr);
  EXPECT_EQ(FltLst.vec[3], nullptr);
  EXPECT_EQ(live(), 1);
  EXPECT_EQ(FreeFilterCount(), 2);
  EXPECT_EQ(freeNodes().size(), 2u);  // FltA's node of filter 1, FltB's of filter 3
}

TEST_F(FilterPageTest, ApplyThenARefusingPageThenCancelKeepsTheStoredFilter) {
  Filter *stored = FltLst.vec[2];
  Filter *copy = stored;
  FilterPageState s;
  PlainDialog d;
  FilterPageOpen(&d, &page112, &copy);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_DELETE);
  FilterPageApply(&page112);  // OK pressed: this page applies, a later page refuses
  EXPECT_EQ(FltLst.vec[2], stored);
  FilterPageEnded(&s, 0);     // then Cancel
  EXPECT_EQ(FltLst.vec[2], stored);
  EXPECT_EQ(loadings(stored), (std::vector<float>{0.1f, 0.3f}));
  EXPECT_EQ(FreeFilterCount(), 0);
}

TEST_F(FilterPageTest, EditFilterChangesStayOnCancel) {
  Filter *copy = FltLst.vec[1];
  FilterPageState s;
  FilterDialogScript script;
  script.choose("FltB", 1);
  PlainDialog d;
  FilterPageOpen(&d, &page112, &copy);
  FilterPageCommand(&d, &page112, &copy, &s, IDC_FILTER_NEW);
  EXPECT_EQ(d.text(IDC_FILTER_NAME), "FltB");
  FilterPageEnded(&s, 0);
  EXPECT_EQ(FltLst.vec[1]->elem, element("FltB"));
}

/* ---- the Schedule page ---- */

struct ScheduledItem {
  WeekSchedule *sched;
  int16_t cdvf;
  char cdvfName[NAMELEN];
  ControlNode *ctrl;
  int locked;
};
ScheduleFields itemFields(void *r) {
  ScheduledItem *i = static_cast<ScheduledItem *>(r);
  return {&i->sched, &i->cdvf, i->cdvfName, i->ctrl};
}
int itemLocked(const void *r) { return static_cast<const ScheduledItem *>(r)->locked; }
const SchedulePageParams page267 = {DLG_SCHEDULE_PAGE, 1310, 1, itemFields, itemLocked, SP_REINIT_ON_ACTIVE};

struct SchedulePageTest : ::testing::Test {
  void SetUp() override {
    startEditorSession("schedule-page");
    ASSERT_EQ(readProjectText(testCaseFileName("sp-", ".prj"),
                              projectText({{"day-schedules", "1 ! day-schedules:\n  1 2 0 1 0 DayOn\non\n"
                                                             " 00:00:00 1\n 24:00:00 1\n-999\n"},
                                           {"week-schedules", "2 ! week-schedules:\n  1 1 0 WeekOn\nevery day on\n"
                                                              " 1 1 1 1 1 1 1 1 1 1 1 1\n  2 5 0 WeekT\ntemperature\n"
                                                              " 1 1 1 1 1 1 1 1 1 1 1 1\n-999\n"}})),
              0);
  }
  void TearDown() override { endEditorSession(); }
};

TEST_F(SchedulePageTest, ChoosesSchedulesOfItsKindAndKeepsValuesFilesDisabled) {
  ScheduledItem item = {nullptr, 0, "", nullptr, 0};
  DialogScript script(nullptr);
  PlainDialog d;
  SchedulePageOpen(&d, &page267, &item);
  EXPECT_EQ(d.entries(IDC_SP_SCHEDULE), (std::vector<std::string>{" <none>", "WeekOn"}));
  EXPECT_EQ(d.text(IDC_SP_STATUS), "Not controlled");
  EXPECT_EQ(d.enabled(IDC_SP_CVF), 0);
  EXPECT_EQ(d.enabled(IDC_SP_DVF), 0);
  EXPECT_EQ(d.enabled(IDC_SP_VALUE), 0);
  EXPECT_EQ(d[IDC_SP_NEITHER].field.checked, 1);
  d.pick(IDC_SP_SCHEDULE, "WeekOn");
  SchedulePageCommand(&d, &page267, &item, IDC_SP_SCHEDULE);
  ASSERT_TRUE(item.sched);
  EXPECT_STREQ(item.sched->head.name, "WeekOn");
  EXPECT_EQ(d.text(IDC_SP_DESC), "every day on");
  EXPECT_EQ(d.text(IDC_SP_STATUS), "Controlled by a schedule");
  EXPECT_EQ(SchedulePageLeave(&d, &page267, &item), 0);
  d.pick(IDC_SP_SCHEDULE, " <none>");
  SchedulePageCommand(&d, &page267, &item, IDC_SP_SCHEDULE);
  EXPECT_EQ(item.sched, nullptr);
}

TEST_F(SchedulePageTest, AValuesFileWithoutNameCannotBeLeft) {
  // An item already set to the DVF keeps its setting; its value name must be chosen.
  ScheduledItem item = {nullptr, 2, "", nullptr, 0};
  PlainDialog d;
  DialogScript script(nullptr);
  SchedulePageOpen(&d, &page267, &item);
  EXPECT_EQ(d[IDC_SP_DVF].field.checked, 1);
  EXPECT_EQ(d.enabled(IDC_SP_VALUE), 1);
  EXPECT_EQ(d.text(IDC_SP_STATUS), "Controlled directly by DVF");
  for (int attempt = 0; attempt < 2; attempt++) {
    ReportCapture r;
    EXPECT_EQ(SchedulePageLeave(&d, &page267, &item), 1);
    EXPECT_TRUE(r.contains("A column must be selected from the cvf/dvf file.")) << r.all;
  }
  SchedulePageCommand(&d, &page267, &item, IDC_SP_NEITHER);
  EXPECT_EQ(item.cdvf, 0);
  EXPECT_EQ(SchedulePageLeave(&d, &page267, &item), 0);
  // A locked item (a Darcy-Colebrook duct) shows every control disabled.
  item.locked = 1;
  SchedulePageOpen(&d, &page267, &item);
  for (int id : {IDC_SP_SCHEDULE, IDC_SP_EDIT, IDC_SP_NEW, IDC_SP_LIBRARY, IDC_SP_NEITHER, IDC_SP_VALUE})
    EXPECT_EQ(d.enabled(id), 0) << id;
  EXPECT_EQ(d.text(IDC_SP_DESC), "");
}

// With a CVF named by the project, "Use CVF" is offered and the item's value name settles on
// one of the file's names; the DVF, not named, stays disabled.
TEST_F(SchedulePageTest, ValuesFileNamesComeFromTheProjectsHeader) {
  std::string path = writeScratchFile("page.cvf", "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n2\nAlpha\nBeta\n");
  snprintf(PrjRunControl.cvfFile, PRJ_PATHLEN, "%s", path.c_str());
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &ProjectCvfHeader, 2), 0);
  ScheduledItem item = {nullptr, 1, "Gone", nullptr, 0};
  PlainDialog d;
  DialogScript script(nullptr);
  SchedulePageOpen(&d, &page267, &item);
  EXPECT_EQ(d.enabled(IDC_SP_CVF), 1);
  EXPECT_EQ(d.enabled(IDC_SP_DVF), 0);
  EXPECT_EQ(d.entries(IDC_SP_VALUE), (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_STREQ(item.cdvfName, "Alpha");
  d.pick(IDC_SP_VALUE, "Beta");
  SchedulePageCommand(&d, &page267, &item, IDC_SP_VALUE);
  EXPECT_STREQ(item.cdvfName, "Beta");
  EXPECT_EQ(SchedulePageLeave(&d, &page267, &item), 0);
  FreeProjectValueHeaders();
}

}  // namespace
