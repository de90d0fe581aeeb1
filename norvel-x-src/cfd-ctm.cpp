// cfd-ctm: contaminant transport on the frozen flow. The equation is cell-centred like the
// energy equation; block sources carry the factor (1 - C/1e10) so that a source into a cell
// held at 1e10 (never reached in practice) would vanish.
#include "cfd-ctm.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstring>
#include <vector>

#include "cfd-bc.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-link.h"
#include "cfd-log.h"
#include "cfd-mg.h"
#include "cfd-openings.h"
#include "cfd-ret.h"
#include "cfd-store.h"
#include "cfd-sweep.h"
#include "cfd-ucd.h"
#include "cfd-wall.h"

CfdCtmState cfdCtm;

void cfd_ctm_reset(void) { cfdCtm = CfdCtmState(); }

int cfd_ctm_slot(int n) { return n >= 1 && n <= CFD_MAX_SPECIES && cpl.cpl_species_on[n - 1] && cfdf.C[n]; }

namespace {

/* A solid cell is held at zero by this linearised source. */
const double SOLID_SP = -1e10;

/* The time step of the contaminant equation, s: the false step in a steady solve. */
double timeStep(void) { return cpl.cfd_ctm_steady ? cfdRun.falseDt[DTF_C] : cfdInp.CFDDT; }

/* The source per unit area (solid block) or volume of block b for contaminant n. */
double blockRate(int b, int n) {
  const CfdObjects &o = cfdObj;
  if (o.FSBLOC[b] > 0) return o.CSOUU ? o.CSOUU(b, n) : 0.0;
  if (UCDBLOK && b <= UCDBLOK.hi && UCDBLOK[b].sp[n].on) return cfd_ucd_lookup(UCDBLOK[b].sp[n].list, cpl.cpl_time, 1);
  return 0.0;
}

/* The outside faces of a solid block: per side (west, east, south, north, bottom, top) the
 * fluid cells just outside get the area times q, their link to the block and the block's
 * link to them cut. */
void solidBlockSource(const int *r, double q, const Idx3d<double> &C) {
  struct Face {
    int axis, high;
    Idx3d<double> CfdFields::*outsideLink, CfdFields::*blockLink;
  };
  static const Face faces[6] = {{0, 0, &CfdFields::AE, &CfdFields::AW}, {0, 1, &CfdFields::AW, &CfdFields::AE},
                                {1, 0, &CfdFields::AN, &CfdFields::AS}, {1, 1, &CfdFields::AS, &CfdFields::AN},
                                {2, 0, &CfdFields::AT, &CfdFields::AB}, {2, 1, &CfdFields::AB, &CfdFields::AT}};
  for (const Face &f : faces) {
    int lo[3] = {r[0], r[2], r[4]}, hi[3] = {r[1], r[3], r[5]};
    const int outside = f.high ? hi[f.axis] + 1 : lo[f.axis] - 1, inside = f.high ? hi[f.axis] : lo[f.axis];
    lo[f.axis] = hi[f.axis] = outside;
    for (int i = lo[0]; i <= hi[0]; i++)
      for (int j = lo[1]; j <= hi[1]; j++)
        for (int k = lo[2]; k <= hi[2]; k++) {
          if (cfdf.ICELL(i, j, k) != 0) continue;
          int b[3] = {i, j, k};
          b[f.axis] = inside;
          (cfdf.*f.outsideLink)(i, j, k) = 0.0;
          (cfdf.*f.blockLink)(b[0], b[1], b[2]) = 0.0;
          cfdf.BS(i, j, k) += (1.0 - C(i, j, k) / 1e10) * cfd_face_area(f.axis + 2, i, j, k) * q;
        }
  }
}

void blockSources(const Idx3d<double> &C) {
  const CfdObjects &o = cfdObj;
  const int n = cfdSpecies;
  for (int b = 1; b <= o.nbl; b++) {
    const double q = blockRate(b, n);
    const int r[6] = {o.IBL(b, 1), o.IBL(b, 2), o.IBL(b, 3), o.IBL(b, 4), o.IBL(b, 5), o.IBL(b, 6)};
    const int kind = std::abs(o.FSBLOC[b]);
    if (kind == 1) {
      solidBlockSource(r, q, C);
    } else if (kind == 2 && std::fabs(q) > 1e-10) {
      for (int i = r[0]; i <= r[1]; i++)
        for (int j = r[2]; j <= r[3]; j++)
          for (int k = r[4]; k <= r[5]; k++) cfdf.BS(i, j, k) += (1.0 - C(i, j, k) / 1e10) * cfdf.VOL(i, j, k) * q;
    }
  }
}

/* The residual R of the equation as built, over the fluid cells, with the field C. */
double residual(const Idx3d<double> &C) {
  double sum = 0.0;
  for (int i = 2; i <= cfdf.NI - 1; i++)
    for (int j = 2; j <= cfdf.NJ - 1; j++)
      for (int k = 2; k <= cfdf.NK - 1; k++) {
        if (cfdf.ICELL(i, j, k) != 0) continue;
        double r = cfdf.AE(i, j, k) * C(i + 1, j, k) + cfdf.AW(i, j, k) * C(i - 1, j, k) +
                   cfdf.AN(i, j, k) * C(i, j + 1, k) + cfdf.AS(i, j, k) * C(i, j - 1, k) +
                   cfdf.AT(i, j, k) * C(i, j, k + 1) + cfdf.AB(i, j, k) * C(i, j, k - 1) + cfdf.BS(i, j, k) -
                   cfdf.AP(i, j, k) * C(i, j, k);
        sum += r * r;
      }
  return std::sqrt(sum);
}

/* Calls f(i, j, k) over the interior cells. */
template <class F> void interior(F f) {
  for (int i = 2; i <= cfdf.NI - 1; i++)
    for (int j = 2; j <= cfdf.NJ - 1; j++)
      for (int k = 2; k <= cfdf.NK - 1; k++) f(i, j, k);
}

void residualLine(int sweep, double R, const Idx3d<double> &C) {
  cfd_print(" I=%d, R=%lf, C=%-2.1le\n", sweep, R / (cfdCtm.norm[cfdSpecies] + 1e-10),
            C(cfdRun.MONI, cfdRun.MONJ, cfdRun.MONK));
}

/* The iterate before the sweep, kept for the blend of a steady solve: the x sweep writes the
 * field itself, and the multigrid cycle solves it in place. Sized once for the grid. */
std::vector<double> previous;

/* One sweep of the solver; the new field in C (blended in a steady solve). */
void sweepOnce(const Idx3d<double> &C, const Idx3d<double> &COLD) {
  const int steady = cpl.cfd_ctm_steady;
  const double alpha = cfdInp.RELAXC;
  const size_t cells = (size_t)cfdf.NI * cfdf.NJ * cfdf.NK;
  if (steady) {
    previous.resize(cells);
    memcpy(previous.data(), C.data, cells * sizeof(double));
  }
  cfd_coef_c(C, COLD);
  if (cfdRun.solv == 0) {
    std::fill(cfdf.STORE.data, cfdf.STORE.data + cells, 0.0);
    const int I = cfdf.NI - 1, J = cfdf.NJ - 1, K = cfdf.NK - 1;
    cfd_sweep_x(2, I, J, K, C);
    cfd_sweep_y(2, I, J, K, cfdf.STORE);
    cfd_sweep_z(2, I, J, K, cfdf.STORE);
    interior([&](int i, int j, int k) { C(i, j, k) = cfdf.STORE(i, j, k); });
  } else {
    cfdMg.solution = &C;
    cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1);
  }
  if (steady) {
    const size_t plane = C.planeLen(), row = C.rowLen();
    interior([&](int i, int j, int k) {
      const size_t at = (size_t)(i - 1) * plane + (size_t)(j - 1) * row + (size_t)(k - 1);
      C(i, j, k) = alpha * C(i, j, k) + (1.0 - alpha) * previous[at];
      COLD(i, j, k) = C(i, j, k);
    });
  }
}

}  // namespace

void cfd_coef_c(const Idx3d<double> &C, const Idx3d<double> &COLD) {
  const double rho = cfdInp.RHO, dt = timeStep();
  const int scheme = cfdInp.SCHEMEC;
  for (int k = 2; k <= cfdf.NK - 1; k++)
    for (int i = 2; i <= cfdf.NI - 1; i++)
      for (int j = 2; j <= cfdf.NJ - 1; j++) {
        const double vis = cfdf.VIS(i, j, k);
        const double ax = cfdf.AREX(j, k), ay = cfdf.AREY(i, k), az = cfdf.AREZ(i, j);
        double De = (cfdf.VIS(i + 1, j, k) + vis) / 2.0 * ax / cfdf.DELXC[i];
        double Dw = (cfdf.VIS(i - 1, j, k) + vis) / 2.0 * ax / cfdf.DELXC[i - 1];
        double Dn = (cfdf.VIS(i, j + 1, k) + vis) / 2.0 * ay / cfdf.DELYC[j];
        double Ds = (cfdf.VIS(i, j - 1, k) + vis) / 2.0 * ay / cfdf.DELYC[j - 1];
        double Dt = (cfdf.VIS(i, j, k + 1) + vis) / 2.0 * az / cfdf.DELZC[k];
        double Db = (cfdf.VIS(i, j, k - 1) + vis) / 2.0 * az / cfdf.DELZC[k - 1];
        double Fe = rho * cfdf.U(i, j, k) * ax, Fw = rho * cfdf.U(i - 1, j, k) * ax;
        double Fn = rho * cfdf.V(i, j, k) * ay, Fs = rho * cfdf.V(i, j - 1, k) * ay;
        double Ft = rho * cfdf.W(i, j, k) * az, Fb = rho * cfdf.W(i, j, k - 1) * az;
        cfdf.BS(i, j, k) = rho * cfdf.VOL(i, j, k) / dt * COLD(i, j, k);
        cfdf.SP(i, j, k) = 0.0;
        cfdf.AE(i, j, k) = cfdf.ICELL(i + 1, j, k) == 1 ? 0.0 : cfd_link_coef(scheme, De, Fe, 1);
        cfdf.AW(i, j, k) = cfdf.ICELL(i - 1, j, k) == 1 ? 0.0 : cfd_link_coef(scheme, Dw, Fw, 0);
        cfdf.AN(i, j, k) = cfdf.ICELL(i, j + 1, k) == 1 ? 0.0 : cfd_link_coef(scheme, Dn, Fn, 1);
        cfdf.AS(i, j, k) = cfdf.ICELL(i, j - 1, k) == 1 ? 0.0 : cfd_link_coef(scheme, Ds, Fs, 0);
        cfdf.AT(i, j, k) = cfdf.ICELL(i, j, k + 1) == 1 ? 0.0 : cfd_link_coef(scheme, Dt, Ft, 1);
        cfdf.AB(i, j, k) = cfdf.ICELL(i, j, k - 1) == 1 ? 0.0 : cfd_link_coef(scheme, Db, Fb, 0);
      }
  boundc();
  blockSources(C);
  interior([&](int i, int j, int k) {
    if (cfdf.ICELL(i, j, k) == 1) {
      cfdf.BS(i, j, k) = 0.0;
      cfdf.SP(i, j, k) = SOLID_SP;
    }
    cfdf.AP(i, j, k) = cfdf.AE(i, j, k) + cfdf.AW(i, j, k) + cfdf.AN(i, j, k) + cfdf.AS(i, j, k) +
                       cfdf.AT(i, j, k) + cfdf.AB(i, j, k) - cfdf.SP(i, j, k) + rho * cfdf.VOL(i, j, k) / dt;
  });
}

int cfd_ctm_solve(const Idx3d<double> &C, const Idx3d<double> &COLD) {
  const int n = cfdSpecies;
  const bool untilSteady = !cpl.cfd_ctm_steady && cfdInp.CTMENDT < 0.0;
  if (untilSteady && cfdf.FINALC && cfdf.FINALC[n]) return 1;
  cfd_print("Calculate NO. %d contaminant\n", n);
  // The sweeps start in their first (forward) direction and turn after every sweep; the
  // direction follows the parity of the iteration counter, which the solve borrows.
  const int niter = cfdRun.cfd_niter;
  double R = 0.0;
  int sweep = 0;
  double &norm = cfdCtm.norm[n];
  for (;;) {
    if (cfdFlowHooks.stopPoll) cfdFlowHooks.stopPoll();
    cfdRun.cfd_niter = sweep + 1;
    sweepOnce(C, COLD);
    sweep++;
    R = residual(C);
    if (cpl.cpl_ctm_iter < 2 && sweep <= 5 && R > norm) norm = R;
    if (cfdInp.RESPRINT > 0.0) {
      double q = sweep / cfdInp.RESPRINT;
      if (q == std::floor(q)) residualLine(sweep, R, C);
    }
    if (!(R > cfdInp.CTMTOL * norm && sweep <= cfdInp.CTMMAXIT && (sweep < 6 || norm > 1e-10))) break;
  }
  cfdRun.cfd_niter = niter;
  cfdCtm.sweeps = sweep;
  cfdCtm.residual = R;
  residualLine(sweep, R, C);
  if (!untilSteady) return 1;
  // COLD still holds the previous time level: the contaminant is steady once its change over
  // the step is within the tolerance of its own total input.
  double change = 0.0;
  interior([&](int i, int j, int k) { change += std::fabs(COLD(i, j, k) - C(i, j, k)); });
  return change > cfdInp.CTMTOL * cfdCtm.totalInput[n] ? 0 : 1;
}

double cfd_opening_flux(int i1, int i2, int j1, int j2, int k1, int k2, int t, const Idx3d<double> &C) {
  const int NI = cfdf.NI, NJ = cfdf.NJ, NK = cfdf.NK;
  cfdCtm.SUMM = cfdCtm.SUMMA = 0.0;
  double flux = 0.0;
  if (t == 0) {
    // the flat direction of the box, a single-cell direction left out
    const bool flat[3] = {i1 == i2, j1 == j2, k1 == k2};
    int order[3] = {0, 1, 2};
    if (cfdInp.NCELLX == 1) order[0] = 1, order[1] = 2, order[2] = -1;
    else if (cfdInp.NCELLY == 1) order[0] = 0, order[1] = 2, order[2] = -1;
    else if (cfdInp.NCELLZ == 1) order[0] = 1, order[1] = 0, order[2] = -1;
    int axis = -1;
    for (int a : order)
      if (a >= 0 && flat[a]) {
        axis = a;
        break;
      }
    if (axis == 0) t = i1 == 1 ? 1 : i1 == NI ? 2 : 0;
    else if (axis == 1) t = j1 == 1 ? 3 : j1 == NJ ? 4 : 0;
    else if (axis == 2) t = k1 == 1 ? 5 : k1 == NK ? 6 : 0;
  }
  if (t < 1 || t > 6) return 0.0;
  const double rho = cfdInp.RHO;
  for (int i = i1; i <= i2; i++)
    for (int j = j1; j <= j2; j++)
      for (int k = k1; k <= k2; k++) {
        double v = 0.0, c = 0.0, area = 0.0;
        switch (t) {
          case 1: v = cfdf.U(1, j, k), c = C(2, j, k), area = cfdf.AREX(j, k); break;
          case 2: v = cfdf.U(NI - 1, j, k), c = C(NI - 1, j, k), area = cfdf.AREX(j, k); break;
          case 3: v = cfdf.V(i, 1, k), c = C(i, 2, k), area = cfdf.AREY(i, k); break;
          case 4: v = cfdf.V(i, NJ - 1, k), c = C(i, NJ - 1, k), area = cfdf.AREY(i, k); break;
          case 5: v = cfdf.W(i, j, 1), c = C(i, j, 2), area = cfdf.AREZ(i, j); break;
          default: v = cfdf.W(i, j, NK - 1), c = C(i, j, NK - 1), area = cfdf.AREZ(i, j); break;
        }
        cfdCtm.SUMMA += area;
        const double m = v * area * rho;
        cfdCtm.SUMM += m;
        flux += c * m;
      }
  return flux;
}

namespace {

void appendf(std::string &out, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
void appendf(std::string &out, const char *format, ...) {
  char line[4096 + 256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  out += line;
}

/* The stored mass fraction of opening o for contaminant n, or null when none is kept. */
double *fraction(CfdOpeningSet &s, int o, int n) { return s.CB && n <= s.CB.c1 ? &s.CB(o, n) : nullptr; }

double fluxOf(CfdOpeningSet &s, int o, const Idx3d<double> &C) {
  return -std::fabs(cfd_opening_flux(s.LB(o, 1), s.LB(o, 2), s.LB(o, 3), s.LB(o, 4), s.LB(o, 5), s.LB(o, 6),
                                     s.TY[o], C));
}

}  // namespace

void cfd_ctm_report(void) {
  std::string out;
  appendf(out, "\nAt time step:%f:\n", cpl.cpl_time);
  appendf(out, "\nContaminant computation results:\n");
  CfdOpeningSet &in = cfdInlets, &ou = cfdOutlets;
  const CfdObjects &o = cfdObj;
  for (int n = 1; n <= CFD_MAX_SPECIES; n++) {
    if (!cpl.cpl_species_on[n - 1]) continue;
    const Idx3d<double> &C = cfdf.C[n];
    double totalIn = 0.0, totalOut = 0.0;
    auto count = [&](double air, double m) { (air >= 0.0 ? totalIn : totalOut) += std::fabs(m); };
    appendf(out, "  *Contaminant#%-2d\n", n);
    for (int i = 1; i <= in.count; i++) {
      double *cb = fraction(in, i, n), m;
      const double air = in.AMASS[i];
      if (in.PTYPE[i] != CFD_OPEN_MASS && air < 0.0 && C) {
        m = fluxOf(in, i, C);
        if (cb) *cb = m / air;
      } else {
        m = (cb ? *cb : 0.0) * air;
      }
      appendf(out, "\t*Inlet #%-2d:%s          AirMass=%-12.6lf[kg/s]  MassFraction=%le[kg/kg]  ContaminantMass=%le[kg/s]\n",
              i, in.NM.row(i), air, cb ? *cb : 0.0, m);
      count(air, m);
    }
    for (int w = 1; w <= ou.count; w++) {
      double *cb = fraction(ou, w, n), m = 0.0;
      const double air = ou.AMASS[w];
      if (ou.PTYPE[w] == CFD_OPEN_PRESSURE && air >= 0.0) {
        m = (cb ? *cb : 0.0) * air;
      } else if (C) {
        m = fluxOf(ou, w, C);
        if (cb && air != 0.0) *cb = m / air;
      }
      appendf(out, "\t*Outlet #%-2d:%s          AirMass=%-12.6lf[kg/s]  MassFraction=%le[kg/kg]  ContaminantMass=%le[kg/s]\n",
              w, ou.NM.row(w), air, cb ? *cb : 0.0, m);
      count(air, m);
    }
    for (int b = 1; b <= o.nbl; b++) {
      const double s = o.CSOU ? o.CSOU(b, n) : 0.0;
      appendf(out, "\t*Blockage #%-2d          ContaminantMass=%le[kg/s]\n", b, s);
      count(s, s);
    }
    for (int w = 1; w <= o.nwq; w++) {
      const double s = o.CNAW ? o.CNAW(w, n) : 0.0;
      appendf(out, "\t*SurfaceSource #%-2d     ContaminantMass=%le[kg/s]\n", w, s);
      count(s, s);
    }
    appendf(out, "  *TotalInput=%le[kg/s]  TotalOutput=%le[kg/s]  SUMM=%lf[kg/S]  SUMMA=%lf[m^2]\n\n", totalIn,
            totalOut, cfdCtm.SUMM, cfdCtm.SUMMA);
    cfdCtm.totalInput[n] = totalIn;
  }
  cfd_ret_balance(out);
}
