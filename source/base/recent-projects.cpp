// recent-projects: the list, its file and its menu texts.
#include "recent-projects.h"

#include <cstdio>
#include <cstring>

#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-file-util.h"
#include "prj-version.h"
#include "string-util.h"

// Keeps one global list of project paths, oldest first, and moves it to and from a text file.
// Adding a path appends it after dropping an equal entry and, in a full list, the oldest; both go
// through the removal routine, which closes the gap so that the used slots stay contiguous from 0.
// Adding and removing change memory only, so a change lasts beyond the run only once a write
// routine is called.
RecentProjects recentProjects;

static const char *const SRC = "WndProc";

static void recentPath(char *out, int size) { PathMerge(out, size, UserDataDrive, UserDataFolder, "Projects", ".txt"); }

int ReadRecentProjectsAt(const char *path) {
  RecentProjects &r = recentProjects;
  // The trial open lets an absent file return quietly before the nxt reader is involved.
  FILE *probe = fopen(path, "rb");
  if (!probe) return 1;
  fclose(probe);
  if (nxtOpen(path, SRC, 60)) return 1;
  char tok[3][64] = {{0}};
  for (auto &t : tok)
    if (!nxtItem(t, 0, (int)sizeof t)) break;
  if (strcmp(tok[0], "RecentProjectsFile") != 0 || strcmp(tok[1], "NorvelW") != 0 || prjVersionIndex(tok[2]) < 1) {
    char line[256] = "";
    // The header check has already consumed items, so the reader goes back to quote the file's
    // first line in the message.
    nxtRewind();
    nxtLine(line, (int)sizeof line);
    errorReport(WARNING, SRC, 70, "Bad recent projects file: ", path, "");
    errorReport(ERROR_SEV, SRC, 71, "Invalid header data: ", line, "");
    nxtClose();
    r.count = 0;
    return 1;
  }
  // The count comes from the file, so it is clamped to 0..RECENT_SLOTS before it bounds writes
  // into the slot array.
  int n = readShort(1);
  if (n < 0) n = 0;
  if (n > RECENT_SLOTS) n = RECENT_SLOTS;
  int k = 0;
  for (; k < n; k++) {
    char line[RECENT_PATHLEN] = "";
    if (!nxtItem(line, 3, (int)sizeof line)) break;
    // Trailing blanks and line ends are cut because AddRecentProject finds duplicates by exact
    // comparison.
    size_t len = strlen(line);
    while (len && (line[len - 1] == '\r' || line[len - 1] == '\n' || line[len - 1] == ' ')) line[--len] = '\0';
    snprintf(r.slot[k], RECENT_PATHLEN, "%s", line);
  }
  r.count = (int16_t)k;  // a file that ends early keeps the paths it has
  nxtClose();
  return 0;
}

static void writeRecent(FILE *f, const void *list) {
  const RecentProjects &r = *static_cast<const RecentProjects *>(list);
  fprintf(f, "RecentProjectsFile NorvelW %s   ! file type identification\n", prjVersionText());
  fprintf(f, "  %d     ! numberof projects\n", r.count);
  // Unused slots become blank lines; the reader stops at the stored count and so does not load
  // them.
  for (int k = 0; k < RECENT_SLOTS; k++) fprintf(f, "%s\n", k < r.count ? r.slot[k] : "");
}

int WriteRecentProjectsAt(const char *path) {
  switch (WriteThroughTemp(path, writeRecent, &recentProjects)) {
    case 0: return 0;
    case 1: errorReport(ERROR_SEV, SRC, 90, "Could not open Projects.txt.", ""); return 1;
    default: errorReport(ERROR_SEV, SRC, 100, "Could not write Projects.txt: ", path, ""); return 1;
  }
}

int ReadRecentProjects(void) {
  char path[260];
  recentPath(path, (int)sizeof path);
  return ReadRecentProjectsAt(path);
}

int WriteRecentProjects(void) {
  char path[260];
  recentPath(path, (int)sizeof path);
  return WriteRecentProjectsAt(path);
}

void RemoveRecentProject(int k) {
  RecentProjects &r = recentProjects;
  if (k < 0 || k >= r.count) return;
  // Moves the later rows down one: with count 5 and k 1, three rows go from slots 2..4 to 1..3.
  // Removing the last entry moves zero bytes.
  memmove(r.slot[k], r.slot[k + 1], (size_t)(r.count - 1 - k) * RECENT_PATHLEN);
  r.count--;
}

void AddRecentProject(const char *path) {
  RecentProjects &r = recentProjects;
  // Equal entries go before the test for a full list, so opening a listed project again does not
  // push out the oldest. The index stays put after a removal because the next entry has moved into
  // that slot.
  for (int k = 0; k < r.count;) {
    if (strcmp(r.slot[k], path) == 0)
      RemoveRecentProject(k);
    else
      k++;
  }
  if (r.count == RECENT_SLOTS) RemoveRecentProject(0);
  snprintf(r.slot[r.count], RECENT_PATHLEN, "%s", path);
  r.count++;
}

// With 4 entries, position 0 gives slot 3 and position 3 gives slot 0; a position at or past the
// count gives a negative slot.
int RecentMenuSlot(int pos) { return recentProjects.count - 1 - pos; }

void RecentMenuText(int pos, const char *shortPath, char *out, int size) {
  snprintf(out, (size_t)size, "&%d %s", pos + 1, shortPath);
}
