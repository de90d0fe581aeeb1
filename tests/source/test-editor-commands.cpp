// Tests of the command table: the menu's shape (menus, separators, submenus), every key
// a menu text shows is an accelerator of that command and every accelerator is shown,
// every command, button and accelerator has a dispatcher action, tooltips, the dialog
// templates hold every control their procedures use, the service table's note, the
// tracing image steps, the external file rule and the start-up paths.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "editor-commands.h"
#include "editor-dialogs.h"
#include "editor-keys.h"
#include "editor-services.h"
#include "prj-read.h"
#include "program-config.h"
#include "startup-paths.h"
#include "test-support.h"

namespace {

/* The items of one menu (top level of the bar when index < 0): kinds in order. */
struct MenuShape {
  std::string title;
  // Pointers into MenuTable, which keeps the entries; the shape owns none of them.
  std::vector<const MenuEntry *> items;
};
// Walks the flat table once, treating a popup row as one level down and an end row as one level
// up. Depth 1 gives the menus of the bar, depth 2 their submenus, and a negative depth gives
// popups of all depths, in table order.
std::vector<MenuShape> menusOf(int depthWanted) {
  std::vector<MenuShape> out;
  std::vector<int> open;  // indices into out for each depth
  int depth = 0;
  for (int i = 0; i < MenuTableCount; i++) {
    const MenuEntry &e = MenuTable[i];
    if (e.kind == MENU_KIND_END) {
      depth--;
      open.pop_back();
      continue;
    }
    // Runs before the depth goes up, so a popup's own row lands in its parent's list and a submenu
    // counts there as one item. The submenu's contents go to its own shape, if that depth is
    // wanted.
    if (depth > 0 && (int)open.size() == depth && open.back() >= 0) out[open.back()].items.push_back(&e);
    if (e.kind == MENU_KIND_POPUP) {
      depth++;
      if (depth == depthWanted || depthWanted < 0) {
        out.push_back({e.text, {}});
        // An index is kept rather than a pointer, because a later push_back may move the shapes in
        // memory.
        open.push_back((int)out.size() - 1);
      } else {
        // A popup that is not wanted still needs a place on the stack, so that its end row pops
        // its own entry and not its parent's. The -1 makes the rows inside it be skipped.
        open.push_back(-1);
      }
    }
  }
  return out;
}

// Positions count from 0 and include the separators themselves, so {2, 7} means the third and the
// eighth row of the menu.
std::vector<int> separatorPositions(const MenuShape &m) {
  std::vector<int> at;
  for (size_t i = 0; i < m.items.size(); i++)
    if (m.items[i]->kind == MENU_KIND_SEPARATOR) at.push_back((int)i);
  return at;
}

TEST(CommandTable, MenuBarShape) {
  struct {
    const char *title;
    // Counts all direct rows of the menu: commands, separators and submenu titles.
    int count;
    std::vector<int> separators;
  } want[] = {{"&File", 16, {2, 7, 9, 11, 14}},           {"&Edit", 10, {5, 8}},
              {"&View", 21, {4, 7, 9, 15, 18}},           {"&Level", 11, {5, 9}},
              {"&Tools", 15, {4, 6, 10}},                 {"&Data", 15, {3, 7, 13}},
              {"&Weather", 2, {}},                        {"&Simulation", 14, {4, 12}},
              {"&Help", 2, {}}};
  std::vector<MenuShape> bar = menusOf(1);
  // Must stop the test on a mismatch, since the loop below uses the same index for the nine
  // expected rows.
  ASSERT_EQ(bar.size(), 9u);
  for (size_t i = 0; i < bar.size(); i++) {
    EXPECT_EQ(bar[i].title, want[i].title);
    EXPECT_EQ((int)bar[i].items.size(), want[i].count) << want[i].title;
    EXPECT_EQ(separatorPositions(bar[i]), want[i].separators) << want[i].title;
  }
  // Position 5 of File is the popup the main window removes; Recent Projects then is 9.
  EXPECT_STREQ(bar[0].items[5]->text, "Save As Previous &Version");
  EXPECT_STREQ(bar[0].items[10]->text, "Recent &Projects");
}

TEST(CommandTable, SubmenuSeparators) {
  std::set<std::string> withSeparators;
  for (const MenuShape &m : menusOf(2)) {
    std::vector<int> at = separatorPositions(m);
    std::vector<int> after;
    // A separator has no useful id of its own, so it is pinned by the id of the row above it. This
    // needs a submenu not to begin with a separator, as p - 1 would then be -1.
    for (int p : at) after.push_back(m.items[p - 1]->id);
    if (m.title == "Re&sults Navigation") EXPECT_EQ(after, (std::vector<int>{4035, 4036, 4112}));
    else if (m.title == "Icon &Coloring") EXPECT_EQ(after, (std::vector<int>{40025}));
    else if (m.title == "Draw &Icon") EXPECT_EQ(after, (std::vector<int>{4041, 4043, 4046, 4048}));
    else EXPECT_TRUE(at.empty()) << m.title;
  }
}

/* Key and modifiers a menu text names after its tab ("Ctrl+O", "Ctl+PgDwn", "Shift++"). */
bool shownKey(const char *text, int *key, int *mods) {
  const char *tab = strchr(text, '\t');
  std::string keys = tab ? tab + 1 : "";
  if (!tab) {  // "Level &Above     PgUp" shows its key after blanks
    // Five blanks in a row mark the start of the key; fewer count as ordinary spacing within the
    // title.
    const char *p = strstr(text, "     ");
    if (!p) return false;
    while (*p == ' ') p++;
    keys = p;
  }
  if (keys[0] == '(') return false;  // a file kind, not a key
  *mods = 0;
  for (;;) {
    // The search starts at 1 so that a plus sign can itself be the key. "Shift++" splits at
    // position 5 into "Shift" and "+", and the remaining "+" has no further plus after its first
    // character, which ends the loop.
    size_t plus = keys.find('+', 1);
    if (plus == std::string::npos) break;
    std::string m = keys.substr(0, plus);
    if (m == "Ctrl" || m == "Ctl") *mods |= ACCEL_CTRL;
    else if (m == "Shift") *mods |= ACCEL_SHIFT;
    else if (m == "Alt") *mods |= ACCEL_ALT;
    else return false;
    keys = keys.substr(plus + 1);
  }
  static const struct {
    const char *name;
    int key;
  } names[] = {{"Del", NVK_DELETE}, {"End", NVK_END},   {"Home", NVK_HOME}, {"PgUp", NVK_PRIOR},
               {"PgDwn", NVK_NEXT}, {"F4", NVK_F4},     {"F5", NVK_F5},     {"F7", NVK_F7},
               {"F8", NVK_F8},      {"Up", NVK_UP},     {"Down", NVK_DOWN}, {"Left", NVK_LEFT},
               {"Right", NVK_RIGHT}, {"-", NVK_OEM_MINUS}, {"+", NVK_OEM_PLUS}};
  for (auto &n : names)
    if (keys == n.name) {
      *key = n.key;
      return true;
    }
  // A letter's key code is its capital character, so letters need no row in the table above.
  if (keys.size() == 1 && keys[0] >= 'A' && keys[0] <= 'Z') {
    *key = keys[0];
    return true;
  }
  // A key text that fits no rule fails the test here, so a misspelt key is not mistaken for an
  // item without a key.
  ADD_FAILURE() << "unknown key text " << keys;
  return false;
}

TEST(CommandTable, ShownKeysAreTheAccelerators) {
  std::set<int> shownIds;
  for (int i = 0; i < MenuTableCount; i++) {
    const MenuEntry &e = MenuTable[i];
    // Both are filled only when shownKey returns true, so they may be read only after the check on
    // the next line.
    int key, mods;
    if (e.kind != MENU_KIND_ITEM || !shownKey(e.text, &key, &mods)) continue;
    shownIds.insert(e.id);
    bool found = false;
    for (int a = 0; a < AccelTableCount; a++)
      found |= AccelTable[a].id == e.id && AccelTable[a].key == key && AccelTable[a].mods == mods;
    EXPECT_TRUE(found) << e.text;
  }
  for (int a = 0; a < AccelTableCount; a++) {
    int id = AccelTable[a].id;
    EXPECT_NE(FindMenuItem(id), nullptr) << id;
    // Compared by id alone: a command with several accelerators passes once its menu text shows
    // one of them. Command 904 is exempt from showing its key.
    EXPECT_TRUE(shownIds.count(id) || id == 904) << "accelerator of " << id << " not shown in its menu text";
  }
  // No key combination is given to two commands.
  for (int a = 0; a < AccelTableCount; a++)
    for (int b = a + 1; b < AccelTableCount; b++)
      EXPECT_FALSE(AccelTable[a].key == AccelTable[b].key && AccelTable[a].mods == AccelTable[b].mods) << AccelTable[a].id;
}

TEST(CommandTable, EveryCommandHasAnAction) {
  std::set<int> ids;
  for (int i = 0; i < MenuTableCount; i++)
    if (MenuTable[i].kind == MENU_KIND_ITEM) {
      // The insert reports false for an id already in the set, which is how a duplicate is found.
      EXPECT_TRUE(ids.insert(MenuTable[i].id).second) << "id twice: " << MenuTable[i].id;
      EXPECT_GE(CommandAction(MenuTable[i].id), 0) << MenuTable[i].id;
      EXPECT_LT(CommandAction(MenuTable[i].id), ACT_COUNT);
    }
  for (const ToolbarSlot *set : {DesignButtons, ResultButtons})
    for (int i = 0; i < TOOLBAR_SLOTS; i++) {
      // Slots with id 0 hold no button and are passed over.
      if (!set[i].id) continue;
      // A button has an id different from its command's, so getting the same id back means that no
      // command was found for it.
      EXPECT_NE(ButtonCommand(set[i].id), set[i].id) << "button " << set[i].id << " stands for no command";
      EXPECT_GE(CommandAction(set[i].id), 0) << set[i].id;
      EXPECT_NE(TooltipText(set[i].id), nullptr) << set[i].id;
    }
  EXPECT_EQ(CommandAction(200), ACT_REDRAW);
  EXPECT_EQ(CommandAction(12345), -1);
  for (int id : {4088, 294, 40022, 40023, 40024, 40025, 40026, 40010, 40011, 40012, 40013, 4204, 400, 4071, 285})
    EXPECT_NE(ViewFlagFor(id), nullptr) << id;
  EXPECT_STREQ(TooltipText(42), "Zoom SketchPad - Increase cell size");
  EXPECT_STREQ(TooltipText(51), "Go to last time step");
  EXPECT_EQ(TooltipTableCount, 24);
}

TEST(CommandTable, DialogProceduresUseOnlyTheirTemplatesControls) {
  for (int i = 0; i < DialogUseCount; i++) {
    const DialogUse &u = DialogUses[i];
    ASSERT_NE(FindDialog(u.dialog), nullptr) << u.dialog;
    // The controls of one use are a run of consecutive ids: first 100 with count 3 would check
    // 100, 101 and 102.
    for (int id = u.first; id < u.first + u.count; id++) EXPECT_TRUE(DialogHasControl(u.dialog, id)) << u.dialog << ": " << id;
  }
  EXPECT_STREQ(FindDialog(DLG_ABOUT)->caption, "About");
  EXPECT_STREQ(FindDialog(DLG_COLOR_PICKER)->caption, "Color Picker");
  // The opposite case, showing that the lookup can also answer no.
  EXPECT_FALSE(DialogHasControl(DLG_ABOUT, IDC_PICK_COMBO));
}

TEST(CommandTable, ServiceDefaultAndReplacement) {
  {
    // A fresh capture in each block keeps notes of earlier calls out of the exact comparison.
    ReportCapture reports;
    EXPECT_EQ(RunCommandService(nullptr, 4026, 0), 0);
    EXPECT_EQ(reports.all, "NOTE Run Simulation is not available in this build.\n");
  }
  {
    ReportCapture reports;
    RunCommandService(nullptr, 1, 0);  // toolbar button 1 is New Project
    EXPECT_EQ(reports.all, "NOTE New Project is not available in this build.\n");
  }
  for (int id : {70, 79}) {  // the Recent Projects items are built at run time
    ReportCapture reports;
    EXPECT_EQ(CommandAction(id), ACT_SVC);
    RunCommandService(nullptr, id, 0);
    EXPECT_EQ(reports.all, "NOTE Recent Projects is not available in this build.\n");
  }
  // Just past the range of recent project ids, 70 to 79, so it has no action.
  EXPECT_EQ(CommandAction(80), -1);
  // Static, so the lambda can set it without a capture and still convert to a plain function
  // pointer.
  static int seen = 0;
  SetCommandService(4027, [](void *, int id, int) { return seen = id; });
  ReportCapture reports;
  EXPECT_EQ(RunCommandService(nullptr, 4027, 0), 4027);
  EXPECT_EQ(reports.all, "");
  // Puts the default back; the service table is shared, and a later call would otherwise still
  // reach this lambda.
  SetCommandService(4027, nullptr);
  char plain[64];
  // The plain text loses the ampersand, the trailing dots and the tab with its key.
  MenuPlainText("Set Simulation &Parameters...\tF4", plain, sizeof plain);
  EXPECT_STREQ(plain, "Set Simulation Parameters");
}

TEST(CommandTable, TracingImageSteps) {
  ProgramConfigDefaults(&progConfig);
  TraceImage t = {0, 20, 30, 0, 0, 0};
  EXPECT_EQ(TraceImageStep(&t, 40019), 0);  // no image: nothing
  t.loaded = 1;
  EXPECT_EQ(TraceImageStep(&t, 40019), 1);
  EXPECT_EQ(t.adjust, 8);
  EXPECT_EQ(TraceImageStep(&t, 40017), 0);  // 20 + 8 - 40 would not stay above 0
  EXPECT_EQ(TraceImageStep(&t, 40018), 1);
  EXPECT_EQ(TraceImageStep(&t, 40018), 1);
  // Two steps of -8 from 8: first 0, then -8.
  EXPECT_EQ(t.adjust, -8);
  EXPECT_EQ(TraceImageStep(&t, 40018), 1);  // width 20 - 8 - 8 = 4 stays above 0
  EXPECT_EQ(TraceImageStep(&t, 40018), 0);  // 20 - 16 - 8 = -4 would not
  // The refused step left the adjustment as it was, at -16.
  EXPECT_EQ(t.adjust, -16);
  TraceImageStep(&t, 40028);
  TraceImageStep(&t, 40033);
  EXPECT_EQ(t.y, -8);
  EXPECT_EQ(t.x, 1);
}

TEST(CommandTable, ExternalFilesOpenOnlyAsTheirKind) {
  // The ending is compared without regard to case.
  EXPECT_EQ(ExternalFileAllowed("C:\\w\\year.WTH", ".wth"), 1);
  EXPECT_EQ(ExternalFileAllowed("C:\\w\\evil.exe", ".wth"), 0);
  // Only the last ending counts, so a wanted one earlier in the name does not help.
  EXPECT_EQ(ExternalFileAllowed("x.wth.exe", ".wth"), 0);
  // An ending with no name before it is refused.
  EXPECT_EQ(ExternalFileAllowed(".wth", ".wth"), 0);
  // The run control is global, so a copy is kept here and put back once the weather file cases are
  // done.
  RunControl saved = PrjRunControl;
  // The word "null" in this field stands for no file, and the lookup then returns 0.
  strcpy(PrjRunControl.wthFile, "null");
  char path[300], ext[16];
  EXPECT_EQ(ExternalFileFor(4148, path, sizeof path, ext, sizeof ext), 0);
  strcpy(PrjRunControl.wthFile, "x.exe");
  // Finding the file and judging its kind are separate steps: the lookup returns 1 for x.exe, and
  // ExternalFileAllowed then refuses it. A caller needs both before opening anything.
  EXPECT_EQ(ExternalFileFor(4148, path, sizeof path, ext, sizeof ext), 1);
  EXPECT_STREQ(path, "x.exe");
  EXPECT_EQ(ExternalFileAllowed(path, ext), 0);
  PrjRunControl = saved;
  strcpy(ProjectDrive, "C:");
  strcpy(ProjectFolder, "\\p\\");
  strcpy(ProjectName, "house");
  EXPECT_EQ(ExternalFileFor(4161, path, sizeof path, ext, sizeof ext), 1);
  EXPECT_STREQ(ext, ".xlog");
  EXPECT_NE(strstr(path, "house.xlog"), nullptr);
  // With the project's name, drive and folder all empty there is no log file to name, so the
  // lookup gives 0.
  ProjectName[0] = ProjectDrive[0] = ProjectFolder[0] = '\0';
  EXPECT_EQ(ExternalFileFor(4161, path, sizeof path, ext, sizeof ext), 0);
}

TEST(StartupPaths, UserDataFolderAndProjectArgument) {
  UserDataFolderSteps s;
  UserDataFolderPlan("C:\\Users\\u\\AppData\\Roaming", 0, &s);
  EXPECT_EQ(s.createOrvik, 1);
  // Both planned folders end with a backslash, so a file name can be appended directly.
  EXPECT_STREQ(s.orvik, "C:\\Users\\u\\AppData\\Roaming\\Orvik\\");
  EXPECT_STREQ(s.folder, "C:\\Users\\u\\AppData\\Roaming\\Orvik\\NorvelW 3.4\\");
  struct {
    // The cases cover a bare name, another ending replaced by .prj, a subfolder added to the
    // current folder, a rooted path that takes only the current drive, and a full path kept as it
    // is.
    const char *arg, *path, *folder;
  } cases[] = {
      {"house", "D:\\work\\house.prj", "D:\\work\\"},
      {"house.txt", "D:\\work\\house.prj", "D:\\work\\"},
      {"sub\\house", "D:\\work\\sub\\house.prj", "D:\\work\\sub\\"},
      {"\\data\\house", "D:\\data\\house.prj", "D:\\data\\"},
      {"E:\\p\\house.prj", "E:\\p\\house.prj", "E:\\p\\"},
  };
  for (auto &c : cases) {
    char path[300], folder[300];
    // Drive and folder are passed in as the current ones, and 0 means success. The assertion stops
    // the test on failure, before the two buffers are read.
    ASSERT_EQ(ProjectArgumentPath(c.arg, "D:", "\\work\\", path, sizeof path, folder, sizeof folder), 0) << c.arg;
    EXPECT_STREQ(path, c.path) << c.arg;
    EXPECT_STREQ(folder, c.folder) << c.arg;
  }
}

}  // namespace
