// results-display: the texts of the Results Display window.
#include "results-display.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "UNITS.h"
#include "display-state.h"
#include "levels.h"
#include "prj-read.h"
#include "sim-file.h"

namespace {

// Builds the texts of a result window for a zone, the ambient, an occupant or a junction.
// BuildResultsDisplay chooses captions and flags by kind, then asks ZoneAirflowText and
// ConcentrationText for the panes. Flows are gathered in kg/s in a FlowTable from paths, duct
// terminals and junction leaks, and converted as the rows are written. They come from the step
// records the SIM file currently holds, while concentrations are read for ResultsState.timeIndex.
// Where a needed record is absent, a notice replaces the whole table.
const char *const NO_FLOWS = "Zone airflow results not available.\r\nSet simulation output parameters\r\nto provide flow data.";
const char *const NO_CONCS =
    "Contaminant results not available.\r\nSet simulation output parameters to\r\nprovide detailed contaminant data.";

int flowUnit() { return ShownUnitIndex(UNIT_MASS_FLOW, PrjRunControl.uf); }
const char *levelName() { return Levels.current ? Levels.current->name : ""; }

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The buffer is fixed, so vsnprintf cuts a longer text at 511 characters.
std::string format(const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// A missing zone pointer counts as the ambient, as does a record numbered below 1, so callers may
// pass an end that has no zone.
bool isAmbient(const Zone *z) { return !z || z == &AmbientZone || z->nr < 1; }

/* The flow table of one zone: slots 1..zones by zone number, then Ducts (when the project
 * has junctions), Ambient, Sum. */
struct FlowTable {
  // Declaration order matters: sum is worked out from ambient, and the vectors are sized from sum.
  // Three zones with junctions give ducts 4, ambient 5, sum 6; without junctions ducts is 0,
  // meaning no such slot, ambient 4 and sum 5.
  int zones, ducts, ambient, sum;
  std::vector<double> in, out;   // kg/s: into the shown zone from the slot, out to it
  explicit FlowTable(int zoneCount, bool junctions)
      : zones(zoneCount), ducts(junctions ? zoneCount + 1 : 0), ambient(zoneCount + (junctions ? 2 : 1)),
        sum(ambient + 1), in((size_t)sum + 1, 0.0), out((size_t)sum + 1, 0.0) {}
  // A zone number above the table's size falls into the ambient slot, which keeps the index within
  // the vectors.
  int slotOf(const Zone *z) const { return isAmbient(z) || z->nr > zones ? ambient : z->nr; }
  /* A flow leaving the shown zone toward slot s (negative: entering from it). */
  void leaving(int s, double f) {
    // Both columns hold magnitudes: -0.2 leaving toward a slot is added as 0.2 entering from it.
    if (f >= 0.0) out[(size_t)s] += f;
    else in[(size_t)s] += -f;
  }
  void entering(int s, double f) {
    if (f >= 0.0) in[(size_t)s] += f;
    else out[(size_t)s] += -f;
  }
};

// The shown number -1 stands for the ambient and matches a null zone; with a real number, null
// matches nothing.
bool sameZone(const Zone *a, int32_t shown) { return shown == -1 ? isAmbient(a) : a && !isAmbient(a) && a->nr == shown; }

}  // namespace

std::string ZoneAirflowText(int32_t zone) {
  if (!ResultsState.pfres || !SimFileIsOpen()) return NO_FLOWS;
  FlowTable t(ZnLst.count, JctLst.count > 0);
  // The count may exceed the vector's upper index, so the index is checked against hi before the
  // slot is read.
  for (int i = PthLst.count; i >= 1; i--) {
    const FlowPath *p = i <= PthLst.vec.hi ? PthLst.vec[i] : nullptr;
    if (!p) continue;
    const bool leaves = sameZone(p->from, zone), enters = sameZone(p->to, zone);
    if (!leaves && !enters) continue;
    const SimPathRecord *r = StepPathRecord(p->simPath);
    if (!r) return NO_FLOWS;   // a path the file does not hold: no table rather than another path's flows
    // The two flows are booked one by one, not netted: 0.3 and -0.1 on a leaving path give 0.3 out
    // and 0.1 in. A path with both ends in the shown zone is booked once, as leaving.
    for (float f : {r->flow0, r->flow1}) {
      if (leaves) t.leaving(t.slotOf(p->to), f);
      else t.entering(t.slotOf(p->from), f);
    }
  }
  // Only a junction with a nonzero t exchanges duct flow with its zone here; the others are
  // reached through their leak below.
  auto terminalIn = [&](const Junction *j) { return j && j->t != 0 && sameZone(j->zone, zone); };
  // Without a ducts slot the loop does not start, so nothing is booked to slot 0.
  for (int i = DctLst.count; i >= 1 && t.ducts; i--) {
    const DuctSegment *d = i <= DctLst.vec.hi ? DctLst.vec[i] : nullptr;
    if (!d || (!terminalIn(d->from) && !terminalIn(d->to))) continue;
    const SimPathRecord *r = StepPathRecord(d->simPath);
    if (!r) return NO_FLOWS;
    // Two separate tests: a segment with terminals of the shown zone at both ends is booked once
    // out and once in.
    if (terminalIn(d->from)) t.leaving(t.ducts, r->flow0);
    if (terminalIn(d->to)) t.entering(t.ducts, r->flow0);
  }
  for (int i = JctLst.count; i >= 1 && t.ducts; i--) {
    const Junction *j = i <= JctLst.vec.hi ? JctLst.vec[i] : nullptr;
    if (!j || !j->simLeakPath || !sameZone(j->zone, zone)) continue;   // no leak, nothing to add
    const SimPathRecord *r = StepPathRecord(j->simLeakPath);
    if (!r) return NO_FLOWS;
    // A positive leak flow runs from the junction into the zone, the opposite sense to a path
    // leaving the zone.
    if (r->flow0 > 0.0f) t.in[(size_t)t.ducts] += r->flow0;
    else t.out[(size_t)t.ducts] += -r->flow0;
  }
  std::vector<int> shown;
  // Stops before sum, which is being filled here in kg/s. Slots without flow in either direction
  // get no row.
  for (int s = 1; s < t.sum; s++) {
    t.in[(size_t)t.sum] += t.in[(size_t)s];
    t.out[(size_t)t.sum] += t.out[(size_t)s];
    if (t.in[(size_t)s] > 0.0 || t.out[(size_t)s] > 0.0) shown.push_back(s);
  }
  const int u = flowUnit();
  auto shownFlow = [&](double f) { return (double)ConvertUnits(f, 1, UNIT_MASS_FLOW, u); };
  auto row = [&](int s) {
    const double a = shownFlow(t.in[(size_t)s]), b = shownFlow(t.out[(size_t)s]);
    if (s == t.sum) return format("%13g %13g %s\r\n", a, b, "Sum");
    if (s == t.ambient) return format("%13g %13g %s\r\n", a, b, "Ambient");
    if (t.ducts && s == t.ducts) return format("%13g %13g %s\r\n", a, b, "Ducts");
    const Zone *z = PlacedRecord(ZnLst, s);
    return format("%13g %13g %s / %s\r\n", a, b, z ? z->name : "?", z && z->level ? z->level->name : "");
  };
  // The Sum row leads, followed by the zones by number, then Ducts and Ambient, as the slots are
  // laid out.
  std::string text = row(t.sum);
  for (int s : shown) text += row(s);
  return text;
}

std::string ConcentrationText(int simNode, bool ambient) {
  // The project's species count must equal the file's, since value k is labelled with Ctm[k] and
  // the buffer holds nctm values.
  if (!ResultsState.zcres || !SimFileIsOpen() || nctm < 1 || nctm != SimResults.nctm) return NO_CONCS;
  std::vector<float> c((size_t)nctm, 0.0f);
  if (ambient) {
    for (int k = 0; k < nctm; k++) c[(size_t)k] = SimResults.ambientConc ? SimResults.ambientConc[k] : 0.0f;
  } else if (!simNode || !read_zone_conc(simNode, ResultsState.timeIndex, c.data())) {
    return NO_CONCS;
  }
  std::string text;
  for (int k = 0; k < nctm; k++) {
    const Species *sp = Ctm[k];
    if (!sp) continue;
    const int kind = ConcUnitKind(sp), index = ShownUnitIndex(kind, sp->u[0]);
    // Concentration units can depend on the species, so it must be set before ConvertUnits is
    // called.
    unitSpecies = sp;
    const double v = ConvertUnits(c[(size_t)k], 1, kind, index);
    text += format("%12s %13g [%s]\r\n", sp->head.name, v, UnitName(kind, index));
  }
  return text;
}

int BuildResultsDisplay(int kind, int32_t number, ResultsDisplayView *v) {
  *v = ResultsDisplayView{};
  v->level = levelName();
  if (kind == RD_ZONE) {
    const Zone *z = number == -1 ? nullptr : PlacedRecord(ZnLst, number);
    // An unknown zone number is told apart from -1 here, because z is null for both and null means
    // the ambient below.
    if (number != -1 && !z) return 0;
    v->showFlows = v->showFlowCaption = v->showHeadings = true;
    v->concCaption = "Contaminant Results";
    v->flowCaption = std::string("Zone Airflow Results [") + UnitTextName(UNIT_MASS_FLOW, flowUnit()) + "]";
    v->type = "Zone";
    v->name = z ? z->name : "Ambient";
    v->number = z ? std::to_string(z->nr) : "";
    v->flows = ZoneAirflowText(number);
    v->conc = ConcentrationText(z ? z->simNode : 0, z == nullptr);
    return 1;
  }
  if (kind == RD_OCCUPANT) {
    // Stands when there are exposure results; the else branch below replaces it with the notice on
    // output parameters.
    v->conc = "See .EBW file for summary exposure restuls, or\r\nplot transient exposure via Simulation menu.";
    if (PxLst.count > 0) {
      v->concCaption = "Exposure Results";
      v->flowCaption = "Dose Results";
      v->type = "Occupant";
      v->name = "n/a";
      v->number = std::to_string(number);
      v->showAverage = true;
    } else {
      v->conc = "Set simulation output parameters to\r\nprovide occupant exposure data.";
    }
    return 1;
  }
  if (kind == RD_JUNCTION) {
    const Junction *j = PlacedRecord(JctLst, number);
    if (!j) return 0;
    v->showFlows = v->showFlowCaption = v->showHeadings = true;
    v->concCaption = "Contaminant Results";
    v->type = j->t ? "Terminal" : "Junction";
    v->flows = v->name = "N/A";
    v->number = std::to_string(number);
    v->conc = ConcentrationText(j->simNode, false);
    return 1;
  }
  return 0;
}
