// test-examples: the example projects as the editor keeps them. Each one opened, every level
// made current (loaded into the cell model: walls, zone regions, duct lines) and stored back
// to its icon list, then saved without a change, is its file byte for byte, and nothing is
// reported on the way (no zone region conflict, no icon the reader corrects).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace fs = std::filesystem;

namespace {

class Examples : public ::testing::Test {
protected:
  ReportCapture capture;
  void SetUp() override {
    fs::path dir = testScratchPath("examples-user");
    fs::create_directories(dir);
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.string().c_str());
    SketchView.rows = 58;
    SketchView.cols = 66;
    AllocSketchArrays();
    InitProjectDefaults();
    ResetProject();
  }
  void TearDown() override {
    FreeProjectData();
    FreeSketchArrays();
    SketchView.rows = 58;
    SketchView.cols = 66;
  }
};

TEST_F(Examples, EachOpenedWithEveryLevelLoadedAndSavedUnchangedIsItsFile) {
  std::vector<fs::path> projects;
  for (const auto &e : fs::directory_iterator(NV_EXAMPLES))
    if (e.path().extension() == ".prj") projects.push_back(e.path());
  std::sort(projects.begin(), projects.end());
  ASSERT_GE(projects.size(), 7u);
  for (const fs::path &p : projects) {
    SCOPED_TRACE(p.filename().string());
    std::string text = readFileBytes(p.string());
    ResetProject();
    errorReport(-2, __FILE__, __LINE__, "");
    capture.all.clear();
    ASSERT_EQ(ReadProjectFile(p.string().c_str()), 1) << capture.all;
    int levels = 0;
    for (Level *l = LevFirst; l; l = l->next, levels++) {
      SetCurrentLevel(l);
      StoreLevelIcons(l);
    }
    EXPECT_GE(levels, 1);
    EXPECT_EQ(capture.all, "");
    std::string out = testScratchPath("saved-" + p.filename().string());
    ASSERT_EQ(SaveProject(out.c_str()), 0) << capture.all;
    EXPECT_TRUE(readFileBytes(out) == text) << "the saved file differs from " << p.string();
  }
}

}  // namespace
