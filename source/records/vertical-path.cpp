// vertical-path: the position check of a flow path icon.
#include "vertical-path.h"

#include "check-problems.h"
#include "error-trap.h"
#include "levels.h"
#include "show-message.h"
#include "sketch-grid.h"
#include "sketch-icons.h"
#include "sketch-port.h"

/* Zones values 0 (no zone yet) and -2 (undefined zone icon) are not a zone of their own,
 * so two such cells never count as "the same zone". */
static bool sameZone(int32_t a, int32_t b) { return a == b && a != 0 && a != -2; }

static int refuse(int row, int col, const char *problem, const char *box) {
  if (BuildingCheckActive)
    AddCheckError(Levels.current, row, col, problem);
  else
    ShowMessage(WARNING, box, "");
  return 1;
}

static bool inside(int r, int c) { return r >= 0 && c >= 0 && r < SketchGrid.rows && c < SketchGrid.cols; }

static int32_t zoneAt(const CellSet &s, int r, int c) { return inside(r, c) ? s.zones(r, c) : 0; }

int CheckVerticalPath(int row, int col) {
  const CellSet &s = SketchGrid.cur;
  if (!s.walls || !inside(row, col)) return 1;
  static const char sameWall[] = "Same zone on both sides of wall";
  int w = s.walls(row, col);
  if (w == IK_WALL_H) {
    if (sameZone(zoneAt(s, row - 1, col), zoneAt(s, row + 1, col)))
      return refuse(row, col, "Error: The same zone is on both sides of the wall that the path is on.", sameWall);
    return 0;
  }
  if (w == IK_WALL_V) {
    if (sameZone(zoneAt(s, row, col - 1), zoneAt(s, row, col + 1)))
      return refuse(row, col, "Error: The same zone is on both sides of the wall that a path is on.", sameWall);
    return 0;
  }
  if (w != 0) {  // a corner, tee or end: no side to pass through
    SketchBeepSound(BEEP_OK);
    return 1;
  }
  const CellSet &b = SketchGrid.below;
  if (!Levels.below || !b.walls)
    return refuse(row, col, "Error: Vertical path is not above a sublevel.", "Path is not above a sublevel");
  if (b.walls(row, col) != 0)
    return refuse(row, col, "Error: Vertical path is above a sublevel wall.", "Path is above a sublevel wall");
  if (sameZone(s.zones(row, col), b.zones(row, col)))
    return refuse(row, col, "Error: The same zone is on both sides of the \"floor\" that the path is on.",
                  "Same zone on both sides of \"floor\"");
  return 0;
}
