// cfd-bc: opening boundary conditions. The receiving cell lies one node inward of the
// opening's boundary node, two for the normal velocity on a high side (its boundary face is
// NI-1, its first unknown NI-2); the pressure of the law is always that of the cell beside the
// boundary.
#include "cfd-bc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cfd-input.h"
#include "cfd-store.h"
#include "error-trap.h"

int cfdSpecies = 1;
double cfdMassResidual = 0.0;

namespace {

const CfdSide sides[7] = {{0, 0, 0, 0}, {0, 1, 1, 2}, {0, 0, -1, 2}, {1, 1, 1, 3},
                          {1, 0, -1, 3}, {2, 1, 1, 4}, {2, 0, -1, 4}};
Idx3d<double> CfdFields::*const lowLink[3] = {&CfdFields::AW, &CfdFields::AS, &CfdFields::AB};
Idx3d<double> CfdFields::*const highLink[3] = {&CfdFields::AE, &CfdFields::AN, &CfdFields::AT};
Idx3d<double> CfdFields::*const starred[3] = {&CfdFields::US, &CfdFields::VS, &CfdFields::WS};

[[noreturn]] void bcFatal(int line, const char *message) {
  errorReport(FATAL, __FILE__, line, message, "");
  exit(2);
}

/* Receiving offset along the normal for the variable. */
int receiving(const CfdSide &s, int var) {
  if (s.low) return 1;
  return var == s.axis + 1 ? -2 : -1;
}

/* The opening's block: a[3] the first and b[3] the last node per axis. */
void block(const CfdOpeningSet &set, int n, int a[3], int b[3]) {
  for (int axis = 0; axis < 3; axis++) {
    a[axis] = set.LB(n, 2 * axis + 1);
    b[axis] = set.LB(n, 2 * axis + 2);
  }
}

/* Calls f(receiving cell, pressure cell, boundary node) for every node of the block. */
template <class F> void overBlock(const CfdOpeningSet &set, int n, const CfdSide &s, int var, F f) {
  int a[3], b[3];
  block(set, n, a, b);
  int shift = receiving(s, var), pshift = s.low ? 1 : -1;
  for (int i = a[0]; i <= b[0]; i++)
    for (int j = a[1]; j <= b[1]; j++)
      for (int k = a[2]; k <= b[2]; k++) {
        int node[3] = {i, j, k}, r[3] = {i, j, k}, p[3] = {i, j, k};
        r[s.axis] += shift;
        p[s.axis] += pshift;
        f(r, p, node);
      }
}

void cutLinks(const CfdOpeningSet &set, int n, const CfdSide &s, int var) {
  const Idx3d<double> &link = cfd_side_link(s);
  overBlock(set, n, s, var, [&](const int *r, const int *, const int *) { link(r[0], r[1], r[2]) = 0.0; });
}

/* The boundary value of a scalar variable from the opening's arrays. */
double scalarValue(const CfdOpeningSet &set, int n, int var) {
  if (var == CFD_VAR_T) return set.TB[n];
  if (var == CFD_VAR_C) return set.CB && cfdSpecies <= set.CB.c1 ? set.CB(n, cfdSpecies) : 0.0;
  return 0.0;
}

/* Index of the normal velocity's boundary face on a side: 1 low, N-1 high. Free inlets on
 * high sides read the face itself, never the slot beyond it, which no boundary code fills. */
int boundaryFace(const CfdSide &s) {
  int N = s.axis == 0 ? cfdf.NI : s.axis == 1 ? cfdf.NJ : cfdf.NK;
  return s.low ? 1 : N - 1;
}

}  // namespace

const CfdSide *cfd_side(int side) { return side >= 1 && side <= 6 ? &sides[side] : nullptr; }

Idx3d<double> &cfd_side_link(const CfdSide &s) { return cfdf.*(s.low ? lowLink : highLink)[s.axis]; }

double cfd_face_area(int kind, int i, int j, int k) {
  switch (kind) {
    case 2: return cfdf.AREX(j, k);
    case 3: return cfdf.AREY(i, k);
    case 4: return cfdf.AREZ(i, j);
  }
  bcFatal(__LINE__, "Error applying boundary conditions");
}

void bcsource(int i, int j, int k, int kind, double a, double b, double c, double d, double e) {
  double S = cfd_face_area(kind, i, j, k);
  double F = a * (b - e);
  double C = std::max(F, 0.0) + c;
  cfdf.BS(i, j, k) += C * d * S;
  cfdf.SP(i, j, k) -= C * S;
}

CfdLaw cfd_law_begin(CfdOpeningSet &s, int n, int inlet, const char *typeError, int absoluteType) {
  CfdLaw law{0, absoluteType ? std::abs(s.MTYPE[n]) : s.MTYPE[n], inlet, 1.0, 1.0};
  if (law.type == 1) {
    double c = s.COE[n];
    if (c < 0.0) {
      law.closed = 1;
    } else if (c == 0.0) {
      s.COE[n] = s.A[n];
      law.coef = s.A[n] / s.A[n];
      law.expo = s.EXP[n];
    }
  } else if (law.type != 2) {
    bcFatal(__LINE__, typeError);
  }
  return law;
}

double cfd_law_flux(const CfdLaw &law, double Pb, double P) {
  double dP = Pb - P, coef = law.coef, expo = law.expo;
  if (law.type == 2) {
    bool entering = law.inlet ? P <= Pb : Pb > P;
    coef = entering ? std::sqrt(2.0 * cfdInp.RHO) : 1000.0;
    expo = entering ? 0.5 : 1.0;
  }
  double m = coef * std::pow(std::fabs(dP), expo);
  bool negate = law.inlet ? Pb < P : Pb <= P;
  return negate ? -m : m;
}

void inletbc(int n, int var) {
  CfdOpeningSet &in = cfdInlets;
  const CfdSide *s = cfd_side(in.TY[n]);
  const double rho = cfdInp.RHO;
  const int type = in.PTYPE[n];
  if (type == CFD_OPEN_MASS) {
    if (in.AMASS[n] <= 0.0 || std::fabs(in.AMASS[n]) <= 1e-6) return;
    if (!s) bcFatal(__LINE__, "Error inletbc: inlet location setup");
    const IdxVec<double> *velocity[3] = {&in.UB, &in.VB, &in.WB};
    double m = std::fabs((*velocity[s->axis])[n] * rho);
    double phi = var <= CFD_VAR_W ? (*velocity[var - 1])[n] : scalarValue(in, n, var);
    if (m != 0.0)
      overBlock(in, n, *s, var, [&](const int *r, const int *, const int *) {
        bcsource(r[0], r[1], r[2], s->areaKind, 1e-10, 1e10 * m, 0.0, phi, 0.0);
      });
    cutLinks(in, n, *s, var);
  } else if (type == CFD_OPEN_PRESSURE) {
    CfdLaw law = cfd_law_begin(in, n, 1, "Error inletbc: inlet type setup");
    if (!s) return;
    if (!law.closed)
      overBlock(in, n, *s, var, [&](const int *r, const int *p, const int *) {
        double F = std::max(cfd_law_flux(law, in.PB[n], cfdf.P(p[0], p[1], p[2])), 0.0);
        double phi = var == s->axis + 1 ? s->sign * F / rho : scalarValue(in, n, var);
        double S = cfd_face_area(s->areaKind, r[0], r[1], r[2]);
        cfdf.BS(r[0], r[1], r[2]) += F * phi * S;
        cfdf.SP(r[0], r[1], r[2]) -= F * S;
      });
    cutLinks(in, n, *s, var);
  } else if (type == CFD_OPEN_FREE) {
    if (!s) bcFatal(__LINE__, "Error inletbc: inlet location setup");
    const int face = boundaryFace(*s);
    overBlock(in, n, *s, var, [&](const int *r, const int *, const int *node) {
      int b[3] = {node[0], node[1], node[2]};
      b[s->axis] = face;
      double m = std::fabs((cfdf.*starred[s->axis])(b[0], b[1], b[2]) * rho);
      double phi = var <= CFD_VAR_W ? (cfdf.*starred[var - 1])(b[0], b[1], b[2]) : scalarValue(in, n, var);
      bcsource(r[0], r[1], r[2], s->areaKind, 1e-10, 1e10 * m, 0.0, phi, 0.0);
    });
    cutLinks(in, n, *s, var);
  } else {
    bcFatal(__LINE__, "Error inletbc: inlet boundary condition setup");
  }
}

void outletbc(int n, int var) {
  CfdOpeningSet &out = cfdOutlets;
  const CfdSide *s = cfd_side(out.TY[n]);
  if (!s) return;
  cutLinks(out, n, *s, var);
  if (out.PTYPE[n] != CFD_OPEN_PRESSURE) return;
  CfdLaw law = cfd_law_begin(out, n, 0, "Error outletbc: outlet type setup");
  if (law.closed) return;
  const double Pb = out.PB[n];
  overBlock(out, n, *s, var, [&](const int *r, const int *p, const int *) {
    double P = cfdf.P(p[0], p[1], p[2]), dP = Pb - P;
    double m = cfd_law_flux(law, Pb, P);
    double a = std::fabs(dP) >= 1e-10 ? m / dP : 0.0;
    double phi = var == s->axis + 1 ? s->sign * m / cfdInp.RHO : scalarValue(out, n, var);
    bcsource(r[0], r[1], r[2], s->areaKind, a, Pb, 0.0, phi, P);
  });
}

namespace {

/* BS += add at the cell, keeping the residual sum equal to the sum of |BS|. */
void addMass(const int *r, double add) {
  double &bs = cfdf.BS(r[0], r[1], r[2]);
  cfdMassResidual -= std::fabs(bs);
  bs += add;
  cfdMassResidual += std::fabs(bs);
}

/* A pressure opening in the pressure-correction equation. */
void pressurePatch(CfdOpeningSet &set, int n, const CfdSide &s, int inlet) {
  CfdLaw law = cfd_law_begin(set, n, inlet, inlet ? "Error bcpatch: inlet type setup" : "Error bcpatch: outlet type setup",
                             !inlet);
  if (law.closed) return;
  const double Pb = set.PB[n];
  overBlock(set, n, s, 0, [&](const int *, const int *p, const int *) {
    double P = cfdf.P(p[0], p[1], p[2]), S = cfd_face_area(s.areaKind, p[0], p[1], p[2]);
    double m = cfd_law_flux(law, Pb, P);
    if (inlet) m = std::max(m, 0.0);
    addMass(p, S * m);
    double a = std::fabs(Pb - P) >= 1e-10 ? m / (Pb - P) : 0.0;
    cfdf.SP(p[0], p[1], p[2]) -= a * S;
    double ap = cfdf.AW(p[0], p[1], p[2]) + cfdf.AE(p[0], p[1], p[2]) + cfdf.AN(p[0], p[1], p[2]) +
                cfdf.AS(p[0], p[1], p[2]) + cfdf.AT(p[0], p[1], p[2]) + cfdf.AB(p[0], p[1], p[2]) -
                cfdf.SP(p[0], p[1], p[2]);
    cfdf.AP(p[0], p[1], p[2]) = ap == 0.0 ? 1e-29 : ap;
  });
}

}  // namespace

void bcpatch(void) {
  const double rho = cfdInp.RHO;
  CfdOpeningSet &in = cfdInlets;
  for (int n = 1; n <= in.count; n++) {
    const CfdSide *s = cfd_side(in.TY[n]);
    if (in.PTYPE[n] == CFD_OPEN_PRESSURE) {
      if (s) pressurePatch(in, n, *s, 1);
      else cfd_law_begin(in, n, 1, "Error bcpatch: inlet type setup");
      continue;
    }
    if (!s) continue;
    if (in.PTYPE[n] == CFD_OPEN_MASS) {
      double m = in.AMASS[n] / in.A[n];
      if (m > 1e-10)
        overBlock(in, n, *s, 0, [&](const int *, const int *p, const int *) {
          addMass(p, cfd_face_area(s->areaKind, p[0], p[1], p[2]) * m);
        });
    } else if (in.PTYPE[n] == CFD_OPEN_FREE) {
      // The boundary face's starred velocity, counted positive into the domain on every side.
      const int face = boundaryFace(*s);
      overBlock(in, n, *s, 0, [&](const int *, const int *p, const int *node) {
        int b[3] = {node[0], node[1], node[2]};
        b[s->axis] = face;
        double v = s->sign * (cfdf.*starred[s->axis])(b[0], b[1], b[2]);
        addMass(p, cfd_face_area(s->areaKind, p[0], p[1], p[2]) * rho * v);
      });
    }
  }
  CfdOpeningSet &out = cfdOutlets;
  Idx3d<double> CfdFields::*const current[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};
  for (int n = 1; n <= out.count; n++) {
    const CfdSide *s = cfd_side(out.TY[n]);
    if (out.PTYPE[n] == CFD_OPEN_PRESSURE) {
      if (s) pressurePatch(out, n, *s, 0);
      else cfd_law_begin(out, n, 0, "Error bcpatch: outlet type setup", 1);
      continue;
    }
    if (!s) continue;
    if (out.PTYPE[n] == CFD_OPEN_MASS) {
      double m = out.AMASS[n] / out.A[n];
      overBlock(out, n, *s, 0, [&](const int *, const int *p, const int *) {
        addMass(p, cfd_face_area(s->areaKind, p[0], p[1], p[2]) * m);
      });
    } else if (out.PTYPE[n] == CFD_OPEN_FREE) {
      // the interior face next to the cell beside the opening: node + 1 low, node - 2 high
      overBlock(out, n, *s, 0, [&](const int *, const int *p, const int *node) {
        int f[3] = {node[0], node[1], node[2]};
        f[s->axis] += s->low ? 1 : -2;
        double m = -std::fabs((cfdf.*current[s->axis])(f[0], f[1], f[2]) * rho);
        addMass(p, cfd_face_area(s->areaKind, p[0], p[1], p[2]) * m);
      });
    }
  }
}

namespace {

Idx3d<double> CfdFields::*const velocity[3] = {&CfdFields::U, &CfdFields::V, &CfdFields::W};

/* Visits every face of an opening: f(boundary face, pressure cell, boundary node, S). The
 * boundary face is the node itself on low sides, one below it on high sides. */
template <class F> void overFaces(const CfdOpeningSet &set, int n, const CfdSide &s, F f) {
  overBlock(set, n, s, 0, [&](const int *, const int *p, const int *node) {
    int b[3] = {node[0], node[1], node[2]};
    if (!s.low) b[s.axis]--;
    f(b, p, node, cfd_face_area(s.areaKind, p[0], p[1], p[2]));
  });
}

/* Writes the normal velocity and its starred twin at the boundary face; beyond: also at the
 * slot past a high boundary face. */
void writeFace(const CfdSide &s, const int *b, const int *node, double v, int beyond) {
  (cfdf.*velocity[s.axis])(b[0], b[1], b[2]) = v;
  (cfdf.*starred[s.axis])(b[0], b[1], b[2]) = v;
  if (beyond && !s.low) {
    (cfdf.*velocity[s.axis])(node[0], node[1], node[2]) = v;
    (cfdf.*starred[s.axis])(node[0], node[1], node[2]) = v;
  }
}

/* The flow coefficient law of a mass-flow or free opening's face: kg/s, positive in. */
double coefficientFlow(const CfdOpeningSet &set, int n, double dP, double S) {
  double m = set.COE[n] / set.A[n] * std::pow(std::fabs(dP), set.EXP[n]) * S;
  return dP < 0.0 ? -m : m;
}

/* The conductance of a mass-flow or free opening's face b with dP = Pb - P across it: from the
 * face velocity v (m/s) for a linear law; else from the coefficient law, whose flow is added
 * to the opening's. */
void lawFace(CfdOpeningSet &set, int n, int linear, const int *b, double dP, double S, double v) {
  if (linear) {
    cfdf.opencoe(b[0], b[1], b[2]) = std::fabs(S * v * cfdInp.RHO / (dP + 1e-10));
    return;
  }
  double m = coefficientFlow(set, n, dP, S);
  cfdf.opencoe(b[0], b[1], b[2]) = std::fabs(m / (dP + 1e-10));
  set.AMASS[n] += m;
}

/* A pressure opening: mass flows from the law, conductances, velocities in mode 1. */
void pressureUpdate(CfdOpeningSet &set, int n, const CfdSide &s, int inlet, int mode) {
  CfdLaw law = cfd_law_begin(set, n, inlet, inlet ? "Error updateu: inlet type setup" : "Error updateu: outlet type setup");
  set.AMASS[n] = 0.0;
  if (law.closed) return;
  const double rho = cfdInp.RHO, Pb = set.PB[n];
  overFaces(set, n, s, [&](const int *b, const int *p, const int *node, double S) {
    double dP = Pb - cfdf.P(p[0], p[1], p[2]);
    double m = cfd_law_flux(law, Pb, cfdf.P(p[0], p[1], p[2]));
    cfdf.opencoe(b[0], b[1], b[2]) = std::fabs(S * m / (dP + 1e-10));
    if (inlet) m = std::max(m, 0.0);   // an inlet never takes air out
    if (mode == 1) writeFace(s, b, node, s.sign * m / rho, 0);
    set.AMASS[n] += S * m;
  });
}

}  // namespace

void updateu(int mode) {
  const double rho = cfdInp.RHO;
  CfdOpeningSet &in = cfdInlets;
  for (int n = 1; n <= in.count; n++) {
    const CfdSide *s = cfd_side(in.TY[n]);
    if (!s) continue;
    if (in.PTYPE[n] == CFD_OPEN_MASS) {
      const double v = in.AMASS[n] / rho / in.A[n], Pb = in.PB[n];
      const int linear = std::abs(in.MTYPE[n]) == 1;
      if (std::abs(in.MTYPE[n]) == 2) in.AMASS[n] = 0.0;
      const IdxVec<double> *given[3] = {&in.UB, &in.VB, &in.WB};
      const double face = (*given[s->axis])[n];
      overFaces(in, n, *s, [&](const int *b, const int *p, const int *node, double S) {
        if (mode == 1) writeFace(*s, b, node, face, 1);
        lawFace(in, n, linear, b, Pb - cfdf.P(p[0], p[1], p[2]), S, v);
      });
    } else if (in.PTYPE[n] == CFD_OPEN_PRESSURE) {
      pressureUpdate(in, n, *s, 1, mode);
    } else if (in.PTYPE[n] == CFD_OPEN_FREE) {
      // the boundary face's starred velocity, inflow positive on every side
      in.AMASS[n] = 0.0;
      overFaces(in, n, *s, [&](const int *b, const int *, const int *, double S) {
        in.AMASS[n] += rho * s->sign * (cfdf.*starred[s->axis])(b[0], b[1], b[2]) * S;
      });
    }
  }
  CfdOpeningSet &out = cfdOutlets;
  for (int n = 1; n <= out.count; n++) {
    const CfdSide *s = cfd_side(out.TY[n]);
    if (!s) continue;
    const int type = out.PTYPE[n];
    if (type == CFD_OPEN_MASS || type == CFD_OPEN_FREE) {
      const double held = out.AMASS[n], Pb = out.PB[n];
      if (type == CFD_OPEN_FREE) out.AMASS[n] = 0.0;
      const int linear = std::abs(out.MTYPE[n]) == 1;
      if (std::abs(out.MTYPE[n]) == 2) out.AMASS[n] = 0.0;
      overFaces(out, n, *s, [&](const int *b, const int *p, const int *node, double S) {
        double v = held / rho / out.A[n];
        if (mode == 1) {
          if (type == CFD_OPEN_FREE) {
            // the interior face next to the cell beside the opening: node + 1 low, node - 2 high
            int f[3] = {node[0], node[1], node[2]};
            f[s->axis] += s->low ? 1 : -2;
            v = (cfdf.*velocity[s->axis])(f[0], f[1], f[2]);
            out.AMASS[n] += rho * s->sign * v * S;   // inflow positive on every side
            writeFace(*s, b, node, v, 1);
          } else {
            writeFace(*s, b, node, s->sign * v, 1);
          }
        }
        lawFace(out, n, linear, b, Pb - cfdf.P(p[0], p[1], p[2]), S, v);
      });
    } else if (type == CFD_OPEN_PRESSURE) {
      pressureUpdate(out, n, *s, 0, mode);
    }
  }
}
