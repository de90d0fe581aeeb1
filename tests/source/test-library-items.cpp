// Tests of the library item operations: copies that bring the items they refer to along and
// ask once before a different target item is replaced, the comparisons' rules, and the
// reference counts of every data type, on the project (counts by hand from full.prj) and on
// the library side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CUTILS.h"
#include "error-trap.h"
#include "fake-ports.h"
#include "library-data.h"
#include "library-file.h"
#include "library-items.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

std::vector<std::string> asked;
int libraryAnswer;
int recordQuestion(const char *text) {
  asked.push_back(text);
  return libraryAnswer;
}

struct LibraryItemsTest : ::testing::Test {
  FakePorts ports;
  void SetUp() override {
    startEditorSession("library-items");
    errorReport(-2, __FILE__, __LINE__, "");
    FreeLibraryData();
    NewLibraryPool();
    asked.clear();
    libraryAnswer = 0;
    ports.onAsk = [](int, const char *text) { return recordQuestion(text); };
  }
  void TearDown() override {
    FreeLibraryData();
    FreeProjectData();
    FreeSketchArrays();
  }
  void readLibrary(const std::string &name, int kind) {
    char p[LIB_PATHLEN], d[LIB_DESCLEN];
    snprintf(p, sizeof p, "%s", fixturePath("library/" + name).c_str());
    ASSERT_EQ(ReadLibraryFile(p, d, kind), 0);
  }
  template <class T> T *lib(int type, const char *name) {
    return reinterpret_cast<T *>(LookupElement(Library.lists[type].first, name));
  }
  template <class T> T *prj(int type, const char *name) {
    return reinterpret_cast<T *>(LookupElement(ProjectList(type)->first, name));
  }
};

TEST_F(LibraryItemsTest, ASuperElementBringsItsMissingMembersAndACopyAgainAsksNothing) {
  readLibrary("airflow.LB3", 3);
  FlowElement *both = lib<FlowElement>(LIB_AIRFLOW_ELEMENTS, "Both");
  ASSERT_TRUE(both);
  FlowElement *copy = CopyAirflowElement(both, COPY_TO_PROJECT);
  ASSERT_TRUE(copy);
  FlowElement *crack = prj<FlowElement>(LIB_AIRFLOW_ELEMENTS, "Crack");
  ASSERT_TRUE(crack);
  ASSERT_TRUE(prj<FlowElement>(LIB_AIRFLOW_ELEMENTS, "FanCmf"));
  EXPECT_EQ(afeSup(copy)->first->elem, crack);   // the project's member, not the library's
  EXPECT_EQ(AirflowElementsDiffer(both, copy), 0);
  EXPECT_EQ(LibraryItemTable[LIB_AIRFLOW_ELEMENTS].copy(&both->head, COPY_TO_PROJECT), &copy->head);
  EXPECT_TRUE(asked.empty());
  // Members and kind data are the project's own: changing the library leaves them.
  afeData(lib<FlowElement>(LIB_AIRFLOW_ELEMENTS, "Crack"))->v[1] *= 2.0f;
  EXPECT_EQ(AirflowElementsDiffer(lib<FlowElement>(LIB_AIRFLOW_ELEMENTS, "Crack"), crack), 1);
  EXPECT_EQ(AirflowElementsDiffer(both, copy), 0);   // members compared by name and own values
}

TEST_F(LibraryItemsTest, ADifferentSpeciesIsAskedAboutOnceAndNoKeepsTheProjects) {
  readLibrary("contaminants.LB0", 0);
  Species *libCo2 = lib<Species>(LIB_SPECIES, "CO2");
  Species *mine = CopySpecies(libCo2, COPY_TO_PROJECT);
  mine->molwt = 40.0f;
  SourceSinkElement *breath = lib<SourceSinkElement>(LIB_SOURCE_ELEMENTS, "Breath");
  SourceSinkElement *copy = CopySourceElement(breath, COPY_TO_PROJECT);
  EXPECT_EQ(asked, std::vector<std::string>{"Replace species: \"CO2\" ?"});
  EXPECT_EQ(copy->spcs, mine);
  EXPECT_FLOAT_EQ(mine->molwt, 40.0f);
  // Yes copies the library's species over the project's.
  asked.clear();
  libraryAnswer = 1;
  CopySourceElement(breath, COPY_TO_PROJECT);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FLOAT_EQ(mine->molwt, libCo2->molwt);
}

TEST_F(LibraryItemsTest, ADayScheduleUsedOnSeveralDaysIsAskedAboutOnce) {
  readLibrary("schedules-21.LB1", 1);
  WeekSchedule *mix = CopyWeekSchedule(lib<WeekSchedule>(LIB_WEEK_SCHEDULES, "WeekMix"), COPY_TO_PROJECT);
  ASSERT_TRUE(mix);
  EXPECT_TRUE(asked.empty());
  DaySchedule *ramp = prj<DaySchedule>(LIB_DAY_SCHEDULES, "DayRamp");
  ASSERT_TRUE(ramp);
  EXPECT_EQ(mix->dsch[0], ramp);
  ramp->ctvl[1] = 0.75f;   // now differs from the library's, which the week uses ten times
  CopyWeekSchedule(mix, 0);
  EXPECT_EQ(asked, std::vector<std::string>{"Replace day schedule: \"DayRamp\" ?"});
  EXPECT_FLOAT_EQ(lib<DaySchedule>(LIB_DAY_SCHEDULES, "DayRamp")->ctvl[1], 1.0f);   // answered no
}

TEST_F(LibraryItemsTest, ComparisonRules) {
  readLibrary("contaminants.LB0", 0);
  Species *co2 = lib<Species>(LIB_SPECIES, "CO2");
  co2->s = 1;
  Species *copy = CopySpecies(co2, COPY_TO_PROJECT);
  EXPECT_EQ(copy->s, 0);   // never arrives as a contaminant
  EXPECT_EQ(SpeciesDiffer(co2, copy), 0);
  struct Case {
    const char *what;
    void (*change)(Species *);
    int differ;
  } cases[] = {
      {"Kuv only", [](Species *s) { s->Kuv = 5.0f; }, 0},
      {"other unit fields", [](Species *s) { s->u[3] = 2; }, 0},
      {"1e-7 relative", [](Species *s) { s->molwt *= 1.0f + 1e-7f; }, 0},
      {"1e-5 relative", [](Species *s) { s->molwt *= 1.0f + 1e-5f; }, 1},
      {"first unit", [](Species *s) { s->u[0] = 1; }, 1},
      {"non-trace flag", [](Species *s) { s->t = 1; }, 1},
      {"description", [](Species *s) { s->head.desc[0] = 'X'; }, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Species changed = *copy;
    c.change(&changed);
    EXPECT_EQ(SpeciesDiffer(copy, &changed), c.differ);
  }
  // Super elements whose member lists differ in length differ.
  FilterElement *stack = lib<FilterElement>(LIB_FILTER_ELEMENTS, "Stack");
  FilterElement *stackCopy = CopyFilterElement(stack, COPY_TO_PROJECT);
  EXPECT_EQ(FilterElementsDiffer(stack, stackCopy), 0);
  FltSubLink extra{nullptr, prj<FilterElement>(LIB_FILTER_ELEMENTS, "Carbon")};
  static_cast<FltSpf *>(stackCopy->data)->first->next = &extra;
  EXPECT_EQ(FilterElementsDiffer(stack, stackCopy), 1);
  static_cast<FltSpf *>(stackCopy->data)->first->next = nullptr;
  SourceSinkElement *people = lib<SourceSinkElement>(LIB_SOURCE_ELEMENTS, "People");
  SourceSinkElement *peopleCopy = CopySourceElement(people, COPY_TO_PROJECT);
  EXPECT_EQ(SourceElementsDiffer(people, peopleCopy), 0);
  static_cast<CseSup *>(peopleCopy->data)->first = nullptr;
  EXPECT_EQ(SourceElementsDiffer(people, peopleCopy), 1);
}

TEST_F(LibraryItemsTest, ControlSuperElementsCopyWithTheirSpeciesAndSchedules) {
  readLibrary("controls.LB5", 5);
  ControlSuperElement *se = lib<ControlSuperElement>(LIB_SUPER_ELEMENTS, "SenseDelay");
  ControlSuperElement *copy = CopySuperElement(se, COPY_TO_PROJECT);
  ASSERT_TRUE(copy && copy->nn == 2);
  EXPECT_EQ(static_cast<CtrlSns *>(copy->nodes[1]->data)->spcs, prj<Species>(LIB_SPECIES, "CO2"));
  EXPECT_EQ(static_cast<CtrlDls *>(copy->nodes[2]->data)->rise, prj<DaySchedule>(LIB_DAY_SCHEDULES, "Rise"));
  EXPECT_EQ(copy->inNode, copy->nodes[1]);
  EXPECT_EQ(SuperElementsDiffer(se, copy), 0);
  // Back to an empty library: the round trip through both sides keeps it equal.
  FreeLibraryData();
  NewLibraryPool();
  ControlSuperElement *back = CopySuperElement(copy, 0);
  EXPECT_EQ(SuperElementsDiffer(back, copy), 0);
  EXPECT_TRUE(lib<DaySchedule>(LIB_DAY_SCHEDULES, "Fall"));
}

TEST_F(LibraryItemsTest, ProjectReferenceCountsOfEveryType) {
  ASSERT_EQ(readProjectText("counts.prj", readFileBytes(fixturePath("full.prj"))), 0);
  struct Case {
    int type;
    const char *name;
    int32_t count;
  } cases[] = {
      // species: 10 source/sink elements, 2 reaction terms, the cef and gf0 filters, the
      // occupant's generation, the sensor and the filters' initial loadings (CO2 in filter 1,
      // H2O in filter 2)
      {LIB_SPECIES, "CO2", 17}, {LIB_SPECIES, "H2O", 4}, {LIB_SPECIES, "PM10", 3},
      // paths, zones, junctions, source/sinks, the generation and the schedule node
      {LIB_WEEK_SCHEDULES, "WeekOn", 6}, {LIB_WEEK_SCHEDULES, "WeekMix", 1},
      {LIB_WIND_PROFILES, "WallLin", 2}, {LIB_WIND_PROFILES, "WallTrig", 0},
      // paths and the super element's members
      {LIB_AIRFLOW_ELEMENTS, "Orifice", 2}, {LIB_AIRFLOW_ELEMENTS, "Leak1", 2}, {LIB_AIRFLOW_ELEMENTS, "Fan", 1},
      {LIB_DUCT_ELEMENTS, "DuctDwc", 1}, {LIB_DUCT_ELEMENTS, "DuctPlr", 1}, {LIB_DUCT_ELEMENTS, "DuctFan", 0},
      {LIB_SOURCE_ELEMENTS, "SrcCcf", 2}, {LIB_SOURCE_ELEMENTS, "SrcSup", 1}, {LIB_SOURCE_ELEMENTS, "SrcPlm", 1},
      // path 1 and terminal 2 through filter 1, the super filter's member; segment 2's filter
      {LIB_FILTER_ELEMENTS, "FltCef", 3}, {LIB_FILTER_ELEMENTS, "FltPf0", 1}, {LIB_FILTER_ELEMENTS, "FltSup", 1},
      {LIB_FILTER_ELEMENTS, "FltGf0", 0},
      {LIB_REACTIONS, "Rx1", 1},
      // twelve and two days of the week schedules, and the dls node's rise and fall
      {LIB_DAY_SCHEDULES, "DayOn", 15}, {LIB_DAY_SCHEDULES, "DayRamp", 11},
      {LIB_OCCUPANCY_SCHEDULES, "Occ1", 10},
      {LIB_SUPER_ELEMENTS, "SE1", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CountReferences(c.type);
    NamedRecord *r = LookupElement(ProjectList(c.type)->first, c.name);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->used, c.count);
  }
  EXPECT_THROW(CountReferences(12), NvFatalExit);
}

TEST_F(LibraryItemsTest, LibraryCountsSeeLimitsSensorsAndScheduleNodes) {
  readLibrary("contaminants.LB0", 0);
  CountLibraryReferences(LIB_SPECIES);
  // CO: the exposure limit and the reaction's source; CO2: the source element, the carbon
  // filter and the reaction's product.
  EXPECT_EQ(lib<Species>(LIB_SPECIES, "CO")->head.used, 2);
  EXPECT_EQ(lib<Species>(LIB_SPECIES, "CO2")->head.used, 3);
  CountLibraryReferences(LIB_FILTER_ELEMENTS);
  EXPECT_EQ(lib<FilterElement>(LIB_FILTER_ELEMENTS, "Carbon")->head.used, 1);
  CountLibraryReferences(LIB_SOURCE_ELEMENTS);
  EXPECT_EQ(lib<SourceSinkElement>(LIB_SOURCE_ELEMENTS, "Breath")->head.used, 1);

  FreeLibraryData();
  NewLibraryPool();
  readLibrary("controls.LB5", 5);
  CountLibraryReferences(LIB_SPECIES);
  CountLibraryReferences(LIB_DAY_SCHEDULES);
  EXPECT_EQ(lib<Species>(LIB_SPECIES, "CO2")->head.used, 1);
  EXPECT_EQ(lib<DaySchedule>(LIB_DAY_SCHEDULES, "Rise")->head.used, 1);
  EXPECT_EQ(lib<DaySchedule>(LIB_DAY_SCHEDULES, "Fall")->head.used, 1);
}

}  // namespace
