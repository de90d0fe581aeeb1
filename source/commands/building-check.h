// building-check: the check of the drawn building before a save or a run; the problems it
// finds go to the list of check-problems (dialog 305).
#ifndef NORVEL_BUILDING_CHECK_H
#define NORVEL_BUILDING_CHECK_H

#include "ports.h"

#include <cstdint>

#include "check-problems.h"

struct Level;

/* mode 0: renumber the lists densely (every save); mode 1: the full check.
 * Nonzero when the check failed. */
int BuildingCheck(int mode);

/* What the check needs of the sketchpad window: show a clicked problem's cell. Until the
 * shell installs it (no window, the tests): nothing. */
struct CheckSketchOps {
  /* A clicked problem: make its level current, the cursor its cell, and highlight it. */
  void (*showProblem)(Level *level, int row, int col) = portNone;
};
extern CheckSketchOps CheckSketch;

/* A clicked entry's cell (a problem, a found item) shown through CheckSketch. A cell in the
 * sketch's frame or beyond it (a scan that reaches the frame, a line run off the sketch) is
 * taken to the nearest drawable cell first: the cursor never stands in the frame and the
 * highlight takes only drawable cells. An entry without a level shows nothing. */
void ShowEntryCell(Level *level, int row, int col);

#endif
