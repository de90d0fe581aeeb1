// config-save: resetting the project's temperatures to a new default.
#include "config-save.h"

#include "prj-read.h"

// Counts the open project's zones, junctions and terminals and overwrites their initial
// temperatures when the default changes. Counting and resetting use the same filters, so a
// question is asked only when its reset would reach at least one item. Junctions and terminals
// share the list JctLst: t nonzero makes an entry a terminal, t = 0 a junction. Both lists are
// read from index 1 to count, and null entries are skipped.
static bool isTarget(const Junction *j, TempTarget kind) {
  return j && j->nr > 0 && ((kind == TEMP_TERMINALS) == (j->t != 0));
}

int CountTemperatureTargets(TempTarget kind) {
  int n = 0;
  if (kind == TEMP_ZONES) {
    for (int i = 1; i <= ZnLst.count; i++)
      if (ZnLst.vec && ZnLst.vec[i] && ZnLst.vec[i]->nr > 0) n++;
  } else {
    for (int i = 1; i <= JctLst.count; i++)
      if (JctLst.vec && isTarget(JctLst.vec[i], kind)) n++;
  }
  return n;
}

void ResetTemperatures(TempTarget kind, float kelvin) {
  if (kind == TEMP_ZONES) {
    // T0 is replaced whatever it held, including values that differ from the old default.
    for (int i = 1; i <= ZnLst.count; i++)
      if (ZnLst.vec && ZnLst.vec[i] && ZnLst.vec[i]->nr > 0) ZnLst.vec[i]->T0 = kelvin;
  } else {
    for (int i = 1; i <= JctLst.count; i++)
      if (JctLst.vec && isTarget(JctLst.vec[i], kind)) JctLst.vec[i]->T0 = kelvin;
  }
}

const char *TemperatureQuestion(TempTarget kind) {
  // Indexed by kind, so the order must follow TempTarget; TEMP_TARGETS itself is no valid kind.
  static const char *const q[TEMP_TARGETS] = {"Reset temperatures for existing zones?",
                                              "Reset temperatures for existing junctions?",
                                              "Reset temperatures for existing terminals?"};
  return q[kind];
}

int ApplyDefaultTemperature(float oldK, float newK, int (*ask)(const char *question)) {
  if (newK == oldK) return 0;
  int reset = 0;
  for (int k = 0; k < TEMP_TARGETS; k++) {
    TempTarget kind = (TempTarget)k;
    // The count comes first so that ask is not called for an absent kind; a No moves on to the
    // next kind.
    if (!CountTemperatureTargets(kind) || !ask(TemperatureQuestion(kind))) continue;
    ResetTemperatures(kind, newK);
    reset++;
  }
  return reset;
}
