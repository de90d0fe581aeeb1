// Tests of recent-projects: the list's order rules, "Projects.txt" read and written, its
// bad headers and counts, and the submenu texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "recent-projects.h"
#include "test-support.h"

namespace {

// The initializer of saved runs before the constructor's body, so the copy is taken while the
// count is still the old one. The destructor also runs when an ASSERT leaves a test early, so no
// case passes its list on to the next. Just the count is cleared: text in the slots stays, but
// counts as unused.
struct RecentScope {  // an empty list for one case, the previous one put back
  RecentProjects saved = recentProjects;
  RecentScope() { recentProjects.count = 0; }
  ~RecentScope() { recentProjects = saved; }
};

// Copies the slots in use, oldest first. Slots at or past the count may hold old text and are left
// out, so a comparison with the result checks length and order together.
std::vector<std::string> slots() {
  std::vector<std::string> v;
  for (int k = 0; k < recentProjects.count; k++) v.push_back(recentProjects.slot[k]);
  return v;
}
using Paths = std::vector<std::string>;

TEST(RecentProjects, AddKeepsTenNewestLast) {
  RecentScope scope;
  AddRecentProject("a.prj");
  AddRecentProject("b.prj");
  AddRecentProject("b.prj");  // already the newest: nothing changes
  EXPECT_EQ(slots(), Paths({"a.prj", "b.prj"}));
  AddRecentProject("a.prj");  // moves to the newest place
  EXPECT_EQ(slots(), Paths({"b.prj", "a.prj"}));
  AddRecentProject("A.prj");  // names compare exactly
  EXPECT_EQ(recentProjects.count, 3);
  // The list holds b, a, A before the loop. p0 to p6 fill it to ten, and p7 pushes out slot 0,
  // leaving a, A, p0 to p7.
  for (int i = 0; i < 8; i++) AddRecentProject(("p" + std::to_string(i)).c_str());
  EXPECT_EQ(recentProjects.count, 10);
  EXPECT_EQ(slots().front(), "a.prj");  // the eleventh distinct project dropped "b.prj"
  EXPECT_EQ(slots().back(), "p7");
  RemoveRecentProject(0);
  EXPECT_EQ(slots().front(), "A.prj");
  EXPECT_EQ(recentProjects.count, 9);
  // With nine projects left the slots in use are 0 to 8, so 9 is the first index out of range.
  RemoveRecentProject(9);  // not in use: nothing happens
  EXPECT_EQ(recentProjects.count, 9);
}

TEST(RecentProjects, FileReadsBackAndBadFilesLeaveTheListEmpty) {
  RecentScope scope;
  AddRecentProject("C:\\work\\house.prj");
  AddRecentProject("D:\\with blanks\\office 2.prj");
  std::string path = testScratchPath("Projects.txt");
  ASSERT_EQ(WriteRecentProjectsAt(path.c_str()), 0);
  std::string text = readFileBytes(path);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());  // a text file on Windows
  EXPECT_EQ(text.substr(0, text.find('\n')), "RecentProjectsFile NorvelW 3.4   ! file type identification");
  EXPECT_NE(text.find("  2     ! numberof projects\n"), std::string::npos);
  // Emptied so that the paths compared below can only have come from the file.
  recentProjects.count = 0;
  EXPECT_EQ(ReadRecentProjectsAt(path.c_str()), 0);
  EXPECT_EQ(slots(), Paths({"C:\\work\\house.prj", "D:\\with blanks\\office 2.prj"}));

  // The header's 25 is more than both the twelve lines present and the ten slots; reading stops
  // after p9, so the first ten lines are kept, not the last ten.
  std::string twelve = "RecentProjectsFile NorvelW 3.4\n 25 ! count\n";
  for (int i = 0; i < 12; i++) twelve += "p" + std::to_string(i) + ".prj\n";
  struct Case {
    const char *name;
    std::string text;
    int count;
    const char *first;
    // Pieces parted by '|', each of which must appear in the captured reports; an empty string
    // means that nothing may be reported.
    const char *reports;
  } cases[] = {
      {"twelve", twelve, 10, "p0.prj", ""},  // a count above 10 reads 10
      {"negative", "RecentProjectsFile NorvelW 3.2\n -4\nx.prj\n", 0, "", ""},
      {"comments", "RecentProjectsFile NorvelW 2.0\n 1\n! a note\nx.prj\n", 1, "x.prj", ""},
      {"short", "RecentProjectsFile NorvelW 3.4\n 3\nx.prj\n", 1, "x.prj", ""},
      {"old", "RecentProjectsFile NorvelW 1.0\n 1\nx.prj\n", 0, "",
       "Bad recent projects file: |Invalid header data: RecentProjectsFile NorvelW 1.0"},
      {"kind", "ConfigFile NorvelW 3.4\n 1\nx.prj\n", 0, "", "Invalid header data: ConfigFile NorvelW 3.4"},
  };
  for (const Case &c : cases) {
    std::string p = writeScratchFile(std::string("recent-") + c.name + ".txt", c.text);
    // A stale count makes the refused files prove that the reader empties the list, rather than
    // just adding nothing to it.
    recentProjects.count = 5;
    ReportCapture reports;
    ReadRecentProjectsAt(p.c_str());
    EXPECT_EQ(recentProjects.count, c.count) << c.name;
    // With no project read, slot 0 may still hold text from an earlier case, so it is compared
    // only when the count is not 0.
    if (c.count) EXPECT_STREQ(recentProjects.slot[0], c.first) << c.name;
    std::string want = c.reports;
    // Walks the pieces between bars. For "old" the first bar is at 26, so the piece is characters
    // 0 to 25 and the next starts at 27; with no further bar, the end of the text closes the last
    // piece and the step past it ends the loop. An empty text never enters the loop.
    for (size_t at = 0, bar; at < want.size(); at = bar + 1) {
      bar = want.find('|', at);
      if (bar == std::string::npos) bar = want.size();
      EXPECT_TRUE(reports.contains(want.substr(at, bar - at))) << c.name << ": " << reports.all;
    }
    if (want.empty()) EXPECT_EQ(reports.all, "") << c.name;
  }
  recentProjects.count = 3;
  EXPECT_EQ(ReadRecentProjectsAt(testScratchPath("no-such-file.txt").c_str()), 1);
  EXPECT_EQ(recentProjects.count, 3);  // a missing file changes nothing, says nothing
}

TEST(RecentProjects, FailedWriteKeepsThePreviousFile) {
  RecentScope scope;
  std::string path = writeScratchFile("keep-Projects.txt", "previous list\n");
  // A folder standing under the temporary file's name cannot be opened as a file for writing. The
  // write therefore fails before the real file is touched, and the old content must survive.
  makeScratchFolder("keep-Projects.txt.tmp");
  ReportCapture reports;
  EXPECT_EQ(WriteRecentProjectsAt(path.c_str()), 1);
  EXPECT_TRUE(reports.contains("Could not open Projects.txt.")) << reports.all;
  EXPECT_EQ(readFileBytes(path), "previous list\n");
}

TEST(RecentProjects, MenuListsNewestFirst) {
  RecentScope scope;
  AddRecentProject("old.prj");
  AddRecentProject("new.prj");
  EXPECT_EQ(RecentMenuSlot(0), 1);  // the first item opens slot count - 1
  EXPECT_EQ(RecentMenuSlot(1), 0);
  char text[300];
  // Item numbers start at 0 but the text shows them from 1, so item 0 reads "&1"; in a Windows
  // menu the ampersand makes the digit after it the access key.
  RecentMenuText(0, recentProjects.slot[RecentMenuSlot(0)], text, (int)sizeof text);
  EXPECT_STREQ(text, "&1 new.prj");
}

}  // namespace
