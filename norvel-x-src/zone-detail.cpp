// zone-detail: writer of the RZF, RZM, RZ1 and RXR files. Each open RZ file owns a work row
// (its step record, gathered from the zone nodes and written with one call). A short write
// or a failed close ends the run: the registry's removal then deletes the RZ files and the
// RXR cross-reference with them (it describes files that are gone).
#include "zone-detail.h"

#include <cstdio>
#include <cstring>

#include "af-net.h"
#include "shell-env.h"
#include "error-trap.h"
#include "heap.h"
#include "le-pack.h"
#include "prj-read.h"
#include "prj-types.h"
#include "run-files.h"
#include "run-log.h"
#include "sim-calendar.h"
#include "run-state.h"
#include "string-util.h"

static int noOneDimZone(const AfNode *, OneDimZoneView *) { return 0; }
int (*oneDimZoneQuery)(const AfNode *n, OneDimZoneView *view) = noOneDimZone;

enum { RZF, RZM, RZ1, RZ_KINDS };

struct RzFile {
  const char *ext;
  const char *openFailed;
  const char *writeFailed;
  const char *rowName;      // work row of the step record
  FILE *fp;
  char path[PRJ_PATH];
  unsigned char *row;       // day, time, then the values (little-endian)
  size_t rowBytes;
};

struct ZoneDetail {
  RzFile file[RZ_KINDS];
  int zones, nc;            // Z, n
  int nZ1D, nC1D;           // one-dimensional zones and their cells (RZ1 open)
  const AfNode **z1d;       // "Z1D": the one-dimensional zones in node order
  char redirect[PRJ_PATH];     // test seam for RZF
  char rxrRedirect[PRJ_PATH];  // test seam for RXR
};

static ZoneDetail zd = {
    {{".rzf", "Could not open RZF file; is it already open?", "fwrite failed: RZF file ", "Zmix", nullptr, "", nullptr, 0},
     {".rzm", "Could not open RZM file; is it already open?", "fwrite failed: RZM file ", "Zmfd", nullptr, "", nullptr, 0},
     {".rz1", "Could not open RZ1 file; is it already open?", "fwrite failed: RZ1 file ", "ZC1D", nullptr, "", nullptr,
      0}},
    0, 0, 0, 0, nullptr, "", ""};

void rz_redirect(const char *ext, const char *path) {
  char *to = strcmp(ext, ".rxr") == 0 ? zd.rxrRedirect : strcmp(ext, ".rzf") == 0 ? zd.redirect : nullptr;
  if (to) snprintf(to, PRJ_PATH, "%s", path ? path : "");
}

static bool projectPath(char *out, const char *ext) {
  return _prjname[0] && PathMerge(out, PRJ_PATH, _pdrive, _pdir, _prjname, ext) >= 0;
}

static bool isZone(const AfNode *n) { return n != afAmbient && n->kind == AFN_KIND_ZONE; }

static int countZones(void) {
  int z = 0;
  for (const AfNode *n = afNodeList; n; n = n->next) z += isZone(n) ? 1 : 0;
  return z;
}

/* An RZ1 held open without one-dimensional zones gets no rows: it is not a file the steps fill. */
static bool rz1Empty(void) { return zd.file[RZ1].fp && zd.nZ1D == 0; }

int rz_any_open(void) {
  for (int k = 0; k < RZ_KINDS; k++)
    if (zd.file[k].fp && !(k == RZ1 && rz1Empty())) return 1;
  return 0;
}

/* ---- one RZ file ------------------------------------------------------------------------- */

static void openFile(int kind, size_t valueBytes) {
  RzFile &f = zd.file[kind];
  bool redirected = kind == RZF && zd.redirect[0];
  if (redirected) snprintf(f.path, sizeof f.path, "%s", zd.redirect);
  else if (!projectPath(f.path, f.ext)) errorReport(FATAL, __FILE__, __LINE__, f.openFailed, "");
  f.fp = open_output_file(f.path, "wb");
  if (!f.fp) errorReport(FATAL, __FILE__, __LINE__, f.openFailed, "");
  f.rowBytes = 8 + valueBytes;
  f.row = static_cast<unsigned char *>(alc_e(f.rowBytes, f.rowName));
}

/* Closes one file: kept, it takes its name (a failure is FATAL, the earlier file of that name
 * staying); remove drops what this run wrote, the earlier file staying as it was. */
static void closeFile(int kind, int remove) {
  RzFile &f = zd.file[kind];
  if (f.fp) {
    FILE *fp = f.fp;
    f.fp = nullptr;
    if (close_output_file(fp, !remove) != 0 && !remove) errorReport(FATAL, __FILE__, __LINE__, f.writeFailed, f.path, "");
  }
  if (f.row) f.row = static_cast<unsigned char *>(free_e(f.row, f.rowBytes));
  f.rowBytes = 0;
}

static void writeRow(int kind) {
  RzFile &f = zd.file[kind];
  if (fwrite(f.row, 1, f.rowBytes, f.fp) == f.rowBytes) return;
  close_output_file(f.fp, 0);
  f.fp = nullptr;
  errorReport(FATAL, __FILE__, __LINE__, f.writeFailed, f.path, "");
}

void rzf_file(int mode) {
  if (mode == RZ_OPEN) openFile(RZF, (size_t)zd.zones * 12);
  else closeFile(RZF, mode == RZ_REMOVE);
}

void rzm_file(int mode) {
  if (mode == RZ_OPEN) openFile(RZM, (size_t)zd.zones * zd.nc * 4);
  else closeFile(RZM, mode == RZ_REMOVE);
}

void rz1_file(int mode) {
  if (mode != RZ_OPEN) {
    closeFile(RZ1, mode == RZ_REMOVE);
    if (zd.z1d) zd.z1d = static_cast<const AfNode **>(free_e(zd.z1d, sizeof(AfNode *) * zd.nZ1D));
    zd.nZ1D = zd.nC1D = 0;
    return;
  }
  openFile(RZ1, 0);
  zd.nZ1D = zd.nC1D = 0;
  OneDimZoneView v;
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (isZone(n) && oneDimZoneQuery(n, &v) && v.cells > 0) {
      zd.nZ1D++;
      zd.nC1D += v.cells;
    }
  if (zd.nZ1D == 0) {
    // The run asked for it, so a kept run leaves it empty; held open as its work file until
    // then, so that a run that fails leaves nothing of it.
    return;
  }
  RzFile &f = zd.file[RZ1];
  f.row = static_cast<unsigned char *>(free_e(f.row, f.rowBytes));
  f.rowBytes = 8 + (size_t)zd.nC1D * zd.nc * 4;
  f.row = static_cast<unsigned char *>(alc_e(f.rowBytes, f.rowName));
  zd.z1d = static_cast<const AfNode **>(alc_e(sizeof(AfNode *) * zd.nZ1D, "Z1D"));
  int i = 0;
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (isZone(n) && oneDimZoneQuery(n, &v) && v.cells > 0) zd.z1d[i++] = n;
}

/* ---- RXR ----------------------------------------------------------------------------------- */

/* The RXR written whole waits under its work name until the zone files beside it are kept. */
static FILE *rxrFile = nullptr;
static char rxrPath[PRJ_PATH];

/* An RXR that is not whole is dropped (its work file) before the run ends. */
static void rxrFailed(FILE *fp, const char *path) {
  if (fp) close_output_file(fp, 0);
  rxrFile = nullptr;
  errorReport(FATAL, __FILE__, __LINE__, "fwrite failed: RXR file ", path, "");
}

static void writeRxr(void) {
  const RunControl *rc = simRc;
  char path[PRJ_PATH];
  if (zd.rxrRedirect[0]) snprintf(path, sizeof path, "%s", zd.rxrRedirect);
  else if (!projectPath(path, ".rxr"))
    errorReport(FATAL, __FILE__, __LINE__, "Could not open RXR file; is it already open?", "");
  FILE *fp = open_output_file(path, "wb");
  if (!fp) errorReport(FATAL, __FILE__, __LINE__, "Could not open RXR file; is it already open?", "");
  int endDay = simClock.endDay;
  int32_t endTime = simClock.endTime;
  sim_run_end(simClock._dayofy, &endDay, &endTime);
  const bool rz1 = zd.file[RZ1].fp && !rz1Empty();
  int32_t w[RXR_HEADER_WORDS] = {24, rc->t_list, simClock._dayofy, simClock._stepEndTime, endDay, endTime,
                                 zd.file[RZF].fp != nullptr, zd.file[RZM].fp != nullptr, rz1,
                                 zd.nc, zd.zones, zd.nZ1D, zd.nC1D};
  size_t bytes = RXR_HEADER_WORDS * 4 + (size_t)zd.nZ1D * RXR_ZONE_BYTES;
  unsigned char *buf = static_cast<unsigned char *>(alc_e(bytes, "rxr"));
  LePacker pk{buf};
  for (int32_t v : w) pk.i32(v);
  xlog_printf("RXR (results files cross reference data)\n");
  xlog_printf("     type %d, step %d\n", w[0], w[1]);
  xlog_printf("     date0 %d, time0 %d\n", w[2], w[3]);
  xlog_printf("     date1 %d, time1 %d\n", w[4], w[5]);
  xlog_printf("     rzf %d, rzm %d, rz1 %d\n", w[6], w[7], w[8]);
  xlog_printf("     _nctm %d, _nzone %d\n", w[9], w[10]);
  xlog_printf("     _nZ1D %d, _nC1D %d\n", w[11], w[12]);
  bool list = rc->list == 2;
  if (list && zd.nZ1D > 0) xlog_printf("#: zone  nc (P1) (P2)\n");
  for (int i = 0; i < zd.nZ1D; i++) {
    OneDimZoneView v;
    oneDimZoneQuery(zd.z1d[i], &v);
    pk.i32(zd.z1d[i]->itemNr);
    pk.i32(v.cells);
    for (float x : v.end1) pk.f32(x);
    for (float x : v.end2) pk.f32(x);
    if (list)
      xlog_printf("%d: %5d %3d (%.3f %.3f %.3f) (%.3f %.3f %.3f)\n", i + 1, zd.z1d[i]->itemNr, v.cells, v.end1[0],
                  v.end1[1], v.end1[2], v.end2[0], v.end2[1], v.end2[2]);
  }
  bool whole = fwrite(buf, 1, bytes, fp) == bytes;
  free_e(buf, bytes);
  if (!whole || fflush(fp) != 0 || ferror(fp)) rxrFailed(fp, path);
  rxrFile = fp;
  snprintf(rxrPath, sizeof rxrPath, "%s", path);
  if (list) xlog_printf("offset: %d\n", (int)bytes);
}

static void closeForRegistry(int remove) { rxr_files(remove ? RZ_REMOVE : RZ_CLOSE); }

void rxr_files(int mode) {
  const RunControl *rc = simRc;
  if (mode != RZ_OPEN) {
    rzf_file(mode);
    rzm_file(mode);
    rz1_file(mode);
    run_result_unregister(RESULT_ZONE);
    if (rxrFile) {
      FILE *fp = rxrFile;
      rxrFile = nullptr;
      if (close_output_file(fp, mode != RZ_REMOVE) != 0 && mode != RZ_REMOVE)
        errorReport(FATAL, __FILE__, __LINE__, "fwrite failed: RXR file ", rxrPath, "");
    }
    return;
  }
  zd.zones = countZones();
  zd.nc = nctm;
  if (zd.zones <= 0) return;
  run_result_register(RESULT_ZONE, closeForRegistry);
  if (rc->rzf) rzf_file(RZ_OPEN);
  if (rc->rzm && zd.nc > 0) rzm_file(RZ_OPEN);
  if (rc->rz1 && zd.nc > 0) rz1_file(RZ_OPEN);
  if (!rz_any_open()) {
    // An empty RZ1 alone still waits for the run's end (kept or dropped with it), without an RXR.
    if (!zd.file[RZ1].fp) run_result_unregister(RESULT_ZONE);
    return;
  }
  writeRxr();
}

void rz_remove_old(void) {
  static const char *const exts[] = {".rzf", ".rzm", ".rz1", ".rxr"};
  char path[PRJ_PATH];
  // Gone only once this run's results are kept: a run that does not end leaves them.
  for (const char *ext : exts)
    if (projectPath(path, ext)) output_obsolete(path);
}

/* ---- steps ---------------------------------------------------------------------------------- */

static LePacker rowStart(int kind, int32_t t) {
  LePacker pk{zd.file[kind].row};
  pk.i32(simClock._dayofy);
  pk.i32(t);
  return pk;
}

/* count values: rows of zd.nc mass fractions, each row's columns in the order of the
 * project's contaminants line. */
static void putMf(LePacker &pk, const double *Mf, int count) {
  for (int i = 0; i < count; i++) {
    const int row = zd.nc > 0 ? i / zd.nc * zd.nc : 0;
    pk.f32(Mf ? Mf[row + ctmAtColumn(i - row)] : 0.0);
  }
}

void rz_step(int32_t t) {
  if (zd.file[RZF].fp) {
    LePacker pk = rowStart(RZF, t);
    for (const AfNode *n = afNodeList; n; n = n->next)
      if (isZone(n)) {
        pk.f32(n->T);
        pk.f32(n->P);
        pk.f32(n->rho);
      }
    writeRow(RZF);
  }
  if (zd.file[RZM].fp) {
    LePacker pk = rowStart(RZM, t);
    for (const AfNode *n = afNodeList; n; n = n->next)
      if (isZone(n)) putMf(pk, n->Mf, zd.nc);
    writeRow(RZM);
  }
  if (zd.file[RZ1].fp && !rz1Empty()) {
    // The row was sized by the cells counted at the open: never more than that.
    LePacker pk = rowStart(RZ1, t);
    int room = zd.nC1D;
    for (int i = 0; i < zd.nZ1D; i++) {
      OneDimZoneView v;
      int cells = oneDimZoneQuery(zd.z1d[i], &v) ? v.cells : 0;
      if (cells > room) cells = room;
      if (cells > 0) putMf(pk, v.Mf, cells * zd.nc);
      room -= cells > 0 ? cells : 0;
    }
    putMf(pk, nullptr, room * zd.nc);
    writeRow(RZ1);
  }
}
