// cse-kinds: kind table, defaults, chooser rules, New and Edit of source/sink elements.
#include "cse-kinds.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "cse-dialogs.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "heap.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "show-message.h"

int CseMakingSubElement = 0;
int CseChooserRemembered = CSE_CHOOSER_FIRST;

NamedList *CseSideSpecies(void) { return SideList(LIB_SPECIES, !UseLibraryLists); }
NamedList *CseSideList(void) { return SideList(LIB_SOURCE_ELEMENTS, !UseLibraryLists); }

void CseDefaults(int kind, CseParams *d) {
  memset(d, 0, sizeof *d);
  if (kind == CSE_KIND_PLM) {
    d->f[PLM_A] = 1.0f, d->f[PLM_B] = 1.0f, d->f[PLM_TP] = 1.0f;
    d->s[PLM_UE] = CSE_UNIT_MG_PER_H, d->s[PLM_UTP] = CSE_UNIT_HOURS;
  } else if (kind == CSE_KIND_PKM) {
    d->f[PKM_A] = 2.7777799e-10f, d->f[PKM_B] = 1.0f, d->f[PKM_TP] = 1.0f;   // 1 mg/h
    d->s[PKM_UTP] = CSE_UNIT_HOURS, d->s[PKM_UA] = CSE_UNIT_MG_PER_H;
  }
}

/* ---- the chooser ---- */

void CseChooserOpen(void *dialog, const SourceSinkElement *preselect) {
  for (int id = CSE_CHOOSER_FIRST; id <= CSE_CHOOSER_LAST; id++)
    fieldEnable(dlgItem(dialog, id), id != CSE_CHOOSER_SUPER || !CseMakingSubElement);
  int id = preselect ? CSE_CHOOSER_FIRST + preselect->kind : CseChooserRemembered;
  // "sxd" and "dxd" (and a damaged kind) have no radio: OK would leave without a kind.
  if (id < CSE_CHOOSER_FIRST || id > CSE_CHOOSER_LAST) id = CSE_CHOOSER_FIRST;
  if (preselect) CseChooserRemembered = id;
  if (id == CSE_CHOOSER_SUPER && CseMakingSubElement) id = CSE_CHOOSER_FIRST;
  for (int r = CSE_CHOOSER_FIRST; r <= CSE_CHOOSER_LAST; r++) fieldCheck(dlgItem(dialog, r), r == id);
}

int CseChooserOk(void *dialog) {
  int checked = 0;
  for (int id = CSE_CHOOSER_FIRST; id <= CSE_CHOOSER_LAST; id++)
    if (fieldChecked(dlgItem(dialog, id))) checked = id;
  if (!checked) return 0;
  CseChooserRemembered = checked;
  ProjectModified = 1;
  return checked;
}

/* ---- handlers ---- */

namespace {

BlockPool **sidePool() { return SidePool(!UseLibraryLists); }

/* The kind's model dialog on the copy; the current species of unit conversion is the
 * caller's again afterwards. Refused before the dialog when the side has no species. */
int runModel(SourceSinkElement *copy, NamedList *list, void *owner) {
  CseDialogContext ctx = {copy, list, CseSideSpecies()};
  if (!ctx.species || !ctx.species->first) {
    ShowMessage(WARNING, "No Species defined", "");
    return 0;
  }
  const Species *current = unitSpecies;
  const int ended = RunModelDialog(CseForms[copy->kind].dialog, owner, &ctx);
  unitSpecies = current;
  return ended == 1;
}

/* New: the defaults in a local block, the dialog, and on OK the block in the side's pool.
 * (A library element's data in the project pool would go with the next project.) */
int newModelData(SourceSinkElement *copy, NamedList *list, void *owner) {
  CseParams block;
  CseDefaults(copy->kind, &block);
  copy->data = &block;
  copy->spcs = nullptr;
  if (!runModel(copy, list, owner)) {
    copy->data = nullptr;
    return 0;
  }
  void *stored = blk_alc(sidePool(), (size_t)CseKindHandlers[copy->kind].size, "cse");
  memcpy(stored, &block, sizeof block);
  copy->data = stored;
  return 1;
}
int editModelData(SourceSinkElement *copy, NamedList *list, void *owner) { return runModel(copy, list, owner); }

/* The sub-elements of a chain, copied in order: into scratch nodes (pool null) or into
 * nodes of the pool. */
CseSubLink *copyChain(const CseSubLink *from, BlockPool **pool) {
  CseSubLink *first = nullptr, **tail = &first;
  for (const CseSubLink *s = from; s; s = s->next) {
    CseSubLink *n = static_cast<CseSubLink *>(pool ? blk_alc(pool, sizeof *n, "cse_sll") : alc_e(sizeof *n, "CSE_SLL"));
    n->elem = s->elem;
    n->next = nullptr;
    *tail = n;
    tail = &n->next;
  }
  return first;
}

/* The super dialog on the copy, whose data is a scratch header over a scratch chain; on OK
 * the chain goes into nodes of the side's pool under the stored header (edit) or a new
 * one (new). 1 on OK. */
int runSuper(SourceSinkElement *copy, NamedList *list, void *owner, CseSup *stored) {
  CseSup scratch = {};
  scratch.first = stored ? copyChain(stored->first, nullptr) : nullptr;
  copy->data = &scratch;
  copy->spcs = nullptr;
  CseDialogContext ctx = {copy, list, CseSideSpecies()};
  const int ok = RunModelDialog(DLG_CSE_SUPER, owner, &ctx) == 1;
  copy->data = stored;
  if (ok) {
    CseSup *header = stored ? stored : static_cast<CseSup *>(blk_alc(sidePool(), sizeof(CseSup), "cse"));
    header->first = copyChain(scratch.first, sidePool());
    int16_t n = 0;
    for (CseSubLink *l = header->first; l; l = l->next) n++;
    header->n = n;
    copy->data = header;
    copy->kind = CSE_KIND_SUP;
  }
  for (CseSubLink *l = scratch.first; l;) {
    CseSubLink *next = l->next;
    free_e(l, sizeof *l);
    l = next;
  }
  return ok;
}

int newSuperData(SourceSinkElement *copy, NamedList *list, void *owner) { return runSuper(copy, list, owner, nullptr); }
int editSuperData(SourceSinkElement *copy, NamedList *list, void *owner) {
  return runSuper(copy, list, owner, static_cast<CseSup *>(copy->data));
}

}  // namespace

#define MODEL {(int32_t)sizeof(CseParams), newModelData, editModelData}
const CseKindHandler CseKindHandlers[CSE_EDITOR_KINDS] = {
    MODEL, MODEL, MODEL, MODEL, MODEL, MODEL, MODEL, MODEL, MODEL, {0, newSuperData, editSuperData}, MODEL, MODEL,
};
#undef MODEL

/* ---- New and Edit ---- */

SourceSinkElement *NewSourceSinkElement(void *owner) {
  const int chosen = RunModelDialog(DLG_CSE_CHOOSER, owner, nullptr);
  if (chosen < CSE_CHOOSER_FIRST || chosen > CSE_CHOOSER_LAST) return nullptr;
  NamedList *list = CseSideList();
  SourceSinkElement copy = {};
  copy.kind = (int16_t)(chosen - CSE_CHOOSER_FIRST);
  if (!CseKindHandlers[copy.kind].newHandler(&copy, list, owner)) return nullptr;
  return reinterpret_cast<SourceSinkElement *>(InsertElement(list, &copy, sizeof copy, sidePool()));
}

int EditSourceSinkElement(void *owner, SourceSinkElement *stored, int *ok) {
  if (ok) *ok = 0;
  if (!stored || stored->kind < 0 || stored->kind >= CSE_EDITOR_KINDS || !stored->data) {
    char kind[16];
    snprintf(kind, sizeof kind, "%d", stored ? stored->kind : -1);
    ShowMessage(WARNING, "Invalid element type ", kind, "");
    return 0;
  }
  NamedList *list = CseSideList();
  SourceSinkElement copy = *stored;
  const CseKindHandler &h = CseKindHandlers[stored->kind];
  if (stored->kind == CSE_KIND_SUP) {
    if (!h.editHandler(&copy, list, owner)) return 0;
  } else {
    // The scratch block is the kind's own size: no kind can outgrow it.
    CseParams scratch;
    static_assert(sizeof scratch >= sizeof(CseParams), "the edit buffer holds every kind's block");
    memcpy(&scratch, stored->data, (size_t)h.size);
    copy.data = &scratch;
    if (!h.editHandler(&copy, list, owner)) return 0;
    memcpy(stored->data, &scratch, (size_t)h.size);
    copy.data = stored->data;
  }
  if (ok) *ok = 1;
  return ReplaceElement(list, &stored->head, &copy, sizeof copy);
}

NamedRecord *CseNewItem(void *dialog) { return reinterpret_cast<NamedRecord *>(NewSourceSinkElement(dialog)); }
/* The manager refills its list and marks its side changed after any confirmed edit. */
int CseEditItem(void *dialog, NamedRecord *item) {
  int ok;
  EditSourceSinkElement(dialog, reinterpret_cast<SourceSinkElement *>(item), &ok);
  return ok;
}

void InstallCseCallbacks(void) {
  LibraryItemDialogs[LIB_SOURCE_ELEMENTS].NewItem = CseNewItem;
  LibraryItemDialogs[LIB_SOURCE_ELEMENTS].EditItem = CseEditItem;
}
