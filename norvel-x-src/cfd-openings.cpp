// cfd-openings: allocation of the opening sets from one name table per direction.
#include "cfd-openings.h"

#include <cmath>
#include <cstring>

// Turns one mixed list of opening specifications into two sets of parallel arrays, inlets and
// outlets, whose rows run from 1 to count. cfd_set_openings releases the old sets, counts each
// direction, allocates both and then copies the specifications in. The same member and name tables
// drive allocation and release, so an array is freed under the name it was made with. Filling also
// updates the global pressure flag and PBCMIN.
CfdOpeningSet cfdInlets, cfdOutlets;
int cfdPressureOpenings = 0;

namespace {

typedef IdxVec<double> CfdOpeningSet::*RealArray;
typedef IdxVec<int> CfdOpeningSet::*IntArray;

struct SetNames {
  const char *real[12];   // A, TB, UB, VB, WB, PB, P1, P2, COE, EXP, AMASS (null: none)
  const char *integer[3]; // TY, PTYPE, MTYPE
  const char *LB, *NM, *CB;
};
// The order must match SetNames::real, because makeSet and freeSet pair the two tables by index.
const RealArray realArrays[] = {&CfdOpeningSet::A,  &CfdOpeningSet::TB, &CfdOpeningSet::UB,  &CfdOpeningSet::VB,
                                &CfdOpeningSet::WB, &CfdOpeningSet::PB, &CfdOpeningSet::P1,  &CfdOpeningSet::P2,
                                &CfdOpeningSet::COE, &CfdOpeningSet::EXP, &CfdOpeningSet::AMASS};
const int REALS = sizeof realArrays / sizeof realArrays[0];
const IntArray intArrays[] = {&CfdOpeningSet::TY, &CfdOpeningSet::PTYPE, &CfdOpeningSet::MTYPE};
const SetNames inletNames = {{"AIN", "TBIN", "UBIN", "VBIN", "WBIN", "PBIN", "PIN1", "PIN2", "COEIN", "EXPIN", "AMASSIN"},
                             {"INTY", "PITYPE", "IMTYPE"},
                             "LBIN", "NMIN", "CBIN"};
// The null entries are UB and WB: an outlet set gets no such arrays, so code shared with inlets
// must not index them.
const SetNames outletNames = {{"AOU", "TBOUT", nullptr, "VBOUT", nullptr, "PBOUT", "POUT1", "POUT2", "COEOUT", "EXPOUT",
                               "AMASSOUT"},
                              {"IOTY", "POTYPE", "OMTYPE"},
                              "LBOUT", "NMOUT", "CBOUT"};
const int NAME_CHARS = 4096;

void makeSet(CfdOpeningSet &s, const SetNames &names, int n) {
  s.count = n;
  s.at.assign((size_t)n, CfdSource());
  // With no openings the arrays stay unallocated, and loops over 1..count never reach them.
  if (n == 0) return;
  for (int a = 0; a < REALS; a++)
    if (names.real[a]) s.*realArrays[a] = alc_v<double>(1, n, names.real[a]);
  for (int a = 0; a < 3; a++) s.*intArrays[a] = alc_v<int>(1, n, names.integer[a]);
  s.LB = alc_m<int>(1, n, 1, 6, names.LB);
  s.NM = alc_m<char>(1, n, 0, NAME_CHARS, names.NM);
  if (cpl.cpl_nctm >= 1 && cpl.cpl_nctm <= CFD_MAX_SPECIES) s.CB = alc_m<double>(1, n, 1, cpl.cpl_nctm, names.CB);
}

void freeSet(CfdOpeningSet &s, const SetNames &names) {
  for (int a = 0; a < REALS; a++)
    if (names.real[a]) s.*realArrays[a] = free_v(s.*realArrays[a], names.real[a]);
  for (int a = 0; a < 3; a++) s.*intArrays[a] = free_v(s.*intArrays[a], names.integer[a]);
  s.LB = free_m(s.LB, names.LB);
  s.NM = free_m(s.NM, names.NM);
  s.CB = free_m(s.CB, names.CB);
  s.count = 0;
  s.at.clear();
}

void fill(CfdOpeningSet &s, int n, const CfdOpeningSpec &o) {
  const int r[6] = {o.range.i1, o.range.i2, o.range.j1, o.range.j2, o.range.k1, o.range.k2};
  for (int m = 0; m < 6; m++) s.LB(n, m + 1) = r[m];
  strncpy(s.NM.row(n), o.name.c_str(), NAME_CHARS);
  s.PTYPE[n] = o.kind;
  s.MTYPE[n] = o.mtype;
  s.TB[n] = o.temperature;
  s.COE[n] = o.coef;
  s.EXP[n] = o.expo;
  // The vector counts from 0 while the arrays count from 1, so opening 1 is at[0].
  s.at[(size_t)n - 1] = o.at;
  s.PB[n] = o.pb;
  s.P1[n] = o.p1;
  s.P2[n] = o.p2;
  if (s.CB)
    for (int sp = 1; sp <= s.CB.c1; sp++) s.CB(n, sp) = (size_t)sp <= o.fractions.size() ? o.fractions[(size_t)sp - 1] : 0.0;
  // Direction alone decides the sign: a value of -0.3 is stored as 0.3 for an inlet and -0.3 for
  // an outlet.
  if (o.kind == CFD_OPEN_MASS) s.AMASS[n] = o.inlet ? std::fabs(o.value) : -std::fabs(o.value);
  if (o.kind == CFD_OPEN_PRESSURE) {
    // Replaces the o.pb stored above, so this must come after it.
    s.PB[n] = o.value;
    cfdPressureOpenings = 1;
    if (o.value < cfdInp.PBCMIN) cfdInp.PBCMIN = o.value;
  }
}

}  // namespace

void cfd_openings_free(void) {
  freeSet(cfdInlets, inletNames);
  freeSet(cfdOutlets, outletNames);
}

void cfd_set_openings(const std::vector<CfdOpeningSpec> &list) {
  cfd_openings_free();
  int nin = 0, nout = 0;
  for (const CfdOpeningSpec &o : list) (o.inlet ? nin : nout)++;
  makeSet(cfdInlets, inletNames, nin);
  makeSet(cfdOutlets, outletNames, nout);
  // Cleared before the filling loop, since fill only ever sets it.
  cfdPressureOpenings = 0;
  int in = 0, out = 0;
  // Inlets and outlets are numbered separately: inlet, outlet, inlet gives inlets 1 and 2 and
  // outlet 1.
  for (const CfdOpeningSpec &o : list) {
    if (o.inlet)
      fill(cfdInlets, ++in, o);
    else
      fill(cfdOutlets, ++out, o);
  }
}
