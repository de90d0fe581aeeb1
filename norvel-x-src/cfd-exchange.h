// cfd-exchange: the boundary values that cross between the airflow network and the CFD zone:
// the network's state at each coupled opening (outnorvel), the CFD openings made from it
// while the CFD input is read (incfd), the CFD results back into the coupling records
// (outcfd), the coupling restart file ".cpr" and the line reader of the coupling's text files.
#ifndef NORVEL_CFD_EXCHANGE_H
#define NORVEL_CFD_EXCHANGE_H

#include <cstdio>

#include "cfd-input.h"

/* The solved network into the coupling paths; writes the pass table to ".cmo". Always 1;
 * an element kind that cannot be coupled is FATAL. */
int outnorvel(void);
/* Reads the opening blocks of the coupled zone from the CFD input (f positioned after the
 * opening counts, *line the last line read) into the case's openings, with the boundary
 * values of the coupled paths; sets TREF, TINIT and RHO of the CFD input. Always 1; a block
 * or a path without its partner is FATAL naming the ID and the file. */
int incfd(FILE *f, const char *path, int *line, CfdCase &c);
/* The CFD run's results at the openings into the coupling paths. */
void outcfd(void);
/* Writes one restart record per coupling path to f. */
void cpl_write_cpr(FILE *f);
/* One line of f without its line end (carriage returns dropped) into buf of len bytes:
 * buf, or null at the end of the file. A last line without a line end is returned. A line
 * of more than len - 2 characters is FATAL "Buffer overflow: " with what was read. With
 * len <= 0 nothing is read and an empty text comes back. */
char *cpl_getline(FILE *f, char *buf, int len);

#endif
