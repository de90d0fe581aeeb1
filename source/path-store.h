// path-store: the path list operations the air-handling systems and their points use
// (store at a number, append, copy out, the defaults of a new path at a cell).
#ifndef NORVEL_PATH_STORE_H
#define NORVEL_PATH_STORE_H
#include <cstdint>

struct FlowPath;

/* Slot n holds rec (an existing record keeps its address). Returns the stored record. */
FlowPath *PutPath(const FlowPath *rec, int32_t n);
/* rec numbered count + 1 on the current level and stored. Returns the number. */
int32_t AddPath(FlowPath *rec);
/* Path n into out; 0 copied, 1 after the ERROR "Could not get path " (out unchanged). */
int GetPath(FlowPath *out, int32_t n);
/* A cleared record with the defaults of a new path at (row, col) of the current level. */
void DefaultPathAt(FlowPath *p, int row, int col);

#endif
