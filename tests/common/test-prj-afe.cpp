// Tests of the airflow and duct element sections (editor build): every data layout reads
// into its block, the orifice and duct power-law laminar coefficients are recomputed, super
// elements resolve forward references, refusals stop the section, and CalcLaminarCoef.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read-util.h"
#include "test-support.h"

namespace {

/* Reads one section text with readFlowElements from a file of its own. */
struct SectionRead {
  BlockPool *pool = nullptr;
  NamedList list{};
  std::string path;
  int count = -1;
  // Flag 0 reads the section into AfeIdx and flag 1 into DfeIdx. The flag is also part of the
  // scratch file's name.
  SectionRead(const std::string &text, int flag) {
    // The end line of the section before: a count is read after skipping the rest of it.
    path = writeScratchFile(testCaseFileName("afe-", "-" + std::to_string(flag) + ".prj"), "-999\n" + text);
    pool = blk_new(32000, "test-pool");
    prjCountLimit = 100000;
    // The reader is handed no stream, so it works on the one nxtOpen has opened; open, read and
    // close must stay in this order.
    EXPECT_EQ(nxtOpen(path.c_str(), __FILE__, __LINE__), 0);
    count = readFlowElements(&list, &pool, flag);
    nxtClose();
  }
  // AfeIdx and DfeIdx are globals that outlive this object, so a test must check them while its
  // SectionRead is in scope. The duct test also relies on this release when it expects AfeIdx to
  // be empty.
  ~SectionRead() {
    freeFlowElementIndex();
    blk_free(pool, "test-pool");
    std::filesystem::remove(path);
  }
};

// The super element, number 2, names elements 4, 5 and 6 before their records appear. The orifice
// is written with laminar coefficient 0 and diameter 0.5, so values copied from the file can be
// told from recomputed ones.
const char *airflowSection =
    "6 ! flow elements:\n"
    "1 23 plr_orfc orf1\n"
    "orifice of 0.01 m2\n"
    " 0 0.01 0.5 0.01 0.5 0.6 30 0 0\n"
    "2 23 sup_afe super1\n"
    "three sub-elements, the second flagged, all later in the section\n"
    " 3 5 0\n"
    "  4 1.5 0\n"
    "  5 2.5 0\n"
    "  6 3.5 0\n"
    "3 25 dct_dwc aduct\n"
    "a duct kind in the airflow section\n"
    " 0.0001 0 0\n"
    " 0.2 0.628 0.0314 1 0.2 0 0.5 250\n"
    " 1 2 3 4 5 6 7 8\n"
    "4 23 plr_leak1 leak\n"
    "leakage area per item\n"
    " 1e-06 0.001 0.65 1 2 3 4 5 6 7 8 9\n"
    "5 23 fan_fan fan\n"
    "fan with two points\n"
    " 0.0001 0.01 0.5 1.2 1 200 0.1\n"
    " 100 -500 0 -1000 2 0 0\n"
    "  0 0 100 0 0 0\n"
    "  0.1 0 49 0 0 0\n"
    "6 23 csf_fsp curve ! names may carry a comment\n"
    "flow against pressure\n"
    " 4 0 0\n"
    "  0 0\n"
    "  1 1\n"
    "  2 4\n"
    "  3 9\n"
    "-999\n";

TEST(PrjAfe, AirflowSectionReadsEveryLayout) {
  ReportCapture cap;
  SectionRead r(airflowSection, 0);
  // Fatal, because the checks below dereference entries 1 to 6 of the index.
  ASSERT_EQ(r.count, 6);
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 0) << cap.all;
  ASSERT_EQ(AfeIdx.count(), 6);

  FlowElement *orf = AfeIdx[1];
  EXPECT_STREQ(orf->head.name, "orf1");
  EXPECT_STREQ(orf->head.desc, "orifice of 0.01 m2");
  EXPECT_EQ(orf->icon, 23);
  EXPECT_EQ(orf->kind, AFE_PLR_ORFC);
  EXPECT_EQ(orf->func, nullptr);
  const AfeData *d = afeData(orf);
  EXPECT_NEAR(d->v[AFE_ORF_DIA], 0.1128, 5e-5);   // sqrt(1.27324 x 0.01), not the file's 0.5
  // The last argument picks the density: type 1 is 1.097315 in the table of the CalcLaminarCoef
  // test.
  EXPECT_FLOAT_EQ(d->v[AFE_LAM],
                  CalcLaminarCoef(0.01f, 0.5f, 0.01f, sqrtf(1.27324f * 0.01f), 30.0f, 1));
  EXPECT_GT(d->v[AFE_LAM], 0.0f);

  FlowElement *sup = AfeIdx[2];
  AfeSubElement *n = afeSup(sup)->first;
  int flagged = 0, seen = 0;
  for (; n; n = n->next, seen++) {
    EXPECT_EQ(n->elem, AfeIdx[n->nr]);
    flagged += n->flagged;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(flagged, 1);
  // The 5 in the super element's line "3 5 0" is an element number, not a position. It matches the
  // second sub-element, whose value is 2.5, so the list must also keep the file's order.
  EXPECT_TRUE(afeSup(sup)->first->next->flagged);
  EXPECT_FLOAT_EQ(afeSup(sup)->first->next->value, 2.5f);

  const AfeData *dw = afeData(AfeIdx[3]);
  EXPECT_FLOAT_EQ(dw->v[AFE_DWC_DH], 0.2f);
  EXPECT_FLOAT_EQ(dw->v[AFE_DWC_AREA], 0.0314f);
  EXPECT_FLOAT_EQ(dw->v[AFE_DWC_RELRGH], 0.0001f / 0.2f);
  EXPECT_FLOAT_EQ(dw->duct.leakRate, 0.5f);
  EXPECT_FLOAT_EQ(dw->duct.leakDp, 250.0f);
  // The eight numbers of the record's last line are 1 to 8, so a field read from the wrong place
  // shows up as a wrong digit.
  EXPECT_EQ(dw->duct.leakDpUnit, 8);
  EXPECT_EQ(afeDuctTrailer(AfeIdx[3]), &dw->duct);

  const AfeData *lk = afeData(AfeIdx[4]);
  EXPECT_FLOAT_EQ(lk->v[AFE_EXPT], 0.65f);
  // The record holds twelve numbers: the eighth, 5, lands in v[7] and the twelfth, 9, in s[3].
  EXPECT_FLOAT_EQ(lk->v[7], 5.0f);
  EXPECT_EQ(lk->s[3], 9);

  const AfeFanData *f = afeFan(AfeIdx[5]);
  EXPECT_FLOAT_EQ(f->off, 0.1f);
  EXPECT_FLOAT_EQ(f->a[3], -1000.0f);
  EXPECT_EQ(f->npts, 2);
  // The first subscript picks the quantity and the second the point: point 1 holds 0.1 and 49. It
  // lies on the fan's cubic, 100 - 500 x 0.1 - 1000 x 0.001 = 49.
  EXPECT_FLOAT_EQ(f->pts[0][1], 0.1f);
  EXPECT_FLOAT_EQ(f->pts[1][1], 49.0f);

  const AfeCsfData *c = afeCsf(AfeIdx[6]);
  ASSERT_EQ(c->npts, 4);
  EXPECT_FLOAT_EQ(c->X[3], 3.0f);
  EXPECT_FLOAT_EQ(c->Y[2], 4.0f);
  EXPECT_STREQ(AfeIdx[6]->head.name, "curve");

  // linked by name
  std::string order;
  // The list runs in name order whatever the element numbers; the trailing space is part of the
  // expected text.
  for (NamedRecord *h = r.list.first; h; h = h->next) order += std::string(h->name) + " ";
  EXPECT_EQ(order, "aduct curve fan leak orf1 super1 ");
}

TEST(PrjAfe, DuctSectionRecomputesThePowerLawAtReynolds30) {
  const char *text =
      "2 ! duct elements:\n"
      "1 0 dct_plr dplr\n"
      "duct power law\n"
      " 0 0.02 0.55 0.05 1 0 0 0\n"
      " 0.25 0.8 0.05 0 0.25 0 0 0\n"
      " 0 0 0 0 0 0 0 0\n"
      "2 23 plr_qcn airkind\n"
      "an airflow kind in the duct section\n"
      " 1e-6 0.001 0.6\n"
      "-999\n";
  ReportCapture cap;
  SectionRead r(text, 1);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(errorReport(-1, __FILE__, __LINE__, ""), 0) << cap.all;
  const AfeData *d = afeData(DfeIdx[1]);
  // The diameter follows from the area alone: sqrt(1.27324 x 0.05) is about 0.2523, distinct from
  // the 1 and the 0.25 in the record.
  float D = sqrtf(1.27324f * 0.05f);
  EXPECT_FLOAT_EQ(d->v[AFE_DPLR_DIA], D);
  EXPECT_FLOAT_EQ(d->v[AFE_LAM], CalcLaminarCoef(0.02f, 0.55f, 0.05f, D, 30.0f, 1));
  EXPECT_FLOAT_EQ(d->duct.area, 0.05f);
  EXPECT_EQ(DfeIdx[2]->kind, AFE_PLR_QCN);
  EXPECT_FALSE(AfeIdx);   // the duct section fills its own vector
}

TEST(PrjAfe, UnknownKindStopsTheSectionWithTwoErrors) {
  const char *text =
      "2 ! flow elements:\n"
      "1 23 plr_nothing bad\n"
      "no such kind\n"
      " 1 2 3\n"
      "2 23 plr_qcn good\n"
      "never read\n"
      " 1e-6 0.001 0.6\n"
      "-999\n";
  ReportCapture cap;
  SectionRead r(text, 0);
  EXPECT_TRUE(cap.contains("Undefined Element Type: plr_nothing"));
  // 42 equals the editor's airflow kind count in the table of build differences, so adding a kind
  // can change this text.
  EXPECT_TRUE(cap.contains("Invalid element type 42"));
  // The section stops at the bad record; the records after it are no missing end line.
  EXPECT_FALSE(cap.contains("PRJ read error")) << cap.all;
  // The index is sized by the declared count, so the slot of a record that was not reached exists
  // and stays null.
  EXPECT_EQ(AfeIdx[2], nullptr);
  EXPECT_EQ(r.list.first, &AfeIdx[1]->head);   // the bad record is still linked
}

// Each text breaks one rule: a first record numbered 2, 11 fan points, sub-element 9 in a section
// of one element, and -998 as the end line.
TEST(PrjAfe, RefusalsOfBadNumbersAndCounts) {
  struct {
    const char *what, *text, *message;
  } cases[] = {
      {"number", "1 ! flow elements:\n2 23 plr_qcn q\nd\n 1 2 3\n-999\n", "Element number mis-match: 1"},
      {"fan points", "1 ! flow elements:\n1 23 fan_fan f\nd\n 0 0 0 1 1 1 0\n 1 -1 0 -1 11 0 0\n-999\n",
       "Invalid fan point count: 11"},
      {"sub-element", "1 ! flow elements:\n1 23 sup_afe s\nd\n 1 0 0\n  9 1 0\n-999\n",
       "Invalid sub-element number in super element s"},
      {"end line", "1 ! flow elements:\n1 23 plr_qcn q\nd\n 1 2 3\n-998\n", "PRJ read error in Airflow Element"},
  };
  for (auto &c : cases) {
    errorReport(-2, __FILE__, __LINE__, "");
    // A new capture for each case keeps one refusal's message from satisfying the next. Declared
    // before r, it also outlives the read's cleanup.
    ReportCapture cap;
    SectionRead r(c.text, 0);
    EXPECT_TRUE(cap.contains(c.message)) << c.what << ": " << cap.all;
  }
}

// Worked for type 1: F = 30 x 1.81625e-5 x 0.01 / 0.1128 = 4.83e-5, g = (4.83e-5 / 0.01097)^2 =
// 1.94e-5, and the coefficient is about 3.76e-5.
TEST(CalcLaminarCoef, MatchesTheTurbulentLawAtTheTransitionReynoldsNumber) {
  // F = Re mu0 A / D; g = (F / (rho Ct))^(1/x); result F mu0 / (g rho0)
  const double mu0 = 1.81625e-5, rho0 = 1.2041;
  double Ct = 0.01, x = 0.5, A = 0.01, D = 0.1128, Re = 30;
  double F = Re * mu0 * A / D;
  double rhos[3] = {rho0, 1.097315, 1.0};
  for (int type = 0; type < 3; type++) {
    double g = pow(F / (rhos[type] * Ct), 1 / x);
    EXPECT_NEAR(CalcLaminarCoef((float)Ct, (float)x, (float)A, (float)D, (float)Re, type),
                F * mu0 / (g * rho0), 1e-5 * F * mu0 / (g * rho0))
        << type;
  }
  // Types run from 0 to 2; one past the table gives 0 rather than a coefficient.
  EXPECT_EQ(CalcLaminarCoef(0.01f, 0.5f, 0.01f, 0.1128f, 30.0f, 3), 0.0f);
  EXPECT_EQ(CalcLaminarCoef(0.01f, 0.5f, 0.01f, 0.0f, 30.0f, 1), 0.0f);   // no diameter: no NaN
  // a tiny pressure drop is held at 1e-10 Pa
  float tiny = CalcLaminarCoef(1e6f, 0.5f, 1e-6f, 1.0f, 1.0f, 0);
  // Here F is 1.8e-11 and the turbulent law alone would give a drop near 2e-34, so the expected
  // value divides by the floor instead.
  EXPECT_NEAR(tiny, 1.0 * mu0 * 1e-6 * mu0 / (1e-10 * rho0), 1e-3 * tiny);
}

}  // namespace
