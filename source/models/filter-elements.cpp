// filter-elements: kind table, chooser, element and super element dialogs, New and Edit.
#include "filter-elements.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "filter-data.h"
#include "filter-dialog.h"
#include "filter-list.h"
#include "heap.h"
#include "item-dialogs.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "string-util.h"
#include "wutils.h"

// The row index is the element kind, and the chooser's radio ids run in the same order: id 2018
// minus FLT_CHOOSER_FIRST (2017) is kind 1, the "pf0" row. Moving a row would change which dialog
// and caption a stored kind gets.
const FilterKind FilterKinds[FLT_KINDS] = {
    {"cef", "Constant Efficiency Filtration", "Filter Element: Constant Efficiency", DLG_FLT_CEF},
    {"pf0", "Simple Particle Filtration", "Filter Element: Simple Particle", DLG_FLT_PF0},
    {"gf0", "Simple Gaseous Filtration", "Filter Element: Simple Gaseous", DLG_FLT_GF0},
    {"uv1", "Penn State UVGI", "Filter Element: Penn State UVGI", DLG_FLT_UV1},
    {"spf", "Super Element", "Super Filter Element", DLG_FLT_SUPER},
};

int FltChooserRemembered = 0;
int FltMakingSubElement = 0;

// The context only borrows the record, the list and the contaminants. The side is picked by
// UseLibraryLists, negated here just as in the SidePool calls, so that a record's list and the
// pool of its data belong to the same side.
void FilterSideContext(FilterDialogContext *ctx, FilterElement *elem) {
  ctx->elem = elem;
  ctx->list = SideList(LIB_FILTER_ELEMENTS, !UseLibraryLists);
  ctx->contaminants.clear();
  if (UseLibraryLists) {
    const NamedList *spcs = LibraryList(LIB_SPECIES);
    for (NamedRecord *r = spcs ? spcs->first : nullptr; r; r = r->next)
      ctx->contaminants.push_back(reinterpret_cast<Species *>(r));
  } else {
    // Without a contaminant array the vector stays empty, which FilterChooserOpen treats as a case
    // of its own.
    for (int32_t k = 0; Ctm && k < nctm; k++) ctx->contaminants.push_back(Ctm[k]);
  }
}

/* ---- 264 ---- */

void FilterChooserOpen(FilterChooserForm *f, const FilterDialogContext &ctx) {
  // Starts with every kind offered, then takes away those that the list or the contaminants rule
  // out. The remembered radio is adjusted in the local id only, so FltChooserRemembered keeps the
  // user's last choice for a later run.
  for (int k = 0; k < FLT_KINDS; k++) f->enabled[k] = 1;
  int id = FltChooserRemembered;
  // A super element is built from elements already in the list, so an empty list rules it out. It
  // is also ruled out while dialog 287 makes a sub-element, which keeps super elements from
  // nesting.
  if (!ctx.list || !ctx.list->first || FltMakingSubElement) {
    f->enabled[FLT_SPF] = 0;
    if (id == FLT_CHOOSER_SUPER) id = FLT_CHOOSER_FIRST;
  }
  if (!ctx.contaminants.empty()) {
    // Covers the initial 0 as well. Together with the fixed id of the other branch it keeps the
    // index into enabled below within 0..4.
    if (id < FLT_CHOOSER_FIRST || id > FLT_CHOOSER_SUPER) id = FLT_CHOOSER_FIRST;
    bool gaseous = false;
    for (const Species *sp : ctx.contaminants) gaseous |= SpeciesGaseous(sp) != 0;
    // The gaseous kind needs at least one gaseous contaminant. With none, a remembered 2019 falls
    // back to 2017 below.
    f->enabled[2] = gaseous;
  } else {
    f->enabled[0] = f->enabled[2] = 0;
    // With no contaminants, kinds 0 and 2 are off and the choice is put on 2018 (kind 1), which is
    // never disabled here.
    id = FLT_CHOOSER_FIRST + 1;
  }
  // A remembered kind that is not offered now would leave OK without a kind.
  if (!f->enabled[id - FLT_CHOOSER_FIRST]) id = f->enabled[0] ? FLT_CHOOSER_FIRST : FLT_CHOOSER_FIRST + 1;
  f->checked = id;
}

int FilterChooserOk(int checked) {
  // Stored unchecked, because FilterChooserOpen tests the value against the kinds on offer at each
  // opening.
  FltChooserRemembered = checked;
  return checked;
}

/* ---- 263 ---- */

namespace {

FieldHandle item(void *dialog, int id) { return dlgItem(dialog, id); }

/* 100 characters at most taken from a field into a description (70 kept). */
void takeDescription(void *dialog, int id, char *desc) {
  char text[DESCLEN + 64] = "";
  fieldGet(item(dialog, id), text, sizeof text);
  // The size counts the terminator, so desc must have room for 71 bytes.
  snprintf(desc, 71, "%s", text);
}

// One row ties a number field to its units combo and, through member pointers, to the record's
// value and unit index. The open, leave and unit handlers all loop over the same table, so a
// further value needs only a row here.
struct FlteValue {
  int16_t id, combo;
  int kind;
  float FilterElement::*value;
  int16_t FilterElement::*unit;
  float min;
};
const FlteValue FlteValues[] = {
    {IDC_FLTE_AREA, IDC_FLTE_AREA_UNITS, UNIT_AREA, &FilterElement::area, &FilterElement::uAD, 0.001f},
    {IDC_FLTE_DEPTH, IDC_FLTE_DEPTH_UNITS, UNIT_LENGTH, &FilterElement::depth, &FilterElement::uAD, 1e-8f},
    {IDC_FLTE_DENSITY, IDC_FLTE_DENSITY_UNITS, UNIT_DENSITY, &FilterElement::density, &FilterElement::uDM, 0.01f},
};

void showValue(void *dialog, FilterElement *e, const FlteValue &v) {
  RealEdit r = {item(dialog, v.id), &(e->*v.value), e->*v.unit, (int16_t)v.kind};
  fShowRealField(&r, &(e->*v.value));
}

/* The mass (kg) in the mass unit of the density's index: kg, lb or g. */
void showMass(void *dialog, const FilterElement *e) {
  // Uses the density's unit index for the mass too, which holds only while both unit lists run in
  // the same order. With a new element's 1.0 area, 0.1 depth and 100 density the mass is 10 kg
  // before conversion.
  const int u = ShownUnitIndex(UNIT_DENSITY, e->uDM);
  fieldSet(item(dialog, IDC_FLTE_MASS), fFormatReal(ConvertUnits((double)e->area * e->depth * e->density, 1, UNIT_MASS, u), 6));
  fieldSet(item(dialog, IDC_FLTE_MASS_UNIT), UnitName(UNIT_MASS, u));
}

}  // namespace

const char *FlteCaption(const FilterElement *e) {
  return e->kind >= 0 && e->kind < FLT_SPF ? FilterKinds[e->kind].caption : "UNKNOWN Filter Type";
}

void FlteOpen(void *dialog, FilterElementDialog *s) {
  FilterElement *e = s->ctx->elem;
  // Kept from before any edit, so that the name check at OK can tell the element's own name from
  // one used by another element.
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(item(dialog, IDC_FLTE_NAME), e->head.name);
  fieldSet(item(dialog, IDC_FLTE_DESC), e->head.desc);
  for (const FlteValue &v : FlteValues) {
    showValue(dialog, e, v);
    const int u = ShownUnitIndex(v.kind, e->*v.unit);
    fFillUnitsCombo(item(dialog, v.combo), v.kind, UnitNameList(v.kind), UnitName(v.kind, u));
  }
  showMass(dialog, e);
}

// Each field is taken into the working record as it is left, not at OK. The mass is derived from
// all three values and stored nowhere, so it is shown again after each of them.
void FlteFieldLeft(void *dialog, FilterElementDialog *s, int id) {
  FilterElement *e = s->ctx->elem;
  if (id == IDC_FLTE_DESC) {
    takeDescription(dialog, id, e->head.desc);
    return;
  }
  for (const FlteValue &v : FlteValues) {
    if (v.id != id) continue;
    RealEdit r = {item(dialog, v.id), &(e->*v.value), e->*v.unit, (int16_t)v.kind};
    fReadRealField(&r, v.min, NO_LIMIT, NO_LIMIT);
    showMass(dialog, e);
  }
}

void FlteUnitChosen(void *dialog, FilterElementDialog *s, int comboId, int index) {
  FilterElement *e = s->ctx->elem;
  // A negative index means the combo has no selection, and there is no unit to change to.
  if (index < 0) return;
  for (const FlteValue &v : FlteValues) {
    if (v.combo != comboId) continue;
    UnitsCombo u = {(uint16_t)v.combo, (uint16_t)v.id, (int16_t)v.kind, &(e->*v.value), &(e->*v.unit)};
    fChangeUnits(dialog, &u, index);
    // Area and depth share one index (their unit lists run parallel): the other follows.
    if (v.unit == &FilterElement::uAD)
      for (const FlteValue &o : FlteValues)
        if (o.unit == &FilterElement::uAD && o.id != v.id) {
          // Must come after fChangeUnits, which gets the address of uAD: the partner's combo and
          // number are drawn from the index found there now.
          listSelect(item(dialog, o.combo), ShownUnitIndex(o.kind, e->uAD));
          showValue(dialog, e, o);
        }
  }
  showMass(dialog, e);
}

// Edits a separate working copy, so Cancel leaves the record's data alone. On OK the record gets a
// new block instead of a changed old one, because the stored element still points at the old block
// until the outer dialog is confirmed too.
void FlteEditData(void *dialog, FilterElementDialog *s) {
  FilterElement *e = s->ctx->elem;
  if (e->kind < 0 || e->kind >= FLT_SPF) return;
  FilterDataWork w;
  w.contaminants = s->ctx->contaminants;
  FilterWorkFromBlock(&w, e->kind, e->data);
  FilterDataDialog d = {&w, 0.0f, 0.0f, 0.0f, -1, -1};
  if (RunModelDialog(FilterKinds[e->kind].dialog, dialog, &d) != 1) return;
  e->data = FilterBlockFromWork(w, SidePool(!UseLibraryLists));
}

namespace {

/* OK of dialogs 263 and 287: the name checked against the list and taken (a refused one
 * is put back), then the refusal (null none) as a WARNING, else the description on one
 * line and the project marked. 1 when the dialog ends. */
int takeElement(void *dialog, int nameId, FilterDialogContext *ctx, const char *oldName, const char *refusal) {
  FilterElement *e = ctx->elem;
  char name[NAMELEN];
  // Nonzero means the name was refused, and the dialog stays open.
  if (TakeCheckedName(dialog, nameId, ctx->list, oldName, name)) return 0;
  // The name is taken before the refusal is looked at, so it stays in the working record after the
  // warning. The stored element is untouched either way.
  snprintf(e->head.name, NAMELEN, "%s", name);
  if (refusal) {
    ShowMessage(WARNING, refusal, "");
    return 0;
  }
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}

}  // namespace

int FlteOk(void *dialog, FilterElementDialog *s) {
  // A new element has null data until FlteEditData ends with OK, so its data dialog must be
  // confirmed once before this one can close.
  return takeElement(dialog, IDC_FLTE_NAME, s->ctx, s->oldName,
                     s->ctx->elem->data ? nullptr : "Filter element must have data defined.");
}

/* ---- 287 ---- */

namespace {

// Valid only while runSuper has its scratch header in the record's data. The links changed through
// it are scratch links, never those of the stored element.
FltSpf *chainOf(SuperFilterDialog *s) { return static_cast<FltSpf *>(s->ctx->elem->data); }

int chainLength(const FltSpf *d) {
  int n = 0;
  for (const FltSubLink *l = d->first; l; l = l->next) n++;
  return n;
}

/* The link that points at the n-th sub-element; null past the end. */
FltSubLink **linkOf(FltSpf *d, int n) {
  // Returning the address of the pointer lets a caller unlink the first element like any other: n
  // = 0 gives &d->first. In a chain of two, n = 2 gives null. A negative n would give the first
  // link, so callers rule it out.
  FltSubLink **l = &d->first;
  for (int i = 0; i < n && *l; i++) l = &(*l)->next;
  return *l ? l : nullptr;
}

// Scratch links come from alc_e and go back through free_e with the same size. Pool links must not
// be passed to freeScratch.
FltSubLink *scratchLink(FilterElement *elem) {
  FltSubLink *n = static_cast<FltSubLink *>(alc_e(sizeof(FltSubLink), "FLTE_SLL"));
  n->next = nullptr;
  n->elem = elem;
  return n;
}

void freeScratch(FltSubLink *l) {
  while (l) {
    FltSubLink *next = l->next;
    free_e(l, sizeof *l);
    l = next;
  }
}

/* A chain copied link by link into scratch links (pool null) or pool links. */
FltSubLink *copyChain(const FltSubLink *from, BlockPool **pool) {
  // Only the links are copied; both chains point at the same elements. The tail pointer keeps the
  // order and needs no special case for the first link.
  FltSubLink *first = nullptr, **tail = &first;
  for (const FltSubLink *l = from; l; l = l->next) {
    FltSubLink *n = pool ? static_cast<FltSubLink *>(blk_alc(pool, sizeof(FltSubLink), "ped")) : scratchLink(nullptr);
    n->next = nullptr;
    n->elem = l->elem;
    *tail = n;
    tail = &n->next;
  }
  return first;
}

const NamedRecord *listFirst(SuperFilterDialog *s) { return s->ctx->list ? s->ctx->list->first : nullptr; }

// Refills the list, then runs the selection handler directly, so that s->available and the
// controls that depend on it match the new rows.
void selectAvailable(void *dialog, SuperFilterDialog *s, const char *name) {
  FillFlteChoices(item(dialog, IDC_SPF_AVAILABLE), listFirst(s), name);
  SpfAvailableChosen(dialog, s);
}

// Every change of the chain ends here: the rows are rebuilt and the move and delete buttons set
// for the new selection.
void refillSubs(void *dialog, SuperFilterDialog *s, int select) {
  FillSubFilterList(dialog, chainOf(s), select);
  SpfRowChosen(dialog, s);
}

}  // namespace

void FillSubFilterList(void *dialog, const FltSpf *d, int select) {
  FieldHandle list = item(dialog, IDC_SPF_LIST);
  listReset(list);
  int n = 0;
  for (const FltSubLink *l = d->first; l; l = l->next, n++) {
    char row[TEXT_LIST_CHARS];
    // A link without an element still gets a row, since row numbers are used as positions in the
    // chain.
    snprintf(row, sizeof row, "%16s  %s", l->elem ? l->elem->head.name : "", l->elem ? FilterKindText(l->elem->kind) : "");
    listAdd(list, row);
  }
  // A row out of range falls back to the first, and an empty chain selects nothing.
  listSelect(list, n ? (select >= 0 && select < n ? select : 0) : -1);
}

int FillFlteChoices(FieldHandle list, const NamedRecord *first, const char *name) {
  listReset(list);
  // Three numbers that differ once super elements are skipped: count covers the whole list, rows
  // the lines shown, selected is a row. For a super element A followed by plain B and C, name "C"
  // gives row 1 and the result 3.
  int count = 0, rows = 0, selected = 0;
  for (const NamedRecord *r = first; r; r = r->next, count++) {
    const int kind = reinterpret_cast<const FilterElement *>(r)->kind;
    if (kind < 0 || kind >= FLT_SPF) continue;
    if (name && strcmp(r->name, name) == 0) selected = rows;
    listAdd(list, r->name);
    rows++;
  }
  listSelect(list, rows ? selected : -1);
  return count;
}

void SpfOpen(void *dialog, SuperFilterDialog *s) {
  FilterElement *e = s->ctx->elem;
  s->available = nullptr;
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(item(dialog, IDC_SPF_NAME), e->head.name);
  fieldSet(item(dialog, IDC_SPF_DESC), e->head.desc);
  refillSubs(dialog, s, 0);
  selectAvailable(dialog, s, nullptr);
}

void SpfRowChosen(void *dialog, SuperFilterDialog *s) {
  const int rows = chainLength(chainOf(s));
  const int sel = listSelection(item(dialog, IDC_SPF_LIST));
  // Up needs a row above and Down a row below: with three rows, row 0 allows only Down and row 2
  // only Up.
  fieldEnable(item(dialog, IDC_SPF_UP), rows > 1 && sel > 0);
  fieldEnable(item(dialog, IDC_SPF_DOWN), rows > 1 && sel >= 0 && sel < rows - 1);
  fieldEnable(item(dialog, IDC_SPF_DELETE), rows > 0 && sel >= 0);
}

void SpfAvailableChosen(void *dialog, SuperFilterDialog *s) {
  FieldHandle list = item(dialog, IDC_SPF_AVAILABLE);
  const int sel = listSelection(list);
  s->available = nullptr;
  if (sel >= 0) {
    char name[TEXT_LIST_CHARS] = "";
    listText(list, sel, name, sizeof name);
    // Looked up by name, because the rows leave out super elements and so do not match positions
    // in the list.
    s->available = reinterpret_cast<FilterElement *>(LookupElement(const_cast<NamedRecord *>(listFirst(s)), name));
  }
  fieldEnable(item(dialog, IDC_SPF_EDIT), s->available != nullptr);
  fieldSet(item(dialog, IDC_SPF_TYPE), s->available ? FilterKindText(s->available->kind) : "");
  fieldSet(item(dialog, IDC_SPF_AVAIL_DESC), s->available ? s->available->head.desc : "");
}

void SpfDescLeft(void *dialog, SuperFilterDialog *s) { takeDescription(dialog, IDC_SPF_DESC, s->ctx->elem->head.desc); }

void SpfCommand(void *dialog, SuperFilterDialog *s, int id) {
  FltSpf *d = chainOf(s);
  const int sel = listSelection(item(dialog, IDC_SPF_LIST));
  switch (id) {
    case IDC_SPF_ADD: {
      if (!s->available) return;
      // Appends at the end and selects the new row. Nothing bars the same element from being added
      // twice.
      FltSubLink **tail = &d->first;
      while (*tail) tail = &(*tail)->next;
      *tail = scratchLink(s->available);
      refillSubs(dialog, s, chainLength(d) - 1);
      return;
    }
    case IDC_SPF_DELETE: {
      // With no selection the first sub-element is deleted. Afterwards the row above is selected,
      // so deleting row 2 selects row 1.
      const int at = sel < 0 ? 0 : sel;
      FltSubLink **l = linkOf(d, at);
      if (!l) return;
      FltSubLink *old = *l;
      *l = old->next;
      free_e(old, sizeof *old);
      refillSubs(dialog, s, at > 0 ? at - 1 : 0);
      return;
    }
    case IDC_SPF_UP:
    case IDC_SPF_DOWN: {
      const int other = id == IDC_SPF_UP ? sel - 1 : sel + 1;
      // Both ends must exist: Up on row 0 gives other = -1, and Down on the last row makes linkOf
      // return null. The elements are then exchanged while the links stay where they are.
      FltSubLink **a = sel >= 0 && other >= 0 ? linkOf(d, sel) : nullptr, **b = a ? linkOf(d, other) : nullptr;
      if (!a || !b) return;
      FilterElement *t = (*a)->elem;
      (*a)->elem = (*b)->elem;
      (*b)->elem = t;
      refillSubs(dialog, s, other);
      return;
    }
    case IDC_SPF_EDIT: {
      // This edits the element in the list itself, so a confirmed change stays even if the super
      // element's dialog is cancelled. The chain's rows are refilled only on a new name, as an
      // edit does not change the kind.
      FilterElement *e = s->available;
      if (!e) return;
      char before[NAMELEN];
      snprintf(before, sizeof before, "%s", e->head.name);
      EditFilterElement(dialog, e);
      selectAvailable(dialog, s, e->head.name);
      if (strcmp(before, e->head.name) != 0) refillSubs(dialog, s, sel);
      return;
    }
    case IDC_SPF_NEW: {
      SetLibraryDataType(LIB_FILTER_ELEMENTS, 1, 0, nullptr);
      // Set just around the call, so the chooser does not offer the super kind. The new element
      // goes into the list and becomes the available one; it joins the chain only through Add.
      FltMakingSubElement = 1;
      FilterElement *e = NewFilterElement(dialog);
      FltMakingSubElement = 0;
      if (e) selectAvailable(dialog, s, e->head.name);
      return;
    }
    default: return;
  }
}

int SpfOk(void *dialog, SuperFilterDialog *s) {
  return takeElement(dialog, IDC_SPF_NAME, s->ctx, s->oldName,
                     chainLength(chainOf(s)) < 2 ? "A super filter element requires at least 2 sub elements." : nullptr);
}

/* ---- New and Edit ---- */

namespace {

/* Dialog 287 on the context's record over a scratch chain copied from stored (null: empty);
 * on OK a new header with the chain in pool links becomes the record's data. 1 on OK. */
int runSuper(void *owner, FilterDialogContext *ctx, const FltSpf *stored) {
  FltSpf scratch = {};
  scratch.first = stored ? copyChain(stored->first, nullptr) : nullptr;
  ctx->elem->data = &scratch;
  SuperFilterDialog d = {ctx, nullptr, ""};
  const int ok = RunModelDialog(DLG_FLT_SUPER, owner, &d) == 1;
  // Put back before anything else, since scratch lives on this stack frame. On Cancel the record
  // is then as it was.
  ctx->elem->data = const_cast<FltSpf *>(stored);
  if (ok) {
    BlockPool **pool = SidePool(!UseLibraryLists);
    FltSpf *header = static_cast<FltSpf *>(blk_alc(pool, sizeof(FltSpf), "spf"));
    *header = FltSpf{};
    // The links are copied into the pool because the scratch ones are freed below on both paths.
    // The stored header and chain are not changed.
    header->first = copyChain(scratch.first, pool);
    header->n = (int16_t)chainLength(header);
    ctx->elem->data = header;
  }
  freeScratch(scratch.first);
  return ok;
}

int runElement(void *owner, FilterDialogContext *ctx) {
  FilterElementDialog d = {ctx, ""};
  return RunModelDialog(DLG_FLT_ELEMENT, owner, &d) == 1;
}

}  // namespace

FilterElement *NewFilterElement(void *owner) {
  // Built on the stack, so a cancel at any stage leaves the list untouched. InsertElement gets the
  // record's size and the side's pool, and its result is the element callers use.
  FilterElement rec = {};
  rec.area = 1.0f, rec.depth = 0.1f, rec.density = 100.0f;
  FilterDialogContext ctx;
  FilterSideContext(&ctx, &rec);
  FilterChooserForm form;
  FilterChooserOpen(&form, ctx);
  const int chosen = RunModelDialog(DLG_FLT_CHOOSER, owner, &form);
  // Rejects a cancelled chooser as well as a kind that was not offered. A result of 2019 passes as
  // kind 2 when enabled[2] is set.
  if (chosen < FLT_CHOOSER_FIRST || chosen > FLT_CHOOSER_SUPER || !form.enabled[chosen - FLT_CHOOSER_FIRST]) return nullptr;
  rec.kind = (int16_t)(chosen - FLT_CHOOSER_FIRST);
  if (!(rec.kind == FLT_SPF ? runSuper(owner, &ctx, nullptr) : runElement(owner, &ctx))) return nullptr;
  return reinterpret_cast<FilterElement *>(InsertElement(ctx.list, &rec, sizeof rec, SidePool(!UseLibraryLists)));
}

int EditFilterElement(void *owner, FilterElement *stored, int *ok) {
  // Cleared first so that every early return leaves it defined; FilterEditItem passes an
  // uninitialised variable.
  if (ok) *ok = 0;
  if (!stored || stored->kind < 0 || stored->kind >= FLT_KINDS) {
    ShowMessage(WARNING, "Invalid element type ", fmtInt(stored ? stored->kind : -1), "");
    return 0;
  }
  // A shallow copy: its data pointer is the stored element's own, which works because the dialogs
  // replace the data and do not write into it.
  FilterElement copy = *stored;
  FilterDialogContext ctx;
  FilterSideContext(&ctx, &copy);
  const int done = stored->kind == FLT_SPF ? runSuper(owner, &ctx, static_cast<FltSpf *>(stored->data))
                                           : runElement(owner, &ctx);
  if (!done) return 0;
  if (ok) *ok = 1;
  const int moved = ReplaceElement(ctx.list, &stored->head, &copy, sizeof copy);
  // The project's filters of a super element follow its new chain.
  if (!UseLibraryLists && stored->kind == FLT_SPF) FitFiltersOfElement(stored);
  return moved;
}

NamedRecord *FilterNewItem(void *dialog) { return reinterpret_cast<NamedRecord *>(NewFilterElement(dialog)); }

/* The manager refills its list after any confirmed edit. */
int FilterEditItem(void *dialog, NamedRecord *item) {
  int ok;
  EditFilterElement(dialog, reinterpret_cast<FilterElement *>(item), &ok);
  // Returns the OK flag and not the edit's own result, which is 0 for a confirmed edit that kept
  // the name.
  return ok;
}
