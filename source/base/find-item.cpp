// find-item: the level walk that locates an item's icons. Levels go from the bottom up and
// each level's icons in list order (the building check stores the current level's cells
// into its list first, so the lists are the whole sketch).
#include "find-item.h"

#include "error-trap.h"
#include "prj-read.h"

FoundItem *FindList;

enum { PATH_AHS_PATHS = 0x10 | 0x20 | 0x40, ZONE_AHS = 0x08, ICON_AHS = 130 };

static bool kindIn(int k, int lo, int hi) { return k >= lo && k <= hi; }

/* 1 when the icon stands for item nr of the kind (table of the Find kinds). */
static bool standsFor(const SketchIcon *ic, int32_t nr, int kind) {
  int k = ic->kind;
  switch (kind) {
  case FIND_AHS: return k == ICON_AHS && ic->nr == nr;
  case FIND_PATH: return (kindIn(k, 23, 41) || kindIn(k, 43, 129)) && ic->nr == nr;
  case FIND_JUNCTION: return kindIn(k, 158, 167) && ic->nr == nr;
  case FIND_DUCT: {
    if (kindIn(k, 154, 157)) return ic->nr == nr;
    if (k != 160 && k != 161 && k != 164) return false;
    // A junction icon stands for the duct segment its junction leads to.
    for (int32_t i = 1; i <= JctLst.count; i++) {
      Junction *j = ListedItem(JctLst, i);
      if (j && j->nr == ic->nr) return j->dct && j->dct->nr == nr;
    }
    return false;
  }
  case FIND_OCCUPANT: return k == 131 && ic->nr == nr;
  case FIND_SOURCE: return k == 133 && ic->nr == nr;
  case FIND_NOTE: return k == 42 && ic->nr == nr;
  case FIND_CONTROL: {
    if (!kindIn(k, 181, 189)) return false;
    if (ic->nr == nr) return true;
    if (k != 187 || nr <= ic->nr) return false;
    // A super node stands for its sub-nodes, the nodes numbered after it.
    ControlNode *n = ListedItem(CtLst, ic->nr);
    const CtrlSup *d = n && n->kind == CTRL_SUP ? static_cast<const CtrlSup *>(n->data) : nullptr;
    return d && d->se && nr <= ic->nr + d->se->nn;
  }
  case FIND_ZONE: {
    if ((k == 5 || k == 6) && ic->nr == nr) return true;
    if (k != ICON_AHS) return false;
    Zone *z = ListedItem(ZnLst, nr);
    SimpleAhs *a = ListedItem(AhsLst, ic->nr);
    return z && (z->f & ZONE_AHS) && a && (a->zr == nr || a->zs == nr);
  }
  }
  return false;
}

static FoundItem *newFound(const SketchIcon *ic, Level *lev) {
  ProjectPool();
  FoundItem *f = static_cast<FoundItem *>(blk_alc(&PrjPool, sizeof(FoundItem), "find item"));
  f->next = nullptr;
  f->col = ic->col;
  f->row = ic->row;
  f->level = lev;
  return f;
}

static FoundItem *firstIcon(int32_t nr, int kind) {
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next)
      if (standsFor(ic, nr, kind)) return newFound(ic, lev);
  return nullptr;
}

FoundItem *FindItemByNumber(int32_t nr, int kind) {
  switch (kind) {
  case FIND_PATH: {
    FlowPath *p = ListedItem(PthLst, nr);
    if (!p) return nullptr;
    if (!(p->f & PATH_AHS_PATHS)) return firstIcon(nr, FIND_PATH);
    // A system's own paths have no icon: its AHS icon stands for them.
    int32_t ahs = 0;
    for (int32_t i = 1; i <= AhsLst.count && !ahs; i++) {
      SimpleAhs *a = ListedItem(AhsLst, i);
      if (a && (a->pr == nr || a->px == nr || a->ps == nr)) ahs = i;
    }
    return firstIcon(ahs, FIND_AHS);
  }
  case FIND_AHS:
  case FIND_CONTROL:
  case FIND_JUNCTION:
  case FIND_DUCT:
  case FIND_OCCUPANT:
  case FIND_SOURCE:
  case FIND_ZONE:
  case FIND_NOTE: return firstIcon(nr, kind);
  }
  errorReport(FATAL, "SrchDlg", __LINE__, "invalid type for FindItemByNumber", "");
  return nullptr;
}

void FindItemsByNumber(int32_t nr, int kind) {
  if (kind != FIND_CONTROL && kind != FIND_ZONE) {
    errorReport(FATAL, "SrchDlg", __LINE__, "invalid type for FindItemsByNumber", "");
    return;
  }
  for (Level *lev = LevFirst; lev; lev = lev->next)
    for (const SketchIcon *ic = lev->icons; ic; ic = ic->next) {
      if (!standsFor(ic, nr, kind)) continue;
      FoundItem *f = newFound(ic, lev);
      f->next = FindList;
      FindList = f;
    }
}
