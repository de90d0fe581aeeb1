// fuzz-prj: any bytes as a project file, read by the build of the reader this target is
// compiled for (NORVEL_EDITOR: an older version upgraded first, then the controls linked
// and the path icons fixed, as the editor does after a read; NORVEL_ENGINE: records in the
// reader's own pools). Every input ends with the project reset, so whatever one input
// allocated is freed before the next; the files the upgrade chain made go too.
#include "fuzz-input.h"

#include "nxt-stream.h"
#include "prj-read.h"
#if defined(NORVEL_ENGINE)
#include "engine-core-hooks.h"
#endif

#if defined(NORVEL_EDITOR)
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "prj-version.h"

static char fuzzDataFolder[200];

/* The backup copy, the upgraded copy and their folder go when the fuzzer ends. */
static void removeDataFolder(void) {
  char file[256];
  for (const char *name : {"PROJECT.BKP", "PROJECT.TMP"}) {
    snprintf(file, sizeof file, "%s/%s", fuzzDataFolder, name);
    unlink(file);
  }
  rmdir(fuzzDataFolder);
}

/* The upgrade chain keeps an old input beside itself as "<input>_<version>.bkp". */
static void removeUpgradeBackups(const char *path) {
  char file[600];
  for (const char *version : PrjVersionTable) {
    snprintf(file, sizeof file, "%s_%s.bkp", path, version);
    unlink(file);
  }
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) {
    unlink(path);
    return 0;
  }
#if defined(NORVEL_EDITOR)
  // The editor's backup copy of a project read goes to the user data folder: a temporary
  // folder of this process's own.
  static bool folderSet = false;
  if (!folderSet) {
    const char *dir = getenv("TMPDIR");
    snprintf(fuzzDataFolder, sizeof fuzzDataFolder, "%s/nv-fuzz-ed-XXXXXX", dir && *dir ? dir : "/tmp");
    if (!mkdtemp(fuzzDataFolder)) return 0;
    atexit(removeDataFolder);
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", fuzzDataFolder);
    UserDataDrive[0] = '\0';
    folderSet = true;
  }
#endif
  // The core's hooks as the program of this build installs them at its start.
#if defined(NORVEL_EDITOR)
  editor_core_hooks_install();
  InstallItemRows();
#else
  engine_core_hooks_install();
#endif
  nxtEcho = 0;
  try {
    if (readPrjFile(path) == 0) {
#if defined(NORVEL_EDITOR)
      if (linkControls() == 0) fixPathIcons();
#endif
    }
  } catch (const FuzzFatal &) {
  }
  if (nxtIsOpen()) nxtClose();
  resetPrjData();
  nxtEcho = 0;
#if defined(NORVEL_EDITOR)
  removeUpgradeBackups(path);
#endif
  unlink(path);
  return 0;
}
