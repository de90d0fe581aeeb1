// cfd-var: the ".var" field file. Records are packed a row of k at a time through one small
// counted buffer; the size is checked before anything is read, so a file of another grid or
// one cut short by a failed write never half-fills the fields.
#include "cfd-var.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "cfd-outfile.h"
#include "cfd-store.h"
#include "error-trap.h"
#include "le-pack.h"
#include "output-batch.h"
#include "prj-file-util.h"

int64_t cfd_var_bytes(void) { return (int64_t)cfdf.NI * cfdf.NJ * cfdf.NK * CFD_VAR_RECORD_BYTES; }

namespace {

size_t rowBytes(void) { return (size_t)cfdf.NK * CFD_VAR_RECORD_BYTES; }

[[noreturn]] void varFatal(int line, const char *what, const char *path) {
  errorReportf(FATAL, __FILE__, line, "%s CFD restart (var) file %s", what, path);
  exit(2);  // an exit routine never returns; this only guards against one that does
}

/* The engine's field file kept apart: whether it is, and the path this run wrote (empty
 * before the first write). */
struct {
  bool on = false;
  std::string path;
} pending;

std::string pendingName(const std::string &path) { return path + ".tmp"; }

}  // namespace

void cfd_var_pending(int on) {
  pending.on = on != 0;
  pending.path.clear();
}

void cfd_var_keep(OutputBatch &batch) {
  if (!pending.on || pending.path.empty()) return;
  const std::string path = pending.path, name = pendingName(path);
  pending.path.clear();
  if (batch.add(name.c_str(), path.c_str()) != 0) {
    removeWorkFile(name.c_str());
    errorReportf(FATAL, __FILE__, __LINE__, "Unable to put the CFD restart (var) file %s in place of %s",
                 name.c_str(), path.c_str());
    exit(2);
  }
}

void cfd_var_discard(void) {
  if (!pending.on || pending.path.empty()) return;
  removeWorkFile(pendingName(pending.path).c_str());
  pending.path.clear();
}

void cfd_var_write(const char *path) {
  // Its staged name while cfd-run stages; the engine's copy kept apart until the run is kept.
  const std::string name = pending.on ? pendingName(path) : cfd_out_name(path);
  if (pending.on) pending.path = path;
  const char *written = pending.on ? name.c_str() : path;
  FILE *f = cfd_out_open(name, "wb");
  if (!f) varFatal(__LINE__, "Unable to create", name.c_str());
  unsigned char *buf = static_cast<unsigned char *>(alc_e(rowBytes(), "var-row"));
  Idx3d<double> *fields[CFD_VAR_FIELDS] = {&cfdf.U, &cfdf.V, &cfdf.W, &cfdf.P, &cfdf.T, &cfdf.VIS};
  bool ok = true;
  for (int i = 1; i <= cfdf.NI && ok; i++)
    for (int j = 1; j <= cfdf.NJ && ok; j++) {
      unsigned char *p = buf;
      for (int k = 1; k <= cfdf.NK; k++)
        for (Idx3d<double> *field : fields) {
          le_put_f64(p, (*field)(i, j, k));
          p += 8;
        }
      ok = fwrite(buf, 1, rowBytes(), f) == rowBytes();
    }
  free_e(buf, rowBytes());
  if (!ok) {
    cfd_out_drop(f, written);   // a cut field file must not be read back by a later run
    varFatal(__LINE__, "Failed writing", name.c_str());
  }
  cfd_out_close(f, written, "CFD restart (var) file");
}

int cfd_var_read(const char *file, Idx3d<double> *const fields[CFD_VAR_FIELDS]) {
  // What this run wrote of that path is read, not the file an earlier run left.
  const std::string name = pending.on && pending.path == file ? pendingName(file) : std::string(file);
  const char *path = name.c_str();
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size != (uintmax_t)cfd_var_bytes()) {
    fclose(f);
    errorReportf(FATAL, __FILE__, __LINE__,
                 "CFD restart (var) file %s holds %lld bytes; the %d x %d x %d grid needs %lld", path,
                 ec ? -1LL : (long long)size, cfdf.NI, cfdf.NJ, cfdf.NK, (long long)cfd_var_bytes());
    return 0;
  }
  // Two passes: the first checks every value, so that a file holding a NaN or an infinity
  // (the fields of a diverged run) is refused before any field changes, as one of the wrong
  // size is; the second stores.
  unsigned char *buf = static_cast<unsigned char *>(alc_e(rowBytes(), "var-row"));
  static const char *const names[CFD_VAR_FIELDS] = {"U", "V", "W", "P", "T", "VIS"};
  bool ok = true;
  for (int pass = 0; pass < 2 && ok; pass++) {
    if (pass == 1) ok = fseek(f, 0, SEEK_SET) == 0;
    for (int i = 1; i <= cfdf.NI && ok; i++)
      for (int j = 1; j <= cfdf.NJ && ok; j++) {
        ok = fread(buf, 1, rowBytes(), f) == rowBytes();
        const unsigned char *p = buf;
        for (int k = 1; k <= cfdf.NK && ok; k++)
          for (int n = 0; n < CFD_VAR_FIELDS; n++, p += 8) {
            const double v = le_get_f64(p);
            if (pass == 1) {
              (*fields[n])(i, j, k) = v;
            } else if (!std::isfinite(v)) {
              free_e(buf, rowBytes());
              fclose(f);
              errorReportf(FATAL, __FILE__, __LINE__, "CFD restart (var) file %s holds %s = %g at node (%d, %d, %d)",
                           path, names[n], v, i, j, k);
              return 0;
            }
          }
      }
  }
  free_e(buf, rowBytes());
  fclose(f);
  if (!ok) varFatal(__LINE__, "Failed reading", path);
  return 1;
}
