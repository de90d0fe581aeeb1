// level-edit: deleting and pasting levels, relinking a level's items, the completion of a
// level command and the Level Data replace.
#include "level-edit.h"

#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "CUTILS.h"
#include "ahs.h"
#include "check-ports.h"
#include "check-problems.h"
#include "css-list.h"
#include "ducts.h"
#include "editor-services.h"
#include "error-trap.h"
#include "find-dialog.h"
#include "icon-clipboard.h"
#include "item-links.h"
#include "levels.h"
#include "notes.h"
#include "paths.h"
#include "placed-lists.h"
#include "ports.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "zones.h"

static int ask(const char *q) { return prompts.ask(ASK_YES_NO, q); }

/* ---- delete ---- */

/* Phantom zones of the level above that stand for a zone of the current level (step 1 of
 * the deletion); with convert set they become undefined zone icons. */
static int phantomsAbove(int convert) {
  Level *up = Levels.current->next;
  if (!up || !SketchGrid.cur.zones) return 0;
  CellSet &s = SketchGrid.cur;
  int n = 0;
  for (SketchIcon *ic = up->icons; ic; ic = ic->next) {
    // Icons outside the grid are skipped because their position indexes the cell layers below.
    if (ic->kind != IK_PHANTOM || ic->row < 0 || ic->row >= SketchGrid.rows || ic->col < 0 ||
        ic->col >= SketchGrid.cols)
      continue;
    int32_t nr = ic->nr;
    bool depends = false;
    // A phantom without a number of its own is judged by the zone lying under it on the current
    // level.
    if (nr == -2) {
      int32_t z = s.zones(ic->row, ic->col);
      nr = z;
      if (z == -2 || z == 0) depends = true;
      // Its number is already -2, so only the kind has to change.
      if (convert && ic->nr == -2) {
        ic->kind = IK_ZONE;
        continue;
      }
    }
    // The zone's icon itself must be on this level. If the current level merely has a phantom of
    // zone 7, the phantom of 7 above it does not depend on this level and stays.
    for (int r = 0; r < SketchGrid.rows && !depends; r++)
      for (int c = 0; c < SketchGrid.cols; c++)
        if (s.sketch(r, c) == IK_ZONE && s.zones(r, c) == nr) {
          depends = true;
          break;
        }
    if (depends) n++;
    if (convert && depends) {
      ic->kind = IK_ZONE;
      ic->nr = -2;
    }
  }
  return n;
}

int DeleteLevel(void) {
  Level *l = Levels.current;
  if (!l) return 0;
  char q[200];
  int n = phantomsAbove(0);
  if (n > 0) {
    snprintf(q, sizeof q, "Delete this level and convert \nthe %d phantom zone(s) above \nit to undefined zone(s)?", n);
    if (!ask(q)) return 0;
    phantomsAbove(1);
  } else {
    snprintf(q, sizeof q, "Delete current level '%s'?", l->name);
    if (!ask(q)) return 0;
  }
  // The release loop walks the icon list and not the cells, so the cells are written back to the
  // list first.
  StoreLevelIcons(l);
  for (SketchIcon *ic = l->icons; ic; ic = ic->next) {
    // Undefined and ambient icons own no record. A phantom passes through with a positive number
    // but frees nothing, since its zone belongs to another level's icon.
    if (ic->nr <= 0) continue;
    uint16_t f = IconKindFlags[ic->kind];
    // The system test comes before the path flag so that a system's number never reaches FreePath.
    if (ic->kind == IK_AHS) DeleteAhs(ic->nr);
    else if (f & ICON_PATH) FreePath(ic->nr);
    else if (f & ICON_SOURCE) FreeSourceSink(ic->nr);
    else if (f & ICON_DUCT_SEGMENT) FreeDuct(ic->nr);
    else if (f & ICON_JUNCTION) FreeJunction(ic->nr);
    else if (ic->kind == IK_ZONE) FreeZone(ic->nr);
    else if (ic->kind == IK_NOTE) FreeNote(ic->nr);
  }
  FreeLevelIcons(l->icons);
  l->icons = nullptr;
  checkPort.dropLevel(l);
  // The Find tools hold level pointers of their last search; this record is reused.
  ResetFindDialog(0);
  // A pending move from this level has nowhere to come from.
  if (IconClipboard.cut && IconClipboard.level == l) ClearIconClipboard();
  // The copied level is gone, so a later paste must not find it.
  if (Levels.copied == l) Levels.copied = nullptr;

  Level *next;
  // The level below is preferred as the new current one: deleting the middle of three leaves the
  // lowest current, and only deleting the bottom level moves up.
  if (l->prev && l->next) {
    next = l->prev;
    l->prev->next = l->next;
    l->next->prev = l->prev;
  } else if (l->next) {
    next = l->next;
    next->prev = nullptr;
    LevFirst = next;
  } else if (l->prev) {
    next = l->prev;
    next->next = nullptr;
    LevLast = next;
  } else {
    next = nullptr;
    LevFirst = LevLast = nullptr;
  }
  LevLst.count--;
  *l = Level();
  // The record was reset just before, so its neighbours had to be read and unlinked earlier; it
  // now waits on the free list for reuse.
  l->next = Levels.freeLevels;
  Levels.freeLevels = l;
  PlacedItemsModified = 1;
  if (next) {
    RenumberLevels();
    Levels.current = next;
    // The below pointer and both cell sets must follow the new current level together, or the grid
    // would still show the deleted one.
    Levels.below = next->prev;
    LoadLevelCells(Levels.below, SET_BELOW);
    LoadLevelCells(next, SET_CURRENT);
  } else {
    Levels.current = nullptr;
    LevLst.count = 0;
    // The editor is left with a current level even after the last one is deleted.
    InsertBlankLevel(nullptr, 0.0f);
  }
  return 1;
}

/* ---- paste ---- */

template <class T> static T *slot(PrjList<T> &l, int32_t n) {
  // List numbers start at 1; zero, negative and too large numbers and an empty list all give null.
  return n >= 1 && l.vec && n <= l.vec.hi ? l.vec[n] : nullptr;
}

static void unrecognized(int kind) {
  char k[16];
  snprintf(k, sizeof k, "%d", kind);
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Unrecognized icon: ", k, "");
}

/* A pasted segment: its ends are the pasted junctions, tied when the level is relinked. */
static int32_t pasteDuct(const DuctSegment *d) {
  // The struct copy shares its pointers with the source, so each is replaced: the control is
  // dropped, the filter duplicated and the end junctions cleared.
  DuctSegment copy = *d;
  copy.ctrl = nullptr;
  copy.filter = CopyFilter(d->filter);
  copy.from = copy.to = nullptr;
  return AddPlacedCopy(DctLst, &copy, "DctLst", "duct");
}

// The source's icons are first projected onto the current cells with the source's item numbers.
// The loop then copies each record and writes the new number over the old one, after which the
// derived layers are rebuilt.
void PasteLevel(Level *source) {
  if (!source || !Levels.current || !SketchGrid.cur.sketch) return;
  ProjectLevelIcons(source, SET_CURRENT);
  CellSet &s = SketchGrid.cur;
  const CellSet &b = SketchGrid.below;
  for (int r = 1; r <= SketchGrid.rows - 2; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      // Controls are not pasted: their links and icons are cleared here, and the copied records
      // lose their control pointers.
      s.links(r, c) = 0;
      s.ctrls(r, c) = 0;
      int k = s.sketch(r, c);
      int32_t n = s.paths(r, c);
      if (k && n > 0) {
        // Systems and exposures are not duplicated by a level paste, so their icons are removed
        // from the cells.
        if (k == IK_AHS || k == IK_OCCUPANT) {
          s.sketch(r, c) = 0;
          s.paths(r, c) = 0;
        } else if (IconHas(k, ICON_PATH)) {
          if (FlowPath *p = slot(PthLst, n)) {
            FlowPath copy = *p;
            copy.level = Levels.current;
            copy.ctrl = nullptr;
            copy.filter = CopyFilter(p->filter);
            s.paths(r, c) = AddPath(&copy);  // a super element path gets sub-paths of its own
          }
        } else if (IconHas(k, ICON_SOURCE)) {
          SourceSink copy;
          // GetSourceSink returns zero on success; only then is the copy filled and fit to be
          // added.
          if (slot(CssLst, n) && !GetSourceSink(&copy, n)) {
            copy.ctrl = nullptr;
            s.paths(r, c) = AddSourceSink(&copy);
          }
        } else if (k == IK_ZONE) {
          if (Zone *z = slot(ZnLst, n)) {
            Zone copy = *z;
            copy.ctrl = nullptr;
            copy.CC0 = CopyConcentrations(z->CC0);
            // Both layers take the new number: a copy of zone 4 stored as zone 9 reads 9 as the
            // icon's item and as the cell's zone.
            s.paths(r, c) = s.zones(r, c) = AddZone(&copy);
          }
        } else if (k == IK_NOTE) {
          if (Note *t = slot(NtLst, n)) s.paths(r, c) = AddNote(t);
        } else if (k != IK_PHANTOM) {
          unrecognized(k);
        }
      }
      // A phantom takes the zone below its new place and not the one it stood for on the source
      // level, so this runs even when it had no number.
      if (k == IK_PHANTOM) s.paths(r, c) = s.zones(r, c) = b.zones(r, c);
      int d = s.ducts(r, c);
      // The number is read again because the sketch branch may have changed it. Line pieces,
      // corners and crossings have no record and are passed over.
      n = s.paths(r, c);
      if (!d || n <= 0 || (d >= IK_DUCT_LINE_H && d <= IK_DUCT_CROSS)) continue;
      if (IconHas(d, ICON_JUNCTION)) {
        Junction *j = slot(JctLst, n);
        if (!j) continue;
        Junction copy = *j;
        copy.level = Levels.current;
        copy.ctrl = nullptr;
        copy.CC0 = CopyConcentrations(j->CC0);
        copy.term.filter = CopyFilter(j->term.filter);
        // This junction owns a segment running to the level below, which is copied along with it,
        // but only if the cell below holds a piece it can connect to.
        if (j->dct && DuctBetweenLevels(j->dct)) {
          int below = b.ducts(r, c);
          if (below != 159 && below != 161 && below != 163) {
            s.paths(r, c) = 0;  // nothing below to connect to: an undefined junction
            continue;
          }
          // pasteDuct returns a list number, while the junction keeps a pointer, so the new record
          // is looked up.
          copy.dct = slot(DctLst, pasteDuct(j->dct));
        }
        s.paths(r, c) = AddPlacedCopy(JctLst, &copy, "JctLst", "junction");
      } else if (IconHas(d, ICON_DUCT_SEGMENT)) {
        if (DuctSegment *x = slot(DctLst, n)) s.paths(r, c) = pasteDuct(x);
      } else {
        unrecognized(d);
      }
    }
  // The walls, zones and lines are rebuilt only after the loop, when the cells hold their new
  // numbers.
  MarkWallCells(SET_CURRENT);
  FillZones(SET_CURRENT, 1);
  FillDuctLines(SET_CURRENT);
  FillLinkLines(SET_CURRENT);
  // Every pasted item joins the pasted level's zones and junctions, never the source's.
  RelinkLevelItems();
}

/* ---- relink ---- */

/* The item a sketch icon stands for, as far as relinking goes; -1 none. */
static int relinkedItem(int k) {
  // Supply and return points share the path flag but are relinked by a row of their own; systems
  // are excluded although they may carry the flag.
  if (IconHas(k, ICON_PATH) && k != IK_AHS) return k == IK_SUPPLY || k == IK_RETURN ? ITEM_SUPPLY_RETURN : ITEM_PATH;
  if (k == IK_ZONE) return ITEM_ZONE;
  if (IconHas(k, ICON_SOURCE)) return ITEM_SOURCE;
  return -1;
}

void RelinkLevelItems(void) {
  if (!Levels.current || !SketchGrid.cur.sketch) return;
  CellSet &s = SketchGrid.cur;
  // Junctions last: a junction's downward segment is tied after the lines are.
  for (int pass = 0; pass < 2; pass++)
    for (int r = SketchGrid.rows - 2; r >= 1; r--)
      for (int c = SketchGrid.cols - 1; c >= 1; c--) {
        int32_t n = s.paths(r, c);
        if (n <= 0) continue;
        int k = s.sketch(r, c), d = s.ducts(r, c);
        if (pass == 1) {
          // A sketch icon takes precedence over a duct on the same cell, in this pass as in the
          // first.
          if (!k && IconHas(d, ICON_JUNCTION)) RelinkItem(ITEM_JUNCTION, ItemAt{r, c, d, n});
        } else if (k) {
          RelinkItem(relinkedItem(k), ItemAt{r, c, k, n});
        } else if (IconHas(d, ICON_DUCT_SEGMENT)) {
          RelinkItem(ITEM_DUCT, ItemAt{r, c, d, n});
        }
      }
}

// Works through the cell grid, so the level is made current for the duration and the previous one
// restored at the end.
void ScaleZoneVolumes(Level *level, float factor) {
  Level *was = Levels.current;
  SetCurrentLevel(level);
  CellSet &s = SketchGrid.cur;
  int phantoms = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (s.paths(r, c) <= 0) continue;
      if (s.sketch(r, c) == IK_ZONE) {
        // Only the icon's cell counts, so a zone covering many cells is not scaled once per cell.
        // A factor of 1.2 turns a volume of 50 into 60.
        if (Zone *z = slot(ZnLst, s.paths(r, c))) z->Vol *= factor;
      } else if (s.sketch(r, c) == IK_PHANTOM) {
        // A phantom's volume belongs to a zone of another level, so it is only counted for the
        // warning.
        phantoms++;
      }
    }
  if (phantoms) {
    char t[200];
    snprintf(t, sizeof t,
             "Volumes not adjusted of %d phantom zones found on this level.\nVolumes of zones referenced by phantom zones "
             "must be adjusted individually.",
             phantoms);
    ShowMessage(WARNING, t, "");
  }
  SetCurrentLevel(was);
}

/* ---- completion ---- */

void CompleteLevelChange(void) {
  RenumberLevels();
  Level *here = Levels.current;
  RelinkLevelItems();
  if (here && here->next) {
    // The level above has this one as its below set, so its items are relinked too, with that
    // level made current for the call.
    SetCurrentLevel(here->next);
    RelinkLevelItems();
    SetCurrentLevel(here);
  }
  // A name starting with '<' marks a default-named level, which takes the project's display units.
  if (here && here->name[0] == '<') here->u[0] = here->u[1] = PrjRunControl.ud;
  PlacedItemsModified = 1;
}

/* ---- Level Data ---- */

int ReplaceLevelData(Level *level, const char *name, float elevation, float height, int unit) {
  if (!level) return 0;
  ProjectModified = 1;
  int scaled = 0;
  // The old height is the divisor of the scale factor, so a level without a positive height is
  // never scaled.
  if (height != level->delHt && level->delHt > 0.0f) {
    char q[200];
    snprintf(q, sizeof q, "Adjust zone volumes on level %s based on new level height of %g %s?", level->name,
             (double)ConvertUnits(height, 1, UNIT_LENGTH, unit), UnitName(UNIT_LENGTH, unit));
    if (ask(q)) {
      // The factor needs the old height, so this comes before the new one is stored: from 2.5 to
      // 3.0 gives 1.2.
      ScaleZoneVolumes(level, height / level->delHt);
      scaled = 1;
    }
  }
  // Compared before the assignments below, which would make both tests false.
  bool moved = elevation != level->refHt || height != level->delHt;
  level->refHt = elevation;
  level->delHt = height;
  if (moved) RenumberLevels();
  // A name longer than the field is cut to fit and still terminated.
  snprintf(level->name, sizeof level->name, "%s", name);
  return scaled;
}
