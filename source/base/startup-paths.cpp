// startup-paths: user data folder plan and the command-line project path.
#include "startup-paths.h"

#include <cstdio>
#include <cstring>

#include "prj-version.h"
#include "string-util.h"

void UserDataFolderPlan(const char *appData, int orvikExists, UserDataFolderSteps *s) {
  size_t n = strlen(appData);
  const char *sep = n && isPathSep(appData[n - 1]) ? "" : "\\";
  s->createOrvik = !orvikExists;
  snprintf(s->orvik, sizeof s->orvik, "%s%sOrvik\\", appData, sep);
  snprintf(s->folder, sizeof s->folder, "%sNorvelW %s\\", s->orvik, prjVersionText());
}

int ProjectArgumentPath(const char *arg, const char *workDrive, const char *workFolder, char *path, size_t pathSize,
                        char *folder, size_t folderSize) {
  char drive[3], dir[256], name[256];
  if (pathsplit(arg, drive, sizeof drive, dir, sizeof dir, name, sizeof name, nullptr, 0)) return 1;
  char full[600];
  if (drive[0]) {
    snprintf(full, sizeof full, "%s", dir);
  } else {
    snprintf(drive, sizeof drive, "%s", workDrive);
    // A folder that starts at the root stays; a relative one counts from the working folder.
    if (isPathSep(dir[0]))
      snprintf(full, sizeof full, "%s", dir);
    else
      snprintf(full, sizeof full, "%s%s", workFolder, dir);
  }
  if (PathMergeSep(path, (int)pathSize, drive, full, name, ".prj", '\\') < 0) return 1;
  if ((size_t)snprintf(folder, folderSize, "%s%s", drive, full) >= folderSize) return 1;
  return 0;
}
