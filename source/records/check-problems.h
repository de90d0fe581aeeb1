// check-problems: the list of located problems that the building check and the checks it
// runs fill, newest first; the check dialog shows it.
#ifndef NORVEL_CHECK_PROBLEMS_H
#define NORVEL_CHECK_PROBLEMS_H

#include <cstdint>

struct Level;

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

/* 1 while the building check runs (vertical path refusals then become problem entries). */
extern int16_t BuildingCheckActive;

#endif
