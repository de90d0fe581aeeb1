// prj-version: the project file versions this system knows, oldest first, and which of
// them is current. Both programs use it (the reader's header check); the upgrade chain of
// the editor walks it one entry at a time.
#ifndef NORVEL_PRJ_VERSION_H
#define NORVEL_PRJ_VERSION_H

enum { PRJ_VERSION_COUNT = 11 };

/* "1.0", "2.0", "2.1", "2.2", "2.3", "2.4", "3.0", "3.1", "3.2", "3.3", "3.4". */
extern const char *const PrjVersionTable[PRJ_VERSION_COUNT];
/* Index of the current version in PrjVersionTable (the version every file is written in). */
extern const int PrjVersionCurrent;
/* The full version token the writer puts in a current file's header. */
extern const char *const PrjVersionFull;

/* The current version's text ("3.4"). */
inline const char *prjVersionText(void) { return PrjVersionTable[PrjVersionCurrent]; }

/* Index of text (major.minor) in PrjVersionTable, -1 when it is not there. */
int prjVersionIndex(const char *text);

#endif
