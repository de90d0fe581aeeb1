// cfd-store: allocation and release of the CFD field arrays, table-driven so that the two
// walk the same list and the counted heap balances.
#include "cfd-store.h"

#include <algorithm>
#include <iterator>

#include "cfd-input.h"

CfdFields cfdf;
double cfdCtmEndTime = 0.0;

// Transfer weights: with restriction w and prolongation 4w, w = 1/4 makes the prolongation
// plain piecewise-constant injection (4w = 1): a coarse unknown is the correction of its
// eight children itself, and the coarse coefficients and residuals are a quarter of the sums
// over the children. The factor cancels in the coarse solve; the coarse smoother only sees it
// through its 1e-10 diagonal guard.
const double CFD_MG_WEIGHT = 0.25;

namespace {

typedef Idx3d<double> CfdFields::*Field3;
typedef IdxVec<double> CfdFields::*FieldVec;

struct Named3 {
  const char *name;
  Field3 field;
};
struct NamedVec {
  const char *name;
  FieldVec field;
  int axis;      // 0 x, 1 y, 2 z: the vector spans 1..N of that axis (less `shorter`)
  int shorter;
};

#define F3(n) {#n, &CfdFields::n}
const Named3 fieldsBeforeCells[] = {
    F3(U),  F3(V),    F3(W),    F3(P),    F3(PP),   F3(T),  F3(UOLD), F3(VOLD), F3(WOLD), F3(POLD),
    F3(TOLD), F3(US), F3(VS),   F3(WS),   F3(TS),   F3(STORE), F3(VIS), F3(AN), F3(AS),   F3(AE),
    F3(AW), F3(AT),   F3(AB),   F3(AP),   F3(BS),   F3(SP), F3(DX),   F3(DY),   F3(DZ),   F3(VOL)};
const Named3 fieldsAfterCells[] = {F3(UP), F3(VP),      F3(WP),        F3(VTT), F3(pu),    F3(pus), F3(pv),
                                   F3(pvs), F3(pw),     F3(pws),       F3(opencoe), F3(opencoesv), F3(psaved)};
const Named3 multigridFields[] = {
    F3(PHIMGP_1),  F3(PHIMGP_2),  F3(PHIMGP_3),  F3(RES_PHIMG_0), F3(RES_PHIMG_1), F3(RES_PHIMG_2),
    F3(ERR_PHIMG_0), F3(ERR_PHIMG_1), F3(ERR_PHIMG_2), F3(AP_1), F3(AE_1), F3(AW_1), F3(AN_1),
    F3(AS_1),      F3(AB_1),      F3(AT_1),      F3(B_1),       F3(AP_2),      F3(AE_2),   F3(AW_2),
    F3(AN_2),      F3(AS_2),      F3(AB_2),      F3(AT_2),      F3(B_2)};
const Named3 transferWeights[] = {F3(REST_AVEP), F3(REST_COAP), F3(REST_AVEU), F3(REST_COAU),
                                  F3(REST_AVEV), F3(REST_COAV), F3(REST_AVEW), F3(REST_COAW)};
#undef F3

#define FV(n, axis, shorter) {#n, &CfdFields::n, axis, shorter}
const NamedVec gridVectors[] = {FV(X, 0, 0),     FV(Y, 1, 0),     FV(Z, 2, 0),    FV(XF, 0, 0),
                                FV(YF, 1, 0),    FV(ZF, 2, 0),    FV(DELX, 0, 0), FV(DELY, 1, 0),
                                FV(DELZ, 2, 0),  FV(DELXC, 0, 0), FV(DELYC, 1, 0), FV(DELZC, 2, 0)};
const NamedVec weightVectors[] = {
    FV(xE_int1, 0, 1), FV(xE_int2, 0, 1), FV(xW_int1, 0, 1), FV(xW_int2, 0, 1),
    FV(yN_int1, 1, 1), FV(yN_int2, 1, 1), FV(yS_int1, 1, 1), FV(yS_int2, 1, 1),
    FV(zT_int1, 2, 1), FV(zT_int2, 2, 1), FV(zB_int1, 2, 1), FV(zB_int2, 2, 1)};
#undef FV
const char *const lineVectorNames[] = {"a", "b", "c", "d"};
const FieldVec lineVectors[] = {&CfdFields::a, &CfdFields::b, &CfdFields::c, &CfdFields::d};
const char *const speciesNames[] = {"", "C1", "C2", "C3", "C4", "C5"};
const char *const speciesOldNames[] = {"", "C1OLD", "C2OLD", "C3OLD", "C4OLD", "C5OLD"};

template <class T> void need3(Idx3d<T> &a, const char *name) {
  if (!a) a = alc_3d<T>(1, cfdf.NI, 1, cfdf.NJ, 1, cfdf.NK, name);
}
template <size_t N> void need3All(const Named3 (&table)[N]) {
  for (const Named3 &f : table) need3(cfdf.*f.field, f.name);
}
template <size_t N> void free3All(const Named3 (&table)[N]) {
  for (const Named3 &f : table) cfdf.*f.field = free_3d(cfdf.*f.field);
}
int axisLength(int axis) { return axis == 0 ? cfdf.NI : axis == 1 ? cfdf.NJ : cfdf.NK; }
template <size_t N> void needVecAll(const NamedVec (&table)[N]) {
  for (const NamedVec &v : table)
    if (!(cfdf.*v.field)) cfdf.*v.field = alc_v<double>(1, axisLength(v.axis) - v.shorter, v.name);
}
template <size_t N> void freeVecAll(const NamedVec (&table)[N]) {
  for (const NamedVec &v : table) cfdf.*v.field = free_v(cfdf.*v.field, v.name);
}
void needMat(IdxMat<double> &m, int rows, int cols, const char *name) {
  if (!m) m = alc_m<double>(1, rows, 1, cols, name);
}

/* The weights are constant, so they are set once, boundary layers included (the coarse
 * coefficients use the weight of a boundary cell as stored). */
void fillWeights(void) {
  size_t n = (size_t)cfdf.NI * cfdf.NJ * cfdf.NK;
  for (const Named3 &f : transferWeights) std::fill((cfdf.*f.field).data, (cfdf.*f.field).data + n, CFD_MG_WEIGHT);
}

bool finalFlagsWanted(void) {
  return cpl.cpl_active && !cpl.cfd_ctm_steady && cpl.cpl_ctm_mode == MfMode::Transient && cfdCtmEndTime < 0.0 && cpl.cpl_nctm > 0;
}

}  // namespace

double cfd_alloc_bytes(int NI, int NJ, int NK) {
  const double nodes = (double)NI * NJ * NK;
  int species = 0;
  for (int k = 1; k <= CFD_MAX_SPECIES; k++) species += cpl.cpl_species_on[k - 1] ? 1 : 0;
  size_t fields = std::size(fieldsBeforeCells) + std::size(fieldsAfterCells) + 2 * (size_t)species;
  if (cfdRun.solv != 0) fields += std::size(multigridFields) + std::size(transferWeights);
  const double vectors = (std::size(gridVectors) + std::size(weightVectors)) * ((double)NI + NJ + NK) / 3.0 +
                         4.0 * std::max(NI, std::max(NJ, NK));
  return nodes * (8.0 * fields + 2 * sizeof(int32_t)) + 8.0 * ((double)NJ * NK + (double)NI * NK + (double)NI * NJ) +
         8.0 * vectors;
}

void cfd_alloc(void) {
  need3All(fieldsBeforeCells);
  need3(cfdf.ICELL, "ICELL");
  need3(cfdf.OBJECTNM, "OBJECTNM");
  need3All(fieldsAfterCells);
  if (cfdRun.cfd_first_run)
    for (int k = 1; k <= CFD_MAX_SPECIES; k++)
      if (cpl.cpl_species_on[k - 1]) {
        need3(cfdf.C[k], speciesNames[k]);
        need3(cfdf.COLD[k], speciesOldNames[k]);
      }
  needVecAll(gridVectors);
  needMat(cfdf.AREX, cfdf.NJ, cfdf.NK, "AREX");
  needMat(cfdf.AREY, cfdf.NI, cfdf.NK, "AREY");
  needMat(cfdf.AREZ, cfdf.NI, cfdf.NJ, "AREZ");
  // A backward line sweep writes the entry one past the last interior index.
  int longest = std::max(cfdf.NI, std::max(cfdf.NJ, cfdf.NK));
  for (int v = 0; v < 4; v++)
    if (!(cfdf.*lineVectors[v])) cfdf.*lineVectors[v] = alc_v<double>(1, longest, lineVectorNames[v]);
  if (finalFlagsWanted() && !cfdf.FINALC) cfdf.FINALC = alc_v<int32_t>(1, CFD_MAX_SPECIES, "FINALC");
  if (cfdf.FINALC)
    for (int k = 1; k <= CFD_MAX_SPECIES; k++) cfdf.FINALC[k] = 0;
  if (cfdRun.solv != 0 && !cfdf.PHIMGP_1) {
    need3All(multigridFields);
    need3All(transferWeights);
    fillWeights();
  }
  needVecAll(weightVectors);
}

void cfd_free(void) {
  cfd_input_free();
  free3All(fieldsBeforeCells);
  cfdf.ICELL = free_3d(cfdf.ICELL);
  cfdf.OBJECTNM = free_3d(cfdf.OBJECTNM);
  free3All(fieldsAfterCells);
  for (int k = 1; k <= CFD_MAX_SPECIES; k++) {
    cfdf.C[k] = free_3d(cfdf.C[k]);
    cfdf.COLD[k] = free_3d(cfdf.COLD[k]);
  }
  freeVecAll(gridVectors);
  cfdf.AREX = free_m(cfdf.AREX, "AREX");
  cfdf.AREY = free_m(cfdf.AREY, "AREY");
  cfdf.AREZ = free_m(cfdf.AREZ, "AREZ");
  for (int v = 0; v < 4; v++) cfdf.*lineVectors[v] = free_v(cfdf.*lineVectors[v], lineVectorNames[v]);
  cfdf.FINALC = free_v(cfdf.FINALC, "FINALC");
  free3All(multigridFields);
  free3All(transferWeights);
  freeVecAll(weightVectors);
}
