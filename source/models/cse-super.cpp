// cse-super: the super source/sink dialog's rules.
#include "cse-super.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "heap.h"
#include "item-dialogs.h"
#include "library-manager.h"
#include "show-message.h"

namespace {

// The cast looks at no kind, so e must be a super element whose data is a CseSup, or null. A null
// result is handled by chainLength and FillSubElementList.
CseSup *chainOf(const SourceSinkElement *e) { return static_cast<CseSup *>(e->data); }
NamedRecord *listFirst(const CseSuperState *s) { return s->ctx.list ? s->ctx.list->first : nullptr; }

int chainLength(const CseSup *d) {
  int n = 0;
  for (const CseSubLink *l = d ? d->first : nullptr; l; l = l->next) n++;
  return n;
}

const char *modelName(int kind) { return kind >= 0 && kind < CSE_EDITOR_KINDS ? CseForms[kind].model : ""; }

/* The available list again, the element named selected and made current. */
void refillAvailable(void *dialog, CseSuperState *s, const char *name) {
  // Refilling moves the selection, so the chosen handler is run by hand to bring s->available, the
  // Edit button and the detail fields back in step with the list.
  FillAvailableCseList(dlgItem(dialog, IDC_CSUP_AVAILABLE), listFirst(s), name);
  CseSuperAvailableChosen(dialog, s);
}

}  // namespace

void FillSubElementList(void *dialog, const SourceSinkElement *elem, int select) {
  FieldHandle list = dlgItem(dialog, IDC_CSUP_LIST);
  listReset(list);
  int n = 0;
  for (const CseSubLink *l = chainOf(elem) ? chainOf(elem)->first : nullptr; l; l = l->next, n++) {
    char line[TEXT_LIST_CHARS];
    // A link without an element still gets a line. Line numbers therefore equal chain positions,
    // which Remove counts on.
    snprintf(line, sizeof line, "%16s  %s", l->elem ? l->elem->head.name : "", l->elem ? modelName(l->elem->kind) : "");
    listAdd(list, line);
  }
  // A select outside the chain falls back to the first line: with 3 links, select 5 gives 0. An
  // empty chain gives -1, which also disables Remove.
  const int line = select >= 0 && select < n ? select : n > 0 ? 0 : -1;
  listSelect(list, line);
  fieldEnable(dlgItem(dialog, IDC_CSUP_REMOVE), line >= 0);
}

int FillAvailableCseList(FieldHandle list, const NamedRecord *first, const char *name) {
  listReset(list);
  int n = 0, sel = 0;
  for (const NamedRecord *r = first; r; r = r->next) {
    // Skipped records don't advance n, so sel is a row of the list and not a position in the chain
    // of records: for super, A, B the row of B is 1.
    if (reinterpret_cast<const SourceSinkElement *>(r)->kind == CSE_KIND_SUP) continue;
    listAdd(list, r->name);
    if (name && strcmp(r->name, name) == 0) sel = n;
    n++;
  }
  listSelect(list, n > 0 ? sel : -1);
  return n;
}

void CseSuperOpen(void *dialog, CseSuperState *s) {
  SourceSinkElement *e = s->ctx.elem;
  snprintf(s->oldName, sizeof s->oldName, "%s", e->head.name);
  fieldSet(dlgItem(dialog, IDC_CSE_NAME), e->head.name);
  fieldSet(dlgItem(dialog, IDC_CSE_DESC), e->head.desc);
  FillSubElementList(dialog, e, 0);
  s->available = nullptr;
  refillAvailable(dialog, s, nullptr);
}

void CseSuperAvailableChosen(void *dialog, CseSuperState *s) {
  FieldHandle list = dlgItem(dialog, IDC_CSUP_AVAILABLE);
  const int sel = listSelection(list);
  s->available = nullptr;
  if (sel >= 0) {
    // The row is turned into a record by its name, because the rows leave out super elements and
    // so don't match record positions.
    char name[TEXT_LIST_CHARS] = "";
    listText(list, sel, name, sizeof name);
    s->available = reinterpret_cast<SourceSinkElement *>(FindElement(listFirst(s), name));
  }
  const SourceSinkElement *a = s->available;
  fieldEnable(dlgItem(dialog, IDC_CSUP_EDIT), a != nullptr);
  fieldSet(dlgItem(dialog, IDC_CSUP_MODEL), a ? modelName(a->kind) : "");
  fieldSet(dlgItem(dialog, IDC_CSUP_ELEM_DESC), a ? a->head.desc : "");
  fieldSet(dlgItem(dialog, IDC_CSUP_SPECIES), a && a->spcs ? a->spcs->head.name : "");
}

void CseSuperLineChosen(void *dialog, CseSuperState *) {
  fieldEnable(dlgItem(dialog, IDC_CSUP_REMOVE), listSelection(dlgItem(dialog, IDC_CSUP_LIST)) >= 0);
}

void CseSuperDescLeft(void *dialog, CseSuperState *s) {
  TakeDescription(dialog, IDC_CSE_DESC, s->ctx.elem->head.desc);
}

void CseSuperCommand(void *dialog, CseSuperState *s, int id) {
  SourceSinkElement *e = s->ctx.elem;
  CseSup *d = chainOf(e);
  const int line = listSelection(dlgItem(dialog, IDC_CSUP_LIST));
  switch (id) {
    case IDC_CSUP_ADD: {
      if (!s->available || !d) return;
      CseSubLink **tail = &d->first;
      // One walk does two jobs: it stops on a sub-element of the same name, and otherwise leaves
      // tail at the null pointer that ends the chain. For an empty chain that is d->first itself,
      // so the store below needs no special case.
      for (; *tail; tail = &(*tail)->next)
        if ((*tail)->elem && strcmp((*tail)->elem->head.name, s->available->head.name) == 0) return;
      CseSubLink *n = static_cast<CseSubLink *>(alc_e(sizeof *n, "CSE_SLL"));
      n->next = nullptr;
      n->elem = s->available;
      *tail = n;
      FillSubElementList(dialog, e, chainLength(d) - 1);
      return;
    }
    case IDC_CSUP_REMOVE: {
      if (!d || line < 0) return;
      // Holding the address of the pointer lets the first link be unhooked in the same way as a
      // later one.
      CseSubLink **l = &d->first;
      for (int i = 0; *l && i < line; i++) l = &(*l)->next;
      if (!*l) return;
      CseSubLink *old = *l;
      *l = old->next;
      // Only the link is freed; the element it names stays in the element list.
      free_e(old, sizeof *old);
      FillSubElementList(dialog, e, line > 0 ? line - 1 : 0);
      return;
    }
    case IDC_CSUP_NEW: {
      SetLibraryDataType(LIB_SOURCE_ELEMENTS, 0, 0, nullptr);
      // The flag is up just for the duration of this call and must be cleared whether or not an
      // element was made.
      CseMakingSubElement = 1;
      SourceSinkElement *made = NewSourceSinkElement(dialog);
      CseMakingSubElement = 0;
      if (made) refillAvailable(dialog, s, made->head.name);
      return;
    }
    case IDC_CSUP_EDIT: {
      SourceSinkElement *a = s->available;
      if (!a) return;
      // The name is copied because the edit can change it in place. After a rename the sub-element
      // lines would show the old name, so they are rebuilt with the same line selected.
      char before[NAMELEN];
      snprintf(before, sizeof before, "%s", a->head.name);
      EditSourceSinkElement(dialog, a);
      refillAvailable(dialog, s, a->head.name);
      if (strcmp(before, a->head.name) != 0) FillSubElementList(dialog, e, line);
      return;
    }
    default:
      return;
  }
}

int CseSuperOk(void *dialog, CseSuperState *s) {
  SourceSinkElement *e = s->ctx.elem;
  char name[NAMELEN];
  if (TakeCheckedName(dialog, IDC_CSE_NAME, s->ctx.list, s->oldName, name)) return 0;
  // The name is stored before the count is tested, so a dialog kept open by the count already has
  // the new name in e, while s->oldName is still the one from opening.
  snprintf(e->head.name, NAMELEN, "%s", name);
  if (chainLength(chainOf(e)) < 2) {
    ShowMessage(WARNING, "A super source element requires at least 2 sub elements.", "");
    return 0;
  }
  FlattenLines(e->head.desc);
  ProjectModified = 1;
  return 1;
}
