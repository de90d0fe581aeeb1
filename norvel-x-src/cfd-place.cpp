// cfd-place: placement on the grid. A side s (1..6) is the axis (s - 1) / 2 and its low or
// high end; the cell beside a side lies one node inward. Solid blocks are all marked before
// any exposed area is measured, so a face between two solid blocks counts for neither.
#include "cfd-place.h"

#include <cmath>
#include <cstdlib>

#include "cfd-input.h"
#include "cfd-openings.h"
#include "cfd-store.h"
#include "cfd-ucd.h"
#include "error-trap.h"

// Turns the cell ranges of openings, walls and blocks into node ranges and derives from them the
// sides, the face areas, the solid cells and the sources per unit of area or volume. cfd_locations
// does this and rewrites the ranges in place, so it must run once on ranges still in cell
// numbering, and before cfd_place_openings, which uses the sides and divides by the areas.
// cfd_place_openings completes the mass flows and velocities and, on a first run, sets the
// starting fields. cfd_opening_pressures later reads the pressure field back into the opening sets
// and cfdPlace.
CfdPlaceValues cfdPlace;

namespace {

// The exit after the report keeps the noreturn promise even when the report itself comes back, so
// callers need no path for an item without a side.
[[noreturn]] void placeFatal(const CfdSource &at, const char *message) {
  errorReportf(FATAL, __FILE__, __LINE__, "%s (CFD input file %s, line %d)", message, at.file.c_str(), at.line);
  exit(2);
}

int cells(int axis) { return axis == 0 ? cfdInp.NCELLX : axis == 1 ? cfdInp.NCELLY : cfdInp.NCELLZ; }

/* The side of an item from its range (interior-cell numbering); a negative flat index faces
 * the high side and is made positive. 0 when no direction is flat. */
int sideOf(int r[6]) {
  // The axes are tried in the order x, y, z and the first flat one decides. A direction of one
  // cell is passed over, since a range there is flat whatever way the item faces.
  for (int axis = 0; axis < 3; axis++) {
    int &a1 = r[2 * axis], &a2 = r[2 * axis + 1];
    if (a1 != a2 || cells(axis) <= 1) continue;
    if (a1 == 1) return 2 * axis + 1;
    if (a1 == cells(axis)) return 2 * axis + 2;
    // An item inside the grid: with 10 cells, 4..4 gives the low side of its axis, while -4..-4
    // gives the high side and is stored back as 4..4.
    if (a1 > 0) return 2 * axis + 1;
    if (a1 < 0) {
      a1 = -a1;
      a2 = -a2;
      return 2 * axis + 2;
    }
    return 0;
  }
  return 0;
}

/* Node numbers: +1, the normal direction of a boundary face onto its boundary plane (1 or
 * N), a single-cell direction 2..2. The boundary planes are for the side's own direction
 * only: a range of one cell across the face (1..1 or n..n) is that row of cells. */
void toNodes(int r[6], int side) {
  for (int axis = 0; axis < 3; axis++) {
    int &a1 = r[2 * axis], &a2 = r[2 * axis + 1];
    int n = cells(axis);
    if (n == 1) {
      a1 = a2 = 2;
      continue;
    }
    bool normal = side != 0 && (side - 1) / 2 == axis;
    // With 10 cells N is 12: a low face 1..1 stays on plane 1, a high face 10..10 becomes 11 and
    // then 12, and an inner face 4..4 becomes 5.
    if (normal && a1 == 1 && a2 == 1) continue;
    a1++, a2++;
    if (normal && a1 == n + 1 && a2 == n + 1) a1 = a2 = n + 2;
  }
}

// Sums over the two directions across the face, both ends included; the index along the normal
// plays no part.
double faceArea(int side, const int r[6]) {
  double a = 0.0;
  int axis = (side - 1) / 2;
  if (axis == 0)
    for (int j = r[2]; j <= r[3]; j++)
      for (int k = r[4]; k <= r[5]; k++) a += cfdf.AREX(j, k);
  else if (axis == 1)
    for (int i = r[0]; i <= r[1]; i++)
      for (int k = r[4]; k <= r[5]; k++) a += cfdf.AREY(i, k);
  else
    for (int i = r[0]; i <= r[1]; i++)
      for (int j = r[2]; j <= r[3]; j++) a += cfdf.AREZ(i, j);
  return a;
}

// Items and range columns count from 1, but the source positions in at count from 0, hence the n -
// 1.
void placeOpenings(CfdOpeningSet &s, const char *message) {
  for (int n = 1; n <= s.count; n++) {
    int r[6];
    for (int m = 0; m < 6; m++) r[m] = s.LB(n, m + 1);
    int side = sideOf(r);
    if (side == 0) placeFatal(s.at[(size_t)n - 1], message);
    toNodes(r, side);
    for (int m = 0; m < 6; m++) s.LB(n, m + 1) = r[m];
    s.TY[n] = side;
    s.A[n] = faceArea(side, r);
  }
}

// A null area marks the walls that must have a side: one without is FATAL. When area is given, a
// wall without a side is accepted with side 0 and area 0. The ranges are written back through L
// although it is a const reference.
void placeWalls(const IdxMat<int> &L, const IdxVec<int> &side, int count, const std::vector<CfdSource> &at,
                const char *message, const IdxVec<double> *area) {
  for (int w = 1; w <= count; w++) {
    int r[6];
    for (int m = 0; m < 6; m++) r[m] = L(w, m + 1);
    int s = sideOf(r);
    if (s == 0 && !area) placeFatal(at[(size_t)w - 1], message);
    toNodes(r, s);
    for (int m = 0; m < 6; m++) L(w, m + 1) = r[m];
    side[w] = s;
    if (area) (*area)[w] = s ? faceArea(s, r) : 0.0;
  }
}

/* Exposed area of a block: its outer faces whose neighbour is an open cell. */
double exposedArea(const int r[6]) {
  double m = 0.0;
  for (int j = r[2]; j <= r[3]; j++)
    for (int k = r[4]; k <= r[5]; k++) {
      if (cfdf.ICELL(r[0] - 1, j, k) == 0) m += cfdf.AREX(j, k);
      if (cfdf.ICELL(r[1] + 1, j, k) == 0) m += cfdf.AREX(j, k);
    }
  for (int i = r[0]; i <= r[1]; i++)
    for (int k = r[4]; k <= r[5]; k++) {
      if (cfdf.ICELL(i, r[2] - 1, k) == 0) m += cfdf.AREY(i, k);
      if (cfdf.ICELL(i, r[3] + 1, k) == 0) m += cfdf.AREY(i, k);
    }
  for (int i = r[0]; i <= r[1]; i++)
    for (int j = r[2]; j <= r[3]; j++) {
      if (cfdf.ICELL(i, j, r[4] - 1) == 0) m += cfdf.AREZ(i, j);
      if (cfdf.ICELL(i, j, r[5] + 1) == 0) m += cfdf.AREZ(i, j);
    }
  return m;
}

// The three sums are the block's faces across z, y and x; each edge length enters their product
// twice, so its root is the volume. A block of 2 x 3 x 4 gives 6, 8 and 12, product 576, root 24.
double blockVolume(const int r[6]) {
  double z = 0.0, y = 0.0, x = 0.0;
  for (int i = r[0]; i <= r[1]; i++)
    for (int j = r[2]; j <= r[3]; j++) z += cfdf.AREZ(i, j);
  for (int i = r[0]; i <= r[1]; i++)
    for (int k = r[4]; k <= r[5]; k++) y += cfdf.AREY(i, k);
  for (int j = r[2]; j <= r[3]; j++)
    for (int k = r[4]; k <= r[5]; k++) x += cfdf.AREX(j, k);
  return std::sqrt(z * y * x);
}

void placeBlocks(void) {
  CfdObjects &o = cfdObj;
  for (int b = 1; b <= o.nbl; b++) {
    int r[6];
    // The first pass renumbers and marks; the ranges stored here are the ones the second pass
    // measures.
    for (int m = 0; m < 6; m++) r[m] = o.IBL(b, m + 1) + 1;
    for (int axis = 0; axis < 3; axis++)
      if (cells(axis) == 1) r[2 * axis] = r[2 * axis + 1] = 2;
    for (int m = 0; m < 6; m++) o.IBL(b, m + 1) = r[m];
    if (std::abs(o.FSBLOC[b]) == 1)
      for (int i = r[0]; i <= r[1]; i++)
        for (int j = r[2]; j <= r[3]; j++)
          for (int k = r[4]; k <= r[5]; k++) cfdf.ICELL(i, j, k) = 1;
  }
  const bool species = cpl.cpl_nctm > 0 && o.CSOU;
  for (int b = 1; b <= o.nbl; b++) {
    int r[6];
    for (int m = 0; m < 6; m++) r[m] = o.IBL(b, m + 1);
    int kind = std::abs(o.FSBLOC[b]);
    // The magnitude of FSBLOC picks what a source is spread over: 1 the exposed area, 2 the
    // volume. Another kind, or a solid block with no open neighbour, has basis 0 and is skipped,
    // which also keeps the divisions below from a zero.
    double basis = kind == 1 ? exposedArea(r) : kind == 2 ? blockVolume(r) : 0.0;
    if (basis <= 0.0) continue;
    // A positive FSBLOC takes the constant sources of the block, a negative one the entries of its
    // schedule. A heat source of 1000 with CP 1000 and basis 2 becomes 0.5.
    if (o.FSBLOC[b] > 0) {
      o.TSOUU[b] = o.HSOU[b] / cfdInp.CP / basis;
      if (species)
        for (int s = 1; s <= CFD_MAX_SPECIES; s++) o.CSOUU(b, s) = o.CSOU(b, s) / basis;
    } else if (UCDBLOK && b <= UCDBLOK.hi) {
      CfdUcdBlock &u = UCDBLOK[b];
      if (cfdInp.ENERGY == 1 && u.heatPresent)
        for (CfdUcdEntry *e = u.heat.first; e; e = e->next) e->derived = e->value / cfdInp.CP / basis;
      if (cfd_ctm_solve_on())
        for (int s = 1; s <= CFD_MAX_SPECIES; s++)
          for (CfdUcdEntry *e = u.sp[s].list.first; e; e = e->next) e->derived = e->value / basis;
    }
  }
}

/* The node beside side s of an item whose normal index is n: one node inward. */
int beside(int side, int n) { return side % 2 == 1 ? n + 1 : n - 1; }

/* Calls f(i, j, k) over the cells beside the opening's face. */
template <class F> void overBeside(const CfdOpeningSet &s, int n, F f) {
  // Needs a side of 1..6 and a range already in node numbers. A low face on plane 1 gives cells at
  // 2, a high face on plane 12 cells at 11.
  int r[6];
  for (int m = 0; m < 6; m++) r[m] = s.LB(n, m + 1);
  int axis = (s.TY[n] - 1) / 2;
  r[2 * axis] = r[2 * axis + 1] = beside(s.TY[n], r[2 * axis]);
  for (int i = r[0]; i <= r[1]; i++)
    for (int j = r[2]; j <= r[3]; j++)
      for (int k = r[4]; k <= r[5]; k++) f(i, j, k);
}

// The pointer leads into the set itself, so that callers can both change the component and compare
// it with the others.
IdxVec<double> *normalVelocity(CfdOpeningSet &s, int side) {
  int axis = (side - 1) / 2;
  return axis == 0 ? &s.UB : axis == 1 ? &s.VB : &s.WB;
}

}  // namespace

void cfd_locations(FILE *f) {
  cfdPlace.SCHMIDT = 1.0;
  cfdPlace.BETA = 1.0 / cfdInp.TREF;
  cfdPlace.wallX = cfdf.X[2];
  cfdPlace.wallY = cfdf.Y[2];
  cfdPlace.wallZ = cfdf.Z[2];
  placeOpenings(cfdInlets, "CFD input file error inlet location setup");
  placeOpenings(cfdOutlets, "CFD input file error outlet location setup");
  CfdObjects &o = cfdObj;
  placeWalls(o.LNAW, o.ITTY, o.nwt, o.tempWallAt, "CFD input file error constant temperature wall location setup",
             nullptr);
  placeWalls(o.LNAWQ, o.IQTY, o.nwq, o.fluxWallAt, "CFD input file error constant heat flux wall location setup",
             &o.AWQ);
  placeBlocks();
  if (f) rewind(f);
}

void cfd_place_openings(void) {
  const CfdInput &s = cfdInp;
  // Later runs skip this block and go on from the fields they find.
  if (cfdRun.cfd_first_run) {
    Idx3d<double> *zero[] = {&cfdf.U,    &cfdf.V,    &cfdf.W,    &cfdf.US, &cfdf.VS, &cfdf.WS,
                             &cfdf.UOLD, &cfdf.VOLD, &cfdf.WOLD, &cfdf.STORE, &cfdf.P, &cfdf.PP};
    // The zero-equation model starts from 100 VISLAM; the viscosity update replaces it.
    double vis = (!s.LAMINAR && s.TURBMODEL == 0) ? 100.0 * s.VISLAM : s.RHO * s.VISLAM;
    for (int i = 1; i <= cfdf.NI; i++)
      for (int j = 1; j <= cfdf.NJ; j++)
        for (int k = 1; k <= cfdf.NK; k++) {
          for (Idx3d<double> *a : zero) (*a)(i, j, k) = 0.0;
          cfdf.T(i, j, k) = cfdf.TOLD(i, j, k) = cfdf.TS(i, j, k) = s.TINIT;
          cfdf.VIS(i, j, k) = vis;
          for (int c = 1; c <= CFD_MAX_SPECIES; c++)
            if (cfdf.C[c]) cfdf.C[c](i, j, k) = cfdf.COLD[c](i, j, k) = 0.0;
        }
  }
  CfdOpeningSet &out = cfdOutlets;
  for (int n = 1; n <= out.count; n++) {
    // A zero mass flow counts as not given and is worked out from the speed, with a negative sign
    // for leaving air. For an outlet VB holds the speed whatever its side. A flow of 0.12 with RHO
    // 1.2 and area 0.5 gives 0.2.
    if (out.PTYPE[n] == CFD_OPEN_MASS) {
      if (out.AMASS[n] != 0.0) {
        if (out.VB[n] == 0.0) out.VB[n] = std::fabs(out.AMASS[n]) / s.RHO / out.A[n];
      } else {
        out.AMASS[n] = -std::fabs(out.VB[n] * s.RHO * out.A[n]);
      }
    } else if (out.PTYPE[n] == CFD_OPEN_PRESSURE && cfdRun.cfd_first_run) {
      if (out.TY[n] < 1 || out.TY[n] > 6) placeFatal(out.at[(size_t)n - 1], "Error of outlet opening location");
      // The cells start a trace above the outlet's pressure, and those at a pressure inlet a trace
      // below it, so the first pressure difference points out of the outlet and in at the inlet.
      overBeside(out, n, [&](int i, int j, int k) { cfdf.P(i, j, k) = out.PB[n] + 1e-10; });
    }
  }
  CfdOpeningSet &in = cfdInlets;
  for (int n = 1; n <= in.count; n++) {
    int side = in.TY[n];
    if (in.PTYPE[n] == CFD_OPEN_MASS) {
      IdxVec<double> &vn = *normalVelocity(in, side);
      // Air entering at a low side moves along the positive axis, at a high side against it. On
      // side 2 a flow of 0.12 with RHO 1.2 and area 0.5 gives -0.2; a velocity of +0.2 there would
      // give -0.12 and is FATAL.
      double sign = side % 2 == 1 ? 1.0 : -1.0;
      if (in.AMASS[n] != 0.0) {
        in.AMASS[n] = std::fabs(in.AMASS[n]);
        if (vn[n] == 0.0) vn[n] = sign * in.AMASS[n] / s.RHO / in.A[n];
      } else {
        in.AMASS[n] = sign * vn[n] * s.RHO * in.A[n];
        if (in.AMASS[n] < 0.0) placeFatal(in.at[(size_t)n - 1], "Error of inlet airflow direction setup");
      }
    } else if (in.PTYPE[n] == CFD_OPEN_PRESSURE) {
      // Only the component along the normal is kept for a pressure inlet.
      for (IdxVec<double> *v : {&in.UB, &in.VB, &in.WB})
        if (v != normalVelocity(in, side)) (*v)[n] = 0.0;
      if (cfdRun.cfd_first_run)
        overBeside(in, n, [&](int i, int j, int k) {
          cfdf.P(i, j, k) = in.PB[n] - 1e-10;
          cfdf.T(i, j, k) = in.TB[n];
        });
    } else if (in.PTYPE[n] == CFD_OPEN_FREE) {
      in.AMASS[n] = 0.0;
    }
  }
  // A mass inlet whose flow is still 0 here has no normal velocity either; only its velocities
  // along the face are imposed. This must follow the first-run reset, which would zero them again.
  for (int n = 1; n <= in.count; n++) {
    if (in.PTYPE[n] != CFD_OPEN_MASS || in.AMASS[n] != 0.0) continue;
    int axis = (in.TY[n] - 1) / 2;
    // Reads the six columns of the row through one pointer, which relies on a row lying contiguous
    // in memory.
    const int *r = &in.LB(n, 1);
    for (int i = r[0]; i <= r[1]; i++)
      for (int j = r[2]; j <= r[3]; j++)
        for (int k = r[4]; k <= r[5]; k++) {
          if (axis != 0) cfdf.US(i, j, k) = cfdf.UOLD(i, j, k) = in.UB[n];
          if (axis != 1) cfdf.VS(i, j, k) = cfdf.VOLD(i, j, k) = in.VB[n];
          if (axis != 2) cfdf.WS(i, j, k) = cfdf.WOLD(i, j, k) = in.WB[n];
        }
  }
}

namespace {
void openingPressures(CfdOpeningSet &s) {
  for (int n = 1; n <= s.count; n++) {
    int side = s.TY[n];
    // P1 receives the sum of the weights and P2 the weighted mean pressure; both stay 0 for an
    // opening without a valid side.
    s.P1[n] = s.P2[n] = 0.0;
    if (side < 1 || side > 6) continue;
    int r[6];
    for (int m = 0; m < 6; m++) r[m] = s.LB(n, m + 1);
    int axis = (side - 1) / 2, a = r[2 * axis];
    // The coefficient of a face is read at the node on its lower side, the pressure in the cell
    // beside it. With N = 12, side 1 reads them at 1 and 2, side 2 reads both at 11.
    int weightAt = side % 2 == 1 ? a : a - 1, pressureAt = side % 2 == 1 ? a + 1 : a - 1;
    double W = 0.0, S = 0.0;
    int lo[3] = {r[0], r[2], r[4]}, hi[3] = {r[1], r[3], r[5]};
    // The normal direction is cut to a single pass; its index is replaced by weightAt and
    // pressureAt inside the loop.
    lo[axis] = hi[axis] = 0;
    for (int i = lo[0]; i <= hi[0]; i++)
      for (int j = lo[1]; j <= hi[1]; j++)
        for (int k = lo[2]; k <= hi[2]; k++) {
          int w[3] = {i, j, k}, p[3] = {i, j, k};
          w[axis] = weightAt;
          p[axis] = pressureAt;
          double c = cfdf.opencoe(w[0], w[1], w[2]);
          W += c;
          S += c * cfdf.P(p[0], p[1], p[2]);
        }
    s.P1[n] = W;
    // The small term gives 0 instead of a division by zero when every weight is 0.
    s.P2[n] = S / (W + 1e-10);
  }
}
}  // namespace

void cfd_opening_pressures(void) {
  // Saved before the new mean replaces it below.
  cfdPlace.domainMeanPrev = cfdPlace.domainMean;
  openingPressures(cfdInlets);
  openingPressures(cfdOutlets);
  cfdPlace.domainMean = cfd_block_avg(2, cfdf.NI - 1, 2, cfdf.NJ - 1, 2, cfdf.NK - 1, cfdf.P);
}

double cfd_block_avg(int i1, int i2, int j1, int j2, int k1, int k2, const Idx3d<double> &field) {
  double sum = 0.0, vol = 0.0;
  for (int i = i1; i <= i2; i++)
    for (int j = j1; j <= j2; j++)
      for (int k = k1; k <= k2; k++)
        if (cfdf.ICELL(i, j, k) == 0) {
          sum += cfdf.VOL(i, j, k) * field(i, j, k);
          vol += cfdf.VOL(i, j, k);
        }
  // A block with no open cell gives 0. Volumes 1 and 3 with values 10 and 2 give 16 / 4 = 4.
  return vol > 0.0 ? sum / vol : 0.0;
}
