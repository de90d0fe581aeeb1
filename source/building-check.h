// building-check: the check of the drawn building before a save or a run, and the list of
// problems it found (dialog 305).
#ifndef NORVEL_BUILDING_CHECK_H
#define NORVEL_BUILDING_CHECK_H

#include <cstdint>

struct Level;

/* mode 0: renumber the lists densely (every save); mode 1: the full check.
 * Nonzero when the check failed. */
int BuildingCheck(int mode);
/* Adds one problem at a level's cell, once per equal level, row, column and text. */
void AddCheckError(Level *level, int row, int col, const char *text);

/* One located problem; the list runs newest first. */
struct CheckProblem {
  CheckProblem *next;
  int32_t row, col;
  Level *level;
  char text[256];
};
extern CheckProblem *CheckProblems;
/* Moves every problem entry to the free list (a new check starts). */
void ClearCheckProblems(void);
/* Forgets both lists and frees their entries (the project is closed). */
void FreeCheckProblems(void);
/* Moves the problem entries located on level to the free list (the level is deleted). */
void DropCheckProblems(Level *level);
/* 1 while BuildingCheck runs (vertical path refusals then become problem entries). */
extern int16_t BuildingCheckActive;

/* What the check needs of the sketchpad window: show a clicked problem's cell. Null (no
 * window, the tests): nothing. */
struct CheckSketchOps {
  /* A clicked problem: make its level current, the cursor its cell, and highlight it. */
  void (*showProblem)(Level *level, int row, int col);
};
extern CheckSketchOps CheckSketch;

#endif
