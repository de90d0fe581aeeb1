// reaction-dialog: dialog 205's working state (one dialog at a time), the sorted pair list
// and the launchers. Pair edits act on the copy's list; the stored set changes only on OK.
#include "reaction-dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "show-message.h"
#include "wutils.h"

namespace {

// edit points into the ReactionEdit of the launcher that runs the dialog, and current points at a
// node of edit->copy.terms. Whatever unlinks or replaces that node must set current again, as
// ReactionDlgCommand does by refilling the list.
struct ReactionState {
  ReactionEdit *edit;
  KnrTerm *current;
  char oldName[NAMELEN];
} knr;

// Pairs are carved from the side (library or project) whose lists the launchers choose with the
// same flag, so a stored set and its pairs share one side.
BlockPool **pairPool(void) { return SidePool(!UseLibraryLists); }
KnrTerm *newPair(void) { return static_cast<KnrTerm *>(blk_alc(pairPool(), sizeof(KnrTerm), "pkd")); }

// A missing species counts as empty text, so an incomplete pair can still be compared and sorted.
std::string key(const KnrTerm *p) {
  return std::string(p->source ? p->source->head.name : "") + (p->product ? p->product->head.name : "");
}

KnrTerm *pairAt(int line) {
  KnrTerm *p = knr.edit->copy.terms;
  for (int k = 0; p && k < line; k++) p = p->next;
  return p;
}

// With p null, or a species missing in it, the combo falls back to the first species offered; the
// coefficient is 0 when p is null.
void showPair(void *d, const KnrTerm *p) {
  const NamedRecord *first = knr.edit->species ? knr.edit->species->first : nullptr;
  const char *reactant = p && p->source ? p->source->head.name : first ? first->name : "";
  const char *product = p && p->product ? p->product->head.name : first ? first->name : "";
  fFillNameCombo(dlgItem(d, IDC_KNR_REACTANT), first, reactant, 0);
  fFillNameCombo(dlgItem(d, IDC_KNR_PRODUCT), first, product, 0);
  fieldSet(dlgItem(d, IDC_KNR_COEF), fFormatReal(p ? p->coef : 0.0, 6));
}

void enablePairButtons(void *d) {
  int any = knr.edit->copy.terms != nullptr;
  fieldEnable(dlgItem(d, IDC_KNR_REPLACE), any);
  fieldEnable(dlgItem(d, IDC_KNR_DELETE), any);
}

// The combo holds names, not pointers, so the selected text is looked up again in the species
// offered.
Species *comboSpecies(void *d, int id) {
  FieldHandle combo = dlgItem(d, id);
  char name[TEXT_LIST_CHARS] = "";
  int sel = listSelection(combo);
  if (sel >= 0) listText(combo, sel, name, sizeof name);
  return reinterpret_cast<Species *>(FindElement(knr.edit->species ? knr.edit->species->first : nullptr, name));
}

/* A copy of a pair list carved from the pool of the side worked on. */
KnrTerm *copyPairs(const KnrTerm *from) {
  // link is the slot the next copy goes into: first the head, then each copy's next. The order is
  // kept and the first pair needs no case of its own.
  KnrTerm *first = nullptr, **link = &first;
  for (; from; from = from->next) {
    KnrTerm *p = newPair();
    *p = *from;
    // The struct copy brought the source's next along; without this the last copy would run on
    // into the original chain.
    p->next = nullptr;
    *link = p;
    link = &p->next;
  }
  return first;
}

}  // namespace

int CompareReactionPairs(const KnrTerm *a, const KnrTerm *b) {
  int c = strcmp(key(a).c_str(), key(b).c_str());
  if (c) return c < 0 ? -1 : 1;
  // Reached for equal keys: the same two species with 0.5 and 2 give -1, so the smaller
  // coefficient comes first.
  return a->coef < b->coef ? -1 : a->coef > b->coef ? 1 : 0;
}

void InsertReactionPair(KnrTerm **first, KnrTerm *pair) {
  // The <= passes over equal pairs, so a duplicate is kept and lands after its equals: 2 put into
  // 1, 2, 3 (same species) goes between 2 and 3.
  KnrTerm **link = first;
  while (*link && CompareReactionPairs(*link, pair) <= 0) link = &(*link)->next;
  pair->next = *link;
  *link = pair;
}

// Matches by address, not by content, so of two equal pairs the one meant is taken out.
int UnlinkReactionPair(KnrTerm **first, KnrTerm *pair) {
  for (KnrTerm **link = first; *link; link = &(*link)->next)
    if (*link == pair) {
      *link = pair->next;
      pair->next = nullptr;
      return 0;
    }
  return 1;
}

int ReadReactionPair(void *d, KnrTerm *pair) {
  pair->source = comboSpecies(d, IDC_KNR_REACTANT);
  // The product is not looked up once the reactant has failed, so the user gets one warning
  // instead of two.
  pair->product = pair->source ? comboSpecies(d, IDC_KNR_PRODUCT) : nullptr;
  float coef = 0.0f;
  RealEdit e = {dlgItem(d, IDC_KNR_COEF), &coef, 0, UNIT_DIMENSIONLESS};
  fReadRealField(&e, NO_LIMIT, NO_LIMIT, NO_LIMIT);
  pair->coef = coef;
  return !pair->source || !pair->product;
}

KnrTerm *FillReactionPairList(void *d) {
  FieldHandle list = dlgItem(d, IDC_KNR_LIST);
  listReset(list);
  for (KnrTerm *p = knr.edit->copy.terms; p; p = p->next) {
    char line[96];
    snprintf(line, sizeof line, "%16s  %16s  %16.6g", p->source ? p->source->head.name : "",
             p->product ? p->product->head.name : "", (double)p->coef);
    listAdd(list, line);
  }
  listSelect(list, knr.edit->copy.terms ? 0 : -1);
  return knr.edit->copy.terms;
}

KnrTerm *ShowSelectedPair(void *d) {
  KnrTerm *p = pairAt(listSelection(dlgItem(d, IDC_KNR_LIST)));
  if (p) showPair(d, p);
  return p;
}

void ReactionDlgOpen(void *d, ReactionEdit *edit) {
  knr = ReactionState{};
  knr.edit = edit;
  snprintf(knr.oldName, NAMELEN, "%s", edit->copy.head.name);
  fieldSet(dlgItem(d, IDC_KNR_NAME), edit->copy.head.name);
  fieldSet(dlgItem(d, IDC_KNR_DESC), edit->copy.head.desc);
  knr.current = FillReactionPairList(d);
  showPair(d, knr.current);
  enablePairButtons(d);
}

void ReactionDlgSelect(void *d) {
  if (KnrTerm *p = ShowSelectedPair(d)) knr.current = p;
}

void ReactionDlgCommand(void *d, int id) {
  KineticReaction &r = knr.edit->copy;
  if (id == IDC_KNR_ADD) {
    // Read into a local first: a refused entry takes nothing from the pool and leaves the list
    // alone.
    KnrTerm read = {};
    if (ReadReactionPair(d, &read)) return;   // a pair names two species: nothing added
    KnrTerm *p = newPair();
    *p = read;
    InsertReactionPair(&r.terms, p);
    knr.current = FillReactionPairList(d);
  } else if (id == IDC_KNR_REPLACE) {
    if (!knr.current) return;
    KnrTerm read = {};
    if (ReadReactionPair(d, &read)) return;
    // An unchanged entry keeps its node. A changed one is unlinked and inserted anew rather than
    // edited in place, because species and coefficient decide its position.
    if (read.source != knr.current->source || read.product != knr.current->product || read.coef != knr.current->coef) {
      UnlinkReactionPair(&r.terms, knr.current);
      KnrTerm *p = newPair();
      *p = read;
      InsertReactionPair(&r.terms, p);
      ProjectModified = 1;
    }
    // The first pair becomes current after a replace, wherever the new one landed, and the fields
    // are set to it.
    knr.current = FillReactionPairList(d);
    showPair(d, knr.current);
  } else if (id == IDC_KNR_DELETE) {
    if (!knr.current) return;
    if (UnlinkReactionPair(&r.terms, knr.current))
      ShowMessage(WARNING, "Failed to delete kinetic reaction pair.", "");
    knr.current = FillReactionPairList(d);
  } else {
    return;
  }
  enablePairButtons(d);
}

void ReactionDlgDescLeft(void *d) {
  char text[DESCLEN];
  fieldGet(dlgItem(d, IDC_KNR_DESC), text, LIB_DESC_EDIT + 1);
  snprintf(knr.edit->copy.head.desc, DESCLEN, "%s", text);
}

int ReactionDlgOk(void *d) {
  KineticReaction &r = knr.edit->copy;
  char name[NAMELEN];
  if (TakeCheckedName(d, IDC_KNR_NAME, knr.edit->list, knr.oldName, name)) return 0;
  if (!r.terms) {
    ShowMessage(WARNING, "No reactions defined.\nEither Cancel or define reactions.", "");
    return 0;
  }
  // Stored after both checks, so a refused OK leaves the copy's name as it was.
  snprintf(r.head.name, NAMELEN, "%s", name);
  FlattenLines(r.head.desc);
  ProjectModified = 1;
  return 1;
}

KineticReaction *NewKineticReaction(void *owner) {
  ReactionEdit e = {};
  e.list = SideList(LIB_REACTIONS, !UseLibraryLists);
  e.species = SideList(LIB_SPECIES, !UseLibraryLists);
  if (RunModelDialog(DLG_REACTIONS, owner, &e) != 1) return nullptr;
  // The pairs already lie in the pool passed here, so the new set can go on pointing at them.
  return reinterpret_cast<KineticReaction *>(InsertElement(e.list, &e.copy, sizeof e.copy, pairPool()));
}

int EditKineticReaction(void *owner, KineticReaction *reaction) {
  if (!reaction) return 0;
  ReactionEdit e = {*reaction, SideList(LIB_REACTIONS, !UseLibraryLists), SideList(LIB_SPECIES, !UseLibraryLists)};
  // The struct copy above still shares the stored set's chain. It needs its own before the dialog
  // runs, or Add and Delete would relink the stored pairs even on Cancel.
  e.copy.terms = copyPairs(reaction->terms);
  if (RunModelDialog(DLG_REACTIONS, owner, &e) != 1) return 0;
  return ReplaceElement(e.list, &reaction->head, &e.copy, sizeof e.copy);
}
