// check-ports: the checks' seams, each the real routine by default and replaceable by a
// test: a deleted level's building-check problems dropped, the icon-list check a project
// read runs, and the concentrations the run checks read from the open SIM file.
#ifndef NORVEL_CHECK_PORTS_H
#define NORVEL_CHECK_PORTS_H

#include <cstdint>

struct Level;

/* The defaults: check-problems, project-pack and sim-file's routines. */
void DropCheckProblems(Level *level);
int CheckIconList(void);
int read_zone_conc(int32_t nr, int ti, float *conc);

struct CheckPort {
  /* A deleted level's building-check problem entries go with it. */
  void (*dropLevel)(Level *level) = DropCheckProblems;
  /* The project's icon places: 0 when usable, else 1 after an ERROR. */
  int (*iconListCheck)(void) = CheckIconList;
  /* The mass fractions of SIM node simNode at step ti of the open SIM file (one per
   * contaminant): 1 when read whole. */
  int (*simNodeConc)(int32_t simNode, int ti, float *out) = read_zone_conc;
};
extern CheckPort checkPort;

#endif
