// test-prj-read-corrupt: single-line corruptions of full.prj. Each must fail the read with
// a counted ERROR (never a crash, never a read past an array), its first ERROR names the
// fault, and no section after the failing one is read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "test-prj-read-support.h"
#include "test-support.h"

namespace {

/* Whether the section with this number (file order, 1 species .. 22 annotations) left
 * anything in its list. */
bool sectionRead(int section) {
  switch (section) {
  case 1: return SpcsLst.vec || SpcsLst.count;
  case 2: return LevLst.vec || LevLst.count;
  case 3: return DshLst.vec || DshLst.count;
  case 4: return WshLst.vec || WshLst.count;
  case 5: return WpfLst.vec || WpfLst.count;
  case 6: return KnrLst.vec || KnrLst.count;
  case 7: return FlteLst.vec || FlteLst.count;
  case 8: return FltLst.vec || FltLst.count;
  case 9: return CseLst.vec || CseLst.count;
  case 10: return AfeIdx.data != nullptr;
  case 11: return DfeIdx.data != nullptr;
  case 12: return SELst.vec || SELst.count;
  case 13: return CtLst.vec || CtLst.count;
  case 14: return AhsLst.vec || AhsLst.count;
  case 15: return ZnLst.vec || ZnLst.count;
  case 16: return PthLst.vec || PthLst.count;
  case 17: return JctLst.vec || JctLst.count;
  case 18: return DctLst.vec || DctLst.count;
  case 19: return CssLst.vec || CssLst.count;
  case 20: return OshLst.vec || OshLst.count;
  case 21: return PxLst.vec || PxLst.count;
  case 22: return NtLst.vec || NtLst.count;
  }
  return false;
}

/* Offset of the next report at or after from whose severity is name; npos when none. */
size_t reportAt(const std::string &all, const char *name, size_t from) {
  size_t p = all.find(name, from);
  while (p != std::string::npos && p != 0 && all[p - 1] != '\n') p = all.find(name, p + 1);
  return p;
}

/* The text of the first ERROR report captured (its lines up to the next report). */
std::string firstError(const std::string &all) {
  size_t p = reportAt(all, "ERROR ", 0);
  if (p == std::string::npos) return "";
  size_t end = std::string::npos;
  for (const char *name : {"NOTE ", "WARNING ", "ERROR ", "FATAL "}) {
    size_t q = reportAt(all, name, p + 1);
    if (q < end) end = q;
  }
  return all.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

struct Corruption {
  const char *name;
  const char *find;      // text of one line of full.prj (first occurrence)
  const char *replace;   // what it becomes
  const char *error;     // in the first ERROR
  int section;           // the failing section (0 header and run control)
};

/* The fixture with one replacement, written to a file of its own. */
std::string corruptedCopy(const char *tag, const char *find, const std::string &replace) {
  std::string text = readFileBytes(fixturePath("full.prj"));
  size_t at = text.find(find);
  EXPECT_NE(at, std::string::npos) << "fixture text not found: " << find;
  if (at != std::string::npos) text.replace(at, strlen(find), replace);
  std::string path = useTempDataFolder(tag) + "bad.prj";
  writeFileBytes(path, text);
  return path;
}

const std::string LongLine(5000, 'x');

const Corruption Corruptions[] = {
    // The editor's upgrade chain looks at the header first: a file that is neither a project
    // (magic) nor a 1.0 file, or a version not in the table, is refused there; a current
    // version reaches the reader's own header checks (the engine's tests cover the rest).
    {"MagicInOtherCase", "NorvelW 3.4.0.0 0", "norvelw 3.4.0.0 0", "\n Cannot convert to NorvelW 3.4", 0},
    {"VersionTooShort", "NorvelW 3.4.0.0 0", "NorvelW 3.4 0", "Version string is too short: 3.4", 0},
    {"NoPatch", "NorvelW 3.4.0.0 0", "NorvelW 3.4-0-0 0", "bad.prj is not a NorvelW file", 0},
    {"UnknownVersion", "NorvelW 3.4.0.0 0", "NorvelW 2.5.0.0 0", "bad.prj is not a NorvelW file", 0},
    {"RunControlEnd", "\r\n-999\r\n2 ! contaminants", "\r\n-998\r\n2 ! contaminants",
     "PRJ read error in Run Control section", 0},
    {"RunControlBadFloat", "293.150 101325.0  0.000   0.0", "293.150 1O1325.0  0.000   0.0",
     "Bad float value: 1O1325.0", 0},
    {"LineTooLong", "carbon dioxide", LongLine.c_str(), "Line longer than 4095", 0},
    {"ContaminantNumber", "  2 1\r\n3 ! species", "  2 9\r\n3 ! species",
     "Invalid contaminant number, contaminant 2", 1},
    {"ContaminantListedTwice", "  2 1\r\n3 ! species", "  1 1\r\n3 ! species",
     "Contaminant number listed twice: 1", 1},
    {"SpeciesNumber", "  2 1 1  18.0153", "  5 1 1  18.0153", "Species number mis-match: 2", 1},
    {"SpeciesUnitIndex", "0 0 0 0 0 CO2", "99 0 0 0 0 CO2", "Invalid units conversion", 1},
    {"SpeciesNameTooLong", "0 0 0 0 0 CO2", "0 0 0 0 0 CarbonDioxideGas1", "species name longer than 15", 1},
    {"SpeciesCountBeyondFile", "3 ! species:", "2000000000 ! species:",
     "Invalid species count: 2000000000", 1},
    {"LevelCountZero", "2 ! levels plus icon data:", "0 ! levels plus icon data:",
     "A project needs at least one level", 2},
    {"LevelIconCount", "  1   0.000   3.000 6 0 0 Ground", "  1   0.000   3.000 99999999 0 0 Ground",
     "Invalid icon count: 99999999", 2},
    {"DayScheduleCountStar", "2 ! day-schedules:", "* ! day-schedules:",
     "PRJ read error in Day Schedule section", 3},
    {"DayScheduleTime", " 12:00:00 0.5", " 12:61:00 0.5", "12:61:00 is not a valid time", 3},
    {"DayScheduleTimeGoesBack", " 12:00:00 0.5\r\n 24:00:00 1", " 12:00:00 0.5\r\n 06:00:00 1",
     "Day-schedule times go back in time, day-schedule 1", 3},
    {"WeekScheduleDay", " 1 1 1 1 1 1 1 1 1 1 1 1", " 1 1 1 1 1 0 1 1 1 1 1 1",
     "Bad day-schedule: 0", 4},
    {"WindPoints18", "1 5 1 WallLin", "1 18 1 WallLin",
     "Invalid point count (at most 17), wind profile 1", 5},
    {"WindPointsNegative", "2 5 2 WallSpl", "2 -1 2 WallSpl", "Invalid point count", 5},
    {"FilterKind", "1 cef 0.1", "1 xyz 0.1", "Undefined Element Type: xyz", 7},
    {"SuperFilterSub", "2\r\n 1 2\r\n-999\r\n2 ! filters:", "2\r\n 1 7\r\n-999\r\n2 ! filters:",
     "Invalid sub-element number, filter element 5", 7},
    {"FilterElementNumber", "  2   5   2", "  2   9   2", "Invalid filter element number: 9", 8},
    {"SourceKind", "1 CO2 ccf SrcCcf", "1 CO2 zzz SrcCcf", "Undefined Element Type: zzz", 9},
    {"SuperSourceSub", " 1 11\r\n", " 1 99\r\n",
     "Invalid sub-element number, source/sink element 10", 9},
    {"FlowElementKind", "1 23 plr_orfc Orifice", "1 23 plr_xxx Orifice",
     "Undefined Element Type: plr_xxx", 10},
    {"FlowElementNameTooLong", "1 23 plr_orfc Orifice", "1 23 plr_orfc OrificeOfSixteen_",
     "element name longer than 15 characters: OrificeOfSixteen_", 10},
    {"FanPoints11", " 400 -100 -2000 -1000 3 0 0", " 400 -100 -2000 -1000 11 0 0",
     "Invalid fan point count: 11", 10},
    // Super elements and control nodes are read back to back, with one error test after both.
    {"SuperElementInNode", "  1   0   1   2   2   2 SE1", "  1   0   3   2   2   2 SE1",
     "Invalid in-node number, super element 1", 13},
    {"ControlInput", "  7 pas   7 0 1   1   0 Pass", "  7 pas   7 0 1  99   0 Pass",
     "Invalid control node number, node 7", 13},
    {"ControlKeyword", "  7 pas   7 0 1   1   0 Pass", "  7 qqq   7 0 1   1   0 Pass",
     "Undefined Element Type: qqq", 13},
    {"PolynomialOrder10", " 2 1 0.5 0.25", " 10 1 0.5 0.25", "Polynomial order above 9, node 44", 13},
    {"SuperNodeElement", " 0 1 37 38", " 0 2 37 38", "Invalid super element number, node 36", 13},
    {"InputCountBeyondFile", " 3  1 2 3", " 2000000000  1 2 3", "Invalid input count: 2000000000",
     13},
    {"ControlCountNegative", "51 ! control nodes:", "-5 ! control nodes:",
     "Invalid control node count: -5", 13},
    {"ZoneLevel", "   1 0x03   1   0   1   1", "   1 0x03   1   0   1   3",
     "Invalid level number, zone 1", 15},
    {"ZoneNameTooLong", "Room1 -1", "Room1_is_a_name_far_longer_than_thirty_one -1",
     "zone name longer than 31 characters", 15},
    {"ZoneNameStar", "Room1 -1", "*Room1 -1", "Unexpected end of data reading zone name", 15},
    {"ZoneConcCount", "8 ! initial zone concentrations:", "7 ! initial zone concentrations:",
     "Zones*contaminant count mis-match: 7", 15},
    {"PathZone", "   1    1   1  -1   1", "   1    1   9  -1   1", "Invalid zone number, path 1", 16},
    {"PathToItself", "   1    1   1  -1   1", "   1    1   1   1   1", "Path from a zone to itself, path 1", 16},
    {"PathAhsMissing", "   7    8   4   1   0   0   0   1", "   7    8   4   1   0   0   0   0",
     "Invalid AHS number, path 7", 16},
    {"PathAhsUnwanted", "   2    0   1   2   2   0   0   0", "   2    0   1   2   2   0   0   1",
     "Invalid AHS number, path 2", 16},
    {"PathElement", "   1    1   1  -1   1   1", "   1    1   1  -1  99   1",
     "Invalid flow element number, path 1", 16},
    {"AhsReturnZone", "  1   3   4   4   5   6 0 AHS1", "  1   9   4   4   5   6 0 AHS1",
     "Invalid return zone number, AHS 1", 16},
    {"JunctionDuct", "   2  0 1   1   1   0   1", "   2  0 1   1   9   0   1",
     "Invalid duct segment number, junction 2", 18},
    {"DuctElement", "   1  0   1   2   1   0", "   1  0   1   2   0   0",
     "Invalid duct element number, duct 1", 18},
    {"SourceElement", "  1   1   1   1   0     1", "  1   1  99   1   0     1",
     "Invalid element number, source 1", 19},
    {"OccupantZone", " 00:00:00 1 0 0 1", " 00:00:00 9 0 0 1", "Invalid zone number, Occ 1", 20},
    {"ExposureSpecies", " CO2 1 5e-06 0 0", " XX 1 5e-06 0 0", "Species not found: XX", 21},
    {"NotesEnd", "2 5 second note\r\n-999", "2 5 second note\r\n-998",
     "PRJ read error in Note section", 22},
};

class PrjCorruption : public ::testing::TestWithParam<Corruption> {
protected:
  void TearDown() override {
    resetPrjData();
    nxtEcho = 0;
  }
};

TEST_P(PrjCorruption, FailsWithItsErrorAndReadsNoLaterSection) {
  const Corruption &c = GetParam();
  std::string path = corruptedCopy(c.name, c.find, c.replace);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  EXPECT_EQ(readPrjFile(path.c_str()), 1);
  EXPECT_NE(firstError(capture.all).find(c.error), std::string::npos)
      << "first ERROR: " << firstError(capture.all) << "\nall:\n" << capture.all;
  for (int s = c.section + 1; s <= 22; s++) EXPECT_FALSE(sectionRead(s)) << "section " << s;
  if (c.section > 1) {
    EXPECT_TRUE(sectionRead(c.section - 1));   // reading got that far
  }
  EXPECT_TRUE(capture.contains("Failed to read project file: ") || c.section == 0 ||
              capture.contains("Line longer"));
  // Every message names a real fault: after a bad record or count the records that follow
  // are not taken for a missing end line.
  if (!strstr(c.error, "PRJ read error")) {
    EXPECT_FALSE(capture.contains("PRJ read error")) << capture.all;
  }
}

INSTANTIATE_TEST_SUITE_P(FullPrj, PrjCorruption, ::testing::ValuesIn(Corruptions),
                         [](const ::testing::TestParamInfo<Corruption> &i) { return i.param.name; });

/* Corruptions that the read accepts and linkControls refuses: references that can only be
 * checked once every section is in. */
const Corruption LinkCorruptions[] = {
    {"SensorTarget", " 0 1 0 0 1 1 0 0 0 0 0 CO2", " 0 1 0 0 9 1 0 0 0 0 0 CO2",
     "Invalid sensor target, node 1", 13},
    {"SensorType", " 0 1 0 0 1 1 0 0 0 0 0 CO2", " 0 1 0 0 1 7 0 0 0 0 0 CO2",
     " Unidentified sensor type, node 1", 13},
    {"InputListNode", " 3  1 2 3", " 3  1 2 99", "Invalid input node number, node 24", 13},
    {"NodeIcon", " 186  22  20   1", " 186  22  20  99", "Invalid control node number, icon 1", 13},
};

class PrjLinkCorruption : public ::testing::TestWithParam<Corruption> {
protected:
  void TearDown() override { resetPrjData(); }
};

TEST_P(PrjLinkCorruption, ReadsThenLinkControlsRefuses) {
  const Corruption &c = GetParam();
  std::string path = corruptedCopy(c.name, c.find, c.replace);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile(path.c_str()), 0) << capture.all;
  EXPECT_EQ(linkControls(), 1);
  EXPECT_NE(firstError(capture.all).find(c.error), std::string::npos) << capture.all;
}

INSTANTIATE_TEST_SUITE_P(FullPrj, PrjLinkCorruption, ::testing::ValuesIn(LinkCorruptions),
                         [](const ::testing::TestParamInfo<Corruption> &i) { return i.param.name; });

/* A file cut anywhere never crashes the reader and never reads as a project. */
TEST(PrjTruncation, EveryCutFailsCleanly) {
  std::string text = readFileBytes(fixturePath("full.prj"));
  std::string path = useTempDataFolder("cut") + "cut.prj";
  ReportCapture capture;
  size_t whole = text.rfind("-999") + 4;   // the annotations' end: a complete project
  for (size_t cut = 0; cut < whole; cut += 97) {
    writeFileBytes(path, text.substr(0, cut));
    errorReport(-2, __FILE__, __LINE__, "");
    EXPECT_EQ(readPrjFile(path.c_str()), 1) << "cut at " << cut;
    EXPECT_FALSE(nxtIsOpen());
    resetPrjData();
    nxtEcho = 0;
  }
}

}  // namespace

namespace {

/* Every line of the file replaced in turn by a value that is wrong almost everywhere: a
 * huge number (counts and indices), -1, a lone "*" (the end of the data) and a word. The
 * reader may accept or refuse, but it never crashes and never leaves the stream open. */
TEST(PrjLineReplacement, EveryLineReplacedNeverCrashes) {
  std::string text = readFileBytes(fixturePath("full.prj"));
  std::vector<size_t> starts{0};
  for (size_t p = text.find('\n'); p != std::string::npos && p + 1 < text.size();
       p = text.find('\n', p + 1))
    starts.push_back(p + 1);
  std::string path = useTempDataFolder("lines") + "line.prj";
  ReportCapture capture;
  for (const char *value : {"2147483647", "-1", "*", "word"}) {
    for (size_t i = 0; i < starts.size(); i++) {
      size_t end = text.find('\r', starts[i]);
      std::string changed = text.substr(0, starts[i]) + value + text.substr(end);
      writeFileBytes(path, changed);
      errorReport(-2, __FILE__, __LINE__, "");
      int r = readPrjFile(path.c_str());
      EXPECT_TRUE(r == 0 || r == 1);
      EXPECT_FALSE(nxtIsOpen()) << "line " << i + 1 << " as " << value;
      if (r == 0) linkControls();
      resetPrjData();
      nxtEcho = 0;
    }
  }
}

}  // namespace
