// duct-draw: drawing and deleting duct lines on the cell model of the current level, and
// the network deletion across levels (an explicit stack of cells: no depth limit).
#include "duct-draw.h"

#include <cstring>

#include "ctrl-links.h"
#include "ducts.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "program-config.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-items.h"
#include "sketch-port.h"

namespace {

// Draws ducts and deletes them on the grid of the current level, with the cell colours carrying
// the marks from one step to the next. Drawing first chooses an icon for each marked cell and
// stores them only if none was refused. Deleting at the cursor checks first, then removes the
// cells in the drawing colour and resets the colours. Deleting a network ignores colours and
// spreads from the cursor cell, then on to connected levels. In neighbour masks, bits 1 and 4 are
// the vertical pair, 2 and 8 the horizontal one.
bool inGrid(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

int bits(int mask) {
  int n = 0;
  // Each pass clears the lowest set bit: 13 goes to 12, 8 and 0, which counts 3.
  for (; mask; mask &= mask - 1) n++;
  return n;
}

/* Mask of the neighbours for which test(r, c) holds. */
template <class F> int neighbourMask(int row, int col, F test) {
  int m = 0;
  for (int d = 0; d < 4; d++) {
    int r = row + DirRow(d), c = col + DirCol(d);
    if (inGrid(r, c) && test(r, c)) m |= 1 << d;
  }
  return m;
}

void plainColours(void) {
  if (SketchGrid.scolors) memset(SketchGrid.scolors.data, PAL_BACKGROUND, SketchGrid.cells);
}

/* What a marked cell becomes: its icon, or -1 when it is refused. */
int drawnIcon(int r, int c, int m) {
  const CellSet &s = SketchGrid.cur;
  if (s.sketch(r, c)) return -1;
  const int w = s.walls(r, c);
  if (w) {
    // A wall can only be crossed straight and at a right angle: the mask must be exactly 5 over a
    // horizontal wall and exactly 10 over a vertical one. A duct that ends, turns or branches on a
    // wall cell is refused.
    const bool acrossH = w == IK_WALL_H && (m & 5) == 5 && !(m & 10);
    const bool acrossV = w == IK_WALL_V && (m & 10) == 10 && !(m & 5);
    if (!acrossH && !acrossV) return -1;
  }
  const int d = s.ducts(r, c);
  // A mask with three neighbours has no piece, so a branch within a fresh drawing is refused. A
  // branch comes from drawing up to a duct that already exists.
  if (!d) return DuctPieceFor(m) ? DuctPieceFor(m) : -1;
  const int e = neighbourMask(r, c, [&](int nr, int nc) { return s.ducts(nr, nc) != 0; });
  if (m & e) return -1;  // along an existing connection
  // m and e share no bit here, so n counts new and existing connections together. A horizontal
  // line (e = 10) met from above (m = 1) has n = 3 and becomes junction 158; crossed from above
  // and below (m = 5) it has n = 4 and becomes a cross.
  const int n = bits(m | e);
  const bool defined = s.paths(r, c) != 0;
  if (d == IK_DUCT_LINE_H || d == IK_DUCT_LINE_V) return n < 4 ? 158 : IK_DUCT_CROSS;
  if (d >= 147 && d <= 151) return n == 4 ? -1 : 158;
  if (d >= 158 && d <= 161) return defined ? -1 : d;
  // A second connection moves 162..164 down to 158..160, so 163 becomes 159. RemoveMarkedDucts
  // adds the 4 again when 159 or 160 has no unmarked duct left beside it.
  if (d >= 162 && d <= 164) return defined ? -1 : n > 1 ? d - 4 : d;
  return -1;
}

}  // namespace

int DuctPieceFor(int mask) {
  static const uint8_t piece[16] = {162, 162, 162, 150, 162, 144, 147, 0, 162, 149, 143, 0, 148, 0, 0, 151};
  return piece[mask & 15];
}

void BeginDuctDraw(void) {
  // Ducts lie on even rows and columns: an odd one is lowered by one, and 0 becomes 2.
  int r = SketchView.cursorRow & ~1, c = SketchView.cursorCol & ~1;
  SetCursorCell(r < 2 ? 2 : r, c < 2 ? 2 : c);
  SketchRepaint();
}

// Returns 0 when icons were stored, 1 when nothing was marked or a cell was refused. One refused
// cell keeps the whole drawing out of the grid.
int EndDuctDraw(void) {
  CellSet &s = SketchGrid.cur;
  if (!s.ducts || !SketchGrid.scolors) return 1;
  auto marked = [&](int r, int c) { return SketchGrid.scolors(r, c) != PAL_BACKGROUND; };
  // Icons are collected before any is stored because drawnIcon reads the existing ducts. Stored at
  // once, the first of two adjacent marked cells would look like an existing duct to the second,
  // which would then be refused.
  std::vector<std::pair<size_t, uint8_t>> writes;
  int errors = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (!marked(r, c)) continue;
      const int icon = drawnIcon(r, c, neighbourMask(r, c, marked));
      if (icon < 0) {
        errors++;
        continue;
      }
      // The cell is kept as one index: with 60 columns, row 2 and column 4 give 124, and 124 / 60
      // and 124 % 60 give them back.
      writes.push_back({(size_t)r * SketchGrid.cols + c, (uint8_t)icon});
    }
  if (writes.empty() && !errors) return 1;
  if (errors) {
    for (int r = 0; r < SketchGrid.rows; r++)
      for (int c = 0; c < SketchGrid.cols; c++)
        if (marked(r, c) && drawnIcon(r, c, neighbourMask(r, c, marked)) < 0) MarkCellError(r, c);
    SketchBeepSound(BEEP_DEFAULT);
    return 1;
  }
  ProjectModified = 1;
  for (const auto &w : writes) s.ducts((int)(w.first / SketchGrid.cols), (int)(w.first % SketchGrid.cols)) = w.second;
  return 0;
}

/* ---- deletion at the cursor ---- */

int CheckDuctDeletion(int ask) {
  CellSet &s = SketchGrid.cur;
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  int listed[4], b = 0, segs = 0;
  for (int d = 0; d < 4; d++) {
    int r = row + DirRow(d), c = col + DirCol(d);
    if (!inGrid(r, c) || !s.ducts(r, c)) continue;
    listed[b++] = d;
    // A defined segment beside it: its icon, or a defined line's number.
    if (IconHas(s.ducts(r, c), ICON_DUCT_SEGMENT) || s.paths(r, c) != 0) segs++;
  }
  if (b > 2) {
    SketchBeepSound(BEEP_DEFAULT);
    return 1;
  }
  // 0 lets the deletion go on, 1 and 2 refuse it. A failed trace below overwrites 2 with 1, so
  // only one message is shown.
  int result = segs >= 2 ? 2 : 0;
  SketchGrid.scolors(row, col) = PAL_DRAW_LINE;
  // A 158 between just two ducts is not traced: only its own cell is coloured, and
  // RemoveMarkedDucts then turns it into a plain line or corner that joins them.
  const bool joining = s.ducts(row, col) == 158 && b == 2;
  if (!joining && b > 0)
    for (int k = 0; k < b; k++)
      if (TraceDuct(listed[k], s.ducts, s.paths, row, col, -1) != 0) result = 1;
  if (ask) SketchRepaint();
  if (result == 1) ShowMessage(WARNING, "Junctions at both ends must be undefined before deletion", "");
  if (result == 2) ShowMessage(WARNING, "A junction cannot be deleted with more than one connected segment defined.", "");
  return result;
}

int RemoveMarkedDucts(void) {
  CellSet &s = SketchGrid.cur;
  auto marked = [&](int r, int c) { return inGrid(r, c) && SketchGrid.scolors(r, c) == PAL_DRAW_LINE; };
  int startRow = -1, startCol = -1, startDir = 0;
  for (int r = 0; r < SketchGrid.rows; r++)
    for (int c = 0; c < SketchGrid.cols; c++) {
      if (!marked(r, c)) continue;
      const int icon = s.ducts(r, c);
      if (!icon) continue;
      if (IconKindFlags[icon] & ICON_DIRECTIONS) {
        if (icon == IK_DUCT_CROSS && (marked(r, c - 1) || marked(r, c + 1))) {
          // The vertical line stays, with its own number.
          s.ducts(r, c) = IK_DUCT_LINE_V;
          s.paths(r, c) = inGrid(r - 1, c) && s.paths(r - 1, c) ? s.paths(r - 1, c) : inGrid(r + 1, c) ? s.paths(r + 1, c) : 0;
        } else if (icon == IK_DUCT_CROSS && (marked(r - 1, c) || marked(r + 1, c))) {
          s.ducts(r, c) = IK_DUCT_LINE_H;
          s.paths(r, c) = inGrid(r, c - 1) && s.paths(r, c - 1) ? s.paths(r, c - 1) : inGrid(r, c + 1) ? s.paths(r, c + 1) : 0;
        } else {
          s.ducts(r, c) = 0;
          s.paths(r, c) = 0;
        }
        continue;
      }
      // l counts marked neighbours, k unmarked ducts. Marks are tested by colour, not by icon,
      // because the scan has already emptied marked cells above and to the left.
      int l = 0, k = 0;
      for (int d = 0; d < 4; d++) {
        int nr = r + DirRow(d), nc = c + DirCol(d);
        if (!inGrid(nr, nc)) continue;
        if (marked(nr, nc)) {
          l++;
        } else if (s.ducts(nr, nc)) {
          k++;
          // Remembers a numbered duct that stays, and the direction from it back to this cell, for
          // the trace after the scan.
          if (s.paths(nr, nc) != 0) startRow = nr, startCol = nc, startDir = DirOpposite(d);
        }
      }
      if (icon == 158 && l == 0) {
        // Nothing beside the junction goes away, so it becomes the piece whose directions equal
        // its neighbours: ducts above and below give m = 5, the vertical line. Without a match it
        // becomes a cross.
        const int m = neighbourMask(r, c, [&](int nr, int nc) { return s.ducts(nr, nc) != 0; });
        int piece = IK_DUCT_CROSS;
        for (int p = IK_DUCT_LINE_H; p <= 150; p++)
          if ((IconKindFlags[p] & ICON_DIRECTIONS) == m) {
            piece = p;
            break;
          }
        s.ducts(r, c) = (uint8_t)piece;
      } else if (icon == 158 && l == 1 && k == 1) {
        // One of two connections goes, which leaves an end. With l = 1 and k = 2 no branch applies
        // and the junction stays 158.
        s.ducts(r, c) = 162;
      } else if (icon == 158 && l >= 2) {
        errorReport(ERROR_SEV, "Ductdraw", __LINE__, "Impossible configuration", "");
      } else if ((icon == 159 || icon == 160) && k == 0) {
        s.ducts(r, c) = (uint8_t)(icon + 4);
      } else if (icon >= 161 && icon <= 164) {
        s.ducts(r, c) = 0;
        s.paths(r, c) = 0;
      }
    }
  // The line through a converted junction carries the number of the line that reached it.
  if (startRow >= 0) return TraceDuct(startDir, s.ducts, s.paths, startRow, startCol, s.paths(startRow, startCol));
  return 0;
}

// Returns 0 when the duct was deleted, 1 when it was refused or declined. With ask 0 the question
// and the repaints are skipped, but the warnings still appear.
int DeleteDuctIcon(int ask) {
  const int row = SketchView.cursorRow, col = SketchView.cursorCol;
  if (!SketchGrid.cur.ducts || !inGrid(row, col)) return 1;
  if (CountCtrlLinksAt(row, col)) {
    ShowMessage(WARNING, "This duct is referenced by the control network.\n You must remove all references to this duct before it can be deleted.", "");
    return 1;
  }
  if (ask) SketchRepaint();
  int done = 1;
  if (CheckDuctDeletion(ask) == 0 && (!ask || SketchAskYesNo("Delete the duct indicated?"))) {
    RemoveMarkedDucts();
    ProjectModified = 1;
    done = 0;
  }
  // Runs after a refusal too, since marks left behind would be taken for cells to draw or remove
  // next time.
  plainColours();
  if (ask) SketchRepaint();
  return done;
}

/* ---- the network ---- */

DuctPointLists ClearDuctNetworkOnLevel(const DuctSketchPoint &p) {
  DuctPointLists out;
  if (!p.level) return out;
  // The cell sets hold the current level only, so another level is made current and its duct lines
  // filled in before they are read. That level stays current on return.
  if (p.level != Levels.current) {
    SetCurrentLevel(p.level);
    FillDuctLines(SET_CURRENT);
  }
  CellSet &s = SketchGrid.cur;
  if (!s.ducts || !inGrid(p.row, p.col)) return out;
  std::vector<std::pair<int, int>> stack{{p.row, p.col}};
  while (!stack.empty()) {
    const auto [r, c] = stack.back();
    stack.pop_back();
    const int icon = s.ducts(r, c);
    // A cell can be pushed by several neighbours before it is popped; the later copies find it
    // empty and end here.
    if (!icon) continue;
    // A file may hold a vertical connection toward a level that does not exist: dropped.
    if ((icon == 160 || icon == 161) && p.level->prev) out.down.push_back({p.level->prev, r, c});
    if ((icon == 159 || icon == 161) && p.level->next) out.up.push_back({p.level->next, r, c});
    const int32_t n = s.paths(r, c);
    if (n >= 1 && icon >= IK_DUCT_LINE_H && icon <= IK_SEGMENT_LEFT) {
      // A number outside the list or without an entry frees nothing, but its cell is still cleared
      // below.
      if (DctLst.vec && n <= DctLst.vec.hi && DctLst.vec[n]) {
        FreeDuct(n);
        ForgetItem(ITEM_DUCT, n);
      }
    } else if (n >= 1 && icon >= 158 && icon <= 164) {
      if (JctLst.vec && n <= JctLst.vec.hi && JctLst.vec[n]) {
        FreeJunction(n);
        ForgetItem(ITEM_JUNCTION, n);
      }
    }
    // Cleared before the neighbours are pushed, so the spread cannot return through this cell and
    // comes to an end.
    s.ducts(r, c) = 0;
    s.paths(r, c) = 0;
    for (int d = 0; d < 4; d++) {
      int nr = r + DirRow(d), nc = c + DirCol(d);
      if (inGrid(nr, nc) && s.ducts(nr, nc)) stack.push_back({nr, nc});
    }
  }
  return out;
}

void DeleteDuctNetwork(void) {
  Level *home = Levels.current;
  if (!home) return;
  DuctPointLists pending = ClearDuctNetworkOnLevel({home, SketchView.cursorRow, SketchView.cursorCol});
  while (!pending.up.empty() || !pending.down.empty()) {
    DuctSketchPoint p;
    if (!pending.up.empty()) {
      p = pending.up.back();
      pending.up.pop_back();
    } else {
      p = pending.down.back();
      pending.down.pop_back();
    }
    // Each cleared level may report further connections up or down; they join the pending lists
    // until both are empty.
    DuctPointLists more = ClearDuctNetworkOnLevel(p);
    pending.up.insert(pending.up.end(), more.up.begin(), more.up.end());
    pending.down.insert(pending.down.end(), more.down.begin(), more.down.end());
  }
  // ClearDuctNetworkOnLevel may have left another level current, so the starting one is restored
  // before the repaint.
  SetCurrentLevel(home);
  ProjectModified = 1;
  PlacedItemsModified = 1;
  SketchRepaint();
}
