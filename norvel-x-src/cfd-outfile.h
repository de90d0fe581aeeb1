// cfd-outfile: what the CFD output files (".dat", ".out", ".ret", ".ewc") share: creating a
// file, noticing a failed write and the binary fields. A file that cannot be created or
// written is FATAL naming it, and a half-written file is removed first, so that it can never
// pass for a result.
#ifndef NORVEL_CFD_OUTFILE_H
#define NORVEL_CFD_OUTFILE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/* Opens the output path with mode ("w", "wb"): its staged name (cfd_out_name), made new
 * through cfd_out_open; FATAL "Unable to create <what> <name>" when it fails. */
FILE *cfd_out_create(const char *path, const char *mode, const char *what);
/* Makes name new for writing, the output rule of every program (openNewWorkFile): a regular
 * file or a link of that name is replaced (the link itself, never what it names), a FIFO, a
 * device, a socket or a folder is left alone and null returned; nothing waits on a FIFO. */
FILE *cfd_out_open(const std::string &name, const char *mode);
/* Flushes f; a failed write (now or earlier) closes f (left null), removes the file and is
 * FATAL "Failed writing <what> <path>". */
void cfd_out_check(FILE *&f, const char *path, const char *what);
/* Checks, then closes f (left null); a failed close is handled as a failed write. Every
 * output the CFD model and its callers keep is closed through it. */
void cfd_out_close(FILE *&f, const char *path, const char *what);
/* Closes f unchecked (left null) and removes the file: an output of a run that did not end,
 * whose close must not stop the removal of the others. Nothing for a null f but the removal. */
void cfd_out_drop(FILE *&f, const char *path);

/* Staging: while on, every output is written under a temporary name (its path and ".tmp")
 * and takes its own name only at cfd_out_commit, so that a run that does not end leaves the
 * previous complete set of outputs as it was. Off (the engine's coupled runs, which remove
 * an unfinished run's outputs instead): the path itself. */
void cfd_out_stage(int on);
/* The name to write the output path under (its staged name while staging). */
std::string cfd_out_name(const char *path);
/* The temporary name of an output path while staging ("<path>.tmp"). */
std::string cfd_out_staged_name(const std::string &path);
/* Gives every staged output that exists its own name (replacing the earlier one), all or
 * none: added to the batch the caller hands (the engine's run), else kept as a batch of their
 * own with the commit record at record (cfd-run: every work file checked to be the one
 * written and every name to be replaceable first; a failure leaves every earlier output as it
 * was). 0 when all were renamed (or added), else -1 with the first one that failed named in
 * a FATAL report (an own name that is a FIFO, a device, a socket or a folder: "Not a regular
 * file, not written: PATH"). */
class OutputBatch;
int cfd_out_commit(OutputBatch *into, const std::string &record = std::string());
/* Removes the work file of every staged output (a regular file or a link, never anything
 * else) and forgets them: a run that does not end leaves the outputs of their own names (an
 * earlier run's) as they were. */
void cfd_out_discard_staged(void);

/* Binary fields in little-endian order, written one at a time through a small buffer. */
struct CfdBinWriter {
  FILE *f = nullptr;
  std::string path;
  const char *what = "";
  unsigned char buf[4096];
  size_t used = 0;
  void i32(int32_t v);
  void f64(double v);
  /* Writes the buffered bytes; a short write is handled by cfd_out_check. */
  void flush(void);
};

#endif
