// cfd-outfile: creation, write checks and little-endian fields of the CFD output files.
#include "cfd-outfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "error-trap.h"
#include "le-pack.h"
#include "output-batch.h"
#include "prj-file-util.h"

namespace {
/* While staging: the outputs' own paths, in the order they were first named. */
bool staging = false;
std::vector<std::string> staged;
}

void cfd_out_stage(int on) { staging = on != 0; }

std::string cfd_out_staged_name(const std::string &path) { return path + ".tmp"; }

std::string cfd_out_name(const char *path) {
  std::string name = staging ? cfd_out_staged_name(path) : std::string(path);
  if (staging && std::find(staged.begin(), staged.end(), path) == staged.end()) staged.push_back(path);
  return name;
}

FILE *cfd_out_open(const std::string &name, const char *mode) { return openNewWorkFile(name.c_str(), mode); }

FILE *cfd_out_create(const char *path, const char *mode, const char *what) {
  const std::string name = cfd_out_name(path);
  FILE *f = cfd_out_open(name, mode);
  if (!f) {
    errorReportf(FATAL, __FILE__, __LINE__, "Unable to create %s %s", what, name.c_str());
    exit(2);  // an exit routine never returns; this only guards against one that does
  }
  return f;
}

int cfd_out_commit(OutputBatch *into, const std::string &record) {
  // cfd-run keeps its outputs as a batch of its own; the engine's coupled zone adds them to
  // the run's.
  OutputBatch own(record);
  OutputBatch &batch = into ? *into : own;
  for (const std::string &path : staged) {
    const std::string name = cfd_out_staged_name(path);
    std::error_code ec;
    // An output the run did not write has no work file; one it wrote that is gone was removed
    // by someone else: the batch refuses it.
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec)) && !workFileMadeHere(name.c_str()))
      continue;
    if (batch.add(name.c_str(), path.c_str()) != 0) {
      const int why = errno;
      if (!into) own.drop();
      if (existsNotRegular(path.c_str())) {
        errorReport(FATAL, __FILE__, __LINE__, "Not a regular file, not written: ", path.c_str(), "");
        return -1;
      }
      errorReportf(FATAL, __FILE__, __LINE__, "Unable to rename the finished output %s to %s: %s", name.c_str(),
                   path.c_str(), strerror(why));
      return -1;
    }
  }
  CommitReport r;
  if (!into) {
    const int failed = own.commit(&r);
    const std::string warning = outputCommitWarning(r, record);
    if (!warning.empty()) errorReport(WARNING, __FILE__, __LINE__, warning.c_str(), "");
    if (failed) {
      const std::string refused = outputBatchRefusal(r, "output", "case");
      if (!refused.empty()) errorReport(FATAL, __FILE__, __LINE__, refused.c_str(), "");
      else
        errorReportf(FATAL, __FILE__, __LINE__, "Unable to rename the finished output %s to %s: %s",
                     r.failedTemp.c_str(), r.failedPath.c_str(), strerror(r.error));
      return -1;
    }
  }
  staged.clear();
  return 0;
}

void cfd_out_discard_staged(void) {
  for (const std::string &path : staged) removeWorkFile(cfd_out_staged_name(path).c_str());
  staged.clear();
}

namespace {
/* The file an output path is written to: its staged name while it waits for the commit. */
std::string onDisk(const char *path) {
  return std::find(staged.begin(), staged.end(), path) != staged.end() ? cfd_out_staged_name(path) : std::string(path);
}

/* Removes a half-written output; only a plain file or a link (a device, a FIFO or a folder
 * of that name stays). */
void discard(const std::string &name) { removeWorkFile(name.c_str()); }

[[noreturn]] void failed(FILE *&f, const char *path, const char *what) {
  if (f) fclose(f);
  f = nullptr;
  const std::string name = onDisk(path);
  discard(name);
  errorReportf(FATAL, __FILE__, __LINE__, "Failed writing %s %s", what, name.c_str());
  exit(2);
}
}  // namespace

void cfd_out_check(FILE *&f, const char *path, const char *what) {
  if (fflush(f) != 0 || ferror(f)) failed(f, path, what);
}

void cfd_out_close(FILE *&f, const char *path, const char *what) {
  if (fflush(f) != 0 || ferror(f)) failed(f, path, what);
  const int closed = fclose(f);
  f = nullptr;
  if (closed != 0) {
    FILE *none = nullptr;
    failed(none, path, what);
  }
}

void cfd_out_drop(FILE *&f, const char *path) {
  if (f) fclose(f);   // the file goes: how its close went does not matter
  f = nullptr;
  discard(onDisk(path));
}

void CfdBinWriter::flush(void) {
  if (used > 0 && fwrite(buf, 1, used, f) != used) failed(f, path.c_str(), what);
  used = 0;
}

void CfdBinWriter::i32(int32_t v) {
  if (used + 4 > sizeof buf) flush();
  le_put_i32(buf + used, v);
  used += 4;
}

void CfdBinWriter::f64(double v) {
  if (used + 8 > sizeof buf) flush();
  le_put_f64(buf + used, v);
  used += 8;
}
