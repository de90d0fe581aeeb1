// contaminant-order: the species orders, stated here once (docs/ARCHITECTURE.md, "Species
// orders"). Four orders of the simulated species exist, and only these:
//  - the file line: the project file's contaminants line, whose columns the initial
//    concentration tables follow. The editor keeps it in CtmFileOrder and writes by it.
//  - the SIM columns: a SIM file names no species; its columns are the file line of the
//    project as run. The editor keeps the species of each column in CtmSimOrder, and a
//    save that changes the line under existing results sets those results aside, so that a
//    SIM file under the project's name always has the project file's line.
//  - the editor's: Ctm in the editor, prjContaminantOrder's order below (its lists, the
//    initial concentration tables in memory, the results' rows).
//  - the engine's: Ctm in the engine, set by the engine's reader (engineSpeciesOrder): the
//    species that carries the air's remainder first (the non-trace one of the largest
//    default, ties to the first by name), then the other non-trace and the trace ones
//    in line order. Its result files are written by column, in the file line's order
//    (prj-read.h: CtmColumn and CtmAtColumn convert to and from the file line).
// What converts: prjOrderContaminants (file line to the editor's, on a read),
// ContaminantFileColumns (the editor's to the file line, on a save), the SIM reader's
// column map SimResults.column (the editor's to the SIM columns, made from CtmSimOrder).
#ifndef NORVEL_CONTAMINANT_ORDER_H
#define NORVEL_CONTAMINANT_ORDER_H

#include <vector>

#include "prj-types.h"

/* The simulated species of a name-sorted species chain in contaminant order: the
 * non-trace ones by descending CCdef (one after every one whose CCdef is at least its own,
 * so equal values keep their chain order), then the trace ones in chain order. The editor
 * keeps Ctm in this order: the reader takes the file's columns over by species. */
std::vector<Species *> prjContaminantOrder(const NamedList *species);
/* Editor: the contaminants in the column order of the project file: as read, then kept by
 * every species change (an added contaminant goes last, a removed one takes its column out)
 * so that a save never moves a column; the writer's order of the contaminants line and of
 * the initial concentration tables. */
extern std::vector<Species *> CtmFileOrder;
/* Editor: the contaminant in each column of results made from the project file (a SIM file
 * names no species): the file's order as read, as first written, or as last run; a deleted
 * species' entry is null. */
extern std::vector<Species *> CtmSimOrder;

#endif
