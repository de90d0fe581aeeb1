// cfd-couple: one zone of the airflow network replaced by the zonal CFD model. Owns the
// set-up of the coupled zone and its paths (records in cfd-state) and the passes the engine
// calls from its steady initialisation and its time step; each pass writes its boundary
// values into the network's records (afCfdBoundaries), which the link pressures and the
// contaminant assembly read. The hand-over to the CFD model is cfd-exchange's; the model
// itself is reached only through the operation table cfdModel.
#ifndef NORVEL_CFD_COUPLE_H
#define NORVEL_CFD_COUPLE_H

#include "heap.h"

/* What the coupling needs of the CFD model. A null run means the model is not in this
 * build: set-up then refuses every coupled project. */
struct CfdModelOps {
  int (*run)(int mode);            // one CFD run (mode 1: coupled); 0 done, 1 failed
  void (*monitorOut)(void);        // after a coupled contaminant run: ".mon" line, frames
  void (*monitorVar)(void);        // after a coupled airflow run: ".mon" line, ".var" file
  void (*openTecplot)(const char *path);   // the ".dat" frames file, when not yet open
  void (*closeFiles)(int remove);  // the model's own output files (".bal", ".ret", ".dat")
};
extern CfdModelOps cfdModel;

/* Set-up from the run control (cfd, cfdcnvg, var, maxi, dtcmo, solv, smooth) and the run
 * mode; every refusal is FATAL. Method 0 leaves the coupling off. */
void cfd_couple_init(void);
/* Airflow coupling pass after a network solve: 1 when the network must be solved again. */
int cfd_couple_af(void);
/* Contaminant coupling pass after a trace solve: 1 when it must be solved again. */
int cfd_couple_ctm(void);
/* Flags word of the coupled zone's node (9: its concentrations are given). */
void cfd_zone_flags(unsigned flag);
/* Writes the boundary values of the current pass into the network's records
 * (afCfdBoundaries): the pressure feedback of the coupled openings while a pass lasts, the
 * CFD zone's contaminant outflow into its neighbours while the contaminants are exchanged.
 * Each pass ends with it; the airflow solve and the contaminant assembly only read them. */
void cfd_couple_write_links(void);
/* The coupled zone's mass fractions: mode 0 zero, 1 the CFD monitoring cell's values. */
void cfd_zone_conc(int mode);
/* 0 while the coupling keeps the engine's own trace solution off. */
int cfd_engine_trace_on(void);
/* Releases the coupling records, the CFD model's storage and closes the coupling files
 * (kept); the links get their shared elements back. */
void cfd_couple_free(void);

#endif
