// filter-dialog: the rules of dialog 262 and the filter launchers.
#include "filter-dialog.h"

#include <cstdio>

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "filter-list.h"
#include "item-dialogs.h"
#include "item-sheets.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"


namespace {
// The leading space marks this text as "no element": elementNamed returns null for a name that
// starts with a space, so choosing this entry leaves the filter without an element.
const char Required[] = " <required>";

// Looks the name up in the project's sorted element list. An empty name, which callers pass when
// nothing is selected in the combo, and the " <required>" entry both give null before the lookup.
FilterElement *elementNamed(const char *name) {
  if (!name[0] || name[0] == ' ') return nullptr;
  return reinterpret_cast<FilterElement *>(LookupElement(FlteLst.sorted.first, name));
}

/* The combo refilled with the element's name (" <required>" first for none) and that
 * choice handled as the user's. */
void chooseElement(void *d, FilterDialogState *s, const FilterElement *e) {
  FieldHandle combo = dlgItem(d, IDC_FLT_ELEMENT);
  fFillNameCombo(combo, FlteLst.sorted.first, e ? e->head.name : Required, 0);
  FilterDlgElementChosen(d, s);
}

// Rows are added in the order of the loads chain, so a row's index is also the position of its
// load; FilterDlgRowChosen relies on this to find the load again.
void showRows(void *d, const FilterDialogState *s) {
  FieldHandle list = dlgItem(d, IDC_FLT_LOADINGS);
  listReset(list);
  for (const FltLoad *l = s->rec->loads; l; l = l->next) {
    char row[64];
    snprintf(row, sizeof row, "%16s  %g", l->elem ? l->elem->head.name : "", (double)l->relLoad);
    listAdd(list, row);
  }
  // With no loads the selection is set to -1, and the call below then empties the loading field.
  listSelect(list, s->rec->loads ? 0 : -1);
  FilterDlgRowChosen(d, const_cast<FilterDialogState *>(s));
}

void showElement(void *d, const FilterElement *e) {
  fieldSet(dlgItem(d, IDC_FLT_DESC), e ? e->head.desc : " ");
  fieldSet(dlgItem(d, IDC_FLT_TYPE), e ? FilterKindText(e->kind) : " ");
  fieldEnable(dlgItem(d, IDC_FLT_EDIT_ELEMENT), e != nullptr);
}

LibraryCallbacks &elementDialogs() { return LibraryItemDialogs[LIB_FILTER_ELEMENTS]; }
}  // namespace

const char *FilterKindText(int kind) {
  static const char *const texts[] = {"Constant Efficiency", "Simple Particle", "Simple Gaseous", "Penn State UVGI",
                                      "Super Filter Element"};
  return kind >= 0 && kind < 5 ? texts[kind] : "";
}

// Fills the controls from the record directly and doesn't go through FilterDlgElementChosen, which
// would free the record's stored loads and put new ones in their place.
void FilterDlgOpen(void *d, FilterDialogState *s) {
  char t[16];
  snprintf(t, sizeof t, "%d", (int)s->rec->nr);
  fieldSet(dlgItem(d, IDC_FLT_NUMBER), t);
  fFillNameCombo(dlgItem(d, IDC_FLT_ELEMENT), FlteLst.sorted.first, s->rec->elem ? s->rec->elem->head.name : Required,
                 0);
  showElement(d, s->rec->elem);
  fieldEnable(dlgItem(d, IDC_FLT_LOADING), 0);
  fieldEnable(dlgItem(d, IDC_FLT_REPLACE), 0);
  showRows(d, s);
}

void FilterDlgRowChosen(void *d, FilterDialogState *s) {
  int row = listSelection(dlgItem(d, IDC_FLT_LOADINGS));
  const FltLoad *l = s->rec->loads;
  // Row 2 takes two steps to the third load. Row -1 takes none and leaves l on the first load,
  // hence the row >= 0 test below.
  for (int i = 0; l && i < row; i++) l = l->next;
  char t[32] = "";
  if (l && row >= 0) snprintf(t, sizeof t, "%g", (double)l->relLoad);
  fieldSet(dlgItem(d, IDC_FLT_LOADING), t);
}

// Frees the working record's loads and builds new ones for the chosen element, even when it is the
// same element as before. The record must therefore own its chain; EditFilter gives it a copy for
// this reason.
void FilterDlgElementChosen(void *d, FilterDialogState *s) {
  FieldHandle combo = dlgItem(d, IDC_FLT_ELEMENT);
  char name[TEXT_LIST_CHARS] = "";
  int sel = listSelection(combo);
  if (sel >= 0) listText(combo, sel, name, sizeof name);
  FilterElement *e = elementNamed(name);
  FreeFilterLoadings(s->rec->loads);
  s->rec->loads = nullptr;
  s->rec->elem = e;
  if (e) s->rec->loads = NewFilterLoadings(e);
  showElement(d, e);
  showRows(d, s);
}

void FilterDlgCommand(void *d, FilterDialogState *s, int id) {
  if (id == IDC_FLT_EDIT_ELEMENT) {
    char name[TEXT_LIST_CHARS] = "";
    FieldHandle combo = dlgItem(d, IDC_FLT_ELEMENT);
    int sel = listSelection(combo);
    if (sel >= 0) listText(combo, sel, name, sizeof name);
    FilterElement *e = elementNamed(name);
    if (!e) return;
    if (elementDialogs().EditItem) elementDialogs().EditItem(d, &e->head);
    // The element is chosen again after the edit, so the combo, the description and the loads are
    // all rebuilt from its present data.
    chooseElement(d, s, e);
  } else if (id == IDC_FLT_NEW_ELEMENT) {
    SetLibraryDataType(LIB_FILTER_ELEMENTS, 1, 0, nullptr);
    NamedRecord *made = elementDialogs().NewItem ? elementDialogs().NewItem(d) : nullptr;
    if (made) chooseElement(d, s, reinterpret_cast<FilterElement *>(made));
  } else if (id == IDC_FLT_LIBRARY) {
    SetLibraryDataType(LIB_FILTER_ELEMENTS, 1, 0, nullptr);
    uint8_t access = UseLibraryLists;
    // Cleared only while the library manager runs; the saved value is put back right after.
    UseLibraryLists = 0;
    RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
    UseLibraryLists = access;
    // Only an element still in the project's list is taken (the manager may delete).
    FilterElement *e = LibraryCtx.selected ? elementNamed(LibraryCtx.selected->name) : nullptr;
    // An equal name is not enough: the record found must be the very one selected, so a namesake
    // held elsewhere is not taken.
    if (e && &e->head != LibraryCtx.selected) e = nullptr;
    if (!e) e = s->rec->elem && elementNamed(s->rec->elem->head.name) == s->rec->elem ? s->rec->elem : nullptr;
    chooseElement(d, s, e);
  }
}

int FilterDlgOk(void *, FilterDialogState *s) {
  if (!s->rec->elem) {
    ShowMessage(WARNING,
                "A Name must be selected. You can do one of the following:\n1) Select from the Name drop-down list,\n2) "
                "Create a new element by clicking the 'New Element' button, or\n3) CANCEL",
                "");
    return 0;
  }
  // Set here on acceptance, so neither NewFilter nor EditFilter sets it.
  ProjectModified = 1;
  return 1;
}

Filter *NewFilter(void *owner) {
  Filter rec;
  ClearFilter(&rec);
  FilterDialogState s = {&rec};
  if (itemSheets.filterDialog(owner, &s) != 1) {
    FreeFilterLoadings(rec.loads);
    return nullptr;
  }
  int32_t n = FltLst.count + 1;
  // When the vector already reaches the new number, its slot is emptied before storing; with a
  // count of 4 that is slot 5.
  if (FltLst.vec && n <= FltLst.vec.hi) FltLst.vec[n] = nullptr;
  Filter *f = StoreFilter(&rec, n);
  PlacedItemsModified = 1;
  return f;
}

int EditFilter(void *owner, Filter *f) {
  if (!f) return 0;
  Filter copy = *f;
  // The struct copy shares the loads pointer with f, so the chain is duplicated. Otherwise
  // choosing an element would free the loads of f, and a cancel could not leave it unchanged.
  copy.loads = CopyFilterLoadings(f->loads);
  FilterDialogState s = {&copy};
  if (itemSheets.filterDialog(owner, &s) != 1) {
    FreeFilterLoadings(copy.loads);
    return 0;
  }
  FreeFilterLoadings(f->loads);
  f->loads = nullptr;
  // The number alone doesn't prove that f is listed; the slot must hold this same pointer, or
  // another filter's entry would be overwritten.
  if (f->nr >= 1 && FltLst.vec && f->nr <= FltLst.vec.hi && FltLst.vec[f->nr] == f) {
    StoreFilter(&copy, f->nr);
  } else {
    // A filter outside the list (a scratch record) takes the copy in place.
    f->elem = copy.elem;
    // The chain passes to f here, so it must not be freed afterwards.
    f->loads = copy.loads;
  }
  return 1;
}
