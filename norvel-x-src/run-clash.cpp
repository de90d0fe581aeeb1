// run-clash: the run's inputs against its outputs by file identity, once the project has
// been read and before any input or result file is opened or removed.
#include "run-clash.h"

#include <cstring>

#include "cex-srf.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-kinds.h"
#include "run-files.h"
#include "run-lock.h"
#include "shell-env.h"
#include "string-util.h"

namespace {

bool named(const char *file) { return file && file[0] && strcmp(file, "null") != 0; }

/* The project's folder and the name given, with ext. Empty when it does not fit a path. */
std::string projectPath(const std::string &name, const char *ext) {
  char path[PRJ_BESIDE_PATH];
  if (PathMerge(path, (int)sizeof path, _pdrive, _pdir, name.c_str(), ext) < 0) return std::string();
  return path;
}

/* The base of a CFD zone's files, "<project>_<CFD zone ID>" beside the project, the ID cut
 * to the 15 characters the network keeps of it. */
std::string cfdBase(const Zone *z) {
  size_t n = strnlen(z->cfdName, 15);
  return std::string(_prjname) + "_" + std::string(z->cfdName, n);
}

template <class F> void eachCfdZone(const RunControl *rc, F f) {
  if (!rc || rc->cfd <= 0) return;
  for (int i = 1; i <= ZnLst.count; i++) {
    const Zone *z = ZnLst.vec[i];
    if (z && (z->f & 0x20)) f(z);
  }
}

bool endsWith(const std::string &s, const char *end) {
  size_t n = strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

void add(std::vector<RunFileName> &list, const char *what, const std::string &path) {
  if (!path.empty()) list.push_back(RunFileName{what, path});
}

}  // namespace

std::vector<RunFileName> run_input_files(const RunControl *rc) {
  std::vector<RunFileName> in;
  add(in, "project", _file_name);
  if (rc) {
    const struct {
      const char *what, *file;
    } series[] = {{"weather", rc->wthFile}, {"contaminant", rc->ctmFile}, {"continuous values (CVF)", rc->cvfFile},
                  {"discrete values (DVF)", rc->dvfFile}, {"wind pressure and contaminant (WPC)", rc->wpcFile}};
    for (const auto &s : series)
      if (named(s.file)) add(in, s.what, s.file);
  }
  eachCfdZone(rc, [&](const Zone *z) {
    add(in, "CFD case", projectPath(cfdBase(z), ".CFD"));
    add(in, "CFD boundary schedules", projectPath(cfdBase(z), ".UCD"));
  });
  return in;
}

std::vector<RunFileName> run_output_files(const RunControl *rc, bool species) {
  std::vector<RunFileName> out;
  const std::string project = _prjname;
  for (int i = 0; i < ResultFileKindCount; i++)
    if ((ResultFileKinds[i].lists & RESULT_IN_CLASH) && ResultFileKinds[i].kind != RESULT_FILE_LOG)
      add(out, "result", projectPath(project, ResultFileKinds[i].extension));
  add(out, "lock", projectPath(project, ".lock"));
  add(out, "commit record", projectPath(project, outputRecordName("").c_str()));
  for (int i = 0; i < ResultFileKindCount; i++)
    if ((ResultFileKinds[i].lists & RESULT_IN_CLASH) && ResultFileKinds[i].kind == RESULT_FILE_LOG)
      add(out, "run log", projectPath(project, ResultFileKinds[i].extension));
  if (xlogPath[0]) add(out, "run log", xlogPath);
  for (int k = 0; species && k < nctm && Ctm; k++) {
    char name[64];
    cex_detail_name(k, name, (int)sizeof name);
    add(out, "CEX", projectPath(project + "_" + name, ".cex"));
  }
  eachCfdZone(rc, [&](const Zone *z) {
    for (int i = 0; i < CfdOutputKindCount; i++)
      if (CfdOutputKinds[i].writers & CFD_OUT_ZONE)
        add(out, "CFD result", projectPath(cfdBase(z), CfdOutputKinds[i].extension));
    add(out, "lock", projectPath(cfdBase(z), ".lock"));
  });
  return out;
}

int run_files_clash(const std::vector<RunFileName> &inputs, const std::vector<RunFileName> &outputs, int *out) {
  for (size_t i = 0; i < inputs.size(); i++)
    for (size_t o = 0; o < outputs.size(); o++)
      if (sameFile(inputs[i].path.c_str(), outputs[o].path.c_str())) {
        *out = (int)o;
        return (int)i;
      }
  return -1;
}

int run_file_is_input(const RunControl *rc, const char *path) {
  for (const RunFileName &in : run_input_files(rc))
    if (sameFile(in.path.c_str(), path)) return 1;
  return 0;
}

/* The clash check at the given severity (FATAL ends the run; at the run's end an ERROR);
 * 1 on a clash, after which the log is written only when it is not the input, the lock
 * is never taken and no result file is removed. */
static int refuseClash(const RunControl *rc, bool species, int severity) {
  run_results_leave_alone(0);
  std::vector<RunFileName> in = run_input_files(rc), out = run_output_files(rc, species);
  int o = -1, i = run_files_clash(in, out, &o);
  if (i < 0) return 0;
  // Whatever finish removes or lets go of must not take the input with it.
  run_results_leave_alone(1);
  bool logIsInput = false;
  for (const RunFileName &f : out)
    if (f.what == "run log" && run_file_is_input(rc, f.path.c_str())) logIsInput = true;
  nx_refuse_run_files(logIsInput);
  errorReportf(severity, __FILE__, __LINE__,
               "The %s file %s is also the %s file %s of this run, which would overwrite or remove it: nothing "
               "was run; rename the input file",
               in[(size_t)i].what.c_str(), in[(size_t)i].path.c_str(), out[(size_t)o].what.c_str(),
               out[(size_t)o].path.c_str());
  return 1;
}

void run_refuse_input_clash(const RunControl *rc) { refuseClash(rc, true, FATAL); }

/* Nothing is removed or taken at the end (the lock neither): the log alone is placed. */
[[noreturn]] static void refuseOutput(const char *text, const std::string &path, const char *more) {
  run_results_leave_alone(1);
  nx_refuse_run_files(0);
  errorReport(FATAL, __FILE__, __LINE__, text, path.c_str(), more, "");
  finish(2);   // not reached: the FATAL report leaves through finish
}

void run_refuse_special_outputs(const RunControl *rc) {
  if (TestInput) return;
  for (const RunFileName &f : run_output_files(rc)) {
    if (f.what == "run log") continue;
    FileIdentity id;
    if (f.what == "commit record") {
      // Made new by each commit: a link or anything else at its name is someone else's.
      const int kind = entryIdentity(f.path.c_str(), &id);
      if (kind != ENTRY_NONE && kind != ENTRY_FILE) refuseOutput(outputRecordNotRegular(f.path).c_str(), "", "");
      if (!outputNameFits(f.path.c_str()))
        refuseOutput("The file name is too long for its folder: ", f.path, "; nothing was run; give the project a "
                     "shorter name");
      continue;
    }
    // A result is written as its work file "<name>.tmp" first and moves its earlier file
    // aside to "<name>.old": all three names are the run's.
    const bool staged = f.what != "lock" && !endsWith(f.path, ".tmp") && !endsWith(f.path, "-journal");
    for (int name = 0; name <= (staged ? 2 : 0); name++) {
      const std::string path = name == 1 ? f.path + ".tmp" : name == 2 ? outputAsideName(f.path) : f.path;
      if (existsNotRegular(path.c_str())) refuseOutput("Not a regular file, not written: ", path, "");
      // The work and aside names are as long: one fits where the other does.
      if (name == 1 && !outputNameFits(path.c_str()))
        refuseOutput("The file name is too long for its folder: ", path, "; nothing was run; give the project a "
                     "shorter name");
    }
  }
}

void run_refuse_held_outputs(const RunControl *rc) {
  if (TestInput) return;
  for (const RunFileName &f : run_output_files(rc)) {
    if (f.what == "run log" || f.what == "lock") continue;
    // (Windows) a result another program holds open could not be replaced at the end: the run
    // would do all its work for nothing. Every kind is asked, those this run does not write
    // too: their earlier files go when its results are kept.
    const bool held = fileHeldOpen(f.path.c_str()) != 0;
    // A result the user marked read-only is theirs to keep (Windows would not let its earlier
    // file go once replaced): refused as a held one, on every platform. The commit record is
    // no result: the recovery reads it, and says so when it cannot.
    const bool record = f.what == "commit record";
    const bool readOnly = !held && !record && !endsWith(f.path, ".tmp") && !endsWith(f.path, "-journal") &&
                          fileMarkedReadOnly(f.path.c_str());
    if (!held && !readOnly) continue;
    run_results_leave_alone(1);
    nx_refuse_run_files(0);
    if (held)
      errorReport(FATAL, __FILE__, __LINE__, record ? "Commit record held open by another program: " :
                  "Result file held open by another program: ", f.path.c_str(),
                  "; nothing was run; close it there and run the project again", "");
    errorReport(FATAL, __FILE__, __LINE__, "Result file is read-only: ", f.path.c_str(),
                "; nothing was run; make it writable or remove it and run the project again", "");
  }
}

int run_remove_stale_work_files(const RunControl *rc) {
  if (TestInput || run_results_leaving_alone()) return 0;
  // A commit cut short: its record names the CFD zones' outputs too, whose case locks are
  // taken for the recovery (and let go again until the zone takes its case).
  eachCfdZone(rc, [&](const Zone *z) {
    const std::string lock = projectPath(cfdBase(z), ".lock");
    if (run_lock_acquire_case(lock.c_str()) == RUN_LOCK_BUSY)
      errorReport(FATAL, __FILE__, __LINE__, "Another run of the CFD case of zone ", z->name, " is in progress (",
                  lock.c_str(), " is held); its output files are left alone", "");
  });
  std::vector<std::string> outputs;
  for (const RunFileName &f : run_output_files(rc))
    if ((f.what == "result" || f.what == "CEX") && !endsWith(f.path, ".tmp") && !endsWith(f.path, "-journal"))
      outputs.push_back(f.path);
  const int removed =
      run_output_start(projectPath(_prjname, outputRecordName("").c_str()).c_str(), outputs, "result");
  run_lock_release_cases();
  return removed;
}

int run_refuse_read_input_clash(int severity) {
  // As far as the project was read: its run control's files. The CFD zones and the species,
  // whose lists may be cut short, are left out; the files an unread run removes are named
  // after the project alone.
  RunControl partial = PrjRunControl;
  partial.cfd = 0;
  return refuseClash(&partial, false, severity);
}
