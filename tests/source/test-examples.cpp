// test-examples: the example projects as the editor keeps them. Each one opened, every level
// made current (loaded into the cell model: walls, zone regions, duct lines) and stored back
// to its icon list, then saved without a change, is its file byte for byte, and nothing is
// reported on the way (no zone region conflict, no icon the reader corrects). Saved as the
// Save command does (the building check's renumbering first), each is its file too, also
// after every junction and terminal was opened in its sheet and closed with OK, and after
// every defined item was double-clicked, each page of its sheet opened and the sheet closed
// with OK. (Line for line under Windows, whose text files end their lines with CR LF.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "building-check.h"
#include "css-sheet.h"
#include "ducts.h"
#include "exposure-sheet.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-sheets.h"
#include "junction-sheet.h"
#include "levels.h"
#include "occupancy-dialog.h"
#include "path-sheet.h"
#include "plain-dialog.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "segment-sheet.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-input.h"
#include "sketch-items.h"
#include "test-support.h"
#include "zone-sheet.h"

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
  for (const auto &e : fs::directory_iterator(testPathArg("examples")))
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


/* ---- every item's sheet opened page by page and closed with OK ---- */

/* One page of a sheet as the shell runs it: opened (WM_INITDIALOG), then at OK left and
 * applied. A page of the frame's schedule or filter rules has its parameters. */
struct PageRule {
  int id;
  void (*open)(void *page);
  int (*leave)(void *page);
  void (*apply)(void *page);
  const SchedulePageParams *schedule;
  const FilterPageParams *filter;
};

std::vector<int> pagesOpened;  // the templates of every page opened

/* The pages in order on plain dialogs with record (the schedule's and filter's record):
 * every page opened, then every page left (none may refuse) and applied; 1 for OK. */
int runPages(const std::vector<PageRule> &pages, void *record) {
  std::vector<std::unique_ptr<Dialog>> shown;
  std::vector<FilterPageState> filters(pages.size());
  for (size_t i = 0; i < pages.size(); i++) {
    const PageRule &p = pages[i];
    shown.push_back(std::make_unique<Dialog>());
    Dialog *d = shown.back().get();
    pagesOpened.push_back(p.id);
    if (p.open) p.open(d);
    if (p.schedule) SchedulePageOpen(d, p.schedule, record);
    if (p.filter) FilterPageOpen(d, p.filter, record);
  }
  int ok = 1;
  for (size_t i = 0; i < pages.size(); i++) {
    const PageRule &p = pages[i];
    Dialog *d = shown[i].get();
    if (p.leave && p.leave(d)) ok = 0;
    if (p.schedule && SchedulePageLeave(d, p.schedule, record)) ok = 0;
    EXPECT_EQ(ok, 1) << "page " << p.id << " refused OK";
  }
  for (size_t i = 0; ok && i < pages.size(); i++) {
    const PageRule &p = pages[i];
    if (p.apply) p.apply(shown[i].get());
    if (p.schedule) SchedulePageApply(p.schedule);
    if (p.filter) FilterPageApply(p.filter);
  }
  for (size_t i = 0; i < pages.size(); i++)
    if (pages[i].filter) FilterPageEnded(&filters[i], ok);
  while (!shown.empty()) shown.pop_back();  // each plain dialog puts back the tables it found
  return ok;
}

void applyZoneDetail(void *d) { ZoneDetailApply(d); }
void applyPathCfd(void *d) { PathCfdApply(d); }
void applyCssLocation(void *d) { CssLocationApply(d); }
int leaveSegmentElement(void *d) { return SegmentElementLeave(d) || SegmentElementApply(d); }
int leaveCssElement(void *d) { return CssElementLeave(d) || CssElementApply(d); }
int leaveExposureDays(void *d) { return ExposureDaysApply(d); }
int leaveExposureGen(void *d) { return ExposureGenApply(d); }

/* The shell's sheets over these pages, set up as the -win32 openers set them. */
int zoneSheet(void *, Zone *z) {
  SheetZone = z;
  const int ok = runPages({{DLG_ZONE_DATA, ZoneDataOpen, ZoneDataLeave, nullptr, nullptr, nullptr},
                           {DLG_ZONE_CONC, ZoneConcOpen, ZoneConcLeave, nullptr, nullptr, nullptr},
                           {DLG_ZONE_DETAIL, ZoneDetailOpen, ZoneDetailLeave, applyZoneDetail, nullptr, nullptr},
                           {DLG_ZONE_SCHEDULE, nullptr, nullptr, nullptr, &ZoneSchedulePage, nullptr}},
                          z);
  SheetZone = nullptr;
  return ok;
}
int pathSheet(void *, FlowPath *p) {
  SheetPath = p;
  std::vector<PageRule> pages = {{DLG_PATH_ELEMENT, PathElementOpen, PathElementLeave, nullptr, nullptr, nullptr},
                                 {DLG_PATH_DATA, PathDataOpen, nullptr, nullptr, nullptr, nullptr},
                                 {DLG_PATH_SCHEDULE, nullptr, nullptr, nullptr, &PathSchedulePage, nullptr},
                                 {DLG_PATH_FILTER, nullptr, nullptr, nullptr, nullptr, &PathFilterPage},
                                 {DLG_PATH_CFD, PathCfdOpen, PathCfdLeave, applyPathCfd, nullptr, nullptr}};
  if (p->from == &AmbientZone || p->to == &AmbientZone)
    pages.insert(pages.begin() + 2, PageRule{DLG_PATH_WIND, PathWindOpen, PathWindLeave, nullptr, nullptr, nullptr});
  const int ok = runPages(pages, p);
  SheetPath = nullptr;
  return ok;
}
int segmentSheet(void *, DuctSegment *d) {
  DuctSegment *outer = SheetSegment;
  SheetSegment = d;
  const int ok = runPages({{DLG_SEG_ELEMENT, SegmentElementOpen, leaveSegmentElement, nullptr, nullptr, nullptr},
                           {DLG_SEG_DATA, SegmentDataOpen, nullptr, nullptr, nullptr, nullptr},
                           {DLG_SEG_SCHEDULE, nullptr, nullptr, nullptr, &SegmentSchedulePage, nullptr},
                           {DLG_SEG_FILTER, nullptr, nullptr, nullptr, nullptr, &SegmentFilterPage}},
                          d);
  SheetSegment = outer;
  return ok;
}
int sourceSinkSheet(void *, SourceSink *x) {
  SheetSource = x;
  const int ok = runPages({{DLG_CSS_ELEMENT, CssElementOpen, leaveCssElement, nullptr, nullptr, nullptr},
                           {DLG_CSS_LOCATION, CssLocationOpen, CssLocationLeave, applyCssLocation, nullptr, nullptr},
                           {DLG_CSS_SCHEDULE, nullptr, nullptr, nullptr, &CssSchedulePage, nullptr}},
                          x);
  SheetSource = nullptr;
  return ok;
}
int exposureSheet(void *, Exposure *x) {
  SheetExposure = x;
  GenerationExposure = x;
  const int ok = runPages({{DLG_EXPOSURE_DAYS, ExposureDaysOpen, leaveExposureDays, nullptr, nullptr, nullptr},
                           {DLG_EXPOSURE_GEN, ExposureGenOpen, leaveExposureGen, nullptr, nullptr, nullptr}},
                          x);
  SheetExposure = nullptr;
  GenerationExposure = nullptr;
  return ok;
}
int junctionPages(void *) {
  static const std::map<int, PageRule> rules = {
      {DLG_JCT_DATA, {DLG_JCT_DATA, JunctionDataOpen, JunctionDataLeave, nullptr, nullptr, nullptr}},
      {DLG_JCT_TERMINAL, {DLG_JCT_TERMINAL, TerminalDataOpen, nullptr, nullptr, nullptr, nullptr}},
      {DLG_JCT_WIND, {DLG_JCT_WIND, TerminalWindOpen, TerminalWindLeave, nullptr, nullptr, nullptr}},
      {DLG_JCT_SCHEDULE, {DLG_JCT_SCHEDULE, nullptr, nullptr, nullptr, &JunctionSchedulePage, nullptr}},
      {DLG_JCT_FILTER, {DLG_JCT_FILTER, nullptr, nullptr, nullptr, nullptr, &JunctionFilterPage}}};
  std::vector<PageRule> pages;
  for (int id : JunctionSheetNow.pages) pages.push_back(rules.at(id));
  return runPages(pages, JunctionSheetNow.j);
}

/* Every defined item of every example (and of a project with occupants) double-clicked
 * where its icon is, as the user opens it (the item table's edit for the double click's
 * plan), each page of its sheet opened and the sheet closed with OK: saved as the Save
 * command does, the file is the one a plain save of the project wrote, byte for byte. */
TEST_F(Examples, EveryItemSheetOpenedAndClosedWithOkUnchangedWritesNothingNew) {
  const ItemSheets plain = itemSheets;
  itemSheets.zone = zoneSheet;
  itemSheets.path = pathSheet;
  itemSheets.ductSegment = segmentSheet;
  itemSheets.sourceSink = sourceSinkSheet;
  itemSheets.exposure = exposureSheet;
  itemSheets.junctionPages = junctionPages;
  // The double click's edit actions and the item kinds they open.
  // (No project here draws a simple air-handling system or its supply and return points.)
  const std::map<int, int> edits = {{DC_EDIT_PATH, ITEM_PATH},         {DC_EDIT_SOURCE, ITEM_SOURCE},
                                    {DC_EDIT_EXPOSURE, ITEM_EXPOSURE}, {DC_EDIT_JUNCTION, ITEM_JUNCTION},
                                    {DC_EDIT_DUCT, ITEM_DUCT},         {DC_EDIT_ZONE, ITEM_ZONE}};
  std::map<int, int> opened;  // item kind: sheets run
  pagesOpened.clear();
  std::vector<fs::path> projects = exampleProjects();
  projects.push_back(fs::path(testPathArg("examples")) / ".." / "tests" / "gui" / "expos-day.prj");
  for (const fs::path &p : projects) {
    SCOPED_TRACE(p.filename().string());
    const std::string plainSave = testScratchPath("plain-" + p.filename().string());
    const std::string afterSheets = testScratchPath("item-sheets-" + p.filename().string());
    if (!open(p)) continue;
    ASSERT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    ASSERT_EQ(SaveProject(plainSave.c_str()), 0) << capture.all;
    if (!open(p)) continue;
    for (Level *l = LevFirst; l; l = l->next) {
      SetCurrentLevel(l);
      for (int r = 0; r < SketchGrid.rows; r++)
        for (int c = 0; c < SketchGrid.cols; c++) {
          SketchView.cursorRow = r, SketchView.cursorCol = c;
          const DoubleClickPlan plan = PlanDoubleClick();
          auto e = edits.find(plan.action);
          if (e == edits.end()) continue;
          SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
          EXPECT_NE(EditItem(e->second, nullptr, ItemAt{r, c, plan.kind, plan.number}), itemOps[e->second].cancelled);
          opened[e->second]++;
        }
    }
    ASSERT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    ASSERT_EQ(SaveProject(afterSheets.c_str()), 0) << capture.all;
    EXPECT_EQ(capture.all, "");
    const std::string before = readFileBytes(plainSave), after = readFileBytes(afterSheets);
    if (before != after) {
      size_t at = 0;
      while (at < before.size() && at < after.size() && before[at] == after[at]) at++;
      const size_t line = before.rfind('\n', at) + 1;
      ADD_FAILURE() << "the sheets changed " << p.string() << " at\n"
                    << before.substr(line, before.find('\n', at) - line) << "\nnow\n"
                    << after.substr(line, after.find('\n', at) - line);
    }
  }
  itemSheets = plain;
  for (const auto &e : edits) EXPECT_GT(opened[e.second], 0) << "item kind " << e.second << " never opened";
}

}  // namespace
