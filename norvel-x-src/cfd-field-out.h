// cfd-field-out: the written fields of the CFD zone: the cell-centre quantities prepared
// from the staggered solution, the Tecplot frames ".dat" and the binary slice records
// ".out", and the tangential velocities of the openings shown in them. The solver's
// velocity arrays are left exactly as found.
#ifndef NORVEL_CFD_FIELD_OUT_H
#define NORVEL_CFD_FIELD_OUT_H

#include <cstdio>

/* 1 until the first frame has written the labels and the geometry. */
extern int cfdTecLabels;

/* Creates (replaces) the Tecplot file; one that cannot be created is FATAL naming it. An
 * open one is closed first. */
FILE *cfd_dat_open(const char *path);
/* Closes the Tecplot file, checked (cfd_out_close); drop 1 closes it unchecked and removes it. */
void cfd_dat_close(int drop = 0);
/* Prepares the cell-centre fields and writes the contaminant balance; with a stream also
 * writes a frame (the labels and geometry when labels is set) and a ".out" record. A failed
 * write is FATAL naming the file. */
void cfd_write_tecplot(FILE *stream, int labels);
/* Appends a record of the slice cells to ".out" (named after the CFD base name), opening it
 * with its header first; ends the file with its trailer unless the run goes on in time. */
void cfd_write_out(void);
/* Closes an open ".out" without its trailer (end of the process), checked; drop 1 closes it
 * unchecked and removes it. */
void cfd_out_file_close(int drop = 0);

/* Completes the velocity components parallel to every opening face, in the velocity arrays
 * and their starred copies. */
void cfd_opening_velocities(void);

#endif
