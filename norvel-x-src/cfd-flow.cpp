// cfd-flow: the CFD run driver and the SIMPLE iteration. One SIMPLE iteration solves U, V and
// W (unless frozen), the pressure correction, corrects velocities and pressure, solves the
// temperature and updates the viscosity; the drivers repeat it until the continuity ratio
// meets FLOWTOL or FLOWMAXIT iterations have run. Everything outside the airflow and energy
// (contaminant solves, field files, reports, the coupled hand-back) is reached through
// cfdFlowHooks, so this file runs alone in a standalone case.
#include "cfd-flow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cfd-bc.h"
#include "cfd-energy.h"
#include "cfd-input.h"
#include "cfd-log.h"
#include "cfd-mg.h"
#include "cfd-momentum.h"
#include "cfd-openings.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "cfd-sweep.h"
#include "cfd-var.h"
#include "error-trap.h"

CfdClock cfdClock;
CfdFlowHooks cfdFlowHooks;
CfdResiduals cfdRes = {1e10, 0.0};
int cfdFreeze[3] = {0, 0, 0};

namespace {

/* The driver's own state between runs of one process. */
struct FlowRunState {
  FILE *input = nullptr;     // the ".CFD" file, kept open and rewound by the placement
  std::string inputPath;     // set by cfd_run_input_path, else base + ".CFD"
  std::string casePath;      // the input of the current run, for messages
  int fieldsPresent = 0;     // fields stand from an earlier run or a ".var" file
  int frameCount = 0;        // coupled calls since the last Tecplot frame
};
FlowRunState flow;

/* Reports a FATAL naming what (and a path) and ends the run. */
[[noreturn]] void flowFatal(int line, const char *what, const char *path = "") {
  errorReport(FATAL, __FILE__, line, what, path, "");
  exit(2);  // an exit routine never returns; this only guards against one that does
}

std::string basePath(const char *extension) { return std::string(cpl.cfd_base_name) + extension; }

/* Calls f(i, j, k) over the interior 2..li, 2..lj, 2..lk, k outermost. */
template <class F> void overCells(int li, int lj, int lk, F f) {
  for (int k = 2; k <= lk; k++)
    for (int i = 2; i <= li; i++)
      for (int j = 2; j <= lj; j++) f(i, j, k);
}
template <class F> void overInterior(F f) { overCells(cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1, f); }

/* Copies src into dst over the interior. */
void copyInterior(const Idx3d<double> &dst, const Idx3d<double> &src) {
  overInterior([&](int i, int j, int k) { dst(i, j, k) = src(i, j, k); });
}
/* Copies src into dst over every node. */
void copyAll(const Idx3d<double> &dst, const Idx3d<double> &src) {
  std::copy(src.data, src.data + (size_t)cfdf.NI * cfdf.NJ * cfdf.NK, dst.data);
}

/* What tells the momentum components apart in their solve step. */
struct VelocitySolve {
  int axis;
  void (*build)(void);
  Idx3d<double> CfdFields::*field, CfdFields::*solved, CfdFields::*weights1, CfdFields::*weights2;
  double CfdInput::*lo, CfdInput::*hi;
};
const VelocitySolve velocitySolves[3] = {
    {0, cfd_coef_u, &CfdFields::U, &CfdFields::US, &CfdFields::REST_AVEU, &CfdFields::REST_COAU, &CfdInput::UMIN,
     &CfdInput::UMAX},
    {1, cfd_coef_v, &CfdFields::V, &CfdFields::VS, &CfdFields::REST_AVEV, &CfdFields::REST_COAV, &CfdInput::VMIN,
     &CfdInput::VMAX},
    {2, cfd_coef_w, &CfdFields::W, &CfdFields::WS, &CfdFields::REST_AVEW, &CfdFields::REST_COAW, &CfdInput::WMIN,
     &CfdInput::WMAX},
};

/* Clips upper bound first, then lower. */
double clip(double v, double lo, double hi) { return std::max(std::min(v, hi), lo); }

void solveVelocity(const VelocitySolve &s) {
  s.build();
  int last[3] = {cfdf.NI - 1, cfdf.NJ - 1, cfdf.NK - 1};
  last[s.axis]--;   // the staggered faces end one cell earlier in their own direction
  const Idx3d<double> &field = cfdf.*s.field, &solved = cfdf.*s.solved;
  if (cfdRun.solv == 0) {
    cfd_sweep_pass(last[0], last[1], last[2], field);
    overCells(last[0], last[1], last[2], [&](int i, int j, int k) { solved(i, j, k) = field(i, j, k); });
  } else {
    // The cycle starts from the corrected field of the last iteration.
    overCells(last[0], last[1], last[2], [&](int i, int j, int k) { solved(i, j, k) = field(i, j, k); });
    cfdMg.solution = &solved;
    cfd_multigrid(cfdf.*s.weights1, cfdf.*s.weights2, last[0], last[1], last[2]);
  }
  const double lo = cfdInp.*s.lo, hi = cfdInp.*s.hi;
  overCells(last[0], last[1], last[2], [&](int i, int j, int k) {
    double v = clip(solved(i, j, k), lo, hi);
    solved(i, j, k) = v;
    field(i, j, k) = v;
  });
}

/* The cells over which a line-sweep pressure correction measures its progress: one cell in
 * from each end, or the whole line where it has two cells or fewer. */
void residualRange(int N, int &lo, int &hi) {
  if (N - 2 <= 2) {
    lo = 2, hi = N - 1;
  } else {
    lo = 3, hi = N - 2;
  }
}

/* The acceleration schedule before iteration n: the second set of false time steps from
 * iteration VARDTFN on; with level 2, ten times the velocity and temperature steps from
 * iteration 2 VARDTFN on. */
void accelerate(int n) {
  const int level = cfdInp.VARDTF, s = cfdInp.VARDTFN;
  if (level > 0 && n == s)
    for (int m = 0; m < CFD_FALSE_STEPS; m++) cfdRun.falseDt[m] = cfdInp.VDTF[m];
  if (level > 1 && n == 2 * s)
    for (int m = DTF_U; m <= DTF_T; m++) cfdRun.falseDt[m] *= 10.0;
}

int printInterval(void) { return std::max(1, (int)cfdInp.RESPRINT); }

/* The case a message names: its input file, or the base name of a case set up in memory. */
const char *caseName(void) { return flow.casePath.empty() ? cpl.cfd_base_name : flow.casePath.c_str(); }

/* A diverged iteration leaves NaN or infinities in its residuals: the ratio test of the loop
 * would end it as if converged (a NaN ratio) or hide it (a NaN reference gives 1e10), and the
 * fields would be written out. The run stops here instead, before anything is written. */
void checkResiduals(void) {
  const struct {
    const char *name;
    double value;
  } sums[] = {{"continuity", cfdMassResidual}, {"U", cfdMomResidual[0]},   {"V", cfdMomResidual[1]},
              {"W", cfdMomResidual[2]},        {"energy", cfdEnergyResidual}, {"pressure-correction", cfdRes.pp}};
  for (const auto &r : sums)
    if (!std::isfinite(r.value)) {
      errorReportf(FATAL, __FILE__, __LINE__, "The CFD run of %s diverged at iteration %d: the %s residual is %g",
                   caseName(), cfdRun.cfd_niter, r.name, r.value);
      exit(2);   // an exit routine never returns; this only guards against one that does
    }
}

/* The first node of a field that holds no finite value, FATAL naming the case, the field and
 * the node; stage says what the fields have just been through. */
void checkField(const Idx3d<double> &a, const char *name, const char *stage) {
  if (!a) return;
  const size_t n = (size_t)cfdf.NI * cfdf.NJ * cfdf.NK;
  for (size_t m = 0; m < n; m++)
    if (!std::isfinite(a.data[m])) {
      const int k = (int)(m % (size_t)cfdf.NK) + 1, j = (int)(m / (size_t)cfdf.NK % (size_t)cfdf.NJ) + 1,
                i = (int)(m / ((size_t)cfdf.NK * cfdf.NJ)) + 1;
      errorReportf(FATAL, __FILE__, __LINE__, "The CFD run of %s diverged %s: %s is %g at node (%d, %d, %d)",
                   caseName(), stage, name, a.data[m], i, j, k);
      exit(2);
    }
}

void checkFlowFields(const char *stage) {
  const struct {
    const char *name;
    Idx3d<double> CfdFields::*field;
  } fields[] = {{"U", &CfdFields::U}, {"V", &CfdFields::V}, {"W", &CfdFields::W},
                {"P", &CfdFields::P}, {"T", &CfdFields::T}, {"VIS", &CfdFields::VIS}};
  for (const auto &f : fields) checkField(cfdf.*f.field, f.name, stage);
}

void checkSpeciesFields(void) {
  static const char *const names[] = {"", "C1", "C2", "C3", "C4", "C5"};
  for (int k = 1; k <= CFD_MAX_SPECIES; k++) checkField(cfdf.C[k], names[k], "in its contaminant solve");
}

/* Iterates until the continuity ratio meets FLOWTOL or the limit is reached. A steady run
 * follows the acceleration schedule and prints the residual line every RESPRINT iterations;
 * copyTold makes each iteration's temperatures the next one's previous level. */
void iterate(int steady, int copyTold) {
  cfdRes.ratio = 1e10;
  while (cfdRun.cfd_niter < cfdRun.cfd_maxit && cfdRes.ratio > cfdInp.FLOWTOL) {
    if (cfdFlowHooks.stopPoll) cfdFlowHooks.stopPoll();
    if (steady) accelerate(cfdRun.cfd_niter + 1);
    cfd_simple_iteration();
    if (copyTold && cfdInp.ENERGY == 1) copyInterior(cfdf.TOLD, cfdf.T);
    if (steady && cfdRun.cfd_niter % printInterval() == 0) cfd_residual_line();
  }
  char stage[48];
  snprintf(stage, sizeof stage, "by iteration %d", cfdRun.cfd_niter);
  checkFlowFields(stage);
}

void readFields(const char *missing) {
  std::string path = basePath(".var");
  Idx3d<double> *const fields[CFD_VAR_FIELDS] = {&cfdf.U, &cfdf.V, &cfdf.W, &cfdf.P, &cfdf.T, &cfdf.VIS};
  if (!cfd_var_read(path.c_str(), fields)) flowFatal(__LINE__, missing, "");
}

void monitorTime(char *out, size_t size) {
  long t = (long)cfdClock.now;
  snprintf(out, size, "%02ld:%02ld:%02ld", t / 3600 % 100, t / 60 % 60, t % 60);
}

/* One ".mon" data line at the monitoring cell from the given velocity components. */
void monitorLine(const Idx3d<double> &u, const Idx3d<double> &v, const Idx3d<double> &w, const double *speed) {
  FILE *m = cpl.mon_file;
  if (!m) return;
  const int i = cfdRun.MONI, j = cfdRun.MONJ, k = cfdRun.MONK;
  const double U = u(i, j, k), V = v(i, j, k), W = w(i, j, k);
  char when[32];
  monitorTime(when, sizeof when);
  fprintf(m, "\n%s\t%lf\t%lf\t%lf\t%lf\t%lf\t", when, U, V, W, speed ? *speed : std::sqrt(U * U + V * V + W * W),
          cfdf.P(i, j, k));
  if (cfdInp.ENERGY == 1) fprintf(m, "%lf\t", cfdf.T(i, j, k) - CFD_KELVIN);
  for (int c = 1; c <= CFD_MAX_SPECIES; c++)
    if (cfdf.C[c]) fprintf(m, "%le\t", cfdf.C[c](i, j, k) * 1e6);
  fflush(m);
}

/* A Tecplot frame of a transient run: at the start time, every OUTSTEPS calls and at the
 * end time; the CFD time then moves on by the coupling step. */
void transientFrame(void) {
  flow.frameCount++;
  bool due = cpl.cpl_time == cfdClock.start || cpl.cpl_time == cfdInp.CTMENDT;
  if (flow.frameCount >= cfdInp.OUTSTEPS) {
    due = true;
    flow.frameCount = 0;
  }
  if (due && cfdFlowHooks.fieldWriter) cfdFlowHooks.fieldWriter(1);
  cpl.cpl_time += cfdClock.step;
}
void frame(void) {
  if (cfdFlowHooks.fieldWriter) cfdFlowHooks.fieldWriter(1);
}
void preparedFields(void) {
  if (cfdFlowHooks.fieldWriter) cfdFlowHooks.fieldWriter(0);
}

void requireContaminants(void) {
  if (cpl.cpl_nctm < 1) flowFatal(__LINE__, "No contaminants defined");
}

}  // namespace

void cfd_run_input_path(const char *path) { flow.inputPath = path ? path : ""; }

void cfd_run_close(int drop) {
  if (flow.input) fclose(flow.input);
  flow = FlowRunState();
  cfd_log_close(drop);
  cfdClock = CfdClock();
  cfdRes = CfdResiduals{1e10, 0.0};
}

double cfd_mass_ratio(void) { return cfdMassReference > 0.0 ? cfdMassResidual / cfdMassReference : 1e10; }

double cfd_pressure_level(void) { return cfdPressureOpenings ? cfdInp.PBCMIN : 0.0; }

void cfd_solve_u(void) { solveVelocity(velocitySolves[0]); }
void cfd_solve_v(void) { solveVelocity(velocitySolves[1]); }
void cfd_solve_w(void) { solveVelocity(velocitySolves[2]); }

void cfd_solve_pp(void) {
  cfd_coef_pp();
  const int NI = cfdf.NI, NJ = cfdf.NJ, NK = cfdf.NK;
  if (cfdRun.solv != 0) {
    cfdMg.solution = &cfdf.PP;
    cfd_multigrid(cfdf.REST_AVEP, cfdf.REST_COAP, NI - 1, NJ - 1, NK - 1);
    return;
  }
  int lo[3], hi[3];
  residualRange(NI, lo[0], hi[0]);
  residualRange(NJ, lo[1], hi[1]);
  residualRange(NK, lo[2], hi[2]);
  const CfdFields &f = cfdf;
  for (int pass = 0; pass < 5; pass++) {
    cfd_sweep_pass(NI - 1, NJ - 1, NK - 1, f.PP);
    double A = 0.0, R = 0.0;
    for (int i = lo[0]; i <= hi[0]; i++)
      for (int j = lo[1]; j <= hi[1]; j++)
        for (int k = lo[2]; k <= hi[2]; k++) {
          const double pp = f.PP(i, j, k);
          A += std::fabs(f.AP(i, j, k) * pp);
          R += std::fabs(f.AE(i, j, k) * f.PP(i + 1, j, k) + f.AW(i, j, k) * f.PP(i - 1, j, k) +
                         f.AN(i, j, k) * f.PP(i, j + 1, k) + f.AS(i, j, k) * f.PP(i, j - 1, k) +
                         f.AT(i, j, k) * f.PP(i, j, k + 1) + f.AB(i, j, k) * f.PP(i, j, k - 1) + f.BS(i, j, k) -
                         f.AP(i, j, k) * pp);
        }
    cfdRes.pp = A;
    if (R <= 0.001 * A) break;
  }
}

void cfd_solve_t(void) {
  cfd_coef_t();
  const CfdFields &f = cfdf;
  copyInterior(f.TS, f.T);   // the previous temperatures, for the relaxation
  if (cfdRun.solv == 0) {
    cfd_sweep_pass(f.NI - 1, f.NJ - 1, f.NK - 1, f.T);
  } else {
    cfdMg.solution = &f.T;
    cfd_multigrid(f.REST_AVEP, f.REST_COAP, f.NI - 1, f.NJ - 1, f.NK - 1);
  }
  // The equation carries no relaxation of its own: the new temperatures are relaxed here,
  // before they are clipped.
  const double a = cfdInp.RELAXT, lo = cfdInp.TMIN, hi = cfdInp.TMAX;
  overInterior([&](int i, int j, int k) {
    double t = a * f.T(i, j, k) + (1.0 - a) * f.TS(i, j, k);
    f.TS(i, j, k) = t;
    f.T(i, j, k) = clip(t, lo, hi);
  });
}

void cfd_vel_correct(void) {
  const CfdFields &f = cfdf;
  const int NI = f.NI, NJ = f.NJ, NK = f.NK;
  overInterior([&](int i, int j, int k) {
    const double pp = f.PP(i, j, k);
    if (i <= NI - 2) f.U(i, j, k) += f.DX(i, j, k) * (pp - f.PP(i + 1, j, k));
    if (j <= NJ - 2) f.V(i, j, k) += f.DY(i, j, k) * (pp - f.PP(i, j + 1, k));
    if (k <= NK - 2) f.W(i, j, k) += f.DZ(i, j, k) * (pp - f.PP(i, j, k + 1));
  });
  // Without a pressure opening only pressure differences are defined: the reference cell is
  // held at the level, so that the pressures stay near 0 and keep their last bits for the
  // differences of slow flows.
  const int pinned = !cfdPressureOpenings;
  const int ri = cfdInp.PREFI, rj = cfdInp.PREFJ, rk = cfdInp.PREFK;
  const double offset = pinned ? f.PP(ri, rj, rk) : 0.0, relax = cfdInp.RELAXP;
  overInterior([&](int i, int j, int k) {
    f.P(i, j, k) += (f.PP(i, j, k) - offset) * relax;
    f.PP(i, j, k) = 0.0;
  });
  if (pinned) {
    const double shift = cfd_pressure_level() - f.P(ri, rj, rk);
    if (shift != 0.0) overInterior([&](int i, int j, int k) { f.P(i, j, k) += shift; });
  }
  if (cpl.cfd_af_steady || cfdClock.now == cfdClock.start)
    overInterior([&](int i, int j, int k) {
      if (i <= NI - 2) f.UOLD(i, j, k) = f.U(i, j, k);
      if (j <= NJ - 2) f.VOLD(i, j, k) = f.V(i, j, k);
      if (k <= NK - 2) f.WOLD(i, j, k) = f.W(i, j, k);
    });
}

void cfd_viscosity(void) {
  const CfdFields &f = cfdf;
  const CfdInput &s = cfdInp;
  const double nu = s.VISLAM, rho = s.RHO;
  const bool zeroEquation = !s.LAMINAR && s.TURBMODEL == 0;
  const double length[3] = {s.XLEN, s.YLEN, s.ZLEN};
  const int one[3] = {s.ONECELLX, s.ONECELLY, s.ONECELLZ};
  const IdxVec<double> *centre[3] = {&f.X, &f.Y, &f.Z};
  overInterior([&](int i, int j, int k) {
    if (!zeroEquation) {
      f.VIS(i, j, k) = nu * rho;
      return;
    }
    // distance to the nearest domain boundary, m; a one-cell direction has no walls to see
    const int p[3] = {i, j, k};
    double d = 1e10;
    for (int a = 0; a < 3; a++) {
      if (one[a]) continue;
      const double x = (*centre[a])[p[a]];
      d = std::min(d, std::min(x, length[a] - x));
    }
    // the speed from the face values held at the cell's own index (its east, north and top
    // faces), m/s
    const double u = f.U(i, j, k), v = f.V(i, j, k), w = f.W(i, j, k);
    f.VIS(i, j, k) = (0.03874 * std::sqrt(u * u + v * v + w * w) * d + nu) * rho;
  });
  // the boundary layers take the value of their interior neighbour
  const int NI = f.NI, NJ = f.NJ, NK = f.NK;
  for (int j = 1; j <= NJ; j++)
    for (int k = 1; k <= NK; k++) {
      f.VIS(NI, j, k) = f.VIS(NI - 1, j, k);
      f.VIS(1, j, k) = f.VIS(2, j, k);
    }
  for (int i = 1; i <= NI; i++)
    for (int k = 1; k <= NK; k++) {
      f.VIS(i, NJ, k) = f.VIS(i, NJ - 1, k);
      f.VIS(i, 1, k) = f.VIS(i, 2, k);
    }
  for (int i = 1; i <= NI; i++)
    for (int j = 1; j <= NJ; j++) {
      f.VIS(i, j, NK) = f.VIS(i, j, NK - 1);
      f.VIS(i, j, 1) = f.VIS(i, j, 2);
    }
}

void cfd_simple_iteration(void) {
  cfdRun.cfd_niter += 1;
  void (*const solves[3])(void) = {cfd_solve_u, cfd_solve_v, cfd_solve_w};
  for (int a = 0; a < 3; a++)
    if (!cfdFreeze[a]) solves[a]();
  cfd_solve_pp();
  cfd_vel_correct();
  if (cfdInp.ENERGY == 1) cfd_solve_t();
  cfd_viscosity();
  cfdRes.ratio = cfd_mass_ratio();
  checkResiduals();
}

void cfd_residual_line(void) {
  const double Rt = cfdInp.ENERGY == 1 ? cfdEnergyResidual : 0.0, Rt0 = cfdInp.ENERGY == 1 ? cfdEnergyReference : 0.0;
  cfd_print(" I=%ld, Continuity=%-6.1le, U=%-2.1le, V=%-2.1le, W=%-2.1le, Energy=%-2.1le, Continuity_A=%-6.1le\n",
            (long)cfdRun.cfd_niter, cfdMassResidual / (cfdMassReference + 1e-10),
            cfdMomResidual[0] / (cfdMomReference[0] + 1e-10), cfdMomResidual[1] / (cfdMomReference[1] + 1e-10),
            cfdMomResidual[2] / (cfdMomReference[2] + 1e-10), Rt / (Rt0 + 1e-10), cfdMassResidual);
}

void cfd_monitor_header(int steady) {
  FILE *m = cpl.mon_file;
  if (!m) return;
  fputs(steady ? "\t**********STEADY RESULTS AT MONITORING POINT**********\n\n"
               : "\t**********TRANSIENT RESULTS AT MONITORING POINT**********\n\n",
        m);
  fprintf(m, "At Monitoring Point: I=%d,J=%d,K=%d,\n", cfdRun.MONI, cfdRun.MONJ, cfdRun.MONK);
  fputs("Time\tU(m/s)\tV(m/s)\tW(m/s)\tVel(m/s)\tP(Pa)\t", m);
  if (cfdInp.ENERGY == 1) fputs("T(C)\t", m);
  for (int c = 1; c <= CFD_MAX_SPECIES; c++)
    if (cfdf.C[c]) fprintf(m, "C%d(PPM)\t", c);
  fflush(m);
}

void cfd_ctm_all(int n) {
  if (n == 0) return;
  for (int k = 1; k <= CFD_MAX_SPECIES; k++) {
    if (!cpl.cpl_species_on[k - 1] || !cfdf.C[k]) continue;
    cfdSpecies = k;
    int result = cfdFlowHooks.ctmSolve ? cfdFlowHooks.ctmSolve(cfdf.C[k], cfdf.COLD[k]) : 1;
    if (cfdf.FINALC) cfdf.FINALC[k] = result;
  }
  checkSpeciesFields();
}

int cfd_steady_flow(void) {
  if (cfdRun.cfd_first_run) cfd_monitor_header(1);
  if (cpl.cpl_converged && !cpl.cfd_read_var) return 1;
  cfd_print("Start steady airflow calculation...\n");
  if (cpl.cfd_read_var)
    readFields("Unable to open restart file (var)");
  else
    iterate(1, 1);
  flow.fieldsPresent = 1;
  cpl.cfd_read_var = 0;
  return 1;
}

void cfd_unsteady_flow(void) {
  if (cfdRun.cfd_first_run) cfd_monitor_header(0);
  cfd_print("Start unsteady airflow calculation...\n");
  const bool contaminantPass = cpl.cpl_converged && cpl.cpl_ctm_exchange && cpl.cpl_ctm_mode == MfMode::Transient;
  if (!contaminantPass || cpl.cpl_ctm_done) {
    if (cfdRun.cfd_first_run) cpl.cpl_time = cfdClock.start;
    if (cfdClock.now > cfdClock.start)
      for (double &dt : cfdRun.falseDt) dt = cfdClock.step;
    cfdRun.cfd_niter = 0;
    cfdMassResidual = 0.0;
    cfdEnergyResidual = cfdEnergyReference = 0.0;
    for (int a = 0; a < 3; a++) cfdMomResidual[a] = cfdMomReference[a] = 0.0;
    cfd_print("CFD simulation time=%f\n", cpl.cpl_time);
    iterate(0, cfdClock.now == cfdClock.start);
    cfd_residual_line();
  }
  if (cpl.cpl_ctm_exchange) {
    if (cpl.cpl_nctm > 0 && cfdFlowHooks.ctmReport) cfdFlowHooks.ctmReport();
    cfd_print("Start unsteady contaminant simulation at time %f\n", cpl.cpl_time);
    requireContaminants();
    cfd_ctm_all(1);
    preparedFields();
  }
}

int cfd_unsteady_ctm(void) {
  const bool atStart = cpl.cpl_time == cfdClock.start;
  if (atStart) cfd_monitor_header(0);
  cpl.cpl_ctm_done = 0;
  cfdInp.CFDDT = cfdClock.step;
  if (cpl.cfd_af_steady) {
    if (cpl.cpl_nctm > 0 && cfdFlowHooks.ctmReport) cfdFlowHooks.ctmReport();
    cfd_print("Start unsteady contaminant simulation...\n");
    if (atStart) frame();
    cfd_print("CFD simulation time %f\n", cpl.cpl_time);
    requireContaminants();
    cfd_ctm_all(1);
    int done = 1;
    if (cfdInp.CTMENDT >= 0.0) {
      done = cpl.cpl_time >= cfdInp.CTMENDT;
    } else if (cfdf.FINALC) {
      for (int k = 1; k <= CFD_MAX_SPECIES; k++)
        if (cpl.cpl_species_on[k - 1]) done *= cfdf.FINALC[k];
    }
    cpl.cpl_ctm_done = done;
    preparedFields();
  }
  return cpl.cpl_ctm_done;
}

void cfd_monitor_out(void) {
  for (int c = 1; c <= CFD_MAX_SPECIES; c++)
    if (cfdf.C[c] && cfdf.COLD[c]) copyAll(cfdf.COLD[c], cfdf.C[c]);
  const int i = cfdRun.MONI, j = cfdRun.MONJ, k = cfdRun.MONK;
  const double speed = cfdf.VTT(i, j, k);
  monitorLine(cfdf.UP, cfdf.VP, cfdf.WP, &speed);
  if (!cpl.cfd_ctm_steady)
    transientFrame();
  else
    frame();
}

void cfd_monitor_var(void) {
  copyAll(cfdf.UOLD, cfdf.U);
  copyAll(cfdf.VOLD, cfdf.V);
  copyAll(cfdf.WOLD, cfdf.W);
  copyAll(cfdf.TOLD, cfdf.T);
  copyAll(cfdf.POLD, cfdf.P);
  if (!cpl.cpl_ctm_exchange) monitorLine(cfdf.U, cfdf.V, cfdf.W, nullptr);
  if (cpl.cpl_ctm_mode == MfMode::None) {
    if (!cpl.cfd_af_steady)
      transientFrame();
    else
      frame();
  } else if (cpl.cpl_ctm_mode == MfMode::Transient && cpl.cpl_time == cfdClock.start) {
    if (!cpl.cfd_af_steady) cpl.cpl_converged = 0;
    frame();
    cpl.cpl_time += cfdClock.step;
  }
  if (!cpl.cpl_restart && (cpl.cfd_af_steady || cpl.cpl_time > cfdInp.CTMENDT)) cfd_var_write(basePath(".var").c_str());
}

void cfd_run_prepare(void) {
  // A direction of a single cell has no velocity of its own to solve.
  cfdFreeze[0] = cfdInp.ONECELLX, cfdFreeze[1] = cfdInp.ONECELLY, cfdFreeze[2] = cfdInp.ONECELLZ;
  cfdRun.cfd_niter = 0;
  if (cfdRun.cfd_first_run) cfdMassReference = 0.0;
  cfd_place_openings();
}

int cfd_run(int mode) {
  cfdRes.pp = 0.0;
  const std::string path = flow.inputPath.empty() ? basePath(".CFD") : flow.inputPath;
  flow.casePath = path;
  if (!flow.input) {
    flow.input = fopen(path.c_str(), "rb");
    if (!flow.input) flowFatal(__LINE__, "Unable to locate input file ", path.c_str());
  }
  if (cpl.cfd_af_steady) {
    cfdRun.cfd_first_run = cpl.cpl_iter < 2 && cpl.cpl_time == cfdClock.start;
  } else {
    cfdRun.cfd_first_run = cpl.cfd_af_first_unsteady != 0;
    cpl.cfd_af_first_unsteady = 0;
  }
  if (!cpl.cpl_ctm_exchange) {
    if (cfdRun.cfd_first_run) cfdMassReference = 0.0;
  } else if (cpl.cpl_ctm_iter == 0 && !cpl.cpl_converged) {
    if (cfdRun.cfd_first_run) cfdMassReference = 0.0;
  } else {
    cfdRun.cfd_first_run = 0;
  }
  if (!cfd_log_file() && !cfd_log_open(basePath(".bal").c_str()))
    flowFatal(__LINE__, "Unable to create the CFD run log ", basePath(".bal").c_str());
  if (cfdFlowHooks.openReports) cfdFlowHooks.openReports(cpl.cfd_base_name);
  cfd_print("\nReading CFD INPUT file...\n");
  if (!input(mode, flow.input, path.c_str())) flowFatal(__LINE__, "Error when reading CFD input file");
  cfd_locations(flow.input);
  cfdRun.cfd_maxit_saved = cfdRun.cfd_maxit;
  cfd_run_prepare();
  if (!cpl.cfd_read_var && cfdInp.VARREAD == 1) {
    readFields("No CFD restart (var) file found");
    flow.fieldsPresent = 1;
  } else if (!cpl.cfd_af_steady && cfdInp.VARREAD == 1 && cfdRun.cfd_first_run) {
    Idx3d<double> *const old[CFD_VAR_FIELDS] = {&cfdf.UOLD, &cfdf.VOLD, &cfdf.WOLD, &cfdf.P, &cfdf.TOLD, &cfdf.VIS};
    cfd_var_read(basePath(".var").c_str(), old);
  }
  if (cpl.cfd_af_steady)
    cfd_steady_flow();
  else
    cfd_unsteady_flow();
  if (cpl.cpl_ctm_exchange && cpl.cfd_af_steady) {
    if (cpl.cfd_ctm_steady) {
      requireContaminants();
      cfd_print("Start steady contaminant simulation\n");
      cfd_ctm_all(1);
      preparedFields();
    } else {
      cfd_unsteady_ctm();
    }
  }
  if (cpl.cfd_af_steady) {
    if (!(cpl.cpl_ctm_exchange && !cpl.cfd_ctm_steady)) updateu(2);
  } else if (!cpl.cpl_converged) {
    updateu(2);
  }
  if (cfdInp.EWCOUT && cfdFlowHooks.ewcWrite) cfdFlowHooks.ewcWrite();
  if ((mode == 1 && !cpl.cpl_converged) || cpl.cpl_restart || cpl.cpl_method == 3) cfd_opening_pressures();
  if (cfdFlowHooks.retReport) cfdFlowHooks.retReport();
  cfd_print("Ostrel simulation completed\n");
  if (mode == 1 && cfdFlowHooks.outcfd) cfdFlowHooks.outcfd(1);
  return 0;
}
