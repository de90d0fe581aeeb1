// prj-upgrade: converts a project file of an older version to the current one with the
// editor's upgrade chain, as the editor does before it reads an old project.
//   prj-upgrade OLD NEW [VERSION]
// NEW's folder serves as the per-user data folder (the chain's work file goes there); the
// chain's log ("Upgraded from 3.2 to 3.3", ...) goes to standard output, reports to
// standard error. A backup "<name>_<version>.bkp" of OLD is made beside it. Exit status 0
// when NEW was written or OLD needs no upgrade (no NEW then), 1 when the chain failed,
// 2 on misuse. VERSION ("3.2") stops the chain there instead of at the current version.
#include <cstdio>
#include <cstring>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-upgrade.h"
#include "string-util.h"

static FILE *logStream;

// Unlike the editor's reader, this driver keeps the old file's backup beside it: the
// upgrade tests check that backup against the fixture.
static const int MAKE_BACKUP = 1;

int main(int argc, char **argv) {
  int target = argc == 4 ? prjVersionIndex(argv[3]) : PrjVersionCurrent;
  if (argc < 3 || argc > 4 || !argv[1][0] || !argv[2][0] || target < 1) {
    fprintf(stderr, "usage: prj-upgrade OLD NEW [VERSION]\n");
    return 2;
  }
  if (pathsplit(argv[2], UserDataDrive, sizeof UserDataDrive, UserDataFolder,
                sizeof UserDataFolder, nullptr, 0, nullptr, 0)) {
    fprintf(stderr, "prj-upgrade: path too long: %s\n", argv[2]);
    return 2;
  }
  editor_core_hooks_install();
  InstallItemRows();
  logStream = stdout;
  errLogFile = &logStream;
  int16_t result = upgradePrjFile(argv[1], argv[2], target, MAKE_BACKUP);
  fflush(stdout);
  return result < 0 ? 1 : 0;
}
