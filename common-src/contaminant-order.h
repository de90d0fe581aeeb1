// contaminant-order: the order of the contaminant array the editor keeps (prj-read's Ctm)
// and the column order of the project file on disk, which a SIM file made from it follows.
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
