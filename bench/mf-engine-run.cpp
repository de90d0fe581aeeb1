// mf-engine-run: one whole engine run of a project (the engine's own entry, nx_main, in this
// process, its console output discarded), then one line of figures appended to FIGURES:
//   cpu=S wall=S read=S prepare=S setup=S steps=S write=S luf_sky_n=N kept=N
//   bicg=N bicg_iter=N sor=N sor_iter=N peak_kB=N status=N
// cpu is the processor time of the whole process (user + system), the phases are the
// engine's own processor-time phase clock; peak_kB the process's peak resident memory.
//   mf-engine-run PROJECT.prj FIGURES.txt
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine-shell.h"
#include "run-phases.h"
#include "solver-stats.h"

static double seconds(const timeval &t) { return (double)t.tv_sec + 1e-6 * (double)t.tv_usec; }

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s project.prj figures.txt\n", argv[0]);
    return 2;
  }
  FILE *out = fopen(argv[2], "a");
  if (!out) {
    fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 2;
  }
  int quiet = open("/dev/null", O_WRONLY);
  if (quiet >= 0) {
    dup2(quiet, 1);
    dup2(quiet, 2);
  }
  auto t0 = std::chrono::steady_clock::now();
  char arg0[] = "norvel-x";
  std::string arg1 = argv[1];
  char *args[] = {arg0, &arg1[0], nullptr};
  int status = nx_main(2, args);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  const double *c = runPhaseCpuSeconds;
  const SolverStats &s = solverStats;
  fprintf(out,
          "cpu=%.3f wall=%.3f read=%.3f prepare=%.3f setup=%.3f steps=%.3f write=%.3f luf_sky_n=%d kept=%d "
          "bicg=%d bicg_iter=%d sor=%d sor_iter=%d peak_kB=%ld status=%d\n",
          seconds(u.ru_utime) + seconds(u.ru_stime), wall, c[RUN_PHASE_READ], c[RUN_PHASE_PREPARE],
          c[RUN_PHASE_SETUP], c[RUN_PHASE_SOLVE], c[RUN_PHASE_WRITE], s.lufSkyN, s.factorsKept,
          s.saBcg, s.saBcgIter, s.saSor, s.saSorIter, u.ru_maxrss, status);
  return fclose(out) == 0 && status == 0 ? 0 : 1;
}
