// cfd-energy: the temperature equation, in mass-flow units (kg/s): every heat input arrives
// already divided by the specific heat. The node distance between the first two cells of a
// direction is the plain DELXC[2], so the first cell sees the same conductance as its
// neighbour and pure conduction across n cells conserves heat.
#include "cfd-energy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cfd-bc.h"
#include "cfd-input.h"
#include "cfd-link.h"
#include "cfd-store.h"
#include "cfd-ucd.h"
#include "cfd-wall.h"

double cfdEnergyResidual = 0.0, cfdEnergyReference = 0.0;

namespace {

/* A solid cell is held at TINIT by this linearised source. */
const double SOLID_SP = -1e10;

double link(int scheme, double D, double F, int high) { return cfd_link_coef(scheme, D, F, high); }

void interior(void) {
  const double rho = cfdInp.RHO, dt = cfdRun.falseDt[DTF_T];
  const int scheme = cfdInp.SCHEMET;
  const CfdFields &f = cfdf;
  for (int k = 2; k <= f.NK - 1; k++)
    for (int i = 2; i <= f.NI - 1; i++)
      for (int j = 2; j <= f.NJ - 1; j++) {
        const double vis = f.VIS(i, j, k);
        const double ax = f.AREX(j, k), ay = f.AREY(i, k), az = f.AREZ(i, j);
        // diffusion conductances, kg/s: mean viscosity x area / node distance / Pr
        double De = (f.VIS(i + 1, j, k) + vis) / 2.0 * ax / f.DELXC[i] / CFD_ENERGY_PRANDTL;
        double Dw = (f.VIS(i - 1, j, k) + vis) / 2.0 * ax / f.DELXC[i - 1] / CFD_ENERGY_PRANDTL;
        double Dn = (f.VIS(i, j + 1, k) + vis) / 2.0 * ay / f.DELYC[j] / CFD_ENERGY_PRANDTL;
        double Ds = (f.VIS(i, j - 1, k) + vis) / 2.0 * ay / f.DELYC[j - 1] / CFD_ENERGY_PRANDTL;
        double Dt = (f.VIS(i, j, k + 1) + vis) / 2.0 * az / f.DELZC[k] / CFD_ENERGY_PRANDTL;
        double Db = (f.VIS(i, j, k - 1) + vis) / 2.0 * az / f.DELZC[k - 1] / CFD_ENERGY_PRANDTL;
        // mass flows through the six faces, kg/s, positive towards the high neighbour
        double Fe = rho * f.U(i, j, k) * ax, Fw = rho * f.U(i - 1, j, k) * ax;
        double Fn = rho * f.V(i, j, k) * ay, Fs = rho * f.V(i, j - 1, k) * ay;
        double Ft = rho * f.W(i, j, k) * az, Fb = rho * f.W(i, j, k - 1) * az;
        // A cell whose face velocities lose more mass than they bring carries the excess
        // out at its own temperature: implicit in SP, explicit in BS, cancelling at convergence.
        double G = std::max(Fe - Fw + Fn - Fs + Ft - Fb, 0.0);
        f.BS(i, j, k) = rho * f.VOL(i, j, k) / dt * f.TOLD(i, j, k) + G * f.T(i, j, k);
        f.SP(i, j, k) = -G;
        f.AE(i, j, k) = f.ICELL(i + 1, j, k) == 1 ? 0.0 : link(scheme, De, Fe, 1);
        f.AW(i, j, k) = f.ICELL(i - 1, j, k) == 1 ? 0.0 : link(scheme, Dw, Fw, 0);
        f.AN(i, j, k) = f.ICELL(i, j + 1, k) == 1 ? 0.0 : link(scheme, Dn, Fn, 1);
        f.AS(i, j, k) = f.ICELL(i, j - 1, k) == 1 ? 0.0 : link(scheme, Ds, Fs, 0);
        f.AT(i, j, k) = f.ICELL(i, j, k + 1) == 1 ? 0.0 : link(scheme, Dt, Ft, 1);
        f.AB(i, j, k) = f.ICELL(i, j, k - 1) == 1 ? 0.0 : link(scheme, Db, Fb, 0);
      }
}

/* The heat source of block b, K kg/s per m2 (solid) or per m3 (volume source): its own value,
 * or for a negative kind the schedule's entry in force at the CFD time. */
double blockHeat(int b) {
  const CfdObjects &o = cfdObj;
  if (o.FSBLOC[b] > 0) return o.TSOUU[b];
  if (UCDBLOK && b <= UCDBLOK.hi && UCDBLOK[b].heatPresent) return cfd_ucd_lookup(UCDBLOK[b].heat, cpl.cpl_time, 1);
  return 0.0;
}

/* One face of a solid block: the cells just outside (offset d along axis from the box side)
 * get area x q, and the links across the face are cut both ways. */
void solidFace(const int lo[3], const int hi[3], int axis, int high, double q) {
  const CfdFields &f = cfdf;
  Idx3d<double> CfdFields::*const lowLink[3] = {&CfdFields::AW, &CfdFields::AS, &CfdFields::AB};
  Idx3d<double> CfdFields::*const highLink[3] = {&CfdFields::AE, &CfdFields::AN, &CfdFields::AT};
  int a[3] = {lo[0], lo[1], lo[2]}, b[3] = {hi[0], hi[1], hi[2]};
  a[axis] = b[axis] = high ? hi[axis] : lo[axis];
  const int d = high ? 1 : -1;
  for (int i = a[0]; i <= b[0]; i++)
    for (int j = a[1]; j <= b[1]; j++)
      for (int k = a[2]; k <= b[2]; k++) {
        int in[3] = {i, j, k}, out[3] = {i, j, k};
        out[axis] += d;
        double area = cfd_face_area(axis + 2, in[0], in[1], in[2]);
        f.BS(out[0], out[1], out[2]) += area * q;
        (f.*(high ? lowLink : highLink)[axis])(out[0], out[1], out[2]) = 0.0;
        (f.*(high ? highLink : lowLink)[axis])(in[0], in[1], in[2]) = 0.0;
      }
}

void blockSources(void) {
  const CfdObjects &o = cfdObj;
  for (int b = 1; b <= o.nbl; b++) {
    const int kind = std::abs(o.FSBLOC[b]);
    if (kind != 1 && kind != 2) continue;
    const double q = blockHeat(b);
    const int lo[3] = {o.IBL(b, 1), o.IBL(b, 3), o.IBL(b, 5)}, hi[3] = {o.IBL(b, 2), o.IBL(b, 4), o.IBL(b, 6)};
    if (kind == 1) {
      for (int axis = 0; axis < 3; axis++) {   // west, east, south, north, bottom, top
        solidFace(lo, hi, axis, 0, q);
        solidFace(lo, hi, axis, 1, q);
      }
      continue;
    }
    for (int i = lo[0]; i <= hi[0]; i++)
      for (int j = lo[1]; j <= hi[1]; j++)
        for (int k = lo[2]; k <= hi[2]; k++) cfdf.BS(i, j, k) += cfdf.VOL(i, j, k) * q;
  }
}

void finalAssembly(void) {
  const double rho = cfdInp.RHO, dt = cfdRun.falseDt[DTF_T], tinit = cfdInp.TINIT;
  const CfdFields &f = cfdf;
  double R = 0.0, R0 = 0.0;
  for (int k = 2; k <= f.NK - 1; k++)
    for (int i = 2; i <= f.NI - 1; i++)
      for (int j = 2; j <= f.NJ - 1; j++) {
        const bool solid = f.ICELL(i, j, k) == 1;
        if (solid) {
          f.BS(i, j, k) = tinit * 1e10;
          f.SP(i, j, k) = SOLID_SP;
        }
        double ap = f.AE(i, j, k) + f.AW(i, j, k) + f.AN(i, j, k) + f.AS(i, j, k) + f.AT(i, j, k) +
                    f.AB(i, j, k) - f.SP(i, j, k) + rho * f.VOL(i, j, k) / dt;
        f.AP(i, j, k) = ap;
        if (solid) continue;
        const double T = f.T(i, j, k);
        R += std::fabs(f.AE(i, j, k) * f.T(i + 1, j, k) + f.AW(i, j, k) * f.T(i - 1, j, k) +
                       f.AN(i, j, k) * f.T(i, j + 1, k) + f.AS(i, j, k) * f.T(i, j - 1, k) +
                       f.AT(i, j, k) * f.T(i, j, k + 1) + f.AB(i, j, k) * f.T(i, j, k - 1) - ap * T + f.BS(i, j, k));
        R0 += std::fabs(ap * T);
      }
  cfdEnergyResidual = R;
  cfdEnergyReference = R0;
}

}  // namespace

void cfd_coef_t(void) {
  interior();
  wallbc();
  for (int n = 1; n <= cfdInlets.count; n++) inletbc(n, CFD_VAR_T);
  for (int n = 1; n <= cfdOutlets.count; n++) outletbc(n, CFD_VAR_T);
  blockSources();
  finalAssembly();
}
