// sketch-services: the item operations of the item table that exist in this build.
// Deleting zones, paths, supply and return points, simple air-handling systems, exposures,
// source/sinks and annotations at the cursor and undefining duct segments, junctions and
// terminals is done here on the cell model and the project lists, and so is relinking
// placed items to the zones around their icons; the defining and editing dialogs and the
// duct and control network deletions come with their editors.
#include "sketch-services.h"

#include "ctrl-links.h"
#include "ctrl-nodes.h"
#include "ctrl-super.h"
#include "css-list.h"
#include "exposure-list.h"
#include "editor-services.h"
#include "error-trap.h"
#include "item-links.h"
#include "levels.h"
#include "ahs.h"
#include "ducts.h"
#include "notes.h"
#include "paths.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"
#include "zones.h"

#include <cstring>

/* ---- control nodes (ctrl-nodes, ctrl-draw) ---- */

/* While the Super Node dialog still chooses its element no phantom can be bound. */
static bool choosingElement(void) {
  if (!SuperNodeState.active || SuperNodeState.nr) return false;
  ShowMessage(NOTE, "You must set the Super Element before defining the Phantom node.", "");
  return true;
}

int DefineControlNode(void *window, const ItemAt &) { return choosingElement() ? -1 : CreateControlNode(window); }
int EditControlNode(void *window, const ItemAt &at) {
  return choosingElement() ? -1 : ModifyControlNode(window, at.number);
}

/* ---- the cursor cell ---- */

static bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

static bool cursorInGrid(void) {
  return SketchGrid.cur.sketch && inGrid(SketchView.cursorRow, SketchView.cursorCol);
}

/* The cursor cell emptied: no icon, no item number, the background colour. */
static void clearCursorCell(void) {
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  SketchGrid.cur.sketch(r, c) = 0;
  SketchGrid.cur.paths(r, c) = 0;
  SketchGrid.scolors(r, c) = PAL_BACKGROUND;
  ProjectModified = 1;
}

static bool referencedByControlsAt(int row, int col) { return CountCtrlLinksAt(row, col) != 0; }

static int referencedByControls(const char *what) {
  if (!CountCtrlLinksAt(SketchView.cursorRow, SketchView.cursorCol)) return 0;
  ShowMessage(WARNING, "This ", what, " is referenced by the control network.\n You must remove all references to this ",
              what, " before it can be deleted.", "");
  return 1;
}

/* ---- zones ---- */

/* Occupancy schedules with at least one point in zone n, each counted once. */
static int occupancySchedulesIn(int32_t n) {
  int count = 0;
  for (int i = 1; OshLst.vec && i <= OshLst.vec.hi; i++) {
    const OccupancySchedule *o = OshLst.vec[i];
    if (!o || !o->zone) continue;
    for (int k = 0; k < o->npts; k++)
      if (o->zone[k] && o->zone[k]->nr == n) {
        count++;
        break;
      }
  }
  return count;
}

/* Phantom icons numbered n on the levels above the current one, level by level while each
 * level has one; with clear set their numbers become 0. */
static int phantomsAbove(int32_t n, int clear) {
  int count = 0;
  for (Level *l = Levels.current ? Levels.current->next : nullptr; l; l = l->next) {
    int found = 0;
    for (SketchIcon *ic = l->icons; ic; ic = ic->next)
      if (ic->kind == IK_PHANTOM && ic->nr == n) {
        found++;
        if (clear) ic->nr = 0;
      }
    count += found;
    if (!found) break;
  }
  return count;
}

int DeleteZoneIcon(int ask) {
  if (!cursorInGrid()) return 1;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  if (ask && referencedByControls("zone")) return 1;
  int32_t n = SketchGrid.cur.zones(r, c);
  if (n >= 1) {
    int uses = occupancySchedulesIn(n);
    if (uses > 0) {
      char count[16];
      snprintf(count, sizeof count, "%d", uses);
      ShowMessage(WARNING, "This zone is referenced by ", count,
                  " occupancy schedules.\n You must remove all references to this zone before it can be deleted.", "");
      return 1;
    }
    int phantoms = phantomsAbove(n, 0);
    if (ask) {
      char q[128];
      if (phantoms > 0)
        snprintf(q, sizeof q, "Delete this zone icon and clear\nthe %d phantom zone(s) above it?", phantoms);
      else
        snprintf(q, sizeof q, "Delete this zone icon?");
      if (!SketchAskYesNo(q)) return 1;
    }
    if (SketchGrid.cur.sketch(r, c) == IK_ZONE) {
      FreeZone(n);  // a CFD zone leaves the count: the CFD zone may be chosen anew
    }
    if (phantoms > 0) phantomsAbove(n, 1);
  }
  clearCursorCell();
  if (ask) {
    ClearZoneCells();
    FillZones(SET_CURRENT, ask);
  }
  return 0;
}

/* ---- paths, supply and return points ---- */

/* The path icon's common end: ask, free the path, empty the cell. */
static int deletePathCell(int ask, const char *question) {
  int32_t n = SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol);
  if (n > 0) {
    if (ask && !SketchAskYesNo(question)) return 1;
    FreePath(n);
    ForgetItem(ITEM_PATH, n);
  }
  clearCursorCell();
  return 0;
}

int DeletePathIcon(int ask) {
  if (!cursorInGrid() || referencedByControls("path")) return 1;
  return deletePathCell(ask, "Delete this flow path?");
}

int DeleteSupplyReturnIcon(int ask) {
  if (!cursorInGrid() || referencedByControls("path")) return 1;
  return deletePathCell(ask, "Delete this supply/return?");
}

/* ---- simple air-handling systems ---- */

int DeleteAhsIcon(int ask) {
  if (!cursorInGrid() || referencedByControls("AHS")) return 1;
  int32_t n = SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol);
  if (n > 0 && ask && !SketchAskYesNo("Delete entire AHS related to this icon?")) return 1;
  clearCursorCell();
  if (n <= 0) return 0;
  StoreLevelIcons(Levels.current);
  ForgetItem(ITEM_AHS, n);
  DeleteAhs(n);  // its points on every level too, and the others renumbered
  LoadLevelCells(Levels.below, SET_BELOW);
  LoadLevelCells(Levels.current, SET_CURRENT);
  SketchRepaint();
  return 0;
}

/* ---- exposures and source/sinks ---- */

void CountExposureRefs(int type) {
  if (type != REFS_OCCUPANCY_SCHEDULES) return;
  for (int i = 1; PxLst.vec && i <= PxLst.vec.hi; i++) {
    const Exposure *x = PxLst.vec[i];
    if (!x) continue;
    for (OccupancySchedule *o : x->osch)
      if (o) o->head.used++;
  }
}

/* Use counts of the occupancy schedules: one per day reference of every exposure left. */
static void countOccupancyUses(void) {
  for (int i = 1; OshLst.vec && i <= OshLst.vec.hi; i++)
    if (OshLst.vec[i]) OshLst.vec[i]->head.used = 0;
  CountItemReferences(REFS_OCCUPANCY_SCHEDULES);
}

int DeleteExposureIcon(int ask) {
  if (!cursorInGrid()) return 1;
  int32_t n = SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol);
  if (n > 0) {
    if (ask && !SketchAskYesNo("Delete this personal exposure?")) return 1;
    FreeExposure(n);
    ForgetItem(ITEM_EXPOSURE, n);
  }
  clearCursorCell();
  if (n > 0) countOccupancyUses();
  return 0;
}

int DeleteSourceSinkIcon(int ask) {
  if (!cursorInGrid() || referencedByControls("Source/Sink")) return 1;
  int32_t n = SketchGrid.cur.paths(SketchView.cursorRow, SketchView.cursorCol);
  if (n > 0) {
    if (ask && !SketchAskYesNo("Delete this Source/Sink icon?")) return 1;
    FreeSourceSink(n);
    ForgetItem(ITEM_SOURCE, n);
  }
  clearCursorCell();
  return 0;
}

/* ---- annotations ---- */

int NoteDialog(void *, const ItemAt &at) { return sketchPort.noteDialog(at.number); }

int DeleteNoteIcon(int ask) { return DeleteNoteAtCursor(ask, SketchAskYesNo); }

/* ---- duct segments, junctions and terminals ---- */

template <class T> static T *listed(PrjList<T> &l, int32_t n) { return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr; }

static void plainColours(void) {
  if (SketchGrid.scolors) memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
}

/* A defined duct line still ends at the junction cell (row, col): a neighbour whose piece
 * points into the cell and carries a segment number. */
static bool definedLineAt(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  for (int d = 0; d < 4; d++) {
    int r = row + DirRow(d), c = col + DirCol(d);
    if (inGrid(r, c) && s.paths(r, c) > 0 && DuctJoinsFrom(row, col, d)) return true;
  }
  return false;
}

int UndefineDuct(int ask) {
  if (!cursorInGrid()) return 1;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  CellSet &s = SketchGrid.cur;
  int icon = s.ducts(r, c);
  int32_t n = s.paths(r, c);
  const DuctSegment *seg = listed(DctLst, n);
  if ((seg && seg->ctrl) || referencedByControlsAt(r, c)) {
    ShowMessage(WARNING, "This duct is referenced by the control network.\n You must remove all references to this duct before it can be deleted.", "");
    return 1;
  }
  bool vertical = icon == IK_SEGMENT_UP || icon == IK_SEGMENT_DOWN;
  const int dirs[2] = {vertical ? DIR_UP : DIR_RIGHT, vertical ? DIR_DOWN : DIR_LEFT};
  for (int d : dirs) TraceDuct(d, s.ducts, s.paths, r, c, -1);  // the line shown in the trace colour
  if (ask) {
    SketchRepaint();
    if (!SketchAskYesNo("Undefine this duct segment?")) {
      plainColours();
      SketchRepaint();
      return 1;
    }
  }
  for (int d : dirs) {
    int er = -1, ec = -1;
    bool ends = DuctLineEnd(r, c, d, &er, &ec);
    int32_t held = TraceDuct(d, s.ducts, s.paths, r, c, 0);
    if (!ends || held <= 0 || !IconHas(s.ducts(er, ec), ICON_JUNCTION)) continue;
    if (definedLineAt(er, ec)) {
      s.paths(er, ec) = held;  // another defined segment still ends there: the junction stays
    } else {
      FreeJunction(held);
      ForgetItem(ITEM_JUNCTION, held);
    }
  }
  FreeDuct(n);
  ForgetItem(ITEM_DUCT, n);
  s.ducts(r, c) = vertical ? IK_DUCT_LINE_V : IK_DUCT_LINE_H;
  s.paths(r, c) = 0;
  ProjectModified = 1;
  plainColours();
  SketchRepaint();
  return 0;
}

int UndefineJunction(int ask) {
  if (!cursorInGrid()) return 1;
  int r = SketchView.cursorRow, c = SketchView.cursorCol;
  CellSet &s = SketchGrid.cur;
  int32_t n = s.paths(r, c);
  const Junction *j = listed(JctLst, n);
  bool terminal = j ? j->t != 0 : s.ducts(r, c) >= 162;
  if ((j && j->ctrl) || referencedByControlsAt(r, c)) {
    if (terminal)
      ShowMessage(WARNING, "This terminal is referenced by the control network.\n You must remove all references to this terminal before it can be deleted.", "");
    else
      ShowMessage(WARNING, "This duct junction is referenced by the control network.\n You must remove all references to this duct junction before it can be deleted.", "");
    return 1;
  }
  int ducts = 0, defined = 0;  // neighbours with a duct icon, and those of a defined segment
  for (int d = 0; d < 4; d++) {
    int nr = r + DirRow(d), nc = c + DirCol(d);
    if (!inGrid(nr, nc) || !s.ducts(nr, nc)) continue;
    ducts++;
    if (s.paths(nr, nc) != 0) defined++;
  }
  if (ducts == 1 && defined >= 1) {
    ShowMessage(WARNING, " Clear adjacent duct before clearing junction", "");
    return 1;
  }
  if (ducts >= 2 && defined >= 2) {
    ShowMessage(WARNING, " Clear adjacent ducts before clearing junction", "");
    return 1;
  }
  if (ask && !SketchAskYesNo(terminal ? "Undefine this duct terminal?" : "Undefine this duct junction?")) return 1;
  if (ducts >= 2) s.ducts(r, c) = 158;
  else if (ducts == 1) s.ducts(r, c) = 162;
  if (n > 0) {
    FreeJunction(n);  // its downward duct goes with it
    ForgetItem(ITEM_JUNCTION, n);
  }
  s.paths(r, c) = 0;
  SketchGrid.scolors(r, c) = PAL_BACKGROUND;
  ProjectModified = 1;
  return 0;
}

/* ---- relinking to the cells around an icon ---- */

static void levelFixed(const char *what, int32_t n) {
  char num[16];
  snprintf(num, sizeof num, "%d", n);
  ShowMessage(WARNING, what, num, " fixed", "");
}

static void pathOnLevel(FlowPath *p, int32_t n) {
  if (p->level == Levels.current) return;
  levelFixed("Possible level error for path ", n);
  p->level = Levels.current;
}

void RelinkPath(const ItemAt &at) {
  FlowPath *p = listed(PthLst, at.number);
  if (!p) return;
  if (SetPathZones(p, at.row, at.col)) {
    char text[160];
    snprintf(text, sizeof text, "Path %d (level %s, row %d, column %d): the drawing puts one zone on both sides",
             at.number, Levels.current ? Levels.current->name : "", at.row, at.col);
    ShowMessage(NOTE, text, "; the path keeps the zones it had.", "");
  }
  if (p->from != &AmbientZone && p->to != &AmbientZone) {
    // Wind reaches only a path to the ambient.
    p->wpf = nullptr;
    p->f &= ~0x01;
    p->wPset = p->wPmod = 0.0f;
    p->wazm = -1.0f;
  }
  pathOnLevel(p, at.number);
  RebuildSubPaths(p);  // its sub-paths follow its zones and wind settings
}

/* A supply point feeds the zone it stands in, a return point draws from it. */
void RelinkSupplyReturn(const ItemAt &at) {
  FlowPath *p = listed(PthLst, at.number);
  if (!p) return;
  if (at.icon == IK_SUPPLY) p->to = RoomOfCell(at.row, at.col);
  else if (at.icon == IK_RETURN) p->from = RoomOfCell(at.row, at.col);
  pathOnLevel(p, at.number);
}

void RelinkZone(const ItemAt &at) {
  Zone *z = listed(ZnLst, at.number);
  if (z && z->level != Levels.current) {
    levelFixed("Possible level error for zone ", at.number);
    z->level = Levels.current;
  }
}

void RelinkSourceSink(const ItemAt &at) {
  if (SourceSink *x = listed(CssLst, at.number)) x->zone = RoomOfCell(at.row, at.col);
}

void RelinkDuct(const ItemAt &at) { RelinkDuctSegment(at.number, at.row, at.col); }

void RelinkJunctionIcon(const ItemAt &at) { RelinkJunction(at.number, at.row, at.col); }
