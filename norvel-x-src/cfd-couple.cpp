// cfd-couple: set-up of the coupled CFD zone and the passes the engine calls. The coupling
// state, zone and path records are cfd-state's; the boundary hand-over is cfd-exchange's; the
// CFD model is called only through cfdModel. Flows kg/s (+ into the CFD zone), pressures Pa.
#include "cfd-couple.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "af-net.h"
#include "cfd-exchange.h"
#include "cfd-flow.h"
#include "cfd-input.h"
#include "cfd-log.h"
#include "cfd-outfile.h"
#include "cfd-output.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "cfd-var.h"
#include "shell-env.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-types.h"
#include "result-kinds.h"
#include "run-files.h"
#include "run-lock.h"
#include "run-lists.h"
#include "run-mode.h"
#include "run-state.h"
#include "source-sink-models.h"
#include "string-util.h"

static_assert((int)CFD_MAX_SPECIES <= (int)AF_CFD_SPECIES_MAX, "the links carry every coupled species");

namespace {

/* The CFD model's own files: its outputs, the input and the run log closed; an unfinished
 * run drops what it wrote (their work files), the files of their own names stay. */
void closeModelFiles(int drop) {
  cfd_output_close(drop);
  cfd_run_close(drop);
}

}  // namespace

CfdModelOps cfdModel = {cfd_run, cfd_monitor_out, cfd_monitor_var, nullptr, closeModelFiles};

namespace {

const int HISTORIES = 9;
IdxVec<double> CouplingPath::*const histories[HISTORIES] = {
    &CouplingPath::pcomputed, &CouplingPath::pused,  &CouplingPath::mbefore,
    &CouplingPath::mafter,    &CouplingPath::Plocal, &CouplingPath::Plocal1,
    &CouplingPath::ctmcoe,    &CouplingPath::ctmexp, &CouplingPath::cfdetp};
const char *const historyNames[HISTORIES] = {"pcomputed", "pused",  "mbefore", "mafter", "Plocal",
                                             "Plocal1",   "ctmcoe", "ctmexp",  "cfdetp"};

[[noreturn]] void fatal(const char *text) {
  errorReport(FATAL, __FILE__, __LINE__, text, "");
  exit(2);
}

/* The boundary values the coupling hands the network, one per path (afCfdBoundaries). */
std::vector<AfCfdBoundary> boundaries;

template <class F> void eachPath(F f) {
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next) f(cpl.cpl_zones[z], p);
}

int startTimeOfDay(void) {
  if (!simRc) return simClock.stepStart;
  return runPlan.steady ? simRc->time_st : simRc->time_0;
}
int startDay(void) {
  if (!simRc) return simClock._dayofy;
  return runPlan.steady ? simRc->date_st : simRc->date_0;
}
bool enginePastStart(void) {
  return !(simClock._dayofy == startDay() && simClock._stepEndTime == startTimeOfDay());
}

/* Path of a CFD output of the coupled zone: the base name and the extension, in the
 * project's folder. */
std::string cfdPath(const char *ext) { return std::string(cpl.cfd_base_name) + ext; }

const char *const CMO = "CFD coupling table (cmo) file", *const MON = "CFD monitoring (mon) file",
                  *const CPR = "coupling restart (cpr) file";

/* The coupling restart file's path (the project's name, ".cpr"), kept while it is open. A
 * written one goes under its temporary name (cprTemp) and takes its own with the run's other
 * outputs (keepCpr), so that it always pairs with the ".var" fields beside it; cprWritten:
 * a whole one waits there. */
std::string cprPath;
std::string cprTemp(void) { return cprPath + ".tmp"; }
bool cprWritten = false;

/* Closes the ".cpr" file: read, plainly; written, checked (a run that did not end drops it). */
void closeCpr(int drop) {
  if (cpl.cpr_file && cpl.cpr_writing && !drop) {
    const std::string temp = cprTemp();
    cfd_out_close(cpl.cpr_file, temp.c_str(), CPR);
    cprWritten = true;
  } else if (cpl.cpr_file) {
    fclose(cpl.cpr_file);
    cpl.cpr_file = nullptr;
    if (cpl.cpr_writing) removeWorkFile(cprTemp().c_str());
  }
  if (drop && cprWritten) removeWorkFile(cprTemp().c_str());
  if (drop) cprWritten = false;
  cpl.cpr_writing = 0;
}

/* The written ".cpr" in place of an earlier one (a failure is FATAL naming both). */
void keepCpr(void) {
  if (!cprWritten) return;
  cprWritten = false;
  const std::string temp = cprTemp();
  if (run_output_batch().add(temp.c_str(), cprPath.c_str()) != 0) {
    removeWorkFile(temp.c_str());
    errorReport(FATAL, __FILE__, __LINE__, "Unable to put the coupling restart file ", temp.c_str(), " in place of ",
                cprPath.c_str(), "");
  }
}

void closeOutputs(int drop);

/* Closes one of the zone's streams, which cpl may share: the shared copy is forgotten too. */
void closeZoneFile(FILE *&f, FILE *&shared, const char *ext, const char *what, int drop) {
  if (!f) return;
  if (shared == f) shared = nullptr;
  const std::string path = cfdPath(ext);
  if (drop)
    cfd_out_drop(f, path.c_str());
  else
    cfd_out_close(f, path.c_str(), what);
}

/* The run's registry closes the CFD outputs. Each is written under its work name
 * ("<name>.tmp") and takes its own name only when the run's outputs are kept, so that an
 * unfinished run drops only what it wrote and leaves an earlier run's outputs (".cmo",
 * ".mon", ".bal", ".ret", ".dat", ".out", ".ewc", ".var" and ".cpr") as they were. Every
 * stream is forgotten as it is closed. A close that fails while the outputs are kept ends the run
 * with a FATAL report, and finish then closes the rest the way of an unfinished run: the
 * registry holds this routine again for that while the outputs are being kept. */
void closeOutputs(int drop) {
  if (!drop) run_result_register(RESULT_CFD, closeOutputs);
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    CfdZone &zone = cpl.cpl_zones[z];
    closeZoneFile(zone.cmo_file, cpl.cmo_file, ".cmo", CMO, drop);
    closeZoneFile(zone.mon_file, cpl.mon_file, ".mon", MON, drop);
  }
  FILE *none = nullptr;
  closeZoneFile(cpl.cmo_file, none, ".cmo", CMO, drop);
  closeZoneFile(cpl.mon_file, none, ".mon", MON, drop);
  closeCpr(drop);
  if (cfdModel.closeFiles) cfdModel.closeFiles(drop);
  cfd_log_close(drop);
  if (!drop) {
    cfd_out_commit(&run_output_batch());
    // The last: every other output is whole. The pair a later restart reads together.
    cfd_var_keep(run_output_batch());
    keepCpr();
    run_result_unregister(RESULT_CFD);
    return;
  }
  cfd_var_discard();
  cfd_out_discard_staged();
}

/* A CFD zone ID that would leave the project's folder or could not be a file name. */
bool safeFileNamePart(const char *id) {
  if (strstr(id, "..")) return false;
  for (const unsigned char *c = (const unsigned char *)id; *c; c++)
    if (*c < 32 || *c == 127 || strchr("/\\:*?\"<>|", *c)) return false;
  return true;
}

void checkZones(void) {
  AfNode *first = nullptr;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->cfdZone) continue;
    if (first)
      errorReportf(FATAL, __FILE__, __LINE__,
                   "Only one CFD zone per project: zones %s and %s are both CFD zones", first->name, n->name);
    first = n;
    if (!safeFileNamePart(n->cfdName))
      errorReportf(FATAL, __FILE__, __LINE__,
                   "Zone %s: its CFD zone ID \"%s\" cannot be part of a file name (no path separator, \"..\" or "
                   "any of : * ? \" < > |)",
                   n->name, n->cfdName);
  }
}

/* The link's own copy of its element, so that the pressure feedback changes the flow law of
 * this link only. */
void ownElement(CouplingPath *p) {
  AfLink *L = p->link;
  FlowElement *e = L->element;
  if (!e || e->kind < AFE_PLR_ORFC || e->kind > AFE_PLR_SHAFT || !e->data) return;
  FlowElement *copy = static_cast<FlowElement *>(alc_e(sizeof(FlowElement), "cplafe"));
  *copy = *e;
  size_t bytes = e->dataSize > 0 ? (size_t)e->dataSize : sizeof(AfeData);
  if (bytes < sizeof(AfeData)) bytes = sizeof(AfeData);
  copy->data = alc_e(bytes, "cplped");
  memcpy(copy->data, e->data, e->dataSize > 0 ? (size_t)e->dataSize : sizeof(AfeData));
  copy->dataSize = (int32_t)bytes;
  p->shared_element = e;
  p->own_element = copy;
  L->element = copy;
}

void freeOwnElement(CouplingPath *p) {
  if (!p->own_element) return;
  if (p->link && p->link->element == p->own_element) p->link->element = p->shared_element;
  free_e(p->own_element->data, (size_t)p->own_element->dataSize);
  free_e(p->own_element, sizeof(FlowElement));
  p->own_element = nullptr;
}

void addPaths(CfdZone &zone) {
  CouplingPath **tail = &zone.paths;
  for (AfLink *L = afLinkList; L; L = L->next) {
    if (L->from != zone.node && L->to != zone.node) continue;
    CouplingPath *p = new (cpl_alloc(sizeof(CouplingPath), "cplpp")) CouplingPath();
    p->link = L;
    if (cpl.cpl_ctm_mode != MfMode::None && cpl.cpl_nctm > 0) {
      p->crate_prev = alc_v<double>(1, cpl.cpl_nctm, "Crate1");
      p->crate = alc_v<double>(1, cpl.cpl_nctm, "Crate2");
    }
    p->link_number = (int16_t)L->nr;
    p->p_bc_type = L->cfd[0];
    p->bc_kind = L->cfd[1];
    p->feedback = L->cfd[2];
    snprintf(p->cfd_id, sizeof p->cfd_id, "%s", L->cfdName);
    if (cpl.cpl_method == 2) p->bc_kind = 0;
    // Only a pressure opening hands back a pressure worth feeding to the network: a mass-flow
    // opening imposes its flow, so its conductance is that flow over a pressure difference to a
    // level the CFD model fixes at its reference cell when no opening sets one, and a free
    // opening has no conductance at all. Fed back, they would replace the link's law by noise
    // and drop the zone's mass balance; they keep the network's law, as fans do.
    p->feedback = cpl.cpl_method == 3 && p->bc_kind == 1 ? 1 : 6;
    if (p->bc_kind != 0 && p->bc_kind != 1 && p->bc_kind != 4)
      errorReportf(FATAL, __FILE__, __LINE__, "Path %d (CFD path ID \"%s\"): boundary kind %d is not 0, 1 or 4",
                   L->itemNr, p->cfd_id, p->bc_kind);
    if (p->feedback == 1) ownElement(p);
    *tail = p;
    tail = &p->next;
  }
}

FILE *createOutput(const char *ext) {
  std::string path = cfdPath(ext);
  FILE *f = cfd_out_open(cfd_out_name(path.c_str()), "w");
  if (!f) errorReport(FATAL, __FILE__, __LINE__, "Unable to create the CFD output file ", path.c_str(), "");
  return f;
}

/* The engine's own contaminant solution off until the airflow coupling has ended. */
void engineContaminantsOff(void) {
  cpl.eng_trace_on = 0;
  cpl.eng_sim_mf = MfMode::None;
}

void openCpr(const char *mode) {
  char path[PRJ_PATH + 8];
  PathMerge(path, sizeof path, _pdrive, _pdir, _prjname, ".cpr");
  cprPath = path;
  cpl.cpr_writing = mode[0] == 'w';
  cprWritten = false;
  // Written, it is made new under its work name (a link replaced, never followed; nothing
  // waits on a FIFO).
  cpl.cpr_file = cpl.cpr_writing ? cfd_out_open(cprTemp(), mode) : fopen(path, mode);
  if (!cpl.cpr_file) {
    if (!cpl.cpr_writing) fatal("Unable to open restart file (cpr)");
    errorReport(FATAL, __FILE__, __LINE__, "Unable to create the coupling restart file ", cprTemp().c_str(), "");
  }
}

/* The contaminant flags of a steady-airflow run (steady or transient contaminants). */
static void steadyAirflowContaminants(MfMode mf, int cfd) {
  cpl.cpl_ctm_exchange = cfd == 1 ? 1 : 0;
  if (mf == MfMode::Cyclic) fatal("Contaminant coupling does not apply to cyclic");
  cpl.cfd_ctm_steady = mf == MfMode::Steady ? 1 : 0;
  if (cpl.cpl_restart) {
    cpl.cfd_read_var = 1;
    cpl.cpl_ctm_exchange = 1;
    if (cpl.cpl_method == 3) cpl.cpl_method = 2;
    if (cpl.cpl_cpr_active) openCpr("r");
  } else {
    cpl.cfd_read_var = 0;
    if (cpl.cpl_cpr_active) openCpr("w");
    cpl.cpl_ctm_exchange = cpl.cpl_method == 1 ? 1 : 0;
    cpl.cpl_ctm_pending = 0;
  }
  if (cpl.cpl_method != 1) cfd_zone_flags(9);
  if (cfd > 1) engineContaminantsOff();
}

static void transientAirflowContaminants(MfMode mf, int cfd) {
  if (cpl.cpl_method != 1) cfd_zone_flags(9);
  cpl.cpl_ctm_exchange = cpl.cpl_method == 1 ? 1 : 0;
  if (mf == MfMode::Cyclic) fatal("Contaminant coupling does not apply to cyclic");
  if (mf != MfMode::Transient) fatal("Contaminant calculation is not enabled while trying to couple contaminant");
  if (cfd > 1) engineContaminantsOff();
  cpl.cfd_ctm_steady = 0;
  if (cpl.cpl_restart) {
    cpl.cfd_read_var = 1;
    cpl.cpl_ctm_exchange = 1;
    fatal("Restart is not allowed for coupled unsteady flow calculation");
  }
  cpl.cfd_read_var = 0;
  cpl.cpl_ctm_exchange = cpl.cpl_method == 1 ? 1 : 0;
  cpl.cpl_ctm_pending = 0;
}

/* The first network source/sink whose CFD name begins the block's name (number order), its
 * model evaluated once. */
int blockSource(const char *blockName, int *species, double *rate) {
  CssSim *best = nullptr;
  CssSim *lists[] = {cssLists.all, cssLists.nonTrace, cssLists.trace};
  for (CssSim *list : lists)
    for (CssSim *c = list; c; c = c->next) {
      const SourceSink *ss = c->ss;
      size_t n = ss ? strnlen(ss->cfdName, sizeof ss->cfdName) : 0;
      if (n == 0 || strncmp(blockName, ss->cfdName, n) != 0) continue;
      if (!best || ss->nr < best->ss->nr) best = c;
    }
  if (!best) return 0;
  css_model(best, runPlan.steady ? 0.0f : (float)runPlan.step);   // a steady run stores nothing
  const CssState *st = css_state(best);
  *species = ctmColumnOf(st->species) + 1;   // the CFD model's species go by the contaminants line
  *rate = st->G;
  return 1;
}

// Each coupling warning is given once per run: a transient run couples at every time step.
int iterationLimitWarned = 0, passLimitWarned = 0;

/* How far network and CFD disagree: S = sum over the coupling paths of |m_net - m_cfd|,
 * D = sum of |m_net| over the inlets, kg/s. */
void flowMismatch(double &S, double &D) {
  S = D = 0.0;
  eachPath([&](CfdZone &, CouplingPath *p) {
    S += std::fabs(p->m_net - p->m_cfd);
    if (p->direction == 0) D += std::fabs(p->m_net);
  });
}

/* One coupled CFD run; the model hands its results back through outcfd. A run stopped by its
 * iteration limit before its continuity ratio met FLOWTOL hands back opening flows that do
 * not balance: the first such run of a simulation is reported. */
void runCfd(void) {
  cfdClock.start = startTimeOfDay();
  cfdClock.now = simClock._stepEndTime;
  cfdClock.step = runPlan.step;
  cfdClock.day = simClock._dayofy;
  cfdClock.endDay = simClock.endDay;
  cfdClock.endTime = simClock.endTime;
  cfdClock.listStep = runPlan.listStep;
  cfdClock.af = runMode.af;
  cfdClock.mf = runMode.mf;
  if (!cfdModel.run || cfdModel.run(1) != 0) fatal("Error during CFD run");
  if (!iterationLimitWarned && cfdRun.cfd_maxit > 0 && cfdRun.cfd_niter >= cfdRun.cfd_maxit &&
      cfdRes.ratio > cfdInp.FLOWTOL) {
    iterationLimitWarned = 1;
    errorReportf(WARNING, __FILE__, __LINE__,
                 "A CFD run of the coupled zone stopped at its iteration limit %d with the continuity ratio %.3g "
                 "above FLOWTOL %g: the flows of its openings do not balance",
                 cfdRun.cfd_maxit, cfdRes.ratio, cfdInp.FLOWTOL);
  }
}

void resultTable(void) {
  FILE *f = cpl.cmo_file;
  if (!f) return;
  const int n = cpl.cpl_pass_count, freq = cpl.cpl_out_freq;
  eachPath([&](CfdZone &, CouplingPath *p) {
    fputs("\nPath  NORVEL_Run  Ostrel_NITER  Coe_NORVEL    Exp_NORVEL      PressureB_NORVEL  PressureB_Ostrel  "
          "Mass_NORVEL     Mass_Ostrel       PressureL_Ostrel  Pressure_ext_Ostrel\n",
          f);
    const char *row = "%-9d %-9d %-9ld %-13le %-15le %-17le %-15le %-15le %-15le %-15le %-15le\n";
    int counter = 0;
    for (int l = 1; l <= n; l++) {
      counter++;
      if (l != 1 && counter != freq) continue;
      fprintf(f, row, p->link_number, l, (long)cpl.cfdniter[l], p->ctmcoe[l], p->ctmexp[l], p->pcomputed[l],
              p->pused[l], p->mbefore[l], p->mafter[l], p->Plocal[l], p->cfdetp[l]);
      if (!(l == 1 && freq != 1)) counter = 0;
    }
    fprintf(f, row, p->link_number, n + 1, (long)cpl.cfdniter[n], p->coef, p->expo, p->pcomputed[n], p->pused[n],
            p->m_net, p->mafter[n], p->Plocal[n], p->cfdetp[n]);
  });
  fflush(f);
}

void contaminantRows(void) {
  FILE *f = cpl.cmo_file;
  if (!f) return;
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    fprintf(f, "\n%d ", (int)simClock._stepEndTime);
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next) {
      if (p->other_node == afAmbient || p->direction == 3) continue;
      double sign = p->direction == 1 ? -1.0 : 1.0;
      for (int k = 1; k <= cpl.cpl_nctm; k++)
        fprintf(f, "  %le [kg/s]  %le [kg/s]  %le [kg/kg]", sign * std::fabs(p->flow_net),
                sign * std::fabs(p->flow_net * p->crate[k]), sign * std::fabs(p->crate[k]));
    }
  }
  fflush(f);
}

/* The first coupled zone's mass fractions from the CFD monitoring cell (kg/kg). */
void zoneFromMonitor(int zero) {
  if (cpl.cpl_zone_count < 1 || !cfdf.C[1]) return;
  AfNode *n = cpl.cpl_zones[1].node;
  if (!n || !n->Mf) return;
  for (int k = 1; k <= cpl.cpl_nctm && k <= CFD_MAX_SPECIES; k++)
    n->Mf[ctmAtColumn(k - 1)] = zero || !cfdf.C[k] ? 0.0 : cfdf.C[k](cfdRun.MONI, cfdRun.MONJ, cfdRun.MONK);
}

}  // namespace

void cfd_couple_init(void) {
  RunControl *rc = simRc;
  cfd_couple_free();
  iterationLimitWarned = passLimitWarned = 0;
  const int cfd = rc ? rc->cfd : 0;
  cpl.cpl_method = cfd;
  if (cfd <= 0) {
    cpl.cpl_active = 0;
    return;
  }
  // Running the network alone while the project expects a CFD zone would give results that
  // look valid and are not.
  if (!cfdModel.run)
    errorReport(FATAL, __FILE__, __LINE__, "CFD coupling is not available in this build (run control cfd = ",
                fmtInt(cfd), ")", "");
  const bool afTransient = runMode.af == AfMode::Transient;
  const MfMode mf = runMode.mf;
  cpl.cpl_time = startTimeOfDay();
  cpl.cfd_af_first_unsteady = afTransient ? 1 : 0;
  cpl.cfd_af_steady = afTransient ? 0 : 1;
  cpl.cpl_active = 1;
  // The CFD model's pressures assume the linear stack model with constant densities.
  rc->cnvgSS = rc->densZP = rc->stackD = 0;
  afSim.densZP = afSim.stackD = 0;

  cpl.cpl_ctm_iter = cpl.cpl_iter = cpl.cpl_ctm_pending = cpl.cpl_converged = 0;
  cpl.cpl_ctm_mode = mf;
  cpl.cpl_restart = rc->var;
  cpl.cpl_tolerance = rc->cfdcnvg;
  cpl.eng_sim_mf = mf;
  cpl.eng_trace_on = 1;
  if (mf == MfMode::None && rc->var) fatal("Restart file (cpr) should be used for contaminant calculation only");
  cpl.cpl_nctm = mf != MfMode::None ? nctm : 0;
  // The CFD model holds five contaminant fields (C1..C5); more would overrun them.
  if (cpl.cpl_nctm > CFD_MAX_SPECIES)
    errorReportf(FATAL, __FILE__, __LINE__,
                 "A coupled CFD zone takes at most %d contaminants; the project simulates %d", CFD_MAX_SPECIES,
                 cpl.cpl_nctm);
  // The coupled contaminant passes run in the default solver's step; the short time step
  // and CVODE never call them, so the CFD zone's concentrations would silently stay unused.
  if (runMode.mfTransient && (runMode.shortStep || runMode.cvode))
    errorReport(FATAL, __FILE__, __LINE__,
                "A coupled CFD zone needs the default contaminant solver, not the short time step or CVODE",
                " solver", "");
  for (int k = 0; k < cpl.cpl_nctm; k++) cpl.cpl_species_on[k] = 1;
  checkZones();

  cpl.cpl_zone_count = 0;
  for (AfNode *n = afNodeList; n; n = n->next) cpl.cpl_zone_count += n->cfdZone ? 1 : 0;
  if (cpl.cpl_zone_count > 0) cpl.cpl_zones = alc_v<CfdZone>(1, cpl.cpl_zone_count, "_cfdzone");
  snprintf(cpl.cfd_drive, sizeof cpl.cfd_drive, "%s", _pdrive);
  snprintf(cpl.cfd_dir, sizeof cpl.cfd_dir, "%s", _pdir);
  cpl.cpl_max_iter = cpl.cpl_method == 3 ? (rc->maxi > 0 ? rc->maxi : 1) : 1;

  int z = 0;
  for (AfNode *n = afNodeList; n; n = n->next) {
    if (!n->cfdZone) continue;
    CfdZone &zone = cpl.cpl_zones[++z];
    zone.node = n;
    zone.node_number = (int16_t)n->nr;
    addPaths(zone);
    // The base name carries the project's folder, so that every CFD file lies beside it.
    std::string name = std::string(_prjname) + "_" + n->cfdName;
    char base[PRJ_PATH + 32];
    if (PathMerge(base, sizeof base, _pdrive, _pdir, name.c_str(), "") < 0 || !base[0])
      errorReport(FATAL, __FILE__, __LINE__, "The CFD file names of zone ", n->name, " do not fit a path", "");
    snprintf(cpl.cfd_base_name, sizeof cpl.cfd_base_name, "%s", base);
    // The case's own lock, the one cfd-run takes: the two never write one case's outputs at once.
    const std::string lock = cfdPath(".lock");
    if (run_lock_acquire_case(lock.c_str()) == RUN_LOCK_BUSY)
      errorReport(FATAL, __FILE__, __LINE__, "Another run of the CFD case of zone ", n->name, " is in progress (",
                  lock.c_str(), " is held); its output files are left alone", "");
    // What a cfd-run of the case cut short in its commit left is undone under the case's lock;
    // then only work files of the zone's own names are strays.
    std::vector<std::string> outputs;
    for (int i = 0; i < CfdOutputKindCount; i++)
      if (CfdOutputKinds[i].writers & CFD_OUT_ZONE) outputs.push_back(cfdPath(CfdOutputKinds[i].extension));
    run_output_start(outputRecordName(cpl.cfd_base_name).c_str(), outputs, "output");
    // registered first: a ".mon" that cannot be created does not leave the new ".cmo" behind
    run_result_register(RESULT_CFD, closeOutputs);
    cfd_var_pending(1);
    cfd_out_stage(1);
    zone.cmo_file = cpl.cmo_file = createOutput(".cmo");
    zone.mon_file = cpl.mon_file = createOutput(".mon");
  }
  eachPath([](CfdZone &, CouplingPath *p) {
    AfCfdBoundary bc = AfCfdBoundary();
    bc.link = p->link;
    boundaries.push_back(bc);
  });
  afCfdBoundaries = boundaries.data();
  afCfdBoundaryCount = (int)boundaries.size();
  cpl.cpl_ref_zone = new (cpl_alloc(sizeof(CfdZone), "refzone")) CfdZone();
  cpl.cpl_ref_zone->node_number = (int16_t)afNodeCount;

  cpl.cpl_pass_count = cpl.cpl_max_iter;
  cpl.cpl_out_freq = rc->dtcmo;
  cpl.cpl_report_level = 2;
  cpl.cfd_free_after_run = 0;
  cpl.cpl_cpr_active = cpl.cpl_method == 1 ? 0 : 1;
  cfdRun.solv = rc->solv;
  cfdRun.smooth = rc->smooth;

  if (!afTransient) {
    if (cpl.cpl_ctm_mode != MfMode::None) steadyAirflowContaminants(mf, cfd);
  } else if (cpl.cpl_ctm_mode != MfMode::None) {
    transientAirflowContaminants(mf, cfd);
  }

  // Histories from 0: the contaminant passes run the CFD model with the pass counter at 0;
  // up to cpl_max_iter + 1: the extra run for the contaminants after the last pass.
  cpl.cfdniter = alc_v<int>(0, cpl.cpl_max_iter + 1, "_cfdniter");
  eachPath([](CfdZone &, CouplingPath *p) {
    for (int h = 0; h < HISTORIES; h++) p->*histories[h] = alc_v<double>(0, cpl.cpl_max_iter + 1, historyNames[h]);
  });

  cfd_output_hooks_install();
  cfdHooks.incfd = incfd;
  cfdFlowHooks.outcfd = [](int) { outcfd(); };
  cfdHooks.blockSource = blockSource;
  cfdHooks.timeStep = runPlan.step;
  cfdHooks.listStep = runPlan.listStep;
  cfdHooks.endTime = simClock.endTime;
  cfd_couple_write_links();
}

static int airflowPass(void) {
  if (!cpl.cpl_active) return 0;
  outnorvel();
  if (cpl.cpl_converged && cpl.cfd_af_steady) return 0;
  const int m = cpl.cpl_method;
  if (m == 1 || m == 2) {
    if (cpl.cpl_iter == 0) {
      cpl.cpl_iter = 1;
      cpl.cpl_pass = 1;
    } else {
      cpl.cpl_pass = 0;
    }
    cpl.cpl_pass_count = cpl.cpl_iter;
  } else if (m == 3) {
    bool converged = false, tested = false;
    double S = 0.0, D = 0.0;
    const bool atLimit = cpl.cpl_iter >= cpl.cpl_max_iter;
    if (cpl.cpl_max_iter > 1 && cpl.cpl_iter > 1 && cpl.cpl_zone_count > 0) {
      flowMismatch(S, D);
      tested = true;
    }
    // Exact agreement (S = 0) has converged too; a zero inlet sum never does.
    const bool agree = tested && D > 0.0 && S / D <= cpl.cpl_tolerance;
    if (!atLimit) {
      converged = agree;
      if (!converged) {
        cpl.cpl_iter += 1;
        cpl.cpl_converged = 0;
        cpl.cpl_pass = 1;
      }
    }
    if (converged || atLimit) {
      cfd_print("\nAirflow coupling converge at iteration %d\n", cpl.cpl_iter);
      // The pass limit ends the loop whatever the flows: say so, since the network and the CFD
      // zone then disagree by more than the tolerance (one pass asked for is not tested).
      if (!converged && tested && !agree && !passLimitWarned) {
        passLimitWarned = 1;
        errorReportf(WARNING, __FILE__, __LINE__,
                     "The airflow coupling with the CFD zone did not converge in %d passes at %d s of day %d: "
                     "network and CFD flows differ by %.3g of the inlet flow (cfdcnvg %g)",
                     cpl.cpl_iter, (int)simClock._stepEndTime, (int)simClock._dayofy, D > 0.0 ? S / D : 1.0,
                     cpl.cpl_tolerance);
      }
      cpl.cpl_converged = 1;
      cpl.cpl_pass_count = cpl.cpl_iter;
      if (cpl.cpl_ctm_mode == MfMode::None) {
        cpl.cpl_pass = 0;
        cpl.cpl_iter = 0;
      } else {
        cpl.cpl_iter += 1;
        cpl.cpl_pass = 1;
      }
    }
  } else {
    cpl.cpl_converged = 0;
    cpl.cpl_pass = 0;
  }

  if (cfdModel.openTecplot) cfdModel.openTecplot(cfdPath(".dat").c_str());
  cfdHooks.timeStep = runPlan.step;

  if (cpl.cpl_converged || m == 1 || m == 2) {
    if (cpl.cpl_ctm_mode != MfMode::None) cpl.cpl_ctm_pending = 1;
    if (cpl.cpl_ctm_mode == MfMode::Steady && cpl.cfd_af_steady) {
      cpl.cpl_ctm_exchange = 1;
      cpl.eng_sim_mf = MfMode::Steady;
      cpl.eng_trace_on = 1;
    } else if (cpl.cpl_ctm_mode == MfMode::Transient) {
      if (enginePastStart()) {
        if (cpl.cfd_af_steady || m == 2 || m == 3) cpl.cpl_ctm_exchange = 1;
      } else {
        cpl.cpl_ctm_exchange = 0;
        if (m == 3) cpl.cpl_pass = 0;
      }
      cpl.eng_sim_mf = MfMode::Transient;
      if (runMode.solver != MfSolver::ShortStep) cpl.eng_trace_on = 1;
    }
  }

  bool ran = false;
  if (cpl.cpl_pass && m >= 1 && m <= 3) {
    runCfd();
    ran = true;
  }
  if (!(ran && (m == 1 || m == 2)) && !cpl.cpl_converged) return cpl.cpl_pass;

  cpl.cpl_converged = cpl.cpl_ctm_mode == MfMode::None && !cpl.cfd_af_steady ? 0 : 1;
  // A restart takes its CFD fields and its pressure openings' boundaries from the ".var" and
  // ".cpr" files of an earlier run without iterating; files from another coupling set-up (a
  // method-2 run, whose openings were all mass-flow ones) leave the zone out of balance, and
  // such results are refused before the ".var" file is rewritten.
  if (ran && cpl.cpl_restart) {
    double S, D;
    flowMismatch(S, D);
    if (!(D > 0.0 && S / D <= cpl.cpl_tolerance))
      errorReportf(FATAL, __FILE__, __LINE__,
                   "The restarted coupling's CFD zone disagrees with the network: network and CFD flows differ by "
                   "%.3g of the inlet flow (cfdcnvg %g); its \".var\" and \".cpr\" files come from another "
                   "coupling set-up: run without restart (var 0) to make them anew",
                   D > 0.0 ? S / D : 1.0, cpl.cpl_tolerance);
  }
  if (cfdModel.monitorVar) cfdModel.monitorVar();
  resultTable();
  if (cpl.cpr_file && cpl.cpr_writing && !cpl.cpl_restart) {
    cpl_write_cpr(cpl.cpr_file);
    closeCpr(0);
  }

  cpl.cpl_iter = 0;
  cpl.cpl_pass = cpl.cfd_af_steady && simRc && simRc->cfd == 3 && cpl.cpl_restart ? 1 : 0;
  if (cpl.cpl_ctm_mode != MfMode::None && m != 1) cfd_zone_flags(9);
  return cpl.cpl_pass;
}

int cfd_couple_af(void) {
  int again = airflowPass();
  cfd_couple_write_links();
  return again;
}

static int contaminantPass(void) {
  if (!cpl.cpl_active || !cpl.cpl_ctm_pending) return 0;
  cpl.cpl_ctm_exchange = 1;
  if (cpl.cpl_method == 1) {
    runCfd();
    if (cfdModel.monitorOut) cfdModel.monitorOut();
    if (!cpl.cfd_af_steady) cpl.cpl_converged = cpl.cpl_ctm_exchange = 0;
    return 0;
  }
  double S = 0.0, T = 0.0;
  for (int k = 1; k <= cpl.cpl_nctm; k++)
    eachPath([&](CfdZone &, CouplingPath *p) {
      bool intoCfd = (p->direction == 0 && !p->cfd_reversed) || (p->direction == 1 && p->cfd_reversed);
      if (!intoCfd || !p->other_node || !p->other_node->Mf) return;
      double C = p->other_node->Mf[ctmAtColumn(k - 1)];
      S += std::fabs(p->crate[k] - C);
      T += C;
    });
  const double change = S / (T + 1e-6);
  if ((cpl.cfd_af_steady && cpl.cpl_ctm_iter < 1) || (change > 0.001 && cpl.cpl_ctm_iter < 101)) {
    runCfd();
    cpl.cpl_ctm_iter += 1;
    return 1;
  }
  if (change <= 0.001 && cpl.cpl_ctm_iter < 101) {
    cpl.cpl_ctm_done = 1;
    cfd_print("\nContaminant coupling converge at iteration %d\n\n", cpl.cpl_ctm_iter);
    cpl.cpl_ctm_iter = 0;
    if (cfdModel.monitorOut) cfdModel.monitorOut();
    contaminantRows();
    cpl.cpl_ctm_done = 0;
    if (cpl.cpl_ctm_mode == MfMode::Transient) zoneFromMonitor(0);
    if (!cpl.cfd_af_steady) cpl.cpl_ctm_pending = cpl.cpl_converged = cpl.cpl_ctm_exchange = 0;
    return 0;
  }
  cpl.cpl_ctm_done = 1;
  cfd_print("\nContaminant coupling reach the maximum iteration %d\n\n", cpl.cpl_ctm_iter - 1);
  return 0;
}

void cfd_zone_flags(unsigned flag) {
  if (cpl.cpl_method == 1) return;
  // The flags word holds more than the two switches here (volume, storage, outdoors): 9
  // asks for a variable pressure with the concentrations given, 2 for a given pressure
  // with variable concentrations; only those two bits change.
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    AfNode *n = cpl.cpl_zones[z].node;
    if (!n) continue;
    n->flags &= ~(uint32_t)(AFN_VARP | AFN_VARC);
    if (flag & 1) n->flags |= AFN_VARP;
    if (flag & 2) n->flags |= AFN_VARC;
  }
}

int cfd_couple_ctm(void) {
  int again = contaminantPass();
  cfd_couple_write_links();
  return again;
}

void cfd_couple_write_links(void) {
  // While a pass lasts, a pressure opening's CFD pressure replaces the zone-side term of its
  // path and holds the zone's pressure; the CFD zone's reference pressure is its domain mean.
  const bool feedback = cpl.cpl_active && cpl.cpl_pass;
  const bool outflow = cpl.cpl_active && cpl.cpl_method != 1 && cpl.cpl_ctm_exchange;
  const double g = cfdInp.GRAV > 0.0 ? cfdInp.GRAV : 9.8055, pRef = cfdPlace.domainMean;
  AfCfdBoundary *bc = boundaries.data(), *end = bc + boundaries.size();
  eachPath([&](CfdZone &, CouplingPath *p) {
    if (bc == end) return;   // set-up has not listed the paths yet
    *bc = AfCfdBoundary();
    bc->link = p->link;
    AfNode *zn = p->zone_node, *o = p->other_node;
    if (feedback && p->link->kind == AFL_KIND_PATH && p->feedback == 1 && p->direction != 3 && zn && o) {
      bc->zone = zn;
      bc->zoneP = pRef;
      bc->dp = pRef - (p->p_local_cfd - (o->height + p->dh_other) * g * cfdInp.RHO);
      bc->unitExponent = p->own_element;
      double m = std::fabs(p->p_ext_cfd / p->coef) * (double)(float)p->mult_saved;
      bc->mult = std::isfinite(m) ? m : NAN;   // a coefficient of 0 leaves the multiplier
    } else {
      bc->mult = NAN;
    }
    bool outOfCfd = (p->direction == 0 && p->cfd_reversed) || (p->direction == 1 && !p->cfd_reversed) ||
                    p->direction == 3;
    if (outflow && o && o != afAmbient && p->crate && outOfCfd) {
      bc->outNode = o;
      bc->outCount = cpl.cpl_nctm;
      // out by the network's species, crate by the CFD model's (the contaminants line's)
      for (int k = 1; k <= cpl.cpl_nctm; k++) bc->out[ctmAtColumn(k - 1)] = std::fabs(p->flow_net * p->crate[k]);
    }
    bc++;
  });
}

void cfd_zone_conc(int mode) {
  if (cpl.cpl_method == 1) return;
  zoneFromMonitor(mode == 0);
}

int cfd_engine_trace_on(void) { return !cpl.cpl_active || cpl.eng_trace_on; }

void cfd_couple_free(void) {
  if (run_result_is_open(RESULT_CFD)) {
    run_result_unregister(RESULT_CFD);
    closeOutputs(0);
  }
  eachPath([](CfdZone &, CouplingPath *p) {
    freeOwnElement(p);
    for (int h = 0; h < HISTORIES; h++) p->*histories[h] = free_v(p->*histories[h], historyNames[h]);
    p->crate_prev = free_v(p->crate_prev, "Crate1");
    p->crate = free_v(p->crate, "Crate2");
  });
  boundaries.clear();
  afCfdBoundaries = nullptr;
  afCfdBoundaryCount = 0;
  cpl.cfdniter = free_v(cpl.cfdniter, "_cfdniter");
  cpl.cpl_zones = free_v(cpl.cpl_zones, "_cfdzone");
  cpl.cpl_zone_count = 0;
  closeCpr(1);   // only a read one is still open here
  cfd_var_pending(0);
  cfd_out_discard_staged();   // none after a kept run
  cfd_out_stage(0);
  if (cfdf.U) cfd_free();
  cfd_input_free();
  cfd_run_close();
  run_lock_release_cases();   // after the outputs were kept or dropped above
  cfdHooks = CfdCouplingHooks();
  cfdFlowHooks.outcfd = nullptr;
  cfd_state_reset();
}
