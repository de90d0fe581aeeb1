// cfd-check: what the editor requires of the network around the CFD zones before a run:
// no two CFD zones side by side, no ducts inside one, a CFD id on every path and
// source/sink that meets one, elements the coupling can exchange through, and coupling
// files (".cpl0") that name only ids of the project. Also the id-uniqueness tests the
// item dialogs use. Problems go to the building check's list at the item's icon.
#ifndef NORVEL_CFD_CHECK_H
#define NORVEL_CFD_CHECK_H

#include <cstddef>
#include <cstdint>

struct FlowPath;

/* The model checks, pass by pass (adjacent CFD zones, ducts in CFD zones, paths without an
 * id, sources without an id or of another kind than "ccf"); it stops after the first pass
 * that listed anything. 1 when anything was listed. */
int CheckCfdModel(void);
/* 1 when the path's element cannot carry a CFD interface (listed at its icon with mark
 * set); sets or clears the path's two CFD flags by its element. */
int CheckCfdPathElement(FlowPath *path, int32_t number, int mark);
/* CheckCfdPathElement, listing, for every path with a CFD id; 1 when any was refused. */
int CheckCfdPaths(void);
/* A zone's coupling file: header "CPL0file NorvelW 3.0", then the path ids and the
 * source/sink ids, each list led by its count, every id one the project has. 0 valid, 1
 * on any fault (an ERROR box naming the file; a bad count also its line). */
int ReadCpl0File(const char *path);
/* The coupling file of a CFD zone: "<project>_<zone's CFD id>.cpl0" in the project's
 * folder; 0 when it fits out. */
int Cpl0FilePath(const char *cfdName, char *out, size_t size);
/* 1 when another record of the list than number own has exactly this CFD id. */
int CfdIdUsedByZone(const char *id, int32_t own);
int CfdIdUsedByPath(const char *id, int32_t own);
int CfdIdUsedBySource(const char *id, int32_t own);
/* A CFD id typed on an item's page: 1 when it is no usable name (CheckName's WARNING) or
 * another record has it (usedBy, then the WARNING taken), else 0; an empty id passes. */
int CfdIdRefused(const char *id, int32_t own, int (*usedBy)(const char *, int32_t), const char *taken);
/* The CFD Path ID field (control field) of a path's or a supply/return point's page: leaving
 * refuses a bad or taken ID (an empty one passes); applying stores it and sets the flag. */
int CfdPathIdLeave(void *page, int field, const FlowPath &path);
void CfdPathIdApply(void *page, int field, FlowPath &path);

#endif
