// fuzz-var: any bytes as a CFD field restart file (".var") read into the six fields of a grid
// of NI x 2 x 2 nodes, NI chosen so that the file is the grid's size when its length allows
// (else a grid of 3 x 2 x 2, which the file then does not fit).
#include "fuzz-input.h"

#include "cfd-store.h"
#include "cfd-var.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) return 0;
  const size_t plane = 2 * 2 * CFD_VAR_RECORD_BYTES;
  const size_t ni = size % plane == 0 && size / plane >= 1 && size / plane <= 4096 ? size / plane : 3;
  cfdf.NI = (int)ni, cfdf.NJ = 2, cfdf.NK = 2;
  Idx3d<double> fields[CFD_VAR_FIELDS];
  Idx3d<double> *into[CFD_VAR_FIELDS];
  for (int n = 0; n < CFD_VAR_FIELDS; n++) {
    fields[n] = alc_3d<double>(1, cfdf.NI, 1, 2, 1, 2, "fuzz-var");
    into[n] = &fields[n];
  }
  try {
    cfd_var_read(path, into);
  } catch (const FuzzFatal &) {
  }
  for (Idx3d<double> &f : fields) f = free_3d(f);
  cfdf.NI = cfdf.NJ = cfdf.NK = 0;
  unlink(path);
  return 0;
}
