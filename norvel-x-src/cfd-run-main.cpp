// cfd-run: the zonal CFD model on its own. Reads CASE.CFD as a standalone case (openings and
// air from the file), runs it once as a steady, uncoupled run from a fresh start and writes
// beside the case: CASE.bal (the progress lines), CASE.mon, CASE.xlog (the input's log lines)
// and CASE.var, and the output files CASE.dat (one Tecplot frame), CASE.out (one slice record
// and its trailer), CASE.ret and, when the case asks for it, CASE.ewc. With --species N
// (0..5) the run also solves N contaminants on the converged flow: each opening brings the
// mass fractions that follow the temperature on its boundary line (missing ones 0), each flux
// wall the sources its lines give. Exit status 0 when the run ended (converged or at the iteration limit),
// 2 after a FATAL report (a diverged run among them), 1 on a usage error and after a stop.
// Every output but the log is written under its name and ".tmp" and takes its own name only
// when the run has ended and all were closed whole; a run that ends on a FATAL or is stopped
// (SIGINT, SIGTERM, SIGHUP: taken between iterations) removes what it began and leaves the
// outputs of an earlier run as they were; CASE.xlog keeps the report. Before anything is
// created or removed, the case and its CASE.UCD are compared by file identity with every file
// the run may write (a case named CASE.dat would be emptied by its own run): a clash is
// refused, naming both, with status 2, and so is a FIFO, a device, a socket or a folder at any
// of those names ("Not a regular file, not written: PATH"), left as it is, and an earlier output
// marked read-only ("Output file is read-only: PATH; ..."). A stop while the outputs take
// their names waits for them: status 1, every output new, as in the engine. CASE.lock holds
// the case's outputs for the run: a second run of the same case meanwhile is refused with
// status 2, touching nothing.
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
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "result-kinds.h"
#include "run-clash.h"
#include "run-lock.h"
#include "shell-env.h"
#include "sim-dialog-state.h"
#include "stop-signal.h"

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

/* The outputs written under a temporary name until the run has ended: the case's rows of the
 * CFD outputs but its log. */
std::vector<const char *> stagedOutputs(void) {
  std::vector<const char *> out;
  for (int i = 0; i < CfdOutputKindCount; i++)
    if ((CfdOutputKinds[i].writers & CFD_OUT_CASE) && CfdOutputKinds[i].kind != RESULT_FILE_LOG)
      out.push_back(CfdOutputKinds[i].extension);
  return out;
}
const char *const MON = "CFD monitoring (mon) file";

/* The case's base name (its path without the extension) and its ".mon" output. */
std::string base, monPath;

/* The end of a run that did not end well (a FATAL report, a stop): every output it began is
 * closed unchecked and removed, the earlier outputs under their own names stay, the lock is
 * let go; the log keeps the report. */
[[noreturn]] void endUnfinished(int status) {
  cfd_output_close(1);
  cfd_run_close(1);
  cfd_out_drop(cpl.mon_file, monPath.c_str());
  cfd_out_discard_staged();
  run_lock_release();
  if (xlog) fclose(xlog);
  xlog = nullptr;
  fflush(stdout);
  exit(status);
}

/* A stop asked by a signal ends the run as a stop (status 1). */
void stopPoll(void) {
  if (!simQuitFlag.load()) return;
  const char *text = "Run stopped by a signal: the outputs it began are removed, an earlier run's are left as they were";
  fprintf(stderr, "%s\n", text);
  if (xlog) fprintf(xlog, "%s\n", text);
  endUnfinished(1);
}

/* Every file the run may write or remove. */
std::vector<RunFileName> runOutputs(void) {
  std::vector<RunFileName> outputs = {{"run log", base + ".xlog"}, {"lock", base + ".lock"},
                                      {"commit record", outputRecordName(base)}};
  for (const char *ext : stagedOutputs()) {
    outputs.push_back(RunFileName{"output", base + ext});
    outputs.push_back(RunFileName{"temporary output", cfd_out_staged_name(base + ext)});
    outputs.push_back(RunFileName{"output kept aside", outputAsideName(base + ext)});
  }
  return outputs;
}

/* The records of the projects whose coupled zone this case may be: "<project>.keep" beside
 * the case for each "<project>_" its name begins with. Each one present is recovered as the
 * engine would, under that project's lock (taken for that moment); 0 when none is in the way,
 * otherwise the status to end with (the message said). */
int recoverProjects(void) {
  const size_t sep = base.find_last_of("/\\");
  const size_t start = sep == std::string::npos ? 0 : sep + 1;
  for (size_t at = base.find('_', start); at != std::string::npos; at = base.find('_', at + 1)) {
    if (at == start) continue;
    const std::string project = base.substr(0, at);
    const ProjectRecovery r = outputRecoverProject(project);
    if (r.busy) {
      fprintf(stderr, "cfd-run: A run of the project %s is in progress (%s is held); nothing was run\n",
              project.c_str(), r.lock.c_str());
      return 2;
    }
    if (!r.start.text.empty()) fprintf(stderr, "cfd-run: %s\n", r.start.text.c_str());
    if (r.start.severity == FATAL) return 2;
  }
  return 0;
}

/* A FIFO, a device, a socket or a folder at one of the run's output names (its log and lock
 * among them) is refused before anything is touched and left as it is (status 2); 0 when
 * none is. */
int refuseSpecialOutputs(void) {
  for (const RunFileName &f : runOutputs()) {
    FileIdentity id;
    const int kind = entryIdentity(f.path.c_str(), &id);
    // The commit record is made new by each commit: a link at its name is someone else's.
    if (f.what == "commit record" && kind != ENTRY_NONE && kind != ENTRY_FILE) {
      fprintf(stderr, "cfd-run: %s\n", outputRecordNotRegular(f.path).c_str());
      return 2;
    }
    if (existsNotRegular(f.path.c_str())) {
      fprintf(stderr, "cfd-run: Not a regular file, not written: %s\n", f.path.c_str());
      return 2;
    }
    if (!outputNameFits(f.path.c_str())) {
      fprintf(stderr, "cfd-run: The file name is too long for its folder: %s; nothing was run; give the case a "
              "shorter name\n", f.path.c_str());
      return 2;
    }
    // (Windows) an output another program holds open could not be replaced at the end.
    if (f.what != "lock" && fileHeldOpen(f.path.c_str())) {
      fprintf(stderr, "cfd-run: Output file held open by another program: %s; nothing was run; close it there and "
              "run the case again\n", f.path.c_str());
      return 2;
    }
    // An output the user marked read-only is theirs to keep: refused as in the engine.
    if (f.what == "output" && fileMarkedReadOnly(f.path.c_str())) {
      fprintf(stderr, "cfd-run: Output file is read-only: %s; nothing was run; make it writable or remove it and run "
              "the case again\n", f.path.c_str());
      return 2;
    }
  }
  return 0;
}

/* The case or its schedules among the files the run may write or remove: refused, naming
 * both, before anything is touched (status 2); 0 when none is. */
int refuseClash(const char *casePath) {
  std::vector<RunFileName> inputs = {{"CFD case", casePath}, {"CFD boundary schedules", base + ".UCD"}};
  std::vector<RunFileName> outputs = runOutputs();
  int o = -1, i = run_files_clash(inputs, outputs, &o);
  if (i < 0) return 0;
  fprintf(stderr,
          "cfd-run: the %s file %s is also the %s file %s of this run, which would overwrite or remove it: "
          "nothing was run; rename the case\n",
          inputs[(size_t)i].what.c_str(), inputs[(size_t)i].path.c_str(), outputs[(size_t)o].what.c_str(),
          outputs[(size_t)o].path.c_str());
  return 2;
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
  base = casePath;
  size_t dot = base.find_last_of('.'), sep = base.find_last_of("/\\");
  if (dot != std::string::npos && (sep == std::string::npos || dot > sep)) base.erase(dot);
  if (base.size() >= sizeof cpl.cfd_base_name) return usage("case path too long");
  monPath = base + ".mon";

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
  if (int st = refuseClash(casePath)) return st;
  if (int st = refuseSpecialOutputs()) return st;
  const std::string lock = base + ".lock";
  switch (run_lock_acquire(lock.c_str())) {
    case RUN_LOCK_BUSY:
      errorReport(FATAL, __FILE__, __LINE__, "Another run of this case is in progress (", lock.c_str(),
                  " is held); its output files are left alone", "");
      return 2;
    case RUN_LOCK_FAILED:
      errorReport(WARNING, __FILE__, __LINE__, "Could not create the lock file ", lock.c_str(),
                  "; a second run of this case would not be refused", "");
      break;
    default:
      break;
  }
  // A project whose coupled zone writes this case's outputs ("<project>_<zone>") keeps them
  // in its own commit: a record of it cut short is undone first, under the project's lock.
  if (int st = recoverProjects()) {
    run_lock_release();
    return st;
  }
  // A commit of this case's outputs cut short by a kill is undone under the lock, before any
  // work file is made; anything left at an aside name then is not this run's.
  std::vector<std::string> outputs = {base + ".xlog"};
  for (const char *ext : stagedOutputs()) outputs.push_back(base + ext);
  const OutputStart start = outputBatchStart(outputRecordName(base), outputs, "output", run_lock_held());
  const std::string recovery = start.text;
  if (!recovery.empty()) fprintf(stderr, "cfd-run: %s\n", recovery.c_str());
  if (start.severity == FATAL) {
    run_lock_release();
    return 2;
  }
  const std::string refused = outputStartRefusal(start, "output");
  if (!refused.empty()) {
    fprintf(stderr, "cfd-run: %s\n", refused.c_str());
    run_lock_release();
    return 2;
  }
  errExitHook = endUnfinished;
  stop_signal_install();
  cfdFlowHooks.stopPoll = stopPoll;
  cfd_out_stage(1);
  // Every file made new: a link at a name is replaced, never written through.
  xlog = cfd_out_open(base + ".xlog", "w");
  errLogFile = &xlog;
  cpl.mon_file = cfd_out_open(cfd_out_name(monPath.c_str()), "w");
  if (!xlog || !cpl.mon_file || !cfd_log_open((base + ".bal").c_str()))
    errorReport(FATAL, __FILE__, __LINE__, "Unable to create the run files beside ", casePath, "");
  if (!recovery.empty()) fprintf(xlog, "%s\n", recovery.c_str());
  stopPoll();
  cfd_run(0);
  cfd_monitor_var();   // the ".mon" line and the ".var" fields of a steady run
  const int converged = cfdRes.ratio <= cfdInp.FLOWTOL;
  cfd_print("%s after %d iterations, continuity ratio %.3e\n",
            converged ? "Converged" : "Iteration limit reached", cfdRun.cfd_niter, cfdRes.ratio);
  // From here to the end a stop only raises the request (nothing below looks at it): the run
  // is either stopped before its outputs are closed or ends whole. A third signal still ends
  // it at once, as a close that never returns may need.
  stopPoll();
  cfdFlowHooks.stopPoll = nullptr;
  cfd_output_close();
  cfd_run_close();
  cfd_out_close(cpl.mon_file, monPath.c_str(), MON);
  cfd_free();
  const std::string logPath = base + ".xlog";
  cfd_out_close(xlog, logPath.c_str(), "run log (xlog) file");
  cfd_out_commit(nullptr, outputRecordName(base));
  run_lock_release();
  // A stop that came while the outputs took their names waited for them: every output is this
  // run's, and the run ends as a stop all the same, as the engine's does.
  if (simQuitFlag.load()) {
    const char *text = "Run stopped by a signal while its outputs took their names: every output is this run's";
    fprintf(stderr, "%s\n", text);
    fflush(stdout);
    return 1;
  }
  return 0;
}
