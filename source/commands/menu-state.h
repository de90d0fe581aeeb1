// menu-state: the check marks and grey states of the main menu, decided each time the
// menu bar opens from the editor's state: the display mode and view flags, the open
// windows, which input and result files exist on disk, the results held, the level, the
// cell size, the wind pressure source, and the cursor cell with the icon clipboard (Paste
// through the same rule as the sketchpad's popup, PasteAllowed). The window side applies
// the list to the menu (main-wnd-win32); a greyed item also blocks its accelerator.
#ifndef NORVEL_MENU_STATE_H
#define NORVEL_MENU_STATE_H
#include <vector>

/* What the window side knows. */
struct MenuFacts {
  int resultsDisplayOpen;  // the Results Display window
  int navigatorOpen;       // the Sketch Navigator
  int wpcRecords;          // WPC data loaded (0: none; wpc-read WpcDataLoaded)
  int (*fileExists)(const char *path);
};

/* One menu item: enabled 1/0 (-1 untouched), checked 1/0 (-1 untouched). */
struct MenuItemState {
  int id;
  int enabled, checked;
};

/* The items in the order set (a later entry of an id overrides an earlier one). May set
 * the wind pressure source back to user set when its file is not there. */
std::vector<MenuItemState> MainMenuRules(const MenuFacts &facts);
/* The final state of one id in a list (enabled, checked; -1 when never set). */
MenuItemState MenuItemOf(const std::vector<MenuItemState> &items, int id);

#endif
