// Tests of the Data and Library Manager's rules through a recording port: the buttons by
// selection and reference counts, the occupancy schedules' project half alone, Browse with a
// good, a converted and a bad library, copying into the project, and the save question on
// close (asked after only a description change; a failed write keeps the dialog open).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "library-data.h"
#include "library-file.h"
#include "library-manager.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

struct FakeDialog {
  std::map<int, std::string> text;
  std::map<int, int> enabled;
  std::map<int, std::vector<std::string>> lines;
  std::map<int, std::vector<int>> selected;
  int modified = 0;
  std::vector<std::string> asked;
  int yes = 1, yesNoCancel = 0;
  std::string openPath, savePath;
  int saveAsked = 0;
} fake;

void setText(void *, int id, const char *t) { fake.text[id] = t; }
void getText(void *, int id, char *buf, int size) { snprintf(buf, size, "%s", fake.text[id].c_str()); }
void enable(void *, int id, int on) { fake.enabled[id] = on; }
void resetList(void *, int id) {
  fake.lines[id].clear();
  fake.selected[id].clear();
}
void addLine(void *, int id, const char *t, int sel) {
  if (sel) fake.selected[id].push_back((int)fake.lines[id].size());
  fake.lines[id].push_back(t);
}
int selectedLines(void *, int id, int *out, int max) {
  int n = 0;
  for (int k : fake.selected[id])
    if (n < max) out[n++] = k;
  return n;
}
int descriptionModified(void *) {
  int m = fake.modified;
  fake.modified = 0;
  return m;
}
/* The shell's questions and file choosers, as the manager asks them. */
int ask(int kind, const char *q) {
  fake.asked.push_back(q);
  return kind == ASK_YES_NO_CANCEL ? fake.yesNoCancel : fake.yes;
}
int chooseFile(int kind, void *, char *name, int size, const char *) {
  if (kind != CHOOSE_OPEN) fake.saveAsked++;
  const std::string &path = kind == CHOOSE_OPEN ? fake.openPath : fake.savePath;
  snprintf(name, size, "%s", path.c_str());
  return path.empty() ? 0 : FILE_CHOSEN;
}

struct LibraryManagerTest : ::testing::Test {
  void SetUp() override {
    startEditorSession("library-manager");
    errorReport(-2, __FILE__, __LINE__, "");
    fake = FakeDialog();
    managerPort = {setText, getText, enable, resetList, addLine, selectedLines, descriptionModified};
    savedPrompts = prompts;
    prompts.ask = ask;
    prompts.chooseFile = chooseFile;
    for (auto &r : Library.remembered) r[0] = '\0';
  }
  void TearDown() override {
    managerPort = ManagerPort();
    prompts = savedPrompts;
    FreeLibraryData();
    FreeProjectData();
    FreeSketchArrays();
  }
  Prompts savedPrompts;
  void open(int type, int valueType = 0) {
    SetLibraryDataType(type, valueType, 0, nullptr);
    ManagerOpen(nullptr);
  }
  void select(int list, std::vector<std::string> names) {
    fake.selected[list].clear();
    for (const std::string &n : names)
      for (size_t k = 0; k < fake.lines[list].size(); k++)
        if (fake.lines[list][k] == n) fake.selected[list].push_back((int)k);
    ManagerSelectionChanged(nullptr, list);
  }
};

TEST_F(LibraryManagerTest, DeleteFollowsTheReferencesOfEverySelectedItem) {
  ASSERT_EQ(readProjectText("mgr.prj", readFileBytes(fixturePath("full.prj"))), 0);
  open(LIB_AIRFLOW_ELEMENTS);
  EXPECT_EQ(fake.text[0], "NORVELW Data and Library Manager: Airflow Elements");
  select(IDC_PRJ_LIST, {"Orifice"});   // used by a path
  EXPECT_EQ(fake.enabled[IDC_PRJ_DELETE], 0);
  EXPECT_EQ(fake.enabled[IDC_PRJ_EDIT], 1);
  select(IDC_PRJ_LIST, {"Conn"});      // used by nothing
  EXPECT_EQ(fake.enabled[IDC_PRJ_DELETE], 1);
  EXPECT_EQ(fake.enabled[IDC_PRJ_COPY_OUT], 1);   // missing in the (empty) library
  select(IDC_PRJ_LIST, {"Conn", "Orifice"});
  EXPECT_EQ(fake.enabled[IDC_PRJ_DELETE], 0);
  EXPECT_EQ(fake.enabled[IDC_PRJ_EDIT], 0);
  // Opened by a dialog that forbids deleting in the project.
  SetLibraryDataType(LIB_AIRFLOW_ELEMENTS, 0, 0, nullptr);
  LibraryCtx.projectDelete = 0;
  ManagerOpen(nullptr);
  select(IDC_PRJ_LIST, {"Conn"});
  EXPECT_EQ(fake.enabled[IDC_PRJ_DELETE], 0);
  EXPECT_EQ(ManagerClose(nullptr), 1);
}

/* Every manager opened from the Data menu on a project read from a file, closed with OK and
 * nothing done: the file saved afterwards is the one saved before, byte for byte (the rooms'
 * initial concentrations included), and the unit kind shows a name or nothing. */
TEST_F(LibraryManagerTest, ClosingAnyManagerUnchangedLeavesTheSavedProjectAsItWas) {
  ASSERT_EQ(readProjectText("misc.prj", readFileBytes(fixturePath("../gui/chart-misc.prj"))), 0);
  std::string before;
  ASSERT_EQ(saveProjectAs("misc-before.prj", &before), 0);
  // Both rooms start at H2O 4.0e-3 and CO2 6.0e-4, in the columns the file has.
  EXPECT_NE(before.find("   1  4.000e-03  6.000e-04  0.000e+00  0.000e+00"), std::string::npos) << before;
  struct Opened {
    int type, valueType;
    const char *unitKind;
  } managers[] = {{LIB_AIRFLOW_ELEMENTS, 0, ""}, {LIB_SOURCE_ELEMENTS, 0, ""}, {LIB_DUCT_ELEMENTS, 0, ""},
                  {LIB_WIND_PROFILES, 0, ""},    {LIB_FILTER_ELEMENTS, 0, ""}, {LIB_REACTIONS, 0, ""},
                  {LIB_OCCUPANCY_SCHEDULES, 0, ""}, {LIB_WEEK_SCHEDULES, 1, nullptr}, {LIB_WEEK_SCHEDULES, 5, nullptr},
                  {LIB_DAY_SCHEDULES, 1, nullptr}, {LIB_DAY_SCHEDULES, 5, nullptr}, {LIB_SPECIES, 0, ""},
                  {LIB_SUPER_ELEMENTS, 1, nullptr}};
  for (const Opened &m : managers) {
    SCOPED_TRACE(m.type * 10 + m.valueType);
    fake.text[IDC_LIB_UNIT_KIND] = "unset";
    open(m.type, m.valueType);
    const std::string kind = fake.text[IDC_LIB_UNIT_KIND];
    if (m.unitKind) EXPECT_EQ(kind, m.unitKind);
    else EXPECT_FALSE(kind.empty());
    EXPECT_EQ(kind.find("null"), std::string::npos);
    ASSERT_EQ(ManagerClose(nullptr), 1);
    std::string after;
    ASSERT_EQ(saveProjectAs("misc-after.prj", &after), 0);
    EXPECT_EQ(after, before);
  }
}

TEST_F(LibraryManagerTest, OccupancySchedulesShowOnlyTheProjectHalf) {
  open(LIB_OCCUPANCY_SCHEDULES);
  for (int id : {IDC_LIB_BROWSE, IDC_LIB_LIST, IDC_LIB_DESC, IDC_LIB_NEW, IDC_LIB_COPY_IN, IDC_LIB_SAVE_AS})
    EXPECT_EQ(fake.enabled[id], 0) << id;
  EXPECT_EQ(fake.enabled[IDC_PRJ_COPY_OUT], 0);
  EXPECT_EQ(ManagerClose(nullptr), 1);
  EXPECT_TRUE(fake.asked.empty());
}

TEST_F(LibraryManagerTest, BrowseCopyAndTheSaveQuestion) {
  open(LIB_AIRFLOW_ELEMENTS);
  fake.openPath = fixturePath("library/airflow.LB3");
  ManagerCommand(nullptr, IDC_LIB_BROWSE);
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "airflow.LB3");
  EXPECT_EQ(fake.lines[IDC_LIB_LIST], (std::vector<std::string>{"Both", "Crack", "FanCmf"}));
  EXPECT_EQ(UseLibraryLists, 0);
  select(IDC_LIB_LIST, {"Crack", "FanCmf"});
  EXPECT_EQ(fake.enabled[IDC_LIB_COPY_IN], 1);
  ManagerCommand(nullptr, IDC_LIB_COPY_IN);
  EXPECT_EQ(fake.lines[IDC_PRJ_LIST], (std::vector<std::string>{"Crack", "FanCmf"}));
  EXPECT_EQ(ProjectModified, 1);
  select(IDC_LIB_LIST, {"Crack", "FanCmf"});
  EXPECT_EQ(fake.enabled[IDC_LIB_COPY_IN], 0);   // nothing differs any more
  EXPECT_EQ(fake.text[IDC_LIB_STATUS], "The project already has identical copies of the items selected.\n");
  select(IDC_LIB_LIST, {"Crack"});
  EXPECT_EQ(fake.text[IDC_LIB_STATUS], "The project already has an identical Crack.\n");
  select(IDC_PRJ_LIST, {"FanCmf"});
  EXPECT_EQ(fake.enabled[IDC_PRJ_COPY_OUT], 0);
  EXPECT_EQ(fake.text[IDC_LIB_STATUS], "The project already has an identical Crack.\nThe library already has an identical FanCmf.\n");
  select(IDC_LIB_LIST, {"Both"});  // not in the project: Copy says nothing
  EXPECT_EQ(fake.enabled[IDC_LIB_COPY_IN], 1);
  EXPECT_EQ(fake.text[IDC_LIB_STATUS], "The library already has an identical FanCmf.\n");
  select(IDC_PRJ_LIST, {});
  // Unchanged library: closing asks nothing. Only the description typed: it asks.
  EXPECT_EQ(ManagerClose(nullptr), 1);
  EXPECT_TRUE(fake.asked.empty());
  Library.remembered[LIBK_AIRFLOW_ELEMENTS][0] = '\0';
  open(LIB_AIRFLOW_ELEMENTS);
  fake.text[IDC_LIB_DESC] = "typed";
  fake.modified = 1;
  fake.yesNoCancel = -1;
  EXPECT_EQ(ManagerClose(nullptr), 0);   // Cancel keeps the dialog open
  EXPECT_EQ(fake.asked, std::vector<std::string>{"Save changed library data?"});
  // Yes with a name that cannot be written: stays open, still changed.
  fake.yesNoCancel = 1;
  fake.savePath = testScratchPath("no-folder/x.LB3");
  {
    ReportCapture cap;
    EXPECT_EQ(ManagerClose(nullptr), 0);
  }
  EXPECT_EQ(Library.changed, 1);
  fake.savePath = testScratchPath("saved.LB3");
  EXPECT_EQ(ManagerClose(nullptr), 1);
  EXPECT_TRUE(fileExists(fake.savePath));
}

TEST_F(LibraryManagerTest, AConvertedLibraryIsUnnamedAndABadOneLeavesNothing) {
  open(LIB_SOURCE_ELEMENTS);
  fake.openPath = writeScratchFile("old.LB0", readFileBytes(fixturePath("library/contaminants-20.LB0")));
  ManagerCommand(nullptr, IDC_LIB_BROWSE);
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "(converted)");
  EXPECT_EQ(fake.lines[IDC_LIB_LIST], std::vector<std::string>{"SrcCcf"});
  EXPECT_EQ(fake.text[IDC_LIB_STATUS], "No local species.\n");
  fake.savePath = testScratchPath("converted.LB0");
  ManagerCommand(nullptr, IDC_LIB_SAVE);   // no path: asks for a name
  EXPECT_EQ(fake.saveAsked, 1);
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "converted.LB0");

  std::string bad = readFileBytes(fixturePath("library/contaminants.LB0"));
  bad.replace(bad.find("1 CO 2 CO-8h"), 12, "1 CO -2 CO-8h");
  fake.openPath = writeScratchFile("bad.LB0", bad);
  {
    ReportCapture cap;
    ManagerCommand(nullptr, IDC_LIB_BROWSE);
  }
  EXPECT_TRUE(fake.lines[IDC_LIB_LIST].empty());
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "");
  EXPECT_EQ(Library.loaded, 0);
  EXPECT_EQ(UseLibraryLists, 0);
  EXPECT_EQ(Library.lists[LIB_SPECIES].first, nullptr);
  {
    // A file of another kind is refused by its extension, and nothing changes.
    ReportCapture cap;
    fake.openPath = fixturePath("library/airflow.LB3");
    ManagerCommand(nullptr, IDC_LIB_BROWSE);
    EXPECT_TRUE(cap.contains("Invalid library file extension: LB3")) << cap.all;
  }
  EXPECT_EQ(ManagerClose(nullptr), 1);
}

}  // namespace

namespace {

/* Save As gives the file the kind's extension whatever was typed, so that Browse opens it
 * again: a duct element library typed "ducts.LB5" (the controls' extension) is written as
 * "ducts.LB4". */
TEST_F(LibraryManagerTest, SaveAsWritesTheKindsExtensionThatBrowseOpens) {
  struct Case {
    const char *typed, *written;
  } cases[] = {{"ducts.LB5", "ducts.LB4"}, {"ducts", "ducts.LB4"}, {"ducts.lb4", "ducts.lb4"},
               {"ducts.v2", "ducts.v2.LB4"}, {"dir.x/ducts", "dir.x/ducts.LB4"}};
  for (const Case &c : cases) {
    char path[LIB_PATHLEN];
    snprintf(path, sizeof path, "%s", c.typed);
    EXPECT_EQ(LibraryPathForKind(path, (int)sizeof path, LIBK_DUCT_ELEMENTS), 0);
    EXPECT_STREQ(path, c.written);
  }
  open(LIB_DUCT_ELEMENTS);
  fake.savePath = testScratchPath("ducts.LB5");
  std::remove(fake.savePath.c_str());
  ManagerCommand(nullptr, IDC_LIB_SAVE_AS);
  EXPECT_FALSE(fileExists(fake.savePath));
  std::string written = testScratchPath("ducts.LB4");
  ASSERT_TRUE(fileExists(written));
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "ducts.LB4");
  ReportCapture cap;
  fake.openPath = written;
  ManagerCommand(nullptr, IDC_LIB_BROWSE);
  EXPECT_EQ(cap.count("ERROR"), 0) << cap.all;
  EXPECT_EQ(Library.loaded, 1);
  EXPECT_EQ(fake.text[IDC_LIB_FILE_NAME], "ducts.LB4");
  // A folder that cannot be written: the file and the system's reason.
  fake.savePath = testScratchPath("no-folder/ducts.LB4");
  ManagerCommand(nullptr, IDC_LIB_SAVE_AS);
  EXPECT_TRUE(cap.contains("ERROR Failed to open: " + fake.savePath + ".tmp: " + strerror(ENOENT))) << cap.all;
}

}  // namespace
