// cfd-run: the zonal CFD model on its own. Reads CASE.CFD as a standalone case (openings and
// air from the file), runs it once as a steady, uncoupled run from a fresh start and writes
// beside the case: CASE.bal (the progress lines), CASE.mon, CASE.xlog (the input's log lines)
// and CASE.var, and the output files CASE.dat (one Tecplot frame), CASE.out (one slice record
// and its trailer), CASE.ret and, when the case asks for it, CASE.ewc. With --species N
// (0..5) the run also solves N contaminants on the converged flow: each opening brings the
// mass fractions that follow the temperature on its boundary line (missing ones 0), each flux
// wall the sources its lines give. Exit status 0 when the run ended (converged or at the iteration limit),
// 2 after a FATAL report (a diverged run among them), 1 on a usage error. A run that ends on
// a FATAL removes every file it began except CASE.xlog, which keeps the report.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-log.h"
#include "cfd-outfile.h"
#include "cfd-output.h"
#include "cfd-state.h"
#include "cfd-store.h"
#include "shell-env.h"
#include "error-trap.h"

namespace {

int usage(const char *why) {
  fprintf(stderr, "cfd-run: %s\nusage: cfd-run [--solv N] [--smooth N] [--species N] CASE.CFD\n", why);
  return 1;
}

/* A whole non-negative decimal number, or -1. */
int count(const char *text) {
  if (!text || !*text) return -1;
  errno = 0;
  char *end;
  long v = strtol(text, &end, 10);
  if (*end || errno || v < 0 || v > 1000000) return -1;
  return (int)v;
}

/* The run's own files begun so far (the output files' registry keeps the others). */
std::vector<std::string> begun;

/* The exit of a FATAL report: nothing this run began may pass for a result. */
[[noreturn]] void failedRun(int status) {
  for (const std::string &p : begun) remove(p.c_str());
  for (const std::string &p : cfd_out_created()) remove(p.c_str());
  exit(status);
}

}  // namespace

int main(int argc, char **argv) {
  int solv = 0, smooth = 0, species = 0;
  const char *casePath = nullptr;
  for (int a = 1; a < argc; a++) {
    const char *arg = argv[a];
    if (!strcmp(arg, "--species")) {
      species = count(a + 1 < argc ? argv[a + 1] : nullptr);
      if (species < 0 || species > CFD_MAX_SPECIES) return usage("a number of contaminants 0..5 must follow --species");
      a++;
    } else if (!strcmp(arg, "--solv") || !strcmp(arg, "--smooth")) {
      int v = count(a + 1 < argc ? argv[a + 1] : nullptr);
      if (v < 0) return usage("a count of 0 or more must follow --solv and --smooth");
      (!strcmp(arg, "--solv") ? solv : smooth) = v;
      a++;
    } else if (arg[0] == '-' && arg[1]) {
      return usage("unknown option");
    } else if (casePath) {
      return usage("only one case file");
    } else {
      casePath = arg;
    }
  }
  if (!casePath) return usage("no case file");
  // The base name: the case path without its extension.
  std::string base(casePath);
  size_t dot = base.find_last_of('.'), sep = base.find_last_of("/\\");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.erase(dot);
  if (base.size() >= sizeof cpl.cfd_base_name) return usage("case path too long");

  cfd_state_reset();
  cfdRun.solv = solv;
  cfdRun.smooth = smooth;
  cpl.cpl_nctm = species;
  cpl.cpl_ctm_exchange = species > 0;
  for (int n = 0; n < species; n++) cpl.cpl_species_on[n] = 1;
  cfd_output_hooks_install();
  snprintf(cpl.cfd_base_name, sizeof cpl.cfd_base_name, "%s", base.c_str());
  cfd_run_input_path(casePath);
  // Open the case first, so that a missing case leaves no files behind.
  FILE *probe = fopen(casePath, "rb");
  if (!probe) {
    errorReport(FATAL, __FILE__, __LINE__, "Unable to locate input file ", casePath, "");
    return 2;
  }
  fclose(probe);
  errExitHook = failedRun;
  xlog = fopen((base + ".xlog").c_str(), "w");
  errLogFile = &xlog;
  begun = {base + ".mon", base + ".bal"};
  cpl.mon_file = fopen(begun[0].c_str(), "w");
  if (!xlog || !cpl.mon_file || !cfd_log_open(begun[1].c_str()))
    errorReport(FATAL, __FILE__, __LINE__, "Unable to create the run files beside ", casePath, "");
  cfd_run(0);
  cfd_monitor_var();   // the ".mon" line and the ".var" fields of a steady run
  begun.push_back(base + ".var");
  const int converged = cfdRes.ratio <= cfdInp.FLOWTOL;
  cfd_print("%s after %d iterations, continuity ratio %.3e\n",
            converged ? "Converged" : "Iteration limit reached", cfdRun.cfd_niter, cfdRes.ratio);
  cfd_output_close();
  cfd_run_close();
  fclose(cpl.mon_file);
  cpl.mon_file = nullptr;
  cfd_free();
  fclose(xlog);
  xlog = nullptr;
  return 0;
}
