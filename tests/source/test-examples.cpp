// test-examples: the example projects as the editor keeps them. Each one opened, every level
// made current (loaded into the cell model: walls, zone regions, duct lines) and stored back
// to its icon list, then saved without a change, is its file byte for byte, and nothing is
// reported on the way (no zone region conflict, no icon the reader corrects). Saved as the
// Save command does (the building check's renumbering first), each is its file too, also
// after every junction and terminal was opened in its sheet and closed with OK. (Line for
// line under Windows, whose text files end their lines with CR LF.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "building-check.h"
#include "ducts.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-sheets.h"
#include "junction-sheet.h"
#include "levels.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "test-support.h"

namespace fs = std::filesystem;

namespace {

/* A file's text without carriage returns: the Windows build writes its text files with CR LF
 * line ends, so there a saved example equals its file line for line. */
std::string withoutCR(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

std::vector<fs::path> exampleProjects() {
  std::vector<fs::path> projects;
  for (const auto &e : fs::directory_iterator(NV_EXAMPLES))
    if (e.path().extension() == ".prj") projects.push_back(e.path());
  std::sort(projects.begin(), projects.end());
  return projects;
}

class Examples : public ::testing::Test {
protected:
  ReportCapture capture;
  void SetUp() override {
    startEditorSession("examples-user");
  }
  void TearDown() override { endEditorSession(); }
  /* Opens the example as the editor's Open does, with nothing reported before. */
  bool open(const fs::path &p) {
    ResetProject();
    errorReport(-2, __FILE__, __LINE__, "");
    capture.all.clear();
    bool read = ReadProjectFile(p.string().c_str()) == 1;
    EXPECT_TRUE(read) << capture.all;
    return read;
  }
  /* Saves the open project; nothing may have been reported, and the file is the example's. */
  void expectSavedAsItsFile(const fs::path &p, const std::string &prefix) {
    std::string out = testScratchPath(prefix + p.filename().string());
    ASSERT_EQ(SaveProject(out.c_str()), 0) << capture.all;
    EXPECT_EQ(capture.all, "");
    EXPECT_TRUE(withoutCR(readFileBytes(out)) == readFileBytes(p.string()))
        << "the saved file differs from " << p.string();
  }
};

TEST_F(Examples, EachOpenedWithEveryLevelLoadedAndSavedUnchangedIsItsFile) {
  std::vector<fs::path> projects = exampleProjects();
  ASSERT_GE(projects.size(), 7u);
  for (const fs::path &p : projects) {
    SCOPED_TRACE(p.filename().string());
    if (!open(p)) continue;
    for (Level *l = LevFirst; l; l = l->next) {
      SetCurrentLevel(l);
      StoreLevelIcons(l);
    }
    expectSavedAsItsFile(p, "saved-");
  }
}

/* What Save does: the check's relinking and renumbering over every level, the current
 * level stored, the project written. */
TEST_F(Examples, EachSavedAsTheSaveCommandDoesIsItsFile) {
  for (const fs::path &p : exampleProjects()) {
    SCOPED_TRACE(p.filename().string());
    if (!open(p)) continue;
    ASSERT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    expectSavedAsItsFile(p, "save-command-");
  }
}

/* Every junction and terminal opened in its sheet and closed with OK, nothing changed:
 * saved as the Save command does, each example is its file (a terminal keeps the segment
 * it ends). */
TEST_F(Examples, EachJunctionSheetClosedWithOkUnchangedIsItsFile) {
  itemSheets.junctionPages = [](void *) { return 1; };
  int sheets = 0;
  for (const fs::path &p : exampleProjects()) {
    SCOPED_TRACE(p.filename().string());
    if (!open(p)) continue;
    for (Level *l = LevFirst; l; l = l->next) {
      SetCurrentLevel(l);
      const CellSet &s = SketchGrid.cur;
      for (int r = 0; r < SketchGrid.rows; r++)
        for (int c = 0; c < SketchGrid.cols; c++)
          if (IconHas(s.ducts(r, c), ICON_JUNCTION) && s.paths(r, c) > 0) {
            EXPECT_EQ(EditJunction(nullptr, ItemAt{r, c, s.ducts(r, c), s.paths(r, c)}), 1);
            sheets++;
          }
    }
    ASSERT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    expectSavedAsItsFile(p, "junction-sheets-");
  }
  itemSheets.junctionPages = NoJunctionPages;
  EXPECT_GE(sheets, 6);
}

}  // namespace
