// path-store: the names under which the air-handling systems and their points use the
// path list; each is the path list's own operation (paths).
#ifndef NORVEL_PATH_STORE_H
#define NORVEL_PATH_STORE_H
#include <cstdint>

#include "paths.h"

/* Slot n holds rec (an existing record keeps its address). Returns the stored record. */
inline FlowPath *StorePathRecord(const FlowPath *rec, int32_t n) { return PutPath(rec, n); }
/* rec numbered count + 1 on the current level and stored. Returns the number. */
inline int32_t AddPathRecord(FlowPath *rec) { return AddPath(rec); }
/* Path n into out; 0 copied, 1 after the ERROR "Could not get path " (out unchanged). */
inline int GetPathRecord(FlowPath *out, int32_t n) { return GetPath(out, n); }
/* A cleared record with the defaults of a new path at (row, col) of the current level. */
inline void PathRecordDefaults(FlowPath *p, int row, int col) { DefaultPathAt(p, row, col); }

#endif
