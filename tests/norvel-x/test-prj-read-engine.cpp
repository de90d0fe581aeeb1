// Tests of the engine build of the project reader: the editor's fixture full.prj against the
// table of differences between the builds, the reduced records the engine keeps, the
// refusals only the engine makes (one case each with its message), the warnings it adds,
// the input test's echo, Tilvar files, and the kind tables' unfilled slots.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "../common/test-prj-read-builds.h"
#include "ctrl-kinds.h"
#include "shell-env.h"
#include "error-trap.h"
#include "kind-tables.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "test-support.h"

using prjbuilds::replaceAll;

namespace {

/* One read of a project text by the engine build: result 0 read, 1 refused before the
 * sections, and fatal set when the read ended in the FATAL report. */
struct EngineRead {
  ReportCapture capture;
  std::string path;
  int result = -1;
  bool fatal = false;
  explicit EngineRead(const std::string &text) {
    path = writeScratchFile(testCaseFileName("prjx-", ".prj"), text);
    errorReport(-2, __FILE__, __LINE__, "");
    try {
      result = readPrjFile(path.c_str());
    } catch (const NvFatalExit &) {
      fatal = true;
      if (nxtIsOpen()) nxtClose();
    }
  }
  ~EngineRead() {
    resetPrjData();
    std::filesystem::remove(path);
  }
};

std::string fixed() { return prjbuilds::fullWithMonotonicFans(); }

/* full.prj with one edit (the first occurrence of from), fans made monotonic. */
std::string edited(const std::string &from, const std::string &to) {
  return replacedOnce(fixed(), from, to);
}

/* ---- full.prj: both builds, the engine's column -------------------------------------- */

TEST(PrjReadEngine, FullFixtureAsWrittenIsRefusedForItsFans) {
  EngineRead r(readFileBytes(fixturePath("full.prj")));
  EXPECT_TRUE(r.fatal);
  EXPECT_TRUE(r.capture.contains("fan Fan has contraflecture")) << r.capture.all;
  EXPECT_TRUE(r.capture.contains("FATAL Project file errors must be fixed.")) << r.capture.all;
}

TEST(PrjReadEngine, DifferencesFromTheEditorBuild) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  ASSERT_FALSE(r.fatal) << r.capture.all;
  EXPECT_EQ(r.capture.count("ERROR"), 0) << r.capture.all;
  for (const prjbuilds::BuildDifference &d : prjbuilds::buildDifferences())
    EXPECT_NEAR(d.value(), d.engine, 1e-6 * std::fabs(d.engine) + 1e-9) << d.what;
}

TEST(PrjReadEngine, SpeciesAndRunControlAsTheSimulationTakesThem) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  ASSERT_EQ(nctm, 2);
  EXPECT_EQ(SpcsLst.vec[1], Ctm[0]);
  EXPECT_EQ(SpcsLst.vec[2], Ctm[1]);
  EXPECT_STREQ(Ctm[1]->head.name, "CO2");
  EXPECT_EQ(Ctm[1]->s, 1);   // written 0, listed on the contaminants line
  EXPECT_EQ(CtmH2O, 0);
  EXPECT_DOUBLE_EQ(CtmCp[0], 1860.0f);
  EXPECT_FLOAT_EQ(CtmPenf[1], 1.0f);
  EXPECT_FLOAT_EQ(AmbientZone.CC0[1], 6e-4f);
  EXPECT_EQ(PrjRunControl.t_step, 300);
  EXPECT_EQ(PrjRunControl.tsmaxi, 2);
}

TEST(PrjReadEngine, SteadyBarometricPressureIsReadInDouble) {
  // 98765.43 Pa has no float of its own (the nearest is 98765.4296875)
  EngineRead r(edited("293.150 101325.0  0.000   0.0", "293.150 98765.43  0.000   0.0"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_DOUBLE_EQ(PrjRunControl.Pb, 98765.43);
  EXPECT_FLOAT_EQ(PrjRunControl.ssWeather.Pb, 98765.43f);
}

TEST(PrjReadEngine, SourcesExpandedIntoOneListNewestFirst) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  // Instance 1 of element 1 (ccf), then instance 2 of super element 10 = elements 1 and 11.
  ASSERT_EQ(CssLst.count, 3);
  EXPECT_EQ(CssLst.vec[1]->elem, CseLst.vec[1]);
  EXPECT_EQ(CssLst.vec[2]->elem, CseLst.vec[1]);
  EXPECT_EQ(CssLst.vec[3]->elem, CseLst.vec[11]);
  EXPECT_EQ(CssLst.vec[3]->nr, 2);
  EXPECT_FLOAT_EQ(CssLst.vec[3]->mult, 2.0f);
  EXPECT_EQ(CssFirst, CssLst.vec[3]);
  EXPECT_EQ(CssFirst->next, CssLst.vec[2]);
  EXPECT_EQ(CssFirst->next->next, CssLst.vec[1]);
  EXPECT_EQ(CssFirst->next->next->next, nullptr);
  EXPECT_EQ(WshLst.vec[1]->head.used >= 1, true);
  const CseSup *sup = static_cast<const CseSup *>(CseLst.vec[10]->data);
  ASSERT_NE(sup->supn, nullptr);
  EXPECT_EQ(sup->supn[1], 11);
  EXPECT_EQ(CseLst.vec[10]->spcsIdx, nctm);
  EXPECT_EQ(CseLst.vec[10]->model, nullptr);
  EXPECT_EQ(CseLst.vec[7]->spcsIdx, nctm);   // PM10 is not simulated
}

TEST(PrjReadEngine, ControlNodesKeepWhatTheRunUses) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  ASSERT_EQ(CtLst.count, 51);
  for (int i = 1; i <= 51; i++) EXPECT_EQ(CtLst.vec[i]->handler, CtrlHandlerTable[CtLst.vec[i]->kind]) << i;
  const CtrlSum *sum = static_cast<const CtrlSum *>(CtLst.vec[24]->data);
  ASSERT_EQ(sum->m, 3);
  EXPECT_EQ(sum->cnode[3], 3);
  EXPECT_EQ(sum->vals.count(), 3);
  const CtrlPoly *ply = static_cast<const CtrlPoly *>(CtLst.vec[44]->data);
  ASSERT_NE(ply->polya, nullptr);
  EXPECT_FLOAT_EQ(ply->polya[2], 0.25f);
  EXPECT_EQ(CtLst.vec[36]->data, nullptr);   // super node: nothing kept
  EXPECT_EQ(static_cast<const CtrlLog *>(CtLst.vec[6]->data)->flag, 0);
}

TEST(PrjReadEngine, PolynomialOfNegativeOrderHasNoCoefficients) {
  // Node 44 "ply", written with order 2; any order below 0 reads no coefficient, as -1 does.
  EngineRead r(edited(" 2 1 0.5 0.25", " -3 1 0.5 0.25"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  const CtrlPoly *ply = static_cast<const CtrlPoly *>(CtLst.vec[44]->data);
  EXPECT_EQ(ply->order, -3);
  EXPECT_EQ(ply->polya, nullptr);
}

TEST(PrjReadEngine, FilterDataPerSubFilter) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  const FilterData *top = FltLst.vec[2]->sim;
  ASSERT_NE(top, nullptr);
  const FilterData *a = top->next, *b = a ? a->next : nullptr;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->elem, FlteLst.vec[1]);
  EXPECT_EQ(b->elem, FlteLst.vec[2]);
  EXPECT_EQ(b->prev, a);
  EXPECT_DOUBLE_EQ(b->relLoad, 0.3f);
  // H2O loading 0.002 times the 0.1 kg of element 2
  EXPECT_FLOAT_EQ(b->loadi[0], 2e-4f);
  EXPECT_FLOAT_EQ(b->penf[1], 1.0f);
  EXPECT_EQ(top->recompute, 1);
  // gf0: the curve of CO2 (simulated index 1), its breakthrough efficiency 0.05 > 0 flags
  // the element and the super element above it
  const FltGf0 *g = static_cast<const FltGf0 *>(FlteLst.vec[3]->data);
  ASSERT_NE(g->fit[1], nullptr);
  EXPECT_EQ(g->fit[0], nullptr);
  EXPECT_FLOAT_EQ(g->spcBthru[1], 0.05f);
  EXPECT_EQ(FlteLst.vec[3]->breakthrough, 1);
  EXPECT_EQ(FlteLst.vec[5]->breakthrough, 0);   // its sub-elements are cef and pf0
  EXPECT_FLOAT_EQ(FlteLst.vec[1]->massInv, 10.0f);
}

TEST(PrjReadEngine, SuperFilterOfOneSubElementLoadsThatElement) {
  // Super element 5 over element 2 alone (pf0, density 100: 0.1 m2 x 0.02 m x 100 kg/m3 =
  // 0.2 kg); filter 2 with its one sub-filter.
  std::string text = edited("2 pf0 0.1 0.02 50", "2 pf0 0.1 0.02 100");
  ASSERT_TRUE(replaceAll(text, "2\r\n 1 2\r\n-999\r\n2 ! filters:", "1\r\n 2\r\n-999\r\n2 ! filters:"));
  ASSERT_TRUE(replaceAll(text, "  2   5   2\r\n   0.1 0\r\n   0.3 1\r\n", "  2   5   1\r\n   0.3 1\r\n"));
  EngineRead r(text);
  ASSERT_EQ(r.result, 0) << r.capture.all;
  const FilterData *top = FltLst.vec[2]->sim;
  ASSERT_NE(top, nullptr);
  const FilterData *sub = top->next;
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->next, nullptr);
  EXPECT_EQ(sub->elem, FlteLst.vec[2]);
  // H2O loading 0.002 kg/kg of the 0.2 kg sub-element
  EXPECT_FLOAT_EQ(sub->loadi[0], 4e-4f);
}

TEST(PrjReadEngine, ReducedRecordsOfTheBuildingSections) {
  EngineRead r(fixed());
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_EQ(ZnLst.vec[2]->axs, 1);   // sim_1dz is 1 in the fixture
  EXPECT_EQ(MfZi.count(), 2 * 5);
  EXPECT_DOUBLE_EQ(MfZi[9], 7e-4);
  EXPECT_EQ(MfJ.count(), 2 * 3);
  ASSERT_NE(PxsFirst, nullptr);
  EXPECT_EQ(PxsFirst->exposure, PxLst.vec[1]);
  EXPECT_EQ(PxsFirst->spcsIdx, 1);
  EXPECT_EQ(PxsFirst->nextAll, nullptr);
  EXPECT_EQ(PxLst.vec[1]->ngen, 1);
}

/* ---- what only the engine refuses ------------------------------------------------------ */

struct Refusal {
  const char *name;
  const char *from, *to;
  const char *message;
};

const Refusal Refusals[] = {
    // a1 -3, a2 -3, a3 -1: a2^2 = 9 = 3 a1 a3, the slope touches zero
    {"FanWithAnInflexionOnTheCurve", " 400 -100 -20 -1000 3", " 400 -3 -3 -1 3",
     "fan Fan has contraflecture"},
    {"FilterWithoutMass", "1 cef 0.1 0.02 50", "1 cef 0.1 0.02 0", "Mass required for filter: FltCef"},
    {"EfficiencyAboveOne", "  CO2 0.5", "  CO2 1.5", "Invalid efficiency for filter element 1"},
    {"ParticleCurveThatCannotBeFitted", " 1e-06 0.5", " 1e-07 0.5", "Spline fit is not suitable for NORVEL"},
    {"GaseousCurveThatCannotBeFitted", " 1 0.1\r\n", " 0 0.1\r\n", "Spline fit is not suitable for NORVEL"},
    {"SubFilterCountOfAPlainElement", "  1   1   1\r\n   0.2 1\r\n   CO2 0.001\r\n",
     "  1   1   2\r\n   0.2 1\r\n   CO2 0.001\r\n   0.1 0\r\n",
     "Number of sub-filter loads does not mach filter element"},
    {"SequenceBeyondTheNodes", "  2 sch   2", "  2 sch  99", "Control node 2 has invalid sequence number"},
    {"UnknownControlKind", "  7 pas   7", "  7 zzz   7", "Invalid control type 52"},
    // the species section's own record numbers carry the engine's mismatch text
    {"SpeciesRecordNumber", "  2 1 1  18.0153", "  5 1 1  18.0153", "Contaminant number mis-match: 2"},
    {"ContaminantListedTwice", "2 ! contaminants:\r\n  2 1", "2 ! contaminants:\r\n  1 1",
     "Contaminant number listed twice: 1"},
    {"ContaminantNotAmongTheSpecies", "2 ! contaminants:\r\n  2 1", "2 ! contaminants:\r\n  2 9",
     "Contaminant number mis-match: 9"},
    {"PathFromZoneNone", "   2  512   1   2   2", "   2  512   0   2   2", "Invalid zone number, path 2"},
    {"JunctionInZoneNone", "   1  0 0   2   0", "   1  0 0   0   0", "Invalid zone number, junction 1"},
    {"SourceInZoneNone", "  1   1   1   1   0     1", "  1   0   1   1   0     1", "Invalid zone number, source 1"},
    {"NegativeZoneMassFraction", "   2  4.000e-03  6.000e-04", "   2  -4.000e-03  6.000e-04",
     "Zone initial mass fraction(s) < 0"},
    {"NegativeJunctionMassFraction", "   3  4.000e-03  6.000e-04\r\n-999\r\n2 ! duct",
     "   3  4.000e-03  -6.000e-04\r\n-999\r\n2 ! duct", "Junction initial mass fraction(s) < 0"},
    {"DwcDuctWithoutLengthOrLoss", "   1  0   1   2   1   0   0   0   1 5 0.00785398 0.00785398 0",
     "   1  0   1   2   1   0   0   0   1 0 0.00785398 0.00785398 0",
     "Duct 1 with DWC element has neither length nor loss coefficient"},
    // The engine does not close a profile at 360 degrees for the fit.
    {"SplineProfileThatDoesNotClose", " 270.0 -0.5\r\n 360.0 0.6\r\n3 5 3",
     " 270.0 -0.5\r\n 360.0 0.55\r\n3 5 3", " Wind pressure profile data is not periodic"},
    {"PeakModelWithoutTimeOfPeak", " 1e-06 3600 7200 0 0", " 1e-06 3600 0 0 0",
     "Zero parameter of a peak model, source/sink element 12"},
};

class EngineRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EngineRefusal, IsAnErrorThatEndsTheRead) {
  const Refusal &c = GetParam();
  EngineRead r(edited(c.from, c.to));
  EXPECT_TRUE(r.fatal) << r.capture.all;
  EXPECT_TRUE(r.capture.contains(std::string("ERROR ") + c.message)) << r.capture.all;
  EXPECT_TRUE(r.capture.contains("FATAL Project file errors must be fixed.")) << r.capture.all;
  // The records after the refused one are not taken for a missing end line.
  EXPECT_FALSE(r.capture.contains("PRJ read error")) << r.capture.all;
}

INSTANTIATE_TEST_SUITE_P(PrjReadEngine, EngineRefusal, ::testing::ValuesIn(Refusals),
                         [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.name); });

TEST(PrjReadEngine, OnlyTheCurrentVersionAndMagicAreRead) {
  {
    EngineRead r(edited("NorvelW 3.4.0.0 0", "NorvelW 3.3.0.0 0"));
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.fatal);
    EXPECT_TRUE(r.capture.contains("\n is a NorvelW 3.3 file")) << r.capture.all;
  }
  {
    EngineRead r(edited("NorvelW 3.4.0.0 0", "TILVAR 3.2.0.0 0"));
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.capture.contains("\n is a Tilvar 3.2 file")) << r.capture.all;
  }
  {
    EngineRead r(edited("NorvelW 3.4.0.0 0", "Tilvar 3.4.0.0 0"));   // case matters
    EXPECT_EQ(r.result, 1);
    EXPECT_TRUE(r.capture.contains("ERROR Not a NorvelW or Tilvar 3.4 file")) << r.capture.all;
  }
  {
    EngineRead r(edited("NorvelW 3.4.0.0 0", "NorvelW 3.4.2.0 0"));
    EXPECT_EQ(r.result, 0) << r.capture.all;
    EXPECT_TRUE(r.capture.contains("WARNING PRJ file may require revision (2) of NorvelX 3.4")) << r.capture.all;
  }
}

/* ---- what the engine drops, with or without a word -------------------------------------- */

TEST(PrjReadEngine, ReactionTermOfASpeciesNotSimulatedHasNoEffect) {
  EngineRead r(edited(" CO2 H2O 0.001", " PM10 H2O 0.001"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_TRUE(r.capture.contains("WARNING Reaction product contaminant not simulated: PM10")) << r.capture.all;
  const KineticReaction *k = KnrLst.vec[1];
  EXPECT_FLOAT_EQ(k->coef[0], 0.0f);
  EXPECT_EQ(k->prod[0], nctm);
  EXPECT_EQ(k->src[0], 0);
  EXPECT_FLOAT_EQ(k->coef[1], -0.002f);
}

TEST(PrjReadEngine, SourceOfASpeciesNotSimulatedIsDroppedSilently) {
  EngineRead r(edited("1 CO2 ccf SrcCcf", "1 PM10 ccf SrcCcf"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_EQ(r.capture.count("WARNING"), 0) << r.capture.all;
  // Instance 1 and the super instance's first sub-element are PM10 now: only plm is left.
  ASSERT_EQ(CssLst.count, 1);
  EXPECT_EQ(CssLst.vec[1]->elem, CseLst.vec[11]);
}

/* A species name the species section lacks (NOX) is reported as the editor's reader
 * reports it: a generator's is the ERROR "Species not found: " that ends the read, a
 * reaction's, filter element's, filter's or source/sink element's the WARNING "Name not
 * found: " naming its line, the reference dropped. A species of the section that the run
 * does not simulate (PM10) is dropped without a word, as before. */
struct NameCase {
  const char *name;
  const char *from, *to;
  const char *message;   // null: no message at all
  bool endsTheRead;
};

const NameCase NameCases[] = {
    {"GeneratorOfAnUnknownSpecies", " CO2 1 5e-06 0 0 ! occ. gen", " NOX 1 5e-06 0 0 ! occ. gen",
     "ERROR Species not found: NOX (line ", true},
    {"GeneratorOfASpeciesNotSimulated", " CO2 1 5e-06 0 0 ! occ. gen", " PM10 1 5e-06 0 0 ! occ. gen", nullptr, false},
    {"ReactionOfAnUnknownSpecies", " CO2 H2O 0.001", " CO2 NOX 0.001", "WARNING Name not found: NOX (line ", false},
    {"FilterElementOfAnUnknownSpecies", "  CO2 0.5", "  NOX 0.5", "WARNING Name not found: NOX (line ", false},
    {"GaseousFilterOfAnUnknownSpecies", "  CO2 0.05 2", "  NOX 0.05 2", "WARNING Name not found: NOX (line ", false},
    {"FilterLoadingOfAnUnknownSpecies", "   CO2 0.001", "   NOX 0.001", "WARNING Name not found: NOX (line ", false},
    {"SourceSinkElementOfAnUnknownSpecies", "1 CO2 ccf SrcCcf", "1 NOX ccf SrcCcf", "WARNING Name not found: NOX (line ",
     false},
    {"FilterElementOfASpeciesNotSimulated", "  CO2 0.5", "  PM10 0.5", nullptr, false},
};

class SpeciesName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SpeciesName, NotInTheListIsReportedNotSimulatedIsSilent) {
  const NameCase &c = GetParam();
  const std::string text = edited(c.from, c.to);
  EngineRead r(text);
  if (c.endsTheRead) {
    EXPECT_TRUE(r.fatal) << r.capture.all;
    EXPECT_TRUE(r.capture.contains("FATAL Project file errors must be fixed.")) << r.capture.all;
  } else {
    EXPECT_EQ(r.result, 0) << r.capture.all;
  }
  if (c.message) {
    EXPECT_TRUE(r.capture.contains(c.message)) << r.capture.all;
    // The line that holds the name, also where the reader looks it up only after the lines
    // that follow it (a source/sink element's description).
    size_t at = text.find(c.to);
    ASSERT_NE(at, std::string::npos);
    int line = 1 + (int)std::count(text.begin(), text.begin() + (std::ptrdiff_t)at, '\n');
    EXPECT_TRUE(r.capture.contains(std::string(c.message) + std::to_string(line) + " of ")) << line << "\n" << r.capture.all;
    // once, and no other message for it
    at = r.capture.all.find(" not found: ");
    EXPECT_EQ(r.capture.all.find(" not found: ", at + 1), std::string::npos) << r.capture.all;
    EXPECT_EQ(r.capture.count(c.endsTheRead ? "WARNING" : "ERROR"), 0) << r.capture.all;
  } else {
    EXPECT_EQ(r.capture.count("WARNING"), 0) << r.capture.all;
    EXPECT_EQ(r.capture.count("ERROR"), 0) << r.capture.all;
  }
}

INSTANTIATE_TEST_SUITE_P(PrjReadEngine, SpeciesName, ::testing::ValuesIn(NameCases),
                         [](const ::testing::TestParamInfo<NameCase> &i) { return std::string(i.param.name); });

TEST(PrjReadEngine, ControlNodeAndValueFileOnOneSourceIsCdvf3) {
  EngineRead r(edited("1 1 1 -1 0 0 1 scfd", "1 1 1 -1 0 1 srcval 1 scfd"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  ASSERT_EQ(CssLst.count, 3);
  EXPECT_EQ(CssLst.vec[2]->cdvf, 3);
  EXPECT_EQ(CssLst.vec[3]->cdvf, 3);
  EXPECT_STREQ(CssLst.vec[3]->cdvfName, "srcval");
  EXPECT_EQ(CssLst.vec[1]->cdvf, 0);
}

TEST(PrjReadEngine, ParticleDiameterOutsideTheFilterCurve) {
  // CO2 given a mean diameter of 1e-4 m, beyond the curve's last size of 1e-5 m
  EngineRead r(edited("  1 0 0  44.0098  0.0000e+00", "  1 0 0  44.0098  1.0000e-04"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_TRUE(r.capture.contains("WARNING Particle diameter outside range of fit -\n\tspecies: CO2\n\tfilter: FltPf0"))
      << r.capture.all;
  // Beyond the data the end segment continues straight: through (-6, 0.5) and (-5, 0.9)
  // it gives 0.9 + 0.4 at log10(1e-4) = -4.
  EXPECT_NEAR(FlteLst.vec[2]->ctmEff[1], 1.3, 1e-5);
}

TEST(PrjReadEngine, ExposureThatGeneratesNothingSkipsItsGeneratorLines) {
  EngineRead r(edited("1 1 1 0.5 0", "1 0 1 0.5 0"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_EQ(PxsFirst, nullptr);
  EXPECT_EQ(PxLst.vec[1]->ngen, 0);
}

TEST(PrjReadEngine, ZonesAreWellMixedWithoutOneDimensionalZonesInTheRun) {
  EngineRead r(edited("     0        1       0     1.00e-01", "     0        0       0     1.00e-01"));
  ASSERT_EQ(r.result, 0) << r.capture.all;
  EXPECT_EQ(ZnLst.vec[2]->axs, 0);
  EXPECT_FLOAT_EQ(ZnLst.vec[2]->celldx, 0.5f);   // the data is read all the same
}

TEST(PrjReadEngine, InputTestEchoesWhateverTheFileSays) {
  int was = TestInput;
  TestInput = 1;
  {
    EngineRead r(fixed());   // its echo flag is 0
    EXPECT_EQ(r.result, 0) << r.capture.all;
    EXPECT_EQ(nxtEcho, 1);
  }
  TestInput = 0;
  {
    EngineRead r(fixed());
    EXPECT_EQ(nxtEcho, 0);
  }
  TestInput = was;
  nxtEcho = 0;
}

/* ---- Tilvar files ------------------------------------------------------------------- */

/* The building records and flow element values of the project read, as text: two reads
 * give the same text when they read to the same records. */
std::string describeNetwork() {
  std::string out;
  char line[400];
  auto nr = [](const Zone *z) { return z ? z->nr : 0; };
  for (int i = 1; i <= ZnLst.count; i++) {
    const Zone &z = *ZnLst.vec[i];
    snprintf(line, sizeof line, "zone %d %s f%d V%g T%g P%g axs%d\n", z.nr, z.name, z.f, z.Vol, z.T0,
             z.P0, z.axs);
    out += line;
  }
  for (int i = 1; i <= PthLst.count; i++) {
    const FlowPath &p = *PthLst.vec[i];
    snprintf(line, sizeof line, "path %d f%d %d>%d e%d H%g m%g az%g dir%d\n", p.nr, p.f, nr(p.from),
             nr(p.to), p.elem ? p.elem->head.nr : 0, p.relHt, p.mult, p.wazm, p.dir);
    out += line;
  }
  for (int i = 1; i <= JctLst.count; i++) {
    const Junction &j = *JctLst.vec[i];
    snprintf(line, sizeof line, "junction %d t%d z%d H%g Cb%g Cbmax%g\n", j.nr, j.t, nr(j.zone), j.relHt,
             j.term.Cb, j.term.Cbmax);
    out += line;
  }
  for (int i = 1; i <= DctLst.count; i++) {
    const DuctSegment &d = *DctLst.vec[i];
    snprintf(line, sizeof line, "duct %d %d>%d e%d L%g A%g sllc%g\n", d.nr, d.from ? d.from->nr : 0,
             d.to ? d.to->nr : 0, d.elem ? d.elem->head.nr : 0, d.len, d.Ain, d.sllc);
    out += line;
  }
  for (int s = 0; s < 2; s++) {
    const IdxVec<FlowElement *> &idx = s ? DfeIdx : AfeIdx;
    for (int i = 1; idx && i <= idx.count(); i++) {
      const AfeData *d = afeData(idx[i]);
      out += std::string(AfeKindKeywords[idx[i]->kind]);
      for (float v : d->v) {
        snprintf(line, sizeof line, " %g", v);
        out += line;
      }
      out += "\n";
    }
  }
  for (int i = MfZ.lo; MfZ && i <= MfZ.hi; i++) {
    snprintf(line, sizeof line, "MfZ %g\n", MfZ[i]);
    out += line;
  }
  for (int i = MfJ.lo; MfJ && i <= MfJ.hi; i++) {
    snprintf(line, sizeof line, "MfJ %g\n", MfJ[i]);
    out += line;
  }
  return out;
}

TEST(PrjReadEngine, TilvarTwinReadsToTheSameRecords) {
  std::string fx = fixturePath("");
  std::string tilvar, norvel;
  {
    EngineRead r(readFileBytes(fx + "small-tilvar.prj"));
    ASSERT_EQ(r.result, 0) << r.capture.all;
    EXPECT_EQ(prjTilvarFile, 1);
    tilvar = describeNetwork();
  }
  {
    EngineRead r(readFileBytes(fx + "small.prj"));
    ASSERT_EQ(r.result, 0) << r.capture.all;
    EXPECT_EQ(prjTilvarFile, 0);
    norvel = describeNetwork();
    // Values read by hand from the fixture: zone 2 at 295.15 K and 1.5 Pa, path 2 at 2 m
    // with multiplier 2, the duct 5 m long with loss coefficient 0.5, junction 2's CO2.
    EXPECT_FLOAT_EQ(ZnLst.vec[2]->T0, 295.15f);
    EXPECT_FLOAT_EQ(PthLst.vec[2]->relHt, 2.0f);
    EXPECT_FLOAT_EQ(PthLst.vec[2]->mult, 2.0f);
    EXPECT_FLOAT_EQ(DctLst.vec[1]->sllc, 0.5f);
    EXPECT_DOUBLE_EQ(MfJ[1], 6.5e-4);
    EXPECT_EQ(AfeIdx.count(), 4);
  }
  EXPECT_EQ(tilvar, norvel);
  EXPECT_NE(norvel.find("path 3 f0 2>-1 e3"), std::string::npos) << norvel;
}

/* ---- the kind tables --------------------------------------------------------------- */

TEST(PrjReadEngine, KindTablesFollowTheReadersKeywords) {
  EXPECT_STREQ(CtrlKindKeywords[CTRL_IRS], "irs");
  EXPECT_STREQ(CtrlKindKeywords[CTRL_ARS], "ars");
  EXPECT_STREQ(CtrlKindKeywords[ctrlKindCount()], "");
  EXPECT_EQ(ctrlKindCount(), CTRL_ENGINE_KINDS);
  EXPECT_EQ(FilterModelTable[FLT_KINDS], nullptr);
  EXPECT_EQ(CssModelTable[CSE_SUP], nullptr);
  for (int k = 0; k < FLT_KINDS; k++) ASSERT_NE(FilterModelTable[k], nullptr) << k;
  for (int k = 0; k < CSE_KINDS; k++)
    if (k != CSE_SUP) ASSERT_NE(CssModelTable[k], nullptr) << k;
}

}  // namespace
