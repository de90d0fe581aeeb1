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

/* The save through the temporary file that every version's writer shares: write fills
 * "PROJECT.TMP" in the user data folder (ERROR count reset before; a failed write or close
 * of the file is an ERROR), and only a file written without any ERROR is copied over path,
 * which fileCopy replaces whole or leaves as it was. 0 when path holds the new file; 1 when
 * nothing was copied ("Did not save project file because of errors", or path names a
 * device, a FIFO or a folder: "Not a regular file, not written: "); 2 when the copy
 * failed (ERROR "Could not save PATH: REASON"). After a save, a NOTE names the paths that
 * are tied to no zone. Changes no project flag. */
int SaveThroughTemp(const char *path, void (*write)(FILE *f));

/* Pieces of the current file that the older versions' writers share: numbering of the
 * species chain and of the other chain-held lists (1..n in name order, vectors rebuilt),
 * the levels with their icons, the placed filters, the occupancy schedules, the initial
 * concentration tables under the count words given, the icon count of a list. */
void NumberSpecies(void);
/* Run control lines every version writes alike: the rows line (with the unit code after wH
 * given, which 2.0 limits) and the date and time lines, each with its comment line. */
void WriteRowsLine(FILE *f, int16_t uwH);
void WriteDateLines(FILE *f);
void NumberProjectChains(void);
int32_t WriteLevels(FILE *f);
/* The same with the levels' unit codes above unitMax written 0 and, when ambientNr is not
 * 0, the ambient icon (kind 7) written with that number. */
int32_t WriteLevelsAs(FILE *f, int16_t unitMax, int32_t ambientNr);
/* The data line of a control node as the current file holds it; false (nothing written)
 * for a kind without one or a node without its data. */
bool WriteControlData(FILE *f, const ControlNode *n);
void WriteFilters(FILE *f);
int32_t WriteOccSchedules(FILE *f);
void WriteZoneConcentrations(FILE *f, const char *words);
void WriteJunctionConcentrations(FILE *f, const char *words);
int32_t IconCount(const SketchIcon *icons);

/* The reference numbers of a placed item as every version writes them, each checked
 * against its list's count (a counted ERROR with the item's number):
 * zone s# c# k# l#; path n# m# e# f# w# a# s# c# l#; junction z# dct k# s# c# l#;
 * duct n# m# e# f# s# c#; source/sink z# e# s# c#. */
void ZoneRefs(const Zone *z, int32_t r[4]);
void PathRefs(const FlowPath *p, int32_t r[9]);
void JunctionRefs(const Junction *j, int32_t r[6]);
void DuctRefs(const DuctSegment *d, int32_t r[6]);
void SourceSinkRefs(const SourceSink *s, int32_t r[4]);

/* Where the user finds a path: "level NAME, row R, column C" of its icon on its level
 * ("level NAME, no icon" when it has none). */
void PathCellText(const FlowPath *p, char *out, int size);
/* After a save: one NOTE naming, by their cells, the paths that have no zone on a side
 * (nothing when there are none). */
void NoteUnplacedPaths(void);

/* Status bar hook for " Saving project file" (part 0); null: no status text. */
extern void (*ProjectStatusText)(const char *text, int part);

#endif
