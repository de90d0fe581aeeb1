// mf-system: the default solver's contaminant balances: assembly of K and e (links and filters,
// reactions, sources and sinks), the theta-method step, the steady solves and the hooks of the
// clock and time loop. Structure and numbering are mat-set's; node moves are node-help's.
#ifndef NORVEL_MF_SYSTEM_H
#define NORVEL_MF_SYSTEM_H

#include "mat-set.h"
#include "source-sink-models.h"

/* Set (MF_RELOAD_ALL) when node mass fractions were changed outside the solver: each
 * system's next first-pass fill takes x from the nodes' start-of-step values and its start
 * masses from the nodes' (mass0), then clears its own bit. One bit per system, so that the
 * non-trace system's fill does not use up the trace system's reload. */
enum { MF_RELOAD_NONTRACE = 1, MF_RELOAD_TRACE = 2, MF_RELOAD_ALL = 3 };
extern int mf_reload;

/* The systems of the run (null when absent), attached by the matrix set-up: the default
 * solver's non-trace and trace systems, or the combined system of all species that the
 * CVODE solver integrates. */
extern MfMat *mfNonTrace, *mfTrace, *mfCombined;
void mf_attach(MfMat *nonTrace, MfMat *trace, MfMat *combined = nullptr);
/* The transport module's entries of the steady initialisation's table (sim-ops): the
 * steady initialisation and every step's controls call this module and the schedules
 * through them. mf_free_run releases the model, filter and schedule state at the end. */
void mf_ops_nontrace_gas(void);     // normalise non-trace mass fractions, node gas constants
void mf_ops_nontrace_steady(void);  // fill and solve the steady non-trace system
void mf_ops_nontrace_init(void);    // fill the non-trace system with the initial state
int mf_ops_trace_steady(void);      // fill (steady contaminants: solve, returning 1) the trace system
void mf_ops_start_masses(void);     // the systems' start masses (M) from the nodes' air masses
void mf_ops_schedules(int dayType, int32_t t);
void mf_free_run(void);

/* The lists of the default solver's non-trace and trace systems (run-lists). */
CssSet mf_set_nontrace(void);
CssSet mf_set_trace(void);
CssSet mf_set_all(void);   // every species' lists: CVODE's combined system

/* Equation numbering and structure of the terms beyond the links, for the system set-up.
 * mf_number_zone_stores numbers the stores of the given zone that have no number yet (the
 * boundary-layer stores, then the deposition stores) from next + 1 and returns the last
 * number used; a null zone numbers every store without a number (renumbering order).
 * mf_store_reset clears the numbers; mf_store_renumber maps the stores' and their zones'
 * numbers through perm. mf_extra_structure, once every node is numbered, gives each store
 * its zone's equation of its species and adds the store-zone pairs and every reaction entry
 * (product row, source column) of nodes with a volume and reactions in species [s0, s1). */
void mf_store_reset(BlsNode *bls, DvrNode *dvr);
int mf_number_zone_stores(const AfNode *zone, BlsNode *bls, DvrNode *dvr, int next);
void mf_store_renumber(const IdxVec<int> &perm, BlsNode *bls, DvrNode *dvr);
int mf_store_count(BlsNode *bls, DvrNode *dvr);
void mf_extra_structure(const IdxVec<SpCol *> &heads, BlockPool **pool, BlsNode *bls, DvrNode *dvr, int s0,
                        int s1);

/* Clears K and e and adds every term for species s0..s1-1, the source models run for a step
 * of dt seconds (0 steady); returns 1. In the time loop (ch) the link and reaction terms of
 * the last assembly are kept while the airflow state and every value they read hold. */
int mf_assemble(MfMat *mf, const CssSet &set, int s0, int s1, float dt,
                const StepChanges &ch = StepChanges::outside());
/* The CFD zone's outflow into its neighbours as sources (kg/s) of species s0..s1-1, from the
 * boundary values the coupling wrote into its links (part of mf_assemble). */
void mf_add_cfd_outflow(const IdxVec<double> &rhs, int s0, int s1);
/* The links' transport terms of species s0..s1-1 (part of mf_assemble), at the entries of
 * K found once after the set-up. */
void mf_path_terms(MfMat *mf, int s0, int s1);
/* A and b of one step: (M - theta dt K_new) x_new = M x_old + (1 - theta) dt (K_old x_old
 * + e_old) + theta dt e_new, with identity rows for fixed nodes and steady rows for nodes
 * without air mass. first: the first pass of the step (the later passes reuse ic); dt: the
 * step (s). */
void mf_fill(MfMat *mf, const CssSet &set, int s0, int s1, int first, float dt,
             const StepChanges &ch = StepChanges::outside());
/* One step of dt seconds of the non-trace species (species 0 takes the remainder) and of
 * the trace species: fill, solve, scatter, check; the non-trace step updates R and the air
 * mass. */
void solve_Mfn(MfMat *mf, int first, float dt, const StepChanges &ch = StepChanges::outside());
void solve_Mft(MfMat *mf, int first, float dt, const StepChanges &ch = StepChanges::outside());

/* Steady solves: assemble K and e, load M and x (the non-trace one with species 0 as the
 * remainder); A = K, b = -e with identity rows where the diagonal is 0. The fills run the
 * source models for dt seconds: 0 at the steady start, the run's step when a restart
 * rebuilds the terms of its saved state. */
void mf_steady_fill_n(MfMat *mf, float dt);
void mf_steady_fill_t(MfMat *mf, float dt);
/* The combined system (CVODE) assembled at the nodes' present state: its terms, and the nodes'
 * net air sources of the non-trace species. */
void mf_fill_combined(MfMat *mf, float dt);
void mf_steady_system(MfMat *mf);
/* Fill, system, solve and scatter of a steady system (R updated for the non-trace one). */
void mf_steady_solve_n(MfMat *mf);
void mf_steady_solve_t(MfMat *mf);

/* Zones' net non-trace source rates for the airflow balance (before the airflow solve), the
 * source models run for a step of dt seconds. */
void mf_net_sources(float dt);
/* The same rates in the present state, for an airflow solved outside a step's assembly (the
 * steady initialisation's, a CVODE step's with steady airflow): what the sources give now (a
 * steady evaluation, dt 0), no model started by it and nothing of their state kept but the
 * rates. A non-trace source is air that enters its zone: the network must carry it out
 * again, or a steady airflow keeps a balance that the species do not (the remainder species
 * would lose what the source brings). */
void mf_net_sources_now(void);
/* Steady airflow: the initialisation's airflow stands for the run, except that the air the
 * non-trace sources add is carried out by it. When the nodes' net air sources (as the last
 * assembly or mf_net_sources set them) are not those the last airflow fill counted, or (in a
 * run with non-trace source/sink instances) a link's multiplier is not the one it counted,
 * the steady airflow is solved again with them (and the gage pressures derived). Returns the
 * step changes made (STEP_AIRFLOW | STEP_GAGE), 0 when nothing was solved. Does nothing with
 * transient airflow (each step solves it) or without non-trace species. */
unsigned mf_steady_airflow_follows_sources(void);
/* After a step of dt seconds: released and removed totals of both species sets and the
 * filter accounting. */
void mf_step_end(float dt);
/* End of run: "Final boundary layer concentrations:" (kg/kg) and "Final
 * deposition/resuspension surface concentrations:" (kg/m2) of every sink store of the
 * solver lists, each table only when such stores exist. */
void mf_list_final_stores(FILE *log);

#endif
