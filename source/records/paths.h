// paths: the project's airflow path list (PthLst) with its free chain, the defaults of a
// new path, the sub-paths of a path whose element is a super airflow element, and
// defining and editing a path at its icon. Every placed item that is a path goes through
// these operations: the sketchpad's paths, the air-handling systems' own paths, the icon
// clipboard and the level copy.
//
// A super element path carries one sub-path per sub-element of its element, in the
// element's order: plain entries of PthLst without an icon, listed in the path's
// subPaths and numbered right after it when the lists are renumbered. They follow the
// path: built when it is stored or copied, rebuilt when it is edited or relinked or its
// element's chain changes, freed with it. The file holds them as the plain paths after
// their parent; AttachSubPaths puts them back after a read.
//
// The "Airflow Path Properties" sheet is reached through itemSheets.path; the window side
// installs it (path-sheet), the tests their own.
#ifndef NORVEL_PATHS_H
#define NORVEL_PATHS_H
#include <cstdint>

#include "ports.h"

struct FlowPath;
struct FlowElement;
struct ItemAt;

/* What storing a path asks of the wind pressure display: in the wind mode, the path's
 * wind pressure computed again (PathWindPressure, installed with the item rows by
 * InstallItemRows). The default does nothing. */
struct PathsPort {
  void (*windPressure)(const FlowPath *path) = portNone;
};
extern PathsPort pathsPort;

/* Path flag bits. */
enum {
  PF_WIND = 0x0001, PF_AHS_POINT = 0x0008, PF_AHS_PATHS = 0x0070, PF_PRESSURE_LIMITS = 0x0080,
  PF_FLOW_LIMITS = 0x0100
};
/* The path's unit indices in u[]: X and Y, the relative height, pressures, flows. */
enum { PU_XY = 0, PU_H = 1, PU_P = 2, PU_F = 3 };

/* Empties the free chain (the records went with the project pool). */
void InitPathList(void);
/* Slot n holds rec: an empty slot takes a record from the free chain or the pool (the vector
 * grown by 512 slots when n reaches its end); the whole of rec is copied over the slot's
 * record, so a record already there keeps its address. While the sketchpad shows wind
 * pressures the stored path's pressure is computed again. Returns the stored record. */
FlowPath *PutPath(const FlowPath *rec, int32_t n);
/* rec numbered count + 1 on the current level and stored. rec's sub-path list is not
 * taken over: a path whose element is a super element gets sub-paths of its own (so a
 * copy never shares the original's). Returns the number. */
int32_t AddPath(FlowPath *rec);
/* Path n into out (its sub-path list pointer included); 0 when copied, 1 after the ERROR
 * "Could not get path " for an empty slot (out unchanged). */
int GetPath(FlowPath *out, int32_t n);
/* Path n and its sub-paths into the free chain, slots emptied, the clipboard emptied when
 * it holds one of them, their sensors unbound. */
void FreePath(int32_t n);

/* A cleared record with the defaults of a new path at (row, col) of the current level:
 * direction and zones from the wall there, relative height half the level's (0 in a cell
 * inside a zone). DefaultPath takes the cursor cell. */
void DefaultPathAt(FlowPath *p, int row, int col);
void DefaultPath(FlowPath *p);
/* dir from the wall at (row, col) (PathDirectionAt). */
void SetPathDirection(FlowPath *p, int row, int col);

/* 1 when the path's element is a super airflow element with its chain. */
int IsSuperPath(const FlowPath *p);
/* The listed sub-paths of path p, in order (the list's links whose path is still listed). */
int SubPathCount(const FlowPath *p);
FlowPath *SubPath(const FlowPath *p, int k);
/* Path p (stored) gets its sub-paths as its element's chain gives them: the ones it has
 * are written over in place (their numbers kept), missing ones are added (count + 1),
 * surplus ones freed; a path whose element is no super element loses all. 1 when anything
 * changed. */
int RebuildSubPaths(FlowPath *p);
/* RebuildSubPaths for every listed path: before the lists are renumbered and written, and
 * after a super element's chain was changed. */
void SyncSubPaths(void);
/* After a project was read: every super element path takes the paths that follow it, one
 * per sub-element, while they have no icon and carry that sub-element's element; a path
 * that finds fewer is noted in the log and the rest left as they are. Returns the number
 * of sub-paths taken. */
int AttachSubPaths(void);

/* The item table's define and edit of a path icon: 1 when a path was stored. */
int NewPathAtCursor(void *parent, const ItemAt &at);
int EditPathAtCursor(void *parent, const ItemAt &at);

#endif
