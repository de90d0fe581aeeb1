// contaminants: the contaminant order, its rebuild after the species changed and the sum
// check of the non-trace initial fractions. Owns the temporary list of the dialogs; Ctm,
// nctm, CtmH2O and the pool "cblock" are the project's (prj-read).
#include "contaminants.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "error-trap.h"
#include "show-message.h"

static IdxVec<Species *> tmpList;   // "ctm": 0..capacity-1
// A contaminant's record was deleted since the last rebuild: the array's addresses no
// longer tell whether it changed.
static bool contaminantRemoved;
int32_t ContaminantsRebuilt;

void ContaminantRemoved(const Species *sp) {
  for (int32_t k = 0; Ctm && k < nctm; k++)
    if (Ctm[k] == sp) contaminantRemoved = true;
}

static bool isWater(const Species *sp) { return strcmp(sp->head.name, "H2O") == 0; }

/* The simulated species in contaminant order: non-trace by descending CCdef (a new one
 * after every one with a CCdef at least its own, so equal values keep their chain order),
 * then the trace ones in chain order. */
static std::vector<Species *> contaminantOrder(void) {
  std::vector<Species *> nonTrace, trace;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) {
    Species *sp = reinterpret_cast<Species *>(r);
    if (!sp->s) continue;
    if (!sp->t) {
      trace.push_back(sp);
      continue;
    }
    size_t at = 0;
    while (at < nonTrace.size() && nonTrace[at]->CCdef >= sp->CCdef) at++;
    nonTrace.insert(nonTrace.begin() + (ptrdiff_t)at, sp);
  }
  nonTrace.insert(nonTrace.end(), trace.begin(), trace.end());
  return nonTrace;
}

IdxVec<Species *> ListContaminants(int32_t *total, int32_t *nonTrace, RealSum *sum, int mode) {
  if (mode == 0) {
    if (tmpList) tmpList = free_v(tmpList, "ctm");
    return tmpList;
  }
  std::vector<Species *> order = contaminantOrder();
  *total = (int32_t)order.size();
  *nonTrace = 0;
  sum->sum = 0.0f;
  for (Species *sp : order)
    if (sp->t) {
      (*nonTrace)++;
      if (!isWater(sp)) sum->sum += sp->CCdef;
    }
  if (order.empty()) return tmpList;
  if (!tmpList || tmpList.count() < *total) {
    if (tmpList) tmpList = free_v(tmpList, "ctm");
    tmpList = alc_v<Species *>(0, *total + 7, "ctm");
  }
  for (int32_t k = 0; k < *total; k++) tmpList[k] = order[(size_t)k];
  return tmpList;
}

/* A vector of nctm defaults from the contaminants' CCdef, in the pool "cblock". */
static float *defaultsVector(const char *tag) {
  float *cc = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, tag));
  for (int32_t k = 0; k < nctm; k++) cc[k] = Ctm[k]->CCdef;
  return cc;
}

int RebuildContaminants(void) {
  CtmH2O = -1;
  std::vector<Species *> order = contaminantOrder();
  int32_t n = 0, t = 0;
  float sum = 0.0f;
  for (Species *sp : order) {
    if (sp->t) {
      n++;
      if (!isWater(sp)) sum += sp->CCdef;
    } else {
      t++;
    }
  }
  if (n >= 1) PrjRunControl.tsdens = 1;
  if (n == 1) {
    ShowMessage(WARNING, "More than one non-trace contaminants required.", "");
    return 1;
  }
  if (n > 0 && std::fabs(sum - 1.0f) > 0.01f) {
    ShowMessage(WARNING, "Concentrations of non-trace contaminants should sum to 1", "");
    return 1;
  }
  int32_t species = 0;
  for (NamedRecord *r = SpcsLst.sorted.first; r; r = r->next) species++;
  SpcsLst.count = species;
  if (order.empty()) {
    if (Ctm) Ctm = free_v(Ctm, "Ctm");
    if (CBlock) CBlock = blk_free(CBlock, "cblock");
    if (nctm) ContaminantsRebuilt++;
    contaminantRemoved = false;
    AmbientZone.CC0 = nullptr;
    for (int32_t i = 1; i <= ZnLst.count; i++)
      if (ZnLst.vec[i]) ZnLst.vec[i]->CC0 = nullptr;
    for (int32_t i = 1; i <= JctLst.count; i++)
      if (JctLst.vec[i]) JctLst.vec[i]->CC0 = nullptr;
    for (int32_t i = 1; i <= PxLst.count; i++)
      if (PxLst.vec[i]) PxLst.vec[i]->expos = nullptr;
    nctm = 0;
    return 0;
  }
  for (size_t k = 0; k < order.size(); k++)
    if (isWater(order[k])) CtmH2O = (int32_t)k;
  int32_t total = (int32_t)order.size();
  if (total == nctm && !contaminantRemoved) {
    bool same = true;
    for (int32_t k = 0; k < nctm; k++)
      if (Ctm[k] != order[(size_t)k]) same = false;
    if (same) {
      // Same contaminants in the same order: the items keep their values.
      for (int32_t k = 0; AmbientZone.CC0 && k < nctm; k++) AmbientZone.CC0[k] = Ctm[k]->CCdef;
      return 0;
    }
  } else {
    if (Ctm) Ctm = free_v(Ctm, "Ctm");
    Ctm = alc_v<Species *>(0, total - 1, "Ctm");
    nctm = total;
  }
  for (int32_t k = 0; k < nctm; k++) Ctm[k] = order[(size_t)k];
  contaminantRemoved = false;
  ContaminantsRebuilt++;
  // New columns: every table starts again from the defaults.
  if (CBlock) CBlock = blk_free(CBlock, "cblock");
  size_t need = sizeof(BlockHeader) + ((sizeof(float) * (size_t)nctm + 7) & ~(size_t)7);
  CBlock = blk_new(need > 2000 ? need : 2000, "cblock");
  AmbientZone.CC0 = defaultsVector("CC0");
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec[i]) ZnLst.vec[i]->CC0 = defaultsVector("CC0");
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (JctLst.vec[i]) JctLst.vec[i]->CC0 = defaultsVector("CC0");
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (PxLst.vec[i]) {
      PxLst.vec[i]->expos = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * (size_t)nctm, "expos"));
      memset(PxLst.vec[i]->expos, 0, sizeof(float) * (size_t)nctm);
    }
  return 0;
}

int CheckNonTraceSum(const float *cc0, float *sum) {
  *sum = 0.0f;
  if (!cc0 || nctm <= 0) return 0;
  int columns = 0;
  for (int32_t k = 0; k < nctm; k++) {
    const Species *sp = Ctm[k];
    if (!sp || !sp->s || !sp->t) continue;
    columns++;
    if (!isWater(sp)) *sum += cc0[k];
  }
  return columns > 0 && std::fabs(*sum - 1.0f) > 0.01f;
}
