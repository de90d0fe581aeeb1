// Tests of program-config: every setting written and read back, the version stops, the
// cell-size list rules, the temperature check, the converter comment, the fixed default
// palette, the colour range, and the write through a temporary file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "color-table.h"
#include "config-save.h"
#include "prj-read.h"
#include "error-trap.h"
#include "program-config.h"
#include "string-util.h"
#include "test-support.h"

namespace {

struct ConfigScope {  // each case starts from the built-in settings and leaves them so
  ConfigScope() { ProgramConfigDefaults(&progConfig); }
  // An ASSERT that fails returns from the test early, but this destructor still runs, so the
  // shared progConfig does not carry changed settings into the next case.
  ~ConfigScope() { ProgramConfigDefaults(&progConfig); }
};

/* A file of the given version: header, then the lines after it as given. */
std::string configText(const char *version, const std::string &rest) {
  // The version goes into the header line, so one helper can build files for each version stop.
  // The text in rest has to begin with the cell-size line.
  return std::string("ConfigFile NorvelW ") + version + "   ! file type identification\n" +
         "! anything after an exclamation mark is treated as a comment.\n"
         "! number of fonts\n! 7 ...\n! 6 ...\n! if ...\n" +
         rest;
}
const std::string Sizes7 = "  7  1 2 3 4 5 8 16  ! selected fonts.\n";
// In order: units 1, flow units 3, then the temperature with its unit. The comment-only lines in
// between must be passed over without being taken for a value.
const std::string Units = "  1     ! units\n  3     ! flow units\n        !   comment\n 20 2  ! temperature\n        !   0 = K\n";

TEST(ProgramConfig, EverySettingWrittenReadsBackTheSame) {
  ConfigScope scope;
  ProgramConfig &c = progConfig;
  // Settings here differ from the built-in ones, for example 5 sizes against 7 and a cell jump of
  // 4 against 10, so a setting lost on the way would come back as its default and show up.
  c.cellSizeCount = 5;
  int16_t sizes[5] = {1, 2, 4, 8, 16};
  memcpy(c.cellSizes, sizes, sizeof sizes);
  c.defaultUnits = 1;
  c.defaultFlowUnits = 7;
  c.defaultTemp = 295.15f;
  c.defaultTempUnit = 3;
  strcpy(c.converterPath, "C:\\tools\\ewc2wpc.exe");
  c.cellJump = 4;
  c.floatingStatus = 0;
  c.colorZones = 1;
  c.colorDucts = 1;
  c.selectedPalette = 2;
  // Palette 0 is fixed, so filling starts at 1. Entries differ within a palette to expose a
  // shifted read: for p = 1, entry 0 is 20, entry 1 is 23 and entry 11 is 20 + 33 + 50 = 103. The
  // remainder keeps each value below COLOR_COUNT.
  for (int p = 1; p < PALETTE_COUNT; p++)
    for (int k = 0; k < PALETTE_COLORS; k++) c.palettes[p][k] = (int16_t)((p * 20 + k * 3 + 50 * (k == 11)) % COLOR_COUNT);
  c.resultLines = 2;
  c.timeJump = 6;
  c.maximizeAtStart = 1;
  c.traceSizeSmall = 3;
  c.traceSizeLarge = 150;
  c.showScale = 0;
  c.scaleLength = 2.5f;
  c.scaleUnits = 4;
  c.colorAhs = c.colorSources = c.colorOccupants = c.colorNotes = c.colorPaths = 1;
  c.traceMoveSmall = 2;
  c.traceMoveLarge = 9;
  std::string path = testScratchPath("roundtrip.cfg");
  ASSERT_EQ(WriteConfigFileAt(path.c_str()), 0);
  // The copy must be taken before the reset below, as it is the only record of what was written.
  ProgramConfig written = c;
  // Reading a file also fills the active colours from the selected palette. The copy needs the
  // same step, or the whole-struct comparison would differ in colors.
  ConfigApplyPalette(&written);
  // After this reset, a matching value can only have come from the file.
  ProgramConfigDefaults(&c);
  ReportCapture reports;
  ASSERT_EQ(ReadConfigFileAt(path.c_str()), 0);
  EXPECT_EQ(reports.all, "");
  // Reading may change the separators in the path, so the field is made equal here to keep it out
  // of the byte comparison.
  memcpy(written.converterPath, c.converterPath, sizeof c.converterPath);  // compared below
  EXPECT_EQ(memcmp(&written, &c, sizeof c), 0);
  EXPECT_FLOAT_EQ(c.defaultTemp, 295.15f);
  // A writable array is needed because pathFixSep changes the text in place.
  char native[] = "C:\\tools\\ewc2wpc.exe";
  pathFixSep(native);  // a file name read back uses the platform's separator
  EXPECT_STREQ(c.converterPath, native);
  EXPECT_EQ(c.colors[PAL_BACKGROUND], c.palettes[2][PAL_BACKGROUND]);
  EXPECT_FALSE(fileExists(path + ".tmp"));
}

TEST(ProgramConfig, OlderVersionsStopWhereTheyEnded) {
  ConfigScope scope;
  // 2.0: sizes, units, flow units and temperature only; the rest of the file is not read.
  std::string path = writeScratchFile("v20.cfg", configText("2.0", Sizes7 + Units + "c:\\conv.exe ! conv\n  3 ! jump\n"));
  ReadConfigFileAt(path.c_str());
  EXPECT_EQ(progConfig.defaultUnits, 1);
  EXPECT_EQ(progConfig.defaultFlowUnits, 3);
  // The file does hold a converter line and a jump of 3 after the temperature. Finding "null" and
  // 10 still in force shows that reading ended before them.
  EXPECT_STREQ(progConfig.converterPath, "null");
  EXPECT_EQ(progConfig.cellJump, 10);
  // 2.4: up to the maximize flag; the tracing steps keep their defaults.
  std::string palettes;
  // Three palettes of 13 colours make 39 lines, one colour to a line.
  for (int i = 0; i < 39; i++) palettes += " 5 ! colour\n";
  path = writeScratchFile("v24.cfg", configText("2.4", Sizes7 + Units + "c:\\conv.exe ! conv\n  3 ! jump\n  0 ! fs\n  1 ! zones\n"
                                                                        "  1 ! ducts\n  1 ! palette\n" + palettes +
                                                                        "  0 ! lines\n  7 ! jump\n  1 ! max\n  20 ! small\n"));
  ReportCapture reports;
  ReadConfigFileAt(path.c_str());
  EXPECT_EQ(reports.all, "");
  char native[] = "c:\\conv.exe";
  pathFixSep(native);
  EXPECT_STREQ(progConfig.converterPath, native);
  EXPECT_EQ(progConfig.cellJump, 3);
  EXPECT_EQ(progConfig.colorDucts, 1);
  // The file selects palette 1 and gives 5 for each colour, so the active foreground becomes 5.
  EXPECT_EQ(progConfig.colors[PAL_FOREGROUND], 5);
  EXPECT_EQ(progConfig.timeJump, 7);
  EXPECT_EQ(progConfig.maximizeAtStart, 1);
  // The line with 20 follows the maximize flag, beyond the end of version 2.4, so the built-in 8
  // stays.
  EXPECT_EQ(progConfig.traceSizeSmall, 8);
}

TEST(ProgramConfig, CellSizeLists) {
  // The second list fails because 8 follows 16, the third because it has no 8, and the fourth
  // because of its count of 8. A refused list is dropped whole, which leaves the seven built-in
  // sizes.
  struct Case {
    const char *line;
    const char *message;  // "" when accepted
    int count;            // sizes in force afterwards
  } cases[] = {
      {"  6  1 2 3 5 8 16 ! fonts\n", "", 6},
      {"  5  1 2 4 16 8 ! fonts\n", "Invalid font sizes", 7},
      {"  4  1 2 4 16 ! fonts\n", "8x8 font required", 7},
      {"  8  1 2 3 4 5 8 16 16 ! fonts\n", "Invalid number of fonts: 8", 7},
  };
  for (const Case &k : cases) {
    // Declared inside the loop so that each row starts from seven sizes; otherwise the six
    // accepted in the first row would still be in force for the next.
    ConfigScope scope;
    ReportCapture reports;
    std::string path = writeScratchFile("sizes.cfg", configText("3.4", k.line));
    ReadConfigFileAt(path.c_str());
    if (k.message[0])
      EXPECT_TRUE(reports.contains(std::string("ERROR ") + " " + k.message) || reports.contains(k.message)) << k.line << reports.all;
    else
      EXPECT_EQ(reports.count("ERROR"), 0) << reports.all;
    EXPECT_EQ(progConfig.cellSizeCount, k.count) << k.line;
  }
}

TEST(ProgramConfig, UnusualTemperatureIsKept) {
  ConfigScope scope;
  ReportCapture reports;
  std::string path = writeScratchFile("temp.cfg", configText("3.4", Sizes7 + "  0 ! u\n  0 ! f\n 40 2  ! t\n"));
  ReadConfigFileAt(path.c_str());
  EXPECT_TRUE(reports.contains("Unusual zone temperature    40 [K] not used")) << reports.all;
  // The refused 40 leaves the earlier temperature in force.
  EXPECT_FLOAT_EQ(progConfig.defaultTemp, 293.15f);
  EXPECT_EQ(progConfig.defaultTempUnit, 2);
}

TEST(ProgramConfig, DefaultPaletteIsFixedAndColoursStayInTheTable) {
  ConfigScope scope;
  std::string palettes;
  // The three blocks in the file fill palettes 1 to 3, so block p lands in palettes[p + 1]. The
  // first block opens with two values outside the table, 140 and 255, while 139 is accepted.
  for (int p = 0; p < 3; p++)
    for (int k = 0; k < 13; k++) palettes += k == 0 && p == 0 ? " 140 ! bad\n" : (k == 1 && p == 0 ? " 255 ! bad\n" : " 139 ! ok\n");
  std::string path = writeScratchFile("pal.cfg", configText("3.4", Sizes7 + Units + "null ! conv\n 10 ! j\n 1 ! fs\n 0\n 0\n 0 ! palette 0\n" + palettes));
  ReportCapture reports;
  ReadConfigFileAt(path.c_str());
  EXPECT_TRUE(reports.contains("Invalid foreground color value: 140")) << reports.all;
  EXPECT_TRUE(reports.contains("Invalid background color value: 255")) << reports.all;
  EXPECT_EQ(progConfig.palettes[1][PAL_FOREGROUND], 2);   // kept
  EXPECT_EQ(progConfig.palettes[1][PAL_BACKGROUND], 0);   // kept
  // A bad colour costs only its own entry; later entries of the same palette are still read.
  EXPECT_EQ(progConfig.palettes[1][PAL_CONTROLS], 139);
  EXPECT_EQ(progConfig.colors[PAL_FOREGROUND], 0);        // palette 0, whatever the file says
  EXPECT_EQ(progConfig.colors[PAL_BACKGROUND], 39);
}

TEST(ProgramConfig, ConverterLineLosesItsComment) {
  ConfigScope scope;
  // The empty line and the line of spaces before the path are skipped, and the spaces between the
  // path and the exclamation mark are dropped with the comment.
  std::string path = writeScratchFile("conv.cfg", configText("3.4", Sizes7 + Units + "\n   \nC:\\bin\\conv.exe    ! EWC to WPC converter\n"));
  ReadConfigFileAt(path.c_str());
  char native[] = "C:\\bin\\conv.exe";
  pathFixSep(native);
  EXPECT_STREQ(progConfig.converterPath, native);
}

TEST(ProgramConfig, BadHeaderAndMissingFile) {
  ConfigScope scope;
  ReportCapture reports;
  EXPECT_EQ(ReadConfigFileAt(testScratchPath("absent.cfg").c_str()), 1);
  // A missing file is told by the return value alone, with no report.
  EXPECT_EQ(reports.all, "");
  std::string path = writeScratchFile("head.cfg", "ConfigFile NorvelW 1.0\n  6  1 2 3 5 8 16\n");
  ReadConfigFileAt(path.c_str());
  EXPECT_TRUE(reports.contains("Bad configuration file: ")) << reports.all;
  EXPECT_TRUE(reports.contains("Invalid header data: ConfigFile NorvelW 1.0")) << reports.all;
  // The file offers six valid sizes, so seven still in force shows that nothing after the bad
  // header was used.
  EXPECT_EQ(progConfig.cellSizeCount, 7);
}

TEST(ProgramConfig, FailedWriteKeepsThePreviousFile) {
  ConfigScope scope;
  std::string path = writeScratchFile("keep.cfg", "previous settings\n");
  // A folder where the temporary file must go makes the write fail before anything is replaced.
  std::string blocker = makeScratchFolder("keep.cfg.tmp");
  ReportCapture reports;
  EXPECT_EQ(WriteConfigFileAt(path.c_str()), 1);
  // The message names NORVEL.CFG even though the path given here is keep.cfg.
  EXPECT_TRUE(reports.contains("Could not open NORVEL.CFG.")) << reports.all;
  EXPECT_EQ(readFileBytes(path), "previous settings\n");
}

}  // namespace

namespace {

/* A project of two zones (one not yet numbered), a junction and a terminal. */
TEST(ProgramConfig, NewDefaultTemperatureResetsTheKindsTheUserAgrees) {
  // The global lists are pointed at arrays on this test's stack, so they must be put back before
  // it returns. Use EXPECT rather than ASSERT below, since an early return would skip the restore
  // and leave dangling pointers.
  auto savedZ = ZnLst;
  auto savedJ = JctLst;
  Zone z[2] = {};
  z[0].nr = 1;
  z[1].nr = 0;
  Junction j[2] = {};
  j[0].nr = 1;
  j[1].nr = 2;
  // A nonzero t makes the second junction count as a terminal, so it answers to the terminals
  // question and not to the junctions one.
  j[1].t = 1;
  Zone *zv[2] = {&z[0], &z[1]};
  Junction *jv[2] = {&j[0], &j[1]};
  ZnLst.vec.data = zv;
  ZnLst.vec.lo = 1;
  ZnLst.vec.hi = ZnLst.count = 2;
  JctLst.vec.data = jv;
  JctLst.vec.lo = 1;
  JctLst.vec.hi = JctLst.count = 2;

  // Static storage lets the lambda use both variables without capturing them, so it can be passed
  // as a plain function pointer.
  static std::string asked;
  static const char *yesTo;
  auto ask = [](const char *q) {
    asked += std::string(q) + "|";
    // Says yes when the question contains yesTo: "zones" matches the first question only,
    // "terminals" the third only.
    return strstr(q, yesTo) ? 1 : 0;
  };
  struct Case {
    float oldK, newK;
    const char *yes;
    const char *questions;
    // Temperatures expected after the row. They build up, as the zones and junctions are not reset
    // between rows: the 300 set in the second row is still expected in the third.
    float zone1, zone2, junction, terminal;
  } cases[] = {
      {293.15f, 293.15f, "", "", 0, 0, 0, 0},  // unchanged: no question
      {293.15f, 300.0f, "zones",
       "Reset temperatures for existing zones?|Reset temperatures for existing junctions?|"
       "Reset temperatures for existing terminals?|",
       300.0f, 0, 0, 0},  // the zone not yet numbered keeps its value
      {293.15f, 295.0f, "terminals", "", 300.0f, 0, 0, 295.0f},
  };
  for (const Case &c : cases) {
    asked.clear();
    yesTo = c.yes;
    ApplyDefaultTemperature(c.oldK, c.newK, ask);
    if (c.questions[0]) EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(z[0].T0, c.zone1);
    EXPECT_EQ(z[1].T0, c.zone2);
    EXPECT_EQ(j[0].T0, c.junction);
    EXPECT_EQ(j[1].T0, c.terminal);
  }
  // No terminals: that question is not asked.
  j[1].t = 0;
  asked.clear();
  // This word occurs in none of the questions, so each one is answered no.
  yesTo = "none";
  ApplyDefaultTemperature(293.15f, 290.0f, ask);
  EXPECT_EQ(asked, "Reset temperatures for existing zones?|Reset temperatures for existing junctions?|");
  ZnLst = savedZ;
  JctLst = savedJ;
}

}  // namespace
