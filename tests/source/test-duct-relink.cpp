// test-duct-relink: the relinking that runs before every save, on the duct balance example
// with its terminals moved on the drawing. A segment keeps the junction or terminal at each
// of its ends where the drawing's line ends open (a terminal moved off its duct: the line
// runs on to the sketch's edge), and where the drawing ends the line at another terminal
// a NOTE names the segment, the drawn and the kept ends: saved as the Save command does,
// the file keeps every record as read, so no terminal is left without its duct. The full
// check faces every terminal the duct that joins it, not a line that passes it by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "building-check.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "test-support.h"

namespace {

class DuctRelink : public ::testing::Test {
protected:
  ReportCapture capture;
  void SetUp() override { startEditorSession("duct-relink-user"); }
  void TearDown() override { endEditorSession(); }
  /* Opens text as the editor's Open does; nothing may be reported. */
  bool open(const std::string &name, const std::string &text) {
    ResetProject();
    errorReport(-2, __FILE__, __LINE__, "");
    capture.all.clear();
    std::string path = writeScratchFile(name, text);
    bool read = ReadProjectFile(path.c_str()) == 1;
    EXPECT_TRUE(read) << capture.all;
    EXPECT_EQ(capture.all, "");
    return read;
  }
  /* What Save does: the relinking and renumbering of the building check, the current level
   * stored, the project written; the written text. */
  std::string save(const std::string &name) {
    EXPECT_EQ(BuildingCheck(0), 0);
    StoreLevelIcons(Levels.current);
    std::string out = testScratchPath(name);
    EXPECT_EQ(SaveProject(out.c_str()), 0);
    return readTextFile(out);  // CR LF read as LF on Windows
  }
};

TEST_F(DuctRelink, MovedTerminalsKeepTheirSegmentsThroughASave) {
  // The example: terminal 1 - segment 1 - junction 2 (row 6, column 5); from junction 2
  // segment 2 to terminal 3 (row 6, column 10, design flow 0.1 kg/s) and segment 3, down
  // and right along row 8, to terminal 4 (row 8, column 12, 0.2 kg/s). The save numbers the
  // junctions and terminals in the drawing's order: a terminal moved below the other one
  // takes the other's number, with its records.
  const std::string example = readFileBytes(examplePath("duct-balance.prj"));
  const char *const kept = "; the segment keeps the ends it had.";
  struct Case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> icons;  // icon lines changed
    std::string notes;                                        // what is reported
    bool renumbered;                                          // terminals 3 and 4 change numbers
  } cases[] = {
      {"terminal 4 one row down, two columns right, into the room",
       {{" 162  12   8   4", " 162  14   9   4"}}, "", false},
      {"terminal 4 one row down", {{" 162  12   8   4", " 162  12   9   4"}}, "", false},
      {"terminal 3 three rows down, five columns right", {{" 162  10   6   3", " 162  15   9   3"}}, "", true},
      {"terminals 3 and 4 swapped",
       {{" 162  10   6   3", " 162  10   6   4"}, {" 162  12   8   4", " 162  12   8   3"}},
       std::string("NOTE Duct segment 3 (level Ground, row 8, column 6): the drawing ends it at terminal 3, not at "
                   "terminal 4") +
           kept + "\nNOTE Duct segment 2 (level Ground, row 6, column 6): the drawing ends it at terminal 4, not at " +
           "terminal 3" + kept + "\n",
       true},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.name);
    std::string text = example;
    for (const auto &icon : t.icons) text = replacedOnce(text, icon.first, icon.second);
    if (!open("moved.prj", text)) continue;
    Junction *j2 = JctLst.vec[2], *t3 = JctLst.vec[3], *t4 = JctLst.vec[4];
    DuctSegment *s2 = DctLst.vec[2], *s3 = DctLst.vec[3];
    std::string saved = save("moved-saved.prj");
    EXPECT_EQ(capture.all, t.notes);
    EXPECT_TRUE(s2->from == j2 && s2->to == t3) << "segment 2 left terminal 3";
    EXPECT_TRUE(s3->from == j2 && s3->to == t4) << "segment 3 left terminal 4";
    if (!t.renumbered) {
      EXPECT_TRUE(saved == text) << "the saved file differs from the one read:\n" << saved;
      continue;
    }
    // Read again, every junction and terminal still ends a segment, each terminal the one
    // that ended at it: the terminal of segment 2 keeps the design flow 0.1 kg/s.
    capture.all.clear();
    if (!open("moved-again.prj", saved)) continue;
    for (int32_t i = 1; i <= JctLst.count; i++) {
      const Junction *j = JctLst.vec[i];
      bool ends = false;
      for (int32_t k = 1; k <= DctLst.count; k++) ends = ends || DctLst.vec[k]->from == j || DctLst.vec[k]->to == j;
      EXPECT_TRUE(ends) << "junction " << i << " ends no segment";
    }
    ASSERT_NE(DctLst.vec[2]->to, nullptr);
    ASSERT_NE(DctLst.vec[3]->to, nullptr);
    EXPECT_FLOAT_EQ(DctLst.vec[2]->to->term.Qd, 0.1f);
    EXPECT_FLOAT_EQ(DctLst.vec[3]->to->term.Qd, 0.2f);
  }
}

/* The full check faces each terminal the duct that joins it, never a line that passes it
 * by: a second system drawn along row 5 (terminal 5 - segment 4 - terminal 6) passes right
 * above terminal 3, whose own duct joins it from the left (direction code 2), and the line
 * of row 6 passes right below terminal 5, whose duct joins it from the right (5). */
TEST_F(DuctRelink, TheFullCheckFacesATerminalTheDuctThatJoinsIt) {
  std::string text = readFileBytes(examplePath("duct-balance.prj"));
  text = replacedOnce(text, "  1   0.000   3.000 16 0 0 Ground", "  1   0.000   3.000 19 0 0 Ground");
  text = replacedOnce(text, "   5  16   5   1\n", "   5  16   5   1\n 162   9   5   5\n 155  10   5   4\n 162  12   5   6\n");
  const std::string t3 = "   3  0 1   1   2   0   0   0   1   3.000   5.000   0.000 293.15 0 162 -1 0 0 0 0 0 T: 0 0 0 0 -1 1 "
                         "0.0314159 0.04 0.1 1.5 0.5 0 0 0 0 0\n";
  const std::string t4 = "   4  0 1   1   3   0   0   0   1   4.000   5.000   0.000 293.15 0 162 -1 0 0 0 0 0 T: 0 0 0 0 -1 1 "
                         "0.0314159 0.04 0.2 1.5 0 0 0 0 0 0\n";
  std::string t5 = t4, t6 = t4;
  t5.replace(0, 4, "   5"), t6.replace(0, 4, "   6");
  text = replacedOnce(text, "4 ! duct junctions:", "6 ! duct junctions:");
  text = replacedOnce(text, t4, t4 + t5 + t6);
  text = replacedOnce(text, "3 ! duct segments:", "4 ! duct segments:");
  text = replacedOnce(text, "   3  0   2   4   1   0   0   0   2 0 0.0314159 0.0314159 2 -1 0 0 0\n",
                      "   3  0   2   4   1   0   0   0   2 0 0.0314159 0.0314159 2 -1 0 0 0\n"
                      "   4  0   5   6   1   0   0   0   2 0 0.0314159 0.0314159 2 -1 0 0 0\n");
  ASSERT_NE(text.find(t3), std::string::npos);
  if (!open("passing.prj", text)) return;
  Junction *terminal3 = JctLst.vec[3], *terminal5 = JctLst.vec[5];
  EXPECT_EQ(terminal3->term.b1, 0);  // as read
  capture.all.clear();
  EXPECT_EQ(BuildingCheck(1), 0) << capture.all;
  EXPECT_EQ(terminal3->term.b1, 2);
  EXPECT_EQ(terminal5->term.b1, 5);
}

}  // namespace
