// test-menu-state: the main menu's grey states and marks over the display mode, the cursor
// cell's layers and the clipboard (a zone cell: Cut on, Copy grey; a junction: Copy only; a
// cut zone greys Paste on another level; results mode greys Paste and the drawing tools),
// the result files by what is on disk each time, the level buttons, and the wind pressure
// source reset when its file is not named or its WPC data is not loaded.
#include <set>
#include <string>

#include "menu-state.h"
#include "sketch-tools-fixture.h"

namespace {

std::set<std::string> filesOnDisk;
int onDisk(const char *path) { return filesOnDisk.count(path) ? 1 : 0; }

class MenuState : public SketchToolsTest {
protected:
  MenuFacts facts{0, 0, 0, onDisk};
  void SetUp() override {
    SketchToolsTest::SetUp();
    filesOnDisk.clear();
    WindPressureSource = WIND_USER_SET;
  }
  void TearDown() override {
    WindPressureSource = WIND_USER_SET;
    SketchToolsTest::TearDown();
  }
  /* "X" enabled, "-" greyed, "?" untouched, for each id in order. */
  std::string states(std::initializer_list<int> ids) {
    std::vector<MenuItemState> items = MainMenuRules(facts);
    std::string s;
    for (int id : ids) {
      int e = MenuItemOf(items, id).enabled;
      s += e < 0 ? '?' : e ? 'X' : '-';
    }
    return s;
  }
};

TEST_F(MenuState, CutCopyPasteDeleteByCellClipboardAndMode) {
  const struct {
    const char *what;
    int mode, S, D, L;
    int clipKind, cut;
    const char *cutCopyPasteDeleteNetwork;  // 201 202 203 4030 4116
  } cases[] = {
      {"empty cell", MODE_DESIGN, 0, 0, 0, CLIP_EMPTY, 0, "-----"},
      {"zone icon: cut, not copied", MODE_DESIGN, IK_ZONE, 0, 0, CLIP_EMPTY, 0, "X--X-"},
      {"junction: copied only", MODE_DESIGN, 0, 158, 0, CLIP_EMPTY, 0, "-X-XX"},
      {"duct segment", MODE_DESIGN, 0, IK_SEGMENT_RIGHT, 0, CLIP_EMPTY, 0, "XX-XX"},
      {"a note copied, blank cell", MODE_DESIGN, 0, 0, 0, CLIP_NOTE, 0, "--X--"},
      {"results mode: nothing", MODE_RESULTS, IK_NOTE, 0, 0, CLIP_NOTE, 0, "-----"},
      {"a control link", MODE_DESIGN, 0, 0, 177, CLIP_EMPTY, 0, "---XX"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    SketchMode = c.mode;
    int r = SketchView.cursorRow, col = SketchView.cursorCol;
    cur().sketch(r, col) = (uint8_t)c.S;
    cur().ducts(r, col) = (uint8_t)c.D;
    cur().links(r, col) = (uint8_t)c.L;
    cur().paths(r, col) = c.S || c.D ? 1 : 0;
    IconClipboard.kind = c.clipKind;
    IconClipboard.cut = c.cut;
    EXPECT_EQ(states({201, 202, 203, 4030, 4116}), c.cutCopyPasteDeleteNetwork);
  }
  SketchMode = MODE_RESULTS;
  EXPECT_EQ(states({4011, 4012, 4015, 4014, 4099, 4097, 4102}), "-------");
  SketchMode = MODE_DESIGN;
  EXPECT_EQ(states({4011, 4012, 4015, 4014, 4099, 4097, 4102}), "XXXXXXX");
}

TEST_F(MenuState, ACutZoneIsPastedOnlyOnItsLevel) {
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  cur().zones(r, c) = 3;
  IconClipboard = IconClipboardT{CLIP_ZONE, 1, 2, 2, Levels.current, IK_ZONE, 3, 0, 0};
  EXPECT_EQ(states({203}), "X");
  levelAbove();
  cur().zones(r, c) = 3;
  EXPECT_EQ(states({203}), "-");
  EXPECT_EQ(states({408, 409}), "-X");  // the top level: no Level Up
}

TEST_F(MenuState, ResultFilesByWhatIsOnDiskEachTime) {
  snprintf(ProjectDrive, sizeof ProjectDrive, "%s", "");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s", "/p/");
  snprintf(ProjectName, sizeof ProjectName, "%s", "house");
  EXPECT_EQ(states({4161, 4151}), "--");
  filesOnDisk.insert("/p/house.xlog");
  EXPECT_EQ(states({4161, 4151}), "X-");
  filesOnDisk.insert("/p/house.val");
  EXPECT_EQ(states({4161, 4151}), "XX");
  ProjectName[0] = ProjectFolder[0] = '\0';
}

TEST_F(MenuState, AWeatherSourceWithoutAWeatherFileFallsBackToUserSet) {
  snprintf(PrjRunControl.wthFile, sizeof PrjRunControl.wthFile, "%s", "null");
  WindPressureSource = WIND_WEATHER_FILE;
  std::vector<MenuItemState> items = MainMenuRules(facts);
  EXPECT_EQ(WindPressureSource, WIND_USER_SET);
  EXPECT_EQ(MenuItemOf(items, 4121).enabled, 0);
  EXPECT_EQ(MenuItemOf(items, 4122).checked, 1);
  EXPECT_EQ(MenuItemOf(items, 4121).checked, 0);
}

TEST_F(MenuState, TheWpcSourceNeedsLoadedWpcDataAndItsFile) {
  snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", "w.wpc");
  filesOnDisk.insert("w.wpc");
  WindPressureSource = WIND_WPC_FILE;
  facts.wpcRecords = 1;
  std::vector<MenuItemState> items = MainMenuRules(facts);
  EXPECT_EQ(MenuItemOf(items, 4120).enabled, 1);
  EXPECT_EQ(MenuItemOf(items, 4120).checked, 1);
  filesOnDisk.clear();  // the file went: grey, and the source falls back to user set
  items = MainMenuRules(facts);
  EXPECT_EQ(MenuItemOf(items, 4120).enabled, 0);
  EXPECT_EQ(WindPressureSource, WIND_USER_SET);
  filesOnDisk.insert("w.wpc");
  facts.wpcRecords = 0;  // nothing loaded
  EXPECT_EQ(MenuItemOf(MainMenuRules(facts), 4120).enabled, 0);
  snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", "null");
}

/* The result charts and exports in results mode, by what the SIM file holds and what the
 * run saved: the contaminant chart (4051) needs saved concentrations of a transient or
 * cyclic contaminant run; the airflow chart (4052) saved path flows of a transient
 * airflow run; none of them outside results mode. */
TEST_F(MenuState, ResultChartsByWhatTheSimFileHolds) {
  RunControl &rc = PrjRunControl;
  const RunControl kept = rc;
  const ResultsStateT keptState = ResultsState;
  ResultsState.available = 1;
  ResultsState.simFile = 3;
  ResultsState.pfres = ResultsState.zcres = 1;
  rc.sim_mf = 2;
  rc.zcsave = 1;
  rc.sim_af = 1;
  rc.pfsave = 1;
  SketchMode = MODE_DESIGN;
  EXPECT_EQ(states({4038, 4054, 4051, 4052}), "----");
  SketchMode = MODE_RESULTS;
  EXPECT_EQ(states({4038, 4054, 4051, 4052}), "XXXX");
  rc.sim_mf = 1;   // steady contaminants
  EXPECT_EQ(states({4051, 4052}), "-X");
  rc.sim_mf = 3;   // cyclic
  rc.zcsave = 0;
  EXPECT_EQ(states({4051}), "-");
  rc.zcsave = 1;
  ResultsState.zcres = 0;
  EXPECT_EQ(states({4051, 4038}), "-X");
  ResultsState.simFile = -1;   // no SIM file open
  ResultsState.zcres = 1;
  EXPECT_EQ(states({4038, 4051}), "--");
  SketchMode = MODE_DESIGN;
  ResultsState = keptState;
  rc = kept;
}

}  // namespace
