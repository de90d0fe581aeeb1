// find-dialog: the Find tool's searches and its step through the found icons. Number and
// name searches walk the levels' icon lists, so the current level's cells are stored into
// its list before a search; the search of undefined icons reads the current level's cells
// themselves, where an icon's number is the one the user sees.
#include "find-dialog.h"

#include <cstring>

#include "levels.h"
#include "ports.h"
#include "prj-read.h"
#include "sketch-grid.h"
#include "values-file.h"

// Builds the list of found icons and steps through it. FindStep is the entry: if searchNeeded is
// set it empties the list, stores the current level's cells and runs one search chosen by kind and
// method, then clears the flag; NextFoundItem afterwards moves current along the list and from its
// end back to the head. prepend puts new items at the front, so what it added last is shown first.
// Items made here come from the project pool and are dropped by clearing the list's head, not
// freed one by one.
const char FindKindNames[FIND_KIND_COUNT][16] = {"AHS",        "Airflow Path", "Control Node", "Duct Junction",
                                                 "Duct Segment", "Occupant",   "Source/Sink",  "Undefined",
                                                 "Zone",       "Annotation"};

// searchNeeded starts at 1, so the first step searches, here for item number 1 of kind 0.
FindStateT FindState = {0, FIND_BY_NUMBER, 1, 0, 1, nullptr};

namespace {

enum { CTRL_KIND_CVF = 3, CTRL_KIND_DVF = 4, ICON_CTRL_VALUE = 185 };

void prepend(FoundItem *f) {
  // A lookup by number may give no item. The item's next is overwritten, so this takes a single
  // item, not a chain.
  if (!f) return;
  f->next = FindList;
  FindList = f;
}

FoundItem *newFoundAt(int col, int row, Level *lev) {
  ProjectPool();
  FoundItem *f = static_cast<FoundItem *>(blk_alc(&PrjPool, sizeof(FoundItem), "find item"));
  f->next = nullptr;
  f->col = col;
  f->row = row;
  f->level = lev;
  return f;
}

bool contains(const char *name, const char *text) { return strstr(name, text) != nullptr; }

bool kindIn(int k, int lo, int hi) { return k >= lo && k <= hi; }

/* Icons that never stand for an item: empty, ambient, walls and their line pieces. */
bool neverUndefined(int k) {
  return k == 0 || k == 7 || kindIn(k, 11, 22) || k == 145 || k == 146 || k == 151 || kindIn(k, 177, 180);
}

/* A control value node whose value name its file's header lacks. */
bool valueNameMissing(int32_t nr) {
  ControlNode *n = ListedItem(CtLst, nr);
  // A node without data or of another kind has no value name to check and does not count as
  // missing.
  if (!n || (n->kind != CTRL_KIND_CVF && n->kind != CTRL_KIND_DVF) || !n->data) return false;
  const CdvfHeader *h = n->kind == CTRL_KIND_DVF ? &ProjectDvfHeader : &ProjectCvfHeader;
  return CdvfNameMissing(h, static_cast<const CtrlCdv *>(n->data)->name) != 0;
}

void undefinedOnCurrent(Level *lev) {
  const CellSet &s = SketchGrid.cur;
  for (int r = 1; r < SketchGrid.rows; r++)
    for (int c = 1; c < SketchGrid.cols; c++) {
      int k = s.sketch(r, c), d = s.ducts(r, c), l = s.links(r, c);
      bool plain = k == 0 || k == 7 || kindIn(k, 11, 22);
      // A cell's paths number belongs to the sketch icon when there is one; a duct icon is judged
      // by it only on a cell that is empty, ambient or wall. Control icons have their own number
      // in ctrls and are tested on their own.
      bool found = (!plain && s.paths(r, c) <= 0) || (plain && kindIn(d, 154, 164) && s.paths(r, c) <= 0) ||
                   (kindIn(l, 181, 187) && s.ctrls(r, c) <= 0);
      if (found) prepend(newFoundAt(c, r, lev));
      if (l == ICON_CTRL_VALUE && valueNameMissing(s.ctrls(r, c))) prepend(newFoundAt(c, r, lev));
    }
}

}  // namespace

void FindByName(int kind, const char *text) {
  switch (kind) {
  case FIND_AHS:
    for (int32_t i = 1; i <= AhsLst.count; i++)
      if (SimpleAhs *a = ListedItem(AhsLst, i))
        if (contains(a->head.name, text)) prepend(FindItemByNumber(i, FIND_AHS));
    break;
  case FIND_CONTROL:
    // FindItemsByNumber adds to FindList itself, so nothing is prepended here as it is for the
    // kinds looked up with FindItemByNumber.
    for (int32_t i = 1; i <= CtLst.count; i++)
      if (ControlNode *n = ListedItem(CtLst, i))
        if (contains(n->name, text)) FindItemsByNumber(i, FIND_CONTROL);
    break;
  case FIND_ZONE:
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (Zone *z = ListedItem(ZnLst, i))
        if (contains(z->name, text)) FindItemsByNumber(i, FIND_ZONE);
    break;
  case FIND_NOTE:
    for (int32_t i = 1; i <= NtLst.count; i++)
      if (Note *n = ListedItem(NtLst, i))
        if (contains(n->text, text)) prepend(FindItemByNumber(i, FIND_NOTE));
    break;
  }
}

void FindUndefinedIcons(void) {
  for (Level *lev = LevFirst; lev; lev = lev->next) {
    if (lev == Levels.current && SketchGrid.cur.sketch) {
      undefinedOnCurrent(lev);
      // Its icon list is left out, since reading it too would find the same icons a second time.
      continue;
    }
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if (!neverUndefined(ic->kind) && ic->nr <= 0) prepend(newFoundAt(ic->col, ic->row, lev));
      if (ic->kind == ICON_CTRL_VALUE && valueNameMissing(ic->nr)) prepend(newFoundAt(ic->col, ic->row, lev));
    }
  }
}

int32_t FindKindCount(int kind) {
  switch (kind) {
  case FIND_AHS: return AhsLst.count;
  case FIND_PATH: return PthLst.count;
  case FIND_CONTROL: return CtLst.count;
  case FIND_JUNCTION: return JctLst.count;
  case FIND_DUCT: return DctLst.count;
  case FIND_OCCUPANT: return PxLst.count;
  case FIND_SOURCE: return CssLst.count;
  case FIND_ZONE: return ZnLst.count;
  case FIND_NOTE: return NtLst.count;
  }
  return 0;
}

int FindKindHasNames(int kind) {
  return kind == FIND_AHS || kind == FIND_CONTROL || kind == FIND_ZONE || kind == FIND_NOTE;
}

void FindKindItemNames(int kind, void (*add)(const char *name, void *ctx), void *ctx) {
  switch (kind) {
  case FIND_AHS:
    for (int32_t i = 1; i <= AhsLst.count; i++)
      if (SimpleAhs *a = ListedItem(AhsLst, i)) add(a->head.name, ctx);
    break;
  case FIND_CONTROL:
    for (int32_t i = 1; i <= CtLst.count; i++)
      if (ControlNode *n = ListedItem(CtLst, i))
        if (strcmp(n->name, "<none>") != 0) add(n->name, ctx);
    break;
  case FIND_ZONE:
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (Zone *z = ListedItem(ZnLst, i)) add(z->name, ctx);
    break;
  case FIND_NOTE:
    for (int32_t i = 1; i <= NtLst.count; i++)
      if (Note *n = ListedItem(NtLst, i))
        if (strcmp(n->text, "<none>") != 0) add(n->text, ctx);
    break;
  }
}

FoundItem *NextFoundItem(void) {
  FoundItem *c = FindState.current;
  // With items A, B and C the steps from null give A, B, C, then A again; an empty list gives
  // null.
  FindState.current = c && c->next ? c->next : FindList;
  return FindState.current;
}

FoundItem *FindStep(const char *nameText) {
  if (FindState.searchNeeded) {
    // Emptied before the search, because the searches add to whatever FindList holds.
    FindList = nullptr;
    FindState.current = nullptr;
    // Must come before the searches that read icon lists; changes made in the cells would be
    // missed otherwise.
    if (Levels.current) StoreLevelIcons(Levels.current);
    const int kind = FindState.kind;
    if (kind == FIND_UNDEFINED) FindUndefinedIcons();
    else if (FindState.method == FIND_BY_NAME) FindByName(kind, nameText ? nameText : "");
    else if (kind == FIND_CONTROL || kind == FIND_ZONE) FindItemsByNumber(FindState.number, kind);
    else FindList = FindItemByNumber(FindState.number, kind);
    FindState.searchNeeded = 0;
  }
  return NextFoundItem();
}

void ResetFindDialog(int reinit) {
  FindList = nullptr;
  FindState.current = nullptr;
  // With the list gone, the next step has to search again rather than find nothing.
  FindState.searchNeeded = 1;
  if (reinit) windowEvents.findReinit();
}

void FillFindNames(void) {
  windowEvents.findFillNames(FindState.kind);
}
