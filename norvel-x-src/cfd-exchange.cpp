// cfd-exchange: network state to CFD openings and CFD results back, the ".cpr" records and
// the coupling's line reader. Flows are kg/s, positive into the CFD zone; pressures Pa.
#include "cfd-exchange.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "af-net.h"
#include "cfd-openings.h"
#include "cfd-state.h"
#include "cfd-store.h"
#include "error-trap.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "run-log.h"
#include "run-state.h"
#include "prj-types.h"

namespace {

/* Gravity of the CFD model (m/s2): the value its set-up gives GRAV, needed here before the
 * first set-up has run. */
const double CFD_GRAVITY = 9.8055;
const int CPL_LINE = 1024;

bool powerLawKind(int kind) { return kind >= AFE_PLR_ORFC && kind <= AFE_PLR_SHAFT; }

[[noreturn]] void fatal(const char *text) {
  errorReport(FATAL, __FILE__, __LINE__, text, "");
  exit(2);
}

/* Positions the open ".cpr" file after the ID line of the path; FATAL when not there. */
void cprFind(const CouplingPath *p) {
  if (!cpl.cpr_file || cpl.cpr_writing) fatal("Unable to open restart file (cpr)");
  rewind(cpl.cpr_file);
  char buf[CPL_LINE];
  while (cpl_getline(cpl.cpr_file, buf, CPL_LINE))
    if (strcmp(buf, p->cfd_id) == 0) return;
  fatal("The path in restart file (cpr) mismatches that in couple definition file (cpl0)");
}

int cprDirection(const CouplingPath *p) {
  cprFind(p);
  int d = 0;
  if (fscanf(cpl.cpr_file, "%d", &d) != 1) fatal("The path in restart file (cpr) mismatches that in couple definition file (cpl0)");
  return d;
}

void copyNode(CfdZone &z, const AfNode *n) {
  z.T = n->T;
  z.P = n->P;
  z.rho = n->rho;
  z.volume = n->volume;
}

/* Heights, stack term and far node of the path as seen from the zone. */
bool orient(CouplingPath *p, AfNode *zone) {
  const AfLink *L = p->link;
  bool zoneFrom = L->from == zone;
  p->zone_node = zone;
  p->dh_zone = zoneFrom ? L->hf : L->ht;
  p->dh_other = zoneFrom ? L->ht : L->hf;
  p->stack = zoneFrom ? (float)L->stack : -(float)L->stack;
  p->other_node = zoneFrom ? L->to : L->from;
  return zoneFrom;
}

void passTable(void) {
  const int i = cpl.cpl_iter;
  if (i < 1 || cpl.cpl_converged || !cpl.cmo_file) return;
  if (!(i == 1 || (cpl.cpl_out_freq > 0 && i % cpl.cpl_out_freq == 0))) return;
  FILE *f = cpl.cmo_file;
  fputs("\n\nCPL   Ostrel_NITER   Path       Coe_NORVEL    Exp_NORVEL      PressureB_NORVEL  PressureB_Ostrel  "
        "Mass1_NORVEL    Mass_Ostrel       Mass2_NORVEL    PressureL_Ostrel  Pressure_ext_Ostrel\n",
        f);
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next)
      fprintf(f, "%-9d %-9ld %-9d %-13le %-15le %-17le %-15le %-15le %-15le %-15le %-15le %-15le\n", i,
              (long)cpl.cfdniter[i], p->link_number, p->ctmcoe[i], p->ctmexp[i], p->pcomputed[i], p->pused[i],
              p->mbefore[i], p->mafter[i], p->m_net, p->Plocal[i], p->cfdetp[i]);
  fflush(f);
}

/* One line of the opening block, FATAL naming the file and line when the file ends. */
struct BlockReader {
  FILE *f;
  const char *path;
  int *line;
  char buf[CPL_LINE];
  const char *next() {
    if (!cpl_getline(f, buf, CPL_LINE))
      errorReportf(FATAL, __FILE__, __LINE__, "CFD input file %s, line %d: the file ends inside the coupled openings",
                   path, *line + 1);
    ++*line;
    return buf;
  }
  void skip(int n) {
    for (int m = 0; m < n; m++) next();
  }
  void range(int *a, int *b) {
    next();
    char tail;
    if (sscanf(buf, "%d,%d%c", a, b, &tail) < 2)
      errorReportf(FATAL, __FILE__, __LINE__, "CFD input file %s, line %d: cannot read two indices \"first,last\" from \"%s\"",
                   path, *line, buf);
  }
};

CouplingPath *pathOf(const char *id) {
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next)
      if (strcmp(p->cfd_id, id) == 0) return p;
  return nullptr;
}

/* The boundary values of one matched opening (network state of the last hand-over). */
CfdOpeningSpec openingOf(CouplingPath *p, bool inlet, int index) {
  const int i = cpl.cpl_iter;
  const AfNode *o = p->other_node;
  const CfdZone *amb = cpl.cpl_ref_zone;
  p->p_bc_prev = p->p_bc;
  // The link's wind pressure is signed from-node to to-node (+ when the outdoors is the
  // from-node): outside the zone it raises the pressure only as seen from the to-node side.
  const double wind = p->link && p->link->from == p->zone_node ? -p->p_wind : p->p_wind;
  // The other node's column down to the opening is the network's own stack term of that side
  // (its gravity, its order of operations), so that the zone-side term the pressure feedback
  // puts in its place leaves the link's dP = p_local - p_bc exactly; the height in the CFD
  // model's frame is the CFD model's.
  const double column = (double)p->dh_other * o->rho * (double)afSim.grav;
  p->p_bc = o->P - column + wind + (o->height + p->dh_other) * CFD_GRAVITY * amb->rho;
  p->pcomputed[i] = p->p_bc;
  p->mbefore[i] = p->m_net;
  p->ctmcoe[i] = p->coef;
  p->ctmexp[i] = p->expo;

  CfdOpeningSpec s;
  s.inlet = inlet ? 1 : 0;
  p->cfd_in_outlets = inlet ? 0 : 1;
  p->cfd_index = index;
  s.mtype = p->p_bc_type;
  s.kind = p->bc_kind == 1 ? CFD_OPEN_PRESSURE : p->bc_kind == 4 ? CFD_OPEN_FREE : CFD_OPEN_MASS;
  p->flow_bc = inlet ? std::fabs(p->flow_net) : -std::fabs(p->flow_net);
  s.coef = p->coef0;
  s.expo = p->expo0;
  s.value = std::fabs(p->flow_bc);
  if (std::fabs(p->flow_bc) <= 1e-10) {
    s.mtype = 1;
    s.coef = -std::fabs(s.coef);
    p->direction = 3;
  }
  if (cpl.cpl_nctm > 0 && cpl.cpl_nctm <= CFD_MAX_SPECIES && cpl.cpl_ctm_exchange && o->Mf)
    for (int c = 0; c < cpl.cpl_nctm; c++) s.fractions.push_back(std::fabs(o->Mf[ctmAtColumn(c)]));

  double pb = 0.0;
  if (!cpl.cpl_restart || !cpl.cpl_cpr_active) {
    pb = p->p_bc;
    if (i > 1) {
      s.p1 = p->p_ext_cfd;
      s.p2 = p->Plocal[i - 1];
    }
    p->pused[i] = pb;
  } else if (p->bc_kind == 1) {
    s.kind = CFD_OPEN_PRESSURE;
    cprFind(p);
    int d = 0;
    if (fscanf(cpl.cpr_file, "%d %le %le %le", &d, &pb, &s.coef, &s.expo) != 4)
      fatal("The path in restart file (cpr) mismatches that in couple definition file (cpl0)");
    p->direction = d;
    p->pused[i] = pb;
  }
  if (s.kind == CFD_OPEN_PRESSURE) s.value = pb;
  s.pb = pb;
  s.temperature = o->T;
  return s;
}

}  // namespace

char *cpl_getline(FILE *f, char *buf, int len) {
  static char empty[1];
  if (len <= 0) {
    empty[0] = '\0';
    return empty;
  }
  int n = 0, c;
  while ((c = getc(f)) != EOF) {
    if (c == '\r') continue;
    buf[n++] = (char)c;
    if (n >= len) {
      buf[len - 1] = '\0';
      errorReport(FATAL, __FILE__, __LINE__, "Buffer overflow: ", buf, "");
      exit(2);
    }
    if (c == '\n') {
      buf[n - 1] = '\0';
      return buf;
    }
  }
  // A last line without its line end is still a line.
  if (n == 0) return nullptr;
  buf[n] = '\0';
  return buf;
}

int outnorvel(void) {
  CfdZone *ref = cpl.cpl_ref_zone;
  for (AfNode *n = afNodeList; n; n = n->next)
    if (n->nr == ref->node_number) ref->node = n;
  if (ref->node) copyNode(*ref, ref->node);
  const bool restartOrientation = cpl.cpl_restart && simRc && simRc->cfd == 3 && cpl.cfd_af_steady;

  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    CfdZone &zone = cpl.cpl_zones[z];
    copyNode(zone, zone.node);
    zone.n_inlets = zone.n_outlets = 0;
    for (CouplingPath *p = zone.paths; p; p = p->next) {
      AfLink *L = p->link;
      int kind = L->element ? L->element->kind : -1;
      bool zoneFrom = orient(p, zone.node);
      if (powerLawKind(kind)) {
        if (zoneFrom)
          p->direction = restartOrientation ? cprDirection(p) : (L->dP >= 0.0 ? 1 : 0);
        else
          p->direction = L->dP <= 0.0 ? 1 : 0;
        p->dp = L->dP;
        p->p_stack = L->stack;
        p->p_wind = L->windP ? *L->windP : 0.0;
        p->mult_saved = L->mult;
        p->F0 = L->F0;
        p->F1 = L->F1;
        p->flow_net = L->flow;
        p->expo = afeData(L->element)->v[AFE_EXPT];
        if (std::fabs(p->dp) > 1e-10) {
          p->coef = std::fabs(p->F0) / pow(std::fabs(p->dp), p->expo);
        } else {
          p->coef = 1e10;
          p->expo = 1.0;
          p->flow_net = 0.0f;
        }
        if (cpl.cpl_iter == 0) {
          p->coef0 = p->coef;
          p->expo0 = p->expo;
        }
      } else if (kind == AFE_FAN_CMF || kind == AFE_FAN_CVF || kind == AFE_AHS_SR) {
        p->direction = zoneFrom ? 1 : 0;
        p->F0 = L->F0;
        p->F1 = L->F1;
        if (kind == AFE_AHS_SR) {
          if (p->direction == 1) p->F0 = -p->F0, p->F1 = -p->F1;
          p->bc_kind = 0;
        }
        p->flow_net = L->flow;
        p->feedback = 6;
        p->p_bc_type = 1;
      } else {
        fatal("outnorvel(): this flow element is not supported currently");
      }
      (p->direction == 0 ? zone.n_inlets : zone.n_outlets)++;
      p->m_net = p->direction == 0 ? std::fabs(p->flow_net) : -std::fabs(p->flow_net);
    }
  }
  passTable();
  return 1;
}

int incfd(FILE *f, const char *path, int *line, CfdCase &c) {
  int nin = 0, nout = 0;
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    nin += cpl.cpl_zones[z].n_inlets;
    nout += cpl.cpl_zones[z].n_outlets;
  }
  c.openings.clear();
  int inlet = 0, outlet = 0;
  std::string seen = "\n";   // the IDs met so far, each between line ends
  BlockReader r{f, path, line, {}};
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    for (int b = 0; b < nin + nout; b++) {
      r.skip(1);
      std::string id = r.next();
      int idLine = *line;
      CouplingPath *p = pathOf(id.c_str());
      if (!p || seen.find("\n" + id + "\n") != std::string::npos)
        errorReportf(FATAL, __FILE__, __LINE__,
                     "CFD input file %s, line %d: the opening \"%s\" is %s", path, idLine, id.c_str(),
                     p ? "given twice" : "not the CFD path ID of a coupled path");
      seen += id + "\n";
      CfdRange g{};
      r.skip(1);
      r.range(&g.i1, &g.i2);
      r.skip(1);
      r.range(&g.j1, &g.j2);
      r.skip(1);
      r.range(&g.k1, &g.k2);
      r.skip(2);
      // An opening found without flow in an earlier run of this hand-over stays in its list.
      bool in = p->direction == 0 || (p->direction == 3 && !p->cfd_in_outlets);
      if (p->direction != 0 && p->direction != 1 && p->direction != 3) {
        char what[160];
        snprintf(what, sizeof what, "Wrong inlet or outlet type from NORVEL, check outnorvel() %s %d %d", p->cfd_id,
                 p->bc_kind, p->direction);
        fatal(what);
      }
      CfdOpeningSpec s = openingOf(p, in, in ? ++inlet : ++outlet);
      s.name = id;
      s.range = g;
      s.at = CfdSource{path, idLine};
      const int v[6] = {g.i1, g.i2, g.j1, g.j2, g.k1, g.k2};
      for (int m = 0; m < 6; m++)
        xlog_printf(in ? "%s LBIN[%1d][%1d] = %d\n" : "%s LBOUT[%1d][%1d] = %d\n", id.c_str(), p->cfd_index, m + 1, v[m]);
      xlog_printf("\n");
      c.openings.push_back(s);
    }
  }
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next)
      if (seen.find(std::string("\n") + p->cfd_id + "\n") == std::string::npos)
        errorReportf(FATAL, __FILE__, __LINE__, "CFD input file %s: no opening block for the coupled path \"%s\"", path,
                     p->cfd_id);

  // The CFD model's air: the volume-weighted temperature of the coupled zones, the density of
  // the outdoors (the buoyancy reference).
  double V = 0.0, VT = 0.0;
  for (int z = 1; z <= cpl.cpl_zone_count; z++) {
    const CfdZone &zone = cpl.cpl_zones[z];
    V += zone.volume;
    VT += zone.volume * zone.T;
  }
  double T = V > 0.0 ? VT / V : cpl.cpl_zone_count > 0 ? cpl.cpl_zones[1].T : 293.15;
  cpl.cpl_cpr_active = 0;
  cfdInp.TREF = T;
  cfdInp.TINIT = T;
  cfdInp.RHO = cpl.cpl_ref_zone->rho;
  c.set.TREF = c.set.TINIT = T;
  c.set.RHO = cfdInp.RHO;
  return 1;
}

void outcfd(void) {
  const int i = cpl.cpl_iter;
  cpl.cfdniter[i] = cfdRun.cfd_niter;
  if (cfdf.P && cfdf.psaved) {
    const size_t cells = (size_t)cfdf.NI * (size_t)cfdf.NJ * (size_t)cfdf.NK;
    memcpy(&cfdf.psaved(1, 1, 1), &cfdf.P(1, 1, 1), cells * sizeof(double));
  }
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next) {
      const bool out = p->cfd_in_outlets != 0;
      const CfdOpeningSet &set = out ? cfdOutlets : cfdInlets;
      const int j = p->cfd_index;
      if (j < 1 || j > set.count) continue;   // not handed to this run
      p->cfd_reversed = out ? set.AMASS[j] > 0.0 : set.AMASS[j] < 0.0;
      p->cfdetp[i] = set.P1[j];
      p->p_ext_prev = p->p_ext_last;
      p->p_ext_last = set.P1[j];
      p->m_cfd_raw = set.AMASS[j];
      p->Plocal1[i] = p->Plocal[i];
      p->p_local_prev = p->Plocal1[i];
      p->Plocal[i] = set.P2[j];
      if (p->feedback == 1) {
        p->p_ext_cfd = set.P1[j];
        p->p_local_cfd = p->Plocal[i];
      }
      if (cpl.cpl_ctm_mode != MfMode::None && cpl.cpl_ctm_exchange) {
        if (cpl.cpl_nctm == 0)
          fatal(out ? "Number of contaminant is zero for coupled contaminant simulation"
                    : "Number of contamiant is zero for coupled contaminant simulation");
        for (int k = 1; k <= cpl.cpl_nctm; k++) {
          p->crate_prev[k] = p->crate[k];
          p->crate[k] = set.CB ? std::fabs(set.CB(j, k)) : 0.0;
        }
      }
      p->mafter[i] = p->m_cfd_raw;
      p->m_cfd = p->mafter[i];
    }
}

void cpl_write_cpr(FILE *f) {
  const int n = cpl.cpl_pass_count;
  for (int z = 1; z <= cpl.cpl_zone_count; z++)
    for (CouplingPath *p = cpl.cpl_zones[z].paths; p; p = p->next) {
      fprintf(f, "%s\n", p->cfd_id);
      fprintf(f, " %d %-17le %-13le %-15le %-9d %-9ld %-15le %-15le %-15le %-15le %-15le %-15le\n", p->direction,
              p->pcomputed[n], p->ctmcoe[n], p->ctmexp[n], n, (long)cpl.cfdniter[n], p->pused[n], p->mbefore[n],
              p->mafter[n], p->m_net, p->Plocal[n], p->cfdetp[n]);
    }
}
