// Tests of display-modes: the mode transitions of the Results and Wind Pressure Mode
// commands with and without a result viewer, the toolbar set each mode shows, and the
// view toggles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display-modes.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "levels.h"
#include "prj-read.h"
#include "sim-results.h"
#include "sketch-port.h"
#include "test-support.h"

namespace {

std::vector<std::string> calls;  // what the window side was asked to do, in order
// What the fake openSimFile returns. With 0 it also fills in ResultsState; any other value, such
// as 2, leaves that state alone.
int simOpenResult = 0;

class Modes : public ::testing::Test {
protected:
  // The mode code works on globals, so each test starts from the same set: design mode, user-set
  // wind, no viewer and no wind service. The port is emptied before its hooks go in, because the
  // assignment would wipe hooks set earlier.
  void SetUp() override {
    calls.clear();
    simOpenResult = 0;
    SketchMode = MODE_DESIGN;
    WindPressureSource = WIND_USER_SET;
    SuperElementMode = 0;
    ResultsState = ResultsStateT{0, -1, 0, 0, 0, 0, 0};
    resultViewer = ResultViewer{};
    windService = WindService{};
    PlacedItemsModified = 0;
    sketchPort = SketchPort{};
    sketchPort.rebuildToolbar = [](int results) { calls.push_back(results ? "toolbar results" : "toolbar design"); };
    // Only the second and fourth flags are recorded, so the expected strings say nothing about the
    // level arrows; the test of those puts its own hook here.
    sketchPort.enableToolbar = [](int, int clipboard, int, int drawing, int, int, int, int) {
      calls.push_back("enable clipboard " + std::to_string(clipboard) + " drawing " + std::to_string(drawing));
    };
    sketchPort.drawingToolsOff = [] { calls.push_back("tools off"); };
    sketchPort.closeResultsDisplay = [] { calls.push_back("close results display"); };
  }
  // The hooks sit in globals that outlive the fixture, so they are removed for whatever test runs
  // next. The view flags are cleared only here, not in SetUp, and Toggles ends with controlLinks
  // still at 1.
  void TearDown() override {
    sketchPort = SketchPort{};
    resultViewer = ResultViewer{};
    windService = WindService{};
    SketchMode = MODE_DESIGN;
    WindPressureSource = WIND_USER_SET;
    SuperElementMode = 0;
    ResultsState = ResultsStateT{0, -1, 0, 0, 0, 0, 0};
    viewFlags.controlLinks = viewFlags.revealBelow = 0;
  }
  /* A result viewer whose SIM file matches (openSimFile gives simOpenResult). */
  static void installViewer() {
    // The lambda reads simOpenResult when it is called, so a test may change the result after
    // installing the viewer. The 5 merely has to differ from -1, the value expected with no file
    // open.
    resultViewer.openSimFile = [](const char *, int mode) {
      if (mode == 1 && simOpenResult == 0) {
        ResultsState.simFile = 5;
        ResultsState.pfres = 1;
      }
      return simOpenResult;
    };
    // Only records the call: simFile and pfres stay as they are, so a test that finds them reset
    // has seen the mode code do it.
    resultViewer.closeSimFile = [] { calls.push_back("close sim"); };
    resultViewer.readStepFlows = [] { calls.push_back("read step"); };
  }
};

TEST_F(Modes, ResultsModeWithoutResultsWarnsAndStaysInDesign) {
  ReportCapture capture;
  ResultsModeCommand();
  EXPECT_EQ(SketchMode, MODE_DESIGN);
  EXPECT_EQ(capture.all, "WARNING SketchPad results not available.\n") << capture.all;
  // A refused switch still closes the results display and refreshes the buttons, but it neither
  // turns the tools off nor rebuilds the toolbar.
  EXPECT_EQ(calls, (std::vector<std::string>{"close results display", "enable clipboard 1 drawing 1"}));
  // Entering directly says the same once and changes nothing.
  EXPECT_EQ(EnterResultsMode(), 0);
  EXPECT_EQ(SketchMode, MODE_DESIGN);
  EXPECT_EQ(ResultsState.simFile, -1);
}

TEST_F(Modes, ResultsModeCommandToggles) {
  installViewer();
  ResultsState.available = 1;
  ReportCapture capture;
  ResultsModeCommand();
  EXPECT_EQ(SketchMode, MODE_RESULTS);
  // The comparison covers order as well as content: the tools go off before the button set is
  // replaced, and the step is read last. Clipboard is 0 in results mode while drawing stays 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"tools off", "toolbar results", "enable clipboard 0 drawing 1", "read step"}));
  calls.clear();
  ResultsModeCommand();  // pressed again: back to design
  EXPECT_EQ(SketchMode, MODE_DESIGN);
  EXPECT_EQ(ResultsState.simFile, -1);
  EXPECT_EQ(ResultsState.pfres, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"close sim", "toolbar design", "close results display",
                                             "enable clipboard 1 drawing 1"}));
  EXPECT_EQ(capture.all, "");
}

TEST_F(Modes, ResultsThatNoLongerMatchKeepDesign) {
  installViewer();
  ResultsState.available = 1;
  simOpenResult = 2;  // counts differ (the viewer shows its own message)
  ResultsModeCommand();
  EXPECT_EQ(SketchMode, MODE_DESIGN);
  // Items added since the last run: the model is renumbered and compared again.
  PlacedItemsModified = 1;
  // Capturing starts here, so the warning checked below belongs to this second attempt, not to the
  // command above.
  ReportCapture capture;
  EXPECT_EQ(EnterResultsMode(), 0);
  EXPECT_EQ(ResultsState.available, 0);
  EXPECT_TRUE(capture.contains("SketchPad results not available."));
  // TearDown does not reset this global, so the test puts it back itself.
  PlacedItemsModified = 0;
}

TEST_F(Modes, WindPressureModeToolbarBySource) {
  const struct {
    int source;
    const char *toolbar;
  } cases[] = {{WIND_USER_SET, "toolbar design"}, {WIND_WEATHER_FILE, "toolbar results"}, {WIND_WPC_FILE, "toolbar results"}};
  for (const auto &c : cases) {
    calls.clear();
    WindPressureSource = c.source;
    // Static, so that the lambda can use it without a capture. It keeps its value between passes
    // and is therefore zeroed for each source.
    static int computed;
    computed = 0;
    windService.computeWindPressures = [](int flag) { computed = flag; };
    WindPressureModeCommand();
    EXPECT_EQ(SketchMode, MODE_WIND);
    // This is the flag handed to the service, not a number of calls.
    EXPECT_EQ(computed, 1);
    // Stops the test before calls[0] and calls[1] are read from a vector that is too short.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "tools off");
    EXPECT_EQ(calls[1], c.toolbar);
    WindPressureModeCommand();  // pressed again: back to design
    EXPECT_EQ(SketchMode, MODE_DESIGN);
  }
}

TEST_F(Modes, LevelArrowsFollowTheLevelsInEveryMode) {
  static int up, down;
  sketchPort.enableToolbar = [](int, int, int, int, int, int u, int d, int) { up = u, down = d; };
  Level bottom{}, top{};
  bottom.next = &top;
  top.prev = &bottom;
  // Levels will point at the two local Level objects, so the old state must be back before they go
  // out of scope.
  const LevelState saved = Levels;
  const struct {
    Level *current, *next, *prev;
    int up, down;
  } cases[] = {{&bottom, nullptr, nullptr, 0, 0}, {&bottom, &top, nullptr, 1, 0}, {&top, nullptr, &bottom, 0, 1}};
  for (const auto &c : cases) {
    // With the bottom level current, its next comes from the case: null makes it the only level
    // (0, 0), &top gives an arrow up (1, 0). With the top level current the link is restored, and
    // its prev gives the arrow down (0, 1).
    bottom.next = c.current == &bottom ? c.next : &top;
    Levels.current = c.current;
    for (int source : {WIND_USER_SET, WIND_WPC_FILE}) {
      SCOPED_TRACE(testing::Message() << "up " << c.up << " down " << c.down << " source " << source);
      WindPressureSource = source;
      // Neither arrow flag is expected to be -1, so a switch that never calls enableToolbar fails
      // instead of passing on values left from the step before.
      up = down = -1;
      WindPressureModeCommand();  // into wind pressure mode: a rebuilt button set
      EXPECT_EQ(SketchMode, MODE_WIND);
      EXPECT_EQ(up, c.up);
      EXPECT_EQ(down, c.down);
      up = down = -1;
      WindPressureModeCommand();  // and back
      EXPECT_EQ(up, c.up);
      EXPECT_EQ(down, c.down);
    }
  }
  Levels = saved;
}

TEST_F(Modes, WindSourceRecomputesOnlyInWindMode) {
  static int computed;
  computed = 0;
  // Counts calls here, whereas the toolbar test stores the flag.
  windService.computeWindPressures = [](int) { computed++; };
  WindSourceCommand(4121);
  EXPECT_EQ(WindPressureSource, WIND_WEATHER_FILE);
  EXPECT_EQ(computed, 0);
  // In design mode a new source is only stored: nothing is computed and the window is not touched.
  EXPECT_TRUE(calls.empty());
  EnterWindPressureMode(1);
  calls.clear();
  WindSourceCommand(4122);
  EXPECT_EQ(WindPressureSource, WIND_USER_SET);
  // Entering the mode and then changing the source add up to two computations.
  EXPECT_EQ(computed, 2);
  // Calls were cleared after entering, so this is the source change alone: one toolbar rebuild,
  // with no tools-off or enable call.
  EXPECT_EQ(calls, (std::vector<std::string>{"toolbar design"}));
  WindSourceCommand(4120);
  EXPECT_EQ(WindPressureSource, WIND_WPC_FILE);
  NormalModeCommand();
  EXPECT_EQ(SketchMode, MODE_DESIGN);
}

TEST_F(Modes, Toggles) {
  ToggleControlLinks();
  EXPECT_EQ(viewFlags.controlLinks, 1);
  ControlLinksCommand();
  EXPECT_EQ(viewFlags.controlLinks, 0);
  RevealBelowCommand();
  EXPECT_EQ(viewFlags.revealBelow, 1);
  ToggleRevealBelow();
  EXPECT_EQ(viewFlags.revealBelow, 0);

  // Super element editing leaves results mode and shows the control links.
  installViewer();
  ResultsState.available = 1;
  ResultsModeCommand();
  // Without results mode on, the check below that super element editing leaves it would pass
  // without proving anything.
  ASSERT_EQ(SketchMode, MODE_RESULTS);
  ToggleSuperElementMode();
  EXPECT_EQ(SuperElementMode, 1);
  EXPECT_EQ(SketchMode, MODE_DESIGN);
  EXPECT_EQ(viewFlags.controlLinks, 1);
  ToggleSuperElementMode();
  EXPECT_EQ(SuperElementMode, 0);
  // Leaving super element editing does not hide the links again, although entering it is what
  // showed them.
  EXPECT_EQ(viewFlags.controlLinks, 1);
}

TEST_F(Modes, CommandsRunThroughTheServiceTable) {
  // Installed first, since the commands below are reached by number through the table: 400 flips
  // revealBelow, 301 gives the results warning.
  InstallModeCommands();
  ReportCapture capture;
  EXPECT_EQ(RunCommandService(nullptr, 400, 0), 1);
  EXPECT_EQ(viewFlags.revealBelow, 1);
  RunCommandService(nullptr, 301, 0);
  EXPECT_TRUE(capture.contains("SketchPad results not available.")) << capture.all;
  EXPECT_FALSE(capture.contains("not available in this build")) << capture.all;
}

}  // namespace
