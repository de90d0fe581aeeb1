// Tests of the CFD field storage, the ".var" field file and the ".bal" log: the counted heap
// balances over cfd_alloc and cfd_free, optional arrays appear only when asked for, the ".var"
// layout is read back by hand and a file of the wrong size is refused before any field changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cfd-log.h"
#include "cfd-var.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

int64_t netHeap() { return heapBytesAllocated - heapBytesFreed; }

struct AllocCase {
  const char *what;
  int solv;
  int firstRun;
  int species[CFD_MAX_SPECIES];
  bool multigrid;
  int fields;   // contaminant fields expected (each with its OLD field)
};

// What cfd_alloc takes: the multigrid set for any non-zero solv, contaminant fields only in a
// first run and only for flagged species; a second call allocates nothing; cfd_free gives back
// exactly what was taken.
TEST(CfdStore, AllocatesWhatIsAskedAndFreesItAll) {
  const AllocCase cases[] = {
      {"line sweeps", 0, 1, {0, 0, 0, 0, 0}, false, 0},
      {"multigrid", 1, 1, {0, 0, 0, 0, 0}, true, 0},
      {"multigrid, other solver value", 2, 1, {0, 0, 0, 0, 0}, true, 0},
      {"species 2 and 5", 0, 1, {0, 1, 0, 0, 1}, false, 2},
      {"species flagged, later run", 0, 0, {1, 1, 1, 1, 1}, false, 0},
  };
  for (const AllocCase &c : cases) {
    cfd_free();
    cfd_state_reset();
    int64_t before = netHeap();
    cfdRun.solv = c.solv;
    cfdRun.cfd_first_run = c.firstRun;
    memcpy(cpl.cpl_species_on, c.species, sizeof c.species);
    cfdf.NI = 6;
    cfdf.NJ = 5;
    cfdf.NK = 4;
    cfd_alloc();
    int64_t nodes = 6 * 5 * 4;
    EXPECT_EQ((bool)cfdf.PHIMGP_1, c.multigrid) << c.what;
    EXPECT_EQ((bool)cfdf.REST_COAW, c.multigrid) << c.what;
    if (c.multigrid) {
      EXPECT_EQ(cfdf.REST_AVEU(1, 1, 1), CFD_MG_WEIGHT);
    }
    int found = 0;
    for (int k = 1; k <= CFD_MAX_SPECIES; k++) {
      EXPECT_EQ((bool)cfdf.C[k], (bool)cfdf.COLD[k]);
      if (cfdf.C[k]) {
        found++;
        EXPECT_TRUE(c.species[k - 1]) << c.what << " species " << k;
      }
    }
    EXPECT_EQ(found, c.fields) << c.what;
    EXPECT_EQ(cfdf.a.hi, 6);   // the longest direction
    EXPECT_EQ(cfdf.xE_int1.hi, 5);
    EXPECT_EQ(cfdf.AREY.r1, 6);
    EXPECT_EQ(cfdf.AREY.c1, 4);
    // 30 + 13 doubles + 2 int32 per node, the multigrid's 33 doubles, 2 per contaminant
    int64_t perNode = 43 * 8 + 2 * 4 + (c.multigrid ? 33 * 8 : 0) + c.fields * 2 * 8;
    int64_t vectors = 4 * 8 * (6 + 5 + 4) + 8 * (5 * 4 + 6 * 4 + 6 * 5) +
                      4 * 8 * 6 + 4 * 8 * ((6 - 1) + (5 - 1) + (4 - 1));
    EXPECT_EQ(netHeap() - before, perNode * nodes + vectors) << c.what;
    int64_t allocated = heapBytesAllocated;
    cfd_alloc();
    EXPECT_EQ(heapBytesAllocated, allocated) << c.what;
    cfd_free();
    EXPECT_EQ(netHeap(), before) << c.what;
    EXPECT_FALSE((bool)cfdf.U);
  }
}

// "FINALC": only with transient coupled contaminants, a negative end time and contaminants;
// cleared at every call.
TEST(CfdStore, FinalFlagsUnderTheirCondition) {
  for (int want = 0; want <= 1; want++) {
    cfd_free();
    cfd_state_reset();
    cpl.cpl_active = 1;
    cpl.cfd_ctm_steady = 0;
    cpl.cpl_ctm_mode = MfMode::Transient;
    cpl.cpl_nctm = want;
    cfdCtmEndTime = -1.0;
    cfdf.NI = cfdf.NJ = cfdf.NK = 3;
    cfd_alloc();
    ASSERT_EQ((bool)cfdf.FINALC, want == 1);
    if (want) {
      cfdf.FINALC[3] = 1;
      cfd_alloc();
      EXPECT_EQ(cfdf.FINALC[3], 0);
    }
    cfd_free();
    cfdCtmEndTime = 0.0;
  }
}

uint64_t bitsOf(double v) {
  uint64_t u;
  memcpy(&u, &v, 8);
  return u;
}
double leDouble(const std::string &b, size_t at) {
  uint64_t u = 0;
  for (int n = 0; n < 8; n++) u |= (uint64_t)(unsigned char)b.at(at + n) << (8 * n);
  double v;
  memcpy(&v, &u, 8);
  return v;
}
void fillVarFields(void) {
  Idx3d<double> *f[6] = {&cfdf.U, &cfdf.V, &cfdf.W, &cfdf.P, &cfdf.T, &cfdf.VIS};
  CfdTestGrid::each([&](int i, int j, int k) {
    for (int n = 0; n < 6; n++) (*f[n])(i, j, k) = (n + 1) * 1000.0 + i * 100.0 + j * 10.0 + k + 1.0 / 3.0;
  });
  cfdf.U(2, 2, 2) = -0.0;
  cfdf.T(3, 1, 2) = 4.9e-324;   // the smallest subnormal
}

TEST(CfdVar, WrittenFieldByFieldAndReadBackBitForBit) {
  CfdTestGrid g(2, 1, 2);   // 4 x 3 x 4 nodes
  fillVarFields();
  std::string path = testScratchPath("round.var");
  cfd_var_write(path.c_str());
  std::string bytes = readFileBytes(path);
  ASSERT_EQ((int64_t)bytes.size(), 4 * 3 * 4 * 48);
  EXPECT_EQ(leDouble(bytes, 0), cfdf.U(1, 1, 1));      // first record: U(1,1,1) at offset 0
  EXPECT_EQ(leDouble(bytes, 8), cfdf.V(1, 1, 1));
  EXPECT_EQ(leDouble(bytes, 40), cfdf.VIS(1, 1, 1));
  EXPECT_EQ(leDouble(bytes, 48), cfdf.U(1, 1, 2));     // k fastest
  EXPECT_EQ(leDouble(bytes, 4 * 48), cfdf.U(1, 2, 1));
  EXPECT_EQ(leDouble(bytes, 12 * 48 + 24), cfdf.P(2, 1, 1));
  Idx3d<double> *into[6] = {&cfdf.UOLD, &cfdf.VOLD, &cfdf.WOLD, &cfdf.POLD, &cfdf.TOLD, &cfdf.VIS};
  ASSERT_EQ(cfd_var_read(path.c_str(), into), 1);
  Idx3d<double> *from[6] = {&cfdf.U, &cfdf.V, &cfdf.W, &cfdf.P, &cfdf.T, &cfdf.VIS};
  CfdTestGrid::each([&](int i, int j, int k) {
    for (int n = 0; n < 5; n++) EXPECT_EQ(bitsOf((*into[n])(i, j, k)), bitsOf((*from[n])(i, j, k)));
  });
  EXPECT_EQ(cfd_var_read(testScratchPath("missing.var").c_str(), into), 0);
}

// A file of another size (cut 48 bytes short, or one record too long) is refused naming the
// file, its size and the size the grid needs; no field changes.
TEST(CfdVar, WrongSizeIsRefusedBeforeReading) {
  CfdTestGrid g(2, 1, 2);
  fillVarFields();
  std::string good = testScratchPath("good.var");
  cfd_var_write(good.c_str());
  std::string bytes = readFileBytes(good);
  const int delta[] = {-48, 48, -1};
  for (int d : delta) {
    std::string text = d < 0 ? bytes.substr(0, bytes.size() + d) : bytes + std::string((size_t)d, '\1');
    std::string path = writeScratchFile("bad.var", text);
    Idx3d<double> *into[6] = {&cfdf.UOLD, &cfdf.VOLD, &cfdf.WOLD, &cfdf.POLD, &cfdf.TOLD, &cfdf.PP};
    ReportCapture cap;
    EXPECT_THROW(cfd_var_read(path.c_str(), into), NvFatalExit);
    EXPECT_TRUE(cap.contains(path)) << cap.all;
    EXPECT_TRUE(cap.contains(std::to_string(text.size()) + " bytes")) << cap.all;
    EXPECT_TRUE(cap.contains("needs 2304")) << cap.all;
    CfdTestGrid::each([&](int i, int j, int k) { EXPECT_EQ(cfdf.UOLD(i, j, k), 0.0); });
  }
}

// Every progress line reaches the open log at once (flushed), as well as standard output.
TEST(CfdLog, ProgressLineIsInTheLogAtOnce) {
  std::string path = testScratchPath("run.bal");
  ASSERT_EQ(cfd_log_open(path.c_str()), 1);
  cfd_print("Calculate NO. %d contaminant\n", 3);
  EXPECT_EQ(readTextFile(path), "Calculate NO. 3 contaminant\n");
  cfd_log_close();
  EXPECT_EQ(cfd_log_file(), nullptr);
  cfd_print("not logged\n");
  EXPECT_EQ(readTextFile(path), "Calculate NO. 3 contaminant\n");
}

}  // namespace
