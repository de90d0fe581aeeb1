// building-check: BuildingCheck and the program-wide list of located problems. Mode 0
// re-ties and renumbers the model before every save; the full check of mode 1 is not built
// yet and passes. Owns the problem list, its free list and the check flag; the dialog that
// shows the list is the platform's (check-dialog).
#include "building-check.h"

#include <cstring>

#include "check-dialog.h"
#include "error-trap.h"
#include "editor-services.h"
#include "heap.h"
#include "prj-read.h"
#include "project-pack.h"
#include "show-message.h"
#include "run-control-modes.h"

CheckProblem *CheckProblems;
static CheckProblem *freeProblems;
int16_t BuildingCheckActive;
CheckSketchOps CheckSketch;

void ClearCheckProblems(void) {
  while (CheckProblems) {
    CheckProblem *p = CheckProblems;
    CheckProblems = p->next;
    p->next = freeProblems;
    freeProblems = p;
  }
}

void FreeCheckProblems(void) {
  ClearCheckProblems();
  while (freeProblems) {
    CheckProblem *p = freeProblems;
    freeProblems = p->next;
    free_e(p, sizeof(CheckProblem));
  }
}

void DropCheckProblems(Level *level) {
  CheckProblem **at = &CheckProblems;
  while (*at) {
    CheckProblem *p = *at;
    if (p->level != level) {
      at = &p->next;
      continue;
    }
    *at = p->next;
    p->next = freeProblems;
    freeProblems = p;
  }
}

void AddCheckError(Level *level, int row, int col, const char *text) {
  char cut[256];
  snprintf(cut, sizeof cut, "%s", text);
  for (CheckProblem *p = CheckProblems; p; p = p->next)
    if (p->level == level && p->row == row && p->col == col && strcmp(p->text, cut) == 0) return;
  CheckProblem *p = freeProblems;
  if (p) freeProblems = p->next;
  else p = static_cast<CheckProblem *>(alc_e(sizeof(CheckProblem), "Building Check Error"));
  p->row = row;
  p->col = col;
  p->level = level;
  memcpy(p->text, cut, sizeof p->text);
  p->next = CheckProblems;
  CheckProblems = p;
}

enum { SE_SEQUENCE = 0x01 };

/* Mode 0: every list dense and numbered from the drawing, the WPC marks, the evaluation
 * order of the super elements that ask for it, then the control nodes. */
static void renumberModel(void) {
  RenumberZones();
  RenumberItems();
  if (CheckSketch.reloadLevels) CheckSketch.reloadLevels();
  SetWpcFlags(PrjRunControl.wp != 0 || PrjRunControl.mf != 0);
  for (NamedRecord *r = SELst.sorted.first; r; r = r->next) {
    ControlSuperElement *se = reinterpret_cast<ControlSuperElement *>(r);
    if (se->f & SE_SEQUENCE) SequenceControls(se->nn, se, 1);
  }
  RenumberControls();
  if (CheckSketch.reloadLevels) CheckSketch.reloadLevels();
  if (PlacedItemsModified) ProjectModified = 1;
  PlacedItemsModified = 0;
}

int BuildingCheck(int mode) {
  ClearCheckProblems();
  BuildingCheckActive = 1;
  CheckStatusText(mode ? " Checking building description" : " Renumbering building icons");
  if (CheckSketch.storeCurrentLevel) CheckSketch.storeCurrentLevel();
  renumberModel();
  // The full check (levels, connectivity, control sequencing, value files, CFD and WPC)
  // comes with the level and cell checks; until then mode 1 finds no problem.
  if (PxLst.count > 0 && mf_solver_of(PrjRunControl.mf_solver) == MfSolver::Cvode)
    ShowMessage(WARNING, "Occupant exposures will not be computed when using the AM or BDF options "
                         "for Transient Integration method.", "");
  if (PxLst.count == 0) {
    PrjRunControl.exp = 0;
    PrjRunControl.expBW = 0;
  }
  if (CheckProblems) CheckDialogShow(1);
  else CheckDialogShow(0);
  CheckStatusText("");
  BuildingCheckActive = 0;
  return 0;
}
