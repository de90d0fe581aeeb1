// Tests of the ".ewc" pressure field around building blocks, read back field by field: the
// example of one block on nodes 4..6, 4..5, 2..3 (sizes 3, 2, 2; six x faces, five y faces,
// four z faces, 5 x 4 x 3 = 60 pressure and flag pairs), the ERROR reports that still write
// the file, and the two layouts refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfd-ewc.h"
#include "cfd-input.h"
#include "cfd-place.h"
#include "cfd-store.h"
#include "le-pack.h"
#include "test-cfd-grid.h"
#include "test-support.h"

namespace {

/* 6 x 6 x 4 cells of 1 x 2 x 0.5 m with the blocks given (cell numbering); P = 1000 i + 100 j + k. */
struct EwcCase {
  explicit EwcCase(std::vector<CfdBlockSpec> blocks) {
    cfd_free();
    cfd_state_reset();
    std::string dir = makeScratchFolder(testCaseFileName("ewc", ""));
    snprintf(cpl.cfd_dir, sizeof cpl.cfd_dir, "%s/", dir.c_str());
    snprintf(cpl.cfd_base_name, sizeof cpl.cfd_base_name, "site_z2");
    CfdCase c = cfd_case_box(6, 6, 4, 1.0, 2.0, 0.5);
    c.set.RHO = 1.18;
    c.set.EWCREF = 4.5;
    c.set.EWCOUT = 1;
    c.blocks = blocks;
    c.set.NBL = (int)blocks.size();
    cfd_setup(c);
    cfd_locations();
    CfdTestGrid::each([](int i, int j, int k) { cfdf.P(i, j, k) = 1000.0 * i + 100.0 * j + k; });
    path = std::string(cpl.cfd_dir) + "site_z2.ewc";
  }
  ~EwcCase() {
    cfd_free();
    cfd_state_reset();
  }
  std::string path;
};

CfdBlockSpec block(const char *name, CfdRange cells) {
  CfdBlockSpec b;
  b.name = name;
  b.range = cells;
  b.kind = 1;
  return b;
}

struct Reader {
  std::string bytes;
  size_t at = 0;
  explicit Reader(const std::string &path) : bytes(readFileBytes(path)) {}
  const unsigned char *p() { return reinterpret_cast<const unsigned char *>(bytes.data()) + at; }
  int32_t i32() {
    if (at + 4 > bytes.size()) return ADD_FAILURE() << "short file", 0;
    int32_t v = le_get_i32(p());
    at += 4;
    return v;
  }
  double f64() {
    if (at + 8 > bytes.size()) return ADD_FAILURE() << "short file", 0.0;
    double v = le_get_f64(p());
    at += 8;
    return v;
  }
};

TEST(CfdEwc, OneBlockExample) {
  EwcCase g({block("REFBLOCK house", CfdRange{3, 5, 3, 4, 1, 2})});   // nodes 4..6, 4..5, 2..3
  ReportCapture cap;
  makeewc();
  EXPECT_EQ(cap.count("ERROR"), 0) << cap.all;
  Reader r(g.path);
  EXPECT_EQ(r.f64(), 4.5);
  EXPECT_EQ(r.f64(), 1.18);
  for (int v : {3, 2, 2}) EXPECT_EQ(r.i32(), v);
  for (int v : {0, 4, 6, 4, 5, 2, 3}) EXPECT_EQ(r.i32(), v);
  EXPECT_EQ(r.i32(), 1);
  for (int v : {0, 4, 6, 4, 5, 2, 3}) EXPECT_EQ(r.i32(), v);
  // faces XF[2..7] (1 m cells), YF[2..6] (2 m), ZF[1..4] (0.5 m)
  for (double x : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) EXPECT_EQ(r.f64(), x);
  for (double y : {2.0, 4.0, 6.0, 8.0, 10.0}) EXPECT_EQ(r.f64(), y);
  for (double z : {0.0, 0.5, 1.0, 1.5}) EXPECT_EQ(r.f64(), z);
  int pairs = 0;
  for (int i = 3; i <= 7; i++)
    for (int j = 3; j <= 6; j++)
      for (int k = 2; k <= 4; k++) {
        EXPECT_EQ(r.f64(), 1000.0 * i + 100.0 * j + k) << i << "," << j << "," << k;
        const bool solid = i >= 4 && i <= 6 && j >= 4 && j <= 5 && k <= 3;
        EXPECT_EQ(r.i32(), solid ? 1 : 0) << i << "," << j << "," << k;
        pairs++;
      }
  EXPECT_EQ(pairs, 60);
  EXPECT_EQ(r.at, r.bytes.size());
}

// Two blocks: the box spans both; each block's leading value is the previous block's k2.
// Neither is named REFBLOCK and none stands on the ground: two ERRORs, the file written.
TEST(CfdEwc, ErrorsStillWriteTheFile) {
  EwcCase g({block("west wing", CfdRange{2, 3, 2, 2, 2, 3}), block("east wing", CfdRange{5, 5, 3, 4, 2, 2})});
  ReportCapture cap;
  makeewc();
  EXPECT_EQ(cap.count("ERROR"), 2) << cap.all;
  EXPECT_TRUE(cap.contains("Error makeewc: a reference building block needs to be set"));
  EXPECT_TRUE(cap.contains("Error makeewc: at least one building block should be on ground"));
  Reader r(g.path);
  r.f64(), r.f64();
  for (int v : {4, 3, 2}) EXPECT_EQ(r.i32(), v);
  for (int v : {0, 3, 6, 3, 5, 3, 4}) EXPECT_EQ(r.i32(), v);
  EXPECT_EQ(r.i32(), 2);
  for (int v : {0, 3, 4, 3, 3, 3, 4}) EXPECT_EQ(r.i32(), v);
  for (int v : {4, 6, 6, 4, 5, 3, 3}) EXPECT_EQ(r.i32(), v);
  const size_t rest = (6 - 3 + 4) * 8 + (5 - 3 + 4) * 8 + (4 + 1) * 8 + (6 - 3 + 3) * (5 - 3 + 3) * 4 * 12;
  EXPECT_EQ(r.bytes.size() - r.at, rest);
}

// No block: the header alone with NBL 0 (the ground check reports its ERROR).
TEST(CfdEwc, NoBlockWritesTheHeaderOnly) {
  EwcCase g({});
  ReportCapture cap;
  makeewc();
  EXPECT_TRUE(cap.contains("at least one building block should be on ground"));
  Reader r(g.path);
  EXPECT_EQ(r.f64(), 4.5);
  EXPECT_EQ(r.f64(), 1.18);
  for (int n = 0; n < 10; n++) EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.i32(), 0) << "NBL";
  EXPECT_EQ(r.at, r.bytes.size());
}

// A block closer than one cell to the low x or y boundary: refused naming it, nothing written.
TEST(CfdEwc, BlockAtTheLowBoundaryRefused) {
  const struct {
    CfdRange cells;
    const char *side;
  } cases[] = {{{1, 2, 3, 4, 1, 2}, "x"}, {{3, 4, 1, 1, 1, 2}, "y"}};
  for (const auto &c : cases) {
    EwcCase g({block("REFBLOCK", CfdRange{3, 3, 3, 3, 1, 1}), block("shed", c.cells)});
    ReportCapture cap;
    EXPECT_THROW(makeewc(), NvFatalExit);
    EXPECT_TRUE(cap.contains(std::string("block 2 \"shed\" lies closer than one cell to the low ") + c.side + " boundary"))
        << cap.all;
    EXPECT_FALSE(fileExists(g.path));
  }
}

}  // namespace

namespace {

TEST(CfdEwc, FileThatCannotBeCreatedIsFatal) {
  EwcCase g({block("REFBLOCK", CfdRange{3, 3, 3, 3, 1, 1})});
  snprintf(cpl.cfd_dir, sizeof cpl.cfd_dir, "%s", testScratchPath("no-such-folder/").c_str());
  ReportCapture cap;
  EXPECT_THROW(makeewc(), NvFatalExit);
  EXPECT_TRUE(cap.contains("Unable to create CFD wind pressure (ewc) file " + testScratchPath("no-such-folder/site_z2.ewc")))
      << cap.all;
}

}  // namespace
