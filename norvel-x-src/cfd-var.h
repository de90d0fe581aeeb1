// cfd-var: the CFD field restart file ".var": no header; for i = 1..NI, j = 1..NJ, k = 1..NK
// (k fastest) six little-endian doubles U, V, W, P, T, VIS, written and read field by field.
#ifndef NORVEL_CFD_VAR_H
#define NORVEL_CFD_VAR_H

#include <cstdint>

#include "mem-report.h"

enum { CFD_VAR_FIELDS = 6, CFD_VAR_RECORD_BYTES = 8 * CFD_VAR_FIELDS };

/* Bytes of a ".var" file for the current grid (NI x NJ x NK records). */
int64_t cfd_var_bytes(void);
/* Writes U, V, W, P, T and VIS of the current grid to path; a file that cannot be created or
 * written is FATAL naming it. */
void cfd_var_write(const char *path);
/* Reads path into the six fields given (in file order: U, V, W, P, T, VIS, or the previous
 * level's fields). 0 when the file does not exist (nothing changed); 1 when read. A file whose
 * size is not the grid's is FATAL naming it, its size and the size needed, before any field
 * changes; so is one holding a value that is not finite (naming the field and node), and a
 * failed read. */
int cfd_var_read(const char *path, Idx3d<double> *const fields[CFD_VAR_FIELDS]);

/* The engine's coupled run keeps its field file apart until the run's results are kept, so
 * that a run that does not end leaves the field file of an earlier run as it was. With
 * pending on, cfd_var_write writes "<path>.tmp" and cfd_var_read reads that copy of a path
 * this run wrote; cfd_var_keep adds it to the run's batch, where it takes the path's own name
 * with the run's other results (a special file at that name is FATAL naming both),
 * cfd_var_discard removes it. Off (cfd-run, which stages its
 * outputs itself): the path. cfd_var_pending(0) forgets what was written. */
void cfd_var_pending(int on);
class OutputBatch;
void cfd_var_keep(OutputBatch &batch);
void cfd_var_discard(void);

#endif
