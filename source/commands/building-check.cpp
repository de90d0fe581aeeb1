// building-check: BuildingCheck and the program-wide list of located problems. Mode 0
// re-ties and renumbers the model before every save; mode 1 is the full check before a
// run. Owns the problem list, its free list and the check flag; the dialog that shows the
// list is the platform's (check-dialog); the list itself is check-problems'.
#include "building-check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "air-value-rule.h"
#include "cfd-check.h"
#include "check-problems.h"
#include "check-model.h"
#include "ctrl-links.h"
#include "ctrl-super.h"
#include "find-item.h"
#include "error-trap.h"
#include "editor-services.h"
#include "heap.h"
#include "item-links.h"
#include "prj-read.h"
#include "project-pack.h"
#include "levels.h"
#include "level-edit.h"
#include "paths.h"
#include "pld-list.h"
#include "ports.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "species-rule.h"
#include "run-control-modes.h"

CheckSketchOps CheckSketch;

void ShowEntryCell(Level *level, int row, int col) {
  if (!level) return;
  NearestDrawableCell(&row, &col);
  CheckSketch.showProblem(level, row, col);
}

enum { SE_SEQUENCE = 0x01 };

static bool haveCells(void) { return SketchGrid.cur.sketch && LevFirst; }

/* Level l current again from its icon list (every level's list is up to date). */
static void loadCurrent(Level *l) {
  Levels.current = l;
  Levels.below = l->prev;
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(l, SET_CURRENT);
}

/* Every level from the bottom up made current in turn (each stored as it is left, the top
 * stored at the end), visit run on each. With fresh set, the bottom is loaded from its list
 * without storing the level current before: its list is already the newer. */
template <class F> static void eachLevelUp(bool fresh, F visit) {
  if (fresh) {
    Levels.current = LevFirst;
    Levels.below = nullptr;
    LoadLevelCells(nullptr, SET_BELOW);
    LoadLevelCells(LevFirst, SET_CURRENT);
  } else {
    SetCurrentLevel(LevFirst);
  }
  for (;;) {
    visit();
    if (!Levels.current->next) break;
    LevelUp();
  }
  StoreLevelIcons(Levels.current);
}

/* A node drawn since the network was last sequenced has no place in the evaluation order,
 * and the engine refuses a file with one: the order is made again, silently (a network
 * without a start or with a circle keeps its zeros for the full check to report). Files
 * whose order is complete are written as they were read. */
static void sequenceNewNodes(void) {
  bool unsequenced = false, start = false;
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++) {
    const ControlNode *n = CtLst.vec[i];
    if (!n) continue;
    if (n->seq < 1 || n->seq > CtLst.count) unsequenced = true;
    if (n->n == 0 && n->kind != CTRL_SPH) start = true;
  }
  if (unsequenced && start) SequenceControls(CtLst.count, nullptr, 0);
}

static bool anySuperNode(void) {
  for (int32_t i = 1; CtLst.vec && i <= CtLst.count && i <= CtLst.vec.hi; i++)
    if (CtLst.vec[i] && CtLst.vec[i]->kind == CTRL_SUP) return true;
  return false;
}

/* Mode 0: every item tied again to the drawing (mode 1 checks each level first, and the
 * control nodes' inputs after), the lists dense and numbered from it,
 * every level's icons rebuilt from its renumbered cells (duct pieces carry their
 * segment's new number), the WPC marks, the evaluation order of the super elements that
 * ask for it, then the control nodes. */
static int renumberModel(int mode) {
  Level *was = Levels.current;
  int result = 0;
  const int collect = mode == 1 && CtLst.count > 0;
  // The control network is wired again from the drawings: first the super nodes' copies
  // from their elements' sketches, then every level (multi-input nodes collect their
  // inputs in the full check).
  if (collect) ClearCtrlRefs();
  if (haveCells() && anySuperNode()) {
    EnterSuperArrays();
    RelinkSuperNodes(collect);
    LeaveSuperArrays();
  }
  CtrlCollectInputs = collect;
  if (haveCells())
    eachLevelUp(false, [&] {
      if (mode == 1 && CheckLevel()) result = 1, CtrlCollectInputs = 0;
      RelinkLevelItems();
    });
  CtrlCollectInputs = 0;
  if (mode == 1 && CtLst.count > 0 && CheckControlInputs()) result = 1;
  // Every super element path's sub-paths as its element's chain gives them now (a chain
  // edited from the Data menu, an element replaced), before they are numbered and written.
  SyncSubPaths();
  RenumberZones();
  RenumberItems();
  if (haveCells()) eachLevelUp(true, [] {});
  SetWpcFlags(PrjRunControl.wp != 0 || PrjRunControl.mf != 0);
  if (haveCells() && SELst.sorted.first) {
    EnterSuperArrays();
    RelinkSuperElements();
    LeaveSuperArrays();
  } else {
    for (NamedRecord *r = SELst.sorted.first; r; r = r->next) {
      ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(r);
      PackSuperElement(se);
      if (se->f & SE_SEQUENCE) SequenceControls(se->nn, se, 1);
    }
  }
  RenumberControls();
  sequenceNewNodes();
  if (PlacedItemsModified) ProjectModified = 1;
  PlacedItemsModified = 0;
  if (haveCells() && was) loadCurrent(was);
  return result;
}

enum { CSE_DRS = 7, ZONE_CFD = 0x20, MF_CYCLIC = 3, MAX_CFD_CONTAMINANTS = 5 };

/* Every terminal's direction code (the flow from its duct into it) from the duct that
 * joins its cell (CheckedTerminalDirection): a side terminal faces the duct that joins it
 * from above, below, right or left, in that order; the one at a duct's upper end 6, the
 * lower 3. The current level stays current. */
static void terminalDirections(void) {
  if (!haveCells()) return;
  Level *was = Levels.current;
  eachLevelUp(false, [] {
    const CellSet &s = SketchGrid.cur;
    for (int r = 0; r < SketchGrid.rows; r++)
      for (int c = 0; c < SketchGrid.cols; c++) {
        int k = s.ducts(r, c);
        Junction *j = k >= 162 && k <= 164 && s.paths(r, c) > 0 && s.paths(r, c) <= JctLst.count ? JctLst.vec[s.paths(r, c)] : nullptr;
        if (j) j->term.b1 = (uint8_t)CheckedTerminalDirection(k, r, c, j->term.b1);
      }
  });
  loadCurrent(was);
}

/* The species as the engine will take them (species-rule): a simulated species' molar
 * mass, each node's initial non-trace sum, one non-trace species. Each problem with the
 * engine's message: a zone's or junction's at its icon, the others in a box (the first
 * one, as the engine stops there). The species numbered as the save numbers them. */
static int checkSpecies(void) {
  int32_t n = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) r->nr = ++n;
  std::vector<SpeciesProblem> problems = species_rule_check(prjSpeciesTables(), &PrjRunControl);
  bool shown = false;
  for (const SpeciesProblem &p : problems) {
    if (p.place == SpeciesPlace::Zone) AddCheckErrorAt(p.number, FIND_ZONE, ("Error: " + p.text + ".").c_str());
    else if (p.place == SpeciesPlace::Junction) AddCheckErrorAt(p.number, FIND_JUNCTION, ("Error: " + p.text + ".").c_str());
    else if (!shown) ShowMessage(WARNING, p.text.c_str(), ""), shown = true;
  }
  return problems.empty() ? 0 : 1;
}

/* The air's state and the numerics as the engine's reader refuses them (air-value-rule):
 * each zone's or junction's temperature out of its range and each zone's negative volume at
 * its icon; the steady weather's ambient temperature out of its range, its negative wind
 * speed and each negative solver tolerance (afrcnvg also at 0) in a box. */
static int checkAirValues(void) {
  int result = 0;
  auto atIcon = [&](int32_t nr, int kind, const char *text) {
    AddCheckErrorAt(nr, kind, ("Error: " + (text + std::to_string(nr)) + ".").c_str());
    result = 1;
  };
  auto inBox = [&](const char *text, const char *value) {
    ShowMessage(WARNING, text, value, "");
    result = 1;
  };
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (Zone *z = ZnLst.vec[i]) {
      if (!air_zone_volume_ok(z->Vol)) atIcon(z->nr, FIND_ZONE, AIR_ZONE_VOLUME_TEXT);
      if (const char *refused = air_temperature_text(z->T0, AirNode::Zone)) atIcon(z->nr, FIND_ZONE, refused);
    }
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (Junction *j = JctLst.vec[i])
      if (const char *refused = air_temperature_text(j->T0, AirNode::Junction)) atIcon(j->nr, FIND_JUNCTION, refused);
  const RunControl &rc = PrjRunControl;
  if (const char *refused = air_temperature_text(rc.ssWeather.Ta, AirNode::Ambient)) inBox(refused, "");
  char text[80];
  if (!air_wind_speed_ok(rc.ssWeather.Ws)) {
    snprintf(text, sizeof text, "%g", (double)rc.ssWeather.Ws);
    inBox(AIR_WIND_SPEED_TEXT, text);
  }
  AirTolerance tolerances[AIR_TOLERANCES];
  air_tolerances(rc, tolerances);
  for (const AirTolerance &t : tolerances)
    if (const char *refused = air_tolerance_text(t)) {
      snprintf(text, sizeof text, "%s = %g", t.name, t.value);
      inBox(refused, text);
    }
  return result;
}

/* Mode 1 after the renumbering: the network's tie to the ambient, the control order, the
 * one-dimensional zones, the warnings and the value names, the species, the CFD coupling,
 * the WPC file's locations. */
static int checkModel(int result) {
  const RunControl &rc = PrjRunControl;
  if (result == 0 && CheckConnectivity()) result = 1;
  if (CtLst.count > 0 && result == 0 && SequenceControls(CtLst.count, nullptr, 1)) result = 1;
  if (mf_solver_of(rc.mf_solver) == MfSolver::ShortStep && rc.sim_1dz && !Check1DZones()) result = 1;
  terminalDirections();
  for (int32_t i = 1; i <= CssLst.count; i++) {
    SourceSink *x = CssLst.vec[i];
    if (x && x->elem && x->elem->kind == CSE_DRS && x->zone && x->zone != &AmbientZone && x->zone->Vol == 0.0f)
      AddCheckErrorAt(x->zone->nr, FIND_ZONE,
             "Warning - A deposition rate source is located in a zone with zero volume.  This will prevent any "
             "deposition from occurring.");
  }
  if (rc.tsdens == 0)
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (Zone *z = ZnLst.vec[i]; z && z->sched && z->sched->utyp == 5) {
        AddCheckErrorAt(z->nr, FIND_ZONE,
               "Warning - A zone uses a temperature schedule.  The vary density flag should be set in the simulation "
               "parameters.");
        break;
      }
  if (CheckCdvfNames()) result = 1;
  if (checkSpecies()) result = 1;
  if (checkAirValues()) result = 1;
  if (rc.cfd > 0) {
    if (rc.sim_mf == MF_CYCLIC) {
      ShowMessage(WARNING, "Cannot use CFD with a cyclic contaminant simulation.", "");
      result = 1;
    } else if (mf_mode_of(rc.sim_mf) != MfMode::None) {
      for (int32_t i = 1; i <= SpcsLst.count; i++)
        if (Species *sp = SpcsLst.vec[i]; sp && sp->s && sp->t) {
          ShowMessage(WARNING, "Cannot use non-trace contaminants in a coupled CFD simulation.", "");
          result = 1;
          break;
        }
      if (nctm > MAX_CFD_CONTAMINANTS) {
        ShowMessage(WARNING, "No more than 5 contaminants are allowed in a coupled CFD simulation.", "");
        result = 1;
      }
    }
    result |= CheckCfdModel();
    if (result == 0 && rc.cfd >= 2) result = CheckCfdPaths();
    for (int32_t i = 1; result == 0 && i <= ZnLst.count; i++) {
      Zone *z = ZnLst.vec[i];
      char path[PRJ_PATHLEN * 2];
      if (z && (z->f & ZONE_CFD) && (Cpl0FilePath(z->cfdName, path, sizeof path) || ReadCpl0File(path))) result = 1;
    }
  }
  if ((rc.wp || rc.mf) && CheckWpcFile()) result = 1;
  return result;
}

int BuildingCheck(int mode) {
  // A save while a super element or super node is shown: its cells are not the building's.
  if (SuperPad.active) FinishSuperEditing();
  ClearCheckProblems();
  BuildingCheckActive = 1;
  statusPort.text(0, mode ? " Checking building description" : " Renumbering building icons");
  if (haveCells()) StoreLevelIcons(Levels.current);
  int result = renumberModel(mode);
  if (mode == 1) result = checkModel(result);
  if (PxLst.count > 0 && mf_solver_of(PrjRunControl.mf_solver) == MfSolver::Cvode)
    ShowMessage(WARNING, "Occupant exposures will not be computed when using the AM or BDF options "
                         "for Transient Integration method.", "");
  if (PxLst.count == 0) {
    PrjRunControl.exp = 0;
    PrjRunControl.expBW = 0;
  }
  windowEvents.checkProblems(CheckProblems != nullptr);
  statusPort.text(0, "");
  BuildingCheckActive = 0;
  return mode == 1 ? result : 0;
}
