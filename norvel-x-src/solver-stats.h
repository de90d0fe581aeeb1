// solver-stats: the run's counters of linear solver calls and iterations, printed at the
// end of a run. Owns only the counters; each solver adds to its own ones.
#ifndef NORVEL_SOLVER_STATS_H
#define NORVEL_SOLVER_STATS_H

/* One counter per line of the end-of-run statistics, named after the routine that
 * increments it ("calls to luf_sky_s()" is lufSkyS, "sa_pcg() iterations" saPcgIter). */
struct SolverStats {
  int lufSkyS;     // calls to luf_sky_s()
  int lusSkyS;     // calls to lus_sky_s()
  int lufSkyN;     // calls to luf_sky_n()
  int lusSkyN;     // calls to lus_sky_n()
  int lufGe;       // calls to luf_ge()
  int lusGe;       // calls to lus_ge()
  int saPcg;       // calls to sa_pcg()
  int saPcgIter;   // sa_pcg() iterations
  int saBcg;       // calls to sa_bcg()
  int saBcgIter;   // sa_bcg() iterations
  int saBcgRestarts;  // sa_bcg() restarts after a breakdown
  int saBcgDirect;    // systems sa_bcg broke down on, solved by the skyline instead
  int saSor;       // calls to sa_sor()
  int saSorIter;   // sa_sor() iterations
  // Contaminant set-ups whose matrix was bit-identical to the last one, so the factor was
  // kept. Not printed: "calls to luf_sky_n()" and "calls to luf_ge()" count every set-up,
  // kept or not, as the run log and the SIM file's counters always have.
  int factorsKept;
  // Species solved apart (mf-species), not printed either: the group systems solved, those
  // of them that factorised, and those that used another group's bit-identical factor. The
  // counters above count one set-up and one solve per system, split or not.
  int partSolves;
  int partFactors;
  int factorsShared;
};

extern SolverStats solverStats;

/* Sets every counter to 0 (start of a run). */
void solver_stats_reset();

#endif
