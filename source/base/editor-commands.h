// editor-commands: the main window's command table (menu, accelerators, toolbar buttons,
// tooltips; one table in editor-menu.def that the resource script shares), the action of
// every command id, the service table through which commands of features not in this
// build pass, and the plain state that the shell's own commands change (view flags,
// tracing image, external file paths).
#ifndef NORVEL_EDITOR_COMMANDS_H
#define NORVEL_EDITOR_COMMANDS_H
#include <cstdint>

/* What the dispatcher does with a command id. */
enum CmdAction {
  ACT_SVC,              // the command service table (default: "not available" note)
  ACT_NOTHING,          // placeholder item
  ACT_OPEN_FILE,        // open an input, result or log file with its program
  ACT_EXIT,
  ACT_TOGGLE,           // view state without a check mark of its own
  ACT_CELL_LARGER,
  ACT_CELL_SMALLER,
  ACT_VIEW_FLAG,        // view flag with a check mark
  ACT_FLOATING_STATUS,
  ACT_PROGRAM_OPTIONS,
  ACT_TRACE_ADD,
  ACT_TRACE_REMOVE,
  ACT_TRACE_STEP,
  ACT_HELP,
  ACT_ABOUT,
  ACT_REDRAW,
  ACT_COUNT
};

enum MenuEntryKind { MENU_KIND_ITEM, MENU_KIND_POPUP, MENU_KIND_END, MENU_KIND_SEPARATOR };
struct MenuEntry {
  MenuEntryKind kind;
  int id;            // items only
  const char *text;  // items and popups
  CmdAction action;  // items only
};
extern const MenuEntry MenuTable[];
extern const int MenuTableCount;

enum { ACCEL_CTRL = 1, ACCEL_SHIFT = 2, ACCEL_ALT = 4 };
struct AccelEntry {
  int key;   // virtual-key code
  int mods;  // ACCEL_CTRL | ACCEL_SHIFT | ACCEL_ALT
  int id;
};
extern const AccelEntry AccelTable[];
extern const int AccelTableCount;

struct TooltipEntry {
  int id;
  const char *text;
};
extern const TooltipEntry TooltipTable[];
extern const int TooltipTableCount;

/* Toolbar: 24 slots per set; id 0 is a separator. */
enum { TOOLBAR_SLOTS = 24 };
struct ToolbarSlot {
  int image;
  int id;
};
extern const ToolbarSlot DesignButtons[TOOLBAR_SLOTS];
extern const ToolbarSlot ResultButtons[TOOLBAR_SLOTS];

const MenuEntry *FindMenuItem(int id);
/* Menu command a toolbar button id stands for (itself when not a button). */
int ButtonCommand(int id);
/* Action of a command id (buttons map to their menu command); -1 when unknown. */
int CommandAction(int id);
const char *TooltipText(int id);
/* Menu text without "&", without the "\t..." key part and without a trailing "...". */
void MenuPlainText(const char *text, char *out, int size);

/* Service table: commands of features not in this build. A later feature installs its
 * routine with SetCommandService; until then the command shows the NOTE
 * "<menu text> is not available in this build." and changes nothing. */
typedef int (*CommandService)(void *window, int id, int code);
void SetCommandService(int id, CommandService fn);
int RunCommandService(void *window, int id, int code);

/* View flags toggled by the View menu (16-bit as in the configuration). */
struct ViewFlags {
  int16_t floatingStatus, colorZones, colorZonesBelow, colorDucts, colorPaths, colorAhs,
      colorOccupants, colorSources, colorNotes, hlScheduled, hlCvfDvf, hlFiltered, hlControlled,
      revealBelow, controlLinks;
};
extern ViewFlags viewFlags;
/* The flag a view command inverts; null for other ids. */
int16_t *ViewFlagFor(int id);
/* Copies the configuration's colouring and floating status flags into viewFlags. */
void ViewFlagsFromConfig(void);

/* Tracing image: a bitmap under the sketch, sized and moved in pixel steps. */
struct TraceImage {
  int loaded;
  int width, height;  // bitmap [px]
  int16_t adjust;     // size adjustment [px]
  int x, y;           // offsets [px]
};
extern TraceImage traceImage;
/* Applies a size or move command (40016..40019, 40027..40034) with the configured steps;
 * 1 when something changed (never without an image; reduce stops above 0 pixels). */
int TraceImageStep(TraceImage *t, int id);

/* Path of the file an Open Project Input/Result Files command opens, and the extension
 * it must have (".wth" ...). 0 when there is no such file to open (name "null" or empty). */
int ExternalFileFor(int id, char *path, int size, char *ext, int extSize);
/* 1 when path ends in ext (letter case ignored). A name taken from the project opens
 * only as the kind of file the menu item names, never as a program. */
int ExternalFileAllowed(const char *path, const char *ext);

#endif
