// species-dialogs: dialogs 142 and 144 (their working state one struct each), the species
// launchers and the Contaminants command. Deletions, new species and edits go straight into
// the project list; the contaminant array waits for dialog 142's end.
#include "species-dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-items.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "sim-species.h"
#include "wutils.h"

namespace {

// The same negated flag goes to SidePool in NewSpecies, so the list a record joins and the pool it
// is stored in belong to the same side. The two calls must stay in step.
NamedList *sideSpecies(void) { return SideList(LIB_SPECIES, !UseLibraryLists); }

const char *value6(double v) { return fFormatReal(v, 6); }

/* A value of a unit kind in the species' chosen unit (SI for an index outside the kind). */
double inUnit(const Species *sp, double si, int kind, int index) {
  // ConvertUnits takes no species argument; the species it needs goes through the global
  // unitSpecies. The old pointer is put back so that showing a listed species leaves another
  // user's setting as it was.
  const Species *previous = unitSpecies;
  unitSpecies = sp;
  double v = ConvertUnits(si, 1, kind, ShownUnitIndex(kind, index));
  unitSpecies = previous;
  return v;
}

/* ---- dialog 142 ------------------------------------------------------------------------- */

struct ProjectSpeciesState {
  // The species the Edit command opens. Selecting several lines leaves it unchanged and relies on
  // the Edit button being disabled; showNone clears it.
  Species *current;
} prj;

/* The species of the selected lines of either list (a contaminant line's name without its
 * " <non-trace>" suffix). */
std::vector<Species *> selectedSpecies(void *d, int listId = IDC_SPC_LIST) {
  // Lines are matched to records by name, always in the project's list. A line whose text names no
  // species, such as a placeholder, adds nothing, so the result may be shorter than the selection.
  // At most 1024 selected lines are read.
  std::vector<Species *> out;
  FieldHandle list = dlgItem(d, listId);
  int picked[1024];
  int n = listSelections(list, picked, 1024);
  for (int k = 0; k < n; k++) {
    char name[TEXT_LIST_CHARS];
    listText(list, picked[k], name, sizeof name);
    // For example "CO2 <non-trace>" is cut to "CO2", the key the sorted list knows.
    if (char *suffix = strstr(name, " <non-trace>")) *suffix = '\0';
    // The cast relies on head being the first member of Species.
    if (NamedRecord *r = LookupElement(SpcsLst.sorted.first, name)) out.push_back(reinterpret_cast<Species *>(r));
  }
  return out;
}

// Refills the list and selects the line whose name equals select, or none when it is null. The
// counter n serves as the line index, so the list control must keep its lines in the order they
// are added.
void fillSpecies(void *d, const char *select) {
  FieldHandle list = dlgItem(d, IDC_SPC_LIST);
  listReset(list);
  int n = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next, n++) {
    listAdd(list, r->name);
    if (select && strcmp(r->name, select) == 0) listAddSelection(list, n);
  }
}

// Used after a refill, when the earlier selection is gone. SpeciesDlgSelection turns the buttons
// on again as lines are picked.
void disableChoices(void *d) {
  for (int id : {IDC_SPC_EDIT, IDC_SPC_DELETE, IDC_SPC_ADD_CTM, IDC_SPC_REMOVE_CTM}) fieldEnable(dlgItem(d, id), 0);
}

/* After New or Edit: the species selected and shown, the summary refreshed. */
void showStored(void *d, Species *sp) {
  fillSpecies(d, sp ? sp->head.name : nullptr);
  prj.current = sp;
  ShowSpeciesProperties(d, sp);
  ShowContaminantSummary(d);
  // Must come after ShowSpeciesProperties, which may have just enabled Delete.
  disableChoices(d);
}
void showNone(void *d) {
  fillSpecies(d, nullptr);
  prj.current = nullptr;
  ShowSpeciesProperties(d, nullptr);
  ShowContaminantSummary(d);
  disableChoices(d);
}

void deleteSelected(void *d) {
  // The names are turned into pointers before anything is deleted, so the loop does not depend on
  // the list control.
  std::vector<Species *> s = selectedSpecies(d);
  if (s.empty() || !AskItemQuestion("Delete the selected species?")) return;
  for (Species *sp : s) {
    if (sp->head.used > 0) continue;   // never a referenced species, whatever the button showed
    // Must run before DeleteElement, while the record it is given is still in the list.
    ContaminantRemoved(sp);
    DeleteElement(&SpcsLst.sorted, &sp->head);
  }
  // Besides refilling the list, this drops prj.current, which may point to a species just deleted.
  showNone(d);
}

// Add and Remove only switch the use flag; the species stays in the project list. The summary
// refills the contaminant list, which loses its selection, so Remove is disabled until a line is
// picked again.
void setUse(void *d, int listId, int16_t use) {
  for (Species *sp : selectedSpecies(d, listId)) sp->s = use;
  ShowContaminantSummary(d);
  fieldEnable(dlgItem(d, IDC_SPC_REMOVE_CTM), 0);
}

/* ---- dialog 144 ------------------------------------------------------------------------- */

struct PropsState {
  // The launcher's edit record. The handlers change only its copy, so cancelling leaves the stored
  // species untouched.
  SpeciesEdit *edit;
  // The name at opening. It is put back when a new name is refused, and it lets OK accept an
  // unchanged name that the list already holds.
  char oldName[NAMELEN];
} props;

Species &spc(void) { return props.edit->copy; }

/* The unit combos of dialog 144: combo, edit, kind (0: the concentration kind), unit slot. */
struct UnitField {
  int combo, edit, kind, slot;
};
// The first row must stay the concentration row, because SpeciesPropsFieldLeft redraws
// UnitFields[0] when the concentration kind changes.
const UnitField UnitFields[] = {{IDC_SP_CONC_UNITS, IDC_SP_CONC, 0, 0},
                                {IDC_SP_DIAM_UNITS, IDC_SP_DIAM, UNIT_LENGTH, 1},
                                {IDC_SP_DENS_UNITS, IDC_SP_DENS, UNIT_DENSITY, 2},
                                {IDC_SP_DM_UNITS, IDC_SP_DM, UNIT_DIFFUSIVITY, 3},
                                {IDC_SP_CP_UNITS, IDC_SP_CP, UNIT_SPECIFIC_HEAT, 4}};
// The array order must match the slots of UnitFields and of Species::u: slot 1 is the diameter in
// both. The pointer leads into s, so writing through it changes the species.
float *unitValue(Species &s, int slot) {
  float *v[5] = {&s.CCdef, &s.mdiam, &s.edens, &s.Dm, &s.Cp};
  return v[slot];
}
// The concentration kind depends on the species' own data and can change while the dialog is open,
// so it is worked out at each use and not kept.
int kindOf(const UnitField &f) { return f.kind ? f.kind : ConcUnitKind(&spc()); }

void showUnitField(void *d, const UnitField &f) {
  Species &s = spc();
  int kind = kindOf(f), index = ShownUnitIndex(kind, s.u[f.slot]);
  unitSpecies = &s;
  fFillUnitsCombo(dlgItem(d, f.combo), kind, UnitNameList(kind), UnitName(kind, index));
  fieldSet(dlgItem(d, f.edit), value6(ConvertUnits(*unitValue(s, f.slot), 1, kind, index)));
}

/* The plain fields: molar mass, decay rate and UVGI constant have no units. */
float *plainValue(Species &s, int id) {
  // Null for any other id, which is how SpeciesPropsFieldLeft tells a plain field from one with a
  // unit.
  return id == IDC_SP_MOLWT ? &s.molwt : id == IDC_SP_DECAY ? &s.decay : id == IDC_SP_KUV ? &s.Kuv : nullptr;
}

}  // namespace

// Whatever is not set here stays zero, so a new species is a trace one with no molar mass,
// diameter, density or decay rate, and it is marked for use. The factor 1 belongs with unit index
// 0 of the kind named below.
Species DefaultSpecies(void) {
  Species s = {};
  s.Dm = 2.0e-5f;
  s.Cp = 1000.0f;
  s.s = 1;
  s.dispFactor = 1.0f;
  snprintf(s.unitName, sizeof s.unitName, "%s", UnitName(UNIT_CONC_LAST, 0));
  snprintf(s.unitText, sizeof s.unitText, "%s", UnitTextName(UNIT_CONC_LAST, 0));
  return s;
}

void ShowContaminantSummary(void *d) {
  int32_t total = 0, nonTrace = 0;
  RealSum sum = {0.0f};
  IdxVec<Species *> list = ListContaminants(&total, &nonTrace, &sum, 1);
  // An empty list has no element 0 to take the address of, hence the null.
  fFillSpeciesList(dlgItem(d, IDC_SPC_CTM_LIST), total > 0 ? &list[0] : nullptr, total);
  char text[32];
  snprintf(text, sizeof text, "%d", (int)total);
  fieldSet(dlgItem(d, IDC_SPC_COUNT), text);
  snprintf(text, sizeof text, "%d", (int)nonTrace);
  fieldSet(dlgItem(d, IDC_SPC_NONTRACE), text);
  fieldSet(dlgItem(d, IDC_SPC_SUM), value6(sum.sum));
}

void ShowSpeciesProperties(void *d, Species *sp) {
  struct Shown {
    int id, unitId, kind, slot;
    float Species::*field;
  };
  // Kind 0 here means no unit and -1 the concentration kind, unlike UnitFields, where 0 is the
  // concentration kind. Slot -1 goes with the fields that have no unit.
  static const Shown fields[] = {{IDC_SPC_MOLWT, 0, 0, -1, &Species::molwt},
                                 {IDC_SPC_DIAM, IDC_SPC_DIAM_UNIT, UNIT_LENGTH, 1, &Species::mdiam},
                                 {IDC_SPC_DENS, IDC_SPC_DENS_UNIT, UNIT_DENSITY, 2, &Species::edens},
                                 {IDC_SPC_DECAY, 0, 0, -1, &Species::decay},
                                 {IDC_SPC_CCDEF, IDC_SPC_CONC_UNIT, -1, 0, &Species::CCdef},
                                 {IDC_SPC_DM, IDC_SPC_DM_UNIT, UNIT_DIFFUSIVITY, 3, &Species::Dm},
                                 {IDC_SPC_CP, IDC_SPC_CP_UNIT, UNIT_SPECIFIC_HEAT, 4, &Species::Cp},
                                 {IDC_SPC_KUV, 0, 0, -1, &Species::Kuv}};
  for (const Shown &f : fields) {
    if (!sp) {
      fieldSet(dlgItem(d, f.id), "");
      if (f.unitId) fieldSet(dlgItem(d, f.unitId), "");
      continue;
    }
    int kind = f.kind < 0 ? ConcUnitKind(sp) : f.kind;
    int index = f.slot >= 0 ? ShownUnitIndex(kind, sp->u[f.slot]) : 0;
    fieldSet(dlgItem(d, f.id), value6(kind ? inUnit(sp, sp->*f.field, kind, index) : sp->*f.field));
    if (f.unitId) fieldSet(dlgItem(d, f.unitId), UnitName(kind, index));
  }
  fieldSet(dlgItem(d, IDC_SPC_TRACE), !sp ? "" : sp->t ? "Non-trace" : "Trace");
  fieldSet(dlgItem(d, IDC_SPC_USE), !sp ? "" : sp->s ? "Use" : "Don't use");
  fieldSet(dlgItem(d, IDC_SPC_DESC), sp ? sp->head.desc : "");
  // Suits one species or none. SpeciesDlgSelection sets the button again afterwards when several
  // are selected.
  fieldEnable(dlgItem(d, IDC_SPC_DELETE), sp && sp->head.used <= 0);
  fShowNA(dlgItem(d, IDC_SPC_GUIDE), 1);
  fShowNA(dlgItem(d, IDC_SPC_GUIDE_DESC), 1);
  fieldSet(dlgItem(d, IDC_SPC_UNITS_LABEL), "");
}

void SpeciesDlgOpen(void *d) {
  prj = ProjectSpeciesState{};
  // The counts must be fresh before ShowSpeciesProperties, which enables Delete from head.used.
  CountReferences(LIB_SPECIES);
  Species *first = reinterpret_cast<Species *>(SpcsLst.sorted.first);
  fillSpecies(d, first ? first->head.name : nullptr);
  prj.current = first;
  ShowSpeciesProperties(d, first);
  fieldEnable(dlgItem(d, IDC_SPC_EDIT), first != nullptr);
  fieldEnable(dlgItem(d, IDC_SPC_ADD_CTM), first != nullptr);
  fieldEnable(dlgItem(d, IDC_SPC_REMOVE_CTM), 0);
  ShowContaminantSummary(d);
}

void SpeciesDlgSelection(void *d, int listId) {
  if (listId == IDC_SPC_CTM_LIST) {
    FieldHandle list = dlgItem(d, IDC_SPC_CTM_LIST);
    int picked[1024];
    int n = listSelections(list, picked, 1024);
    char first[TEXT_LIST_CHARS] = "";
    if (n > 0) listText(list, picked[0], first, sizeof first);
    // The line "No contaminants" can be selected but stands for no species, so it must not enable
    // Remove.
    fieldEnable(dlgItem(d, IDC_SPC_REMOVE_CTM), n > 0 && strcmp(first, "No contaminants") != 0);
    return;
  }
  std::vector<Species *> s = selectedSpecies(d);
  fieldEnable(dlgItem(d, IDC_SPC_ADD_CTM), !s.empty());
  if (s.size() == 1) {
    prj.current = s[0];
    ShowSpeciesProperties(d, s[0]);
    fieldEnable(dlgItem(d, IDC_SPC_EDIT), 1);
    return;
  }
  // Blanks the properties and disables Delete, so the test for the whole selection has to follow
  // it.
  ShowSpeciesProperties(d, nullptr);
  fieldEnable(dlgItem(d, IDC_SPC_EDIT), 0);
  // One referenced species blocks the group: use counts 0, 0 and 2 leave Delete disabled, and so
  // does an empty selection.
  bool free = !s.empty();
  for (Species *sp : s)
    if (sp->head.used >= 1) free = false;
  fieldEnable(dlgItem(d, IDC_SPC_DELETE), free);
}

void SpeciesDlgCommand(void *d, int id) {
  switch (id) {
  case IDC_SPC_ADD_CTM: setUse(d, IDC_SPC_LIST, 1); break;
  case IDC_SPC_REMOVE_CTM: setUse(d, IDC_SPC_CTM_LIST, 0); break;
  case IDC_SPC_NEW: {
    Species *sp = NewSpecies(d);
    // With UseLibraryLists set, the new record went to the library's list, and this dialog's
    // project list has nothing new to show.
    if (sp && !UseLibraryLists) showStored(d, sp);
    break;
  }
  case IDC_SPC_EDIT:
    if (prj.current) {
      EditSpecies(d, prj.current);
      // Runs after a cancelled edit too. It uses the same pointer as before, so ReplaceElement has
      // to keep the record at its address.
      showStored(d, prj.current);
    }
    break;
  case IDC_SPC_DELETE: deleteSelected(d); break;
  case IDC_SPC_LIBRARY:
    SetLibraryDataType(LIB_SPECIES, 0, 0, nullptr);
    RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
    // The manager may have changed the project's list, so the lines are rebuilt and the old
    // current species is dropped.
    showNone(d);
    break;
  }
}

int SpeciesDlgClose(void *) {
  // A nonzero result makes this return 0 and leaves ProjectModified alone.
  if (ContaminantsChanged()) return 0;
  ProjectModified = 1;
  return 1;
}

void SpeciesPropsOpen(void *d, SpeciesEdit *edit) {
  props = PropsState{};
  props.edit = edit;
  Species &s = spc();
  // Must point to the copy before showUnitField converts anything, since some concentration units
  // need the molar mass, decay rate, diameter or density being edited.
  unitSpecies = &s;
  snprintf(props.oldName, NAMELEN, "%s", s.head.name);
  fieldSet(dlgItem(d, IDC_SP_NAME), s.head.name);
  for (int id : {IDC_SP_MOLWT, IDC_SP_DECAY, IDC_SP_KUV}) fieldSet(dlgItem(d, id), value6(*plainValue(s, id)));
  for (const UnitField &f : UnitFields) showUnitField(d, f);
  fieldSet(dlgItem(d, IDC_SP_DESC), s.head.desc);
  fShowNA(dlgItem(d, IDC_SP_GUIDE), 1);
  fShowNA(dlgItem(d, IDC_SP_GUIDE_DESC), 1);
}

int SpeciesPropsChecked(int id) { return id == IDC_SP_NONTRACE ? spc().t != 0 : id == IDC_SP_USE ? spc().s != 0 : 0; }

void SpeciesPropsFieldLeft(void *d, int id) {
  Species &s = spc();
  if (id == IDC_SP_DESC) {
    char text[DESCLEN];
    fieldGet(dlgItem(d, id), text, LIB_DESC_EDIT + 1);
    snprintf(s.head.desc, DESCLEN, "%s", text);
    return;
  }
  float *plain = plainValue(s, id);
  const UnitField *unitField = nullptr;
  for (const UnitField &f : UnitFields)
    if (f.edit == id) unitField = &f;
  if (!plain && !unitField) return;
  // The text as the dialog showed the stored value: a field left as it was is no change
  // (its shown digits need not give the stored float back).
  char typed[64], shown[64];
  fieldGet(dlgItem(d, id), typed, sizeof typed);
  unitSpecies = &s;
  if (plain) {
    snprintf(shown, sizeof shown, "%s", value6(*plain));
  } else {
    const int kind = kindOf(*unitField);
    snprintf(shown, sizeof shown, "%s", value6(ConvertUnits(*unitValue(s, unitField->slot), 1, kind, ShownUnitIndex(kind, s.u[unitField->slot]))));
  }
  // Only a value the user changed: the focus crosses these fields on the way to OK (a
  // species renamed, its description edited), which changes nothing of its sources.
  if (strcmp(typed, shown) != 0 &&
      ((id == IDC_SP_MOLWT && s.molwt != 0) || (id == IDC_SP_DIAM && s.mdiam != 0) || (id == IDC_SP_DENS && s.edens != 0)))
    ShowMessage(WARNING,
                "Warning: Modifying contaminant properties (molecular weight, effective density or diameter) will "
                "change emission rates of sources and initial concentrations that implement volumetric units.",
                "");
  // Has to be taken before the field is read, because fReadRealField writes the new value straight
  // into the species.
  int oldKind = ConcUnitKind(&s);
  if (plain) {
    RealEdit e = {dlgItem(d, id), plain, 0, UNIT_DIMENSIONLESS};
    fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
  } else {
    int kind = kindOf(*unitField);
    // The shown unit's index goes along so that the typed number is read in the unit the user
    // sees.
    RealEdit e = {dlgItem(d, id), unitValue(s, unitField->slot), (int16_t)ShownUnitIndex(kind, s.u[unitField->slot]),
                  (int16_t)kind};
    fReadRealField(&e, 0.0f, NO_LIMIT, NO_LIMIT);
  }
  // Only these four properties are taken to affect the concentration kind.
  if (id != IDC_SP_MOLWT && id != IDC_SP_DIAM && id != IDC_SP_DENS && id != IDC_SP_DECAY) return;
  int newKind = ConcUnitKind(&s);
  if (newKind == oldKind) return;
  // u[0] still counts within the old kind's units, so it is mapped to the new kind before use. A
  // result past the end becomes 0: with 10 units, index 12 gives 0 and index 9 stays.
  int index = MapConcUnit(oldKind, newKind, ShownUnitIndex(oldKind, s.u[0]));
  s.u[0] = (int16_t)(index < UnitCount(newKind) ? index : 0);
  showUnitField(d, UnitFields[0]);
}

void SpeciesPropsToggle(void *, int id) {
  if (id == IDC_SP_NONTRACE) spc().t = !spc().t;
  else if (id == IDC_SP_USE) spc().s = !spc().s;
}

void SpeciesPropsUnits(void *d, int comboId) {
  Species &s = spc();
  for (const UnitField &f : UnitFields) {
    if (f.combo != comboId) continue;
    int sel = listSelection(dlgItem(d, f.combo));
    if (sel < 0) return;
    unitSpecies = &s;
    int kind = kindOf(f);
    // A local copy, which fChangeUnits updates through the pointer. The species' slot takes the
    // new index only if the copy comes back equal to the selection; otherwise the slot keeps its
    // old unit.
    int16_t unit = (int16_t)ShownUnitIndex(kind, s.u[f.slot]);
    UnitsCombo u = {(uint16_t)f.combo, (uint16_t)f.edit, (int16_t)kind, unitValue(s, f.slot), &unit};
    fChangeUnits(d, &u, sel);
    if (unit == sel) s.u[f.slot] = unit;
  }
}

// Returns 1 when the dialog may end. On 0, focus holds the id of the field that needs a value, or
// stays 0 when the name was refused.
int SpeciesPropsOk(void *d, int *focus) {
  Species &s = spc();
  *focus = 0;
  FieldHandle nameField = dlgItem(d, IDC_SP_NAME);
  char name[64];
  fieldGet(nameField, name, sizeof name);
  bool refused = CheckName(name, NAMELEN) != 0;
  // An unchanged name skips the lookup, since an edited species would otherwise find its own
  // stored record.
  if (!refused && strcmp(name, props.oldName) != 0 && props.edit->list &&
      LookupElement(props.edit->list->first, name)) {
    ShowMessage(ERROR_SEV, "May not use existing name", "");
    refused = true;
  }
  if (refused) {
    fieldSet(nameField, props.oldName);
    return 0;
  }
  snprintf(s.head.name, NAMELEN, "%.15s", name);
  int kind = ConcUnitKind(&s), index = ShownUnitIndex(kind, s.u[0]);
  unitSpecies = &s;
  // Converting 1.0 gives the display factor and also tests the unit: unitError tells whether the
  // species lacks a property the chosen unit needs.
  float factor = ConvertUnits(1.0, 1, kind, index);
  if (unitError != UNIT_OK) {
    *focus = unitError == UNIT_NEEDS_MOLWT ? IDC_SP_MOLWT
             : unitError == UNIT_NEEDS_DECAY ? IDC_SP_DECAY
             : s.mdiam <= 0 ? IDC_SP_DIAM
                            : IDC_SP_DENS;
    return 0;
  }
  // Factor and both unit texts come from the same kind and index and must be updated together.
  s.dispFactor = factor;
  snprintf(s.unitName, sizeof s.unitName, "%s", UnitName(kind, index));
  snprintf(s.unitText, sizeof s.unitText, "%s", UnitTextName(kind, index));
  FlattenLines(s.head.desc);
  ProjectModified = 1;
  return 1;
}

Species *NewSpecies(void *owner) {
  // The edit record lives on the stack, so InsertElement is given the copy's size and the side's
  // pool to store it. The returned record is the stored one, not this copy.
  SpeciesEdit e = {DefaultSpecies(), sideSpecies()};
  if (RunModelDialog(DLG_SPECIES, owner, &e) != 1) return nullptr;
  return reinterpret_cast<Species *>(InsertElement(e.list, &e.copy, sizeof e.copy, SidePool(!UseLibraryLists)));
}

int EditSpecies(void *owner, Species *sp) {
  if (!sp) return 0;
  // Works on a copy of the stored species, which ReplaceElement writes back only after OK. A null
  // species or a cancel returns 0.
  SpeciesEdit e = {*sp, sideSpecies()};
  if (RunModelDialog(DLG_SPECIES, owner, &e) != 1) return 0;
  return ReplaceElement(e.list, &sp->head, &e.copy, sizeof e.copy);
}

int RunContaminantsCommand(void *owner) {
  int32_t total = 0, nonTrace = 0;
  RealSum sum = {0.0f};
  IdxVec<Species *> list = ListContaminants(&total, &nonTrace, &sum, 1);
  // Keeps the pointers as they were, because list is assigned again after the dialog.
  std::vector<Species *> before(total > 0 ? &list[0] : nullptr, total > 0 ? &list[0] + total : nullptr);
  int32_t rebuilt = ContaminantsRebuilt;
  RunModelDialog(DLG_PROJECT_SPECIES, owner, nullptr);
  list = ListContaminants(&total, &nonTrace, &sum, 1);
  // The counter reports a rebuild even when the same species come out. Otherwise the lists are
  // compared by length and then by pointer in order: A, B against A, C is a change, while an
  // edited property alone is not.
  bool changed = rebuilt != ContaminantsRebuilt || (int32_t)before.size() != total;
  for (int32_t k = 0; !changed && k < total; k++) changed = before[(size_t)k] != list[k];
  return changed;
}
