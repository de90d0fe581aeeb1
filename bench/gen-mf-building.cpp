// gen-mf-building: writes the contaminant-day project of bench-mf-day (a generated building,
// every seventh room starting at 1e-5 kg/kg of each species, 288 five-minute steps a day over
// steady airflows) for the reference comparison of mf-reference.sh.
//   gen-mf-building ZONES SPECIES SOLVER DAYS [STEP_S] > project.prj
// SOLVER: 0 skyline, 1 BiCG, 2 SOR (the trapezoid, gamma 0.5), or 3: the short time step
// transport with a step of STEP_S seconds (default 20; it must stay below every zone's
// flushing limit 2 M / S, or the engine stops).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen-building.h"

int main(int argc, char **argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s zones species solver days [step-seconds] > project.prj\n", argv[0]);
    return 2;
  }
  int zones = atoi(argv[1]), species = atoi(argv[2]), solver = atoi(argv[3]), days = atoi(argv[4]);
  int step = argc > 5 ? atoi(argv[5]) : 20;
  if (zones < 10 || species < 1 || solver < 0 || solver > 3 || days < 1 || days > 16 || step < 1 || step > 300) {
    fprintf(stderr, "%s: zones >= 10, species >= 1, solver 0..3, days 1..16, step 1..300 s\n", argv[0]);
    return 2;
  }
  // the plan of bench-mf-day
  int levels = zones <= 1000 ? 10 : zones <= 10000 ? 20 : 50;
  BuildingPlan plan{levels, zones / levels, 1, 0, 1};
  plan.species = species;
  plan.simMf = 2;
  plan.mfSlae = solver == 3 ? 0 : solver;
  plan.gamma = 0.5;
  plan.days = days;
  plan.seedEvery = 7;
  char *text = nullptr;
  size_t size = 0;
  FILE *mem = open_memstream(&text, &size);
  if (!mem || gen_building(mem, plan) < 0) return 1;
  fclose(mem);
  std::string prj(text, size);
  free(text);
  if (solver == 3) {
    // the short time step: the solver switch after "!mf_solver" and the step length
    const std::string head = "!mf_solver sim_1dz sim_1dd   celldx  sim_vjt udx\n     0";
    size_t at = prj.find(head);
    char hms[16];
    snprintf(hms, sizeof hms, "00:%02d:%02d", step / 60, step % 60);
    size_t t = prj.find("00:05:00 01:00:00");
    if (at == std::string::npos || t == std::string::npos) {
      fprintf(stderr, "%s: the generator's run control changed; update this program\n", argv[0]);
      return 1;
    }
    prj[at + head.size() - 1] = '1';
    prj.replace(t, 8, hms);
  }
  fwrite(prj.data(), 1, prj.size(), stdout);
  return ferror(stdout) ? 1 : 0;
}
