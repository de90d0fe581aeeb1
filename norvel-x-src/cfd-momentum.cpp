// cfd-momentum: momentum and pressure-correction equations. Every index triple is [i, j, k];
// a component's own axis is `a`, the two lateral axes `b` and `c`. Velocity faces of axis a
// sit between cells p and p + e_a; the solved faces of the component are 2..N_a-2 along a and
// 2..N-1 across.
#include "cfd-momentum.h"

#include <algorithm>
#include <cmath>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-store.h"

double cfdMomResidual[3] = {0.0, 0.0, 0.0}, cfdMomReference[3] = {0.0, 0.0, 0.0};
double cfdMassReference = 0.0;

namespace {

/* What tells the three momentum components apart. */
struct Component {
  int axis;
  Idx3d<double> CfdFields::*vel;
  Idx3d<double> CfdFields::*old;
  Idx3d<double> CfdFields::*corr;   // DX, DY, DZ
  int CfdInput::*scheme;
  double CfdInput::*relax;
  int falseStep;
};
const Component components[3] = {
    {0, &CfdFields::U, &CfdFields::UOLD, &CfdFields::DX, &CfdInput::SCHEMEU, &CfdInput::RELAXU, DTF_U},
    {1, &CfdFields::V, &CfdFields::VOLD, &CfdFields::DY, &CfdInput::SCHEMEV, &CfdInput::RELAXV, DTF_V},
    {2, &CfdFields::W, &CfdFields::WOLD, &CfdFields::DZ, &CfdInput::SCHEMEW, &CfdInput::RELAXW, DTF_W},
};
Idx3d<double> CfdFields::*const velocities[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};
Idx3d<double> CfdFields::*const lowLinks[3] = {&CfdFields::AW, &CfdFields::AS, &CfdFields::AB};
Idx3d<double> CfdFields::*const highLinks[3] = {&CfdFields::AE, &CfdFields::AN, &CfdFields::AT};
IdxVec<double> CfdFields::*const widths[3] = {&CfdFields::DELX, &CfdFields::DELY, &CfdFields::DELZ};
IdxVec<double> CfdFields::*const spacings[3] = {&CfdFields::DELXC, &CfdFields::DELYC, &CfdFields::DELZC};
IdxVec<double> CfdFields::*const centres[3] = {&CfdFields::X, &CfdFields::Y, &CfdFields::Z};

/* A solid-block face is held by this linearised source. */
const double SOLID_SP = -1e10;

double &at(Idx3d<double> CfdFields::*f, const int *p) { return (cfdf.*f)(p[0], p[1], p[2]); }
double width(int axis, int n) { return (cfdf.*widths[axis])[n]; }
double spacing(int axis, int n) { return (cfdf.*spacings[axis])[n]; }
int nodes(int axis) { return axis == 0 ? cfdf.NI : axis == 1 ? cfdf.NJ : cfdf.NK; }
int oneCell(int axis) { return axis == 0 ? cfdInp.ONECELLX : axis == 1 ? cfdInp.ONECELLY : cfdInp.ONECELLZ; }
/* Area of the scalar-cell face normal to axis at cell p, m2. */
double normalArea(int axis, const int *p) { return cfd_face_area(axis + 2, p[0], p[1], p[2]); }
/* p shifted by d along axis. */
struct Shift {
  int q[3];
  Shift(const int *p, int axis, int d) : q{p[0], p[1], p[2]} { q[axis] += d; }
  Shift(const int *p, int axis, int d, int axis2, int d2) : Shift(p, axis, d) { q[axis2] += d2; }
  operator const int *() const { return q; }
};

/* Calls f(p) over the solved faces of component a, k outermost, then i, then j. */
template <class F> void overFaces(int a, F f) {
  int hi[3] = {cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1};
  hi[a]--;
  for (int k = 2; k <= hi[2]; k++)
    for (int i = 2; i <= hi[0]; i++)
      for (int j = 2; j <= hi[1]; j++) {
        int p[3] = {i, j, k};
        f(p);
      }
}

/* The end factor of face p of component a: 1 inside, the extension to the domain boundary at
 * the first and last face of a line (the last face's rule when they coincide). */
double endFactor(int a, const int *p) {
  int N = nodes(a);
  if (p[a] == N - 2) return (spacing(a, N - 1) + spacing(a, N - 2)) / spacing(a, N - 2);
  if (p[a] == 2) return (spacing(a, 1) + spacing(a, 2)) / spacing(a, 2);
  return 1.0;
}

/* Volume of the control volume of face p, extended at the end faces, m3. The end faces use
 * the same extended volume for the time term and the source, in AP as in BS, so a converged
 * answer does not depend on the false time step. */
double faceVolume(int a, const int *p) { return endFactor(a, p) * spacing(a, p[a]) * normalArea(a, p); }

/* Neighbour coefficient from conductance D and mass flow F through a face; toward the high
 * neighbour the inflow is -F. */
double link(int upwind, double D, double F, int high) {
  double inflow = std::max(high ? -F : F, 0.0);
  if (upwind == 1 || D == 0.0) return (upwind == 1 ? D : 0.0) + inflow;
  return D * std::max(0.0, std::pow(1.0 - 0.1 * std::fabs(F / D), 5)) + inflow;
}

/* Mean of VIS over the four cells around the edge of faces p and p + e_a at side d of axis b. */
double edgeViscosity(int a, int b, int d, const int *p) {
  int lo = d > 0 ? 0 : -1;
  return (at(&CfdFields::VIS, Shift(p, b, lo)) + at(&CfdFields::VIS, Shift(p, a, 1, b, lo)) +
          at(&CfdFields::VIS, Shift(p, b, lo + 1)) + at(&CfdFields::VIS, Shift(p, a, 1, b, lo + 1))) /
         4.0;
}

/* Steps 1 to 7 of one face: links, BS (time term and source), SP cleared. */
void assembleFace(const Component &m, const int *p) {
  const int a = m.axis;
  const double rho = cfdInp.RHO, dt = cfdRun.falseDt[m.falseStep];
  const int upwind = cfdInp.*m.scheme;
  const Idx3d<double> &phi = cfdf.*m.vel;
  const double A = normalArea(a, p), ea = endFactor(a, p), dc = spacing(a, p[a]);
  const double vis = at(&CfdFields::VIS, p), visE = at(&CfdFields::VIS, Shift(p, a, 1));
  const double f = phi(p[0], p[1], p[2]), fE = at(m.vel, Shift(p, a, 1)), fW = at(m.vel, Shift(p, a, -1));
  // along the component's own axis: the cells that the faces of the control volume cross
  double De = visE * A / width(a, p[a] + 1), Dw = vis * A / width(a, p[a]);
  double Fe = rho * (fE + f) / 2.0 * A, Fw = rho * (fW + f) / 2.0 * A;
  at(highLinks[a], p) = p[a] == nodes(a) - 2 ? 0.0 : link(upwind, De, Fe, 1);
  at(lowLinks[a], p) = p[a] == 2 ? 0.0 : link(upwind, Dw, Fw, 0);
  // source per unit volume: normal stress, pressure, cross stresses (1/m3 x N)
  double S = (visE * (fE - f) / width(a, p[a] + 1) - vis * (f - fW) / width(a, p[a])) / dc;
  S += (at(&CfdFields::P, p) - at(&CfdFields::P, Shift(p, a, 1))) / dc;
  for (int b = 0; b < 3; b++) {
    if (b == a) continue;
    const int c = 3 - a - b;
    const double L = dc * width(c, p[c]);   // lateral face of the control volume, m2
    Idx3d<double> CfdFields::*psi = velocities[b];
    const double muH = edgeViscosity(a, b, 1, p), muL = edgeViscosity(a, b, -1, p);
    double Dh = ea * muH * L / spacing(b, p[b]), Dl = ea * muL * L / spacing(b, p[b] - 1);
    double Fh = ea * rho * (at(psi, p) + at(psi, Shift(p, a, 1))) / 2.0 * L;
    double Fl = ea * rho * (at(psi, Shift(p, b, -1)) + at(psi, Shift(p, a, 1, b, -1))) / 2.0 * L;
    at(highLinks[b], p) = p[b] == nodes(b) - 1 ? 0.0 : link(upwind, Dh, Fh, 1);
    at(lowLinks[b], p) = p[b] == 2 ? 0.0 : link(upwind, Dl, Fl, 0);
    S += (muH * (at(psi, Shift(p, a, 1)) - at(psi, p)) / dc -
          muL * (at(psi, Shift(p, a, 1, b, -1)) - at(psi, Shift(p, b, -1))) / dc) /
         width(b, p[b]);
  }
  // buoyancy of the cell below a vertical face, Boussinesq about TREF (N/m3)
  if (a == 2 && cfdInp.ENERGY == 1)
    S += rho * cfdInp.GRAV / cfdInp.TREF * (at(&CfdFields::T, p) - cfdInp.TREF);
  const double vol = ea * dc * A;
  at(&CfdFields::BS, p) = rho * vol / dt * at(m.old, p) + vol * S;
  at(&CfdFields::SP, p) = 0.0;
}

/* Wall viscosity, kg/(m s): the dynamic laminar value in laminar flow (RHO x VISLAM, as every
 * other momentum term), else the effective viscosity of the fluid cell. */
double wallViscosity(const int *p) {
  return cfdInp.LAMINAR == 1 ? cfdInp.RHO * cfdInp.VISLAM : at(&CfdFields::VIS, p);
}

void wallShear(const Component &m) {
  const int a = m.axis;
  const int N = nodes(a);
  const double eLow = spacing(a, 1) / spacing(a, 2), eHigh = spacing(a, N - 1) / spacing(a, N - 2);
  for (int b = 0; b < 3; b++) {
    if (b == a || oneCell(b)) continue;
    const int c = 3 - a - b, Nb = nodes(b);
    const double h = (cfdf.*centres[b])[2];   // wall distance: half the first cell, m
    overFaces(a, [&](const int *p) {
      if (p[b] != 2 && p[b] != Nb - 1) return;
      double s = wallViscosity(p) * spacing(a, p[a]) * width(c, p[c]) / h;
      double e = p[a] == N - 2 ? eHigh : p[a] == 2 ? eLow : 0.0;   // the end volume's extension
      int walls = (p[b] == 2) + (p[b] == Nb - 1);
      at(&CfdFields::SP, p) -= walls * (1.0 + e) * s;
    });
  }
  // Wall segments inside the domain; those on the domain boundary are the domain walls above,
  // whose shear each face takes once.
  const CfdObjects &o = cfdObj;
  for (int w = 1; w <= o.nwt; w++) {
    const CfdSide *s = cfd_side(o.ITTY[w]);
    if (!s || s->axis == a) continue;
    const int b = s->axis, c = 3 - a - b, node = o.LNAW(w, 2 * b + 1);
    if (node <= 1 || node >= nodes(b)) continue;
    const double h = (cfdf.*centres[b])[2];
    int p[3];
    p[b] = node + s->sign;
    for (p[a] = o.LNAW(w, 2 * a + 1); p[a] <= o.LNAW(w, 2 * a + 2); p[a]++)
      for (p[c] = o.LNAW(w, 2 * c + 1); p[c] <= o.LNAW(w, 2 * c + 2); p[c]++)
        at(&CfdFields::SP, p) -= wallViscosity(p) * spacing(a, p[a]) * width(c, p[c]) / h;
  }
}

/* Solid blocks hold their faces, along a from one face before the box to its last. */
void solidFaces(int a) {
  const CfdObjects &o = cfdObj;
  for (int n = 1; n <= o.nbl; n++) {
    if (std::abs(o.FSBLOC[n]) != 1) continue;
    int lo[3], hi[3];
    for (int x = 0; x < 3; x++) lo[x] = o.IBL(n, 2 * x + 1), hi[x] = o.IBL(n, 2 * x + 2);
    lo[a]--;
    for (int i = lo[0]; i <= hi[0]; i++)
      for (int j = lo[1]; j <= hi[1]; j++)
        for (int k = lo[2]; k <= hi[2]; k++) cfdf.SP(i, j, k) = SOLID_SP;
  }
}

void build(const Component &m) {
  const int a = m.axis;
  overFaces(a, [&](const int *p) { assembleFace(m, p); });
  wallShear(m);
  for (int n = 1; n <= cfdInlets.count; n++) inletbc(n, a + 1);
  for (int n = 1; n <= cfdOutlets.count; n++) outletbc(n, a + 1);
  solidFaces(a);
  const double rho = cfdInp.RHO, dt = cfdRun.falseDt[m.falseStep], alpha = cfdInp.*m.relax;
  double &R = cfdMomResidual[a], &R0 = cfdMomReference[a];
  R = R0 = 0.0;
  overFaces(a, [&](const int *p) {
    double ap = -at(&CfdFields::SP, p) + rho * faceVolume(a, p) / dt, sum = at(&CfdFields::BS, p);
    for (int x = 0; x < 3; x++) {
      ap += at(highLinks[x], p) + at(lowLinks[x], p);
      sum += at(highLinks[x], p) * at(m.vel, Shift(p, x, 1)) + at(lowLinks[x], p) * at(m.vel, Shift(p, x, -1));
    }
    if (ap == 0.0) ap = 1e-29;   // every link cut and no time term: the pressure correction's floor
    at(m.corr, p) = normalArea(a, p) / ap * alpha;
    ap /= alpha;
    const double phi = at(m.vel, p);
    at(&CfdFields::AP, p) = ap;
    double &bs = at(&CfdFields::BS, p);
    bs += (1.0 - alpha) * ap * phi;
    if (std::fabs(at(&CfdFields::SP, p) - SOLID_SP) > 1e-10) {
      R += std::fabs(sum + (1.0 - alpha) * ap * phi - ap * phi);
      R0 += std::fabs(ap * phi);
    }
  });
}

}  // namespace

void cfd_coef_u(void) { build(components[0]); }
void cfd_coef_v(void) { build(components[1]); }
void cfd_coef_w(void) { build(components[2]); }
void cfd_wall_shear_u(void) { wallShear(components[0]); }
void cfd_wall_shear_v(void) { wallShear(components[1]); }
void cfd_wall_shear_w(void) { wallShear(components[2]); }

void cfd_coef_pp(void) {
  const double rho = cfdInp.RHO;
  cfdMassResidual = 0.0;
  for (int k = 2; k <= cfdf.NK - 1; k++)
    for (int i = 2; i <= cfdf.NI - 1; i++)
      for (int j = 2; j <= cfdf.NJ - 1; j++) {
        const int p[3] = {i, j, k};
        double ap = 0.0, bs = 0.0;
        for (int x = 0; x < 3; x++) {
          const double A = normalArea(x, p);
          Idx3d<double> CfdFields::*corr = components[x].corr;
          at(highLinks[x], p) = rho * A * at(corr, p);
          at(lowLinks[x], p) = rho * A * at(corr, Shift(p, x, -1));
          ap += at(highLinks[x], p) + at(lowLinks[x], p);
          // net inflow of the cell with the current velocities, kg/s
          bs += (rho * at(velocities[x], Shift(p, x, -1)) - rho * at(velocities[x], p)) * A;
        }
        cfdf.SP(i, j, k) = 0.0;
        cfdf.BS(i, j, k) = bs;
        cfdMassResidual += std::fabs(bs);
        cfdf.AP(i, j, k) = ap == 0.0 ? 1e-29 : ap;
      }
  bcpatch();
  if (cfdRun.cfd_first_run && cfdRun.cfd_niter < 6 && cfdMassResidual > cfdMassReference)
    cfdMassReference = cfdMassResidual;
}
