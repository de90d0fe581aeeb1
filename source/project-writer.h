// project-writer: saves the open project as a version 3.4 project file, the exact inverse of
// the core's project reader, and the section writers the library files share.
#ifndef NORVEL_PROJECT_WRITER_H
#define NORVEL_PROJECT_WRITER_H

#include <cstdio>

#include "heap.h"
#include "named-record.h"
#include "prj-types.h"

/* Writes the whole project to path (through "PROJECT.TMP" in the user data folder, then
 * copied over path only when complete) and adopts path as the project's file.
 * 0 on success, 1 on failure (project, path and flags as they were). */
int SaveProject(const char *path);

/* Writes the whole project to an open file: every section and the end line. Chain-held
 * records (schedules, profiles, reactions, elements, super elements, occupancy schedules)
 * are numbered in name order first; every check that fails is a counted ERROR. */
void WriteProjectFile(FILE *f);

/* The section writers (also for the library files). Those of chain-held records number the
 * chain 1, 2, ... and return the count. */
void WriteRunControl(FILE *f);
int WriteSpecies(NamedRecord *first, FILE *f, int project);
int WriteDaySchedules(NamedRecord *first, FILE *f);
int WriteWeekSchedules(NamedRecord *first, int dayCount, FILE *f);
int WriteWindProfiles(NamedRecord *first, FILE *f);
int WriteReactions(NamedRecord *first, FILE *f);
int WriteFilterElements(NamedRecord *first, FILE *f);
int WriteSourceElements(NamedRecord *first, FILE *f);
int WriteFlowElements(NamedRecord *first, FILE *f, int duct);
int WriteSuperElements(NamedRecord *first, FILE *f);
void WriteControlNodes(FILE *f, int count, const IdxVec<ControlNode *> &nodes, int subNodes);
void WriteAhs(FILE *f);
void WriteZones(FILE *f);
void WritePaths(FILE *f);
void WriteJunctions(FILE *f);
void WriteDuctSegments(FILE *f);
void WriteSourceSinks(FILE *f);
void WriteExposures(FILE *f);

/* Status bar hook for " Saving project file" (part 0); null: no status text. */
extern void (*ProjectStatusText)(const char *text, int part);

#endif
