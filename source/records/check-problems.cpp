// check-problems: the program-wide list of located problems that the building check and the
// checks below it fill, with its free list.
#include "check-problems.h"

#include <cstdio>
#include <cstring>

#include "heap.h"

// Problem entries move between two linked lists, the live one here and a free one, so a repeated
// check reuses its records. Their memory goes back only in FreeCheckProblems, which first moves
// the live entries across.
CheckProblem *CheckProblems;
int16_t BuildingCheckActive;
static CheckProblem *freeProblems;

void ClearCheckProblems(void) {
  while (CheckProblems) {
    CheckProblem *p = CheckProblems;
    CheckProblems = p->next;
    p->next = freeProblems;
    freeProblems = p;
  }
}

void FreeCheckProblems(void) {
  ClearCheckProblems();
  while (freeProblems) {
    CheckProblem *p = freeProblems;
    freeProblems = p->next;
    free_e(p, sizeof(CheckProblem));
  }
}

void DropCheckProblems(Level *level) {
  CheckProblem **at = &CheckProblems;
  while (*at) {
    CheckProblem *p = *at;
    // at holds the link that leads to p, so removing the first entry needs no case of its own;
    // after a removal it stays put, as it already leads to the next entry.
    if (p->level != level) {
      at = &p->next;
      continue;
    }
    *at = p->next;
    p->next = freeProblems;
    freeProblems = p;
  }
}

void AddCheckError(Level *level, int row, int col, const char *text) {
  // The text is cut to 255 characters before the comparison, because stored texts are cut too: a
  // longer one compared whole would never match its own entry.
  char cut[256];
  snprintf(cut, sizeof cut, "%s", text);
  for (CheckProblem *p = CheckProblems; p; p = p->next)
    if (p->level == level && p->row == row && p->col == col && strcmp(p->text, cut) == 0) return;
  CheckProblem *p = freeProblems;
  if (p) freeProblems = p->next;
  else p = static_cast<CheckProblem *>(alc_e(sizeof(CheckProblem), "Building Check Error"));
  p->row = row;
  p->col = col;
  p->level = level;
  memcpy(p->text, cut, sizeof p->text);
  p->next = CheckProblems;
  CheckProblems = p;
}
