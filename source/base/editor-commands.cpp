// editor-commands: the command tables built from editor-menu.def, lookups, the service
// table and the shell's own plain command state.
#include "editor-commands.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Utils.h"
#include "editor-keys.h"
#include "editor-services.h"
#include "prj-read.h"
#include "program-config.h"
#include "recent-projects.h"
#include "show-message.h"
#include "error-trap.h"
#include "string-util.h"

// Builds the shell's command tables and answers lookups in them, runs commands through registered
// services, and keeps the view flags, the tracing image's placement and the paths of external
// files. editor-menu.def is included once for each of three tables, with the macros defined just
// before turning its rows into entries. Toolbar button ids pass through ButtonCommand first, so a
// button and its menu item share one action and one service. Services have to be registered with
// SetCommandService before a command can reach them; otherwise the user gets a note.
#define MENU_POPUP(text) {MENU_KIND_POPUP, 0, text, ACT_SVC},
#define MENU_END() {MENU_KIND_END, 0, nullptr, ACT_SVC},
// ACT_SVC is only a filler in rows that are not items: FindMenuItem matches MENU_KIND_ITEM alone,
// so CommandAction does not read it there.
#define MENU_SEP() {MENU_KIND_SEPARATOR, 0, nullptr, ACT_SVC},
#define MENU_ITEM(id, text, action) {MENU_KIND_ITEM, id, text, ACT_##action},
const MenuEntry MenuTable[] = {
#include "editor-menu.def"
};
const int MenuTableCount = (int)(sizeof MenuTable / sizeof MenuTable[0]);
#undef MENU_POPUP
#undef MENU_END
#undef MENU_SEP
#undef MENU_ITEM

#define ACCEL_(key, id) {key, 0, id},
#define ACCEL_C(key, id) {key, ACCEL_CTRL, id},
#define ACCEL_S(key, id) {key, ACCEL_SHIFT, id},
#define ACCEL_A(key, id) {key, ACCEL_ALT, id},
#define ACCEL_CS(key, id) {key, ACCEL_CTRL | ACCEL_SHIFT, id},
#define ACCEL_AS(key, id) {key, ACCEL_ALT | ACCEL_SHIFT, id},
const AccelEntry AccelTable[] = {
#include "editor-menu.def"
};
const int AccelTableCount = (int)(sizeof AccelTable / sizeof AccelTable[0]);
#undef ACCEL_

#define TOOLTIP(id, text) {id, text},
const TooltipEntry TooltipTable[] = {
#include "editor-menu.def"
};
const int TooltipTableCount = (int)(sizeof TooltipTable / sizeof TooltipTable[0]);

// The second number of a slot is a button id as in ButtonCommands: 44 leads to command 204. An id
// added here needs a row there, or it is taken as a command id itself.
const ToolbarSlot DesignButtons[TOOLBAR_SLOTS] = {
    {0, 0},  {0, 1},  {1, 2},   {2, 3},   {0, 0},   {3, 4},   {4, 5},   {5, 6},
    {0, 0},  {6, 44}, {7, 45},  {0, 0},   {8, 8},   {9, 9},   {10, 10}, {11, 11},
    {12, 13}, {13, 12}, {0, 0}, {14, 14}, {15, 15}, {0, 0},   {16, 43}, {17, 42}};
// Differs from DesignButtons only in the six slots starting with 8 to 13, which carry ids 46 to
// 51.
const ToolbarSlot ResultButtons[TOOLBAR_SLOTS] = {
    {0, 0},  {0, 1},  {1, 2},   {2, 3},   {0, 0},   {3, 4},   {4, 5},   {5, 6},
    {0, 0},  {6, 44}, {7, 45},  {0, 0},   {8, 46},  {9, 47},  {10, 48}, {11, 49},
    {12, 50}, {13, 51}, {0, 0}, {14, 14}, {15, 15}, {0, 0},   {16, 43}, {17, 42}};

static const struct {
  int button, command;
} ButtonCommands[] = {
    {1, 100},   {2, 101},   {3, 102},   {4, 201},   {5, 202},   {6, 203},   {8, 4011},  {9, 4012},
    {10, 4015}, {11, 4014}, {12, 4097}, {13, 4099}, {14, 408},  {15, 409},  {42, 252},  {43, 253},
    {44, 204},  {45, 205},  {46, 4037}, {47, 4112}, {48, 4035}, {49, 4034}, {50, 4111}, {51, 4036}};

const MenuEntry *FindMenuItem(int id) {
  for (int i = 0; i < MenuTableCount; i++)
    if (MenuTable[i].kind == MENU_KIND_ITEM && MenuTable[i].id == id) return &MenuTable[i];
  return nullptr;
}

// An id that is no button comes back unchanged, so callers may pass menu and button ids alike.
// Translating twice does no harm, because none of the commands in the table is also a button id.
int ButtonCommand(int id) {
  for (const auto &b : ButtonCommands)
    if (b.button == id) return b.command;
  return id;
}

int CommandAction(int id) {
  // Answered before the lookup, so 200 needs no menu item.
  if (id == 200) return ACT_REDRAW;
  if (id >= RECENT_FIRST_ID && id < RECENT_FIRST_ID + RECENT_SLOTS) return ACT_SVC;  // opens a recent project
  // Button 4 becomes command 201 and gets that item's action; an id without a menu item gives -1.
  const MenuEntry *m = FindMenuItem(ButtonCommand(id));
  return m ? (int)m->action : -1;
}

const char *TooltipText(int id) {
  for (int i = 0; i < TooltipTableCount; i++)
    if (TooltipTable[i].id == id) return TooltipTable[i].text;
  return nullptr;
}

// Makes a menu caption fit for a message: it stops at the tab before the shortcut, drops each &
// and trims dots and blanks from the end, so "&Open...\tCtrl+O" gives "Open". size must be at
// least 1 for the closing zero; longer text is cut.
void MenuPlainText(const char *text, char *out, int size) {
  int n = 0;
  for (const char *p = text; *p && *p != '\t' && n < size - 1; p++)
    if (*p != '&') out[n++] = *p;
  while (n > 0 && (out[n - 1] == '.' || out[n - 1] == ' ')) n--;
  out[n] = '\0';
}

static std::map<int, CommandService> &services() {
  // Local to the function so that it exists at the first call, even when a service is registered
  // during static initialisation.
  static std::map<int, CommandService> table;
  return table;
}

void SetCommandService(int id, CommandService fn) { services()[id] = fn; }

int RunCommandService(void *window, int id, int code) {
  int command = ButtonCommand(id);
  auto it = services().find(command);
  // The service receives the translated command, not the button id. A null service counts as not
  // registered and falls through to the note.
  if (it != services().end() && it->second) return it->second(window, command, code);
  const MenuEntry *m = FindMenuItem(command);
  char text[96];
  const char *name = m ? m->text : "This command";
  // The recent slots are recognised by their id range, so the note names them all alike, whatever
  // the menu holds.
  if (command >= RECENT_FIRST_ID && command < RECENT_FIRST_ID + RECENT_SLOTS) name = "Recent &Projects";
  MenuPlainText(name, text, (int)sizeof text);
  ShowMessage(NOTE, text, " is not available in this build.", "");
  return 0;
}

ViewFlags viewFlags = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Returns a pointer into viewFlags, so the caller can read or switch the flag in place; null means
// that the id is no view switch.
int16_t *ViewFlagFor(int id) {
  ViewFlags &v = viewFlags;
  switch (id) {
    case 285: return &v.floatingStatus;
    case 4088: return &v.colorZones;
    case 4204: return &v.colorZonesBelow;
    case 294: return &v.colorDucts;
    case 40026: return &v.colorPaths;
    case 40022: return &v.colorAhs;
    case 40024: return &v.colorOccupants;
    case 40023: return &v.colorSources;
    case 40025: return &v.colorNotes;
    case 40010: return &v.hlScheduled;
    case 40011: return &v.hlCvfDvf;
    case 40012: return &v.hlFiltered;
    case 40013: return &v.hlControlled;
    case 400: return &v.revealBelow;
    case 4071: return &v.controlLinks;
    default: return nullptr;
  }
}

// Copies the eight flags the configuration holds. The others (colorZonesBelow, the hl flags,
// revealBelow, controlLinks) keep their present values.
void ViewFlagsFromConfig(void) {
  const ProgramConfig &c = progConfig;
  viewFlags.floatingStatus = c.floatingStatus;
  viewFlags.colorZones = c.colorZones;
  viewFlags.colorDucts = c.colorDucts;
  viewFlags.colorAhs = c.colorAhs;
  viewFlags.colorSources = c.colorSources;
  viewFlags.colorOccupants = c.colorOccupants;
  viewFlags.colorNotes = c.colorNotes;
  viewFlags.colorPaths = c.colorPaths;
}

TraceImage traceImage = {0, 0, 0, 0, 0, 0};

// Returns 1 when a step was applied, and 0 when no image is loaded, the id is no step or shrinking
// is refused.
int TraceImageStep(TraceImage *t, int id) {
  if (!t->loaded) return 0;
  const ProgramConfig &c = progConfig;
  switch (id) {
    // adjust is a single amount added to both width and height, so the two change by the same
    // number of units, not in proportion.
    case 40019: t->adjust = (int16_t)(t->adjust + c.traceSizeSmall); return 1;
    case 40016: t->adjust = (int16_t)(t->adjust + c.traceSizeLarge); return 1;
    case 40018:
    case 40017: {
      int step = id == 40018 ? c.traceSizeSmall : c.traceSizeLarge;
      // Both sides must stay above 0. With width 300, height 200, adjust -150 and step 50, the
      // height would become 0, so the step is refused.
      if (t->width + t->adjust - step <= 0 || t->height + t->adjust - step <= 0) return 0;
      t->adjust = (int16_t)(t->adjust - step);
      return 1;
    }
    case 40027: t->y -= c.traceMoveSmall; return 1;
    case 40028: t->y -= c.traceMoveLarge; return 1;
    case 40029: t->y += c.traceMoveSmall; return 1;
    case 40030: t->y += c.traceMoveLarge; return 1;
    case 40031: t->x -= c.traceMoveSmall; return 1;
    case 40032: t->x -= c.traceMoveLarge; return 1;
    case 40033: t->x += c.traceMoveSmall; return 1;
    case 40034: t->x += c.traceMoveLarge; return 1;
    default: return 0;
  }
}

int ExternalFileFor(int id, char *path, int size, char *ext, int extSize) {
  static const struct {
    int id;
    const char *ext;
    // A null here marks a file named after the project.
    char *runControlName;  // input files: the name the run control holds
  } files[] = {
      {4148, ".wth", PrjRunControl.wthFile}, {4146, ".ctm", PrjRunControl.ctmFile},
      {4149, ".wpc", PrjRunControl.wpcFile}, {4134, ".cvf", PrjRunControl.cvfFile},
      {4145, ".dvf", PrjRunControl.dvfFile}, {4147, ".pld", nullptr},
      {4153, ".age", nullptr}, {4152, ".ach", nullptr}, {4159, ".cbw", nullptr},
      {4160, ".csm", nullptr}, {4163, ".log", nullptr}, {4161, ".xlog", nullptr},
      {4155, ".log", nullptr}, {4150, ".bal", nullptr}, {4154, ".ebw", nullptr},
      {4205, ".srf", nullptr}, {4151, ".val", nullptr}};
  // Emptied before the search, so an unknown id leaves an empty path; ext is then left untouched.
  // For a known id ext is filled in even when the result is 0.
  path[0] = '\0';
  for (const auto &f : files) {
    if (f.id != id) continue;
    snprintf(ext, (size_t)extSize, "%s", f.ext);
    // This log lies in the user data folder and so needs no project name, unlike 4155, which has
    // the same extension.
    if (id == 4163) return PathMerge(path, size, UserDataDrive, UserDataFolder, "NORVELW3", ".log") > 0;
    if (f.runControlName) {
      // An empty name or the word "null" in the run control stands for no file.
      if (!f.runControlName[0] || strcmp(f.runControlName, "null") == 0) return 0;
      snprintf(path, (size_t)size, "%s", f.runControlName);
      return 1;
    }
    if (!ProjectName[0]) return 0;
    return PathMerge(path, size, ProjectDrive, ProjectFolder, ProjectName, f.ext) > 0;
  }
  return 0;
}

int ExternalFileAllowed(const char *path, const char *ext) {
  size_t n = strlen(path), e = strlen(ext);
  // n must exceed e: this keeps path + n - e inside the string and refuses a name that is nothing
  // but the extension.
  return n > e && EqualNoCase(path + n - e, ext);
}
