// test-ctm: the contaminant file: columns mapped onto the project's contaminants by name,
// unknown columns passed over, the non-trace remainder, interpolation and refused files.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "af-net.h"
#include "ctm-file.h"
#include "prj-read.h"
#include "prj-types.h"
#include "simulate.h"
#include "test-input-file.h"
#include "test-param-name.h"
#include "test-support.h"
#include "weather.h"

namespace {

// Each test gets a fresh fixture that plays the part of the project: three species A, B, C and
// their default ambient values, with ambient.Mf aimed at the fixture's own mf. The reader writes
// its results through that pointer, so the tests look at mf directly.
struct CtmTest : InputFileTest {
  // -1 is no possible mass fraction, so an element the reader never wrote shows up in the
  // comparison.
  double mf[3] = {-1.0, -1.0, -1.0};
  const char *names[3] = {"A", "B", "C"};
  double defaults[3] = {0.25, 0.5, 0.125};

  void SetUp() override {
    InputFileTest::SetUp();
    ambient.Mf = mf;
    // Three species, none of them non-trace (0) and no water among them (-1). A test that needs
    // the remainder rule raises nonTrace itself.
    inputSpecies = InputSpecies{3, 0, -1, names, defaults};
  }
  // The reader is closed first, then ambient.Mf is cleared, because mf dies with the fixture and
  // the global would otherwise point at freed memory.
  void TearDown() override {
    ctm_close();
    ambient.Mf = nullptr;
    InputFileTest::TearDown();
  }
  // Has to come before ctm_open, which takes the file named in rc.ctmFile.
  void use(const std::string &path) { setFile(rc.ctmFile, path); }
};

TEST_F(CtmTest, ColumnsMapByNameAndUnknownOnesArePassedOver) {
  use(fixturePath("species.ctm"));   // columns B, X, A
  ctm_open(1, 1, 1);
  ASSERT_EQ(ctm_column_count(), 3);
  // Columns and species both count from 0: column 0 is B, species 1. A column whose name matches
  // no species gets -1.
  EXPECT_EQ(ctm_column_species(0), 1);
  EXPECT_EQ(ctm_column_species(1), -1);
  EXPECT_EQ(ctm_column_species(2), 0);
  EXPECT_EQ(ctm_read_step(1, 0, 0), 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.001f);
  EXPECT_FLOAT_EQ((float)mf[1], 0.002f);
  // C has no column: it keeps its default ambient value.
  EXPECT_FLOAT_EQ((float)mf[2], 0.125f);
}

TEST_F(CtmTest, HalfwayBetweenEntriesIsTheMean) {
  use(fixturePath("species.ctm"));
  ctm_open(1, 1, 1);
  // A: 0.001 at 00:00, 0.003 at 01:00.
  EXPECT_EQ(ctm_read_step(1, 1800, 0), 1800);
  EXPECT_NEAR(mf[0], 0.002, 1e-8);
  // B is 0.002 at 00:00, so a mean of 0.003 means its 01:00 entry is 0.004.
  EXPECT_NEAR(mf[1], 0.003, 1e-8);
  ctm_read_step(1, 3600, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.003f);
}

TEST_F(CtmTest, LastEntryBeforeTheStartDayStartsTheInterpolation) {
  // Third line of the text: first day, last day, number of species. The species names follow, then
  // one entry per line with date, time and a value for each name.
  use(writeScratchFile("sparse.ctm", "SpeciesFile NorvelW 2.0\nsparse\n1/1 1/2 1\nA\n"
                             "1/1 00:00:00 0.1\n1/1 12:00:00 0.2\n1/2 12:00:00 0.4\n"));
  ctm_open(2, 2, 1);
  // 1/2 00:00 is halfway from 0.2 (1/1 12:00) to 0.4 (1/2 12:00).
  EXPECT_EQ(ctm_read_step(2, 0, 1), 43200);
  // The step returns the seconds since the earlier entry, here 43200 of the 86400 between the two:
  // 0.2 + 0.5 x 0.2 = 0.3. Starting from the 00:00 entry of 1/1 would give another value.
  EXPECT_NEAR(mf[0], 0.3, 1e-7);
}

// 1 - 0.3 = 0.7 goes to species 0, and the 0.9 in its column is dropped.
TEST_F(CtmTest, NonTraceRemainderReplacesTheFirstColumn) {
  // Two non-trace species A and B: A is what B leaves, whatever its column says.
  inputSpecies.nonTrace = 2;
  use(writeScratchFile("air.ctm", "SpeciesFile NorvelW 2.0\nair\n1/1 1/1 2\nA B\n"
                           "1/1 00:00:00 0.9 0.3\n"));
  ctm_open(1, 1, 1);
  ctm_read_step(1, 0, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.7f);
  EXPECT_FLOAT_EQ((float)mf[1], 0.3f);
}

// The same values as in the remainder test, but with nonTrace 0: their sum of 1.2 is neither
// corrected nor refused.
TEST_F(CtmTest, WithoutNonTraceSpeciesTheColumnsStandAsRead) {
  use(writeScratchFile("trace.ctm", "SpeciesFile NorvelW 2.0\ntrace\n1/1 1/1 2\nA B\n"
                             "1/1 00:00:00 0.9 0.3\n"));
  ctm_open(1, 1, 1);
  ctm_read_step(1, 0, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.9f);
}

TEST_F(CtmTest, ReopeningAtTheYearsEndRebuildsTheMapAndRows) {
  use(fixturePath("species.ctm"));
  ctm_open(1, 1, 1);
  ctm_read_step(1, 3600, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.003f);
  // Opened again without a close in between; the read at 0 s must give the 00:00 entry, not the
  // 01:00 one read last.
  ctm_open(1, 1, 0);
  EXPECT_EQ(ctm_column_species(2), 0);
  ctm_read_step(1, 0, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.001f);
}

// The project globals are swapped for locals of this test, so all of them are saved first and put
// back at the end.
TEST_F(CtmTest, SpeciesComeFromTheProjectWithTheNonTraceOnesFirst) {
  Species air{}, tracer{};
  snprintf(air.head.name, sizeof air.head.name, "%s", "N2");
  air.t = 1;
  air.CCdef = 0.75f;
  snprintf(tracer.head.name, sizeof tracer.head.name, "%s", "H2O");
  tracer.CCdef = 0.01f;
  int32_t savedCount = nctm, savedH2O = CtmH2O;
  IdxVec<Species *> savedCtm = Ctm;
  float *savedCC0 = AmbientZone.CC0;
  float cc0[2] = {0.5f, 0.125f};
  nctm = 2;
  Ctm = alc_v<Species *>(0, 1, "test Ctm");
  Ctm[0] = &air;
  Ctm[1] = &tracer;
  CtmH2O = 1;
  AmbientZone.CC0 = cc0;
  input_species_from_project();
  EXPECT_EQ(inputSpecies.count, 2);
  EXPECT_EQ(inputSpecies.nonTrace, 1);
  EXPECT_EQ(inputSpecies.water, 1);
  EXPECT_STREQ(inputSpecies.names[1], "H2O");
  EXPECT_DOUBLE_EQ(inputSpecies.defaults[0], 0.5);   // the ambient zone's values, not the species defaults
  nctm = 0;
  input_species_from_project();   // gives back what the filled one held
  EXPECT_EQ(inputSpecies.count, 0);
  // The test's own vector is freed before the saved one is restored, since Ctm is the only handle
  // to it.
  Ctm = free_v(Ctm, "test Ctm");
  Ctm = savedCtm;
  nctm = savedCount;
  CtmH2O = savedH2O;
  AmbientZone.CC0 = savedCC0;
}

TEST_F(CtmTest, StepWarningNamesTheContaminantFile) {
  use(fixturePath("species.ctm"));
  ctm_open(1, 1, 1);
  ReportCapture reports;
  // A step of 7200 s ending at 02:00 covers two of the hourly entries.
  ctm_step(1, 7200, 7200);
  EXPECT_TRUE(reports.contains("Timestep ending 1/1, 02:00:00 spans multiple entries in CTM file"));
}

// The 01:00 entry has one value of two, so it is dropped whole: A stays 0.1 instead of becoming
// 0.3.
TEST_F(CtmTest, CutOffEntryEndsTheDataAndTheLastWholeEntryHolds) {
  use(writeScratchFile("cut.ctm", "SpeciesFile NorvelW 2.0\ncut\n1/1 1/1 2\nA B\n"
                           "1/1 00:00:00 0.1 0.2\n1/1 01:00:00 0.3"));
  ctm_open(1, 1, 1);
  ReportCapture reports;
  EXPECT_NO_THROW(ctm_read_step(1, 7200, 0));
  EXPECT_EQ(reports.count("ERROR"), 1);
  EXPECT_EQ(reports.count("NOTE"), 1);
  EXPECT_FLOAT_EQ((float)mf[0], 0.1f);
  EXPECT_FLOAT_EQ((float)mf[1], 0.2f);
}

TEST_F(CtmTest, StarEndsTheDataButTheInputStaysInUse) {
  use(writeScratchFile("star.ctm", "SpeciesFile NorvelW 2.0\nstar\n1/1 1/1 2\nA B\n"
                           "1/1 00:00:00 0.1 0.2\n1/1 01:00:00 0.3 0.4\n* end\n1/1 02:00:00 9 9\n"));
  ctm_open(1, 1, 1);
  ReportCapture reports;
  ctm_read_step(1, 7200, 0);
  EXPECT_TRUE(reports.contains("End of CTM file before end of simulation"));
  // The 01:00 entry holds at 02:00; the row of 9s after the star is not used.
  EXPECT_FLOAT_EQ((float)mf[0], 0.3f);
  // Still stepped and read again at the year's end, though the "*" closed the FILE.
  EXPECT_TRUE(ctm_is_open());
  ctm_open(1, 1, 0);
  ctm_read_step(1, 0, 0);
  EXPECT_FLOAT_EQ((float)mf[0], 0.1f);
  ctm_close();
  EXPECT_FALSE(ctm_is_open());
}

// Stricter than an entry short of a value, which only ends the data: a date with no time stops the
// run.
TEST_F(CtmTest, DateWithoutTimeIsFatal) {
  use(writeScratchFile("notime.ctm", "SpeciesFile NorvelW 2.0\nx\n1/1 1/1 2\nA B\n"
                             "1/1 00:00:00 0.1 0.2\n1/1 01:00:00 0.3 0.4\n1/1\n"));
  ctm_open(1, 1, 1);
  ReportCapture reports;
  EXPECT_THROW(ctm_read_step(1, 7200, 0), NvFatalExit);
  EXPECT_TRUE(reports.contains("Expecting time after read date 1/1")) << reports.all;
  EXPECT_TRUE(reports.contains("Error encountered while reading CTM file")) << reports.all;
}

class CtmRefused : public CtmTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(CtmRefused, IsFatalWithItsMessage) {
  use(writeScratchFile(GetParam().name, GetParam().text));
  ReportCapture reports;
  // The run asked for ends on day 2, which is why end.ctm, covering 1/1 alone, is refused.
  EXPECT_THROW(ctm_open(GetParam().startDay, 2, 1), NvFatalExit);
  EXPECT_TRUE(reports.contains(withScratchPath(GetParam().expected, GetParam().name))) << reports.all;
}

// None of these texts has an entry line, so the header checks must fire before the first entry is
// read; only none.ctm gets that far. order.ctm also begins after day 1, so the date sequence has
// to be checked before the start date.
INSTANTIATE_TEST_SUITE_P(
    Files, CtmRefused,
    ::testing::Values(
        RefusedFile{"head.ctm", "SpeciesFile NorvelW 1.0\nx\n1/1 1/2 1\nA\n", 1, "Invalid header: SpeciesFile NorvelW 1.0"},
        RefusedFile{"kind.ctm", "WeatherFile NorvelW 2.0\nx\n1/1 1/2 1\nA\n", 1, "Bad contaminant file: kind.ctm"},
        RefusedFile{"order.ctm", "SpeciesFile NorvelW 2.0\nx\n1/3 1/2 1\nA\n", 1, "Invalid CTM file date sequence"},
        // At the year's roll-over the file is opened for day 1 again.
        RefusedFile{"late.ctm", "SpeciesFile NorvelW 2.0\nx\n1/2 1/3 1\nA\n", 1, "Start date not on CTM file"},
        RefusedFile{"end.ctm", "SpeciesFile NorvelW 2.0\nx\n1/1 1/1 1\nA\n", 1, "End date not on CTM file"},
        RefusedFile{"count.ctm", "SpeciesFile NorvelW 2.0\nx\n1/1 1/2 -4\nA\n", 1, "Invalid species count -4"},
        RefusedFile{"none.ctm", "SpeciesFile NorvelW 2.0\nx\n1/1 1/2 1\nA\n", 1,
                "Bad day, bad time, or end-of-file, in first hourly entry of CTM file"}), ParamName());

}  // namespace
