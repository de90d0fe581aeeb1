// area-delete: wall and area deletion (not yet built: nothing is deleted).
#include "area-delete.h"

DeletionOptions deletionOptions = {};
int (*AskDeletionOptions)(int *levels) = nullptr;

int DeleteWallAtCursor(int) { return 1; }
void DeleteSelectedRegion(const int *) {}
