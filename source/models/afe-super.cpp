// afe-super: the super airflow element dialog's rules.
#include "afe-super.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "afe-model-text.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-dialogs.h"
#include "heap.h"
#include "library-manager.h"
#include "list-fills.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

// Builds a super element from a chain of sub-elements while its dialog is open. The chain hangs on
// the element copy in the dialog state, and the list on screen is refilled from it after each
// change. Choosing an available element sets s->available, and leaving the elevation field sets
// SuperElevation; Add and Replace then make a sub-element from these two and the check boxes.
// SuperOpen must run first, since it sets up the state the other handlers read, and SuperOk
// decides whether the dialog may close.
float SuperElevation = 0.0f;

namespace {

AfeSupData *chainOf(SuperDialogState *s) { return afeSup(s->ctx.elem); }
NamedRecord *listFirst(SuperDialogState *s) { return s->ctx.list ? s->ctx.list->first : nullptr; }

/* The n-th sub-element's link (the first one when n is 0 or less); null past the end. */
AfeSubElement **linkOf(AfeSupData *d, int n) {
  // Returns the address of the pointer that leads to the sub-element, not the sub-element, so
  // callers can replace or unlink the first one like any other. With n = 1 that is &first->next.
  AfeSubElement **l = &d->first;
  for (int i = 0; i < n && *l; i++) l = &(*l)->next;
  return *l ? l : nullptr;
}

void showElevation(void *dialog, SuperDialogState *s) {
  const int u = ShownUnitIndex(UNIT_LENGTH, chainOf(s)->s);
  fieldSet(dlgItem(dialog, IDC_SUP_ELEVATION), fmtFloat(ConvertUnits(SuperElevation, 1, UNIT_LENGTH, u), 6));
}

void selectAvailable(void *dialog, SuperDialogState *s, const char *name) {
  // The fill only selects a combo entry; the call after it brings s->available, the Edit button
  // and the model texts into line with that entry.
  FillAvailableElements(dlgItem(dialog, IDC_SUP_AVAILABLE), listFirst(s), name);
  SuperAvailableChosen(dialog, s);
}

/* A new sub-element from the current available element and the dialog's boxes; with
 * "Schedulable" ticked no other sub-element keeps the mark. */
AfeSubElement *newSub(void *dialog, SuperDialogState *s) {
  // Clearing the marks across the whole chain before the new sub-element is linked keeps at most
  // one sub-element schedulable.
  const int schedulable = fieldChecked(dlgItem(dialog, IDC_SUP_SCHEDULABLE));
  if (schedulable)
    for (AfeSubElement *x = chainOf(s)->first; x; x = x->next) x->flagged = false;
  // The caller links the block into the chain, and it is later freed with the same size. Zeroing
  // leaves next null, which ends the chain when the block is appended. s->available must not be
  // null here; both callers check it.
  AfeSubElement *n = static_cast<AfeSubElement *>(alc_e(sizeof(AfeSubElement), "AFE_SLL"));
  memset(n, 0, sizeof *n);
  n->elem = s->available;
  n->nr = s->available->head.nr;
  n->value = SuperElevation;
  n->s = (int16_t)fieldChecked(dlgItem(dialog, IDC_SUP_FILTERED));
  n->flagged = schedulable != 0;
  return n;
}

int chainLength(const AfeSupData *d) {
  int n = 0;
  for (const AfeSubElement *x = d->first; x; x = x->next) n++;
  return n;
}

// Call after the chain has changed. A select of -1 leaves no line selected, as when the last
// sub-element is deleted.
void refill(void *dialog, SuperDialogState *s, int select) {
  FillSuperAfeList(dialog, chainOf(s));
  listSelect(dlgItem(dialog, IDC_SUP_LIST), select);
  fieldEnable(dlgItem(dialog, IDC_SUP_DELETE), chainOf(s)->first != nullptr);
}

}  // namespace

int FillAvailableElements(FieldHandle combo, NamedRecord *first, const char *name) {
  listReset(combo);
  int count = 0, entries = 0, selected = 0;
  // count runs over every list element, entries only over those put in the combo. For kinds 5, 28
  // and 9 with the third one named, selected is 1, entries is 2 and the result is 3.
  for (NamedRecord *r = first; r; r = r->next, count++) {
    // Leaving out super elements keeps one from being nested in another. The cast relies on the
    // record head being the first member of FlowElement.
    if (reinterpret_cast<FlowElement *>(r)->kind >= AFE_SUP_AFE) continue;
    if (name && strcmp(r->name, name) == 0) selected = entries;
    listAdd(combo, r->name);
    entries++;
  }
  listSelect(combo, entries ? selected : -1);
  return count;
}

void FillSuperAfeList(void *dialog, const AfeSupData *d) {
  FieldHandle list = dlgItem(dialog, IDC_SUP_LIST);
  listReset(list);
  const int u = ShownUnitIndex(UNIT_LENGTH, d->s);
  for (const AfeSubElement *x = d->first; x; x = x->next) {
    char line[TEXT_LIST_CHARS];
    snprintf(line, sizeof line, "%s\t%s\t%s\t%s", fFormatReal(ConvertUnits(x->value, 1, UNIT_LENGTH, u), 5),
             x->flagged ? "Y" : "N", x->s ? "Y" : "N", x->elem ? x->elem->head.name : "");
    listAdd(list, line);
  }
}

void SuperOpen(void *dialog, SuperDialogState *s) {
  s->available = nullptr;
  s->comboIndex = -1;
  FlowElement *e = s->ctx.elem;
  // The name at opening is kept because SuperOk passes it to the name check along with the new
  // one.
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_SUP_NAME), e->head.name);
  fieldSet(dlgItem(dialog, IDC_SUP_DESC), e->head.desc);
  showElevation(dialog, s);
  FillSuperAfeList(dialog, chainOf(s));
  fieldEnable(dlgItem(dialog, IDC_SUP_DELETE), chainOf(s)->first != nullptr);
  selectAvailable(dialog, s, nullptr);
  const int u = ShownUnitIndex(UNIT_LENGTH, chainOf(s)->s);
  fFillUnitsCombo(dlgItem(dialog, IDC_SUP_UNITS), UNIT_LENGTH, UnitNameList(UNIT_LENGTH), UnitName(UNIT_LENGTH, u));
}

void SuperAvailableChosen(void *dialog, SuperDialogState *s) {
  FieldHandle combo = dlgItem(dialog, IDC_SUP_AVAILABLE);
  const int sel = listSelection(combo);
  s->comboIndex = sel < 0 ? 0 : sel;
  s->available = nullptr;
  if (sel >= 0) {
    char name[TEXT_LIST_CHARS] = "";
    listText(combo, sel, name, sizeof name);
    // Looked up by name, since the combo leaves out super elements and its positions need not
    // match those in the list.
    s->available = reinterpret_cast<FlowElement *>(FindElement(listFirst(s), name));
  }
  fieldEnable(dlgItem(dialog, IDC_SUP_EDIT), s->available != nullptr);
  ShowAfeModelName(dialog, s->available);
}

void SuperLineChosen(void *dialog, SuperDialogState *s) {
  const int line = listSelection(dlgItem(dialog, IDC_SUP_LIST));
  if (line >= 0) fieldEnable(dlgItem(dialog, IDC_SUP_DELETE), 1);
  // With no line selected, line is -1 and linkOf gives the first sub-element, so its values are
  // loaded. Only an empty chain returns here.
  AfeSubElement **l = linkOf(chainOf(s), line);
  if (!l) return;
  const AfeSubElement *x = *l;
  selectAvailable(dialog, s, x->elem ? x->elem->head.name : nullptr);
  SuperElevation = x->value;
  fieldCheck(dlgItem(dialog, IDC_SUP_FILTERED), x->s != 0);
  fieldCheck(dlgItem(dialog, IDC_SUP_SCHEDULABLE), x->flagged);
  showElevation(dialog, s);
}

void SuperFieldLeft(void *dialog, SuperDialogState *s, int id) {
  if (id == IDC_SUP_ELEVATION) {
    // The entry is read in the element's unit and stored in SuperElevation, without limits. newSub
    // takes its elevation from there, not from the field.
    RealEdit e = {dlgItem(dialog, id), &SuperElevation, chainOf(s)->s, UNIT_LENGTH};
    fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
  } else if (id == IDC_SUP_DESC) {
    TakeDescription(dialog, id, s->ctx.elem->head.desc);
  }
}

void SuperUnitChosen(void *dialog, SuperDialogState *s, int index) {
  UnitsCombo u = {IDC_SUP_UNITS, IDC_SUP_ELEVATION, UNIT_LENGTH, &SuperElevation, &chainOf(s)->s};
  fChangeUnits(dialog, &u, index);
  // The unit change writes the chain's own unit index, which the elevation column of the list also
  // uses.
  FillSuperAfeList(dialog, chainOf(s));
}

void SuperCommand(void *dialog, SuperDialogState *s, int id) {
  AfeSupData *d = chainOf(s);
  const int line = listSelection(dlgItem(dialog, IDC_SUP_LIST));
  switch (id) {
    case IDC_SUP_ADD: {
      if (!s->available) return;
      // Stops at the null pointer that ends the chain, which is &d->first when the chain is empty,
      // so the first Add needs no special case.
      AfeSubElement **tail = &d->first;
      while (*tail) tail = &(*tail)->next;
      *tail = newSub(dialog, s);
      refill(dialog, s, chainLength(d) - 1);
      return;
    }
    case IDC_SUP_REPLACE: {
      // An empty chain has no sub-element to replace.
      AfeSubElement **l = linkOf(d, line);
      if (!s->available || !l) return;
      // newSub runs while the old sub-element is still linked. The new one takes over its next
      // pointer before the old block is freed, so the rest of the chain is kept.
      AfeSubElement *n = newSub(dialog, s), *old = *l;
      n->next = old->next;
      *l = n;
      free_e(old, sizeof *old);
      refill(dialog, s, line);
      return;
    }
    case IDC_SUP_DELETE: {
      AfeSubElement **l = linkOf(d, line);
      if (!l) return;
      AfeSubElement *old = *l;
      *l = old->next;
      free_e(old, sizeof *old);
      const int n = chainLength(d);
      refill(dialog, s, line >= 0 && line < n ? line : n - 1);
      return;
    }
    case IDC_SUP_EDIT: {
      char name[TEXT_LIST_CHARS] = "";
      listText(dlgItem(dialog, IDC_SUP_AVAILABLE), s->comboIndex, name, sizeof name);
      FlowElement *e = reinterpret_cast<FlowElement *>(FindElement(listFirst(s), name));
      if (!e) return;
      EditAirflowElement(dialog, e);
      // name still holds the text from before the edit, so a difference means a rename; the combo
      // and the sub-element list both show the old name and are filled again.
      if (strcmp(e->head.name, name) != 0) {
        selectAvailable(dialog, s, e->head.name);
        FillSuperAfeList(dialog, d);
      }
      return;
    }
    case IDC_SUP_NEW: {
      LibraryCtx.selected = nullptr;   // the chooser starts on the kind chosen last
      // Set only around this call and cleared even when it is cancelled, so that a later New
      // outside this dialog is not taken for a sub-element.
      AfeMakingSubElement = 1;
      FlowElement *e = NewAirflowElement(dialog);
      AfeMakingSubElement = 0;
      if (e) selectAvailable(dialog, s, e->head.name);
      return;
    }
    default:
      return;
  }
}

int SuperOk(void *dialog, SuperDialogState *s) {
  FlowElement *e = s->ctx.elem;
  char name[NAMELEN];
  if (TakeCheckedName(dialog, IDC_SUP_NAME, s->ctx.list, s->oldName, name)) return 0;
  // The name goes into the copy before the chain is counted, so it stays there when the count
  // refuses OK. oldName is unchanged, so the next OK checks against the opening name again.
  snprintf(e->head.name, NAMELEN, "%s", name);
  if (chainLength(chainOf(s)) < 2) {
    ShowMessage(ERROR_SEV, "A super air flow element requires at least 2 sub elements.", "");
    return 0;
  }
  // Reached only after both checks have passed, so a refused OK neither changes the description
  // nor marks the project as modified.
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}
