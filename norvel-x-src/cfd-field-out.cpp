// cfd-field-out: Tecplot frames and ".out" slice records. The velocity arrays and their
// starred copies are saved into the opening work fields (pu .. pws) before the output
// updates touch them and put back afterwards, so the solution never sees the output.
#include "cfd-field-out.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cfd-bc.h"
#include "cfd-ctm.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-log.h"
#include "cfd-openings.h"
#include "cfd-outfile.h"
#include "cfd-store.h"
#include "error-trap.h"
#include "string-util.h"
#include "time-convert.h"

// One call of cfd_write_tecplot drives the output: it parks the velocity arrays, derives
// cell-centre values into UP, VP, WP and VTT, and with a stream writes them as a text frame and as
// a binary record through cfd_write_out. The velocity arrays are then put back, but the derived
// fields stay for later readers such as the monitoring line. Two files keep state between calls:
// datFile with its path, and out with its buffer and running extremes. cfdTecLabels goes to 1 when
// a Tecplot file is opened and to 0 once a labelled frame is complete.
int cfdTecLabels = 1;

namespace {

const char *const DAT = "CFD Tecplot file";
const char *const OUT = "CFD field (out) file";

FILE *datFile = nullptr;
std::string datPath;

/* The ".out" stream and the extremes of the file being written. */
enum { EXTREMES = 12 };   // P, UP, VP, WP, VTT, T - 273, C1..C5, VIS
struct OutFile {
  CfdBinWriter w;
  bool open = false;
  // Until seen is set for a slot, its lo and hi hold nothing of this file; the flags are cleared
  // whenever a new file is started.
  bool seen[EXTREMES];
  double lo[EXTREMES], hi[EXTREMES];
} out;

typedef Idx3d<double> CfdFields::*Field;
// The two lists pair by position, so entry f of one is the backup of entry f of the other.
// Swapping the arguments of copyFields turns the save into the restore.
const Field saved[6] = {&CfdFields::U, &CfdFields::US, &CfdFields::V, &CfdFields::VS, &CfdFields::W, &CfdFields::WS};
const Field copies[6] = {&CfdFields::pu, &CfdFields::pus, &CfdFields::pv, &CfdFields::pvs, &CfdFields::pw,
                         &CfdFields::pws};

// Each array is copied as one contiguous block of NI*NJ*NK doubles, boundary layers included, so
// all twelve arrays must have exactly that extent.
void copyFields(const Field *from, const Field *to) {
  const size_t n = (size_t)cfdf.NI * cfdf.NJ * cfdf.NK;
  for (int f = 0; f < 6; f++) memcpy((cfdf.*to[f]).data, (cfdf.*from[f]).data, n * sizeof(double));
}

/* Steps of the field preparation: solid blocks, cell centres, boundary copies. */
void prepareFields(void) {
  const int NI = cfdf.NI, NJ = cfdf.NJ, NK = cfdf.NK;
  const CfdObjects &o = cfdObj;
  for (int b = 1; b <= o.nbl; b++) {
    if (std::abs(o.FSBLOC[b]) != 1) continue;
    for (int i = o.IBL(b, 1); i <= o.IBL(b, 2); i++)
      for (int j = o.IBL(b, 3); j <= o.IBL(b, 4); j++)
        for (int k = o.IBL(b, 5); k <= o.IBL(b, 6); k++) {
          cfdf.UP(i, j, k) = cfdf.VP(i, j, k) = cfdf.WP(i, j, k) = 0.0;
          // U(i) is the face between cells i and i+1, so a cell is closed on both sides only when
          // its own face and the one at i-1 are zeroed; V and W follow the same rule.
          cfdf.U(i, j, k) = cfdf.U(i - 1, j, k) = 0.0;
          cfdf.V(i, j, k) = cfdf.V(i, j - 1, k) = 0.0;
          cfdf.W(i, j, k - 1) = cfdf.W(i, j, k) = 0.0;
        }
  }
  for (int k = 1; k <= NK; k++)
    for (int j = 1; j <= NJ; j++)
      for (int i = 1; i <= NI; i++) {
        cfdf.UP(i, j, k) = cfdf.VP(i, j, k) = cfdf.WP(i, j, k) = 0.0;
        // A node on several boundaries is moved along one axis only, x before y before z. With j
        // and k interior, node (1, j, k) reads (2, j, k); corner (1, 1, 1) reads (2, 1, 1), itself
        // a boundary node.
        int from[3] = {i, j, k};
        if (i == 1) from[0] = i + 1;
        else if (i == NI) from[0] = i - 1;
        else if (j == 1) from[1] = j + 1;
        else if (j == NJ) from[1] = j - 1;
        else if (k == 1) from[2] = k + 1;
        else if (k == NK) from[2] = k - 1;
        if (from[0] != i || from[1] != j || from[2] != k) {
          cfdf.T(i, j, k) = cfdf.T(from[0], from[1], from[2]);
          cfdf.P(i, j, k) = cfdf.P(from[0], from[1], from[2]);
          for (int n = 1; n <= CFD_MAX_SPECIES; n++)
            if (cfdf.C[n]) cfdf.C[n](i, j, k) = cfdf.C[n](from[0], from[1], from[2]);
          continue;
        }
        // Cells with a non-zero ICELL keep the zero velocities set at the top of the loop.
        if (cfdf.ICELL(i, j, k) != 0) continue;
        // a first cell beside a solid (or the boundary) takes its own face, not the mean
        auto centre = [&](const Idx3d<double> &F, int axis) {
          int w[3] = {i, j, k}, e[3] = {i, j, k};
          w[axis]--;
          e[axis]++;
          if (cfdf.ICELL(w[0], w[1], w[2]) == 1) return F(i, j, k);
          if (cfdf.ICELL(e[0], e[1], e[2]) == 1) return F(w[0], w[1], w[2]);
          return 0.5 * (F(w[0], w[1], w[2]) + F(i, j, k));
        };
        // With 0.2 on the west face and 0.4 on the east face, u is 0.3. If the west neighbour is
        // solid u is 0.4, and if only the east one is solid u is 0.2, so the zero on a solid's
        // face does not halve the value.
        const double u = centre(cfdf.U, 0), v = centre(cfdf.V, 1), w = centre(cfdf.W, 2);
        cfdf.UP(i, j, k) = u, cfdf.VP(i, j, k) = v, cfdf.WP(i, j, k) = w;
        cfdf.VTT(i, j, k) = std::sqrt(u * u + v * v + w * w);
      }
  // In the loop above, i = 1 is visited before i = 2, so these two edge nodes copied (2, 2, 1) and
  // (2, 2, NK) before those had taken their own interior values. The copy is repeated now that
  // they have.
  for (int n = 1; n <= CFD_MAX_SPECIES; n++)
    if (cfdf.C[n]) {
      cfdf.C[n](1, 2, 1) = cfdf.C[n](2, 2, 1);
      cfdf.C[n](1, 2, NK) = cfdf.C[n](2, 2, NK);
    }
}

/* The CFD time truncated to seconds as a time of day: a coupled run of several days labels
 * its frames by the clock, as the monitoring lines do. Steady runs show 0. */
int32_t frameTime(void) {
  if (cfdClock.af == AfMode::Steady && (cfdClock.mf == MfMode::None || cfdClock.mf == MfMode::Steady)) return 0;
  long t = (long)cpl.cpl_time;
  // A time of 90061 s becomes 3661 s on the second day. The remainder of a negative time is
  // negative in C++, so -10 s needs the added day to become 86390 s.
  t %= 86400;
  if (t < 0) t += 86400;
  return (int32_t)t;
}

// The title check gets a writable copy, terminator included, so the stored object name is not
// altered by it.
void printName(FILE *f, const char *name) {
  std::vector<char> clean(strlen(name) + 1);
  memcpy(clean.data(), name, clean.size());
  cfd_check_title(clean.data());
  fprintf(f, "\"%s\",", clean.data());
}

// Names go out as inlets, outlets, then blocks, and the running number put into OBJECTNM is the
// position of the name in that list. It must run before the node loop of frame, which prints
// OBJECTNM.
void labels(FILE *f) {
  fprintf(f, "CUSTOMLABELS ");
  int label = 0;
  auto mark = [&](const char *name, int i1, int i2, int j1, int j2, int k1, int k2) {
    printName(f, name);
    // The number sits on the middle node of the index box, rounded down: a box from 2 to 5 is
    // marked at 3. If two objects share a middle node, the later one replaces the earlier.
    cfdf.OBJECTNM((i1 + i2) / 2, (j1 + j2) / 2, (k1 + k2) / 2) = ++label;
  };
  for (const CfdOpeningSet *s : {&cfdInlets, &cfdOutlets})
    for (int n = 1; n <= s->count; n++)
      mark(s->NM.row(n), s->LB(n, 1), s->LB(n, 2), s->LB(n, 3), s->LB(n, 4), s->LB(n, 5), s->LB(n, 6));
  const CfdObjects &o = cfdObj;
  for (int b = 1; b <= o.nbl; b++)
    mark(o.NMBL.row(b), o.IBL(b, 1), o.IBL(b, 2), o.IBL(b, 3), o.IBL(b, 4), o.IBL(b, 5), o.IBL(b, 6));
  fprintf(f, "\n");
}

void segment(FILE *f, double x0, double y0, double z0, double x1, double y1, double z1) {
  fprintf(f, "%d\n", 2);
  fprintf(f, "%lf %lf %lf\n", x0, y0, z0);
  fprintf(f, "%lf %lf %lf\n", x1, y1, z1);
}

void openingGeometry(FILE *f, const CfdOpeningSet &s, const char *fatal) {
  const IdxVec<double> *faces[3] = {&cfdf.XF, &cfdf.YF, &cfdf.ZF};
  for (int n = 1; n <= s.count; n++) {
    const int t = s.TY[n];
    // The type picks the axis and the side of the face below; 7 would give axis 3, past the three
    // face tables.
    if (t < 1 || t > 6) {
      errorReport(FATAL, __FILE__, __LINE__, fatal, "");
      exit(2);
    }
    fprintf(f, "GEOMETRY X=0, Y=0, Z=0, C=YELLOW, LT=0.2, T=LINE3D, F=POINT\n");
    fprintf(f, "%d\n", 4);
    // The face plane of the normal axis a; the outline runs along the other two axes b and
    // c (in x, y, z order), first along b at both ends of c, then along c at both ends of b.
    // Only coordinates across the face are taken: the box's normal index may be a boundary node.
    const int a = (t - 1) / 2, b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
    // XF[i] is the face on the high side of cell i. An odd type takes the face above the first box
    // index and an even type the one below it: with first = 1 an odd type uses face 1, with first
    // = NI an even type uses face NI-1.
    const int first = s.LB(n, 2 * a + 1);
    double lo[3], hi[3];
    lo[a] = hi[a] = (*faces[a])[t % 2 ? first : first - 1];
    for (int x : {b, c}) {
      lo[x] = (*faces[x])[s.LB(n, 2 * x + 1) - 1];
      hi[x] = (*faces[x])[s.LB(n, 2 * x + 2)];
    }
    for (int along : {b, c})
      for (int side = 0; side < 2; side++) {   // along b at c low, then c high; along c likewise
        const int fixed = along == b ? c : b;
        double p[3] = {lo[0], lo[1], lo[2]}, q[3] = {hi[0], hi[1], hi[2]};
        // One of the two in-plane coordinates is held at an end while the other runs from lo to
        // hi, which gives one side of the rectangle per pass and four in all, as the count written
        // above announces.
        p[fixed] = q[fixed] = side ? hi[fixed] : lo[fixed];
        p[a] = q[a] = lo[a];
        segment(f, p[0], p[1], p[2], q[0], q[1], q[2]);
      }
  }
}

void geometry(FILE *f) {
  openingGeometry(f, cfdInlets, "Tecplot file error: inlet location setup");
  openingGeometry(f, cfdOutlets, "Tecplot file error: outlet location setup");
  const CfdObjects &o = cfdObj;
  for (int b = 1; b <= o.nbl; b++) {
    const double x0 = cfdf.XF[o.IBL(b, 1) - 1], x1 = cfdf.XF[o.IBL(b, 2)];
    const double y0 = cfdf.YF[o.IBL(b, 3) - 1], y1 = cfdf.YF[o.IBL(b, 4)];
    const double z0 = cfdf.ZF[o.IBL(b, 5) - 1], z1 = cfdf.ZF[o.IBL(b, 6)];
    fprintf(f, "GEOMETRY X=0, Y=0, Z=0, C=CUST1, LT=0.1, T=LINE3D, F=POINT\n");
    // The count must equal the segment calls that follow: four edges along x, four along y and
    // four along z.
    fprintf(f, "%d\n", 12);
    segment(f, x0, y0, z0, x1, y0, z0);
    segment(f, x0, y1, z0, x1, y1, z0);
    segment(f, x0, y0, z1, x1, y0, z1);
    segment(f, x0, y1, z1, x1, y1, z1);
    segment(f, x0, y0, z0, x0, y1, z0);
    segment(f, x1, y0, z0, x1, y1, z0);
    segment(f, x0, y0, z1, x0, y1, z1);
    segment(f, x1, y0, z1, x1, y1, z1);
    segment(f, x0, y0, z0, x0, y0, z1);
    segment(f, x1, y0, z0, x1, y0, z1);
    segment(f, x0, y1, z0, x0, y1, z1);
    segment(f, x1, y1, z0, x1, y1, z1);
  }
}

// The column order in the VARIABLES list must match the order in which the node loop prints
// values. Both test the same C[n] pointers, so a species has either a name and a value at every
// node or neither.
void frame(FILE *f, int withLabels) {
  static const char *const pieces[CFD_MAX_SPECIES + 1] = {"", ",\"C1\"", ",\"C2\"", ",\"C3\"", ",\"C4\"", ",\"C5\""};
  fprintf(f, "TITLE=\"%s\"\n", cfdInp.title);
  fprintf(f, "VARIABLES = \"X\",\"Y\",\"Z\",\"BLANK\",\"OBJECTS\",\"T\",\"P\",\"VIS\",\n");
  fprintf(f, "\"U\",\"V\",\"W\",\"VTT\"");
  for (int n = 1; n <= CFD_MAX_SPECIES; n++)
    if (cfdf.C[n]) fprintf(f, "%s", pieces[n]);
  fprintf(f, "\n");
  if (withLabels) labels(f);
  const int NI = cfdf.NI, NJ = cfdf.NJ, NK = cfdf.NK;
  fprintf(f, "ZONE T=\"Time %s\", I=%3d, J=%3d, K=%3d, F=POINT\n", secToTime(frameTime()), NI, NJ, NK);
  for (int k = 1; k <= NK; k++)
    for (int j = 1; j <= NJ; j++)
      for (int i = 1; i <= NI; i++) {
        fprintf(f, "%15.6le %15.6le %15.6le\n", cfdf.X[i], cfdf.Y[j], cfdf.Z[k]);
        if (i == 1 || i == NI || j == 1 || j == NJ || k == NK)
          fprintf(f, "0 ");
        else
          fprintf(f, "%15ld\n", (long)cfdf.ICELL(i, j, k));
        fprintf(f, "%15d\n", (int)cfdf.OBJECTNM(i, j, k));
        fprintf(f, "%15.6le %15.6le %15.6le %15.6le\n", cfdf.T(i, j, k) - CFD_KELVIN, cfdf.P(i, j, k), cfdf.VIS(i, j, k),
                cfdf.UP(i, j, k));
        fprintf(f, "%15.6le %15.6le %15.6le\n", cfdf.VP(i, j, k), cfdf.WP(i, j, k), cfdf.VTT(i, j, k));
        for (int n = 1; n <= CFD_MAX_SPECIES; n++)
          if (cfdf.C[n]) fprintf(f, " %15.6le", cfdf.C[n](i, j, k));
        fprintf(f, "\n");
      }
}

const char *datName(FILE *stream) { return stream == datFile ? datPath.c_str() : "(Tecplot stream)"; }

/* Checks a frame's stream; a failure forgets the module's file when it was that one. */
void checkDat(FILE *stream) {
  const std::string name = datName(stream);
  if (stream == datFile) cfd_out_check(datFile, name.c_str(), DAT);
  else cfd_out_check(stream, name.c_str(), DAT);
}

}  // namespace

FILE *cfd_dat_open(const char *path) {
  // The old file has to be closed while datPath still holds its name, since the checked close
  // reports under that path.
  cfd_dat_close();
  datFile = cfd_out_create(path, "w", DAT);
  datPath = path;
  cfdTecLabels = 1;
  return datFile;
}

void cfd_dat_close(int drop) {
  if (drop)
    cfd_out_drop(datFile, datPath.c_str());
  else if (datFile)
    cfd_out_close(datFile, datPath.c_str(), DAT);
  datFile = nullptr;
}

// A null stream still prepares the fields and reports the contaminants, but writes neither file.
// Besides the derived fields, the boundary copies of T, P and the species also remain afterwards,
// because only the six velocity arrays are restored.
void cfd_write_tecplot(FILE *stream, int withLabels) {
  if (stream) cfd_print("Writing Tecplot file(DAT) at iteration %d...\n", cfdRun.cfd_niter);
  copyFields(saved, copies);
  updateu(1);
  cfd_opening_velocities();
  prepareFields();
  if (cpl.cpl_nctm > 0) cfd_ctm_report();
  if (stream) {
    frame(stream, withLabels);
    checkDat(stream);
    cfd_write_out();
  }
  // The restore waits until both files have used the prepared values. The geometry written
  // afterwards needs only face coordinates and index boxes.
  copyFields(copies, saved);
  if (stream && withLabels) {
    cfdTecLabels = 0;
    geometry(stream);
  }
  if (stream) checkDat(stream);
}

namespace {

// The values have no tags, so a reader depends on this exact order and on the 32-bit and 64-bit
// widths. The energy flag and the five species slots tell it which optional values each cell
// record holds.
void writeHeader(CfdBinWriter &w) {
  const CfdInput &s = cfdInp;
  w.i32(cfdClock.day);
  w.i32((int32_t)cfdClock.now);
  w.i32(cfdClock.endDay);
  w.i32(cfdClock.endTime);
  w.i32(cfdClock.listStep);
  w.f64(s.XLEN), w.f64(s.YLEN), w.f64(s.ZLEN);
  w.i32(s.NCELLX), w.i32(s.NCELLY), w.i32(s.NCELLZ);
  const int counts[3] = {s.NXSLICE, s.NYSLICE, s.NZSLICE};
  const IdxVec<int> *lists[3] = {&s.XSLCF, &s.YSLCF, &s.ZSLCF};
  for (int a = 0; a < 3; a++) {
    w.i32(counts[a]);
    for (int m = 0; m < counts[a]; m++) w.i32((*lists[a])[m]);
  }
  for (int m = 0; m < 4; m++) w.i32(1);
  w.i32(s.ENERGY);
  for (int n = 1; n <= CFD_MAX_SPECIES; n++) w.i32(cfd_ctm_slot(n));
  w.i32(1), w.i32(0), w.i32(0);
  // Only interior nodes are listed, so the first coordinate belongs to cell 1, which is node 2
  // here; writeCell numbers cells the same way.
  for (int i = 2; i <= cfdf.NI - 1; i++) w.f64(cfdf.X[i]);
  for (int j = 2; j <= cfdf.NJ - 1; j++) w.f64(cfdf.Y[j]);
  for (int k = 2; k <= cfdf.NK - 1; k++) w.f64(cfdf.Z[k]);
}

// Slice lists count interior cells from 1 while nodes include the boundary layer, so an entry of 3
// selects node 4. An empty list selects nothing.
bool onSlice(const IdxVec<int> &list, int count, int node) {
  for (int m = 0; m < count; m++)
    if (list[m] + 1 == node) return true;
  return false;
}

// The first value sets both ends, so a slot that is negative throughout gets a true maximum: -3
// then -1 gives -3 and -1, not 0.
void extreme(int slot, double v) {
  if (!out.seen[slot]) {
    out.seen[slot] = true;
    out.lo[slot] = out.hi[slot] = v;
    return;
  }
  if (v < out.lo[slot]) out.lo[slot] = v;
  if (v > out.hi[slot]) out.hi[slot] = v;
}

// Extremes slots 0 to 4 follow the array below, 5 is temperature, 5 + n is species n (C1 in 6, C5
// in 10) and 11 is viscosity. A new quantity needs its own slot and a larger EXTREMES.
void writeCell(CfdBinWriter &w, int i, int j, int k) {
  w.i32(i - 1), w.i32(j - 1), w.i32(k - 1);
  const double five[5] = {cfdf.P(i, j, k), cfdf.UP(i, j, k), cfdf.VP(i, j, k), cfdf.WP(i, j, k), cfdf.VTT(i, j, k)};
  for (int m = 0; m < 5; m++) {
    w.f64(five[m]);
    extreme(m, five[m]);
  }
  if (cfdInp.ENERGY) {
    const double t = cfdf.T(i, j, k) - CFD_KELVIN;
    w.f64(t);
    extreme(5, t);
  }
  for (int n = 1; n <= CFD_MAX_SPECIES; n++)
    if (cfd_ctm_slot(n)) {
      const double c = cfdf.C[n](i, j, k);
      if (cpl.cpl_nctm > 0) w.f64(c);
      extreme(5 + n, c);
    }
  w.f64(cfdf.VIS(i, j, k));
  extreme(11, cfdf.VIS(i, j, k));
}

// The trailer has a fixed length, twelve minima followed by twelve maxima, whatever optional
// values the cell records carry.
void writeTrailer(CfdBinWriter &w) {
  // a pair with no value in this file (energy off, slot unused, no slice cells) is 0
  for (int m = 0; m < EXTREMES; m++) w.f64(out.seen[m] ? out.lo[m] : 0.0);
  for (int m = 0; m < EXTREMES; m++) w.f64(out.seen[m] ? out.hi[m] : 0.0);
}

}  // namespace

void cfd_write_out(void) {
  CfdBinWriter &w = out.w;
  if (!w.f) out.open = false;   // a failed write ended the last file
  if (!out.open) {
    char path[4096 + 64];
    if (PathMerge(path, (int)sizeof path, cpl.cfd_drive, cpl.cfd_dir, cpl.cfd_base_name, ".out") < 0) {
      errorReportf(FATAL, __FILE__, __LINE__, "Unable to create %s for %s", OUT, cpl.cfd_base_name);
      exit(2);
    }
    w.f = cfd_out_create(path, "wb", OUT);
    w.path = path;
    w.what = OUT;
    // Bytes still buffered from an earlier file must not run into the header of this one.
    w.used = 0;
    out.open = true;
    for (int m = 0; m < EXTREMES; m++) out.seen[m] = false;
    writeHeader(w);
  }
  w.i32(cfdClock.day);
  w.i32((int32_t)cfdClock.now);
  const CfdInput &s = cfdInp;
  // A cell lying on several slices is written once, since the three tests are joined by "or". A
  // record carries no cell count; it follows from the slice lists and grid size in the header.
  for (int j = 2; j <= cfdf.NJ - 1; j++)
    for (int i = 2; i <= cfdf.NI - 1; i++)
      for (int k = 2; k <= cfdf.NK - 1; k++)
        if (onSlice(s.XSLCF, s.NXSLICE, i) || onSlice(s.YSLCF, s.NYSLICE, j) || onSlice(s.ZSLCF, s.NZSLICE, k))
          writeCell(w, i, j, k);
  // The run goes on only while something is transient or cyclic and this is not the end time. The
  // test relies on cpl_time still being the time of this frame; transientFrame advances it after
  // the field writer returns.
  const bool goesOn = (cfdClock.af == AfMode::Transient || cfdClock.mf == MfMode::Transient || cfdClock.mf == MfMode::Cyclic) &&
                      cpl.cpl_time != cfdInp.CTMENDT;
  if (!goesOn) writeTrailer(w);
  // The trailer, when due, must already be in the buffer, and the buffer must reach the stream
  // before it is checked or closed.
  w.flush();
  if (goesOn) {
    cfd_out_check(w.f, w.path.c_str(), OUT);
    return;
  }
  out.open = false;
  cfd_out_close(w.f, w.path.c_str(), OUT);
}

void cfd_out_file_close(int drop) {
  // With no file open, or after a failed write has cleared the stream, only the flag needs
  // resetting.
  if (!out.open || !out.w.f) {
    out.open = false;
    return;
  }
  out.open = false;
  if (drop) {
    // The buffered bytes are discarded because the file is about to be removed.
    out.w.used = 0;
    cfd_out_drop(out.w.f, out.w.path.c_str());
    return;
  }
  out.w.flush();
  cfd_out_close(out.w.f, out.w.path.c_str(), OUT);
}
