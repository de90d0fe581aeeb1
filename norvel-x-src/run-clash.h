// run-clash: the run's inputs against the files the run may write or remove, by file
// identity. An input named like one of the run's results (a CVF called "model.csm", a
// weather file "day.sim") would be overwritten or deleted by the run; such a run is refused
// before any input or result file is opened or removed.
#ifndef NORVEL_RUN_CLASH_H
#define NORVEL_RUN_CLASH_H

#include <string>
#include <vector>

struct RunControl;

/* One file of a run: what it is (for the message) and its path. */
struct RunFileName {
  std::string what;
  std::string path;
};

/* The files the run reads: the project, the weather, contaminant, CVF, DVF and WPC files
 * the run control names, and each CFD zone's case ".CFD" and schedules ".UCD" (cfd above 0). */
std::vector<RunFileName> run_input_files(const RunControl *rc);
/* Every path the run may write or remove: the project's result files, the restart file and
 * its temporary, the SIM file's temporary, the lock, the run log, the coupling restart
 * ".cpr", the per-contaminant CEX files (species) and each CFD zone's outputs. */
std::vector<RunFileName> run_output_files(const RunControl *rc, bool species = true);

/* The first input that is also an output (by device and file number), or -1; *out is the
 * index of that output. */
int run_files_clash(const std::vector<RunFileName> &inputs, const std::vector<RunFileName> &outputs, int *out);

/* 1 when path is, by file identity, one of the run's inputs. */
int run_file_is_input(const RunControl *rc, const char *path);

/* FATAL naming both files when an input of the run is one of its outputs; the run's
 * result files are then left as they are, the lock is not taken, and the log file is
 * written only when it is not such an input. */
void run_refuse_input_clash(const RunControl *rc);
/* A FIFO, a device, a socket or a folder at one of the run's output names (or at the work
 * name "<name>.tmp" of a result) is refused before any work: FATAL "Not a regular file, not
 * written: PATH", and finish then removes nothing, so the file stays as it is. The run log is
 * not among them: a special file at its name is passed over as a log held by another run is
 * (the numbered log beside it). The input test writes no result and checks none. */
void run_refuse_special_outputs(const RunControl *rc);
/* (Windows) a result that another program holds open, so that it could not be replaced at
 * the end, of any kind the run may replace or remove ("Result file held open by another
 * program: PATH; ..."), and on every platform an earlier result marked read-only ("Result
 * file is read-only: PATH; nothing was run; ..."): FATAL before any work, nothing removed.
 * Asked once the run holds its project's lock, so that a second run of the project meets the
 * lock first (the first run holds its own work files open). */
void run_refuse_held_outputs(const RunControl *rc);

/* What a run killed before its end left beside the project (its work files "<name>.tmp", an
 * earlier result moved aside while results were kept): removed (the earlier result put back
 * when nothing holds its name) by a run that holds the project's lock, for every result name
 * of the project (the species' CEX files included; the CFD zones' names are the zone's to
 * clear once it holds its case). Returns how many work files went. */
int run_remove_stale_work_files(const RunControl *rc);

/* The same for a run that ends before its project was read whole (a reading error, a
 * project that cannot be opened): the inputs its run control named so far against the
 * files such a run removes, before it removes them. FATAL, or at finish ERROR; 1 on a
 * clash. */
int run_refuse_read_input_clash(int severity);

#endif
