// project-writer: saves the open project as a version 3.4 project file, the exact inverse of
// the core's project reader, and the section writers the library files share. The same
// section writers write the older versions' files (3.0 .. 2.0), each reading the version's
// row of project-writer-versions' table.
#ifndef NORVEL_PROJECT_WRITER_H
#define NORVEL_PROJECT_WRITER_H

#include <cstdio>

#include "heap.h"
#include "named-record.h"
#include "prj-types.h"
#include "project-writer-versions.h"

/* Writes the whole project to path (through "PROJECT.TMP" in the user data folder, then
 * copied over path only when complete) and adopts path as the project's file. Results of
 * other species beside path are set aside first with the file they were made with
 * (SetAsideResultsBeside); when they cannot be, nothing is written. 0 on success, 1 on
 * failure (project, path and flags as they were, the file on disk unchanged). */
int SaveProject(const char *path);

/* Writes the whole project to an open file: every section and the end line. Chain-held
 * records (schedules, profiles, reactions, elements, super elements, occupancy schedules)
 * are numbered in name order first; every check that fails is a counted ERROR. */
void WriteProjectFile(FILE *f);

/* The whole file in the layout of a version (the current one, or an older one of the
 * table in project-writer-versions): every section through the writers below. */
void WriteProjectFileAs(FILE *f, const PrjWriteVersion &v);

/* The section writers (also for the library files), each in the layout of the version v
 * (the current one when not given). Those of chain-held records number the chain 1, 2, ...
 * and return the count. A kind the version cannot hold is an "Invalid element type " ERROR
 * with its kind index. */
void WriteRunControl(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
int WriteSpecies(NamedRecord *first, FILE *f, int project, const PrjWriteVersion &v = PrjWriteCurrent);
int WriteDaySchedules(NamedRecord *first, FILE *f);
int WriteWeekSchedules(NamedRecord *first, int dayCount, FILE *f);
int WriteWindProfiles(NamedRecord *first, FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
int WriteReactions(NamedRecord *first, FILE *f);
int WriteFilterElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
int WriteSourceElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
/* The data line(s) of a source/sink element; false, nothing written, for a kind the
 * version cannot hold or an element without its data. */
bool WriteSourceElementData(FILE *f, const SourceSinkElement *e, const PrjWriteVersion &v);
int WriteFlowElements(NamedRecord *first, FILE *f, int duct, const PrjWriteVersion &v = PrjWriteCurrent);
int WriteSuperElements(NamedRecord *first, FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteControlNodes(FILE *f, int count, const IdxVec<ControlNode *> &nodes, int subNodes,
                       const PrjWriteVersion &v = PrjWriteCurrent);
void WriteAhs(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteZones(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WritePaths(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteJunctions(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteDuctSegments(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteSourceSinks(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);
void WriteExposures(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);

/* The save through the temporary file that every version's writer shares: write fills
 * "PROJECT.TMP" in the user data folder (ERROR count reset before; a failed write or close
 * of the file is an ERROR), and only a file written without any ERROR is copied over path,
 * which fileCopy replaces whole or leaves as it was. 0 when path holds the new file; 1 when
 * nothing was copied ("Did not save project file because of errors", or path names a
 * device, a FIFO or a folder: "Not a regular file, not written: "); 2 when the copy
 * failed (ERROR "Could not save PATH: REASON") or results of other species beside path
 * could not be set aside (SetAsideResultsBeside's ERROR; a set-aside is put back after a
 * failed copy). After a save, a NOTE names the paths that are tied to no zone. Changes no
 * project flag. */
int SaveThroughTemp(const char *path, void (*write)(FILE *f));

/* Numbering of the species chain and of the other chain-held lists (1..n in name order,
 * vectors rebuilt), before anything refers to them (the 1.0 writer's too). */
void NumberSpecies(void);
void NumberProjectChains(void);
/* The levels with their icons: unit codes above unitMax written 0 and, when ambientNr is
 * not 0, the ambient icon (kind 7) written with that number. */
int32_t WriteLevelsAs(FILE *f, int16_t unitMax, int32_t ambientNr);
void WriteFilters(FILE *f);
int32_t WriteOccSchedules(FILE *f, const PrjWriteVersion &v = PrjWriteCurrent);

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

#endif
