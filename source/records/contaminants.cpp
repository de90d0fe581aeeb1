// contaminants: the contaminant order, its rebuild after the species changed and the sum
// check of the non-trace initial fractions. Owns the temporary list of the dialogs; Ctm,
// nctm, CtmH2O and the pool "cblock" are the project's (prj-read).
#include "contaminants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "contaminant-order.h"
#include "error-trap.h"
#include "show-message.h"

static IdxVec<Species *> tmpList;   // "ctm": 0..capacity-1
// Contaminants whose records were deleted since the last rebuild: a record may come back
// as another species, which must not take over the deleted one's values.
static std::vector<const Species *> removedContaminants;
int32_t ContaminantsRebuilt, ContaminantsChanges;

void ContaminantRemoved(const Species *sp) {
  for (int32_t k = 0; Ctm && k < nctm; k++)
    if (Ctm[k] == sp) removedContaminants.push_back(sp), ContaminantsChanges++;
  // Its record may come back as another species: no column of results is that one's.
  for (Species *&c : CtmSimOrder)
    if (c == sp) c = nullptr, ContaminantsChanges++;
}

void ContaminantsWritten(void) {
  if (CtmSimOrder.empty()) CtmSimOrder = CtmFileOrder;
}

void ContaminantsRun(void) {
  CtmSimOrder = CtmFileOrder;
  ContaminantsChanges++;
}

std::vector<int32_t> ContaminantFileColumns(void) {
  std::vector<int32_t> at;
  for (const Species *sp : CtmFileOrder)
    for (int32_t k = 0; Ctm && k < nctm; k++)
      if (Ctm[k] == sp) at.push_back(k);
  if ((int32_t)at.size() != nctm) {
    // Not the contaminants' own list: their array order (never met after a read or rebuild).
    at.resize((size_t)(nctm > 0 ? nctm : 0));
    for (int32_t k = 0; k < nctm; k++) at[(size_t)k] = k;
  }
  return at;
}

/* The file's column order for the contaminants of order: the columns of existing results
 * first (so a species taken out and put back finds its column again), then the file's
 * other columns, then the species new to the file in contaminant order; a contaminant no
 * longer simulated or deleted takes its column out. */
static void keepFileColumns(const std::vector<Species *> &order) {
  std::vector<Species *> kept;
  auto take = [&](Species *sp) {
    if (!sp || std::find(kept.begin(), kept.end(), sp) != kept.end()) return;
    if (std::find(order.begin(), order.end(), sp) == order.end()) return;
    kept.push_back(sp);
  };
  for (Species *sp : CtmSimOrder) take(sp);
  for (Species *sp : CtmFileOrder)
    if (std::find(removedContaminants.begin(), removedContaminants.end(), sp) == removedContaminants.end()) take(sp);
  for (Species *sp : order) take(sp);
  CtmFileOrder = kept;
}

static bool isWater(const Species *sp) { return strcmp(sp->head.name, "H2O") == 0; }

static std::vector<Species *> contaminantOrder(void) { return prjContaminantOrder(&SpcsLst.sorted); }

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

/* The current column of sp, or -1 when it is no contaminant (or its record was deleted). */
static int32_t oldColumn(const Species *sp) {
  for (const Species *gone : removedContaminants)
    if (gone == sp) return -1;
  for (int32_t k = 0; Ctm && k < nctm; k++)
    if (Ctm[k] == sp) return k;
  return -1;
}

/* One table in the new columns: a carried species keeps its value, a new one takes its
 * default (fill null: CCdef) or the fill value. */
static float *newTable(const std::vector<int32_t> &from, const std::vector<Species *> &order,
                       const float *old, const float *fill, const char *tag) {
  float *v = static_cast<float *>(blk_alc(&CBlock, sizeof(float) * order.size(), tag));
  for (size_t k = 0; k < order.size(); k++)
    v[k] = old && from[k] >= 0 ? old[from[k]] : fill ? *fill : order[k]->CCdef;
  return v;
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
    if (nctm) ContaminantsRebuilt++, ContaminantsChanges++;
    removedContaminants.clear();
    CtmFileOrder.clear();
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
  // Where each contaminant of the new order stands now (-1: new to the set).
  std::vector<int32_t> from(order.size());
  bool same = (int32_t)order.size() == nctm;
  for (size_t k = 0; k < order.size(); k++) {
    from[k] = oldColumn(order[k]);
    if (from[k] != (int32_t)k) same = false;
  }
  if (same) {
    // Same contaminants in the same order: the items keep their values.
    for (int32_t k = 0; AmbientZone.CC0 && k < nctm; k++) AmbientZone.CC0[k] = Ctm[k]->CCdef;
    return 0;
  }
  // New columns: every table is made again, each value carried over by its species; only a
  // species new to the set takes its default (an exposure: 0). The old tables are read
  // before their pool goes.
  const size_t total = order.size();
  auto keep = [&](const float *v) { return v ? std::vector<float>(v, v + nctm) : std::vector<float>(); };
  std::vector<std::vector<float>> zones((size_t)ZnLst.count + 1), junctions((size_t)JctLst.count + 1),
      exposures((size_t)PxLst.count + 1);
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec[i]) zones[(size_t)i] = keep(ZnLst.vec[i]->CC0);
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (JctLst.vec[i]) junctions[(size_t)i] = keep(JctLst.vec[i]->CC0);
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (PxLst.vec[i]) exposures[(size_t)i] = keep(PxLst.vec[i]->expos);
  if (Ctm) Ctm = free_v(Ctm, "Ctm");
  Ctm = alc_v<Species *>(0, (int)total - 1, "Ctm");
  nctm = (int32_t)total;
  for (size_t k = 0; k < total; k++) Ctm[(int)k] = order[k];
  keepFileColumns(order);
  removedContaminants.clear();
  ContaminantsRebuilt++, ContaminantsChanges++;
  if (CBlock) CBlock = blk_free(CBlock, "cblock");
  size_t need = sizeof(BlockHeader) + ((sizeof(float) * total + 7) & ~(size_t)7);
  CBlock = blk_new(need > 2000 ? need : 2000, "cblock");
  auto old = [](const std::vector<float> &v) { return v.empty() ? nullptr : v.data(); };
  const float zero = 0.0f;
  AmbientZone.CC0 = newTable(from, order, nullptr, nullptr, "CC0");
  for (int32_t i = 1; i <= ZnLst.count; i++)
    if (ZnLst.vec[i]) ZnLst.vec[i]->CC0 = newTable(from, order, old(zones[(size_t)i]), nullptr, "CC0");
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (JctLst.vec[i]) JctLst.vec[i]->CC0 = newTable(from, order, old(junctions[(size_t)i]), nullptr, "CC0");
  for (int32_t i = 1; i <= PxLst.count; i++)
    if (PxLst.vec[i]) PxLst.vec[i]->expos = newTable(from, order, old(exposures[(size_t)i]), &zero, "expos");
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
