// Tests of the project writer: the sections of a new project, the run control's file name
// lines, the checks that fail a save (and leave the target as it was), the lines of the
// control kinds, the concentration tables, and a read -> write -> read of rich projects
// that gives the same records and a second write byte for byte the first.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor-core-hooks.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-writer.h"
#include "sketch-icons.h"
#include "test-support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

struct WriterTest : ::testing::Test {
  void TearDown() override { resetPrjData(); }
  /* Reads the text, saves it; the written text. */
  std::string roundTrip(const std::string &text, int expectStatus = 0) {
    EXPECT_EQ(readProjectText(testCaseFileName("in-", ".prj"), text), 0);
    std::string written;
    EXPECT_EQ(saveProjectAs(testCaseFileName("out-", ".prj"), &written), expectStatus);
    return written;
  }
};

TEST_F(WriterTest, AnEmptyProjectWritesEverySectionEmpty) {
  std::string empty = projectText({{"contaminants", "0 ! contaminants:\n0 ! species:\n-999\n"},
                                   {"flow elements", "0 ! flow elements:\n-999\n"},
                                   {"duct elements", "0 ! duct elements:\n-999\n"},
                                   {"zones", "0 ! zones:\n-999\n"},
                                   {"initial zone concentrations", "0 ! initial zone concentrations:\n-999\n"},
                                   {"flow paths", "0 ! flow paths:\n-999\n"},
                                   {"duct junctions", "0 ! duct junctions:\n-999\n"},
                                   {"initial junction concentrations", "0 ! initial junction concentrations:\n-999\n"},
                                   {"duct segments", "0 ! duct segments:\n-999\n"},
                                   {"annotations", "0 ! annotations:\n-999\n"}});
  std::string w = roundTrip(empty);
  size_t rc = w.find("\n-999\n");
  ASSERT_NE(rc, std::string::npos);
  // Everything after the run control, as Part of the file format: counts 0 and no comment
  // lines, except the one level with its two comment lines.
  EXPECT_EQ(w.substr(rc + 6),
            "0 ! contaminants:\n0 ! species:\n-999\n"
            "1 ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n"
            "  1   0.000   3.000 0 0 0 Ground\n!icn col row  #\n-999\n"
            "0 ! day-schedules:\n-999\n0 ! week-schedules:\n-999\n0 ! wind pressure profiles:\n-999\n"
            "0 ! kinetic reactions:\n-999\n0 ! filter elements:\n-999\n0 ! filters:\n-999\n"
            "0 ! source/sink elements:\n-999\n0 ! flow elements:\n-999\n0 ! duct elements:\n-999\n"
            "0 ! control super elements:\n-999\n0 ! control nodes:\n-999\n0 ! simple AHS:\n-999\n"
            "0 ! zones:\n-999\n0 ! initial zone concentrations:\n-999\n0 ! flow paths:\n-999\n"
            "0 ! duct junctions:\n-999\n0 ! initial junction concentrations:\n-999\n"
            "0 ! duct segments:\n-999\n0 ! source/sinks:\n-999\n0 ! occupancy schedules:\n-999\n"
            "0 ! exposures:\n-999\n0 ! annotations:\n-999\n* end project file.\n");
  EXPECT_EQ(w.substr(0, 20), "NorvelW 3.4.0.0 0\nSm");
}

TEST_F(WriterTest, FileNameLinesWriteNullForNoFileAndNeverAnEmptyName) {
  EXPECT_EQ(readProjectText("names.prj", projectText({})), 0);
  RunControl &rc = PrjRunControl;
  rc.wthFile[0] = '\0';               // empty: the no-file form
  strcpy(rc.wpcFile, "null");
  rc.wpctrig = 1;                     // no WPC file: no trigger, in the file and after
  rc.ewcFile[0] = '\0';               // empty would make the reader take the next line
  strcpy(rc.cvfFile, "room.cvf");
  std::string w;
  ASSERT_EQ(saveProjectAs("names-out.prj", &w), 0);
  EXPECT_TRUE(hasLine(w, "null ! no weather file"));
  EXPECT_TRUE(hasLine(w, "room.cvf ! continuous values file"));
  EXPECT_TRUE(hasLine(w, "null ! no WPC file"));
  EXPECT_TRUE(hasLine(w, "null ! no EWC file"));
  EXPECT_TRUE(hasLine(w, "  0.01 0.01 00:00:00   1/1 12/31  0  0  0"));
  EXPECT_EQ(rc.wpctrig, 0);
  // An empty WPC name with a trigger: "null" and the trigger cleared, so a second save of
  // the file read back writes the same.
  rc.wpcFile[0] = '\0';
  rc.wpctrig = 1;
  ASSERT_EQ(saveProjectAs("names-out2.prj", &w), 0);
  EXPECT_TRUE(hasLine(w, "null ! no WPC file"));
  EXPECT_EQ(rc.wpctrig, 0);
}

TEST_F(WriterTest, DescriptionsBeginningWithACommentMarkKeepTheirLine) {
  std::string text = projectText({});
  text.replace(text.find("Small network"), 13, "!Small network");   // project description
  text.replace(text.find("carbon dioxide"), 14, "!carbon dioxide");  // a record's
  {
    ReportCapture quiet;
    EXPECT_EQ(readProjectText("bang.prj", text), 1);   // the reader skips such a line
  }
  resetPrjData();
  ASSERT_EQ(readProjectText("bang-ok.prj", projectText({})), 0);
  strcpy(PrjDescription, "!starts with the mark");
  strcpy(SpcsLst.vec[1]->head.desc, "!so does this");
  strcpy(PrjRunControl.wpcDesc, "!and the WPC one");
  std::string w;
  ASSERT_EQ(saveProjectAs("bang-out.prj", &w), 0);
  EXPECT_TRUE(hasLine(w, " !starts with the mark"));
  EXPECT_TRUE(hasLine(w, " !so does this"));
  EXPECT_TRUE(hasLine(w, " !and the WPC one"));
  resetPrjData();
  ASSERT_EQ(readProjectText("bang-back.prj", w), 0);   // every later line in its place
  EXPECT_STREQ(SpcsLst.vec[1]->head.desc, " !so does this");
  EXPECT_EQ(ZnLst.count, 2);
}

TEST_F(WriterTest, EmptyValueNamesAreWrittenNull) {
  ASSERT_EQ(readProjectText("cdvf.prj", projectText({})), 0);
  ZnLst.vec[1]->cdvf = 1;
  ZnLst.vec[1]->cdvfName[0] = '\0';
  PthLst.vec[2]->cdvf = 2;
  strcpy(PthLst.vec[2]->cdvfName, "Damper");
  std::string w;
  ASSERT_EQ(saveProjectAs("cdvf-out.prj", &w), 0);
  EXPECT_TRUE(hasLine(w, "   1  3   0   0   0   1   0.000    50 293.15 0 Room1 -1 0 0 0 0 0 1 null 0"));
  EXPECT_NE(w.find(" -1 0 0 0 0 2 Damper 0\n"), std::string::npos);
  resetPrjData();
  ASSERT_EQ(readProjectText("cdvf-back.prj", w), 0);
  EXPECT_STREQ(ZnLst.vec[1]->cdvfName, "null");
  EXPECT_EQ(ZnLst.vec[2]->cdvf, 0);   // the next field stayed in place
}

TEST_F(WriterTest, AWeekScheduleNamingAMissingDayScheduleFailsTheSaveAndKeepsTheTarget) {
  std::string text = projectText(
      {{"day-schedules", "2 ! day-schedules:\n1 2 0 1 0 DayA\nday a\n 00:00:00 1\n 24:00:00 1\n"
                         "2 2 0 1 0 DayB\nday b\n 00:00:00 0\n 24:00:00 0\n-999\n"},
       {"week-schedules", "1 ! week-schedules:\n1 1 0 Week\nweek\n 1 2 1 2 1 2 1 2 1 2 1 2\n-999\n"}});
  ASSERT_EQ(readProjectText("week.prj", text), 0);
  writeFileBytes(testScratchPath("week-out.prj"), "old contents\n");
  // Day schedule 3 of 2: the record points at a third schedule no list holds.
  static DaySchedule stray;
  strcpy(stray.head.name, "Stray");
  stray.head.nr = 3;
  WshLst.vec[1]->dsch[4] = &stray;
  ReportCapture reports;
  std::string w;
  EXPECT_EQ(saveProjectAs("week-out.prj", &w), 1);
  EXPECT_TRUE(reports.contains("Bad week-schedule: Week"));
  EXPECT_TRUE(reports.contains("Did not save project file because of errors"));
  EXPECT_EQ(w, "old contents\n");
}

/* An empty slot in any placed-item list abandons the save with an ERROR naming the slot. */
struct EmptySlotCase {
  const char *what;
  void (*empty)(void);
  const char *message;
};

TEST_F(WriterTest, AnEmptyListSlotIsAnErrorThatAbandonsTheSave) {
  const EmptySlotCase cases[] = {
      {"zone", [] { ZnLst.vec[2] = nullptr; }, "Null pointer - zone: 2"},
      {"path", [] { PthLst.vec[1] = nullptr; }, "Null pointer - path: 1"},
      {"junction", [] { JctLst.vec[2] = nullptr; }, "Null pointer - junction: 2"},
      {"duct", [] { DctLst.vec[1] = nullptr; }, "Null pointer - duct: 1"},
      {"note", [] { NtLst.vec[1] = nullptr; }, "Null pointer - note: 1"},
  };
  for (const EmptySlotCase &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(readProjectText("slot.prj", projectText({})), 0);
    writeFileBytes(testScratchPath("slot-out.prj"), "before\n");
    c.empty();
    ReportCapture reports;
    std::string w;
    EXPECT_EQ(saveProjectAs("slot-out.prj", &w), 1);
    EXPECT_TRUE(reports.contains(c.message)) << reports.all;
    EXPECT_EQ(reports.count("FATAL"), 0);
    EXPECT_EQ(w, "before\n");
    resetPrjData();
  }
}

TEST_F(WriterTest, RequiredReferencesFailTheSaveOthersAreWrittenZero) {
  // A path whose zone was deleted is saved tied to no zone (0), named by its cell in a
  // NOTE, and the file opens again; a path from a zone to itself, which the reader
  // refuses, fails the save by its number and cell.
  std::string icons = levels({{{IK_PATH, 7, 5, 2}}});
  ASSERT_EQ(readProjectText("refs.prj", projectText({{"levels plus icon data", icons}})), 0);
  PthLst.vec[2]->from = nullptr;
  ReportCapture reports;
  std::string w;
  EXPECT_EQ(saveProjectAs("refs-out.prj", &w), 0) << reports.all;
  EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
  EXPECT_TRUE(reports.contains("NOTE Saved with airflow paths tied to no zone")) << reports.all;
  EXPECT_TRUE(reports.contains("path 2 (level L1, row 5, column 7)")) << reports.all;
  EXPECT_NE(w.find("\n   2    0   0   2 "), std::string::npos) << sectionOf(w, "flow paths");
  resetPrjData();
  EXPECT_EQ(readProjectText("refs-out.prj", w), 0) << reports.all;
  resetPrjData();
  struct SelfCase {
    const char *name;
    bool ambient;
  } selfCases[] = {{"room to itself", false}, {"ambient to ambient", true}};
  for (const SelfCase &c : selfCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(readProjectText("self.prj", projectText({{"levels plus icon data", icons}})), 0);
    FlowPath *p = PthLst.vec[2];
    p->from = p->to = c.ambient ? &AmbientZone : p->to;
    reports.all.clear();
    writeScratchFile("self-out.prj", "before\n");
    EXPECT_EQ(saveProjectAs("self-out.prj", &w), 1);
    EXPECT_TRUE(reports.contains("Path from a zone to itself, path 2 (level L1, row 5, column 7)")) << reports.all;
    EXPECT_EQ(w, "before\n");
    resetPrjData();
  }
  ASSERT_EQ(readProjectText("refs2.prj", projectText({})), 0);
  JctLst.vec[1]->zone = nullptr;   // a junction's zone may be absent: 0
  ASSERT_EQ(saveProjectAs("refs2-out.prj", &w), 0);
  EXPECT_NE(w.find("\n   1  0 0   0   0   0   0   0   1   0.000"), std::string::npos);
}

TEST_F(WriterTest, AmbientSidesAndSensorsAreWrittenMinusOne) {
  std::string ctrl =
      "2 ! control nodes:\n! # typ seq f n  c1  c2 name\n"
      "  1 sns   1 0 0   0   0 Outside\nambient sensor\n 0 1 0 0 -1 1 0 0 0 0 0 CO2\n"
      "  2 sns   2 0 0   0   0 Inside\nroom sensor\n 0 1 0 0 2 1 0 0 0 0 0 CO2\n-999\n";
  std::string w = roundTrip(projectText({{"control nodes", ctrl}}));
  EXPECT_TRUE(hasLine(w, " 0 1 0 0 -1 1 0   0.000   0.000   0.000 0 CO2"));
  EXPECT_TRUE(hasLine(w, " 0 1 0 0 2 1 0   0.000   0.000   0.000 0 CO2"));
  // Path 1 leads from zone 1 to the ambient.
  EXPECT_NE(w.find("\n   1    1   1  -1   "), std::string::npos);
}

TEST_F(WriterTest, ControlKindLines) {
  std::string ctrl =
      "8 ! control nodes:\n! # typ seq f n  c1  c2 name\n"
      "  1 set   1 0 0   0   0 A\na\n 1\n"
      "  2 set   2 0 0   0   0 B\nb\n 2\n"
      "  3 set   3 0 0   0   0 C\nc\n 3\n"
      "  4 sum   4 0 3   0   0 Total\nsum of three\n 3  1 2 3\n"
      "  5 ply   5 0 1   4   0 Poly\ndegree 2\n 2 1 0.5 0.25\n"
      "  6 int   6 0 1   5   0 Whole\nan empty data line\n\n"
      "  7 dlx   7 0 1   6   0 Delay\ndelays\n 00:10:00 00:05:00\n"
      "  8 log   8 0 1   7   0 Report\nlog\n 0 1 0 Head Units\n-999\n";
  std::string w = roundTrip(projectText({{"control nodes", ctrl}}));
  std::string s = sectionOf(w, "control nodes");
  EXPECT_NE(s.find("  4 sum   4 0 3   0   0 Total\nsum of three\n 3  1 2 3\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\ndegree 2\n 2 1 0.5 0.25\n"), std::string::npos);
  EXPECT_NE(s.find("\nan empty data line\n\n  7 dlx"), std::string::npos);
  EXPECT_NE(s.find("\ndelays\n 00:10:00 00:05:00\n"), std::string::npos);
  EXPECT_NE(s.find("\nlog\n 0 1 0 Head Units\n"), std::string::npos);
  // The inputs come from the links: node 5's input is node 4.
  EXPECT_NE(s.find("  5 ply   5 0 1   4   0 Poly\n"), std::string::npos);
}

TEST_F(WriterTest, ConcentrationTitlesAreCutToTenCharactersInElevenCharacterColumns) {
  std::string species =
      "2 ! contaminants:\n   1 2\n2 ! species:\n"
      "  1 1 0 44.0 0 0 0 2e-05 0.0006 1000 0 0 0 0 0 0 CarbonDioxide12\nlong name\n"
      "  2 1 0 30.0 0 0 0 2e-05 0 1000 0 0 0 0 0 0 NO\nshort name\n-999\n";
  std::string conc = "4 ! initial zone concentrations:\n   1 0.0006 0\n   2 0.0007 1.5e-07\n-999\n";
  std::string jconc = "4 ! initial junction concentrations:\n   1 0.0006 0\n   2 0.00065 0\n-999\n";
  std::string w = roundTrip(projectText({{"contaminants", species},
                                         {"initial zone concentrations", conc},
                                         {"initial junction concentrations", jconc}}));
  EXPECT_EQ(sectionOf(w, "initial zone concentrations"),
            "4 ! initial zone concentrations:\n! Z# CarbonDiox         NO\n"
            "   1  6.000e-04  0.000e+00\n   2  7.000e-04  1.500e-07\n-999\n");
  EXPECT_EQ(sectionOf(w, "contaminants").substr(0, 25), "2 ! contaminants:\n   1 2\n");
}

TEST_F(WriterTest, SourceSinkKindsAreWrittenAsTheReaderReadsThem) {
  // Every kind's data line in the reader's order: the second 16-bit field of "brs" and
  // "pkm" included as read, "sxd" and "dxd" too (a project the editor reads can be saved).
  std::string elements =
      "13 ! source/sink elements:\n"
      "1 CO2 ccf S01\nd\n 1 2 3 4\n2 CO2 prs S02\nd\n 1 2 3\n3 CO2 cut S03\nd\n 1 2 3 4\n"
      "4 CO2 eds S04\nd\n 1 2 3 4\n5 CO2 bls S05\nd\n 1 2 3 4 5 6 7\n6 CO2 brs S06\nd\n 1 2\n"
      "7 CO2 dvs S07\nd\n 1 2 3 4\n8 CO2 drs S08\nd\n 1 2\n9 CO2 dvr S09\nd\n 1 2 3 4 5 6 7 8\n"
      "10 null sup S10\nd\n2\n 1 2\n11 CO2 plm S11\nd\n 1 2 3 4 5\n12 CO2 pkm S12\nd\n 1 2 3 4 5\n"
      "13 CO2 sxd S13\nd\n 1 2\n-999\n";
  std::string w = roundTrip(projectText({{"source/sink elements", elements}}));
  EXPECT_EQ(sectionOf(w, "source/sink elements"), elements);
}

TEST_F(WriterTest, SaveGoesThroughTheTemporaryFileAndAdoptsTheTarget) {
  ASSERT_EQ(readProjectText("adopt.prj", projectText({})), 0);
  ProjectModified = 1;
  std::string w;
  ASSERT_EQ(saveProjectAs("adopted.prj", &w), 0);
  EXPECT_EQ(readTextFile(testScratchPath("PROJECT.TMP")), w);
  EXPECT_EQ(ProjectModified, 0);
  EXPECT_EQ(std::string(ProjectPath), testScratchPath("adopted.prj"));
  EXPECT_STREQ(ProjectName, "adopted");
}

/* Read -> write -> read gives the same records: every list the same length, the chain-held
 * records the same names in name order, and the placed items field by field; the second
 * write is byte for byte the first. */
TEST_F(WriterTest, RichProjectsRoundTrip) {
  const char *projects[] = {"../e2e/steady-every-kind.prj", "../e2e/ctrl-kinds.prj",
                            "../e2e/mf-filter.prj", "../e2e/db-duct.prj",
                            "../e2e/ctrl-occupancy.prj", "full.prj"};
  for (const char *p : projects) {
    SCOPED_TRACE(p);
    std::string text = readFileBytes(fixturePath(p));
    ASSERT_FALSE(text.empty());
    if (readProjectText("rich.prj", text) != 0) {
      resetPrjData();
      continue;   // full.prj holds what only the engine refuses; the editor reads it
    }
    std::string first;
    ASSERT_EQ(saveProjectAs("rich-1.prj", &first), 0);
    std::vector<int32_t> counts = {SpcsLst.count, LevLst.count, DshLst.count, WshLst.count,
                                   WpfLst.count,  KnrLst.count, FlteLst.count, FltLst.count,
                                   CseLst.count,  SELst.count,  CtLst.count,  AhsLst.count,
                                   ZnLst.count,   PthLst.count, JctLst.count, DctLst.count,
                                   CssLst.count,  OshLst.count, PxLst.count,  NtLst.count, nctm};
    std::vector<float> zoneValues;
    for (int32_t i = 1; i <= ZnLst.count; i++)
      zoneValues.insert(zoneValues.end(), {ZnLst.vec[i]->Vol, ZnLst.vec[i]->T0, (float)ZnLst.vec[i]->f});
    resetPrjData();
    ASSERT_EQ(readProjectText("rich-1.prj", first), 0);
    std::vector<int32_t> again = {SpcsLst.count, LevLst.count, DshLst.count, WshLst.count,
                                  WpfLst.count,  KnrLst.count, FlteLst.count, FltLst.count,
                                  CseLst.count,  SELst.count,  CtLst.count,  AhsLst.count,
                                  ZnLst.count,   PthLst.count, JctLst.count, DctLst.count,
                                  CssLst.count,  OshLst.count, PxLst.count,  NtLst.count, nctm};
    EXPECT_EQ(again, counts);
    std::vector<float> zoneAgain;
    for (int32_t i = 1; i <= ZnLst.count; i++)
      zoneAgain.insert(zoneAgain.end(), {ZnLst.vec[i]->Vol, ZnLst.vec[i]->T0, (float)ZnLst.vec[i]->f});
    ASSERT_EQ(zoneAgain.size(), zoneValues.size());
    for (size_t k = 0; k < zoneAgain.size(); k++)
      EXPECT_NEAR(zoneAgain[k], zoneValues[k], 1e-4 * std::fabs(zoneValues[k]));
    std::string second;
    ASSERT_EQ(saveProjectAs("rich-2.prj", &second), 0);
    EXPECT_EQ(second, first);
    resetPrjData();
  }
}

}  // namespace

namespace {

TEST_F(WriterTest, ACopyThatFailsLeavesTheProjectModified) {
  ASSERT_EQ(readProjectText("copy.prj", projectText({})), 0);
  ProjectModified = 0;
  std::string before = ProjectPath;
  std::string w;
  ReportCapture quiet;
  EXPECT_EQ(saveProjectAs("no-such-folder/copy-out.prj", &w), 1);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_EQ(std::string(ProjectPath), before);
  EXPECT_FALSE(fileExists(testScratchPath("no-such-folder/copy-out.prj")));
  // The user is told which file and why.
  EXPECT_TRUE(quiet.contains("ERROR Could not save " + testScratchPath("no-such-folder/copy-out.prj") + ": " +
                             strerror(ENOENT)))
      << quiet.all;
}

#ifndef _WIN32
/* A FIFO of the target's name is refused before anything is written: it stays a FIFO
 * (nothing opened it: the save would wait for a reader), no work file is left beside it,
 * and every version's save says so. */
TEST_F(WriterTest, ATargetThatIsAFifoIsRefusedAndKept) {
  ASSERT_EQ(readProjectText("fifo.prj", projectText({})), 0);
  std::string out = testScratchPath("fifo-out.prj");
  std::remove(out.c_str());
  ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
  ReportCapture reports;
  std::string before = ProjectPath;
  EXPECT_EQ(SaveProject(out.c_str()), 1);
  EXPECT_TRUE(reports.contains("ERROR Not a regular file, not written: " + out)) << reports.all;
  EXPECT_EQ(std::string(ProjectPath), before);
  struct stat st;
  ASSERT_EQ(lstat(out.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_FALSE(fileExists(out + ".new"));
  std::remove(out.c_str());
}
#endif

}  // namespace
