// save-old-cmds-win32: the five Save As Previous Version commands (40004, 4175, 4178, 4181,
// 4184): the renumbering, the version's feature check, the save dialog with the proposed
// "<name>(<version>).prj", and the older writer. The menu does not offer them (its popup is
// removed with the menu's set-up); the dispatcher still routes them here. The project keeps
// its path, title, recent entry and changed flags: its own file is not written.
#include "editor-shell-win32.h"

#include "building-check.h"
#include "editor-commands.h"
#include "editor-services.h"
#include "levels.h"
#include "project-writer-old.h"
#include "sketch-grid.h"

namespace {

/* The NOTE of what the chosen version cannot hold: OK goes on, Cancel stops. */
int askOkCancel(const char *text) {
  int hid = HideFloatingStatus();
  int r = MessageBoxA(GetFocus(), text, "NOTE", MB_OKCANCEL | MB_ICONINFORMATION);
  if (hid) ShowFloatingStatus();
  return r == IDOK;
}

struct SaveOldCommand {
  int id, version;
  int (*check)(void);
};
const SaveOldCommand SaveOldCommands[] = {{40004, PRJ_OLD_30, nullptr},
                                          {4175, PRJ_OLD_24, nullptr},
                                          {4178, PRJ_OLD_21, CheckSave21},
                                          {4181, PRJ_OLD_20, CheckSave20},
                                          {4184, PRJ_OLD_10, CheckSave10}};

int cmdSaveOld(void *window, int id, int code) {
  const SaveOldCommand *c = nullptr;
  for (const SaveOldCommand &k : SaveOldCommands)
    if (k.id == id) c = &k;
  if (!c) return 0;
  // Code 2: the caller renumbered already.
  if (code != 2) {
    int r = BuildingCheck(0);
    if (r) return r;
  }
  if (c->check && c->check()) return 0;
  // What the file would leave out is told before anything is chosen or written.
  if (!ConfirmVersionLosses(c->version, askOkCancel)) return 0;
  char path[MAX_PATH], title[512];
  ProposedVersionPath(c->version, ProjectPath, path, (int)sizeof path, title, (int)sizeof title);
  if (!SaveFileDialog((HWND)window, path, (int)sizeof path, title, "PRJ")) return 0;
  StoreLevelIcons(Levels.current);
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SaveProjectVersion(c->version, path);
  SetCursor(old);
  return 0;
}

}  // namespace

void InstallSaveOldCommands(void) {
  for (const SaveOldCommand &k : SaveOldCommands) SetCommandService(k.id, cmdSaveOld);
}
