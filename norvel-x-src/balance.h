// balance: duct balancing (run type sim_af 2). Finds the duct fan that serves each
// balance terminal, then adjusts the terminals' balance coefficients and each fan's
// delivery until every terminal passes its design flow, and writes the ".bal" report the
// editor reads back (first line: a code 0..5 and why; its layout is balance-format's).
#ifndef NORVEL_BALANCE_H
#define NORVEL_BALANCE_H

#include "balance-format.h"
#include "heap.h"

struct AfLink;
struct AfNode;

/* One balance terminal's search for its fan (tag "terminal", pool "mb-block"). */
enum BalWalkState { BAL_WALKING = 0, BAL_AT_FAN = 1, BAL_AT_TERMINAL = 2 };
struct BalWalker {
  BalWalker *prev, *next;
  AfLink *terminal;   // the balance terminal's link (junction -> zone)
  AfLink *fan;        // the duct fan reached, or null
  AfNode *node;       // where the walker stands
  int dir;            // +1 supply (design flow above 0), -1 return
  int state;          // BalWalkState
  int moves;          // ducts walked; as many as there are ducts ends the walk (a loop)
  int finished;       // 1, 2, ...: the order in which walkers stopped at a fan or terminal
};

/* A fan and the balance terminals it serves (pool of the network). Vectors over 0..n:
 * pp the links ([0] the fan), sig the multiplier values the links read, Fd the design
 * flows (kg/s, [0] their sum), AdFd 2 A^2 / Fd^2 (m4 s2/kg2). */
struct BalDat {
  BalDat *next;
  int n;
  int mixed;          // supply and return terminals together
  AfLink *fan;
  AfLink **pp;
  float *sig;
  double *Fd;
  double *AdFd;
  int curveFan;       // the fan was a dct_fan: its curve a0..a3 (Pa against kg/s)
  float a[4];
};

/* The run type. mbPool is the driver's "mb-block" slot, which must be empty: the set-up
 * holds its walkers there and frees them. Returns 0 when the run may end normally (codes
 * 0, 1, 2; the report is then in the run's batch) and the code (3, 4, 5) when the set-up
 * stopped with an ERROR: a failed run whose ".bal" report is written whole and still open,
 * for the driver to keep alone (balance_keep_report) once it has dropped the other results. */
int duct_balance(BlockPool **mbPool);
/* Opens the report and finds the fan systems; 0 when balancing can start, else the code
 * of the failure report it wrote. Walkers come from pool. */
int balance_setup(BlockPool **pool);
/* Walks every walker of the list from its junction along the duct links (kind 1) of
 * afLinkList: a supply terminal against the flow, a return terminal with it, until it
 * reaches a duct fan or another terminal, or cannot move on. */
void balance_walk(BalWalker *walkers);
/* Logs and tests one fan system from its computed flows (Fc over 0..n, [0] their sum),
 * then updates its multipliers; 1 when every terminal is within the relative tolerance x. */
int balance_log(BalDat *sys, double *Fc, double x);
/* Speed ratio at which a dct_fan's curve meets its computed operating point; 1 at full
 * speed, 0 when none is found within seven halvings or doublings. */
float fan_operating_point(const BalDat *sys);
/* Writes "end", closes the report into the run's batch (it takes its name with the run's
 * other results) and records the balanced state: link maxima, one SIM step and day summary,
 * one database step. */
void balance_end(void);
/* Closes a report still open into the run's batch; FATAL "Could not write BAL file" when it
 * cannot be written whole. Nothing when none is open. */
void balance_keep_report(void);

/* The fan systems found by the last set-up, newest first. */
extern BalDat *balanceSystems;

#endif
