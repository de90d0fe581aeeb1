// test-prj-upgrade: the upgrade chain (which files it converts, which it refuses, what it
// leaves behind), each version step on the hand-written fixtures upgrade-<version>.prj with
// small edits, and the editor reader on an old file. Expected lines are worked out from the
// file layouts by hand; the orifice's laminar coefficient from its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-read-util.h"
#include "prj-read.h"
#include "prj-upgrade.h"
#include "test-support.h"

namespace fs = std::filesystem;

namespace {

/* The fixture of a version with text replacements (each must be found once or more). */
std::string fixtureText(const std::string &version,
                        const std::vector<std::pair<std::string, std::string>> &edits = {}) {
  std::string text = readFileBytes(fixturePath("upgrade-" + version + ".prj"));
  for (const auto &e : edits) {
    size_t at = text.find(e.first);
    // EXPECT, since ASSERT cannot be used in a function that returns a value. The test goes on
    // with the text unedited, so the replacement below needs its own check for npos.
    EXPECT_NE(at, std::string::npos) << "not in the " << version << " fixture: " << e.first;
    if (at != std::string::npos) text.replace(at, e.first.size(), e.second);
  }
  return text;
}

/* Every file of a folder (recursively) with its bytes. */
std::map<std::string, std::string> listing(const std::string &folder) {
  // Keyed by the path relative to the folder, with forward slashes, so two listings compare with
  // == whatever order the directory is walked in. Folders and links that name nothing do not
  // appear, which is why the link test counts directory entries instead.
  std::map<std::string, std::string> files;
  for (const auto &e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file())
      files[fs::relative(e.path(), folder).generic_string()] = readFileBytes(e.path().string());
  return files;
}

/* A project folder and a separate per-user data folder for one case. */
struct Folders {
  // Both end in a slash, so tests append bare file names. project stands for the user's own
  // folder, where a conversion may add a backup and nothing else; data takes the work files.
  std::string project, data;
  // Besides making the two folders, this points the globals UserDataDrive and UserDataFolder at
  // the data folder. Nothing puts them back, so a test that depends on them must make its own
  // Folders before it converts or reads.
  explicit Folders(const std::string &tag) {
    project = makeScratchFolder("upg-" + tag) + "/";
    data = makeScratchFolder("upg-data-" + tag) + "/";
    snprintf(UserDataDrive, sizeof UserDataDrive, "%s", "");
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s", data.c_str());
  }
};

/* One converter on a text: the output text and the result. */
struct Step {
  // A converter returns 0 for a converted file and 1 for a failure, so -1 means that it has not
  // run. upgradePrjFile() uses other codes: 1 converted, 0 nothing to convert, -1 refused.
  int result = -1;
  std::string out;
  // A member, so it is in place before the constructor body runs the converter, and the reports
  // can still be looked at through the Step afterwards.
  ReportCapture capture;
  // Writes the text to a scratch file, runs the converter from there to a second file and reads
  // that one back whatever the result, so a failed step can be checked for what it wrote. The tag
  // keeps the files apart when one test makes two Steps.
  Step(PrjConverter step, const std::string &text, const std::string &tag) {
    std::string in = writeScratchFile(testCaseFileName("step-in-" + tag, ".prj"), text);
    std::string outPath = testScratchPath(testCaseFileName("step-out-" + tag, ".prj"));
    errorReport(-2, __FILE__, __LINE__, "");
    result = step(in.c_str(), outPath.c_str());
    out = readTextFile(outPath);   // written as text: CR LF line ends on Windows
    // The nxt stream is shared by the whole program; one still open is closed here so that the
    // next Step or test starts without it.
    if (nxtIsOpen()) nxtClose();
  }
  // Plain substring search over the whole output. A piece that starts with a newline is tied to
  // the start of a line and one that ends with a newline to its end, so a missing or extra
  // trailing field makes it fail.
  bool has(const std::string &piece) const { return out.find(piece) != std::string::npos; }
  /* The line that begins with prefix (empty when none). */
  std::string line(const std::string &prefix) const {
    // Gives the first match from the top, without its line end. Records of different sections can
    // begin alike, so the prefix must be exact in its blanks as well as its digits: "   1  3"
    // finds zone 1 with flags 3, "   1  0 0" finds junction 1.
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
      if (l.compare(0, prefix.size(), prefix) == 0) return l;
    return "";
  }
};

/* The numbers of a line, in order (words skipped). */
std::vector<double> numbers(const std::string &line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    char *end = nullptr;
    // A word counts when strtod() consumes it to its end: 1e-06 and -1 are taken, while 1/1,
    // 00:00:00 and (cvode) are skipped. An index into the result therefore counts numbers, not
    // words.
    double x = strtod(w.c_str(), &end);
    if (end && *end == '\0') v.push_back(x);
  }
  return v;
}

/* The text from the first line beginning with from to the end. */
std::string tail(const std::string &text, const std::string &from) {
  // The newline put before the search text ties it to the start of a line, so the very first line
  // of a text is not found; the + 1 below steps over that newline again.
  size_t at = text.find("\n" + from);
  return at == std::string::npos ? "" : text.substr(at + 1);
}

}  // namespace

/* ---- the chain ------------------------------------------------------------------------ */

struct ChainCase {
  // One project given to the whole chain, with what the chain must return, report, log and leave
  // on disk. The name also goes into the gtest name and the folder names, so it holds letters and
  // digits alone.
  const char *name;
  // When this is not empty the fixture is used and text is ignored. The project is written as
  // house.prj in either case, which is the name the expected messages and backups contain.
  const char *fixture;     // a fixture name, or "" for text
  const char *text;        // the project when no fixture
  int result;
  const char *message;     // in the reports ("" none)
  // Compared both ways: the lines must be found one after the other, and the number of "Upgraded
  // from" lines in the log must equal the size of this list. An empty list thus states that no
  // step passed.
  std::vector<const char *> steps;   // the "Upgraded from" lines in order
  const char *backup;      // backup file made beside the project ("" none)
};

class UpgradeChain : public ::testing::TestWithParam<ChainCase> {};

// Converts house.prj from the project folder into the data folder, then holds the return code, the
// reports, the log and both folders against the row. The project folder is listed before and
// after, so a work file left beside the project shows up as a difference.
TEST_P(UpgradeChain, ConvertsOrRefusesAndLeavesNoWorkFile) {
  const ChainCase &c = GetParam();
  Folders f(c.name);
  std::string text = c.fixture[0] ? readFileBytes(fixturePath(c.fixture)) : std::string(c.text);
  writeFileBytes(f.project + "house.prj", text);
  auto before = listing(f.project);
  ReportCapture capture;
  LogCapture log;
  std::string out = f.data + "PROJECT.TMP";
  // The last argument asks for a backup of the old file beside the project. The link test passes 0
  // and finds no backup there.
  int r = upgradePrjFile((f.project + "house.prj").c_str(), out.c_str(), PrjVersionCurrent, 1);
  EXPECT_EQ(r, c.result) << capture.all;
  if (c.message[0]) {
    EXPECT_TRUE(capture.contains(c.message)) << capture.all;
  }
  // The steps, in order, and nothing else of that kind.
  std::string logged = log.text();
  size_t at = 0;
  for (const char *s : c.steps) {
    // The newline added to the step makes the match run to the end of the log line.
    size_t next = logged.find(std::string(s) + "\n", at);
    EXPECT_NE(next, std::string::npos) << s << " not logged in order:\n" << logged;
    // Moves past the start of the match, so one log line cannot serve two steps. After a miss the
    // position stays where it was, and the steps that follow are still looked for.
    at = next == std::string::npos ? at : next + 1;
  }
  size_t count = 0;
  for (size_t p = logged.find("Upgraded from"); p != std::string::npos; p = logged.find("Upgraded from", p + 1))
    count++;
  EXPECT_EQ(count, c.steps.size()) << logged;
  // The project folder: unchanged but for the backup, which is the original.
  auto after = listing(f.project);
  if (c.backup[0]) {
    // Has to stop the test: after[] on a missing key would insert an empty entry. Once its bytes
    // are checked the backup is erased from the map, so that what remains can be compared with the
    // listing made before.
    ASSERT_EQ(after.count(c.backup), 1u) << "no backup " << c.backup;
    EXPECT_EQ(after[c.backup], text);
    after.erase(c.backup);
  }
  EXPECT_EQ(after, before);
  // The data folder holds the output only when one was written.
  auto data = listing(f.data);
  // After a conversion the one file is PROJECT.TMP itself. When nothing was converted, or the
  // conversion was refused, neither an output nor a work file may remain.
  EXPECT_EQ(data.size(), r == 1 ? 1u : 0u);
  if (r == 1) {
    // Sixteen characters cover the magic, the version and the blank after it, but not the echo
    // flag, which is 1 when the chain starts from the 3.3 fixture and 0 once the 3.2 to 3.3 step
    // has reset it.
    EXPECT_EQ(data.begin()->second.compare(0, 16, "NorvelW 3.4.0.0 "), 0);
  }
  if (r == 0) {
    EXPECT_NE(logged.find("Upgrade not required.\n"), std::string::npos) << logged;
  }
}

/* A refused conversion leaves an earlier backup of that name as it was; one that passes puts
 * the old file in its place. The work files a killed conversion left in the data folder go at
 * the next conversion once they are old; a younger one (another conversion's at work) stays. */
TEST(UpgradeChainFiles, ARefusedConversionKeepsAnEarlierBackupAndOldWorkFilesGo) {
  Folders f("earlier-backup");
  const std::string earlier = "an earlier backup\n";
  const std::string backup = f.project + "house_1.0.bkp";
  writeFileBytes(backup, earlier);
  const std::string stale = f.data + "upgrade-0badf00d-7.tmp", young = f.data + "upgrade-0badf00d-8.tmp";
  writeFileBytes(stale, "left by a killed conversion");
  writeFileBytes(young, "another conversion's");
  // Two hours back makes this file old enough to be cleared, while young keeps the time at which
  // it was just written.
  std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  {
    // The same cut-short 1.0 text as Version10 below: it is recognised as a 1.0 file, and its
    // first step fails for want of data. The inner block ends this capture before the second
    // conversion makes its own.
    writeFileBytes(f.project + "house.prj", "Zones of a first-version file\n5 ! its first section count\n");
    ReportCapture capture;
    EXPECT_EQ(upgradePrjFile((f.project + "house.prj").c_str(), (f.data + "out.prj").c_str(), PrjVersionCurrent, 1),
              -1);
    // The refused file would have had the same backup name, house_1.0.bkp. The old bytes show that
    // the backup is not replaced before the conversion has passed.
    EXPECT_EQ(readFileBytes(backup), earlier);
  }
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_EQ(readFileBytes(young), "another conversion's");
  // Taken away so that the count at the end covers what the second conversion leaves and nothing
  // else.
  std::filesystem::remove(young);
  const std::string v10 = readFileBytes(fixturePath("upgrade-1.0.prj"));
  writeFileBytes(f.project + "house.prj", v10);
  ReportCapture capture;
  EXPECT_EQ(upgradePrjFile((f.project + "house.prj").c_str(), (f.data + "out.prj").c_str(), PrjVersionCurrent, 1), 1)
      << capture.all;
  EXPECT_EQ(readFileBytes(backup), v10);
  EXPECT_EQ(listing(f.data).size(), 1u);   // the output alone: no work file left
}

// Neither text begins with the magic NorvelW. Version10 below is still taken for a 1.0 file and
// fails while it is being read, whereas this one is refused as not convertible, which the two
// different messages in the table show.
static const char NotProject[] = "NORVELW 3.3 0\n4 ! the second line of a file of no version\n";
static const char Version10[] = "Zones of a first-version file\n5 ! its first section count\n";

// A converted file logs one line for each step from its own version up to 3.4: one for 3.3, six
// for 2.3, ten for 1.0. A new current version needs a further line in the converted rows, and a
// change of the 16 characters compared in the test above.
INSTANTIATE_TEST_SUITE_P(
    Files, UpgradeChain,
    ::testing::Values(
        ChainCase{"Current", "small.prj", "", 0, "", {}, ""},
        ChainCase{"V33", "upgrade-3.3.prj", "", 1, "", {"Upgraded from 3.3 to 3.4"}, "house_3.3.bkp"},
        ChainCase{"V23",
                  "upgrade-2.3.prj",
                  "",
                  1,
                  "",
                  {"Upgraded from 2.3 to 2.4", "Upgraded from 2.4 to 3.0", "Upgraded from 3.0 to 3.1",
                   "Upgraded from 3.1 to 3.2", "Upgraded from 3.2 to 3.3", "Upgraded from 3.3 to 3.4"},
                  "house_2.3.bkp"},
        ChainCase{"V22",
                  "upgrade-2.2.prj",
                  "",
                  1,
                  "",
                  {"Upgraded from 2.2 to 2.3", "Upgraded from 2.3 to 2.4", "Upgraded from 2.4 to 3.0",
                   "Upgraded from 3.0 to 3.1", "Upgraded from 3.1 to 3.2", "Upgraded from 3.2 to 3.3",
                   "Upgraded from 3.3 to 3.4"},
                  "house_2.2.bkp"},
        ChainCase{"V24",
                  "upgrade-2.4.prj",
                  "",
                  1,
                  "",
                  {"Upgraded from 2.4 to 3.0", "Upgraded from 3.0 to 3.1", "Upgraded from 3.1 to 3.2",
                   "Upgraded from 3.2 to 3.3", "Upgraded from 3.3 to 3.4"},
                  "house_2.4.bkp"},
        ChainCase{"V25", "", "NorvelW 2.5 0\nno such version\n", -1, "house.prj is not a NorvelW file",
                  {}, ""},
        ChainCase{"V1000", "", "NorvelW 1.0.0.0 0\n1.0 has no magic\n", -1,
                  "house.prj is not a NorvelW file", {}, ""},
        ChainCase{"NoMagic", "", NotProject, -1, "house.prj\n Cannot convert to NorvelW 3.4", {}, ""},
        // A 1.0 file cut short after its first count: the step reports and fails (and a
        // refused conversion makes no backup).
        ChainCase{"Version10", "", Version10, -1, "Could not read project file", {}, ""},
        ChainCase{"V10",
                  "upgrade-1.0.prj",
                  "",
                  1,
                  "",
                  {"Upgraded from 1.0 to 2.0", "Upgraded from 2.0 to 2.1", "Upgraded from 2.1 to 2.2",
                   "Upgraded from 2.2 to 2.3", "Upgraded from 2.3 to 2.4", "Upgraded from 2.4 to 3.0",
                   "Upgraded from 3.0 to 3.1", "Upgraded from 3.1 to 3.2", "Upgraded from 3.2 to 3.3",
                   "Upgraded from 3.3 to 3.4"},
                  "house_1.0.bkp"}),
    [](const ::testing::TestParamInfo<ChainCase> &i) { return std::string(i.param.name); });

TEST(UpgradeChainFiles, AUsersTmpFileAndAProjectNamedTmpSurvive) {
  Folders f("tmp-names");
  const std::string v33 = readFileBytes(fixturePath("upgrade-3.3.prj"));
  writeFileBytes(f.project + "house.prj", v33);
  writeFileBytes(f.project + "house.tmp", "the user's own notes\n");
  // A project may itself be called .tmp, and a user may keep a .tmp file named like the project. A
  // conversion that put its work file beside the project under such a name would destroy one or
  // the other.
  writeFileBytes(f.project + "x.tmp", v33);
  ReportCapture capture;
  for (const char *name : {"house.prj", "x.tmp"}) {
    // The outputs get different names, out-house.prj and out-x.tmp, so the count of two at the end
    // tells them from a leftover work file.
    std::string out = f.data + "out-" + name;
    EXPECT_EQ(upgradePrjFile((f.project + name).c_str(), out.c_str(), PrjVersionCurrent, 0), 1)
        << capture.all;
  }
  EXPECT_EQ(readFileBytes(f.project + "house.tmp"), "the user's own notes\n");
  EXPECT_EQ(readFileBytes(f.project + "x.tmp"), v33);
  EXPECT_EQ(readFileBytes(f.project + "house.prj"), v33);
  EXPECT_EQ(listing(f.data).size(), 2u);   // the two outputs, no work file
}

TEST(UpgradeChainFiles, AFailedStepLeavesNoOutputAndNoWorkFile) {
  Folders f("failed");
  std::string text = fixtureText("3.0", {{"!valZ valD valC\n   0", "!valZ valD valC\n   x"}});
  writeFileBytes(f.project + "house.prj", text);
  writeFileBytes(f.data + "PROJECT.TMP", "an earlier upgrade\n");
  ReportCapture capture;
  EXPECT_EQ(upgradePrjFile((f.project + "house.prj").c_str(), (f.data + "PROJECT.TMP").c_str(),
                           PrjVersionCurrent, 0), -1);
  EXPECT_TRUE(capture.contains("Section run control: an integer expected in \"   x    0    0\" (line 46 of " +
                               f.project + "house.prj)"))
      << capture.all;
  // The earlier file of that name is left as it was: a refusal changes nothing that existed.
  auto data = listing(f.data);
  EXPECT_EQ(data.size(), 1u);
  EXPECT_EQ(data["PROJECT.TMP"], "an earlier upgrade\n");
  EXPECT_EQ(readFileBytes(f.project + "house.prj"), text);
}

TEST(UpgradeChainFiles, TheOutputCannotBeTheProjectItself) {
  Folders f("self");
  const std::string v33 = readFileBytes(fixturePath("upgrade-3.3.prj"));
  std::string path = f.project + "house.prj";
  writeFileBytes(path, v33);
  ReportCapture capture;
  // The second spelling reaches the same file through "./", so comparing the two path strings
  // would not be enough. The unchanged bytes, the missing backup and the empty data folder show
  // that the refusal comes before anything is written.
  for (const std::string &out : {path, f.project + "./house.prj"}) {
    EXPECT_EQ(upgradePrjFile(path.c_str(), out.c_str(), PrjVersionCurrent, 1), -1);
    EXPECT_EQ(readFileBytes(path), v33);
  }
  EXPECT_TRUE(capture.contains("cannot replace the project itself")) << capture.all;
  EXPECT_EQ(listing(f.project).size(), 1u);   // no backup either
  EXPECT_TRUE(listing(f.data).empty());
}

TEST(UpgradeChainFiles, ALetteredVersionIsBackedUpUnderItsTableVersion) {
  Folders f("letter");
  // The letter decides how the 2.4 to 3.0 step treats some flags (see Upgrade24Flags), but it is
  // dropped from the backup's name: 2.4c is saved as house_2.4.bkp.
  std::string text = fixtureText("2.4", {{"NorvelW 2.4 0", "NorvelW 2.4c 0"}});
  writeFileBytes(f.project + "house.prj", text);
  ReportCapture capture;
  EXPECT_EQ(upgradePrjFile((f.project + "house.prj").c_str(), (f.data + "out.prj").c_str(),
                           PrjVersionCurrent, 1), 1) << capture.all;
  EXPECT_EQ(readFileBytes(f.project + "house_2.4.bkp"), text);
}

#if !defined(_WIN32)
/* NEW a symbolic link (to a file, or to nothing): a conversion that passes replaces the link
 * by the converted file and leaves what it named as it was; a conversion refused (by a step,
 * or by the check of the converted result) leaves the link and what it names as they were.
 * The steps never write NEW before the end, so nothing is written through the link. */
TEST(UpgradeChainFiles, ANewThatIsALinkIsReplacedNeverWrittenThrough) {
  struct Case {
    const char *name;
    bool dangling;          // the link names no file
    const char *from, *to;  // the edit of the 3.3 fixture ("" none)
    int result;
  } cases[] = {
      {"good", false, "", "", 1},
      {"good-dangling", true, "", "", 1},
      // a negative initial mass fraction: converted, then refused by the check
      {"refused-check", false, "   2  6.000e-04", "   2  -6.000e-04", -1},
      {"refused-dangling", true, "   2  6.000e-04", "   2  -6.000e-04", -1},
      // a step that cannot read its section
      {"refused-step", false, "!valZ valD valC\n   0", "!valZ valD valC\n   x", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Folders f(std::string("link-") + c.name);
    // An empty from means the fixture is used unedited. The minus sign in two of the rows gets
    // through the step itself and is stopped by the check of the converted project; the x in the
    // last row already stops the step.
    std::string text = c.from[0] ? fixtureText("3.3", {{c.from, c.to}}) : fixtureText("3.3");
    const std::string old = f.project + "old.prj", target = f.project + "target.prj", link = f.project + "new.prj";
    writeFileBytes(old, text);
    if (!c.dangling) writeFileBytes(target, "the file the link names\n");
    // The link holds a relative name, which is resolved from the folder the link is in, so it
    // names target.prj beside it whatever the working directory.
    ASSERT_EQ(symlink("target.prj", link.c_str()), 0);
    ReportCapture capture;
    EXPECT_EQ(upgradePrjFile(old.c_str(), link.c_str(), PrjVersionCurrent, 0), c.result) << capture.all;
    struct stat st;
    // lstat() describes the link itself. stat() would follow it, so it would report a regular file
    // for a link that was kept, and fail for one that names nothing.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    if (c.result == 1) {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link was not replaced by a file";
      EXPECT_EQ(readFileBytes(link).compare(0, 16, "NorvelW 3.4.0.0 "), 0);
    } else {
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is gone";
      EXPECT_TRUE(capture.contains("ERROR")) << capture.all;
    }
    // For a dangling link a write through it would have created target.prj, so the file must still
    // be absent; otherwise the file must hold the text written above.
    if (c.dangling)
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "written through the link";
    else
      EXPECT_EQ(readFileBytes(target), "the file the link names\n");
    EXPECT_EQ(readFileBytes(old), text);
    // Nothing else beside them, no work file left.
    EXPECT_EQ((int)std::distance(fs::directory_iterator(f.project), fs::directory_iterator()), c.dangling ? 2 : 3);
    EXPECT_TRUE(listing(f.data).empty());
  }
}

/* A folder the user may read but not write: a current project opens, an old one converts
 * (its work file goes to the data folder) and only its backup fails, with a WARNING. */
TEST(UpgradeChainFiles, ReadOnlyProjectFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  Folders f("read-only");
  writeFileBytes(f.project + "current.prj", readFileBytes(fixturePath("small.prj")));
  writeFileBytes(f.project + "old.prj", readFileBytes(fixturePath("upgrade-3.3.prj")));
  // The mode is changed after the two projects are written and put back before the folder is
  // checked. The checks in between are EXPECT, not ASSERT, so a failure cannot leave the test
  // early with the folder still locked.
  chmod(f.project.c_str(), 0555);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  EXPECT_EQ(readPrjFile((f.project + "current.prj").c_str()), 0) << capture.all;
  // The reader fills global lists, so the first project is cleared before the second is read.
  resetPrjData();
  EXPECT_EQ(readPrjFile((f.project + "old.prj").c_str()), 0) << capture.all;
  EXPECT_EQ(ProjectConverted, 1);
  resetPrjData();
  chmod(f.project.c_str(), 0755);
  EXPECT_TRUE(capture.contains("WARNING") && capture.contains("old_3.3.bkp")) << capture.all;
  EXPECT_EQ(capture.count("ERROR"), 0) << capture.all;
  // The two projects put there at the start: neither a backup nor a work file was added.
  EXPECT_EQ(listing(f.project).size(), 2u);
}
#endif

/* ---- 3.3 to 3.4 ------------------------------------------------------------------------ */

TEST(Upgrade33, DensityAndGravityGetTheirLineAndTheCfdLineItsDefaults) {
  const std::string in = fixtureText("3.3");
  Step s(convertC33toC34, in, "33");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 3.4.0.0 1");   // echo kept
  // The old rvals 1.1 and 9.7 are dropped; the constants follow the output switches.
  EXPECT_TRUE(s.has("  0   0   0   0   0\n!dens   grav\n 1.2041 9.8055\n! 0  1  2")) << s.out;
  EXPECT_TRUE(s.has("\n0 ! rvals:\n!valZ valD valC\n   0    0    0\n")) << s.out;
  // The line in 3.3 ends after 1000 and 1; the step adds 1, 1, 1.00e-03 and 1.00e-03 behind them.
  EXPECT_EQ(s.line("   0  1.00e-02"), "   0  1.00e-02    0    0 1000     1    1      1  1.00e-03  1.00e-03");
  // Every section after the run control as it was.
  EXPECT_EQ(tail(s.out, "1 ! contaminants:"), tail(in, "1 ! contaminants:"));
}

TEST(Upgrade33, CrLfInputGivesTheSameLfOutput) {
  std::string in = fixtureText("3.3"), crlf;
  // Builds the same text with CR LF line ends. The two Steps below have different tags so that
  // neither writes over the other's files; equal outputs show that no CR is carried along in a
  // line copied from the input.
  for (char c : in) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Step lf(convertC33toC34, in, "lf"), cr(convertC33toC34, crlf, "crlf");
  EXPECT_EQ(cr.result, 0) << cr.capture.all;
  EXPECT_EQ(cr.out, lf.out);
}

TEST(Upgrade33, ASingleRvalKeepsItsValueLine) {
  // Count and values are edited together, since the step reads as many values as the count says.
  // The fixture's two values are dropped and the count becomes 0, as the first 3.3 test shows; a
  // single value passes through with its count of 1.
  Step s(convertC33toC34, fixtureText("3.3", {{"2 ! rvals: 3.3 keeps", "1 ! rvals: 3.3 keeps"},
                                              {"1.1 9.7 \n", "2.5\n"}}),
         "rvals1");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("\n1 ! rvals:\n2.5 \n!valZ valD valC\n   0    0    0\n")) << s.out;
}

/* ---- 3.2 to 3.3 ------------------------------------------------------------------------- */

TEST(Upgrade32, NewFieldsFlagsEchoAndCfd) {
  Step s(convertC32toC33,
         fixtureText("3.2", {{"   1    1   1  -1", "   1 0x3FF   1  -1"},
                             {"   2    0   1   2   1   0   0   0   0   0   1   0.000   0.000   2.000 1 0 0 0 0 0 0  23  2 0 0 0 0 0 0",
                              "   2    0   1   2   1   0   0   0   0   0   1   0.000   0.000   2.000 1 0 0 0 0 0 0  23  2 0 0 0 0 0 2"},
                             {"1 two rooms and the outdoors", "1   two  rooms"},
                             {"0 ! simple AHS:\n-999", "1 ! simple AHS:\n  1   1   2   1   2   3 Ahs\nair handler\n-999"}}),
         "32");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 3.3 0");   // echo reset
  // 0x3FF is 1023; the step keeps the nine low bits, 511, and writes them in decimal. Behind the
  // icon 23 and the direction 1 comes the new -1, ahead of the unit indices.
  EXPECT_EQ(s.line("   1  511"),
            "   1  511   1  -1   1   0   0   0   0   0   1   1.000   2.000   1.500 1 0 0.53 90 0 0 0  23  1 -1 0 0 0 0 0 0");
  EXPECT_TRUE(s.has("  23  2 -1 0 0 0 0 0 0\n   3")) << s.out;   // cfd 2 becomes " 0"
  EXPECT_TRUE(s.has("\n  1   1   1   0   0     1     0  0 0 0  0 0 0 -1 0 0 0\n")) << s.out;
  // The note number is followed by the new -1. The two blanks inside the text survive, so the rest
  // of the line has to be copied as it stands and not word by word.
  EXPECT_TRUE(s.has("\n1 -1   two  rooms\n-999\n")) << s.out;
  // The air handler gains its -1 after the last of its five references and before the name; the
  // description on the line below is copied.
  EXPECT_TRUE(s.has("\n1 ! simple AHS:\n! # zr# zs# pr# ps# px# name\n  1   1   2   1   2   3 -1 Ahs\nair handler\n-999\n"))
      << s.out;
}

TEST(Upgrade32, PathCfdDataIsKeptUnderFlagOne) {
  // CFD flag 1 carries a name and three integers, and these must follow it into the output. The
  // test above shows the other case, where a flag of 2 has no data and is written as 0.
  Step s(convertC32toC33,
         fixtureText("3.2", {{"  23  1 0 0 0 0 0 0", "  23  1 0 0 0 0 0 1 Box 1 2 3"}}), "32cfd");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("  23  1 -1 0 0 0 0 0 1 Box 1 2 3\n")) << s.out;
}

/* ---- 3.1 to 3.2 ---------------------------------------------------------------------------- */

TEST(Upgrade31, CdvfKuvOutputSwitchesAndExposures) {
  // The fixture's junction, segment and exposure sections are empty, so they are filled here: a
  // plain junction, a terminal with sixteen values behind T:, a segment, and an exposure with one
  // generator.
  Step s(convertC31toC32,
         fixtureText("3.1",
                     {{"0 ! duct junctions:\n-999",
                       "2 ! duct junctions:\n"
                       "   1  0 0   1   0   0   0   0   1   0.000   0.000   2.800 293.15 0 160 -1 0 0 0 0\n"
                       "   2  0 1   2   1   0   0   0   1   1.000   0.000   2.800 293.15 0 162 -1 0 0 0 0 "
                       "T: 1 2 3.5 4.5 5.5 6 7.5 8.5 9.5 10.5 11.5 12.5 13 14 15 16\n-999"},
                      {"0 ! duct segments:\n-999",
                       "1 ! duct segments:\n   1  0   1   2   1   0   0   0   1 5 0.00785398 0.00785398 0.5 -1 0 0\n-999"},
                      {"0 ! exposures:\n-999",
                       "1 ! exposures:\n1 1 1 0.5 0.25 2 0.75 3 4\noffice worker\n"
                       " 1 1 1 1 1 0 0 1 1 1 1 1 ! occ. schd\n CO2 1 5e-06 0 ! occ. gen\n-999"}}),
         "31");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("\n!rzf rzm rz1 csm srf log\n  0   0   0   0   0   0\n!bcx dcx pfq zfq zcq\n  0   0   0   0   0\n"))
      << s.out;
  EXPECT_TRUE(s.has(" 1000.000    0.000 0 0 0 0 0 CO2\n")) << s.out;   // Kuv 0
  EXPECT_EQ(s.line("   1  3"), "   1  3   0   0   0   1   0.000    50 293.15 0 Room -1 0 0 0 0 0 0 0");
  EXPECT_TRUE(s.has("  23  1 0 0 0 0 0 0\n")) << s.out;   // path: u[4], cdvf 0, cfd 0
  // The new 0 is the last value of a plain junction. In the terminal below it must go in before
  // T:, because what follows T: is read as the terminal's own data.
  EXPECT_EQ(s.line("   1  0 0"), "   1  0 0   1   0   0   0   0   1   0.000   0.000   2.800 293.15 0 160 -1 0 0 0 0 0");
  EXPECT_EQ(s.line("   2  0 1"),
            "   2  0 1   2   1   0   0   0   1   1.000   0.000   2.800 293.15 0 162 -1 0 0 0 0 0 "
            "T: 1 2 3.5 4.5 5.5 6 7.5 8.5 9.5 10.5 11.5 12.5 13 14 15 16");
  EXPECT_EQ(s.line("   1  0   1   2"), "   1  0   1   2   1   0   0   0   1 5 0.00785398 0.00785398 0.5 -1 0 0 0");
  EXPECT_TRUE(s.has("\n  1   1   1   0   0     1     0  0 0 0  0 0 0  0 0 0\n")) << s.out;
  // The exposure record 1 1 1 0.5 0.25 2 0.75 3 4 is cut to its first four values. The generator
  // line gains a second 0, which has to stand before the trailing comment.
  EXPECT_TRUE(s.has("\n1 ! exposures:\n1 1 1 0.5\noffice worker\n 1 1 1 1 1 0 0 1 1 1 1 1 ! occ. schd\n"
                    " CO2 1 5e-06 0 0 ! occ. gen\n-999\n"))
      << s.out;
}

/* ---- 3.0 to 3.1 ---------------------------------------------------------------------------- */

TEST(Upgrade30, RunControlFromTheFlagLine) {
  // The 21 values are the flags 11 to 31. Flags 12, 13 and 14 are set to 2, 3 and 4 here and come
  // out as rzf, rzm and rz1; flag 31 is set to 1 and comes out as the last value of the tolerance
  // line.
  Step s(convertC30toC31,
         fixtureText("3.0", {{" 0 0 0 0 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 0", " 0 2 3 4 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 1"}}),
         "30");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 3.1 0");
  EXPECT_TRUE(s.has("!  scale     us  orgRow  orgCol  invYaxis showGeom\n  1.000e+00   1      56       1     0        0\n"))
      << s.out;   // 58 rows: origin row 56
  EXPECT_EQ(s.line("  0.01 0.01"), "  0.01 0.01 00:00:00   1/1 12/31  0  0  1");   // wpctrig
  EXPECT_TRUE(s.has("! (trace)\n          0   1  100  1.00e-06  1.00e-15 1.100         0 ! (cvode)\n")) << s.out;
  EXPECT_TRUE(s.has("!cvode    rcnvg     acnvg    dtmax\n   0     1.00e-06  1.00e-13   0.00\n")) << s.out;
  // tsdens 0, dodMdt 0: densZP 1 becomes 0; cnvgSS 1 kept.
  EXPECT_TRUE(s.has("!tsdens relax tsmaxi cnvgSS densZP stackD dodMdt\n     0   0.75     2     1     0     0     0\n"))
      << s.out;
  EXPECT_TRUE(s.has("!rzf rzm rz1 csm srf log\n  2   3   4   1   1   1\n")) << s.out;
  // extra[] takes over the flags 16 to 31. Those given a field of their own are cleared on the
  // way: 21 to 24 and 31 are written 0, while 3 4 5 and 6 to 11 keep their places.
  EXPECT_TRUE(s.has("<- extra[]\n   0   0  3  4   5   0   0   0   0   6   7   8   9  10  11   0\n")) << s.out;
  EXPECT_TRUE(s.has("!cfd  cfdcnvg   var zref  maxi dtcmo\n  0   1.00e-02   0   0    1000   1\n-999\n")) << s.out;
}

TEST(Upgrade30, DensityInTimeSetsAllThreeFlags) {
  // A tsdens of 2 is written as 1, and densZP and dodMdt are set with it. With tsdens 0, in the
  // test above, densZP is cleared instead.
  Step s(convertC30toC31, fixtureText("3.0", {{"!tsdens relax tsmaxi\n     0", "!tsdens relax tsmaxi\n     2"},
                                              {"5 1 1 0 0 6", "5 1 0 0 0 6"}}),
         "30dens");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("dodMdt\n     1   0.75     2     1     1     0     1\n")) << s.out;
}

/* Laminar coefficient of an orifice (kg/s/Pa) from its turbulent law C dP^n (C in
 * kg/s/Pa^n): the flow at Re through area A with a circle's hydraulic diameter, the
 * pressure drop of the turbulent law at that flow with density 1.097315 kg/m3, and the
 * linear law through that point with standard air. */
static double orificeLaminar(double C, double n, double A, double Re, double *D) {
  const double mu = 1.81625e-5, rho0 = 1.2041;
  *D = std::sqrt(1.27324 * A);
  // Re = F D / (mu A) solved for the flow. For C 0.00848528, n 0.5, A 0.01 and Re 30: D is
  // 0.112838 m, F 4.8288e-5 kg/s and dP 2.6896e-5 Pa, which gives a laminar coefficient of
  // 2.7081e-5.
  double F = Re * mu * A / *D;
  double dP = std::pow(F / (1.097315 * C), 1.0 / n);
  // The linear law F = lam rho0 dP / mu solved for lam at the F and dP found above.
  return F * mu / (dP * rho0);
}

TEST(Upgrade30, OrificeLaminarCoefficientAndDiameterRecomputed) {
  double D = 0;
  double lam = orificeLaminar(0.00848528, 0.5, 0.01, 30, &D);
  // The helper is first held against numbers worked out by hand, so that an error in it is not
  // mistaken for one of the converter.
  EXPECT_NEAR(D, 0.112838, 1e-6);
  EXPECT_NEAR(lam, 2.70811e-5, 1e-9);
  Step s(convertC30toC31, fixtureText("3.0"), "30orf");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // Finds the data line by the leading digits of the new coefficient. The fixture has 1e-07 in
  // that place, so a line left as it was gives no match, and the size check below stops the test
  // before an element is used.
  std::vector<double> v = numbers(s.line(" 2.7"));
  ASSERT_EQ(v.size(), 9u) << s.out;
  EXPECT_NEAR(v[0], lam, lam * 1e-5);
  EXPECT_NEAR(v[4], D, 1e-6);
  // Values 0 and 4, the laminar coefficient and the diameter, are the two that are recomputed. The
  // turbulent coefficient, exponent and area here, and the four values at the end, must come
  // through as they were.
  EXPECT_EQ(std::vector<double>(v.begin() + 1, v.begin() + 4), (std::vector<double>{0.00848528, 0.5, 0.01}));
  EXPECT_EQ(std::vector<double>(v.begin() + 5, v.end()), (std::vector<double>{0.6, 30, 0, 0}));
}

TEST(Upgrade30, AnOrificeWithoutAreaGetsNoLaminarPartNotNan) {
  // With area 0 the diameter is 0 as well, so Re mu A / D would be 0 / 0. Both derived values must
  // then be written as 0, because a nan in the file could not be read back as a meaningful number.
  Step s(convertC30toC31, fixtureText("3.0", {{" 1e-07 0.00848528 0.5 0.01 0.5", " 1e-07 0.00848528 0.5 0 0.5"}}),
         "30zero");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("\n 0 0.00848528 0.5 0 0 0.6 30 0 0\n")) << s.out;
  EXPECT_FALSE(s.has(" nan ") || s.has(" -nan ")) << s.out;
}

/* ---- 2.4 to 3.0 ------------------------------------------------------------------------------ */

TEST(Upgrade24, NoRvalsLineGivesDensityAndGravity) {
  // The fixture has no rvals count, so the step supplies two values, 1.2041 and 9.8055. The values
  // 1, 2 and 3 show that the line under !valZ is still taken for what it is and not for rvals.
  Step s(convertC24toC30, fixtureText("2.4", {{"!valZ valD valC\n   0    0    0", "!valZ valD valC\n   1    2    3"}}),
         "24valz");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 3.0 0");
  EXPECT_TRUE(s.has("\n2 ! rvals:\n1.2041 9.8055 \n!valZ valD valC\n   1    2    3\n!ctype conv var zref imax dtcmo\n"
                    "   0 0.010000    0    0 1000    1\n-999\n"))
      << s.out;
  EXPECT_TRUE(s.has("!tsdens relax tsmaxi\n     0   0.75     2\n")) << s.out;   // tsmaxi 1
}

TEST(Upgrade24, AnRvalsCountOfThreeReadsThree) {
  // Here a count stands where the fixture goes straight on to the !valZ line. The step has to tell
  // the two apart, and then keeps the three values instead of supplying its own two.
  Step s(convertC24toC30, fixtureText("2.4", {{"!valZ valD valC\n", "3 ! rvals:\n1 2 3\n!valZ valD valC\n"}}), "24r3");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("\n3 ! rvals:\n1 2 3 \n!valZ valD valC\n   0    0    0\n")) << s.out;
}

// version is the whole header line, since its letter changes the outcome; tsdens is the value put
// into the density line; the last two are flags 21 to 24 before and after the step.
struct FlagCase {
  const char *name, *version, *tsdens, *flags21to24, *expected21to24;
};

class Upgrade24Flags : public ::testing::TestWithParam<FlagCase> {};

/* Flags 11 to 31 stand on one line: flag 21 is its 11th value. */
TEST_P(Upgrade24Flags, DensityFlagsFollowTheVersionLetter) {
  const FlagCase &c = GetParam();
  const std::string line = " 0 0 0 0 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 0";
  // Puts the flag line together around the four values under test: flags 11 to 20 before them and
  // 25 to 31 behind them, which must come out unchanged.
  std::string old = " 0 0 0 0 0 0 0 3 4 5 " + std::string(c.flags21to24) + " 6 7 8 9 10 11 0";
  Step s(convertC24toC30,
         fixtureText("2.4", {{"NorvelW 2.4 0", c.version},
                             {"!tsdens relax tsmaxi\n     0", std::string("!tsdens relax tsmaxi\n     ") + c.tsdens},
                             {line, old}}),
         c.name);
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("!...") != "", true);
  EXPECT_TRUE(s.has("!...\n 0 0 0 0 0 0 0 3 4 5 " + std::string(c.expected21to24) + " 6 7 8 9 10 11 0\n")) << s.out;
}

// Density in time sets flags 21, 22 and 24; a plain 2.4 file then has flag 23 cleared (0 0 1 0
// gives 1 1 0 1), a 2.4b file keeps it (1 1 1 1). In 2.4c flag 24 alone brings in 21 and 22
// although tsdens is 0. A flag is held in a signed byte, so 200 is written as 200 - 256 = -56.
INSTANTIATE_TEST_SUITE_P(
    Letters, Upgrade24Flags,
    ::testing::Values(FlagCase{"PlainDensityInTime", "NorvelW 2.4 0", "1", "0 0 1 0", "1 1 0 1"},
                      FlagCase{"PlainSteadyDensity", "NorvelW 2.4 0", "0", "0 0 1 0", "0 0 1 0"},
                      FlagCase{"LetterBSteady", "NorvelW 2.4b 0", "0", "0 0 1 0", "0 0 1 0"},
                      FlagCase{"LetterBDensityInTime", "NorvelW 2.4b 0", "1", "0 0 1 0", "1 1 1 1"},
                      FlagCase{"LetterCFlag24", "NorvelW 2.4c 0", "0", "0 0 0 1", "1 1 0 1"},
                      FlagCase{"SignedByte", "NorvelW 2.4 0", "0", "200 0 0 0", "-56 0 0 0"}),
    [](const ::testing::TestParamInfo<FlagCase> &i) { return std::string(i.param.name); });

TEST(Upgrade24, SpeciesUnitsFollowTheirKind) {
  // CO2 (molecular weight only): kind 27, where kg/m3 has index 3. A radioactive gas
  // (decay constant set): kind 26, where Bq/m3 keeps index 4.
  Step s(convertC24toC30,
         fixtureText("2.4", {{"1 ! contaminants:\n  1\n1 ! species:", "1 ! contaminants:\n  1\n2 ! species:"},
                             {" 1.0000e+03 0 0 0 0 0 CO2\ncarbon dioxide\n",
                              " 1.0000e+03 7 0 0 0 0 CO2\ncarbon dioxide\n"
                              "  2 1 1 222.0000  0.0000e+00  0.0000e+00  2.1000e-06  1.0000e-05  0.0000e+00  1.0000e+03 4 0 0 0 0 Rn\nradon\n"}}),
         "24units");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The edit gives CO2 the unit index 7, and 3 is written; Rn goes in and comes out with 4. The
  // contaminants line still lists species 1 alone, so units are converted for a species that is no
  // contaminant too.
  EXPECT_TRUE(s.has(" 1000.000 3 0 0 0 0 CO2\n")) << s.out;
  EXPECT_TRUE(s.has(" 1000.000 4 0 0 0 0 Rn\n")) << s.out;
}

// item is the zone number the sensor names, axs 1 turns the fixture's room into a one-dimensional
// zone, and flags is the value the sensor's control node must get.
struct SensorCase {
  const char *name, *version, *item;
  int axs;
  unsigned flags;
};

class Upgrade24Sensor : public ::testing::TestWithParam<SensorCase> {};

TEST_P(Upgrade24Sensor, ZoneSensorOfAOneDimensionalZone) {
  const SensorCase &c = GetParam();
  std::string zone = c.axs ? "0 Room -1 0 0 0 0 1 1D: 0 0 0 4 3 2.5 0.5 0.5 0 0" : "0 Room -1 0 0 0 0 0";
  Step s(convertC24toC30,
         fixtureText("2.4", {{"NorvelW 2.4 0", c.version},
                             {" 0 1 0 0.5 1 1 0", std::string(" 0 1 0 0.5 ") + c.item + " 1 0"},
                             {"0 Room -1 0 0 0 0 0", zone}}),
         c.name);
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The flags stand behind the sequence number 1. The control node comes before the zones in the
  // file, yet its flags depend on the zone the sensor names, so the step must know the zones
  // before it writes this line.
  EXPECT_EQ(s.line("  1 sns"), "  1 sns   1 " + std::to_string(c.flags) + " 0   0   0 SenCO2");
  // The fourth value is no longer used: written 0.
  EXPECT_TRUE(s.has(std::string("\n 0 1 0 0 ") + c.item + " 1 0   0.000   0.000   0.000 0 CO2\n")) << s.out;
}

// The flag is 4 when a plain 2.4 file names an existing one-dimensional zone, and 0 for an
// ordinary zone or a 2.4b file. Items 99, 0 and -3 name no zone of the list; they must give 0
// without being used as an index.
INSTANTIATE_TEST_SUITE_P(
    Zones, Upgrade24Sensor,
    ::testing::Values(SensorCase{"Plain1d", "NorvelW 2.4 0", "1", 1, 4},
                      SensorCase{"Plain3d", "NorvelW 2.4 0", "1", 0, 0},
                      SensorCase{"LetterB1d", "NorvelW 2.4b 0", "1", 1, 0},
                      SensorCase{"ItemBeyondTheZones", "NorvelW 2.4 0", "99", 1, 0},
                      SensorCase{"ItemZero", "NorvelW 2.4 0", "0", 1, 0},
                      SensorCase{"ItemNegative", "NorvelW 2.4 0", "-3", 1, 0}),
    [](const ::testing::TestParamInfo<SensorCase> &i) { return std::string(i.param.name); });

TEST(Upgrade24, ZonesPathsAndSourcesGainTheCfdFlag) {
  // The source is numbered 7 where the step expects 1, so the conversion is refused at that
  // record. The second Step converts the same fixture unedited to show the 0 added to zones, paths
  // and sources.
  Step s(convertC24toC30, fixtureText("2.4", {{"\n  1   1   1   0   0     1", "\n  7   1   1   0   0     1"}}), "24cfd");
  EXPECT_EQ(s.capture.count("ERROR"), 2) << s.capture.all;   // the number, then the step
  EXPECT_TRUE(s.capture.contains("S/S number mis-match1")) << s.capture.all;
  Step ok(convertC24toC30, fixtureText("2.4"), "24cfdok");
  EXPECT_EQ(ok.result, 0);
  EXPECT_EQ(ok.line("   1  3"), "   1  3   0   0   0   1   0.000    50 293.15 0 Room -1 0 0 0 0 0 0");
  EXPECT_TRUE(ok.has("  23  1 0 0 0 0 0\n")) << ok.out;
  EXPECT_TRUE(ok.has("\n  1   1   1   0   0     1     0  0 0 0  0 0 0  0 0\n")) << ok.out;
}

/* ---- 2.2 to 2.3 ------------------------------------------------------------------------------ */

/* Four junctions: 1 a terminal (t 2) in the ambient (zone -1), 2 a plain junction, 3 a terminal
 * of type 3, 4 a terminal of type 1. Segment 1 joins terminals 1 and 3 (sllc 2), segment 2
 * the junction 2 and terminal 4 (sllc 0.001), segment 3 has ends 0 and 5 (no junction). */
static const char Ducts22[] =
    "4 ! duct junctions:\n"
    "   1 5 2 -1 3 0 0 0 0 1 1.5 2.5 0.5 293.15 0 10 0.6 90 0 0 0 0 23 4 5\n"
    "   2 0 0 1 7 0 0 0 0 1 3 3 1 293.15 0 9 9 9 0 0 0 0 23 0 0\n"
    "   3 0 3 1 0 0 0 0 0 1 4 4 1 293.15 0 0 0 0 0 0 0 0 23 0 0\n"
    "   4 0 1 1 0 0 0 0 0 1 5 5 1 293.15 0 0 0 0 0 0 0 0 23 0 0\n"
    "-999\n"
    "4 ! initial junction concentrations:\n   1 0\n   2 0\n   3 0\n   4 0\n-999\n"
    "3 ! duct segments:\n"
    "1 7 1 3 0 0 0 0 1 2 0.04 0.05 2 0 0\n"
    "2 0 2 4 0 0 0 0 1 1 0.02 0.02 0.001 0 0\n"
    "3 0 0 5 0 0 0 0 1 1 0.02 0.02 3 0 0\n"
    "-999";
// The three empty sections as one piece of text, exactly as they stand in the fixture, so that a
// single edit can swap them for Ducts22. Like that text it ends without a line end, which the
// fixture supplies.
static const char NoDucts22[] =
    "0 ! duct junctions:\n-999\n0 ! initial junction concentrations:\n-999\n0 ! duct segments:\n-999";

TEST(Upgrade22, TerminalsTakeAreaAndLossFromTheirSegments) {
  // A terminal takes half of what is left of its segment's loss. Segment 1 starts with 2: terminal
  // 1 gets 1, terminal 3 gets 0.5, and 0.5 stays with the segment. Segment 2 halves 0.001 to
  // 0.0005, but terminal 4 is given the least value, 0.001. Segment 3 has no terminal at its ends
  // and keeps its 3.
  Step s(convertC22toC23, fixtureText("2.2", {{NoDucts22, Ducts22}}), "22ducts");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 2.3 0");
  // Terminal 1: t 2 in zone -1 becomes t 3 with flags 0; first end of segment 1: area Ain 0.04,
  // loss max(0.001, 2/2) = 1; terminal 3 (flags 1) the second end: loss max(0.001, 1/2) = 0.5.
  EXPECT_TRUE(s.has(
      "   1  0 3  -1   0   0   0   0   1   1.500   2.500   0.500 293.15 0 23 0 0 0 0 T: 0 3 10 0.6 90 0 0.04 0.04 0 1 0 0.8 0 0 4 5\n"
      "   2  0 0   1   0   0   0   0   1   3.000   3.000   1.000 293.15 0 23 0 0 0 0\n"
      "   3  1 3   1   0   0   0   0   1   4.000   4.000   1.000 293.15 0 23 0 0 0 0 T: 0 0 0 0 0 0 0.04 0.04 0 0.5 0 0.8 0 0 0 0\n"
      "   4  0 1   1   0   0   0   0   1   5.000   5.000   1.000 293.15 0 23 0 0 0 0 T: 0 0 0 0 0 0 0.02 0.02 0 0.001 0 0.8 0 0 0 0\n"
      "-999\n4 ! initial junction concentrations:\n   1 0\n   2 0\n   3 0\n   4 0\n-999\n3 ! duct segments:\n"))
      << s.out;
  // Segment 1 keeps 2/4; segment 2 0.001/2; segment 3 (ends 0 and count+1) is written as read.
  EXPECT_TRUE(s.has("   1  0   1   3   0   0   0   0   1 2 0.04 0.05 0.5 0 0\n"
                    "   2  0   2   4   0   0   0   0   1 1 0.02 0.02 0.0005 0 0\n"
                    "   3  0   0   5   0   0   0   0   1 1 0.02 0.02 3 0 0\n-999\n"))
      << s.out;
}

TEST(Upgrade22, SensorsZonesSourcesAndOccupancyGainTheirNewFields) {
  // The fixture has no occupancy schedule, so one with two points is put in. Its record gains a 0
  // before the name and each point three coordinates of 0.000; the sensor gains three coordinates
  // and a 0 before its species.
  Step s(convertC22toC23,
         fixtureText("2.2", {{"0 ! occupancy schedules:\n-999",
                              "1 ! occupancy schedules:\n1 2 Office\noffice hours\n 00:00:00 0\n 12:00:00 1\n-999"}}),
         "22fields");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("zone 1 CO2 sensor\n 0 1 0 0.5 1 1 0   0.000   0.000   0.000 0 CO2\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("\n   1 35   0   0   0   1   0.000    50 293.15 0 Room 0 0 0 0 0 \n")) << s.out;
  EXPECT_TRUE(s.has("\n  1   1   1   0   0     1     0  0 0 0  0 0 0  0\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 ! occupancy schedules:\n1 2 0 Office\noffice hours\n"
                    " 00:00:00 0   0.000   0.000   0.000\n 12:00:00 1   0.000   0.000   0.000\n-999\n"))
      << s.out;
}

TEST(Upgrade22, SuperElementSubNodesKeepTheirInputLists) {
  // The super element's input list stands behind its last sub-node. The pas node has an empty data
  // line, which must be read and written as such, or the list would be taken for that node's data.
  // The list is rewritten in columns; the sum node's values are copied.
  Step s(convertC22toC23,
         fixtureText("2.2", {{"0 ! control super elements:\n-999",
                              "1 ! control super elements:\n  1   0   1   1   2   1 Super\nsuper element\n"
                              "2 ! sub-nodes:\n  1 sum   1 0 2   0   0 Sum1\nsum node\n2 3 4\n"
                              "  2 pas   2 0 1   0   0 Pass\npass node\n\n 1 2 3 4\n-999"}}),
         "22super");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("1 ! control super elements:\n! #   f  in out  nn  ni name\n"
                    "  1   0   1   1   2   1 Super\nsuper element\n2 ! sub-nodes:\n"
                    "! # typ seq f n  c1  c2  s# data\n  1 sum   1 0 2   0   0 Sum1\nsum node\n2 3 4\n"
                    "  2 pas   2 0 1   0   0 Pass\npass node\n\n   1   2   3   4\n-999\n"))
      << s.out;
}

/* ---- 2.3 to 2.4 ------------------------------------------------------------------------------ */

TEST(Upgrade23, RunControlLevelsAndZoneFlags) {
  Step s(convertC23toC24, fixtureText("2.3"), "23");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 2.4 0");
  EXPECT_EQ(s.line("     0      1     30"), "     0      1     30   1e-05   1e-06    0.75   0 50.00   0");
  EXPECT_TRUE(s.has("!...\n 0 0 0 0 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 0\n!valZ valD valC\n   0    0    0\n-999\n"))
      << s.out;
  EXPECT_TRUE(s.has("!icn col row  #\n  23  10  10   1\n   7  12  10  -1\n-999\n")) << s.out;   // kind 7
  // Flags 0x23 keep their five low bits (3); the colour -1 comes before the units.
  EXPECT_EQ(s.line("   1  3"), "   1  3   0   0   0   1   0.000    50 293.15 0 Room -1 0 0 0 0 0");
}

// axsAndData takes the place of the last 0 of the zone record, the axis, and may bring the data of
// a one-dimensional zone with it. written is the end of the converted line; the part before it is
// the same in all rows.
struct Zone1dCase {
  const char *name, *version, *axsAndData, *written;
};

class Upgrade23Zone1d : public ::testing::TestWithParam<Zone1dCase> {};

TEST_P(Upgrade23Zone1d, CoordinatesCompletedToSix) {
  const Zone1dCase &c = GetParam();
  Step s(convertC23toC24,
         fixtureText("2.3", {{"NorvelW 2.3 0", c.version}, {"0 Room 0 0 0 0 0", std::string("0 Room 0 0 0 0 ") + c.axsAndData}}),
         c.name);
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("   1  3"), std::string("   1  3   0   0   0   1   0.000    50 293.15 0 Room -1 0 0 0 0 ") + c.written);
}

// A plain 2.3 file gives two coordinates along its axis: axis 2 with 1.5 and 4.5 becomes the
// points (0, 1.5, 0) and (0, 4.5, 0), and axis 3 fills the third place. A 2.3a file already holds
// six, which are kept. Axis 4 does not exist and is written as 0 without data.
INSTANTIATE_TEST_SUITE_P(
    Axes, Upgrade23Zone1d,
    ::testing::Values(
        Zone1dCase{"PlainY", "NorvelW 2.3 0", "2 1D: 1.5 4.5 0.25 0.5 7 8",
                   "2 1D:   0.000   1.500   0.000   0.000   4.500   0.000 0.25 0.5 7 8"},
        Zone1dCase{"PlainZ", "NorvelW 2.3 0", "3 1D: 1.5 4.5 0.25 0.5 7 8",
                   "3 1D:   0.000   0.000   1.500   0.000   0.000   4.500 0.25 0.5 7 8"},
        Zone1dCase{"LetterA", "NorvelW 2.3a 0", "1 1D: 1 2 3 4 5 6 0.25 0.5 7 8",
                   "1 1D:   1.000   2.000   3.000   4.000   5.000   6.000 0.25 0.5 7 8"},
        Zone1dCase{"AxisFour", "NorvelW 2.3 0", "4", "0"}),
    [](const ::testing::TestParamInfo<Zone1dCase> &i) { return std::string(i.param.name); });

TEST(Upgrade23, FiltersGainBthruAndASubFilterCount) {
  Step s(convertC23toC24,
         fixtureText("2.3", {{"0 ! filter elements:\n-999",
                              "2 ! filter elements:\n1 cef 0.1 0.02 50 0 0 FltCef\nconstant\n  1\n  CO2 0.5\n"
                              "2 gf0 0.1 0.02 50 0 0 FltGf0\ngaseous\n 1\n  CO2 2\n 0 0.9\n 1 0.1\n-999"},
                             {"0 ! filters:\n-999", "1 ! filters:\n  1   2\n   0.2 1\n   CO2 0.001\n-999"}}),
         "23flt");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The gf0 species line gains a 0 between the name and the point count, so CO2 2 becomes CO2 0 2.
  // The two points behind it must still be read with the count 2.
  EXPECT_TRUE(s.has("2 gf0 0.1 0.02 50 0 0 FltGf0\ngaseous\n 1\n  CO2 0 2\n  0 0.9\n  1 0.1\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 ! filters:\n  1   2   1\n   0.2 1\n   CO2 0.001\n-999\n")) << s.out;
  Step spf(convertC23toC24,
           fixtureText("2.3", {{"0 ! filter elements:\n-999", "1 ! filter elements:\n1 spf 0.1 0.02 50 0 0 FltSup\nsuper\n-999"}}),
           "23spf");
  // The reader knows the kind spf, but this step does not accept it in a 2.3 file: it fails and
  // names the kind.
  EXPECT_EQ(spf.result, 1);
  EXPECT_TRUE(spf.capture.contains("Invalid filter element type spf")) << spf.capture.all;
}

/* ---- failures of a step ------------------------------------------------------------------------ */

struct FailCase {
  // One edit that a step must refuse. The converter is called directly on the fixture of the
  // version it reads, so the failure belongs to that step and not to another one of the chain.
  const char *name;
  PrjConverter step;
  const char *version;
  const char *find, *replace;
  const char *message;
};

class UpgradeStepFailure : public ::testing::TestWithParam<FailCase> {};

TEST_P(UpgradeStepFailure, IsACountedErrorAndTheStepFails) {
  const FailCase &c = GetParam();
  Step s(c.step, fixtureText(c.version, {{c.find, c.replace}}), c.name);
  EXPECT_EQ(s.result, 1) << s.out;
  // Two reports are wanted: the particular cause given in the row, and the general message that
  // the project could not be read.
  EXPECT_TRUE(s.capture.contains(c.message)) << s.capture.all;
  EXPECT_TRUE(s.capture.contains("Could not read project file")) << s.capture.all;
}

// 5000 characters, beyond the 4095 a line may have. The table keeps a bare pointer to the text, so
// the string must live as long as the program and be constructed before the table that uses it.
static const std::string LongUpgradeLine(5000, 'x');

// The rows spoil an end line (-998 for -999), a count (negative, or more records than the file
// could hold), a keyword, a number, or the length of a name. The names are one character over
// their limits: 16 for 15 and 32 for 31.
INSTANTIATE_TEST_SUITE_P(
    Steps, UpgradeStepFailure,
    ::testing::Values(
        FailCase{"JunctionsWithoutEnd22", convertC22toC23, "2.2", "0 ! duct junctions:\n-999",
                 "0 ! duct junctions:\n-998", "PRJ read error"},
        FailCase{"SegmentsWithoutEnd22", convertC22toC23, "2.2", "0 ! duct segments:\n-999",
                 "0 ! duct segments:\n-998", "PRJ read error"},
        FailCase{"NegativeJunctionCount22", convertC22toC23, "2.2", "0 ! duct junctions:",
                 "-3 ! duct junctions:", "Invalid duct junction count: -3"},
        FailCase{"CountBeyondFile22", convertC22toC23, "2.2", "0 ! duct segments:",
                 "30000 ! duct segments:", "Invalid duct segment count: 30000"},
        FailCase{"ControlKind22", convertC22toC23, "2.2", "  1 sns", "  1 ply", "Invalid control type ply"},
        FailCase{"BadValue33", convertC33toC34, "3.3", "!valZ valD valC\n   0", "!valZ valD valC\n   x",
                 "Bad short integer: x"},
        FailCase{"MissingEnd33", convertC33toC34, "3.3", "   1000   1\n-999", "   1000   1\n-998",
                 "PRJ read error; see LOG file"},
        FailCase{"LongName32", convertC32toC33, "3.2", "  23  1 0 0 0 0 0 0", "  23  1 0 0 0 0 0 1 SixteenCharName_ 1 2 3",
                 "path CFD name longer than 15 characters: SixteenCharName_"},
        FailCase{"LongZoneName24", convertC24toC30, "2.4", "0 Room -1", "0 RoomWithAVeryLongNameOfThirtyTwo -1",
                 "zone name longer than 31 characters"},
        FailCase{"LongSpeciesName31", convertC31toC32, "3.1", "0 0 0 0 0 CO2", "0 0 0 0 0 CarbonDioxideGas",
                 "species name longer than 15 characters: CarbonDioxideGas"},
        FailCase{"LongLine30", convertC30toC31, "3.0", "WPC description line", LongUpgradeLine.c_str(),
                 "Line longer than 4095 characters"},
        FailCase{"ElementKind30", convertC30toC31, "3.0", "plr_orfc", "plr_orfx", "Invalid element type 42"},
        FailCase{"ControlKind24", convertC24toC30, "2.4", "  1 sns", "  1 ply", "Invalid control type 42"},
        FailCase{"NegativeCount24", convertC24toC30, "2.4", "2 ! zones:", "-2 ! zones:", "Invalid zone count: -2"},
        FailCase{"NegativePathCount21", convertC21toC22, "2.1", "3 ! flow paths:", "-3 ! flow paths:",
                 "Invalid flow path count: -3"},
        FailCase{"CountBeyondFile32", convertC32toC33, "3.2", "3 ! flow paths:", "2000000000 ! flow paths:",
                 "Invalid flow path count: 2000000000"}),
    [](const ::testing::TestParamInfo<FailCase> &i) { return std::string(i.param.name); });

TEST(UpgradeStepFiles, MissingInputUncreatableOutputAndNoMagic) {
  ReportCapture capture;
  std::string in = writeScratchFile("upg-files-in.prj", fixtureText("3.3"));
  std::string missing = testScratchPath("upg-files-missing.prj");
  std::string out = testScratchPath("upg-files-out.prj");
  std::string noFolder = testScratchPath("no-such-folder/out.prj");
  // Each of these converters is run twice, once on an input that does not exist and once with an
  // output in a folder that does not exist. Both must give 1, the same code as a record that
  // cannot be read.
  for (PrjConverter step : {convertC24toC30, convertC30toC31, convertC31toC32, convertC32toC33, convertC33toC34}) {
    errorReport(-2, __FILE__, __LINE__, "");
    EXPECT_EQ(step(missing.c_str(), out.c_str()), 1);
    EXPECT_EQ(step(in.c_str(), noFolder.c_str()), 1);
  }
  EXPECT_TRUE(capture.contains("Could not open file ")) << capture.all;
  EXPECT_TRUE(capture.contains("Could not find save flags: ")) << capture.all;
  EXPECT_TRUE(capture.contains("Could not open temporary file: ")) << capture.all;
  // The magic lacks its last letter, Norvel for NorvelW, while the version and flag behind it look
  // right.
  std::string bad = writeScratchFile("upg-files-bad.prj", "Norvel 3.3 0\nnot a project\n");
  EXPECT_EQ(convertC33toC34(bad.c_str(), out.c_str()), 1);
  EXPECT_TRUE(capture.contains("Not a NorvelW file")) << capture.all;
  // After a failure the shared input stream must be closed again, or the next file would be opened
  // while the old one is still in use.
  EXPECT_FALSE(nxtIsOpen());
}

/* ---- the editor's reader on an old file ------------------------------------------------------- */

/* The user's folder keeps the old file as it was and gets nothing beside it: the file read
 * (the converted one) is kept as PROJECT.BKP in the data folder only. */
TEST(UpgradeRead, AnOldProjectIsReadConvertedAndBackedUpInTheDataFolderOnly) {
  Folders f("read");
  const std::string v30 = readFileBytes(fixturePath("upgrade-3.0.prj"));
  writeFileBytes(f.project + "house.prj", v30);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  // The reader runs the upgrade itself. It puts the converted project into the data folder as
  // PROJECT.TMP and then reads that one.
  ASSERT_EQ(readPrjFile((f.project + "house.prj").c_str()), 0) << capture.all;
  EXPECT_EQ(ProjectConverted, 1);
  // The name is taken from the file the user opened, not from PROJECT.TMP, which is what was read
  // in the end.
  EXPECT_STREQ(ProjectName, "house");
  EXPECT_EQ(ZnLst.count, 2);
  std::string converted = readFileBytes(f.data + "PROJECT.TMP");
  // Seventeen characters, so the echo flag 0 is compared as well.
  EXPECT_EQ(converted.compare(0, 17, "NorvelW 3.4.0.0 0"), 0);
  EXPECT_EQ(readFileBytes(f.data + "PROJECT.BKP"), converted);
  EXPECT_EQ(listing(f.project).size(), 1u);   // no "house_3.0.bkp"
  EXPECT_EQ(readFileBytes(f.project + "house.prj"), v30);
  resetPrjData();
}

/* ---- 2.1 to 2.2 -------------------------------------------------------------------------------- */

/* A section converter alone on a text standing before its section: the output text. */
static std::string runAlone(int (*convert)(FILE *), const std::string &text, const std::string &tag,
                            int *result = nullptr) {
  // The stream stands at the end of the line before the section, as inside a step.
  std::string in = writeScratchFile(testCaseFileName("alone-in-" + tag, ".prj"), "-999\n" + text);
  std::string outPath = testScratchPath(testCaseFileName("alone-out-" + tag, ".prj"));
  errorReport(-2, __FILE__, __LINE__, "");
  // The converter runs here without its step, so the limit for record counts is set by hand. Like
  // the limits checked in the failure table it goes by the size of the text.
  prjCountLimit = (int32_t)text.size();
  EXPECT_EQ(nxtOpen(in.c_str(), __FILE__, __LINE__), 0);
  FILE *out = fopen(outPath.c_str(), "w");
  // For the converters tested this way the return value is the number of records, such as 2 for
  // two species; the caller gets it through result when it asks for it.
  int r = convert(out);
  if (result) *result = r;
  // Closed before the text is read back, so that buffered output has reached the file.
  fclose(out);
  if (nxtIsOpen()) nxtClose();
  return readTextFile(outPath);
}

// The value behind the element is the filter: 0 for segment 1, filter element 2 for segment 2. The
// step has to replace it by the number of a filter in the list it creates.
static const char Ducts21[] =
    "2 ! duct segments:\n"
    "1 0 1 2 1 0 0 0 1 2 0.04 0.04 1 0 0\n"
    "2 0 2 3 1 2 0 0 1 2 0.04 0.04 1 0 0\n-999";

TEST(Upgrade21, OneFilterPerFilteredPathAndSegment) {
  Step s(convertC21toC22,
         fixtureText("2.1", {{"   1    1   1  -1   1   1", "   1    1   1  -1   1   2"},
                             {"   3    1   2  -1   1   0", "   3    1   2  -1   1   5"},
                             {"0 ! duct segments:\n-999", Ducts21}}),
         "21filters");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 2.2 0");
  // Paths 1 and 3 (elements 2 and 5), then segment 2 (element 2): filters 1, 2, 3.
  EXPECT_TRUE(s.has("-999\n3 ! filters:\n  1   2 0 0\n  2   5 0 0\n  3   2 0 0\n-999\n")) << s.out;
  // Index 5 is the filter number, after the path number, flags, two zones and element. Paths 1 and
  // 3 point at filters 1 and 2, numbered in the order of the paths; path 2 had no filter and stays
  // at 0.
  EXPECT_EQ(numbers(s.line("   1  1   1  -1")).at(5), 1);
  EXPECT_EQ(numbers(s.line("   2  0   1   2")).at(5), 0);
  EXPECT_EQ(numbers(s.line("   3  1   2  -1")).at(5), 2);
  EXPECT_TRUE(s.has("   1  0   1   2   1   0   0   0   1 2 0.04 0.04 1 0 0\n"
                    "   2  0   2   3   1   3   0   0   1 2 0.04 0.04 1 0 0\n-999\n"))
      << s.out;
  // The old element became a constant-efficiency element; species gained Dm 2e-5.
  EXPECT_TRUE(s.has("1 ! filter elements:\n1 cef 1 0.1 100 0 0 Carbon\nactivated carbon\n  1\n CO2 0.25\n-999\n"))
      << s.out;
  EXPECT_TRUE(s.has("  1 1 0  44.0098  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  6.0000e-04 "
                    "1000.000 0 0 0 0 0 CO2\n"))
      << s.out;
  EXPECT_TRUE(s.has("1 ! flow elements:\n! flow elements:\n1 23 plr_orfc Orifice\n")) << s.out;
  EXPECT_TRUE(s.has("0 ! duct elements:\n! duct elements:\n-999\n0 ! control super elements:\n-999\n")) << s.out;
}

TEST(Upgrade21, RunControlSolverLinesAndTheDialogFlag) {
  Step s(convertC21toC22,
         fixtureText("2.1", {{"   1    1   1  -1   1   1", "   1    1   1  -1   1   0"},
                             {"        1    1000   1e-06      1", "        1    1000   1e-06      3"},
                             {" 6 7 8 9 10 11 0\n", " 6 7 8 9 10 11 31\n"}}),
         "21run");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The first edit takes away the one filter reference of the fixture. The section is written all
  // the same, as a count of 0 and its end line.
  EXPECT_TRUE(s.has("0 ! filters:\n-999\n")) << s.out;
  // rs (3, the old afrseq) moves behind slae and into the three solver lines.
  EXPECT_EQ(s.line("      1   3"), "      1   3   1000   1e-06      1    1");
  EXPECT_EQ(numbers(s.line("          0   3  100")).size(), 8u) << s.out;
  EXPECT_NE(s.line("          1   3  100"), "") << s.out;
  EXPECT_EQ(s.line("     0    3"), "     0    3     0    0.100     0    0");
  // The last flag (31) becomes doDlg and is cleared.
  EXPECT_EQ(s.line("   1    31"), "   1    31      0      0      0");
  EXPECT_TRUE(s.has("\n 0 0 0 0 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 0\n-999\n")) << s.out;
}

TEST(Upgrade21, SpeciesAndFilterElementConvertersWorkAlone) {
  int n = -1;
  std::string sp = runAlone(cnv22Species,
                            "2 ! contaminants:\n 1 2\n2 ! species:\n"
                            "1 1 0 28.96 0 0 0 0 1000 2 0 0 Air\nair\n"
                            "2 0 0 44 1e-6 1000 0.5 0 1000 0 0 0 Dust\ndust\n-999\n",
                            "sp22", &n);
  EXPECT_EQ(n, 2);
  // Both species get the same Dm of 2.0000e-05, the gas and the one with a diameter alike, and the
  // list of unit indices grows from three to five with zeros at its end.
  EXPECT_EQ(sp, "2 ! contaminants:\n  1 2\n2 ! species:\n"
                "! # s t   molwt    mdiam       edens       decay       Dm          CCdef        Cp    u...  name\n"
                "  1 1 0  28.9600  0.0000e+00  0.0000e+00  0.0000e+00  2.0000e-05  0.0000e+00 1000.000 2 0 0 0 0 Air\nair\n"
                "  2 0 0  44.0000  1.0000e-06  1.0000e+03  5.0000e-01  2.0000e-05  0.0000e+00 1000.000 0 0 0 0 0 Dust\n"
                "dust\n-999\n");
  std::string fe = runAlone(cnv22FilterElements, "2 ! filter elements:\n1 0 None\nnothing\n2 2 Two\ntwo species\n"
                                                 "Air 0.1\nDust 0.9\n-999\n",
                            "fe22");
  // The old record holds just number, species count and name; the kind cef and the values 1 0.1
  // 100 0 0 are put in the same for both elements. A count of 0 is written on its line with no
  // species behind it.
  EXPECT_EQ(fe, "2 ! filter elements:\n1 cef 1 0.1 100 0 0 None\nnothing\n  0\n"
                "2 cef 1 0.1 100 0 0 Two\ntwo species\n  2\n Air 0.1\n Dust 0.9\n-999\n");
}

TEST(Upgrade21, PassesThatDifferInTheirCountsConvertNoRecord) {
  // A filter element description the first pass takes for an end line leaves that pass a
  // section behind: it finds 0 paths (in the empty zone concentrations) where the second
  // pass finds 3; no path record may then be read against the first pass's filter list.
  Step s(convertC21toC22,
         fixtureText("2.1", {{"activated carbon", "-999 activated carbon"},
                             {"2 ! initial zone concentrations:\n   1  6.000e-04\n   2  6.000e-04\n",
                              "0 ! initial zone concentrations:\n"}}),
         "21differ");
  EXPECT_EQ(s.result, 1);
  EXPECT_TRUE(s.capture.contains("Different numbers of paths")) << s.capture.all;
  EXPECT_TRUE(s.capture.contains("Could not read project file")) << s.capture.all;
  // The difference is noticed before the section is begun, so not even its count line may be in
  // the output.
  EXPECT_FALSE(s.has("3 ! flow paths:")) << s.out;
}

/* ---- 2.0 to 2.1 -------------------------------------------------------------------------------- */

struct PathFlagCase {
  const char *name;
  int old, written;
};

class Upgrade20PathFlags : public ::testing::TestWithParam<PathFlagCase> {};

TEST_P(Upgrade20PathFlags, BitZeroStaysTheOthersMoveUpTwo) {
  const PathFlagCase &c = GetParam();
  Step s(convertC20toC21,
         fixtureText("2.0", {{"   2  0   1   2   1   0   0   0   0   0   1   2.000 1 0 0 0 0 0 0  23  2 0 0 0",
                              "   2 " + std::to_string(c.old) +
                                  "   1   2   1   0   0   0   0   0   1   2.000 1 0 0 0 0 0 0  23  2 3 4 5"}}),
         c.name);
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // X and Y 0 before relHt; a unit index 0 in second place.
  char expected[200];
  // Besides the flags, the expected line shows that the list 3 4 5 at the end becomes 3 0 4 5, so
  // the last two values must not slip into each other's place.
  snprintf(expected, sizeof expected,
           "   2 %2d   1   2   1   0   0   0   0   0   1   0.000   0.000   2.000 1 0 0 0 0 0 0  23  2 3 0 4 5",
           c.written);
  EXPECT_TRUE(s.has(std::string(expected) + "\n")) << s.out;
}

// Bit 1 (2) becomes bit 3 (8) and bit 2 (4) becomes bit 4 (16). So 3 = 1 + 2 gives 1 + 8 = 9, and
// 6 = 2 + 4 gives 8 + 16 = 24.
INSTANTIATE_TEST_SUITE_P(Flags, Upgrade20PathFlags,
                         ::testing::Values(PathFlagCase{"One", 1, 1}, PathFlagCase{"Two", 2, 8},
                                           PathFlagCase{"Three", 3, 9}, PathFlagCase{"Six", 6, 24}),
                         [](const ::testing::TestParamInfo<PathFlagCase> &i) { return std::string(i.param.name); });

TEST(Upgrade20, RunControlLinesSpeciesAndJunctions) {
  // The fixture has no junctions, so one is put in. Its icon 279 is 256 + 23, which is what makes
  // the cut to eight bits visible as 23.
  Step s(convertC20toC21,
         fixtureText("2.0", {{"0 ! duct junctions:\n-999",
                              "1 ! duct junctions:\n   1  0 1  -1   0   1   0   0   0   1 0.5 293.15 0 0.6 0 90 1 2 3 279 4 5\n-999"}}),
         "20");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 2.1 0");
  EXPECT_TRUE(s.has("null ! no weather file\nnull ! no contaminant file\nnull ! no continuous values file\n"
                    "null ! no discrete values file\nnull ! no WPC file\nnull ! no EWC file\nWPC description\n"
                    "!  Xref    Yref    Zref   angle u\n   0.000   0.000   0.000   0.00 0\n"
                    "! epsP epsS  tShift  dStart  dEnd wp mf\n  0.01 0.01 00:00:00    1/1   1/1  0  0\n"
                    "! latd  longtd"))
      << s.out;
  EXPECT_EQ(s.line("        1"), "        1    1000   1e-06      1       1    1");
  EXPECT_TRUE(s.has("!sim_vt tsdens relax tsmaxi\n     0      0   0.75     1\n")) << s.out;
  EXPECT_TRUE(s.has("!... _doDlg\n 0 0 0 0 0 0 0 3 4 5 1 1 0 0 6 7 8 9 10 11 0\n-999\n")) << s.out;
  // Species: mdiam 0 and edens 0 after molwt, two more unit indices 0.
  EXPECT_TRUE(s.has("  1 1 0  44.0098  0.0000e+00  0.0000e+00  0.0000e+00  6.0000e-04 1000.000 0 0 0 CO2\n"))
      << s.out;
  // The junction: X 0, Y 0, a unit index 0 in second place, the icon (279) cut to 8 bits.
  EXPECT_TRUE(s.has("   1  0 1  -1   0   1   0   0   0   1   0.000   0.000   0.500 293.15 0 0.6 0 90 1 0 2 3 23 4 5\n"))
      << s.out;
}

TEST(Upgrade20, SpeciesConverterWorksAlone) {
  int n = -1;
  std::string sp = runAlone(cnv21Species, "1 ! contaminants:\n 1\n1 ! species:\n1 1 0 28.96 0 0 1000 2 Air\nair\n-999\n",
                            "sp21", &n);
  EXPECT_EQ(n, 1);
  // The old record has five values between the name's number fields and its end that must move
  // apart: two zeros go in behind 28.9600, and the single unit index 2 is filled up to 2 0 0.
  EXPECT_EQ(sp, "1 ! contaminants:\n  1\n1 ! species:\n"
                "! # s t   molwt    mdiam       edens       decay       CCdef        Cp    u...  name\n"
                "  1 1 0  28.9600  0.0000e+00  0.0000e+00  0.0000e+00  0.0000e+00 1000.000 2 0 0 Air\nair\n-999\n");
}

/* ---- 1.0 to 2.0 -------------------------------------------------------------------------------- */

/* A small 1.0 project, section by section (each a count line, records and its end line). */
struct Project10 {
  // The revision, last on the second line of the file. It changes the layout: with 1 there is no
  // line for the wind pressure test, and, as the junction test shows, 2 and 3 differ in whether
  // junctions carry concentrations.
  std::string R = "1";
  std::string location = "40 75 0 5 0 0 0 2";
  // Three days of the year, their three times, the calculation step and the listing step in
  // seconds, and a last time. The values 1 1 2 are written as Jan01, Jan01 and Jan02, and 300 and
  // 3600 as 00:05:00 and 01:00:00.
  std::string dates = "1 1 2 00:00:00 00:00:00 00:00:00 300 3600 01:00:00";
  std::string species = "0\n-999\n";
  std::string levels = "1\n1 0 3 0 0 0 Grnd\n-999\n";
  // Empty sections by default, so a test fills in the ones it is about. Sections depend on each
  // other: with species present a zone needs a row of concentrations, and a path needs its zone
  // and element to exist.
  std::string days = "0\n-999\n", weeks = "0\n-999\n", winds = "0\n-999\n", reactions = "0\n-999\n",
              filters = "0\n-999\n", ssElements = "0\n-999\n", flowElements = "0\n-999\n",
              ductElements = "0\n-999\n", ahs = "0\n-999\n", zones = "0\n-999\n", paths = "0\n-999\n",
              junctions = "0\n-999\n", ducts = "0\n-999\n", sources = "0\n-999\n", occupancy = "0\n-999\n",
              exposures = "0\n-999\n", notes = "0\n-999\n";
  // Joins the parts in the order of the file. The 1.0 text has no section names, so a section is
  // known by its place alone and the order here must not be changed.
  std::string text() const {
    std::string wind = R == "1" ? "" : "293.15 2 101325 0 4 0 270 0 1\n";
    // Revision 1 has no line for the wind pressure test; for the others one with a wind of 4 from
    // 270 degrees is put in, so that it can be told from the calm steady weather above it.
    return "A first-version project\n5 58 66 0 0 " + R + "\n293.15 2 0 10 0 0.6 0.28\n-999\n" +
           "293.15 2 101325 0 0 0 0 0 1\n" + wind + location + "\n" +
           "283.15 0 0 0 0 0 0 0 0 0 0 0\n1 0 1 1000 1e-06 30 0.75 1e-05 1e-06 0 1\n"
           "0 0 100 1.1 1e-04 1e-15 30 1.25 1e-04 1e-15 0\n" +
           dates + "\n" +
           "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n-999\n" + species + levels +
           days + weeks + winds + reactions + filters + ssElements + flowElements + ductElements + ahs + zones +
           paths + junctions + ducts + sources + occupancy + exposures + notes;
  }
};

// Not in name order on purpose: the 1.0 numbers 1, 2 and 3 become 3, 2 and 1 once sorted, so a
// reference that was not renumbered shows up under the wrong name.
static const char ThreeSpecies[] = "3\nxylene 106.17 0 0 0\nco2 44.01 0 6e-4 0\nRadon 222 2.1e-6 0 0\n-999\n";

TEST(Upgrade10, SpeciesSortedByNameAndConcentrationsUnderTheirHeads) {
  Project10 p;
  p.species = ThreeSpecies;
  // The zone name is followed by its level number, and the row 1 2 3 below gives one concentration
  // for each species in the order of the 1.0 file.
  p.zones = "1\n1 0x17 0 293.15 0 50 0 0 0 0 0 Room 1\n1 2 3\n-999\n";
  Step s(convertC10toC20, p.text(), "10sort");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_EQ(s.line("NorvelW"), "NorvelW 2.0 0");
  EXPECT_TRUE(s.has("3 ! contaminants:\n   1 2 3\n3 ! species:\n")) << s.out;
  // ctmOrd 3 2 1: upper-case letters sort first; s 1, t 0, Cp 1000 and an empty description.
  EXPECT_TRUE(s.has("  1 1 0 222.0000  2.1000e-06  0.0000e+00 1000.000 0 Radon\n\n"
                    "  2 1 0  44.0100  0.0000e+00  6.0000e-04 1000.000 0 co2\n\n"
                    "  3 1 0 106.1700  0.0000e+00  0.0000e+00 1000.000 0 xylene\n\n-999\n"))
      << s.out;
  // Zone flags 0x17 keep bits 0, 1 and 3 (3); the row 1 2 3 in 1.0 order is 3 2 1 in 2.0 order.
  EXPECT_EQ(s.line("   1  3"), "   1  3   0   0   0   1   0.000    50 293.15       0 Room 0 0 0 0");
  EXPECT_TRUE(s.has("3 ! initial concentrations:\n! Z#      Radon        co2     xylene\n"
                    "   1  3.000e+00  2.000e+00  1.000e+00\n-999\n"))
      << s.out;
}

TEST(Upgrade10, EqualNamesKeepTheirOrder) {
  Project10 p;
  p.species = "3\nb 1 0 0 0\na 2 0 0 0\nb 3 0 0 0\n-999\n";
  // Species a is the second of the file and comes first when sorted, so the row 1 2 3 is written
  // as 2 1 3. The two species called b keep the order 1 and 3 between them.
  p.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n1 2 3\n-999\n";
  Step s(convertC10toC20, p.text(), "10equal");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("   1  2.000e+00  1.000e+00  3.000e+00\n")) << s.out;
  EXPECT_EQ(numbers(s.line("  2 1 0")).at(3), 1);   // the first b (molwt 1) comes first
}

TEST(Upgrade10, RunControlWeatherLocationAndDates) {
  Project10 p;
  p.location = "40 77 0 5 120 0 0 2";
  Step s(convertC10toC20, p.text(), "10run");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // R 1: the wind pressure test repeats the steady weather; rh 0.5 on both.
  EXPECT_EQ(s.line("293.150 101325.0  0.000"), "293.150 101325.0  0.000   0.0 0.500 1 2 0 0 0 ! steady simulation");
  EXPECT_TRUE(s.has("293.150 101325.0  0.000   0.0 0.500 1 2 0 0 0 ! wind pressure test\nnull ! no weather file\n"
                    "null ! no contaminant file\n"))
      << s.out;
  // Longitude 77 and time zone 5 are written with their signs turned round, -77 and -5; the
  // altitude 120 goes through, and 283.15 is taken from the line that follows the location.
  EXPECT_EQ(s.line(" 40.00"), " 40.00  -77.00  -5.00   120 283.15 0 2");
  EXPECT_EQ(s.line("     0      1     30"), "     0      1     30   1e-05   1e-06    0.75   0");
  EXPECT_EQ(s.line("        1"), "        1    1000   1e-06      1       1    1");
  EXPECT_EQ(s.line("     0           30"), "     0           30  1.00e-04  1.00e-15 1.250         0 ! (cyclic)");
  EXPECT_EQ(s.line("            0   100"), "            0   100  1.00e-04  1.00e-15 1.100 1.000   0 ! (non-trace)");
  EXPECT_TRUE(s.has("!sim_vt tsdens relax tsmaxi\n     0      0   0.75    20\n")) << s.out;
  EXPECT_TRUE(s.has("  Jan01 00:00:00  Jan01 00:00:00  Jan02 00:00:00  00:05:00 01:00:00 01:00:00\n"
                    "!restart  date  time\n      0  Jan01 00:00:00\n"))
      << s.out;
  // Flag 31 is set whatever the file held.
  EXPECT_TRUE(s.has("\n 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n-999\n")) << s.out;
  Project10 r2;
  r2.R = "2";
  // With revision 2 the file has its own line for the wind pressure test, and its wind of 4.000
  // and 270.0 must be written in place of a copy of the steady weather.
  Step w(convertC10toC20, r2.text(), "10wind");
  EXPECT_EQ(w.line("293.150 101325.0  4.000"), "293.150 101325.0  4.000 270.0 0.500 1 2 0 0 0 ! wind pressure test");
}

struct Path10Case {
  const char *name, *path, *written;
};

class Upgrade10Paths : public ::testing::TestWithParam<Path10Case> {};

TEST_P(Upgrade10Paths, ValuesSplitByTheWindProfile) {
  const Path10Case &c = GetParam();
  Project10 p;
  // The path names zone 1, element 1 and, in one row, wind profile 1, so these are supplied here
  // together with the path.
  p.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n-999\n";
  p.winds = "1\n1 2 0 Wall\nwall\n0 0.6\n180 -0.3\n-999\n";
  p.flowElements = "1\n1 23 plr_orfc Orifice\norifice\n 1e-07 0.00848528 0.5 0.01 0.5 0.6 30 0 0\n-999\n";
  p.paths = std::string("1\n") + c.path + "\n-999\n";
  Step s(convertC10toC20, p.text(), c.name);
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The first sixteen characters of the expected line, from the number to the second zone, serve
  // to find it in the output; then the whole line is compared.
  EXPECT_EQ(s.line(std::string(c.written).substr(0, 16)), c.written) << s.out;
}

// The same 2.5 and 0.3 land in different fields. Without a wind profile they are written as the
// first and fourth values behind the multiplier, with a profile as the second and third. The first
// row also shows the flags cut from 0x3FF (1023) to 511.
INSTANTIATE_TEST_SUITE_P(
    Split, Upgrade10Paths,
    ::testing::Values(
        // P# f n# m# e# f# w# s# a# mult relHt A B Xmax Xmin icn dir u u u l#
        Path10Case{"NoProfile", "1 0x3FF 1 -1 1 0 0 0 0 1 1.5 2.5 0.3 0 0 23 1 0 0 0 1",
                   "   1 511   1  -1   1   0   0   0   0   0   1   1.500 1 2.5 0 0 0.3 0 0  23  1 0 0 0"},
        Path10Case{"Profile", "1 1 1 -1 1 0 1 0 0 1 1.5 2.5 0.3 0 0 23 1 0 0 0 1",
                   "   1  1   1  -1   1   0   1   0   0   0   1   1.500 1 0 2.5 0.3 0 0 0  23  1 0 0 0"}),
    [](const ::testing::TestParamInfo<Path10Case> &i) { return std::string(i.param.name); });

TEST(Upgrade10, JunctionConcentrationsFollowTheRevision) {
  Project10 p;
  p.species = "2\nCO2 44 0 0 0\nAr 40 0 0 0\n-999\n";
  p.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n0 0\n-999\n";
  // J# f t relHt T0 P0 A wazm z# w# dct l# and six values
  std::string jct = "1\n1 0 0 1 293.15 0 0 0 1 0 0 1 0 0 0 23 0 0\n";
  // In revision 2 a junction has no row of concentrations, so zeros are written. In revision 3 the
  // row 0.5 0.25 follows, in the file's order CO2, Ar, and comes out as 0.25 0.5 under the sorted
  // names.
  p.R = "2";
  p.junctions = jct + "-999\n";
  Step r2(convertC10toC20, p.text(), "10r2");
  EXPECT_EQ(r2.result, 0) << r2.capture.all;
  EXPECT_TRUE(r2.has("-999\n2 ! initial concentrations:\n! J#         Ar        CO2\n"
                     "   1  0.000e+00  0.000e+00\n-999\n"))
      << r2.out;
  p.R = "3";
  p.junctions = jct + "0.5 0.25\n-999\n";
  Step r3(convertC10toC20, p.text(), "10r3");
  EXPECT_EQ(r3.result, 0) << r3.capture.all;
  EXPECT_TRUE(r3.has("! J#         Ar        CO2\n   1  2.500e-01  5.000e-01\n-999\n")) << r3.out;
  EXPECT_EQ(r3.line("   1  0 0"), "   1  0 0   1   0   0   0   0   0   1   1.000 293.15 0 0 0 0 0 0 0 23 0 0");
  // Without species both concentration sections are empty.
  Project10 none;
  // Without species the zone record has no row of concentrations behind it, unlike p.zones above.
  none.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n-999\n";
  none.junctions = "1\n1 0 0 1 293.15 0 0 0 1 0 0 1 0 0 0 23 0 0\n-999\n";
  Step s0(convertC10toC20, none.text(), "10none");
  EXPECT_EQ(s0.result, 0) << s0.capture.all;
  EXPECT_TRUE(s0.has("0 ! contaminants:\n0 ! species:\n-999\n")) << s0.out;
  EXPECT_TRUE(s0.has("-999\n0 ! initial concentrations:\n-999\n0 ! flow paths:")) << s0.out;
  EXPECT_TRUE(s0.has("-999\n0 ! initial concentrations:\n-999\n0 ! duct segments:")) << s0.out;
}

TEST(Upgrade10, ReactionsFiltersSourcesAndExposuresNameTheirSpecies) {
  Project10 p;
  p.species = ThreeSpecies;
  // Three species make a matrix of three rows with three coefficients. The one that is not 0
  // becomes a term with the names of both species, and the count of terms goes into the reaction's
  // record.
  p.reactions = "1\n1 Rxn\nco2 to xylene\n0 0 0\n1e-05 0 0\n0 0 0\n-999\n";
  // One efficiency for each species in the file's order. The 0 of xylene is left out, so two named
  // entries remain and the filter's record says 2.
  p.filters = "1\n1 Carbon\ncarbon\n0 0.5 0.25\n-999\n";
  p.ssElements = "1\n1 2 ccf Src\nsource\n 1e-06 0 0 0\n-999\n";
  p.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n0 0 0\n-999\n";
  p.sources = "1\n1 1 1 0 2 0\n-999\n";
  // Behind the twelve schedule numbers comes one generator line for each species. Lines without a
  // rate are left out, and the count 1 goes into the exposure's record.
  p.exposures = "1\n1 0 0 1 70 1.2 0 0\none person\n0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0\n0.5 0 3\n0 0 0\n-999\n";
  Step s(convertC10toC20, p.text(), "10names");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // Row 2, column 1: 1.0 species 2 (co2) and 1 (xylene).
  EXPECT_TRUE(s.has("1 ! kinetic reactions:\n1 1 Rxn\nco2 to xylene\n co2 xylene 1e-05\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 ! filters:\n1 2 Carbon\ncarbon\n co2 0.5\n Radon 0.25\n-999\n")) << s.out;
  // Species index 2 (from 0) is the third 1.0 species.
  EXPECT_TRUE(s.has("1 ! source/sink elements:\n1 Radon ccf Src\nsource\n 1e-06 0 0 0\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 ! source/sinks:\n! #  z#  e#  s#  c#  mult  CC0\n  1   1   1   0   0 2 0\n-999\n")) << s.out;
  // Rates 0, 0.5, 0: one generator, for the second species.
  EXPECT_TRUE(s.has("1 ! exposures:\n1 0 1 1 70 0 1.2 0 0\none person\n 0 0 0 0 0 0 0 0 0 0 0 0 ! occ. schd\n"
                    " co2 0 0.5 3 ! occ. gen\n-999\n"))
      << s.out;
}

TEST(Upgrade10, ElevenSpeciesKeepTheEleventh) {
  Step s(convertC10toC20, fixtureText("1.0"), "10eleven");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has(" CO2 0 5e-06 0 ! occ. gen\n Toluene 1 1e-06 0 ! occ. gen\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 2 Carbon\nactivated carbon\n CO2 0.5\n Toluene 0.25\n-999\n")) << s.out;
  // The count is zones times species, 2 x 11 = 22, not the number of rows. The names in the
  // heading are in sorted order, the order the columns below must follow.
  EXPECT_TRUE(s.has("22 ! initial concentrations:\n! Z#         CO        CO2        H2O       HCHO        NH3"
                    "        NO2         O3      Radon        SF6    Toluene     xylene\n"))
      << s.out;
  EXPECT_TRUE(s.has(" CO2 xylene 1e-05\n")) << s.out;
  // The flow element comments are dropped, the records kept.
  EXPECT_TRUE(s.has("1 ! flow|duct elements:\n1 23 plr_orfc Orifice\norifice area 0.01 m2\n"
                    " 1e-07 0.00848528 0.5 0.01 0.5 0.6 30 0 0\n-999\n0 ! flow|duct elements:\n-999\n"
                    "0 ! control nodes:\n-999\n"))
      << s.out;
}

TEST(Upgrade10, LevelsDuctsAndOccupancy) {
  Project10 p;
  p.levels = "2\n1 0 3 0 0 1 Grnd\n23 10 10 1\n2 3 3 0 0 0 Up\n-999\n";
  p.zones = "1\n1 0 0 293.15 0 50 0 0 0 0 0 Room 1\n-999\n";
  p.junctions = "2\n1 0 0 1 293.15 0 0 0 1 0 0 1 0 0 0 23 0 0\n2 0 0 1 293.15 0 0 0 1 0 0 1 0 0 0 23 0 0\n-999\n";
  // roughness, loss, unit; the duct trailer (diameter, perimeter, area .., units)
  p.ductElements = "1\n1 23 dct_dwc Duct\nduct\n 0.0001 0 0\n 0.1 0.314 0.00785 0 0 0 0 0\n 0 0 0 0 0 0 0 0\n-999\n";
  // D# f n# m# e# s# f# dir len Ain Aout sllc u u
  p.ducts = "1\n1 0 1 2 1 0 0 257 3 0.04 0.04 0.5 0 0\n-999\n";
  p.occupancy = "1\n1 2 Office\noffice\n08:00:00 1\n17:00:00 -1\n-999\n";
  Step s(convertC10toC20, p.text(), "10ducts");
  // The first level has one icon and the second none; the heading for icons is written for both,
  // and the count tells how many lines follow it.
  EXPECT_EQ(s.result, 0) << s.capture.all;
  EXPECT_TRUE(s.has("2 ! levels plus icon data:\n! #  refHt   delHt  ni  u  name\n"
                    "  1   0.000   3.000 1 0 0 Grnd\n!icn col row  #\n  23  10  10   1\n"
                    "  2   3.000   3.000 0 0 0 Up\n!icn col row  #\n-999\n"))
      << s.out;
  EXPECT_TRUE(s.has("   1  0   1   2   1   0   0   0   1 3 0.04 0.04 0.5 0 0\n-999\n")) << s.out;
  EXPECT_TRUE(s.has("1 ! occupancy schedules:\n1 2 Office\noffice\n 08:00:00 1\n 17:00:00 -1\n-999\n")) << s.out;
}

TEST(Upgrade10, SingleSectionConvertersWorkAlone) {
  int n = -1;
  // The time "0" is written out as 00:00:00. The third value behind the point count, 7, is not a
  // unit type that is kept: 1 is written, while the 3 behind it stays.
  std::string days = runAlone(cnv20DaySchedules, "1\n1 2 0 7 3 Office\noffice hours\n0 0\n12:00:00 1\n-999\n",
                              "days10", &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(days, "1 ! day-schedules:\n! # npts shap utyp ucnv name\n  1    2    0    1    3 Office\noffice hours\n"
                  " 00:00:00 0\n 12:00:00 1\n-999\n");
  // Day schedule 0 is no schedule: reported and written all the same.
  ReportCapture capture;
  // This converter also needs the number of day schedules, 2 here, to check the numbers in the
  // week. The lambda supplies it; as it captures nothing it can be passed as the plain function
  // pointer that runAlone() takes.
  std::string weeks = runAlone([](FILE *out) { return cnv20WeekSchedules(out, 2); },
                               "1\n1 Week\nweek\n1 2 0 1 1 1 1 1 1 1 1 1\n-999\n", "weeks10", &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(weeks, "1 ! week-schedules:\n! # utyp ucnv name\n  1    1    0 Week\nweek\n 1 2 0 1 1 1 1 1 1 1 1 1\n-999\n");
  EXPECT_TRUE(capture.contains("Bad week-schedule: 0")) << capture.all;
  std::string winds = runAlone(cnv20WindProfiles, "1\n1 2 1 Wall\nwall\n0 0.6\n180 -0.3\n-999\n", "winds10", &n);
  EXPECT_EQ(winds, "1 ! wind pressure profiles:\n1 2 1 Wall\nwall\n   0.0  0.600\n 180.0 -0.300\n-999\n");
  // The comment line between the record and its description is dropped. The values are copied as
  // text, which ".5" shows: a number read and printed again would come out as 0.5.
  std::string elements = runAlone(cnv20FlowElements, "2 ! elements\n1 23 plr_orfc A\n! between\na\n 1 2 .5 3 4 5 6 0 0\n"
                                                     "2 23 plr_fcn B\nb\n 3 4 .5\n-999\n",
                                  "elements10", &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(elements, "2 ! flow|duct elements:\n1 23 plr_orfc A\na\n 1 2 .5 3 4 5 6 0 0\n2 23 plr_fcn B\nb\n 3 4 .5\n-999\n");
  // A record short of its values is refused at its line.
  runAlone(cnv20FlowElements, "1\n1 23 plr_orfc A\na\n 1 2\n-999\n", "short10", &n);
  EXPECT_TRUE(capture.contains("Section flow elements, record 1: too few values in \" 1 2\" (line 5 of ")) << capture.all;
}

/* Faults of a 1.0 file: each a counted ERROR, the step fails, nothing read out of range. */
struct Fault10Case {
  const char *name;
  // A pointer to the member of Project10 that the row replaces, so one test body can spoil any
  // section, or the line of dates, without a switch.
  std::string Project10::*section;
  const char *text;
  const char *message;
};

class Upgrade10Faults : public ::testing::TestWithParam<Fault10Case> {};

TEST_P(Upgrade10Faults, AreCountedErrorsAndTheStepFails) {
  const Fault10Case &c = GetParam();
  Project10 p;
  p.species = "2\nCO2 44 0 0 0\nAr 40 0 0 0\n-999\n";
  // Comes after the two species are set, because some rows replace the species section itself. The
  // other rows rely on those two, for instance when index 5 has to be out of range.
  p.*c.section = c.text;
  Step s(convertC10toC20, p.text(), c.name);
  EXPECT_EQ(s.result, 1) << s.out;
  EXPECT_TRUE(s.capture.contains(c.message)) << s.capture.all;
  EXPECT_TRUE(s.capture.contains("Could not read project file")) << s.capture.all;
  // A fault in the file must end the step with a counted error, not end the program.
  EXPECT_FALSE(s.capture.contains("FATAL")) << s.capture.all;
}

// The rows take an index outside the two species, counts that are negative or too large for the
// file, negative times, day 0, a reference to zone 3 that does not exist, a wrong record number,
// and names past the short limits of 1.0: Rooms has 5 characters for 4, CarbonDioxide 13 for 12.
INSTANTIATE_TEST_SUITE_P(
    Files, Upgrade10Faults,
    ::testing::Values(
        Fault10Case{"SpeciesIndex", &Project10::ssElements, "1\n1 5 ccf Src\nsource\n 1 0 0 0\n-999\n",
                    "Invalid species index, source/sink element 1"},
        Fault10Case{"NegativeSpeciesIndex", &Project10::ssElements, "1\n1 -1 ccf Src\nsource\n 1 0 0 0\n-999\n",
                    "Invalid species index, source/sink element 1"},
        Fault10Case{"NegativeIcons", &Project10::levels, "1\n1 0 3 0 0 -4 Grnd\n-999\n", "Invalid level icon count: -4"},
        Fault10Case{"NegativePoints", &Project10::days, "1\n1 -2 0 0 0 Day\nday\n-999\n",
                    "Invalid day schedule point count: -2"},
        Fault10Case{"NegativeWindPoints", &Project10::winds, "1\n1 -7 0 W\nw\n-999\n",
                    "Invalid wind profile point count: -7"},
        Fault10Case{"NegativeOccupancyPoints", &Project10::occupancy, "1\n1 -1 Occ\nocc\n-999\n",
                    "Invalid occupancy point count: -1"},
        Fault10Case{"SpeciesBeyondFile", &Project10::species, "30000\nCO2 44 0 0 0\n-999\n",
                    "Invalid species count: 30000"},
        Fault10Case{"NegativeStep", &Project10::dates, "1 1 2 00:00:00 00:00:00 00:00:00 -300 3600 01:00:00",
                    "invalid time: -300"},
        Fault10Case{"NegativeList", &Project10::dates, "1 1 2 00:00:00 00:00:00 00:00:00 300 -1 01:00:00",
                    "invalid time: -1"},
        Fault10Case{"DayOfYear", &Project10::dates, "0 1 2 00:00:00 00:00:00 00:00:00 300 3600 01:00:00",
                    "Invalid day of the year: 0"},
        Fault10Case{"LongZoneName", &Project10::zones, "1\n1 0 0 293.15 0 50 0 0 0 0 0 Rooms 1\n0 0\n-999\n",
                    "zone name longer than 4 characters: Rooms"},
        Fault10Case{"LongSpeciesName", &Project10::species, "1\nCarbonDioxide 44 0 0 0\n-999\n",
                    "species name longer than 12 characters: CarbonDioxide"},
        Fault10Case{"LongDescription", &Project10::weeks,
                    "1\n1 Week\nA week schedule whose description runs on past the sixty-seven characters\n"
                    "1 1 1 1 1 1 1 1 1 1 1 1\n-999\n",
                    "week schedule description longer than 67 characters"},
        Fault10Case{"ZoneReference", &Project10::sources, "1\n1 3 1 0 1 0\n-999\n", "Invalid zone number, source 1"},
        Fault10Case{"NumberMismatch", &Project10::notes, "1\n2 a note\n-999\n", "Note number mis-match: 1"}),
    [](const ::testing::TestParamInfo<Fault10Case> &i) { return std::string(i.param.name); });

TEST(Upgrade10, AReactionMatrixTheFileCannotHoldIsRefusedBeforeItIsAllocated) {
  // 300 species fit a file of some 4 kB, their 90000 reaction coefficients do not.
  Project10 p;
  // The matrix has species times species coefficients, 300 x 300 = 90000. The species count alone
  // passes the check against the file's size, so the product has to be checked for itself before
  // memory is taken.
  p.species = "300\n";
  for (int j = 1; j <= 300; j++) p.species += "s" + std::to_string(j) + " 1 0 0 0\n";
  p.species += "-999\n";
  // The single 0 in place of the matrix is enough, as the step must refuse the reaction section by
  // its size before it reads a coefficient.
  p.reactions = "1\n1 Rxn\nreaction\n0\n-999\n";
  Step s(convertC10toC20, p.text(), "10krc");
  EXPECT_EQ(s.result, 1);
  EXPECT_TRUE(s.capture.contains("Invalid reaction coefficient count: 90000")) << s.capture.all;
}

TEST(Upgrade23, AFilterWrittenOnOneLineByThe22StepKeepsItsLoad) {
  // The 2.1 to 2.2 step writes number, element, load and species count on one line.
  Step s(convertC23toC24, fixtureText("2.3", {{"0 ! filters:\n-999", "1 ! filters:\n  1   2 0.2 1\n   CO2 0.001\n-999"}}),
         "23flt1");
  EXPECT_EQ(s.result, 0) << s.capture.all;
  // The load 0.2 and the species count 1, which follow the element on the same line in the input,
  // must end up on the line of the sub-filter; the new count of sub-filters takes their place.
  EXPECT_TRUE(s.has("1 ! filters:\n  1   2   1\n   0.2 1\n   CO2 0.001\n-999\n")) << s.out;
}

TEST(UpgradeRead, AFirstVersionProjectIsReadWithItsElevenSpecies) {
  Folders f("read10");
  const std::string v10 = readFileBytes(fixturePath("upgrade-1.0.prj"));
  writeFileBytes(f.project + "house.prj", v10);
  ReportCapture capture;
  errorReport(-2, __FILE__, __LINE__, "");
  ASSERT_EQ(readPrjFile((f.project + "house.prj").c_str()), 0) << capture.all;
  EXPECT_EQ(ProjectConverted, 1);
  EXPECT_EQ(ZnLst.count, 2);
  // The species went through ten steps, each of which rewrites or copies their section, and must
  // still be complete when the editor reads them.
  EXPECT_EQ(SpcsLst.count, 11);
  EXPECT_EQ(listing(f.project).size(), 1u);   // no "house_1.0.bkp"
  EXPECT_EQ(readFileBytes(f.project + "house.prj"), v10);
  resetPrjData();
}
