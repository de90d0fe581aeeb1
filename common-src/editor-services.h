// editor-services: the few editor shell globals and services that the core library's
// editor build uses (sketch icon nodes, modified flags, the project path, the per-user
// data folder). The editor shell proper sets and reads them; nothing here draws.
#ifndef NORVEL_EDITOR_SERVICES_H
#define NORVEL_EDITOR_SERVICES_H

#include <cstdint>

#include "prj-types.h"

#if defined(NORVEL_EDITOR)
/* An icon node: from the free icon list, else carved zero-filled ("icon") from the
 * project pool; linked after prev when prev is given, its next link null. The caller
 * fills kind, row, column and item number. */
SketchIcon *NewLevelIcon(SketchIcon *prev);
/* Gives an icon chain back to the free icon list. */
void FreeLevelIcons(SketchIcon *first);
/* Forget the free icon list (its nodes went with the pool). */
void ResetLevelIcons(void);
/* Puts list in place of the free icon list and returns the list it replaced: work on
 * records of another pool (a library's) sets the project's free icons aside meanwhile, so
 * that no node of one pool is ever handed to the other. */
SketchIcon *SwapFreeIcons(SketchIcon *list);

extern int32_t ProjectModified;       // project data changed since the last save
extern int32_t PlacedItemsModified;   // placed items (paths ...) changed
extern int16_t ProjectConverted;      // 1 when the open project was upgraded on reading

/* The open project's path and its parts. */
extern char ProjectPath[260];
extern char ProjectDrive[3];
extern char ProjectFolder[256];
extern char ProjectName[256];

/* The per-user data folder (log, PROJECT.TMP, PROJECT.BKP), set at start-up. */
extern char UserDataDrive[3];
extern char UserDataFolder[256];
#endif

#endif
