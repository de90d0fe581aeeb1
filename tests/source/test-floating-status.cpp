// Tests of floating-status: what publishing a status text does to the popup in each state,
// the popup's lines and its placement at the work area's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "floating-status.h"

namespace {

TEST(FloatingStatus, PublishingByState) {
  struct Case {
    int option, exists, visible, hidden, something;
    const char *shownText, *text;
    StatusAction action;
  } cases[] = {
      {0, 1, 1, 0, 1, "", "Zone(1)", STATUS_HIDE_FOR_GOOD},  // option off: hide and keep hidden
      {0, 1, 0, 1, 1, "", "Zone(1)", STATUS_NOTHING},        // already hidden
      {0, 0, 0, 0, 1, "", "Zone(1)", STATUS_NOTHING},        // no popup
      {1, 0, 0, 0, 1, "", "Zone(1)", STATUS_NOTHING},
      {1, 1, 1, 1, 1, "", "Zone(1)", STATUS_NOTHING},        // hidden for a dialog
      {1, 1, 1, 0, 0, "Zone(1)", "", STATUS_HIDE},           // an empty cell
      {1, 1, 1, 0, 1, "Zone(1)", "Zone(1)", STATUS_REPAINT}, // the same text on show
      {1, 1, 0, 0, 1, "Zone(1)", "Zone(1)", STATUS_SHOW},    // same text but hidden: show it
      {1, 1, 1, 0, 1, "Zone(1)", "Zone(2)", STATUS_SHOW},
  };
  for (const Case &c : cases) {
    floatingStatus.hidden = c.hidden;
    snprintf(floatingStatus.text, sizeof floatingStatus.text, "%s", c.shownText);
    EXPECT_EQ(StatusPublishAction(c.option, c.exists, c.visible, c.something, c.text), c.action)
        << c.option << c.exists << c.visible << c.hidden << c.something << " " << c.text;
  }
  floatingStatus = FloatingStatusState{0, ""};
}

TEST(FloatingStatus, LinesAndPlacement) {
  char lines[STATUS_LINES_MAX][128];
  ASSERT_EQ(StatusTextLines(" Zone(3): Kitchen; T: 20.00 C; Pg: 1.2 Pa", lines, STATUS_LINES_MAX), 3);
  EXPECT_STREQ(lines[0], " Zone(3): Kitchen");
  EXPECT_STREQ(lines[2], " Pg: 1.2 Pa");
  EXPECT_EQ(StatusTextLines("", lines, STATUS_LINES_MAX), 1);
  EXPECT_EQ(StatusTextLines(";;;;;;;;;;;;;;;;;;;;", lines, STATUS_LINES_MAX), STATUS_LINES_MAX);  // cut, no overrun
  std::string longPiece(300, 'x');
  StatusTextLines(longPiece.c_str(), lines, STATUS_LINES_MAX);
  EXPECT_EQ(strlen(lines[0]), 127u);

  struct {
    int x, y, w, h, right, bottom, outX, outY;
  } cases[] = {
      {100, 100, 200, 50, 1280, 1000, 100, 100},
      {1200, 100, 200, 50, 1280, 1000, 1080, 100},  // kept left of the right edge
      {100, 990, 200, 50, 1280, 1000, 100, 950},    // kept above the bottom
  };
  for (auto &c : cases) {
    int x, y;
    FloatingStatusPlace(c.x, c.y, c.w, c.h, c.right, c.bottom, &x, &y);
    EXPECT_EQ(x, c.outX);
    EXPECT_EQ(y, c.outY);
  }
}

}  // namespace
