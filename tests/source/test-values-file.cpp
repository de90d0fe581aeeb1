// Tests of values-file: the CVF/DVF header reader over good and refused headers, and the
// exact name match the building check relies on.
#include <gtest/gtest.h>

#include <string>

#include "test-support.h"
#include "values-file.h"

namespace {

struct Header : CdvfHeader {
  Header() : CdvfHeader{0, nullptr, "", 1, 1} {}
  ~Header() { ReadValuesFileHeader("", "CVF", this, 0); }
};

TEST(ValuesFile, ReadsNamesDatesAndDescription) {
  std::string path = writeScratchFile("three.cvf",
                                      "ContinuousValuesFile NorvelW 2.1\n"
                                      "! a comment before the description\n"
                                      "three columns\n"
                                      "2/1 3/31\n"
                                      "3\n"
                                      "Alpha  ! first\n"
                                      "beta extra tokens\n"
                                      "Gamma\n"
                                      "2/1 00:00:00 1 2 3\n");
  Header h;
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 2), 0);
  EXPECT_EQ(h.count, 3);
  EXPECT_STREQ(h.description, "three columns");
  EXPECT_EQ(h.startDay, 32);
  EXPECT_EQ(h.endDay, 90);
  EXPECT_STREQ(h.names[1], "beta");
  EXPECT_EQ(CdvfNameMissing(&h, "Gamma"), 0);
  EXPECT_EQ(CdvfNameMissing(&h, "gamma"), 1);  // exact bytes
  EXPECT_EQ(CdvfNameMissing(&h, "extra"), 1);
  ASSERT_EQ(ReadValuesFileHeader(path.c_str(), "CVF", &h, 1), 0);  // the count without names
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(h.names, nullptr);
  EXPECT_EQ(CdvfNameMissing(&h, "Alpha"), 1);
}

TEST(ValuesFile, RefusedHeadersLeaveItClearedAndNameTheFile) {
  struct Case {
    const char *name, *kind, *text, *says;
  } cases[] = {
      {"dvf-as-cvf.cvf", "CVF", "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nA\n", "Bad CVF: "},
      {"old.dvf", "DVF", "DiscreteValuesFile NorvelW 2.0\nd\n1/1 12/31\n1\nA\n", "Invalid header data: "},
      {"none.dvf", "DVF", "DiscreteValuesFile NorvelW 2.1\nd\n1/1 12/31\n0\n", "File must have at least one named value (line"},
      {"short.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n3\nA\nB\n", "ends in its value names"},
      {"long.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n1/1 12/31\n1\nSixteenCharsLong\n",
       "longer than 15 characters (line 5 of"},
      {"date.cvf", "CVF", "ContinuousValuesFile NorvelW 2.1\nd\n13/1 12/31\n1\nA\n", "Bad dates or count"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeScratchFile(c.name, c.text);
    Header h;
    ReportCapture reports;
    EXPECT_EQ(ReadValuesFileHeader(path.c_str(), c.kind, &h, 2), 1);
    EXPECT_EQ(h.count, 0);
    EXPECT_EQ(h.names, nullptr);
    EXPECT_TRUE(reports.contains(c.says)) << reports.all;
    EXPECT_TRUE(reports.contains(c.name)) << reports.all;
  }
  Header h;
  ReportCapture reports;
  EXPECT_EQ(ReadValuesFileHeader("null", "CVF", &h, 2), 1);  // no file: no message
  EXPECT_EQ(reports.all, "");
}

}  // namespace
