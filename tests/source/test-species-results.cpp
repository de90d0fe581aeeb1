// Tests of results under their species' names: the project file's contaminants line lists
// H2O, AIR, SF6, CO2, the editor keeps them as AIR, H2O, CO2, SF6 (non-trace by descending
// default, then trace by name), and a SIM file made from the file as read has the file's
// columns. After each species edit, with the project kept open, saved, or saved and read
// again, Export Data's table of all zones at the first record shows each species' own
// initial fraction, or the results are refused with a message; never one species' values
// under another's name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "CUTILS.h"
#include "conc-report.h"
#include "contaminants.h"
#include "display-modes.h"
#include "editor-services.h"
#include "flow-report.h"
#include "prj-read.h"
#include "prj-text.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "test-support.h"

namespace {

namespace sb = simbuild;

/* Four contaminants in the file's order H2O, AIR (non-trace), SF6, CO2 (trace), and NEW,
 * a species not simulated; the two zones' initial fractions in the line's columns. */
std::string speciesProject() {
  const std::string species =
      "4 ! contaminants:\n"
      "   1 2 3 4\n"
      "5 ! species:\n"
      "! # s t   molwt    mdiam       edens       decay         Dm         CCdef        Cp          Kuv     u[5]      name\n"
      "  1 1 1  18.0153  0 0 0 2.0e-05 5.0e-03 1000 0 0 0 0 0 0 H2O\n"
      "water vapour: non-trace, default 5e-3\n"
      "  2 1 1  28.9600  0 0 0 2.0e-05 9.95e-01 1000 0 0 0 0 0 0 AIR\n"
      "dry air: non-trace, default 0.995\n"
      "  3 1 0 146.0600  0 0 0 2.0e-05 0.0 1000 0 0 0 0 0 0 SF6\n"
      "tracer gas: trace, default 0\n"
      "  4 1 0  44.0098  0 0 0 2.0e-05 6.0e-04 1000 0 0 0 0 0 0 CO2\n"
      "carbon dioxide: trace, default 6e-4\n"
      "  5 0 0  30.0000  0 0 0 2.0e-05 1.0e-09 1000 0 0 0 0 0 0 NEW\n"
      "not simulated: made a contaminant by the edit 'a species added'\n"
      "-999\n";
  return projectText({{"contaminants", species},
                      {"initial zone concentrations",
                       "8 ! initial zone concentrations:\n"
                       "! Z#   H2O    AIR    SF6    CO2\n"
                       "   1 6.0e-03 0.994 1.0e-06 8.0e-04\n"
                       "   2 7.0e-03 0.993 2.0e-06 9.0e-04\n"
                       "-999\n"},
                      {"initial junction concentrations",
                       "8 ! initial junction concentrations:\n"
                       "   1 5.0e-03 0.995 0.0 6.0e-04\n"
                       "   2 5.0e-03 0.995 0.0 6.0e-04\n"
                       "-999\n"}});
}

/* Each zone's initial fractions by species: the values results at the first record hold. */
const std::map<std::string, float> RoomValues[2] = {
    {{"H2O", 6e-3f}, {"AIR", 0.994f}, {"SF6", 1e-6f}, {"CO2", 8e-4f}},
    {{"H2O", 7e-3f}, {"AIR", 0.993f}, {"SF6", 2e-6f}, {"CO2", 9e-4f}}};
const char *const FileColumns[4] = {"H2O", "AIR", "SF6", "CO2"};

/* The engine's run of the file as read: node i (the zones 1 and 2) holds each column's
 * initial fraction at every step; the junctions hold 0. */
float fileColumnValue(int, int32_t, int i, int k) {
  return i >= 1 && i <= 2 && k >= 0 && k < 4 ? RoomValues[i - 1].at(FileColumns[k]) : 0.0f;
}

Species *speciesCalled(const char *name) {
  return reinterpret_cast<Species *>(LookupElement(SpcsLst.sorted.first, name));
}

/* Species edits as the species dialogs make them, closed by the rebuild of dialog 142. */
void renameSpecies(const char *from, const char *to) {
  Species *sp = speciesCalled(from);
  Species copy = *sp;
  snprintf(copy.head.name, sizeof copy.head.name, "%s", to);
  ReplaceElement(&SpcsLst.sorted, &sp->head, &copy, sizeof copy);
}
void deleteSpecies(const char *name) {
  Species *sp = speciesCalled(name);
  ContaminantRemoved(sp);
  DeleteElement(&SpcsLst.sorted, &sp->head);
}
void addSpecies(const char *name) {
  Species sp = *speciesCalled("SF6");
  snprintf(sp.head.name, sizeof sp.head.name, "%s", name);
  sp.CCdef = 3e-9f;
  InsertElement(&SpcsLst.sorted, &sp, sizeof sp, &PrjPool);
}

struct SpeciesEdit {
  const char *what;
  void (*apply)();
  std::map<std::string, std::string> shownAs;   // a species' results under its new name
  bool refused;                                 // the results no longer match the project
  bool unknownAfterReopen;                      // a SIM file names no species (see below)
};

const SpeciesEdit SpeciesEdits[] = {
    {"no change", [] {}, {}, false, false},
    {"a trace species renamed (now first of the trace ones)", [] { renameSpecies("SF6", "A-SF6"); },
     {{"SF6", "A-SF6"}}, false, false},
    {"a non-trace default changed (H2O now ahead of AIR)", [] { speciesCalled("H2O")->CCdef = 0.999f; }, {}, false,
     false},
    {"trace and non-trace swapped (CO2 non-trace, H2O trace)",
     [] {
       speciesCalled("CO2")->t = 1;
       speciesCalled("H2O")->t = 0;
     },
     {}, false, false},
    {"a species added", [] { speciesCalled("NEW")->s = 1; }, {}, true, false},
    {"a species added as a new record", [] { addSpecies("NO2"); }, {}, true, false},
    {"one removed", [] { deleteSpecies("CO2"); }, {}, true, false},
    {"one no longer simulated", [] { speciesCalled("SF6")->s = 0; }, {}, true, false},
    // The same count with another species in a column: refused while the editor knows; a
    // file read again has only its line, which a SIM file cannot be checked against.
    {"one removed and one added in its record", [] { deleteSpecies("CO2"), addSpecies("NO2"); }, {}, true, true},
};

enum SpeciesState { KEPT_OPEN, SAVED, REOPENED };
const char *const StateNames[] = {"the project kept open", "after a save", "after a save and reading it again"};

class SpeciesResults : public ::testing::Test {
protected:
  void SetUp() override { startResultsSession("species-results"); }
  void TearDown() override { endResultsSession(); }
  void readProject() {
    ASSERT_EQ(readProjectText("species.prj", speciesProject()), 0);
    snprintf(ProjectName, sizeof ProjectName, "species");
  }
  /* The run of the file as read: day 1, 00:00 to 01:00, hourly. */
  void runAsRead() {
    sb::Build b = sb::fromProject(3600, 1, 0, 1, 3600, 1, 1, 1);
    b.concValues = fileColumnValue;
    ASSERT_TRUE(sb::write(testScratchPath("species.sim"), b));
  }
  /* Export Data's table of all zones at 00:00: "zone species" to value. */
  static std::map<std::string, float> exported() {
    std::string path = testScratchPath("all-zones.txt");
    FILE *f = CreateReportFile(path.c_str());
    EXPECT_NE(f, nullptr);
    if (!f) return {};
    EXPECT_EQ(ExportAllZoneConc(f, path.c_str(), 1, 0, 1, 0), 0);
    std::map<std::string, float> values;
    std::istringstream rows(readTextFile(path));
    std::string row;
    std::getline(rows, row);   // project
    std::getline(rows, row);   // titles
    while (std::getline(rows, row)) {
      std::istringstream cells(row);
      std::string level, zone, species, units, value;
      std::getline(cells, level, '\t'), std::getline(cells, zone, '\t'), std::getline(cells, species, '\t');
      std::getline(cells, units, '\t'), std::getline(cells, value, '\t');
      values[zone + " " + species] = strtof(value.c_str(), nullptr);
    }
    return values;
  }
  /* Every contaminant's exported value is its own species' initial fraction. */
  static void expectOwnValues(const SpeciesEdit &e) {
    std::map<std::string, float> got = exported();
    ASSERT_EQ((int32_t)got.size(), 2 * nctm);
    for (int room = 0; room < 2; room++)
      for (const auto &v : RoomValues[room]) {
        std::string name = e.shownAs.count(v.first) ? e.shownAs.at(v.first) : v.first;
        std::string key = std::string(room ? "Room2 " : "Room1 ") + name;
        ASSERT_TRUE(got.count(key)) << key;
        EXPECT_NEAR(got[key], v.second, v.second * 1e-5f) << key;
      }
  }
};

TEST_F(SpeciesResults, EachSpeciesShowsItsOwnValues) {
  for (const SpeciesEdit &e : SpeciesEdits)
    for (SpeciesState state : {KEPT_OPEN, SAVED, REOPENED}) {
      SCOPED_TRACE(std::string(e.what) + ", " + StateNames[state]);
      readProject();
      runAsRead();
      ReportCapture shown;
      if (state == KEPT_OPEN) {
        // Results shown while the species change (dialog 142 over results mode).
        ASSERT_EQ(OpenSimFile("species", 1), 0);
        e.apply();
        ASSERT_EQ(RebuildContaminants(), 0);
        EXPECT_EQ(RebindSimColumns(), e.refused ? 1 : 0);
        if (!e.refused) expectOwnValues(e);
        if (SimFileIsOpen()) CloseSimFile();
      } else {
        e.apply();
        ASSERT_EQ(RebuildContaminants(), 0);
        std::string written;
        ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
        if (state == REOPENED) {
          ASSERT_EQ(readProjectText("species.prj", written), 0);
          snprintf(ProjectName, sizeof ProjectName, "species");
        }
      }
      if (!(state == REOPENED && e.unknownAfterReopen)) {
        int opened = OpenSimFile("species", 0) == 0 && OpenSimFile("species", 1) == 0;
        EXPECT_EQ(opened, !e.refused) << shown.all;
        if (opened) expectOwnValues(e);
        if (e.refused) EXPECT_TRUE(shown.contains("Results are no longer available.")) << shown.all;
      }
      endResultsSession();
      startResultsSession("species-results");
    }
}

/* The contaminants line and the zone table keep the columns read, whatever the editor's
 * order; a species added goes last, a removed one takes its column out, and one taken out
 * and put back before a run finds its column again. */
TEST_F(SpeciesResults, SaveKeepsTheColumnsOfTheFile) {
  struct Case {
    const char *what;
    void (*apply)();
    const char *line;    // the contaminants line written (species numbered by name)
    const char *room1;   // Room1's row of initial fractions
  } cases[] = {
      {"no change", [] {}, "   3 1 5 2", "   1  6.000e-03  9.940e-01  1.000e-06  8.000e-04"},
      {"a species added", [] { speciesCalled("NEW")->s = 1; }, "   3 1 5 2 4",
       "   1  6.000e-03  9.940e-01  1.000e-06  8.000e-04  1.000e-09"},
      {"one removed", [] { deleteSpecies("SF6"); }, "   3 1 2", "   1  6.000e-03  9.940e-01  8.000e-04"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    readProject();
    c.apply();
    ASSERT_EQ(RebuildContaminants(), 0);
    std::string written;
    ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
    EXPECT_TRUE(hasLine(written, c.line)) << written;
    EXPECT_TRUE(hasLine(written, c.room1)) << written;
    endResultsSession();
    startResultsSession("species-results");
  }
  // SF6 taken out and saved, then put back: its column again, under the results read.
  readProject();
  speciesCalled("SF6")->s = 0;
  ASSERT_EQ(RebuildContaminants(), 0);
  std::string written;
  ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
  speciesCalled("SF6")->s = 1;
  ASSERT_EQ(RebuildContaminants(), 0);
  ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
  EXPECT_TRUE(hasLine(written, "   3 1 5 2")) << written;
}

}  // namespace
