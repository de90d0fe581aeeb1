// editor-core-hooks: the editor's table of core hooks, on CUTILS, UNITS and show-message.
#include "editor-core-hooks.h"

#include <cstdio>

#include "CUTILS.h"
#include "UNITS.h"
#include "core-hooks.h"
#include "show-message.h"

static void linkSorted(NamedList *list, NamedRecord *r) { LinkElementSorted(list, r); }

static NamedRecord *findName(NamedList *list, const char *name) { return FindElement(list->first, name); }

static NamedRecord *lookupName(NamedList *list, const char *name) { return LookupElement(list->first, name); }

/* Display conversion of u[0] in the species' concentration unit kind: the index comes from
 * the file, so it is checked (a counted ERROR) before any conversion uses it. */
static int speciesUnits(Species *sp) {
  int kind = ConcUnitKind(sp);
  if (CheckUnitIndex(kind, sp->u[0])) return 1;
  unitSpecies = sp;
  sp->dispFactor = ConvertUnits(1.0, 1, kind, sp->u[0]);
  unitSpecies = nullptr;
  snprintf(sp->unitName, sizeof sp->unitName, "%s", UnitName(kind, sp->u[0]));
  snprintf(sp->unitText, sizeof sp->unitText, "%s", UnitTextName(kind, sp->u[0]));
  return 0;
}

static void showMessage(int severity, const char *text) { ShowMessage(severity, text, ""); }

/* Every 2.4 species had the units of kind 25; 3.0 offers only those its properties allow. */
static int upgradeConcUnit(float molwt, float mdiam, float edens, float decay, int index) {
  return MapConcUnit(25, ConcUnitKindOf(molwt, mdiam, edens, decay), index);
}

void editor_core_hooks_install(void) {
  CoreHooks h{};
  h.linkSorted = linkSorted;
  h.findName = findName;
  h.lookupName = lookupName;
  h.speciesUnits = speciesUnits;
  h.showMessage = showMessage;
  h.upgradeConcUnit = upgradeConcUnit;
  coreHooksInstall(&h);
}
