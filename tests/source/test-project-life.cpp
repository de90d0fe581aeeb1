// test-project-life: the new project's defaults, titles and the save question, reading a
// project (its own grid, the bottom level current), a file's sketch size and icon places
// refused as outside input, a corrected icon list loaded whole and marked modified, and the
// recent entry paths; the orderly end after "Terminate program".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor-services.h"
#include "error-trap.h"
#include "fake-ports.h"
#include "levels.h"
#include "msg-box.h"
#include "prj-read.h"
#include "prj-text.h"
#include "program-config.h"
#include "project-life.h"
#include "project-path.h"
#include "project-writer.h"
#include "recent-projects.h"
#include "sketch-grid.h"
#include "test-support.h"
#include "values-file.h"

namespace fs = std::filesystem;

namespace {

class Life : public ::testing::Test {
protected:
  ReportCapture capture;
  FakePorts ports;
  void SetUp() override {
    startEditorSession(testCaseFileName("life-", ""));
    errorReport(-2, __FILE__, __LINE__, "");
  }
  void TearDown() override {
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
    ProjectConverted = 0;
  }
  /* small.prj with its sketch size line and its level line replaced. */
  static std::string variant(const std::string &sizeLine, const std::string &levelLines, int levels = 1) {
    std::string t = readFileBytes(fixturePath("small.prj"));
    auto swap = [&](const std::string &from, const std::string &to) {
      size_t at = t.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) t.replace(at, from.size(), to);
    };
    swap("    58   66  0  0", sizeLine);
    swap("1 ! levels plus icon data:", std::to_string(levels) + " ! levels plus icon data:");
    swap("  1   0.000   3.000 0 0 0 Ground\n", levelLines);
    return writeScratchFile(testCaseFileName("p-", ".prj"), t);
  }
};

TEST_F(Life, NewProjectDefaults) {
  const RunControl &rc = PrjRunControl;
  EXPECT_EQ(rc.orgRow, 56);
  EXPECT_EQ(rc.orgCol, 1);
  EXPECT_STREQ(rc.wthFile, "null");
  EXPECT_STREQ(rc.ewcFile, "null");
  EXPECT_STREQ(rc.wpcDesc, "WPC description");
  EXPECT_EQ(rc.t_step, 300);
  EXPECT_EQ(rc.t_list, 3600);
  EXPECT_EQ(rc.time_1, 86400);
  EXPECT_EQ(rc.date_st, 1);
  EXPECT_FLOAT_EQ(rc.wptWeather.Wd, 270.0f);
  EXPECT_FLOAT_EQ(rc.Tgrnd, 283.15f);
  EXPECT_FLOAT_EQ(rc.T, progConfig.defaultTemp);
  EXPECT_EQ(rc.ud, progConfig.defaultUnits);
  EXPECT_EQ(rc.maxi, 1000);
  EXPECT_DOUBLE_EQ(rc.cnvgT, (double)0.001f);
  EXPECT_EQ(rc.csm + rc.srf + rc.log + rc.list + rc.doDlg, 5);
  EXPECT_EQ(LevelCount(), 1);
  EXPECT_NE(PrjPool, nullptr);
}

TEST_F(Life, TitlesAndQuestion) {
  char t[300];
  ProjectTitleText(t, sizeof t);
  EXPECT_STREQ(t, "NORVELW3 - (untitled)");
  SaveQuestionText(t, sizeof t);
  EXPECT_STREQ(t, "Save changes to current project file: (untitled) ?");
  EXPECT_TRUE(SaveNeedsName());
  strcpy(ProjectPath, "C:\\any\\house.prj");
  strcpy(ProjectName, "house");
  ProjectTitleText(t, sizeof t);
  EXPECT_STREQ(t, "NORVELW3 - house.prj");
  EXPECT_FALSE(SaveNeedsName());
  ProjectOpened(1);  // a read-only file: untitled and modified
  ProjectTitleText(t, sizeof t);
  EXPECT_STREQ(t, "NORVELW3 - (untitled)");
  EXPECT_TRUE(ProjectModifiedNow());
  EXPECT_TRUE(SaveNeedsName());
}

/* A message names a missing input by the full path it stands for: "." and ".." resolved as
 * Windows resolves them, never above the root, the separators as written. */
TEST_F(Life, AnInputIsNamedByTheFullPathItStandsFor) {
  const struct {
    const char *written, *shown;
  } cases[] = {
      {"C:\\p\\C\\..\\x\\tf.cvf", "C:\\p\\x\\tf.cvf"},
      {"C:\\p\\.\\a\\.\\b.wth", "C:\\p\\a\\b.wth"},
      {"C:\\p\\a\\b\\..\\..\\c.wpc", "C:\\p\\c.wpc"},
      {"C:\\..\\..\\c.wpc", "C:\\c.wpc"},          // nothing above the root
      {"/home/u/../v/./w.ctm", "/home/v/w.ctm"},
      {"..\\a\\..\\b.cvf", "..\\b.cvf"},          // a relative path keeps what climbs above it
      {"\\\\server\\share\\x\\..\\y.dvf", "\\\\server\\share\\y.dvf"},
      {"C:\\p\\plain.cvf", "C:\\p\\plain.cvf"},
  };
  for (const auto &c : cases) EXPECT_EQ(ResolvedPathText(c.written), c.shown) << c.written;
  strcpy(::ProjectDrive, "C:");
  strcpy(::ProjectFolder, "\\p\\");
  EXPECT_EQ(ProjectInputShownPath("C\\..\\x\\tf.cvf"), "C:\\p\\x\\tf.cvf");
  EXPECT_EQ(ProjectInputShownPath("D:\\in\\..\\tf.cvf"), "D:\\tf.cvf") << "a full path as it stands, resolved";
}

TEST_F(Life, ReadAdoptsTheFilesGridAndBottomLevel) {
  const struct {
    const char *size;
    int rows, cols;
    bool sameArrays;
  } cases[] = {{"    58   66  0  0", 58, 66, true}, {"    40   90  0  0", 40, 90, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    std::string p = variant(c.size,
                            "  1   0.000   3.000 1 0 0 Ground\n14 2 3 0\n  2   3.000   3.000 0 0 0 Upper\n", 2);
    uint8_t *before = SketchGrid.cur.sketch.data;
    ResetProject();
    ASSERT_EQ(ReadProjectFile(p.c_str()), 1) << capture.all;
    EXPECT_EQ(SketchView.rows, c.rows);
    EXPECT_EQ(SketchGrid.cols, c.cols);
    // A grid of the same size keeps its arrays; a new size reallocates them, and the
    // allocator may hand back the same address, so only the first is a pointer test.
    if (c.sameArrays) EXPECT_EQ(SketchGrid.cur.sketch.data, before);
    EXPECT_EQ(Levels.current, LevFirst);
    EXPECT_STREQ(Levels.current->name, "Ground");
    EXPECT_EQ(SketchGrid.cur.walls(3, 2), 14);
    EXPECT_EQ(ProjectModifiedNow(), 0);
  }
}

TEST_F(Life, FileGridAndIconsAreCheckedBeforeUse) {
  const struct {
    const char *size, *level, *want;
  } cases[] = {
      {"    2   66  0  0", "", "a sketch of 2 rows by 66 columns"},
      {"    58   0  0  0", "", "a sketch of 58 rows by 0 columns"},
      {"    -58   66  0  0", "", "a sketch of -58 rows by 66 columns"},
      {"    32767 32767  0  0", "", "must lie within 3..32767"},
      {"    58   66  0  0", "14 66 3 0\n", "level 1 'Ground', icon 1 (kind 14, number 0) at row 3, col 66"},
      {"    58   66  0  0", "14 2 58 0\n", "icon 1 (kind 14, number 0) at row 58, col 2"},
      {"    58   66  0  0", "14 2 3 0\n5 -1 4 2\n", "icon 2 (kind 5, number 2) at row 4, col -1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.want);
    std::string icons = c.level;
    int n = 0;
    for (char ch : icons) n += ch == '\n';
    std::string p = variant(c.size, "  1   0.000   3.000 " + std::to_string(n) + " 0 0 Ground\n" + icons);
    ReportCapture local;
    ResetProject();
    EXPECT_EQ(ReadProjectFile(p.c_str()), 0);
    EXPECT_TRUE(local.contains(c.want)) << local.all;
    EXPECT_EQ(SketchView.rows, 58);  // nothing sized from the file
    EXPECT_EQ(SketchView.cols, 66);
    EXPECT_EQ(LevelCount(), 1);       // an empty project with its blank level
    EXPECT_STREQ(LevFirst->name, "<1>");
    EXPECT_EQ(Levels.current, LevFirst);
    EXPECT_STREQ(ProjectPath, "");
  }
}

int brokenIcons(void) { return 1; }

TEST_F(Life, CorrectedIconListLoadsWholeAndModified) {
  std::string p = variant("    40   70  0  0", "  1   0.000   3.000 1 0 0 Ground\n14 2 3 0\n  2   3.000   3.000 0 0 0 Upper\n", 2);
  checkPort.iconListCheck = brokenIcons;
  ResetProject();
  EXPECT_EQ(ReadProjectFile(p.c_str()), 0);
  EXPECT_TRUE(capture.contains("There are errors in the icon list in the project file: \n")) << capture.all;
  EXPECT_EQ(capture.count("ERROR"), 1);
  EXPECT_EQ(SketchView.rows, 40);
  EXPECT_EQ(SketchGrid.cols, 70);
  ASSERT_NE(Levels.current, nullptr);
  EXPECT_EQ(Levels.current, LevFirst);
  EXPECT_EQ(LevelCount(), 2);
  EXPECT_EQ(SketchGrid.cur.walls(3, 2), 14);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_STREQ(ProjectName, fs::path(p).stem().string().c_str());
}

TEST_F(Life, UnreadableFileLeavesAnEmptyProject) {
  ResetProject();
  EXPECT_EQ(ReadProjectFile(testScratchPath("missing.prj").c_str()), 0);
  EXPECT_EQ(LevelCount(), 1);
  EXPECT_EQ(Levels.current, LevFirst);
  EXPECT_STREQ(ProjectPath, "");
}

TEST_F(Life, NewProjectIsSavedWithItsSketchAndReopens) {
  // From the program's start (the run control never read) and after a project of another
  // size: New writes 58 rows and 66 columns, and the file opens again as saved.
  const char *before[] = {nullptr, "    40   90  0  0"};
  for (const char *size : before) {
    SCOPED_TRACE(size ? size : "start-up");
    if (size) {
      ResetProject();
      ASSERT_EQ(ReadProjectFile(variant(size, "  1   0.000   3.000 0 0 0 Ground\n").c_str()), 1) << capture.all;
    } else {
      FreeProjectData();
      PrjRunControl = RunControl();
      InitProjectDefaults();
    }
    ResetProject();
    NewProjectSketch();
    EXPECT_EQ(SketchGrid.rows, 58);
    EXPECT_EQ(SketchGrid.cols, 66);
    EXPECT_EQ(PrjRunControl.orgRow, 56);
    SketchGrid.cur.walls(3, 2) = 14;
    StoreLevelIcons(Levels.current);
    std::string path = testScratchPath(testCaseFileName("new-", ".prj"));
    ASSERT_EQ(SaveProject(path.c_str()), 0) << capture.all;
    std::string text = readFileBytes(path);
    EXPECT_NE(text.find("\n    58   66 "), std::string::npos) << text.substr(0, 200);
    ResetProject();
    ASSERT_EQ(ReadProjectFile(path.c_str()), 1) << capture.all;
    EXPECT_EQ(SketchGrid.cur.walls(3, 2), 14);
  }
}

TEST_F(Life, AFileThatCannotBeReadLeavesTheOpenProjectAsItWas) {
  // The open project, modified and not saved (the user answered No), and files that fail at
  // their header, in their run control, and in their sketch size.
  std::string badGrid = writeScratchFile("bad-grid.prj", readFileBytes(variant("    2   66  0  0", "  1   0.000   3.000 0 0 0 Ground\n")));
  std::string good = variant("    40   70  0  0", "  1   0.000   3.000 1 0 0 Ground\n14 2 3 0\n  2   3.000   3.000 0 0 0 Upper\n", 2);
  std::string twoLines = writeScratchFile("two-lines.prj", "NorvelW 3.4.0.0 0\nTwo lines only\n");
  const char *bad[] = {twoLines.c_str(), badGrid.c_str(), "missing.prj"};
  for (const char *b : bad) {
    SCOPED_TRACE(b);
    ResetProject();
    ASSERT_EQ(ReadProjectFile(good.c_str()), 1) << capture.all;
    SetCurrentLevel(LevLast);
    SketchGrid.cur.walls(5, 6) = 14;  // drawn, not yet stored
    ProjectModified = 1;
    const Level *current = Levels.current;
    const Zone *zone = ZnLst.vec[1];
    std::string path = ProjectPath;
    ReportCapture local;
    EXPECT_EQ(OpenProjectFile(b), -1);
    EXPECT_EQ(Levels.current, current);
    EXPECT_STREQ(Levels.current->name, "Upper");
    EXPECT_EQ(LevelCount(), 2);
    EXPECT_EQ(ZnLst.vec[1], zone);
    EXPECT_EQ(ZnLst.count, 2);
    EXPECT_EQ(SketchGrid.rows, 40);
    EXPECT_EQ(SketchGrid.cur.walls(5, 6), 14);
    EXPECT_EQ(ProjectPath, path);
    EXPECT_EQ(ProjectModified, 1);
    // It goes on as the open project: stored, saved and read again.
    StoreLevelIcons(Levels.current);
    std::string out = testScratchPath(testCaseFileName("kept-", ".prj"));
    ASSERT_EQ(SaveProject(out.c_str()), 0) << local.all;
    ASSERT_EQ(OpenProjectFile(out.c_str()), 1) << local.all;
    SetCurrentLevel(LevLast);
    EXPECT_EQ(SketchGrid.cur.walls(5, 6), 14);
    EXPECT_EQ(ZnLst.count, 2);
  }
}

TEST_F(Life, AFailedReadShowsItsFirstErrorAndTheSummary) {
  // Header and description only: every later field is missing.
  std::string p = writeScratchFile("two-lines.prj", "NorvelW 3.4.0.0 0\nTwo lines only\n");
  LogCapture log;
  ReportCapture shown;
  EXPECT_EQ(OpenProjectFile(p.c_str()), -1);
  EXPECT_EQ(shown.count("ERROR"), 2) << shown.all;
  EXPECT_TRUE(shown.contains("Failed to read project file")) << shown.all;
  std::string logged = log.text();
  int inLog = 0;
  for (size_t at = logged.find("ERROR  (file"); at != std::string::npos; at = logged.find("ERROR  (file", at + 1)) inLog++;
  EXPECT_GT(inLog, 2) << logged;  // the others in the log
}

/* The save question's outcomes: what the user answered and whether the save happened. */
int answer;
int asked;
bool saveWrites;
int ask(const char *q) {
  asked++;
  EXPECT_STREQ(q, "Save changes to current project file: (untitled) ?");
  return answer;
}
void save(void) {
  if (saveWrites) ProjectModified = PlacedItemsModified = 0;
}

TEST_F(Life, OnlyASaveThatHappenedLetsTheProjectGo) {
  const struct {
    int answer;
    bool writes;
    int want;
    bool modifiedAfter;
  } cases[] = {
      {1, true, 1, false},   // yes, saved
      {1, false, -1, true},  // yes, but the Save As was cancelled or the save refused or failed
      {0, false, 0, true},   // no
      {-1, false, -1, true}, // cancel
      {-2, false, -1, true}, // the box could not be shown
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "answer " << c.answer << " writes " << c.writes);
    ProjectModified = 1;
    answer = c.answer;
    saveWrites = c.writes;
    asked = 0;
    EXPECT_EQ(AskSaveChangesWith(ask, save), c.want);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProjectModifiedNow() != 0, c.modifiedAfter);
  }
  ProjectModified = PlacedItemsModified = 0;
  asked = 0;
  EXPECT_EQ(AskSaveChangesWith(ask, save), 0);  // nothing to ask
  EXPECT_EQ(asked, 0);
}

/* The tenth ERROR's "Terminate program" answered Yes, through the hook the editor installs. */
void terminateAnsweredYes() {
  msgBoxTerminate = ExitProgram;
  int count = 10;
  int declinedAt = 0;
  errorBoxAsk(&count, &declinedAt, [](const char *) { return 1; });
}

/* The folder the ending process writes to and this one reads. A death test's child on
 * Windows is a new process with a scratch folder of its own: it is handed this one through
 * the environment. */
std::string terminateFolder() {
  const char *key = "NV_TEST_TERMINATE_FOLDER";
  if (!getenv(key)) {
#ifdef _WIN32
    _putenv_s(key, UserDataFolder);
#else
    setenv(key, UserDataFolder, 1);
#endif
  }
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s", getenv(key));
  return UserDataFolder;
}

// Ending after too many errors is an orderly end: status 1, and the recent projects file
// written as at a normal close (it was lost when the process simply exited).
TEST_F(Life, TerminateAnsweredYesWritesRecentProjectsThenEnds) {
  std::string recent = terminateFolder() + "Projects.txt";
  fs::remove(recent);
  RecentProjects saved = recentProjects;
  recentProjects.count = 0;
  AddRecentProject("C:\\work\\house.prj");
  EXPECT_EXIT(terminateAnsweredYes(), testing::ExitedWithCode(1), "");
  recentProjects = saved;
  std::string text = readFileBytes(recent);
  EXPECT_NE(text.find("  1     ! numberof projects"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\work\\house.prj"), std::string::npos) << text;
}

// A values file gone since the project was saved: the project keeps its name (the next
// Save writes it back), the header stays empty, and once the project is open a WARNING
// names the path the file was looked for under (as for a missing weather file).
TEST_F(Life, MissingValuesFileKeepsItsNameOnOpen) {
  std::string t = readFileBytes(fixturePath("small.prj"));
  size_t at = t.find("null ! no continuous values file");
  ASSERT_NE(at, std::string::npos);
  t.replace(at, 4, "gone-away.cvf");
  std::string p = writeScratchFile(testCaseFileName("p-", ".prj"), t);
  ResetProject();
  ASSERT_EQ(ReadProjectFile(p.c_str()), 1) << capture.all;
  EXPECT_STREQ(PrjRunControl.cvfFile, "gone-away.cvf");
  EXPECT_STREQ(PrjRunControl.dvfFile, "null");
  EXPECT_EQ(ProjectCvfHeader.count, 0);
  EXPECT_EQ(capture.all, "");   // the reader says nothing of it: the open does, once
  ProjectOpened(0);
  const std::string folder = p.substr(0, p.find_last_of("/\\") + 1);
  EXPECT_EQ(capture.all, "WARNING The project's CVF file was not found:\n" + folder + "gone-away.cvf\n");
}

TEST(RecentPath, EntryWithoutDriveKeepsItsFolder) {
  const struct {
    const char *entry, *want;
  } cases[] = {
      {"C:\\data\\house.prj", "C:\\data\\house.prj"},
      {"proj\\house.prj", "D:\\work\\proj\\house.prj"},
      {"\\top\\house.prj", "D:\\top\\house.prj"},
      {"house.prj", "D:\\work\\house.prj"},
  };
  for (const auto &c : cases) {
    char path[300];
    ASSERT_EQ(RecentEntryPath(c.entry, "D:", "\\work\\", path, sizeof path), 0) << c.entry;
    EXPECT_STREQ(path, c.want) << c.entry;
  }
}

}  // namespace
