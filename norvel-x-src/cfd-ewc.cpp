// cfd-ewc: the ".ewc" pressure field. The face lists start two nodes below the box (a ring
// of cells around it and the face below that ring), so every block must leave one interior
// cell between itself and the low x and y boundaries.
#include "cfd-ewc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cfd-input.h"
#include "cfd-outfile.h"
#include "cfd-store.h"
#include "error-trap.h"
#include "string-util.h"

namespace {
const char *const WHAT = "CFD wind pressure (ewc) file";
}

int makeewc(void) {
  const CfdObjects &o = cfdObj;
  const int nbl = o.nbl;
  for (int b = 1; b <= nbl; b++)
    if (o.IBL(b, 1) < 3 || o.IBL(b, 3) < 3) {
      errorReportf(FATAL, __FILE__, __LINE__,
                   "Error makeewc: block %d \"%s\" lies closer than one cell to the low %s boundary", b, o.NMBL.row(b),
                   o.IBL(b, 1) < 3 ? "x" : "y");
      exit(2);
    }
  char path[4096 + 64];
  if (PathMerge(path, (int)sizeof path, cpl.cfd_drive, cpl.cfd_dir, cpl.cfd_base_name, ".ewc") < 0) {
    errorReportf(FATAL, __FILE__, __LINE__, "Unable to create %s for %s", WHAT, cpl.cfd_base_name);
    exit(2);
  }
  int box[6] = {0, 0, 0, 0, 0, 0};   // ilo, ihi, jlo, jhi, klo, khi
  for (int b = 1; b <= nbl; b++)
    for (int a = 0; a < 3; a++) {
      const int lo = o.IBL(b, 2 * a + 1), hi = o.IBL(b, 2 * a + 2);
      box[2 * a] = b == 1 ? lo : std::min(box[2 * a], lo);
      box[2 * a + 1] = b == 1 ? hi : std::max(box[2 * a + 1], hi);
    }
  bool reference = false;
  for (int b = 1; b <= nbl && !reference; b++) reference = strncmp(o.NMBL.row(b), "REFBLOCK", 8) == 0;
  if (!reference)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Error makeewc: a reference building block needs to be set", "");
  if (box[4] != 2)
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Error makeewc: at least one building block should be on ground", "");
  CfdBinWriter w;
  w.f = cfd_out_create(path, "wb", WHAT);
  w.path = path;
  w.what = WHAT;
  const int ilo = box[0], ihi = box[1], jlo = box[2], jhi = box[3], klo = box[4], khi = box[5];
  w.f64(cfdInp.EWCREF);
  w.f64(cfdInp.RHO);
  if (nbl > 0) {
    w.i32(ihi - ilo + 1), w.i32(jhi - jlo + 1), w.i32(khi - klo + 1);
  } else {
    w.i32(0), w.i32(0), w.i32(0);
  }
  w.i32(0);
  for (int v : box) w.i32(v);
  w.i32(nbl);
  if (nbl > 0) {
    for (int b = 1; b <= nbl; b++) {
      w.i32(b == 1 ? 0 : o.IBL(b - 1, 6));   // a value without meaning the reader skips
      for (int m = 1; m <= 6; m++) w.i32(o.IBL(b, m));
    }
    for (int i = ilo - 2; i <= ihi + 1; i++) w.f64(cfdf.XF[i]);
    for (int j = jlo - 2; j <= jhi + 1; j++) w.f64(cfdf.YF[j]);
    for (int k = 1; k <= khi + 1; k++) w.f64(cfdf.ZF[k]);
    for (int i = ilo - 1; i <= ihi + 1; i++)
      for (int j = jlo - 1; j <= jhi + 1; j++)
        for (int k = 2; k <= khi + 1; k++) {
          w.f64(cfdf.P(i, j, k));
          w.i32(cfdf.ICELL(i, j, k));
        }
  }
  w.flush();
  cfd_out_close(w.f, path, WHAT);
  printf("End of generate wdb file for wind pressure coefficients\n");
  fflush(stdout);
  return 0;
}
