// test-prj-read-variants: small changes of full.prj that must still read, each with what
// it must read as (the edge cases of the file format that are not errors).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "error-trap.h"
#include "prj-read.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace {

// A row is one test: ReadsAsExpected applies the edits to the text of full.prj, reads the result
// and, once the read has returned 0, calls check. The check looks at the reader's globals, and at
// the captured reports where a warning or its absence matters.
struct Variant {
  const char *name;
  // Pairs of search text and replacement, applied in order to the text already edited. The fixture
  // has CRLF line ends, so a pair that spans lines must spell out \r\n; an empty list reads the
  // fixture as it stands.
  std::vector<std::pair<std::string, std::string>> edits;   // first occurrence of each
  std::function<void(const ReportCapture &)> check;
};

// Must equal the fixture byte for byte, the comma in row 4 included, since NoContaminants searches
// for it whole to take the rows out together with their count. It stands above Variants because
// objects of one source file are constructed in order and the table copies it.
const std::string ZoneConc =
    "8 ! initial zone concentrations:\r\n! Z#        H2O       CO2\r\n"
    "   1  4.000e-03  6.000e-04\r\n   2  4.000e-03  6.000e-04\r\n"
    "   3  4.000e-03  6.000e-04\r\n   4  4.000e-03,7.000e-04\r\n";
const std::string JunctionConc =
    "6 ! initial junction concentrations:\r\n! J#        H2O       CO2\r\n"
    "   1  4.000e-03  6.000e-04\r\n   2  4.000e-03  6.000e-04\r\n"
    "   3  4.000e-03  6.000e-04\r\n";

const Variant Variants[] = {
    {"NoContaminants",
     {{"2 ! contaminants:\r\n  2 1\r\n", "0 ! contaminants:\r\n"},
      {ZoneConc, "0 ! initial zone concentrations:\r\n"},
      {JunctionConc, "0 ! initial junction concentrations:\r\n"}},
     [](const ReportCapture &) {
       EXPECT_EQ(nctm, 0);
       EXPECT_FALSE(Ctm);
       EXPECT_EQ(CBlock, nullptr);
       EXPECT_EQ(AmbientZone.CC0, nullptr);
       // FullProject expects 1 for the same species, whose s is written 0 and raised because the
       // contaminants line lists it; with that line gone nothing raises it.
       EXPECT_EQ(SpcsLst.vec[1]->s, 0);   // keeps the s written
       EXPECT_EQ(SpcsLst.vec[2]->s, 1);
       EXPECT_EQ(ZnLst.vec[1]->CC0, nullptr);
       EXPECT_EQ(PxLst.vec[1]->expos, nullptr);
     }},
    {"ZoneFlags0x7fIsACfdZone",
     {{"   1 0x03   1", "   1 0x7f   1"}},
     [](const ReportCapture &) {
       // 0x7f is 127; the reader drops bit 6 (64) and keeps the low six bits, 63 or 0x3f. The
       // unedited zone has 0x03 and leaves CfdZoneCount at 0.
       EXPECT_EQ(ZnLst.vec[1]->f, 0x3f);
       EXPECT_EQ(CfdZoneCount, 1);
     }},
    {"ZoneNameOf31Characters",
     {{"Room1 -1", "Zone_name_of_31_characters_long -1"}},
     [](const ReportCapture &) {
       EXPECT_STREQ(ZnLst.vec[1]->name, "Zone_name_of_31_characters_long");
     }},
    {"SensorOfTheAmbientZone",
     {{" 0 1 0 0 1 1 0 0 0 0 0 CO2", " 0 1 0 0 -1 1 0 0 0 0 0 CO2"}},
     [](const ReportCapture &) {
       // The target is looked at after linkControls(), which must accept -1 as the ambient zone
       // and, in the next row, 0 as no target at all.
       ASSERT_EQ(linkControls(), 0);
       EXPECT_EQ(static_cast<CtrlSns *>(CtLst.vec[1]->data)->target, &AmbientZone);
     }},
    {"SensorOfNothing",
     {{" 0 1 0 0 1 1 0 0 0 0 0 CO2", " 0 1 0 0 0 1 0 0 0 0 0 CO2"}},
     [](const ReportCapture &) {
       ASSERT_EQ(linkControls(), 0);
       EXPECT_EQ(static_cast<CtrlSns *>(CtLst.vec[1]->data)->target, nullptr);
     }},
    {"PolynomialOrderMinusOneReadsNoCoefficient",
     {{" 2 1 0.5 0.25", " -1 1 0.5 0.25"}},
     [](const ReportCapture &) {
       const CtrlPoly *p = static_cast<CtrlPoly *>(CtLst.vec[44]->data);
       // Order n takes n + 1 coefficients: 2 takes 1, 0.5 and 0.25, while -1 takes none, so
       // coef[0] stays 0 although the values still stand on the line.
       EXPECT_EQ(p->order, -1);
       EXPECT_FLOAT_EQ(p->coef[0], 0.0f);
     }},
    {"WindProfileType7IsLinear",
     {{"1 5 1 WallLin", "1 5 7 WallLin"}},
     [](const ReportCapture &) { EXPECT_EQ(WpfLst.vec[1]->type, 1); }},
    {"DwcDuctWithoutLengthOrLossIsAWarning",
     {{"   1  0   1   2   1   0   0   0   1 5 ", "   1  0   1   2   1   0   0   0   1 0 "}},
     [](const ReportCapture &c) {
       EXPECT_EQ(c.count("WARNING"), 1);
       EXPECT_TRUE(c.contains("Duct 1 with DWC element has neither length nor loss coefficient"));
     }},
    {"NoRvals",
     {{"3 ! rvals:\r\n0.5 1.5 2.5 \r\n", "0 ! rvals:\r\n"}},
     [](const ReportCapture &) {
       EXPECT_EQ(PrjRunControl.nrvals, 0);
       EXPECT_EQ(PrjRunControl.rvals, nullptr);
     }},
    {"ExtraTokensAfterARunControlLine",
     {{"  0.01 0.01 00:00:00   1/1 12/31  0  0  0", "  0.01 0.01 00:00:00   1/1 12/31  0  0  0 junk 99"}},
     [](const ReportCapture &) { EXPECT_EQ(PrjRunControl.wpctrig, 0); }},
    {"WeekScheduleUtyp0Is1",
     {{"  2    1    0 WeekMix", "  2    0    0 WeekMix"}},
     [](const ReportCapture &) { EXPECT_EQ(WshLst.vec[2]->utyp, 1); }},
    {"AhsPathWithAnElementNumberKeepsNoElement",
     {{"   4   16   3   4   0", "   4   16   3   4   1"}},
     [](const ReportCapture &) { EXPECT_EQ(PthLst.vec[4]->elem, nullptr); }},
    // What the engine build refuses and the editor reads (the engine's tests hold the
    // refusals of the same edits).
    {"PathFromZoneNone",
     {{"   2    0   1   2   2", "   2    0   0   2   2"}},
     [](const ReportCapture &) { EXPECT_EQ(PthLst.vec[2]->from, nullptr); }},
    {"JunctionInZoneNone",
     {{"   1  0 0   2   0", "   1  0 0   0   0"}},
     [](const ReportCapture &) { EXPECT_EQ(JctLst.vec[1]->zone, nullptr); }},
    {"FanWithAContraflexure",   // full.prj's fan curves as written
     {},
     [](const ReportCapture &c) { EXPECT_EQ(c.count("ERROR"), 0) << c.all; }},
    {"FilterWithoutMass",
     {{"1 cef 0.1 0.02 50", "1 cef 0.1 0.02 0"}},
     [](const ReportCapture &) { EXPECT_FLOAT_EQ(FlteLst.vec[1]->density, 0.0f); }},
    {"EfficiencyAboveOne",
     {{"  CO2 0.5", "  CO2 1.5"}},
     [](const ReportCapture &) {
       EXPECT_FLOAT_EQ(static_cast<FltCef *>(FlteLst.vec[1]->data)->eff[0], 1.5f);
     }},
    {"SequenceBeyondTheNodes",
     {{"  2 sch   2", "  2 sch  99"}},
     [](const ReportCapture &) { EXPECT_EQ(CtLst.vec[2]->seq, 99); }},
    {"NegativeZoneMassFraction",
     {{"   2  4.000e-03  6.000e-04", "   2  -4.000e-03  6.000e-04"}},
     [](const ReportCapture &) { EXPECT_FLOAT_EQ(ZnLst.vec[2]->CC0[0], -4e-3f); }},
    {"SplineProfileThatDoesNotCloseIsClosed",
     {{" 270.0 -0.5\r\n 360.0 0.6\r\n3 5 3", " 270.0 -0.5\r\n 360.0 0.55\r\n3 5 3"}},
     [](const ReportCapture &c) {
       EXPECT_FLOAT_EQ(WpfLst.vec[2]->coef[4], 0.6f);
       EXPECT_FALSE(c.contains("not periodic")) << c.all;
     }},
};

class PrjVariant : public ::testing::TestWithParam<Variant> {
protected:
  void TearDown() override { resetPrjData(); }
};

TEST_P(PrjVariant, ReadsAsExpected) {
  const Variant &v = GetParam();
  std::string text = readFileBytes(fixturePath("full.prj"));
  for (const auto &e : v.edits) {
    size_t at = text.find(e.first);
    // ASSERT rather than EXPECT, since replace() at npos would throw; it also catches a fixture
    // whose spacing has changed.
    ASSERT_NE(at, std::string::npos) << e.first;
    text.replace(at, e.first.size(), e.second);
  }
  // The read writes its PROJECT.BKP into this folder as well, so the folder carries the variant's
  // name to keep the variants apart.
  std::string path = useTempDataFolder(v.name) + "variant.prj";
  writeFileBytes(path, text);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  v.check(capture);
}

// The name becomes the last part of the gtest name, so it must be unique in the table and hold
// letters and digits alone.
INSTANTIATE_TEST_SUITE_P(FullPrj, PrjVariant, ::testing::ValuesIn(Variants),
                         [](const ::testing::TestParamInfo<Variant> &i) { return i.param.name; });

}  // namespace
