// Tests of the engine build of the element sections: values taken as stored, flow functions
// bound by kind, curves fitted and checked while reading, the fan curve's contraflecture
// refusal, built-in kinds refused in a file, and the extra lines of Tilvar files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "afe-csf.h"
#include "afe-sim.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-read-util.h"
#include "test-support.h"

namespace {

// Writes a section to a scratch file, reads it through the engine's reader and keeps the elements
// alive until the object goes out of scope. The reading happens in the constructor, so captures of
// reports or log must be declared before it.
struct EngineSection {
  BlockPool *pool = nullptr;
  std::string path;
  // Stays -1 until the reader has returned, so it cannot be mistaken for a section with no
  // elements.
  int count = -1;
  // A flag of 0 fills AfeIdx with flow elements and 1 fills DfeIdx with duct elements; the tests
  // must look in the matching index.
  EngineSection(const std::string &text, int flag, int tilvar = 0) {
    // The end line of the section before: a count is read after skipping the rest of it.
    path = writeScratchFile(testCaseFileName("afex-", ".prj"), "-999\n" + text);
    pool = blk_new(32000, "test-pool");
    prjCountLimit = 100000;
    // This is a global setting, so it is put back to 0 after the read; otherwise the next test
    // would expect the extra lines too.
    afeTilvarFile = tilvar;
    EXPECT_EQ(nxtOpen(path.c_str(), __FILE__, __LINE__), 0);
    count = readFlowElements(nullptr, &pool, flag);
    nxtClose();
    afeTilvarFile = 0;
  }
  ~EngineSection() {
    // The index is released while the pool it was built with still exists, and the pool goes after
    // it.
    freeFlowElementIndex();
    blk_free(pool, "test-pool");
    std::filesystem::remove(path);
  }
};

// Reads the running error count without adding an error, which lets the tests tell a log note from
// a counted refusal.
int errors() { return errorReport(-1, __FILE__, __LINE__, ""); }

TEST(AfeRead, ValuesAsStoredAndFunctionsBound) {
  const char *text =
      "3 ! flow elements:\n"
      "1 23 plr_orfc orf\n"
      "kept as the editor stored it\n"
      " 2e-6 0.01 0.5 0.01 0.5 0.6 30 0 0\n"
      "2 23 csf_psf curve\n"
      "pressure against flow\n"
      " 4 0 0\n"
      "  0 0\n"
      "  1 1\n"
      "  2 4\n"
      "  3 9\n"
      "3 23 dor_pl2 two\n"
      "two openings\n"
      " 1e-6 0.01 0.5 1.5 3 0 0 0 0\n"
      "-999\n";
  ReportCapture cap;
  EngineSection s(text, 0);
  ASSERT_EQ(s.count, 3);
  EXPECT_EQ(errors(), 0) << cap.all;
  // The index follows the element numbers in the file, starting at 1, so slot 1 is the first
  // record.
  const AfeData *d = afeData(AfeIdx[1]);
  EXPECT_FLOAT_EQ(d->v[AFE_LAM], 2e-6f);
  EXPECT_FLOAT_EQ(d->v[AFE_ORF_DIA], 0.5f);
  EXPECT_EQ(AfeIdx[1]->func, plr_flow);
  EXPECT_EQ(AfeIdx[2]->func, csf_psf_flow);
  EXPECT_EQ(AfeIdx[3]->func, pl2_flow);
  EXPECT_FLOAT_EQ(afeData(AfeIdx[3])->v[AFE_PL2_DH], 1.5f);
  const AfeCsfData *c = afeCsf(AfeIdx[2]);
  EXPECT_EQ(c->fitStatus, 0);
  ASSERT_EQ(c->npts, 4);
  EXPECT_DOUBLE_EQ(c->pts[1].c, 2.0);   // the fitted middle cubic 1 + t + 2 t^2
  EXPECT_STREQ(AfeIdx[2]->head.name, "curve");
}

TEST(AfeRead, CurveFitStatusAndRefusals) {
  const char *text =
      "2 ! duct elements:\n"
      "1 0 dct_fsp falling\n"
      "a curve that turns down\n"
      " 4 0 0\n"
      "  0 0\n"
      "  1 1\n"
      "  2 0.5\n"
      "  3 2\n"
      " 0.2 0.628 0.0314 0 0.2 0 0 0\n"
      " 0 0 0 0 0 0 0 0\n"
      "2 0 dct_qsp short\n"
      "three points\n"
      " 3 0 0\n"
      "  0 0\n"
      "  1 1\n"
      "  2 4\n"
      " 0.2 0.628 0.0314 0 0.2 0 0 0\n"
      " 0 0 0 0 0 0 0 0\n"
      "-999\n";
  ReportCapture cap;
  LogCapture log;
  EngineSection s(text, 1);
  const AfeCsfData *c = afeCsf(DfeIdx[1]);
  EXPECT_EQ(c->fitStatus, 1);                          // a log note only, no ERROR
  // The duct line comes after the curve points, so this value shows that the reader went on in
  // step although the curve failed its check.
  EXPECT_FLOAT_EQ(c->duct.area, 0.0314f);
  EXPECT_NE(log.text().find("CSFchk: falling"), std::string::npos);
  EXPECT_TRUE(cap.contains("Curve fit needs at least 4 points: short"));
  // The falling curve adds nothing to the count; the single error is that of the three-point
  // curve.
  EXPECT_EQ(errors(), 1);
}

// The slope c1 + 2 c2 F + 3 c3 F^2 has no real root while c2^2 - 3 c1 c3 is negative. The first
// row gives -1,500,000 and the last 40000 - 90000 = -50000, so both pass; the third gives 90000 -
// 90000 = 0, a slope that just touches zero.
TEST(AfeRead, FanCurveMustNotTurn) {
  struct {
    const char *a;
    bool refused;
  } cases[] = {
      {"100 -500 0 -1000", false},
      {"100 -500 -100 0", true},          // c2^2 - 3 c1 c3 = 10000
      {"100 -300 -300 -100", true},       // c2^2 = 3 c1 c3: refused too
      {"100 -300 -200 -100", false},
  };
  for (auto &c : cases) {
    errorReport(-2, __FILE__, __LINE__, "");
    std::string text = std::string("1 ! flow elements:\n1 23 fan_fan f\nfan\n 0 0.01 0.5 1.2 1 200 0.1\n ") +
                       c.a + " 0 0 0\n-999\n";
    ReportCapture cap;
    EngineSection s(text, 0);
    EXPECT_EQ(cap.contains("fan f has contraflecture"), c.refused) << c.a;
  }
}

TEST(AfeRead, BuiltInKindsAreRefusedInAFile) {
  for (const char *kw : {"ahs_sr", "d_term"}) {
    errorReport(-2, __FILE__, __LINE__, "");
    std::string text = std::string("1 ! flow elements:\n1 23 ") + kw + " x\nbuilt-in\n 1\n-999\n";
    ReportCapture cap;
    EngineSection s(text, 0);
    // The text ends in the first digit of the kind number, so one search serves both keywords;
    // d_term, for example, is kind 45.
    EXPECT_TRUE(cap.contains("Invalid element type 4")) << cap.all;
    // The keywords are in the table, so the refusal must come from the kind being built in and not
    // from an unknown word.
    EXPECT_FALSE(cap.contains("Undefined Element Type"));
  }
  EXPECT_EQ(afeKindCount(), 46);
  EXPECT_STREQ(AfeKindKeywords[45], "d_term");
}

// An extra line left unread would be taken for the next record's heading. The count of 4, the
// absence of errors and a value from each later record show that the reader stays in step, also
// past plr_fcn, which has no such line here.
TEST(AfeRead, TilvarRecordsCarryOneMoreLine) {
  const char *text =
      "4 ! flow elements:\n"
      "1 23 plr_orfc orf\n"
      "d\n"
      " 2e-6 0.01 0.5 0.01 0.5 0.6 30 0 0\n"
      " tilvar line of the orifice\n"
      "2 23 plr_fcn fcn\n"
      "d\n"
      " 1e-6 0.002 0.6\n"
      "3 23 dct_dwc dwc\n"
      "d\n"
      " 0.0001 0 0\n"
      " 0.2 0.628 0.0314 1 0.2 0 0.5 250\n"
      " 1 2 3 4 5 6 7 8\n"
      " 99 99 99\n"
      "4 23 srv_tkb vent\n"
      "d\n"
      " 0.01 10 0.5 0 0\n"
      " 1\n"
      "-999\n";
  ReportCapture cap;
  EngineSection s(text, 0, 1);
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(errors(), 0) << cap.all;
  EXPECT_FLOAT_EQ(afeData(AfeIdx[2])->v[AFE_TURB], 0.002f);
  // The stored value is derived, not copied: roughness 0.0001 over hydraulic diameter 0.2 gives
  // 0.0005.
  EXPECT_FLOAT_EQ(afeData(AfeIdx[3])->v[AFE_DWC_RELRGH], 0.0005f);
  EXPECT_FLOAT_EQ(afeData(AfeIdx[4])->v[AFE_SRV_P0], 10.0f);
}

}  // namespace
