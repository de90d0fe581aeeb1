// prj-version: the project file versions this system knows, oldest first. The reader,
// the library and configuration readers and the editor's user data folder name all take
// the current version from here.
#ifndef NORVEL_PRJ_VERSION_H
#define NORVEL_PRJ_VERSION_H

enum { PRJ_VERSION_COUNT = 11, PRJ_VERSION_CURRENT = 10 };

/* "1.0" "2.0" "2.1" "2.2" "2.3" "2.4" "3.0" "3.1" "3.2" "3.3" "3.4", ended by "". */
extern const char *const PrjVersionTable[PRJ_VERSION_COUNT + 1];

/* The full version token written into files and shown by the programs. */
extern const char *const PrjVersionFull;  // "3.4.0.0"

/* Index of a version text, searched from the current version down; -1 when unknown. */
int prjVersionIndex(const char *text);

#endif
