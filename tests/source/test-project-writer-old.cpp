// Tests of Save As Previous Version: the lines each older version writes otherwise than the
// current file (expected texts from the file layouts, by hand), the kinds a version refuses,
// the colour map, the proposed file names, and the save's effect on the project's state.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-writer-old.h"
#include "test-support.h"

namespace {

/* small.prj without its self-regulating vent, which 2.4c cannot hold. */
std::string small24(std::map<std::string, std::string> sections = {}) {
  sections.emplace("flow elements",
                   "3 ! flow elements:\n1 23 plr_orfc Orifice\norifice\n 2e-06 0.01 0.5 0.01 0.1128 0.6 30 0 0\n"
                   "2 23 plr_qcn Qcn\nqcn\n 1e-06 0.001 0.5\n3 23 plr_fcn Fcn\nfcn\n 1e-06 0.002 0.6\n-999\n");
  return projectText(sections);
}

struct OldWriterTest : ::testing::Test {
  void TearDown() override { resetPrjData(); }
  void read(const std::string &text) {
    ASSERT_EQ(readProjectText(testCaseFileName("in-", ".prj"), text), 0);
  }
  /* Saves the open project in the version; the status, the written text in *w. */
  int save(int version, std::string *w, const std::string &tag = "") {
    std::string path = testScratchPath(testCaseFileName("out-" + tag, ".prj"));
    std::filesystem::remove(path);
    int status = SaveProjectVersion(version, path.c_str());
    *w = readTextFile(path);
    return status;
  }
};

/* The line after the first line that equals head. */
std::string lineAfter(const std::string &text, const std::string &head) {
  size_t at = ("\n" + text).find("\n" + head + "\n");
  if (at == std::string::npos) return "<no " + head + ">";
  size_t start = at + head.size() + 1, end = text.find('\n', start);
  return text.substr(start, end - start);
}

TEST(MapColorToOld, KeepsTheFirstFortyAndMapsTheRestToTheirNearest) {
  const struct { int16_t in, out; } cases[] = {{5, 5},    {0, 0},   {39, 39}, {40, 31},  {100, 12},
                                               {138, 39}, {139, 5}, {-1, -1}, {140, -1}, {-7, -1}};
  for (const auto &c : cases) EXPECT_EQ(MapColorToOld(c.in), c.out) << c.in;
}

TEST(ProposedVersionPath, AddsTheVersionToTheNameBesideTheProject) {
  char path[260], title[260];
  ProposedVersionPath(PRJ_OLD_20, "C:\\work\\house.prj", path, sizeof path, title, sizeof title);
  EXPECT_STREQ(path, "C:\\work\\house(2.0).prj");
  EXPECT_STREQ(title, "house(2.0)");
  ProposedVersionPath(PRJ_OLD_24, "C:\\work\\house.prj", path, sizeof path, title, sizeof title);
  EXPECT_STREQ(path, "C:\\work\\house(2.4).prj");
  ProposedVersionPath(PRJ_OLD_30, "", path, sizeof path, title, sizeof title);   // untitled
  EXPECT_STREQ(path, "");
  EXPECT_STREQ(title, "");
}

/* Only the older versions of the table are written as older files: the current version and
 * a number the table does not hold are an ERROR, nothing written. */
TEST_F(OldWriterTest, VersionsOutsideTheTableAreAnError) {
  read(small24({}));
  for (int version : {34, 22, 0}) {
    FILE *f = tmpfile();
    ASSERT_NE(f, nullptr);
    int before = errorReport(-1, __FILE__, __LINE__, "");
    WriteProjectFileVersion(f, version);
    EXPECT_GT(errorReport(-1, __FILE__, __LINE__, ""), before) << version;
    EXPECT_EQ(ftell(f), 0) << version;
    fclose(f);
  }
  for (int version : {PRJ_OLD_30, PRJ_OLD_24, PRJ_OLD_21, PRJ_OLD_20, PRJ_OLD_10})
    ASSERT_NE(PrjWriteVersionOf(version), nullptr) << version;
}

TEST_F(OldWriterTest, HeaderAndRunControlOf24cAnd30) {
  read(small24({}));
  RunControl &rc = PrjRunControl;
  strcpy(rc.wpcFile, "null");
  rc.wpctrig = 1;
  rc.mf_solver = 1;
  rc.rzf = 7, rc.rzm = 8, rc.rz1 = 9;
  rc.cfdcnvg = 0.001f;
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_24, &w), 0);
  EXPECT_EQ(w.substr(0, w.find('\n')), "NorvelW 2.4c 0");
  EXPECT_EQ(lineAfter(w, "!sim_sts sim_1dz sim_1dd celldx sim_vjt udx").substr(0, 6), "     1");
  // 21 values: 0, rzf, rzm, rz1, 0, extra 0..4, four density flags, extra 9..14, wpctrig.
  std::string flags = lineAfter(w, "!...");
  EXPECT_EQ(flags.substr(0, 10), " 0 7 8 9 0");
  EXPECT_EQ(flags.substr(flags.size() - 2), " 1");
  EXPECT_EQ(std::count(flags.begin(), flags.end(), ' '), 21);
  EXPECT_EQ(rc.wpctrig, 1);   // the project keeps it
  EXPECT_TRUE(hasLine(w, "! epsP epsS  tShift  dStart dEnd wp mf"));
  EXPECT_EQ(w.find("!cvode"), std::string::npos);
  EXPECT_EQ(w.find("!ctype"), std::string::npos);

  for (int16_t solver : {0, 2}) {
    rc.mf_solver = solver;
    ASSERT_EQ(save(PRJ_OLD_24, &w), 0);
    EXPECT_EQ(lineAfter(w, "!sim_sts sim_1dz sim_1dd celldx sim_vjt udx").substr(0, 6), "     0");
  }
  ASSERT_EQ(save(PRJ_OLD_30, &w), 0);
  EXPECT_EQ(w.substr(0, w.find('\n')), "NorvelW 3.0  0");
  std::string cfd = lineAfter(w, "!ctype conv var zref imax dtcmo");
  EXPECT_NE(cfd.find(" 0.001000 "), std::string::npos) << cfd;
}

TEST_F(OldWriterTest, SpeciesLineUnitsAndCp) {
  // A particle species without decay (unit kind 24), unit 3, Cp 1005; a cut element of it.
  read(small24(
      {{"contaminants",
        "1 ! contaminants:\n 1\n1 ! species:\n"
        "  1 1 0 44.0 1e-6 1000 0 2e-5 6e-4 1005 0 3 0 0 0 0 PM\nparticles\n-999\n"},
       {"source/sink elements", "1 ! source/sink elements:\n1 PM cut CutPM\ncutoff\n 1e-6 2e-4 0 3\n-999\n"}}));
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_24, &w), 0);
  std::string line24 = lineAfter(w, "! # s t   molwt    mdiam       edens       decay       Dm          CCdef        Cp    u...  name");
  EXPECT_NE(line24.find(" 1005.000 7 0 0 0 0 PM"), std::string::npos) << line24;
  EXPECT_TRUE(hasLine(w, " 1e-06 0.0002 0 7")) << sectionOf(w, "source/sink elements");
  ASSERT_EQ(save(PRJ_OLD_30, &w), 0);
  EXPECT_NE(w.find(" 1005.000 3 0 0 0 0 PM\n"), std::string::npos);
  EXPECT_TRUE(hasLine(w, " 1e-06 0.0002 0 3"));
  EXPECT_EQ(SpcsLst.vec[1]->u[0], 3);   // the project's own unit stays
}

TEST_F(OldWriterTest, PlacedItemLinesOf24cAnd30) {
  read(small24({}));
  ZnLst.vec[1]->clr = 40;
  strcpy(ZnLst.vec[2]->cfdName, "room2.cfd");
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_24, &w), 0);
  EXPECT_TRUE(hasLine(w, "   1  3   0   0   0   1   0.000    50 293.15 0 Room1 31 0 0 0 0 0"));
  EXPECT_TRUE(hasLine(w, "   1  0   1   2   1   0   0   0   1 5 0.00785398 0.00785398 0.5 -1 0 0"));
  EXPECT_TRUE(hasLine(w, "1 a small network"));
  ASSERT_EQ(save(PRJ_OLD_30, &w), 0);
  EXPECT_TRUE(hasLine(w, "   1  3   0   0   0   1   0.000    50 293.15 0 Room1 31 0 0 0 0 0 0"));
  EXPECT_TRUE(hasLine(w, "   2  3   0   0   0   1   0.000    30 295.15 1.5 Room2 -1 0 0 0 0 0 1 room2.cfd"));
  EXPECT_EQ(ZnLst.vec[1]->clr, 40);
}

/* Items of kinds a version lacks: one ERROR with the kind index each, nothing saved. */
TEST_F(OldWriterTest, KindsAVersionLacksAreRefusedAndNothingIsSaved) {
  struct Case {
    int version;
    const char *section, *text;
    int kind;
  } cases[] = {
      {PRJ_OLD_30, "filter elements",
       "1 ! filter elements:\n1 uv1 0.1 0.1 1 0 0 Uv\nuv lamp\n 0.5 1 0.1 0.2 0 1 0 0 0 0 1 1 0 0\n-999\n", 3},
      {PRJ_OLD_24, "control super elements",
       "1 ! control super elements:\n  1   0   1   1   1   0 SE\nsuper\n1 ! sub-nodes:\n"
       "  1 ply   1 0 1   0   0 Poly\npolynomial\n 1 0 1\n-999\n", 42},
  };
  for (const Case &c : cases) {
    resetPrjData();
    read(small24({{c.section, c.text}}));
    std::string path = testScratchPath(testCaseFileName("kept-", ".prj"));
    writeFileBytes(path, "kept\n");
    int before = errorReport(-1, __FILE__, __LINE__, "");
    EXPECT_EQ(SaveProjectVersion(c.version, path.c_str()), 1) << c.kind;
    EXPECT_GT(errorReport(-1, __FILE__, __LINE__, ""), before);
    EXPECT_EQ(readFileBytes(path), "kept\n");
  }
}

TEST_F(OldWriterTest, ASaveKeepsTheProjectModifiedAndItsPath) {
  read(small24({}));
  ProjectModified = 1;
  snprintf(ProjectPath, sizeof ProjectPath, "%s", "own.prj");
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_30, &w), 0);
  EXPECT_EQ(ProjectModified, 1);
  EXPECT_STREQ(ProjectPath, "own.prj");
}

#if !defined(_WIN32)
/* A temporary file that cannot be written whole (a full disk): an ERROR, the target as it
 * was. No file may grow past 64 bytes while the project is saved, as on a full disk. */
TEST_F(OldWriterTest, AFullTemporaryFileFailsTheSaveAndKeepsTheTarget) {
  read(small24({}));
  std::string tmp = std::string(UserDataFolder) + "PROJECT.TMP";
  std::filesystem::remove(tmp);
  std::string path = testScratchPath(testCaseFileName("kept-", ".prj"));
  writeFileBytes(path, "kept\n");
  {
    FileSizeLimit full(64);
    EXPECT_EQ(SaveProjectVersion(PRJ_OLD_24, path.c_str()), 1);
  }
  std::filesystem::remove(tmp);
  EXPECT_EQ(readFileBytes(path), "kept\n");
}
#endif

}  // namespace

namespace {

/* n simulated trace species S1..Sn (CO2-like). */
std::string speciesSection(int n) {
  std::string s = std::to_string(n) + " ! contaminants:\n";
  for (int i = 1; i <= n; i++) s += " " + std::to_string(i);
  s += "\n" + std::to_string(n) + " ! species:\n";
  for (int i = 1; i <= n; i++)
    s += std::to_string(i) + " 1 0 44.0 0 0 0 2e-5 6e-4 1000 0 0 0 0 0 0 S" + std::to_string(i) + "\nspecies\n";
  return s + "-999\n";
}

/* small.prj without placed items (zones, paths, junctions, ducts), with the sections given. */
std::string bare(std::map<std::string, std::string> sections) {
  for (const char *words : {"zones", "initial zone concentrations", "flow paths", "duct junctions",
                            "initial junction concentrations", "duct segments"})
    sections.emplace(words, std::string("0 ! ") + words + ":\n-999\n");
  return small24(sections);
}

struct CheckTest : OldWriterTest {
  std::string text(int version) {
    char buf[4096];
    CheckSaveText(version, buf, (int)sizeof buf);
    return buf;
  }
};

TEST_F(CheckTest, MoreThanTenSpeciesAreRefusedFor10Only) {
  read(bare({{"contaminants", speciesSection(10)}}));
  EXPECT_EQ(text(PRJ_OLD_10), "");
  resetPrjData();
  read(bare({{"contaminants", speciesSection(11)}}));
  EXPECT_EQ(text(PRJ_OLD_10),
            "This project cannot be saved as a 1.0 project file because of:\n  More than 10 species\n"
            " that do not exist in 1.0");
  EXPECT_EQ(text(PRJ_OLD_20), "");
}

TEST_F(CheckTest, EachFeatureLineStandsOnceInTheOrderFirstMet) {
  std::string filters = "5 ! filter elements:\n";
  for (int i = 1; i <= 5; i++)
    filters += std::to_string(i) + " pf0 0.1 0.1 1 0 0 P" + std::to_string(i) + "\nparticle\n 1 0\n  1e-6 0.5\n";
  read(bare({{"filter elements", filters + "-999\n"},
                {"flow elements",
                 "2 ! flow elements:\n1 23 plr_orfc Orifice\norifice\n 2e-06 0.01 0.5 0.01 0.1128 0.6 30 0 0\n"
                 "2 23 sup_afe Super\nsuper\n  1 0 0\n  1 1 0\n-999\n"}}));
  for (int version : {PRJ_OLD_10, PRJ_OLD_20, PRJ_OLD_21}) {
    std::string t = text(version);
    size_t pf0 = t.find("  Simple Particle filter elements\n");
    EXPECT_NE(pf0, std::string::npos) << t;
    EXPECT_EQ(t.find("Simple Particle", pf0 + 5), std::string::npos) << t;
    EXPECT_GT(t.find("  cubic spline airflow elements\n"), pf0) << t;
  }
}

TEST_F(CheckTest, ControlKindsByVersionAndTheMessage) {
  read(bare({{"day-schedules", "1 ! day-schedules:\n1 2 0 0 0 Day\nday\n 00:00:00 1\n 24:00:00 1\n-999\n"},
              {"control nodes", "1 ! control nodes:\n  1 dls   1 0 0   0   0 Delay\ndelay\n 1 1\n-999\n"}}));
  EXPECT_EQ(text(PRJ_OLD_10), "");   // 1.0 leaves the control network out
  EXPECT_EQ(text(PRJ_OLD_21), "");
  EXPECT_NE(text(PRJ_OLD_20).find("  Scheduled Delay control nodes\n"), std::string::npos);
  ReportCapture reports;
  EXPECT_EQ(CheckSave20(), 1);
  EXPECT_TRUE(reports.contains("See the NorvelW log file for deatils")) << reports.all;
  EXPECT_FALSE(reports.contains("deatils.")) << reports.all;
  EXPECT_EQ(CheckSave21(), 0);
  EXPECT_EQ(CheckSave10(), 0);
  resetPrjData();
  read(bare({{"control nodes", "1 ! control nodes:\n  1 sqt   1 0 0   0   0 Root\nroot\n\n-999\n"}}));
  ReportCapture again;
  EXPECT_EQ(CheckSave21(), 1);
  EXPECT_TRUE(again.contains("See the NorvelW log file for deatils.")) << again.all;
}

}  // namespace

namespace {

TEST_F(OldWriterTest, RunControlAndPlacedItemLinesOf2x) {
  read(small24({}));
  RunControl &rc = PrjRunControl;
  rc.sim_af = 2;
  rc.uac = 3;
  rc.doDlg = 1;
  rc.list = 4;
  JctLst.vec[1]->f = 0;
  std::string w;
  for (int version : {PRJ_OLD_20, PRJ_OLD_21}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(save(version, &w, std::to_string(version)), 0);
    EXPECT_EQ(w.substr(0, w.find('\n')), version == PRJ_OLD_20 ? "NorvelW 2.0  0" : "NorvelW 2.1  0");
    std::string af = lineAfter(w, "!sim_af afcalc afmaxi afrcnvg afacnvg afrelax uac");
    EXPECT_EQ(af.substr(0, 6), "     0");
    EXPECT_EQ(af.substr(af.size() - 4), version == PRJ_OLD_20 ? "   0" : "   3");
    std::string list = lineAfter(w, "!list pfsave zfsave zcsave");
    EXPECT_EQ(list, version == PRJ_OLD_20 ? "   4      0      0      0" : "   4     0      0      0");
    std::string flags = lineAfter(w, "!... _doDlg");
    EXPECT_EQ(flags.substr(flags.size() - 2), " 1");
    // Junction flags always 3; the terminal's wind values and its last two bytes.
    std::string jct = sectionOf(w, "duct junctions");
    EXPECT_NE(jct.find("\n   1  3 0   1   0   0   0   0   0   1 "), std::string::npos) << jct;
    EXPECT_EQ(sectionOf(w, "initial concentrations").empty(), version == PRJ_OLD_21);
  }
  EXPECT_EQ(JctLst.vec[1]->f, 0);
}

TEST_F(OldWriterTest, ControlKindsBeyond2xFailTheSave) {
  read(bare({{"control nodes", "1 ! control nodes:\n  1 sqt   1 0 0   0   0 Root\nroot\n\n-999\n"}}));
  std::string w;
  EXPECT_EQ(save(PRJ_OLD_21, &w), 1);
  EXPECT_EQ(w, "");
}

}  // namespace

namespace {

TEST_F(OldWriterTest, AnEmptyProjectAs10) {
  read(bare({{"contaminants", "0 ! contaminants:\n0 ! species:\n-999\n"},
             {"flow elements", "0 ! flow elements:\n-999\n"},
             {"duct elements", "0 ! duct elements:\n-999\n"},
             {"annotations", "0 ! annotations:\n-999\n"}}));
  PrjRunControl.longtd = 5.0f;   // east: the 1.0 reader counts west
  PrjRunControl.tznr = 1.0f;
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_10, &w), 0);
  size_t body = w.find("-999 contaminants:\n");
  ASSERT_NE(body, std::string::npos) << w;
  EXPECT_EQ(w.substr(body),
            "-999 contaminants:\n0\n-999 sketch data:\n1\n1 0 3 0 0 0 Grou ! level\n"
            "-999 day-schedules:\n0\n-999 week-schedules:\n0\n-999 wind profiles:\n0\n-999 reactions:\n0\n"
            "-999 filters:\n0\n-999 source/sink elements:\n0\n-999 flow|duct elements:\n"
            "0 ! flow|duct elements:\n-999\n0 ! flow|duct elements:\n-999\n0\n-999 zone data:\n0\n"
            "-999 path data:\n0\n-999 junction data:\n0\n-999 duct segment data:\n0\n-999 source/sink data:\n0\n"
            "-999 occupancy schedules:\n0\n-999 exposure data:\n0\n-999 annotation data:\n0\n"
            "-999 end project file.\n");
  EXPECT_NE(w.find("\n5 58 66 0 0 3\n"), std::string::npos);
  EXPECT_NE(w.find(" -5 0 -1 "), std::string::npos) << w.substr(0, body);
}

TEST_F(OldWriterTest, IconsUnitsAndTimesOf10) {
  read(small24({{"levels plus icon data",
                 "1 ! levels plus icon data:\n  1 0 3 2 6 0 Ground\n 7 12 10 -1\n 23 10 10 1\n-999\n"},
                {"day-schedules", "1 ! day-schedules:\n1 2 0 0 0 Day\nday\n 08:30:00 1\n 24:00:00 0.5\n-999\n"}}));
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_10, &w), 0);
  EXPECT_TRUE(hasLine(w, "1 0 3 0 0 2 Grou ! level")) << w;   // unit code 6 in a limited place: 0
  EXPECT_TRUE(hasLine(w, "7 12 10 32766"));
  EXPECT_TRUE(hasLine(w, " 30600 1"));
  EXPECT_TRUE(hasLine(w, " 86400 0.5"));
}

TEST_F(OldWriterTest, ABrokenWeekScheduleFails10AndKeepsTheTarget) {
  read(small24({}));
  ProjectModified = 1;
  std::string w;
  ASSERT_EQ(save(PRJ_OLD_10, &w), 0);
  EXPECT_EQ(ProjectModified, 1);
  resetPrjData();
  read(small24({{"day-schedules", "1 ! day-schedules:\n1 2 0 0 0 Day\nday\n 00:00:00 1\n 24:00:00 1\n-999\n"},
                {"week-schedules", "1 ! week-schedules:\n1 0 0 Week\nweek\n 1 1 1 1 1 1 1 1 1 1 1 1\n-999\n"}}));
  WshLst.vec[1]->dsch[3] = nullptr;   // a day without its schedule
  std::string path = testScratchPath(testCaseFileName("kept-", ".prj"));
  writeFileBytes(path, "kept\n");
  ReportCapture reports;
  EXPECT_EQ(SaveProjectVersion(PRJ_OLD_10, path.c_str()), 1);
  EXPECT_TRUE(reports.contains("Bad week-schedule: Week")) << reports.all;
  EXPECT_EQ(reports.count("FATAL"), 0);
  EXPECT_EQ(readFileBytes(path), "kept\n");
}

}  // namespace

namespace {

/* An extra value of the run control goes into a 16-bit field of every older file's flag
 * line: one that field cannot hold fails the save by name (the version's own reader, and
 * the upgrade back, would refuse the file), and the target stays as it was. The limits
 * themselves pass. */
TEST_F(OldWriterTest, AnExtraValueAnOlderFileCannotHoldFailsTheSaveByName) {
  struct Case {
    int version;
    const char *word;
    int index;
    int32_t value;
    int status;
  } cases[] = {{PRJ_OLD_21, "2.1", 0, 2147483647, 1}, {PRJ_OLD_30, "3.0", 12, -40000, 1},
               {PRJ_OLD_24, "2.4c", 4, 32768, 1},     {PRJ_OLD_10, "1.0", 9, -2147483647 - 1, 1},
               {PRJ_OLD_21, "2.1", 0, 32767, 0},      {PRJ_OLD_30, "3.0", 14, -32768, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.word) + " extra[" + std::to_string(c.index) + "] " + std::to_string(c.value));
    read(small24());
    PrjRunControl.extra[c.index] = c.value;
    ReportCapture reports;
    std::string w;
    EXPECT_EQ(save(c.version, &w, c.word), c.status) << reports.all;
    std::string named = std::string("Value that a ") + c.word + " project file cannot hold: run control extra[" +
                        std::to_string(c.index) + "] = " + std::to_string(c.value);
    EXPECT_EQ(reports.contains(named), c.status == 1) << reports.all;
    if (c.status) EXPECT_TRUE(w.empty());
    resetPrjData();
  }
}

}  // namespace

namespace {

/* Before an older file is written, the user is told what it cannot hold, by kind and
 * count, and may stop: corridor-duct's two terminals in 2.1 (a path flow moved a
 * thousandfold after the upgrade back without them), tracer-cvode's CVODE choice in 3.0.
 * The current-version data of a file that holds them all asks nothing. */
TEST_F(OldWriterTest, WhatAnOlderFileCannotHoldIsToldBeforeTheSave) {
  struct Case {
    const char *example;
    int version;
    const char *line;   // "" when nothing is lost
  } cases[] = {
      {"corridor-duct.prj", PRJ_OLD_21, "  2 duct terminal data (balance, areas, design flow, loss coefficients, filter)\n"},
      {"corridor-duct.prj", PRJ_OLD_21, "  1 short time step choice of the contaminant solver (run control)\n"},
      {"corridor-duct.prj", PRJ_OLD_24, ""},
      {"tracer-cvode.prj", PRJ_OLD_30, "  1 CVODE choice of the contaminant solver (run control)\n"},
      {"tracer-cvode.prj", PRJ_OLD_21, "  1 CVODE choice of the contaminant solver (run control)\n"},
  };
  static std::vector<std::string> asked;
  static int answer;
  auto ask = [](const char *text) {
    asked.push_back(text);
    return answer;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.example) + " " + std::to_string(c.version));
    read(readFileBytes(examplePath(c.example)));
    std::string lost = VersionLosses(c.version);
    asked.clear();
    answer = 0;
    if (!c.line[0]) {
      EXPECT_EQ(lost, "");
      EXPECT_EQ(ConfirmVersionLosses(c.version, ask), 1);
      EXPECT_TRUE(asked.empty());
    } else {
      EXPECT_NE(lost.find(c.line), std::string::npos) << lost;
      EXPECT_EQ(ConfirmVersionLosses(c.version, ask), 0);   // Cancel stops
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].rfind(std::string("A ") + (c.version == PRJ_OLD_30 ? "3.0" : "2.1") +
                                   " project file cannot hold:\n",
                               0),
                0u)
          << asked[0];
      answer = 1;
      EXPECT_EQ(ConfirmVersionLosses(c.version, ask), 1);   // OK goes on
    }
    resetPrjData();
  }
}

}  // namespace
