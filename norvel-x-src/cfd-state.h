// cfd-state: the process-wide records of the zonal CFD model that are not fields: the
// coupling state with its coupled zones and paths, and the run-level values of one CFD run.
// The field arrays belong to cfd-store; filling the coupling records belongs to the coupling.
#ifndef NORVEL_CFD_STATE_H
#define NORVEL_CFD_STATE_H

#include <cstdint>
#include <cstdio>

#include "heap.h"

struct AfNode;
struct AfLink;
struct FlowElement;

enum { CFD_MAX_SPECIES = 5 };

/* One airflow path touching a coupled zone. The histories hold one value per coupling
 * pass, 1..cpl_max_iter + 1, and the contaminant passes' runs at 0. */
struct CouplingPath {
  CouplingPath *next;          // next path of the same zone
  AfLink *link;
  int16_t link_number;
  int bc_kind;                 // 0 mass flow, 1 pressure, 4 free opening
  int p_bc_type;               // 1 linear, 2 stagnation and static pressure
  int feedback;                // 1: the network takes the CFD pressure; 6: no feedback
  char cfd_id[16];             // CFD path ID of the path
  IdxVec<double> crate_prev, crate;   // mass fraction per coupled contaminant, kg/kg
  IdxVec<double> pcomputed, pused, mbefore, mafter, Plocal, Plocal1, ctmcoe, ctmexp, cfdetp;
  // The network's state at the last hand-over and the CFD results of the last run.
  FlowElement *own_element;    // the link's private copy of its element (pressure feedback)
  FlowElement *shared_element; // the element it replaced, put back when the coupling ends
  AfNode *zone_node, *other_node;
  float dh_zone, dh_other;     // height of the opening above the zone / other node, m
  float stack;                 // the link's stack term, negated when the zone is the to-node
  int direction;               // 0 inlet, 1 outlet, 3 no flow
  int cfd_reversed;            // 1 when the CFD flow runs against direction
  double dp, p_stack, p_wind;  // Pa
  double mult_saved;
  double F0, F1;               // kg/s
  float flow_net, flow_bc;     // kg/s
  double coef, expo, coef0, expo0;   // F0 = coef dp^expo
  double p_bc, p_bc_prev;      // Pa
  double m_net, m_cfd_raw, m_cfd;    // kg/s, + into the zone
  int cfd_index;               // position in the CFD inlet or outlet list
  int cfd_in_outlets;          // 1 when that list is the outlet list
  double p_ext_cfd, p_ext_prev, p_ext_last;
  double p_local_cfd, p_local_prev;
};

/* One coupled zone (the ambient mirror has the same layout). */
struct CfdZone {
  AfNode *node;
  CouplingPath *paths;
  float volume;                // m3
  double T, P, rho;            // K, Pa (gage), kg/m3
  int16_t node_number;
  int n_inlets, n_outlets;
  FILE *mon_file, *cmo_file;
};

/* The coupling as a whole; one per process. Until the coupling sets it up it describes a
 * steady, uncoupled run (cfd_state_reset). */
struct CouplingState {
  int cpl_active;
  int cpl_method;
  int cpl_ctm_mode;            // contaminant simulation type taken at set-up
  int cpl_restart;
  double cpl_tolerance;
  int cpl_max_iter;
  int cpl_out_freq;
  int cpl_pass_count;
  int cpl_iter;
  int cpl_ctm_iter;
  int cpl_converged;
  int cpl_pass;
  int cpl_ctm_pending;
  int cpl_ctm_done;
  int cpl_ctm_exchange;
  double cpl_time;             // s of the day
  int cpl_nctm;
  int cpl_species_on[CFD_MAX_SPECIES];   // flag of contaminant k at [k - 1]
  int cfd_af_steady;
  int cfd_af_first_unsteady;
  int cfd_ctm_steady;
  int cfd_read_var;
  int cpl_cpr_active;
  int cpl_report_level;
  int cfd_free_after_run;
  char cfd_base_name[4096];
  char cfd_drive[16];
  char cfd_dir[4096];
  BlockPool *cpl_pool;
  IdxVec<CfdZone> cpl_zones;
  int cpl_zone_count;
  CfdZone *cpl_ref_zone;
  IdxVec<int> cfdniter;        // 0..cpl_max_iter + 1
  FILE *cmo_file, *mon_file, *cpr_file;
  int cpr_writing;             // the ".cpr" file was created for this run's records
  // The engine's own contaminant solution as the coupling leaves it: its contaminant
  // simulation type and whether its trace system is solved (off for methods 2 and 3 until
  // the airflow coupling has ended).
  int eng_sim_mf;
  int eng_trace_on;
};

/* Run-level values of the CFD model. */
enum CfdFalseStep { DTF_U, DTF_V, DTF_W, DTF_T, DTF_5, DTF_6, DTF_C, CFD_FALSE_STEPS };
struct CfdRunValues {
  int cfd_first_run;           // 1: fields and residual references start from scratch
  int cfd_niter;               // iterations of the current run; its parity picks the sweep direction
  int cfd_maxit;               // iteration limit
  int cfd_maxit_saved;         // the limit as read, restored after an accelerated stage
  double falseDt[CFD_FALSE_STEPS];   // false time steps, s (1e30: none)
  int MONI, MONJ, MONK;        // monitoring cell, node numbering
  int solv;                    // run control: 0 line sweeps, otherwise multigrid
  int smooth;                  // run control: 0 point Gauss-Seidel smoother, otherwise line sweeps
};

extern CouplingState cpl;
extern CfdRunValues cfdRun;

/* Both records back to a steady, uncoupled, fresh run with line sweeps; the coupling's block
 * pool is released (the fields are not: cfd_free first). */
void cfd_state_reset(void);
/* Zero-filled record of n bytes from the coupling's block pool ("cplms-block", made on first
 * use): schedule entries and coupling records; a record larger than the pool's blocks gets
 * a block of its own. Freed with the pool by cfd_state_reset. */
void *cpl_alloc(size_t n, const char *tag);

#endif
