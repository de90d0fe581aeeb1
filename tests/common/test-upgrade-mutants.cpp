// test-upgrade-mutants: the upgrade chain on broken copies of every version's fixture. Each
// fixture upgrade-<version>.prj is cut and edited line by line (a line dropped, a count one
// up or down, the file cut after each section, a bad token after a line's first token); the
// chain must either refuse the copy with an ERROR naming the old file and a line of it, or
// write a project that the reader takes whole. A crash, a hang or a read past a buffer ends
// the program (the sanitizer build runs it too).
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "prj-upgrade.h"
#include "test-support.h"

namespace {

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string joinLines(const std::vector<std::string> &lines, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to && i < lines.size(); i++) text += lines[i] + "\n";
  return text;
}

/* A count line: an integer, then "!" and words ending in ":" ("2 ! zones:"). */
bool isCountLine(const std::string &line, long *n) {
  const char *c = line.c_str();
  char *end = nullptr;
  long v = strtol(c, &end, 10);
  if (end == c) return false;
  while (*end == ' ') end++;
  if (*end != '!' || line.back() != ':') return false;
  *n = v;
  return true;
}

bool startsWithNumber(const std::string &line) {
  size_t i = line.find_first_not_of(' ');
  return i != std::string::npos && (isdigit((unsigned char)line[i]) || line[i] == '-');
}

struct Mutant {
  std::string what;   // "drop 12", "count+1 40", ...
  std::string text;
};

/* The mutations of one file, line numbers counted from 1. */
std::vector<Mutant> mutate(const std::string &text) {
  std::vector<std::string> lines = splitLines(text);
  std::vector<Mutant> out;
  for (size_t i = 1; i < lines.size(); i++) {
    const std::string at = std::to_string(i + 1);
    std::vector<std::string> m = lines;
    m.erase(m.begin() + (long)i);
    out.push_back({"drop " + at, joinLines(m, 0, m.size())});
    long n = 0;
    if (isCountLine(lines[i], &n)) {
      for (long d : {-1L, 1L}) {
        m = lines;
        m[i] = std::to_string(n + d) + lines[i].substr(lines[i].find(' '));
        out.push_back({(d > 0 ? "count+1 " : "count-1 ") + at, joinLines(m, 0, m.size())});
      }
    }
    if (lines[i].compare(0, 4, "-999") == 0)
      out.push_back({"cut after " + at, joinLines(lines, 0, i + 1)});
    if (startsWithNumber(lines[i])) {
      m = lines;
      size_t first = m[i].find_first_not_of(' ');
      size_t gap = m[i].find(' ', first);
      m[i].insert(gap == std::string::npos ? m[i].size() : gap, " x");
      out.push_back({"bad token " + at, joinLines(m, 0, m.size())});
    }
  }
  return out;
}

}  // namespace

class UpgradeMutants : public ::testing::TestWithParam<const char *> {};

/* Every mutant of one version's fixture through the whole chain: refused naming the old
 * file and a line, or converted into a project the reader takes. */
TEST_P(UpgradeMutants, AreRefusedWithTheirLineOrConvertedIntoAReadableProject) {
  const std::string version = GetParam();
  const std::string folder = makeScratchFolder("mutants-" + version) + "/";
  const std::string data = makeScratchFolder("mutants-data-" + version) + "/";
  snprintf(UserDataDrive, sizeof UserDataDrive, "%s", "");
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s", data.c_str());
  const std::string old = folder + "old.prj", converted = folder + "new.prj";
  std::vector<Mutant> mutants = mutate(readFileBytes(fixturePath("upgrade-" + version + ".prj")));
  std::vector<std::string> faults;
  int refused = 0;
#if defined(_WIN32)
  // Under wine every file operation costs: one mutant in four (each kind still met).
  const size_t stride = 4;
#else
  const size_t stride = 1;
#endif
  for (size_t k = 0; k < mutants.size(); k += stride) {
    const Mutant &m = mutants[k];
    writeFileBytes(old, m.text);
    remove(converted.c_str());
    ReportCapture capture;
    LogCapture log;
    errorReport(-2, __FILE__, __LINE__, "");
    int r = upgradePrjFile(old.c_str(), converted.c_str(), PrjVersionCurrent, 0);
    if (nxtIsOpen()) {
      faults.push_back(m.what + ": the stream was left open");
      nxtClose();
    }
    if (r < 0) {
      refused++;
      // A file that no longer reads as a project of any version is named without a line.
      if (!capture.contains(" of " + old + ")") && !capture.contains("ERROR " + old))
        faults.push_back(m.what + ": refused without the old file's line: " + capture.all.substr(0, 300));
      continue;
    }
    if (r == 0) continue;   // the mutant still reads as a current file (a header edit)
    errorReport(-2, __FILE__, __LINE__, "");
    int bad = readPrjFile(converted.c_str());
    if (bad)
      faults.push_back(m.what + ": converted, but the reader refuses it: " + capture.all.substr(0, 300));
    resetPrjData();
  }
  std::string list;
  for (size_t i = 0; i < faults.size() && i < 40; i++) list += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << mutants.size() << " mutants of " << version
                              << " (" << refused << " refused):\n" << list;
  EXPECT_GT(refused, (int)(mutants.size() / stride) / 4) << "too few mutants refused: the probe is not biting";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, UpgradeMutants,
                         ::testing::Values("1.0", "2.0", "2.1", "2.2", "2.3", "2.4", "3.0", "3.1",
                                           "3.2", "3.3"),
                         [](const ::testing::TestParamInfo<const char *> &p) {
                           std::string n = std::string("v") + p.param;
                           for (char &c : n)
                             if (c == '.') c = '_';
                           return n;
                         });

/* One value per version that the converters copy and the current reader or the engine's
 * run refuses: the upgrade reads its result as the engine would and refuses it with the
 * reader's message and an ERROR naming the old file (with the old line where the converter
 * copied it as it stood); no converted file is left. */
struct RefusedValue {
  const char *version, *what, *from, *to;
  const char *message;   // the reader's message
  int oldLine;           // the old file's line named, 0 when the line is not traced
};

class UpgradeRefusedValues : public ::testing::TestWithParam<RefusedValue> {};

/* The old project text refused by the upgrade with message (naming oldLine of the old file
 * when above 0), no converted file left, and refused the same way by the editor's Open. */
void expectRefused(const std::string &tag, const std::string &text, const std::string &message, int oldLine) {
  const std::string folder = makeScratchFolder("refused-" + tag) + "/";
  snprintf(UserDataDrive, sizeof UserDataDrive, "%s", "");
  snprintf(UserDataFolder, sizeof UserDataFolder, "%s", folder.c_str());
  const std::string old = folder + "old.prj", converted = folder + "new.prj";
  writeFileBytes(old, text);
  ReportCapture capture;
  LogCapture log;
  errorReport(-2, __FILE__, __LINE__, "");
  EXPECT_EQ(upgradePrjFile(old.c_str(), converted.c_str(), PrjVersionCurrent, 0), -1) << tag;
  EXPECT_TRUE(capture.contains(message)) << tag << ": " << capture.all;
  if (oldLine > 0) {
    EXPECT_TRUE(capture.contains("(line " + std::to_string(oldLine) + " of " + old + ";")) << tag << ": " << capture.all;
  } else {
    EXPECT_TRUE(capture.contains(old)) << tag << ": " << capture.all;
  }
  FILE *f = fopen(converted.c_str(), "rb");
  EXPECT_EQ(f, nullptr) << tag << ": a converted file was left";
  if (f) fclose(f);
  EXPECT_FALSE(nxtIsOpen());
  // The check left no project behind.
  EXPECT_EQ(ZnLst.count, 0);

  // The editor's Open of the old file reads the converted copy with the same checks.
  ReportCapture opened;
  EXPECT_EQ(readPrjFile(old.c_str()), 1) << tag;
  EXPECT_TRUE(opened.contains(message)) << tag << ": " << opened.all;
  if (oldLine > 0) {
    EXPECT_TRUE(opened.contains("(line " + std::to_string(oldLine) + " of " + old + ";")) << tag << ": " << opened.all;
  }
  resetPrjData();
}

TEST_P(UpgradeRefusedValues, AreRefusedNamingTheOldFileAndLeaveNoNewFile) {
  const RefusedValue &c = GetParam();
  std::string text = readFileBytes(fixturePath(std::string("upgrade-") + c.version + ".prj"));
  size_t at = text.find(c.from);
  ASSERT_NE(at, std::string::npos) << c.what;
  text.replace(at, strlen(c.from), c.to);
  expectRefused(c.what, text, c.message, c.oldLine);
}

INSTANTIATE_TEST_SUITE_P(
    OnePerVersion, UpgradeRefusedValues,
    ::testing::Values(
        RefusedValue{"1.0", "time10", "300 3600 01:00:00", "300 3600 01:00:0.0", "01:00:0.0 is not a valid time", 0},
        RefusedValue{"2.0", "filter20", "CO2 0.25", "CO2 1.25", "Invalid efficiency for filter element 1", 0},
        RefusedValue{"2.1", "negative21", "   1  6.000e-04", "   1  -6.000e-04", "Zone initial mass fraction(s) < 0", 94},
        RefusedValue{"2.2", "short22", "1 ! contaminants:\n  1", "1 ! contaminants:\n  -2147483648",
                     "Bad short integer: -2147483648", 45},
        RefusedValue{"2.3", "simmf23", "    0             30  1.00e-04", "   16             30  1.00e-04",
                     "Run control sim_mf = 16 is not one of its modes 0 to 3", 26},
        RefusedValue{"2.4", "negative24", "   1  6.000e-04", "   1  -6.000e-04", "Zone initial mass fraction(s) < 0", 96},
        RefusedValue{"3.0", "time30", "00:05:00 01:00:00 01:00:00", "00:05:00 01:00:0.0 01:00:00",
                     "01:00:0.0 is not a valid time", 34},
        RefusedValue{"3.1", "short31", "1 ! contaminants:\n  1", "1 ! contaminants:\n  -2147483648",
                     "Bad short integer: -2147483648", 58},
        RefusedValue{"3.2", "simmf32", "    0             30  1.00e-04", "   16             30  1.00e-04",
                     "Run control sim_mf = 16 is not one of its modes 0 to 3", 28},
        RefusedValue{"3.3", "negative33", "   2  6.000e-04", "   2  -6.000e-04", "Zone initial mass fraction(s) < 0", 107}),
    [](const ::testing::TestParamInfo<RefusedValue> &p) { return std::string(p.param.what); });

/* Species values the engine refuses before it runs (the species rule): a molar mass not
 * above 0 in every version from 2.0 (the fixtures' one species, CO2, line `line` of each),
 * and, in the first and the last of them, CO2 made the air (non-trace) with its fractions
 * left at 6e-4 ("Unreasonable initial mass fractions", at the first zone's line) or made the
 * whole air while contaminants are simulated (alone: "Cannot process only one non-trace
 * contaminant", at the contaminants line). */
struct RefusedSpecies {
  const char *version, *what;
  std::vector<std::pair<std::string, std::string>> edits;
  const char *message;
  int oldLine;
};

class UpgradeRefusedSpecies : public ::testing::TestWithParam<RefusedSpecies> {};

TEST_P(UpgradeRefusedSpecies, AreRefusedWithTheEnginesMessageAtTheOldLine) {
  const RefusedSpecies &c = GetParam();
  std::string text = readFileBytes(fixturePath(std::string("upgrade-") + c.version + ".prj"));
  for (const auto &e : c.edits) {
    size_t at = text.find(e.first);
    ASSERT_NE(at, std::string::npos) << c.what << ": " << e.first;
    for (; at != std::string::npos; at = text.find(e.first, at + e.second.size())) text.replace(at, e.first.size(), e.second);
  }
  expectRefused(c.what, text, c.message, c.oldLine);
}

const char MolarMass[] = "Invalid molar mass of a simulated species, species 1";
const std::string Co2 = "  1 1 0  44.0098", Co2Air = "  1 1 1  44.0098";
std::vector<std::pair<std::string, std::string>> molarMass(const char *to) { return {{Co2, to}}; }
// CO2 the whole air: non-trace, 1 indoors and outdoors, contaminants simulated (sim_mf 1).
std::vector<std::pair<std::string, std::string>> loneAir(const char *simMf, const char *simMfTo, const char *ccdef,
                                                         const char *ccdefTo) {
  return {{Co2, Co2Air}, {"  6.000e-04\n", "  1.000e+00\n"}, {ccdef, ccdefTo}, {simMf, simMfTo}};
}

INSTANTIATE_TEST_SUITE_P(
    EveryVersion, UpgradeRefusedSpecies,
    ::testing::Values(
        RefusedSpecies{"2.0", "zero20", molarMass("  1 1 0  0.0"), MolarMass, 36},
        RefusedSpecies{"2.0", "negative20", molarMass("  1 1 0  -44.0098"), MolarMass, 36},
        RefusedSpecies{"2.1", "zero21", molarMass("  1 1 0  0"), MolarMass, 46},
        RefusedSpecies{"2.1", "negative21", molarMass("  1 1 0  -44.0098"), MolarMass, 46},
        RefusedSpecies{"2.2", "zero22", molarMass("  1 1 0  0.0"), MolarMass, 48},
        RefusedSpecies{"2.2", "negative22", molarMass("  1 1 0  -1e-3"), MolarMass, 48},
        RefusedSpecies{"2.3", "zero23", molarMass("  1 1 0  0.0"), MolarMass, 48},
        RefusedSpecies{"2.3", "negative23", molarMass("  1 1 0  -44.0098"), MolarMass, 48},
        RefusedSpecies{"2.4", "zero24", molarMass("  1 1 0  0.0"), MolarMass, 50},
        RefusedSpecies{"2.4", "negative24", molarMass("  1 1 0  -44.0098"), MolarMass, 50},
        RefusedSpecies{"3.0", "zero30", molarMass("  1 1 0  0.0"), MolarMass, 54},
        RefusedSpecies{"3.0", "negative30", molarMass("  1 1 0  -44.0098"), MolarMass, 54},
        RefusedSpecies{"3.1", "zero31", molarMass("  1 1 0  0.0"), MolarMass, 61},
        RefusedSpecies{"3.1", "negative31", molarMass("  1 1 0  -44.0098"), MolarMass, 61},
        RefusedSpecies{"3.2", "zero32", molarMass("  1 1 0  0.0"), MolarMass, 63},
        RefusedSpecies{"3.2", "negative32", molarMass("  1 1 0  -44.0098"), MolarMass, 63},
        RefusedSpecies{"3.3", "zero33", molarMass("  1 1 0  0.0"), MolarMass, 63},
        RefusedSpecies{"3.3", "negative33", molarMass("  1 1 0  -44.0098"), MolarMass, 63},
        RefusedSpecies{"2.0", "sum20", {{Co2, Co2Air}}, "Unreasonable initial mass fractions", 0},
        RefusedSpecies{"3.3", "sum33", {{Co2, Co2Air}}, "Unreasonable initial mass fractions", 106},
        RefusedSpecies{"2.0", "lone20",
                       loneAir("     0           30  1.00e-04", "     1           30  1.00e-04", "6.0000e-04 1000.000",
                               "1.0000e+00 1000.000"),
                       "Cannot process only one non-trace contaminant", 33},
        RefusedSpecies{"3.3", "lone33",
                       loneAir("    0             30  1.00e-04", "    1             30  1.00e-04",
                               "6.0000e-04  1.0000e+03", "1.0000e+00  1.0000e+03"),
                       "Cannot process only one non-trace contaminant", 60}),
    [](const ::testing::TestParamInfo<RefusedSpecies> &p) { return std::string(p.param.what); });
