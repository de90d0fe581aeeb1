// icon-clipboard: the clipboard state, Cut, Copy and Paste of one icon and its item, and
// the emptying when its item goes.
#include "ctrl-links.h"
#include <cstdio>
#include "icon-clipboard.h"

#include "building-check.h"
#include "check-model.h"
#include "display-state.h"
#include "css-list.h"
#include "editor-services.h"
#include "exposure-list.h"
#include "error-trap.h"
#include "icon-menu.h"
#include "item-links.h"
#include "levels.h"
#include "ducts.h"
#include "notes.h"
#include "paths.h"
#include "placed-lists.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"
#include "sketch-services.h"
#include "Utils.h"
#include "vertical-path.h"

/* The records Copy keeps (paths and junctions are read again by number at paste time). */
static struct {
  // A copied supply or return is pasted from this copy, while an ordinary path is read from PthLst
  // again through the clipboard's item number.
  FlowPath path;
  SourceSink source;
  Note note;
  Exposure exposure;
  DuctSegment duct;
  Junction junction;
} held;

// Resets the clipboard state and the kept records together, so no pointer copied from a project
// record stays behind in held.
void ClearIconClipboard(void) {
  IconClipboard = IconClipboardT{};
  IconClipboard.kind = CLIP_EMPTY;
  held = {};
}

namespace {

// Record n of a 1-based list whose last index is hi. Zero, a negative number, a number past hi or
// an unallocated vector gives null, and a slot may itself be null, so callers test the result.
template <class T> T *listed(PrjList<T> &l, int32_t n) {
  return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr;
}

/* The cursor cell of the current level. */
struct Cursor {
  // The accessors read the grid at each call, so a value fetched after a paste has written the
  // cell is the new one.
  int r, c;
  CellSet &set() const { return SketchGrid.cur; }
  int S() const { return set().sketch(r, c); }
  int D() const { return set().ducts(r, c); }
  int32_t N() const { return set().paths(r, c); }
  int32_t Z() const { return set().zones(r, c); }
};

// Leaves k untouched and returns false when the current level has no sketch or the cursor lies
// outside the grid.
bool cursor(Cursor *k) {
  CellSet &s = SketchGrid.cur;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  if (!s.sketch || r < 0 || c < 0 || r >= SketchGrid.rows || c >= SketchGrid.cols) return false;
  *k = Cursor{r, c};
  return true;
}

bool isPath(int k) { return k >= 23 && k <= 31; }
bool isSegment(int d) { return d >= IK_SEGMENT_UP && d <= IK_SEGMENT_LEFT; }
// Terminals, 162 to 164, are junctions too, so a test for isJunction also accepts them.
bool isJunction(int d) { return d >= 158 && d <= 164; }
bool isTerminal(int d) { return d >= 162 && d <= 164; }

// Does not set cut, row, col or level. ClipboardCopy clears cut beforehand, and ClipboardCut fills
// in all four once something has been taken.
void take(int kind, int icon, int32_t number, int32_t item) {
  IconClipboardT &c = IconClipboard;
  c.kind = kind;
  c.icon = icon;
  c.number = number;
  c.item = item;
}

/* Copy and Cut share what they keep of each kind; 0 when the cell holds nothing to take. */
int keep(const Cursor &k, bool cut) {
  // The occupant is tested before SketchMode, so an exposure can be taken in any mode, while the
  // remaining kinds are refused when SketchMode is not 0.
  int S = k.S(), D = k.D();
  int32_t n = k.N();
  bool results = SketchMode != 0;
  if (S == IK_OCCUPANT && n != 0) {
    if (Exposure *x = listed(PxLst, n)) held.exposure = *x;
    take(CLIP_EXPOSURE, S, 0, n);
    return 1;
  }
  if (results || n == 0) return 0;
  if (isPath(S) || S == IK_SUPPLY || S == IK_RETURN) {
    FlowPath *p = listed(PthLst, n);
    if (!p) return 0;
    held.path = *p;
    // The kept copy drops the control link, so a pasted duplicate does not claim the original's. A
    // cut supply or return keeps its link, because its listed record is moved instead.
    held.path.ctrl = nullptr;
    if (isPath(S)) {
      held.path.wazm = -1.0f;
      take(CLIP_PATH, S, 0, n);
    } else {
      take(CLIP_AHS_POINT, S, k.Z(), n);
    }
    return 1;
  }
  if (IconHas(S, ICON_SOURCE)) {
    SourceSink *x = listed(CssLst, n);
    if (!x) return 0;
    held.source = *x;
    held.source.ctrl = nullptr;
    take(CLIP_SOURCE, S, k.Z(), n);
    return 1;
  }
  if (S == IK_NOTE) {
    Note *t = listed(NtLst, n);
    if (!t) return 0;
    held.note = *t;
    take(CLIP_NOTE, S, 0, n);
    return 1;
  }
  // The number in the paths layer belongs to the sketch icon when there is one, so the duct layer
  // counts only where the sketch cell is empty.
  if (S) return 0;
  if (isSegment(D)) {
    DuctSegment *d = listed(DctLst, n);
    if (!d) return 0;
    held.duct = *d;
    held.duct.ctrl = nullptr;
    take(CLIP_DUCT, D, cut ? n : 0, n);
    // pasteDuct needs the original direction to keep the copy's sense when the target line runs
    // the other way.
    IconClipboard.dir = d->dir;
    return 1;
  }
  // Junctions and terminals can be copied but not cut. A cut falls through to 0 and ClipboardCut
  // beeps.
  if (isJunction(D) && !cut) {
    Junction *j = listed(JctLst, n);
    if (!j) return 0;
    held.junction = *j;
    held.junction.ctrl = nullptr;
    held.junction.term.wazm = -1.0f;
    take(CLIP_JUNCTION, D, 0, n);
    return 1;
  }
  return 0;
}

/* A cut refused because control links point into the cell. */
bool linked(const Cursor &k, const char *what, const char *whatAgain) {
  // True means the cut is refused and the user has been told why.
  if (!CountCtrlLinksAt(k.r, k.c)) return false;
  ShowMessage(WARNING, "This ", what, " is referenced by the control network.\n You must remove all references to this ",
              whatAgain, " before it can be cut.", "");
  return true;
}

/* The move is done: the source cell empty, the clipboard empty. */
void finishCut(void) {
  // Clears the sketch and paths layers and the colour, but not the duct layer, which is why
  // pasteDuct ends its move by itself. The target must be written for a different cell, since this
  // empties the cell at row and col.
  IconClipboardT &c = IconClipboard;
  CellSet &s = SketchGrid.cur;
  s.paths(c.row, c.col) = 0;
  s.sketch(c.row, c.col) = 0;
  SketchGrid.scolors(c.row, c.col) = PAL_BACKGROUND;
  c.cut = 0;
  c.kind = CLIP_EMPTY;
}

// An empty cell needs no question, because the test on N() short-circuits.
bool overwrite(const Cursor &k, const char *question) { return k.N() == 0 || SketchAskYesNo(question); }

Zone *roomAt(const Cursor &k) { return k.Z() < 1 ? nullptr : ZoneOfNumber(k.Z()); }

void pasteIcon(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  // Zones and AHS are taken only by ClipboardCut, so this is a move: the number goes back into the
  // paths layer unchanged. FillZones runs last, when the icon stands in its new cell and the old
  // one is empty.
  k.set().paths(k.r, k.c) = c.number;
  k.set().sketch(k.r, k.c) = (uint8_t)c.icon;
  finishCut();
  FillZones(SET_CURRENT, 0);
}

/* Item n and the clipboard's icon into the target; a move is then complete. */
void place(const Cursor &k, int32_t n) {
  k.set().paths(k.r, k.c) = n;
  k.set().sketch(k.r, k.c) = (uint8_t)IconClipboard.icon;
  if (IconClipboard.cut) finishCut();
}

void pasteNote(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  if (k.S() == IK_NOTE && k.N() > 0) FreeNote(k.N());
  // A move keeps the item number, while a copy adds a new record from held, so the same copy can
  // be pasted repeatedly.
  place(k, c.cut ? c.item : AddNote(&held.note));
}

void pasteSource(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  if (!overwrite(k, "Overwrite this source/sink?")) return;
  if (k.N() > 0) FreeSourceSink(k.N());
  int32_t n = c.cut ? c.item : AddSourceSink(&held.source);
  // Moved or new, the record still refers to the room it came from and must be tied to the
  // target's room.
  if (SourceSink *x = listed(CssLst, n)) x->zone = roomAt(k);
  place(k, n);
}

void pasteExposure(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  place(k, c.cut ? c.item : AddExposure(&held.exposure));
}

void pasteAhsPoint(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  if (!overwrite(k, "Overwrite this supply/return?")) return;
  if (k.N() > 0) FreePath(k.N());
  // A move edits the listed record in place. A copy starts from held.path and is added as a new
  // record below.
  FlowPath *p = c.cut ? listed(PthLst, c.item) : &held.path;
  if (!p) return;
  // A supply delivers into the room, so the room is its to end; a return draws from it, so the
  // room is its from end.
  if (c.icon == IK_SUPPLY) p->to = roomAt(k);
  else p->from = roomAt(k);
  int32_t n = c.item;
  if (!c.cut) {
    FlowPath copy = *p;
    copy.filter = CopyFilter(p->filter);
    copy.level = Levels.current;
    n = AddPath(&copy);
  }
  place(k, n);
}

void pastePath(const Cursor &k) {
  IconClipboardT &c = IconClipboard;
  // Copy and move both start from the listed record as it is now, so edits made since the copy are
  // included, and a record that has gone ends the paste.
  FlowPath *now = listed(PthLst, c.item);
  if (!now) return;
  FlowPath p = *now;
  p.ctrl = nullptr;
  if (CheckVerticalPath(k.r, k.c)) return;
  if (k.D() || k.set().links(k.r, k.c)) return;
  if (k.N() != 0) {
    // Only a path is overwritten: the number of any other icon is not a path's.
    if (!isPath(k.S())) return;
    if (!SketchAskYesNo("Overwrite this path?")) return;
    FreePath(k.N());
  }
  int w = k.set().walls(k.r, k.c);
  // Directions 3 and 6 need a cell without walls and a level below. Other paths need a straight
  // horizontal or vertical wall piece, so corners and crossings are refused.
  bool floor = p.dir == 3 || p.dir == 6;
  if (floor ? (w != 0 || !Levels.below) : (w != IK_WALL_H && w != IK_WALL_V)) return;
  // Direction, zones, icon and azimuth depend on the cell, so they are worked out again here. The
  // azimuth uses the new direction and must follow it.
  p.dir = (uint8_t)PathDirectionAt(k.r, k.c);
  SetPathZones(&p, k.r, k.c);
  SetPathIconKind(&p);
  p.wazm = WallAzimuth(p.dir);
  // Only bit 0 survives, so 0x05 becomes 0x01. A path without ambient at either end then loses
  // that bit too, along with wPmod and wpf.
  p.f &= 0x01;
  if (p.from != &AmbientZone && p.to != &AmbientZone) {
    p.f = 0;
    p.wPmod = 0.0f;
    p.wpf = nullptr;
  }
  p.level = Levels.current;
  if (!c.cut) p.filter = CopyFilter(p.filter);
  int32_t n = AddPath(&p);  // a super element path gets sub-paths of its own
  k.set().sketch(k.r, k.c) = p.icn ? p.icn : (uint8_t)c.icon;
  k.set().paths(k.r, k.c) = n;
  // Unlike the other moves, a cut path gets a new record and number. The source cell is emptied
  // before the old record is freed, so the cell does not refer to a freed number.
  if (c.cut) {
    int32_t old = c.item;
    finishCut();
    FreePath(old);
  }
  ProjectModified = 1;
}

// Up is 154 and down 156; right, 155, and left, 157, fall outside both tests and count as
// horizontal.
bool verticalPiece(int d) { return d == IK_DUCT_LINE_V || (d >= IK_DUCT_V && d <= IK_SEGMENT_UP) || d == IK_SEGMENT_DOWN; }

void pasteDuct(const Cursor &k, int walkedIcon) {
  IconClipboardT &c = IconClipboard;
  int D = k.D();
  if (D < IK_DUCT_LINE_H || D > IK_SEGMENT_LEFT) return;
  if (c.cut) {
    // The moved segment icon leaves a plain line piece behind, lying the same way. The paths layer
    // stays as it is, because the duct line still runs through both cells.
    bool horizontal = c.icon == IK_SEGMENT_RIGHT || c.icon == IK_SEGMENT_LEFT;
    k.set().ducts(c.row, c.col) = horizontal ? IK_DUCT_LINE_H : IK_DUCT_LINE_V;
    // PasteAllowed may supply a different icon for the target. It must lie in 154 to 157, as it
    // indexes dirOf: 155 gives index 1 and direction 2.
    int icon = walkedIcon ? walkedIcon : c.icon;
    k.set().ducts(k.r, k.c) = (uint8_t)icon;
    static const uint8_t dirOf[4] = {1, 2, 4, 5};  // 154 up, 155 right, 156 down, 157 left
    if (DuctSegment *d = listed(DctLst, k.N())) d->dir = dirOf[icon - IK_SEGMENT_UP];
    c.cut = 0;
    c.kind = CLIP_EMPTY;
    return;
  }
  DuctSegment copy = held.duct;
  bool vertical = verticalPiece(D);
  // Directions 1 and 2 count as forward, 4 and 5 as backward, and the target line picks within the
  // pair. A copied 2 on a vertical line becomes 1, and a copied 5 becomes 4.
  bool forward = c.dir == 1 || c.dir == 2;
  copy.dir = (uint8_t)(forward ? (vertical ? 1 : 2) : (vertical ? 4 : 5));
  copy.filter = CopyFilter(held.duct.filter);
  // The end junctions belong to the original segment, so the copy starts unconnected.
  copy.from = copy.to = nullptr;
  int32_t n = AddPlacedCopy(DctLst, &copy, "DctLst", "duct");
  k.set().paths(k.r, k.c) = n;
  SetDuctIcon(n, k.r, k.c);
}

void pasteJunction(const Cursor &k) {
  const IconClipboardT &c = IconClipboard;
  Junction *now = listed(JctLst, c.item);
  if (!now) return;
  Junction j = *now;
  j.ctrl = nullptr;
  if (CheckJunctionLinks(k.r, k.c)) return;
  int D = k.D();
  if (k.N() > 0) {
    if (!SketchAskYesNo(isTerminal(c.icon) ? "Overwrite this terminal?" : "Overwrite this junction?")) return;
    Junction *there = listed(JctLst, k.N());
    DuctSegment *down = there && there->dct && DuctBetweenLevels(there->dct) ? there->dct : nullptr;
    j.dct = nullptr;
    // With yes, the pasted junction gets a new segment, modelled on the source junction's or, if
    // that has none, on the one already here. With no, it keeps the existing segment, which must
    // be detached before FreeJunction runs.
    if (down && (D == 160 || D == 161 || D == 164)) {
      if (SketchAskYesNo(isTerminal(c.icon) ? "Overwrite the downward segment from this terminal?"
                                            : "Overwrite the downward segment from this junction?")) {
        DuctSegment seg = now->dct ? *now->dct : *down;
        seg.ctrl = nullptr;
        j.dct = listed(DctLst, AddPlacedCopy(DctLst, &seg, "DctLst", "duct"));
      } else {
        j.dct = down;
        there->dct = nullptr;  // the pasted junction takes it over
      }
    }
    FreeJunction(k.N());
  } else if (j.dct && DuctBetweenLevels(j.dct)) {
    j.dct = nullptr;
  } else if (j.dct) {
    j.dct = nullptr;  // a segment along the line is found again when the level is relinked
  }
  if (isTerminal(D)) {
    int dir = JunctionDirection(D, k.r, k.c);
    j.term.b1 = (uint8_t)dir;
    // The opposite direction is three away within 1 to 6: 2 gives 5, 3 gives 6, and 4 gives 7,
    // which exceeds 6 and so becomes 1.
    j.term.b2 = (uint8_t)(dir + 3 > 6 ? dir - 3 : dir + 3);
    j.f &= 0x01;
    j.term.wazm = WallAzimuth(dir);
  }
  int32_t z = k.Z();
  // Zone number -1 stands for ambient, while other numbers below 1 mean no zone.
  j.zone = z == -1 ? &AmbientZone : z < 1 ? nullptr : ZoneOfNumber(z);
  if (j.zone != &AmbientZone) {
    j.f &= ~0x01;
    j.term.wpf = nullptr;
    j.term.wPmod = 0.0f;
  }
  // The junction takes the icon already drawn in the target cell, not the copied one, so the duct
  // layer needs no change.
  j.icon = (uint8_t)D;
  j.level = Levels.current;
  // The duplicate needs its own filter and concentrations, or two junctions would share one set.
  j.term.filter = CopyFilter(j.term.filter);
  j.CC0 = CopyConcentrations(j.CC0);
  k.set().paths(k.r, k.c) = AddPlacedCopy(JctLst, &j, "JctLst", "junction");
  ProjectModified = 1;
}

}  // namespace

int ClipboardCopy(void) {
  Cursor k{0, 0};
  IconClipboard.cut = 0;
  if (!cursor(&k) || !keep(k, false)) {
    SketchBeepSound(BEEP_WARNING);
    return 0;
  }
  return 1;
}

// Nothing is removed yet: the cell and its record stay until a paste completes the move.
int ClipboardCut(void) {
  Cursor k{0, 0};
  if (!cursor(&k)) return 0;
  int S = k.S(), D = k.D();
  int ok = 0;
  if (IconHas(S, ICON_ZONE) || S == IK_AMBIENT) {
    if (linked(k, "zone", "zone")) return 0;
    take(CLIP_ZONE, S, k.Z(), 0);
    ok = 1;
  } else if (S == IK_AHS) {
    if (linked(k, "AHS", "AHs")) return 0;
    take(CLIP_AHS, S, k.N(), k.N());
    ok = 1;
  } else {
    // The link checks come before keep, so a refused cut leaves the clipboard's earlier contents
    // in place.
    if ((isPath(S) || S == IK_SUPPLY || S == IK_RETURN) && linked(k, "path", "path")) return 0;
    if (IconHas(S, ICON_SOURCE) && linked(k, "Source/Sink", "Source/Sink")) return 0;
    if (!S && isSegment(D) && linked(k, "duct", "duct")) return 0;
    ok = keep(k, true);
  }
  if (!ok) {
    SketchBeepSound(BEEP_WARNING);
    return 0;
  }
  IconClipboardT &c = IconClipboard;
  c.cut = 1;
  c.row = k.r;
  c.col = k.c;
  c.level = Levels.current;
  return 1;
}

/* A moved zone icon refused by a room that holds another zone: the NOTE saying why. */
void refuseZoneInOccupiedRoom(const Cursor &k) {
  // Stays silent for copies, for other kinds, and when the target is the zone's own room, since
  // the message would not fit those refusals.
  const IconClipboardT &c = IconClipboard;
  if (c.kind != CLIP_ZONE || !c.cut || k.Z() < 1 || k.Z() == c.number) return;
  const Zone *there = ZoneOfNumber(k.Z()), *moved = ZoneOfNumber(c.number);
  char text[200];
  snprintf(text, sizeof text, "Zone %s cannot be pasted here: zone %s already occupies this room.",
           moved ? moved->name : "", there ? there->name : "");
  ShowMessage(NOTE, text, "");
}

int ClipboardPaste(void) {
  Cursor k{0, 0};
  // PasteAllowed may set this to a segment icon, which only pasteDuct uses; 0 means the
  // clipboard's own icon.
  int walked = 0;
  if (!cursor(&k)) return 0;
  if (!PasteAllowed(&walked)) {
    refuseZoneInOccupiedRoom(k);
    return 0;
  }
  IconClipboardT &c = IconClipboard;
  if (c.cut && c.level == Levels.current && c.row == k.r && c.col == k.c) {
    // A move back onto its own cell: the item is already there. Freeing "the item at the
    // target" would free the moved item itself and the completion would then empty its cell.
    c.cut = 0;
    c.kind = CLIP_EMPTY;
    return 1;
  }
  switch (IconClipboard.kind) {
    case CLIP_ZONE:
    case CLIP_AHS: pasteIcon(k); break;
    case CLIP_NOTE: pasteNote(k); break;
    case CLIP_PATH: pastePath(k); break;
    case CLIP_AHS_POINT: pasteAhsPoint(k); break;
    case CLIP_EXPOSURE: pasteExposure(k); break;
    case CLIP_SOURCE: pasteSource(k); break;
    case CLIP_DUCT: pasteDuct(k, walked); break;
    case CLIP_JUNCTION: pasteJunction(k); break;
    default: return 0;
  }
  ProjectModified = 1;
  return 1;
}
