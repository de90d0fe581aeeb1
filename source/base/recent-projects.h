// recent-projects: the last ten projects opened or saved under a new name, newest last in
// ten slots, kept in "Projects.txt" in the user data folder between runs. The File menu's
// "Recent Projects" submenu lists them newest first (commands 70 + slot).
#ifndef NORVEL_RECENT_PROJECTS_H
#define NORVEL_RECENT_PROJECTS_H
#include <cstdint>

enum { RECENT_SLOTS = 10, RECENT_PATHLEN = 260, RECENT_FIRST_ID = 70, RECENT_NONE_ID = 4106 };

struct RecentProjects {
  char slot[RECENT_SLOTS][RECENT_PATHLEN];  // slot 0 the oldest
  int16_t count;                            // 0..10
};
extern RecentProjects recentProjects;

/* Reads path into recentProjects (missing file: empty list, no message; bad header:
 * WARNING "Bad recent projects file: " and ERROR "Invalid header data: ", empty list).
 * Returns 0 when read. */
int ReadRecentProjectsAt(const char *path);
/* Writes all ten slots through "<path>.tmp", replaced over path after a complete write;
 * 0 on success, 1 after ERROR "Could not open Projects.txt." (the old file untouched). */
int WriteRecentProjectsAt(const char *path);
/* The same on "Projects.txt" in the user data folder. */
int ReadRecentProjects(void);
int WriteRecentProjects(void);

/* Puts path in as the newest entry: an equal entry moves, the oldest goes at ten. */
void AddRecentProject(const char *path);
/* Removes slot k (later slots move down). */
void RemoveRecentProject(int k);

/* Text of submenu position pos (0 the newest): "&<pos + 1> " and the path, which the
 * caller has shortened to fit; its command id is RECENT_FIRST_ID + the slot. */
int RecentMenuSlot(int pos);
void RecentMenuText(int pos, const char *shortPath, char *out, int size);

#endif
