// prj-save-old: writes a project as a file of an older version, as the editor's Save As
// Previous Version does after its feature check, without the dialog.
//   prj-save-old VERSION IN.prj OUT.prj      VERSION: 3.0, 2.4c, 2.1, 2.0 or 1.0
// IN is read as the editor opens a project; the save goes through "PROJECT.TMP" in a user
// data folder of the tool's own (removed at exit). Exit status 0 when OUT was written; 1
// when the read failed, the check refused the project or the save failed (OUT then exactly
// as before); 2 on misuse. Messages go to stderr, with the NOTE of what the version cannot
// hold (the tool goes on as the editor's OK does).
#include <cstdio>
#include <cstring>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "project-life.h"
#include "project-writer-old.h"
#include "sketch-grid.h"
#include "tool-folder.h"

/* What the version leaves out, told as the editor's NOTE tells it; the tool goes on as OK. */
static int noteAndGoOn(const char *text) {
  fprintf(stderr, "NOTE %s\n", text);
  return 1;
}

int main(int argc, char **argv) {
  static const struct {
    const char *word;
    int version;
    int (*check)(void);
  } versions[] = {{"3.0", PRJ_OLD_30, nullptr},
                  {"2.4c", PRJ_OLD_24, nullptr},
                  {"2.1", PRJ_OLD_21, CheckSave21},
                  {"2.0", PRJ_OLD_20, CheckSave20},
                  {"1.0", PRJ_OLD_10, CheckSave10}};
  int pick = -1;
  for (int i = 0; argc == 4 && i < 5; i++)
    if (strcmp(argv[1], versions[i].word) == 0) pick = i;
  if (pick < 0 || !argv[2][0] || !argv[3][0]) {
    fprintf(stderr, "usage: prj-save-old 3.0|2.4c|2.1|2.0|1.0 IN.prj OUT.prj\n");
    return 2;
  }
  ToolFolder folder("nv-save-old-");
  if (folder.path.empty()) {
    fprintf(stderr, "prj-save-old: cannot make a temporary folder\n");
    return 1;
  }
  if (!folder.useAsUserData()) return 1;
  editor_core_hooks_install();
  InstallItemRows();
  AllocSketchArrays();
  int status = 1;
  if (ReadProjectFile(argv[2]) && !(versions[pick].check && versions[pick].check()) &&
      ConfirmVersionLosses(versions[pick].version, noteAndGoOn))
    status = SaveProjectVersion(versions[pick].version, argv[3]) == 0 ? 0 : 1;
  FreeProjectData();
  FreeSketchArrays();
  return status;
}
