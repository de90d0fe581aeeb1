// startup-paths: the path decisions of the editor's start-up: the per-user data folder
// below "APPDATA" and the project named on the command line. Plain text work; the
// folder creation and directory changes are the start-up's (norvel-win32).
#ifndef NORVEL_STARTUP_PATHS_H
#define NORVEL_STARTUP_PATHS_H
#include <cstddef>

struct UserDataFolderSteps {
  int createOrvik;    // "Orvik" is missing below APPDATA and must be made
  char orvik[300];    // APPDATA\Orvik\ .
  char folder[300];   // APPDATA\Orvik\NorvelW 3.4\ : the user data folder
};
void UserDataFolderPlan(const char *appData, int orvikExists, UserDataFolderSteps *steps);

/* The project file a command-line argument names: its extension becomes ".prj"; without a
 * drive it is on the working drive, a relative folder counting from the working folder
 * and an absolute one kept. path and folder (with trailing separator) get the results.
 * Returns 0, or 1 when a part does not fit. */
int ProjectArgumentPath(const char *arg, const char *workDrive, const char *workFolder, char *path, size_t pathSize,
                        char *folder, size_t folderSize);

#endif
