// Tests of results under their species' names: the project file's contaminants line lists
// H2O, AIR, SF6, CO2, the editor keeps them as AIR, H2O, CO2, SF6 (non-trace by descending
// default, then trace by name), and a SIM file made from the file as read has the file's
// columns. After each species edit, with the project kept open, saved, or saved and read
// again, Export Data's table of all zones at the first record shows each species' own
// initial fraction, or the results are refused with a message (open) or set aside by the
// save; never one species' values under another's name. Then whole paths of a user's: runs
// that end whole, stop or fail, saves, reopens and copies of the project with its SIM file. Each edit is made through each door that changes species: Data >
// Contaminants (its dialog's close) and the Data and Library Manager (its Delete, an edit or
// a library copy, and its close); neither calls anything about results itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "CUTILS.h"
#include "conc-report.h"
#include "contaminant-order.h"
#include "contaminants.h"
#include "display-modes.h"
#include "display-state.h"
#include "editor-services.h"
#include "engine-process.h"
#include "file-hold.h"
#include "flow-report.h"
#include "library-items.h"
#include "library-manager.h"
#include "output-batch.h"
#include "ports.h"
#include "prj-read.h"
#include "prj-text.h"
#include "project-life.h"
#include "project-writer.h"
#include "run-command.h"
#include "run-lock.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sim-format.h"
#include "sim-species.h"
#include "species-dialogs.h"
#include "string-util.h"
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
/* The door the edits go through: Data > Contaminants ("Project Species", dialog 142) or the
 * Data and Library Manager on species (Data > Species...). */
enum SpeciesDoor { CONTAMINANTS_DIALOG, LIBRARY_MANAGER };
const char *const DoorNames[] = {"Data > Contaminants", "the Data and Library Manager"};
SpeciesDoor door = CONTAMINANTS_DIALOG;

/* The manager's project list as the dialog shows it, and the lines the user selects. */
std::vector<std::string> managerLines;
std::vector<int> managerSelected;
void managerResetList(void *, int id) {
  if (id == IDC_PRJ_LIST) managerLines.clear(), managerSelected.clear();
}
void managerAddLine(void *, int id, const char *text, int) {
  if (id == IDC_PRJ_LIST) managerLines.push_back(text);
}
int managerSelectedLines(void *, int id, int *lines, int max) {
  int n = 0;
  for (int k : managerSelected)
    if (id == IDC_PRJ_LIST && n < max) lines[n++] = k;
  return n;
}
int answerYes(int, const char *) { return 1; }

void deleteSpecies(const char *name) {
  if (door == LIBRARY_MANAGER) {
    // The manager's Delete on the selected line.
    managerSelected.clear();
    for (size_t k = 0; k < managerLines.size(); k++)
      if (managerLines[k] == name) managerSelected.push_back((int)k);
    ASSERT_EQ(managerSelected.size(), 1u) << name;
    ManagerSelectionChanged(nullptr, IDC_PRJ_LIST);
    ManagerCommand(nullptr, IDC_PRJ_DELETE);
    ASSERT_EQ(speciesCalled(name), nullptr) << name;
    return;
  }
  Species *sp = speciesCalled(name);
  ContaminantRemoved(sp);
  DeleteElement(&SpcsLst.sorted, &sp->head);
}
/* A library's record of the species copied over the project's (another default). */
void importSpecies(const char *name) {
  Species lib = *speciesCalled(name);
  lib.head.next = nullptr;
  lib.CCdef = 1e-3f;
  lib.s = 1;
  ASSERT_NE(CopySpecies(&lib, COPY_TO_PROJECT), nullptr);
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
};

const SpeciesEdit SpeciesEdits[] = {
    {"no change", [] {}, {}, false},
    {"a trace species renamed (now first of the trace ones)", [] { renameSpecies("SF6", "A-SF6"); },
     {{"SF6", "A-SF6"}}, false},
    {"a non-trace default changed (H2O now ahead of AIR)", [] { speciesCalled("H2O")->CCdef = 0.999f; }, {}, false},
    {"trace and non-trace swapped (CO2 non-trace, H2O trace)",
     [] {
       speciesCalled("CO2")->t = 1;
       speciesCalled("H2O")->t = 0;
     },
     {}, false},
    {"a species added", [] { speciesCalled("NEW")->s = 1; }, {}, true},
    {"a species added as a new record", [] { addSpecies("NO2"); }, {}, true},
    {"one removed", [] { deleteSpecies("CO2"); }, {}, true},
    {"one no longer simulated", [] { speciesCalled("SF6")->s = 0; }, {}, true},
    // The record is replaced, its place among the contaminants kept: SF6 is still simulated
    // in its column with its initial fractions.
    {"one replaced by a library's copy", [] { importSpecies("SF6"); }, {}, false},
    // The same count with another species in a column: a save sets those results aside, so
    // that the project read again finds none to take under the wrong name.
    {"one removed and one added in its record", [] { deleteSpecies("CO2"), addSpecies("NO2"); }, {}, true},
};

enum SpeciesState { KEPT_OPEN, SAVED, REOPENED };
const char *const StateNames[] = {"the project kept open", "after a save", "after a save and reading it again"};

class SpeciesResults : public ::testing::Test {
protected:
  void SetUp() override {
    startResultsSession("species-results");
    keptPort = managerPort;
    keptPrompts = prompts;
    managerPort.resetList = managerResetList;
    managerPort.addLine = managerAddLine;
    managerPort.selectedLines = managerSelectedLines;
    prompts.ask = answerYes;
  }
  void TearDown() override {
    managerPort = keptPort;
    prompts = keptPrompts;
    door = CONTAMINANTS_DIALOG;
    endResultsSession();
  }
  ManagerPort keptPort;
  Prompts keptPrompts;
  /* An edit made through the door, closed as the user closes it (OK). */
  static void throughDoor(SpeciesDoor d, void (*apply)()) {
    door = d;
    if (d == LIBRARY_MANAGER) {
      SetLibraryDataType(LIB_SPECIES, 0, 0, nullptr);
      ManagerOpen(nullptr);
      apply();
      ASSERT_EQ(ManagerClose(nullptr), 1);
      FreeLibraryData();
    } else {
      apply();
      ASSERT_EQ(SpeciesDlgClose(nullptr), 1);
    }
  }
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
  /* Export Data's table refused: 1, and no file made. */
  static int exportRefused() {
    std::string path = testScratchPath("refused.txt");
    std::filesystem::remove(path);
    FILE *f = CreateReportFile(path.c_str());
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    int status = ExportAllZoneConc(f, path.c_str(), 1, 0, 1, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    return status;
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

TEST_F(SpeciesResults, EachSpeciesShowsItsOwnValuesThroughEveryDoor) {
  for (SpeciesDoor d : {CONTAMINANTS_DIALOG, LIBRARY_MANAGER})
    for (const SpeciesEdit &e : SpeciesEdits)
      for (SpeciesState state : {KEPT_OPEN, SAVED, REOPENED}) {
        SCOPED_TRACE(std::string(DoorNames[d]) + ": " + e.what + ", " + StateNames[state]);
        readProject();
        runAsRead();
        ReportCapture shown;
        if (state == KEPT_OPEN) {
          // Results shown while the species change (results mode).
          ASSERT_EQ(OpenSimFile("species", 1), 0);
          ResultsState.available = 1;
          throughDoor(d, e.apply);
          EXPECT_EQ(SimFileIsOpen(), e.refused ? 0 : 1);
          EXPECT_EQ(ResultsState.available, e.refused ? 0 : 1);
          if (!e.refused) expectOwnValues(e);
          else EXPECT_EQ(exportRefused(), 1);
          if (SimFileIsOpen()) CloseSimFile();
        } else {
          throughDoor(d, e.apply);
          std::string written;
          ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
          if (state == REOPENED) {
            endResultsSession();
            startResultsSession("species-results");
            ASSERT_EQ(readProjectText("species.prj", written), 0);
            snprintf(ProjectName, sizeof ProjectName, "species");
            CheckProjectResults();   // as the editor's open does
          }
        }
        int opened = OpenSimFile("species", 0) == 0 && OpenSimFile("species", 1) == 0;
        EXPECT_EQ(opened, !e.refused) << shown.all;
        if (opened) expectOwnValues(e);
        // Refused while open; saved, they are set aside: no SIM file under the project's name.
        if (e.refused && state == KEPT_OPEN) EXPECT_TRUE(shown.contains("Results are no longer available.")) << shown.all;
        if (e.refused && state != KEPT_OPEN) {
          EXPECT_TRUE(shown.contains("the run's results are kept as species-earlier-species.sim")) << shown.all;
          EXPECT_FALSE(std::filesystem::exists(testScratchPath("species.sim")));
          EXPECT_TRUE(std::filesystem::exists(testScratchPath("species-earlier-species.sim")));
          // The project file they were made with goes with them (the file as read here).
          EXPECT_EQ(readFileBytes(testScratchPath("species-earlier-species.prj")), speciesProject());
        }
        if (state != KEPT_OPEN) EXPECT_FALSE(std::filesystem::exists(testScratchPath("species.sim-species")));
        std::filesystem::remove(testScratchPath("species-earlier-species.sim"));
        std::filesystem::remove(testScratchPath("species-earlier-species.prj"));
        endResultsSession();
        startResultsSession("species-results");
      }
}

/* A door that changed the species without re-binding (a rebuild alone) leaves the readers
 * to find it: Export Data over a SIM file with more contaminants than the project re-binds,
 * refuses with the WARNING, and writes nothing past its buffers (the sanitizer build runs
 * this). */
TEST_F(SpeciesResults, ReadersRefuseColumnsTheProjectNoLongerHas) {
  readProject();
  runAsRead();
  ASSERT_EQ(OpenSimFile("species", 1), 0);
  deleteSpecies("SF6");
  ASSERT_EQ(RebuildContaminants(), 0);
  ASSERT_EQ(nctm, 3);
  ReportCapture shown;
  EXPECT_EQ(exportRefused(), 1);
  EXPECT_TRUE(shown.contains("Results are no longer available.")) << shown.all;
  EXPECT_FALSE(SimFileIsOpen());
  std::vector<float> v(8, -1.0f);
  EXPECT_EQ(read_zone_conc(1, 0, v.data()), 0);
  EXPECT_EQ(v[0], -1.0f);
}

/* A species no longer simulated and simulated again before a save finds its column again;
 * saved while it is out, the results are set aside (their line is no longer the project's),
 * and putting it back after that brings none back under the project's name. */
TEST_F(SpeciesResults, ASpeciesPutBackFindsItsColumnUntilASaveSetsTheResultsAside) {
  readProject();
  runAsRead();
  ASSERT_EQ(OpenSimFile("species", 1), 0);
  speciesCalled("SF6")->s = 0;
  ASSERT_EQ(ContaminantsChanged(), 0);
  EXPECT_FALSE(SimFileIsOpen());
  speciesCalled("SF6")->s = 1;
  ASSERT_EQ(ContaminantsChanged(), 0);
  ASSERT_EQ(OpenSimFile("species", 0), 0);
  ASSERT_EQ(OpenSimFile("species", 1), 0);
  expectOwnValues(SpeciesEdits[0]);
  CloseSimFile();
  // Saved so, the line names the SIM file's columns: the results stay.
  std::string written;
  ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
  EXPECT_TRUE(std::filesystem::exists(testScratchPath("species.sim")));
  EXPECT_TRUE(hasLine(written, "   3 1 5 2")) << written;

  speciesCalled("SF6")->s = 0;
  ASSERT_EQ(ContaminantsChanged(), 0);
  ReportCapture shown;
  ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
  EXPECT_TRUE(shown.contains("NOTE Results made for other contaminants than those saved: the run's results are "
                             "kept as species-earlier-species.sim"))
      << shown.all;
  EXPECT_FALSE(std::filesystem::exists(testScratchPath("species.sim")));
  endResultsSession();
  startResultsSession("species-results");
  ASSERT_EQ(readProjectText("species.prj", written), 0);
  snprintf(ProjectName, sizeof ProjectName, "species");
  CheckProjectResults();
  EXPECT_EQ(ResultsState.available, 0);
  speciesCalled("SF6")->s = 1;
  ASSERT_EQ(ContaminantsChanged(), 0);
  EXPECT_NE(OpenSimFile("species", 0), 0);
  std::filesystem::remove(testScratchPath("species-earlier-species.sim"));
  std::filesystem::remove(testScratchPath("species-earlier-species.prj"));
}

/* A failed export keeps the earlier file byte for byte, and a file of the user's that bears
 * the work file's name is never taken or removed: a good export to all-zones.txt beside the
 * user's all-zones.txt.tmp, then the same export over a SIM file whose first concentration
 * record of Room1 carries another number (".SIM read error"). */
TEST_F(SpeciesResults, AFailedExportKeepsTheEarlierFile) {
  readProject();
  runAsRead();
  const std::string path = testScratchPath("all-zones.txt"), users = path + ".tmp";
  writeFileBytes(users, "the user's own file\n");
  ASSERT_EQ(OpenSimFile("species", 1), 0);
  const int64_t at = SimResults.dataStart + SimResults.concBase + SimResults.Sc;   // day 1, step 0, node 1
  std::map<std::string, float> good = exported();
  EXPECT_NEAR(good["Room1 CO2"], 8e-4f, 1e-9f);
  const std::string before = readFileBytes(path);
  EXPECT_EQ(readFileBytes(users), "the user's own file\n");
  CloseSimFile();
  {
    std::fstream sim(testScratchPath("species.sim"), std::ios::in | std::ios::out | std::ios::binary);
    sim.seekp(at);
    const char other[4] = {9, 0, 0, 0};
    sim.write(other, 4);
  }
  ASSERT_EQ(OpenSimFile("species", 1), 0);
  ReportCapture shown;
  FILE *f = CreateReportFile(path.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ExportAllZoneConc(f, path.c_str(), 1, 0, 1, 0), 1);
  EXPECT_TRUE(shown.contains(".SIM read error")) << shown.all;
  EXPECT_EQ(readFileBytes(path), before);
  EXPECT_EQ(readFileBytes(users), "the user's own file\n");
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("all-zones.txt.1"), std::string::npos) << entry.path();
}

/* A "<name>.sim-species" record beside the project was left by an earlier version after a
 * save that put other species in the SIM file's columns. It is never read: whatever it
 * holds, and whichever SIM file it was made for, the results it stands beside are set aside
 * with it (renamed, nothing removed), and a record alone goes aside too, so that it cannot
 * follow a later run. */
TEST_F(SpeciesResults, ARecordLeftByAnEarlierVersionSetsItsResultsAside) {
  const std::string record = testScratchPath("species.sim-species");
  struct Case {
    const char *what, *text;
    bool withSim;
  } cases[] = {
      {"not a record", "something else\n", true},
      {"a name missing", "NorvelW SIM species 1\n0 0\n4\nH2O\nAIR\n", true},
      {"another SIM file's (as after a copy that did not keep the times)",
       "NorvelW SIM species 1\n1 2\n4\nNO2\nAIR\nSF6\nCO2\n", true},
      {"a record without its SIM file", "NorvelW SIM species 1\n1 2\n4\nNO2\nAIR\nSF6\nCO2\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    readProject();
    if (c.withSim) runAsRead();
    const std::string sim = readFileBytes(testScratchPath("species.sim"));
    writeFileBytes(record, c.text);
    ReportCapture shown;
    CheckProjectResults();
    EXPECT_EQ(ResultsState.available, 0) << shown.all;
    EXPECT_FALSE(shown.contains("ERROR")) << shown.all;
    EXPECT_TRUE(shown.contains("NOTE Results saved for other contaminants by an earlier version: the run's results "
                               "are kept as species-earlier-species"))
        << shown.all;
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(testScratchPath("species.sim")));
    EXPECT_EQ(readFileBytes(testScratchPath("species-earlier-species.sim-species")), c.text);
    if (c.withSim) EXPECT_EQ(readFileBytes(testScratchPath("species-earlier-species.sim")), sim);
    std::filesystem::remove(testScratchPath("species-earlier-species.sim-species"));
    std::filesystem::remove(testScratchPath("species-earlier-species.sim"));
    endResultsSession();
    startResultsSession("species-results");
  }
}

/* A set-aside renames the run's regular files together under the first stem none of them
 * holds, so that an earlier set-aside (here its log alone) is never replaced; a folder at a
 * result's name is not the run's and stays; nothing else of the folder moves. */
TEST_F(SpeciesResults, SetAsideTakesAStemNoFileHolds) {
  const std::string dir = makeScratchFolder("set-aside"), base = dir + "/tf";
  for (const char *ext : {".sim", ".xlog", ".cbw", ".prj", ".wth", "-earlier-species.xlog"}) writeFileBytes(base + ext, ext);
  std::filesystem::create_directory(base + ".ebw");
  ReportCapture shown;
  std::vector<std::string> moved;
  EXPECT_EQ(SetAsideResults(base, "Results made for other contaminants than those saved", &moved), 0);
  EXPECT_EQ(moved, (std::vector<std::string>{base + "-earlier-species-2.sim", base + "-earlier-species-2.xlog",
                                             base + "-earlier-species-2.cbw"}));
  for (const char *ext : {".sim", ".xlog", ".cbw"}) {
    EXPECT_FALSE(std::filesystem::exists(base + ext)) << ext;
    EXPECT_EQ(readFileBytes(base + "-earlier-species-2" + ext), ext);
  }
  EXPECT_EQ(readFileBytes(base + "-earlier-species.xlog"), "-earlier-species.xlog");
  EXPECT_EQ(readFileBytes(base + ".prj"), ".prj");
  EXPECT_EQ(readFileBytes(base + ".wth"), ".wth");
  EXPECT_TRUE(std::filesystem::is_directory(base + ".ebw"));
  EXPECT_EQ(shown.all, "NOTE Results made for other contaminants than those saved: the run's results are kept as "
                       "tf-earlier-species-2.sim .xlog .cbw\n");
}

/* A set-aside in a read-only folder: the SIM file cannot be renamed, and the ERROR says the
 * folder is read-only (not a program holding the file, which no one could close), with what
 * the user can do there: at a save, save elsewhere; at an open, copy the set elsewhere.
 * Nothing moves. A folder is made read-only here by POSIX means; under Windows the GUI's
 * save-as scenarios cover it. */
#if !defined(_WIN32)
TEST_F(SpeciesResults, ARefusalInAReadOnlyFolderSaysSo) {
  struct Case {
    const char *what;
    int (*setAside)(const std::string &base);
    const char *advice;
  } cases[] = {
      {"a save", [](const std::string &base) {
         ResultsSetAside done;
         return SetAsideResultsBeside((base + ".prj").c_str(), &done);
       },
       "The project was not saved: save it into another folder, or make this one writable and save again."},
      {"an open", [](const std::string &base) { return SetAsideResults(base, "Results saved for other contaminants"); },
       "Copy the project with its results into a folder that can be written, and open it there."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    readProject();
    const std::string dir = makeScratchFolder("set-aside-read-only"), base = dir + "/tf";
    for (const char *ext : {".sim", ".xlog", ".prj"}) writeFileBytes(base + ext, ext);
    ReportCapture shown;
    {
      ReadOnlyFolder readOnly(dir);
      if (!readOnly.made) GTEST_SKIP() << "no way to make a folder read-only here";
      EXPECT_EQ(c.setAside(base), 1);
    }
    EXPECT_EQ(shown.all, "ERROR The results in " + base + ".sim were made for other contaminants and cannot be "
                         "renamed: the folder " + dir + "/ is read-only. " + c.advice + "\n");
    for (const char *ext : {".sim", ".xlog", ".prj"}) EXPECT_EQ(readFileBytes(base + ext), ext) << ext;
    EXPECT_FALSE(std::filesystem::exists(base + "-earlier-species.sim"));
    endResultsSession();
    startResultsSession("species-results");
  }
}

/* A save into a read-only folder names the cause as the set-aside above does, and what to do,
 * whether or not results stand there: the empty folder's refusal is no bare "Permission
 * denied". Nothing is written. */
TEST_F(SpeciesResults, ASaveIntoAReadOnlyFolderSaysSoAsTheSetAsideDoes) {
  readProject();
  const std::string dir = makeScratchFolder("save-read-only"), path = dir + "/tf.prj";
  ReportCapture shown;
  {
    ReadOnlyFolder readOnly(dir);
    if (!readOnly.made) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(SaveProject(path.c_str()), 1);
  }
  EXPECT_TRUE(shown.contains("ERROR Could not save " + path + ": the folder " + dir + "/ is read-only. The project was "
                             "not saved: save it into another folder, or make this one writable and save again.\n"))
      << shown.all;
  EXPECT_FALSE(std::filesystem::exists(path));
}
#endif

/* A file of the run other than the SIM file that cannot be renamed (held open by another
 * program) is copied to its set-aside name, so that the set opens whole, and named after
 * the NOTE of what went: the run log in a WARNING (it stays until a later run replaces it),
 * a result in an ERROR (it must go before results are read). A failed save after it takes
 * the copy away again. */
TEST_F(SpeciesResults, AFileThatCannotGoIsCopiedAndToldAfterWhatWent) {
  if (!fileHoldAvailable()) GTEST_SKIP() << "no way to hold a file against a rename here";
#if defined(_WIN32)
  const std::string why = "another program holds it open";
#else
  const std::string why = "Permission denied";   // the hold as the wrapped rename gives it
#endif
  struct Case {
    const char *ext, *severity, *name, *end;
  } cases[] = {
      {".xlog", "WARNING", "The run log ", "the log stays under the project's name until a later run replaces it."},
      {".cbw", "ERROR", "The CBW file ", "remove or rename the file before the results are read again."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ext);
    readProject();
    const std::string dir = makeScratchFolder("set-aside-held"), base = dir + "/tf", stem = base + "-earlier-species";
    for (const char *ext : {".sim", ".xlog", ".cbw", ".prj"}) writeFileBytes(base + ext, ext);
    ReportCapture shown;
    ResultsSetAside done;
    {
      FileHold hold(base + c.ext);
      EXPECT_EQ(SetAsideResultsBeside((base + ".prj").c_str(), &done), 0);
    }
    EXPECT_EQ(shown.all, "NOTE Results made for other contaminants than those saved: the run's results are kept as "
                         "tf-earlier-species.sim .xlog .cbw, and the project file they were made with as "
                         "tf-earlier-species.prj, which opens them\n" +
                             std::string(c.severity) + " " + c.name + base + c.ext + " of those results cannot be "
                             "renamed: " + why + ". A copy is kept as tf-earlier-species" + c.ext + "; " + c.end + "\n");
    for (const char *ext : {".sim", ".xlog", ".cbw", ".prj"}) {
      EXPECT_EQ(readFileBytes(stem + ext), ext) << ext;
      EXPECT_EQ(std::filesystem::exists(base + ext), std::string(ext) == c.ext) << ext;
    }
    EXPECT_EQ(done.copied, std::vector<std::string>{stem + c.ext});
    // The save that follows fails: everything as it was, the copy gone.
    PutResultsBack(done);
    for (const char *ext : {".sim", ".xlog", ".cbw", ".prj"}) {
      EXPECT_EQ(readFileBytes(base + ext), ext) << ext;
      EXPECT_FALSE(std::filesystem::exists(stem + ext)) << ext;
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

/* The library's CO2 (another description) copied over the project's through the manager:
 * browse the library, select CO2 in its list, "<- Copy", answer the replace question Yes, OK.
 * The manager opened from Data > Species, or from Data > Contaminants' Library... button
 * inside dialog 142, closed after it. */
const char *libraryPath;
int chooseLibrary(int, void *, char *name, int size, const char *) {
  snprintf(name, (size_t)size, "%s", libraryPath);
  return FILE_CHOSEN;
}
std::vector<std::string> libraryLines;
std::vector<int> librarySelected;
void bothResetList(void *d, int id) {
  managerResetList(d, id);
  if (id == IDC_LIB_LIST) libraryLines.clear(), librarySelected.clear();
}
void bothAddLine(void *d, int id, const char *text, int selected) {
  managerAddLine(d, id, text, selected);
  if (id == IDC_LIB_LIST) libraryLines.push_back(text);
}
int bothSelectedLines(void *d, int id, int *lines, int max) {
  if (id != IDC_LIB_LIST) return managerSelectedLines(d, id, lines, max);
  int n = 0;
  for (int k : librarySelected)
    if (n < max) lines[n++] = k;
  return n;
}
std::vector<std::string> questions;
int recordYes(int, const char *text) {
  questions.push_back(text);
  return 1;
}

void copyLibraryCo2(SpeciesDoor d) {
  SetLibraryDataType(LIB_SPECIES, 0, 0, nullptr);
  ManagerOpen(nullptr);
  ManagerCommand(nullptr, IDC_LIB_BROWSE);
  librarySelected.clear();
  for (size_t k = 0; k < libraryLines.size(); k++)
    if (libraryLines[k] == "CO2") librarySelected.push_back((int)k);
  ASSERT_EQ(librarySelected.size(), 1u) << "the library's CO2 is listed";
  ManagerSelectionChanged(nullptr, IDC_LIB_LIST);
  ManagerCommand(nullptr, IDC_LIB_COPY_IN);
  ASSERT_EQ(ManagerClose(nullptr), 1);
  FreeLibraryData();
  if (d == CONTAMINANTS_DIALOG) ASSERT_EQ(SpeciesDlgClose(nullptr), 1);
}

/* A species copied from a library over a contaminant of the same name stays a contaminant in
 * its column of the contaminants line, with its initial fractions: the saved file's line,
 * its species record and its zone table, through both doors. */
TEST_F(SpeciesResults, ALibraryCopyOverAContaminantKeepsItSimulated) {
  const std::string library = fixturePath("library/contaminants.LB0");
  libraryPath = library.c_str();
  prompts.chooseFile = chooseLibrary;
  prompts.ask = recordYes;
  managerPort.resetList = bothResetList;
  managerPort.addLine = bothAddLine;
  managerPort.selectedLines = bothSelectedLines;
  for (SpeciesDoor d : {CONTAMINANTS_DIALOG, LIBRARY_MANAGER}) {
    SCOPED_TRACE(DoorNames[d]);
    readProject();
    questions.clear();
    copyLibraryCo2(d);
    EXPECT_EQ(questions, std::vector<std::string>{"Replace existing element: CO2?"});
    Species *co2 = speciesCalled("CO2");
    ASSERT_NE(co2, nullptr);
    EXPECT_STREQ(co2->head.desc, "carbon dioxide");   // the library's record
    EXPECT_EQ(co2->s, 1);
    std::string written;
    ASSERT_EQ(saveProjectAs("species.prj", &written), 0);
    // Species numbered by name: AIR 1, CO2 2, H2O 3, NEW 4, SF6 5; the file's columns
    // H2O, AIR, SF6, CO2 as read.
    EXPECT_TRUE(hasLine(written, "4 ! contaminants:")) << written;
    EXPECT_TRUE(hasLine(written, "   3 1 5 2")) << written;
    EXPECT_TRUE(hasLine(written, "   1  6.000e-03  9.940e-01  1.000e-06  8.000e-04")) << written;
    EXPECT_TRUE(hasLine(written, "   2  7.000e-03  9.930e-01  2.000e-06  9.000e-04")) << written;
    endResultsSession();
    startResultsSession("species-results");
  }
}


/* ---- results beside the project, whatever is copied, stopped or saved --------------------
 * A user's paths through a project and its results: a run, a species change (CO2 removed and
 * NO2 added in its record: the same count of columns, the case a count cannot catch), the
 * editor's Run stopped or ending FATAL (the engine then keeps the SIM file from before), a
 * save, a reopen, and the project and its SIM file copied alone into a new folder (with or
 * without their times, and with what an earlier version kept beside them); a Save As into an
 * empty folder, over another copy of the project with its own run's results, or into a
 * folder holding only a SIM file of the name; a save while another program holds the SIM
 * file open (refused: nothing changes on disk); the project file kept with results set aside
 * opened. After every step the SIM file under the project's name holds the saved contaminants
 * line's species in its columns, and whatever results are offered show each species' own
 * values; every path ends with results offered (a re-run's, those a copy took along, or
 * those set aside, under their own project). */

/* Each species' fraction in Room1 and Room2 in any run: NO2 is the species the change adds. */
const std::map<std::string, float> RunValues[2] = {
    {{"H2O", 6e-3f}, {"AIR", 0.994f}, {"SF6", 1e-6f}, {"CO2", 8e-4f}, {"NO2", 4e-5f}},
    {{"H2O", 7e-3f}, {"AIR", 0.993f}, {"SF6", 2e-6f}, {"CO2", 9e-4f}, {"NO2", 5e-5f}}};

/* The engine's side of a run: the species of the contaminants line it ran, column by column. */
std::vector<std::string> engineLine;
float runValue(int, int32_t, int i, int k) {
  return i >= 1 && i <= 2 && k >= 0 && k < (int)engineLine.size() ? RunValues[i - 1].at(engineLine[(size_t)k]) : 0.0f;
}

/* The fake engine process: ends with the status a step sets. */
uint32_t engineStatus;
int engineToken;
const EngineProcess FakeEngine = {[](const std::vector<std::string> &, const std::string &, int) -> void * {
                                    return &engineToken;
                                  },
                                  [](void *) { return (int)PROCESS_ENDED; },
                                  [](void *, uint32_t *code) {
                                    *code = engineStatus;
                                    return 1;
                                  },
                                  [](void *) {}};

std::vector<std::string> lineNames() {
  std::vector<std::string> names;
  for (const Species *sp : CtmFileOrder) names.push_back(sp ? sp->head.name : "");
  return names;
}

std::string projectFile(const char *ext) {
  char path[260];
  PathMerge(path, sizeof path, ProjectDrive, ProjectFolder, ProjectName, ext);
  return path;
}

/* Room1's mass fractions at the first record of a SIM file, column by column as written. */
std::vector<float> room1Columns(const std::string &path) {
  const std::string bytes = readFileBytes(path);
  if (bytes.size() < SIM_HEADER_BYTES) return {};
  int32_t h[SIM_HEADER_WORDS];
  sim_decode_header(reinterpret_cast<const unsigned char *>(bytes.data()), h);
  SimStepLayout s = sim_step_layout(h[SIMH_NCTM], h[SIMH_NAFND], h[SIMH_NCCND], h[SIMH_NAFPT], h[SIMH_PF],
                                    h[SIMH_ZF], h[SIMH_ZC]);
  const int64_t at = sim_data_start(h[SIMH_NAFND], h[SIMH_NCCND], h[SIMH_NAFPT]) + s.time +
                     (int64_t)h[SIMH_NAFPT] * s.link + (int64_t)(h[SIMH_NAFND] - 1) * s.node + 4;
  std::vector<float> v((size_t)h[SIMH_NCTM]);
  if (at + 4 * (int64_t)v.size() > (int64_t)bytes.size()) return {};
  sim_decode_floats(reinterpret_cast<const unsigned char *>(bytes.data()) + at, v.data(), h[SIMH_NCTM]);
  return v;
}

enum PathStep {
  RUN,               // Run Simulation: saved, the engine ends whole with the line's columns
  CHANGE,            // Data > Contaminants: CO2 removed, NO2 added in its record, OK
  RUN_STOPPED,       // Run Simulation: saved, stopped by the user (the earlier SIM file kept)
  RUN_FATAL,         // Run Simulation: saved, ended by a FATAL (the earlier SIM file kept)
  SAVE,              // File > Save
  REOPEN,            // closed and opened again
  COPY_PLAIN,        // the project and its SIM file copied into a new folder, times not kept, opened there
  COPY_WITH_TIMES,   // the same, times kept
  EARLIER_VERSION,   // saved as an earlier version did: the SIM file left, its record beside it
  SAVE_AS_EMPTY,     // File > Save As into an empty folder
  SAVE_AS_OVER_RUN,  // File > Save As over the project as first read and its run's results in another folder
  SAVE_AS_OVER_SIM,  // File > Save As into another folder holding a SIM file of the name and no project file
  SAVE_HELD,         // File > Save while another program holds the SIM file open: refused, nothing changed
  OPEN_SET_ASIDE,    // File > Open of the project file kept with the results set aside last
};

struct ResultsPath {
  const char *what;
  std::vector<PathStep> steps;
};

class ResultsBesideTheProject : public SpeciesResults {
protected:
  void SetUp() override {
    SpeciesResults::SetUp();
    keptRunUi = runUi;
    runUi.save = [] { return SaveProject(ProjectPath); };
    runUi.enginePath = [] { return std::string("/engine/NORVELX3.exe"); };
    engineProcess = FakeEngine;
  }
  void TearDown() override {
    engineProcess = PlatformEngineProcess;
    runUi = keptRunUi;
    SimRunning = 0;
    SpeciesResults::TearDown();
  }
  RunUi keptRunUi;
  int copies = 0;

  void open(const std::string &path) {
    endResultsSession();
    startResultsSession("species-results");
    ASSERT_GE(OpenProjectFile(path.c_str()), 0);
    ProjectOpened(0);
  }
  void run(uint32_t status) {
    ASSERT_EQ(runUi.save(), 0);
    ASSERT_EQ(StartSimulation(), 0);
    if (status == 0 || status == SIM_END_INPUT_ERRORS) {
      // The engine ran the file just saved: its SIM file has that line's columns.
      engineLine = lineNames();
      sb::Build b = sb::fromProject(3600, 1, 0, 1, 3600, 1, 1, 1);
      b.concValues = runValue;
      ASSERT_TRUE(sb::write(projectFile(".sim"), b));
    }
    engineStatus = status;
    SimWatchTick();
    ASSERT_EQ(SimRunning, 0);
  }
  void copyProject(bool keepTimes) {
    const std::string to = makeScratchFolder("species-copy-" + std::to_string(++copies));
    for (const char *ext : {".prj", ".sim", ".sim-species"}) {
      const std::string from = projectFile(ext);
      if (!std::filesystem::exists(from)) continue;
      const std::string target = to + "/species" + ext;
      writeFileBytes(target, readFileBytes(from));
      if (keepTimes) std::filesystem::last_write_time(target, std::filesystem::last_write_time(from));
    }
    open(to + "/species.prj");
  }
  /* An earlier version's save after the change: the SIM file stayed under the project's name
   * and its record named its columns' species with its size and time. */
  void earlierVersionSave() {
    std::string written;
    ASSERT_EQ(SaveProject(ProjectPath), 0);
    const std::string sim = projectFile(".sim"), aside = sim.substr(0, sim.size() - 4) + "-earlier-species.sim";
    if (std::filesystem::exists(aside)) std::filesystem::rename(aside, sim);
    const auto size = std::filesystem::file_size(sim);
    const auto time = std::filesystem::last_write_time(sim).time_since_epoch().count();
    writeFileBytes(projectFile(".sim-species"), "NorvelW SIM species 1\n" + std::to_string(size) + " " +
                                                    std::to_string((long long)time) + "\n4\nH2O\nAIR\nSF6\nCO2\n");
  }
  /* The folders a Save As goes to: the project as first read and its run's results (the
   * file's line H2O, AIR, SF6, CO2) in a folder of their own, and that SIM file alone in
   * another; made before a path opens its project. */
  void makeOtherFolders() {
    const std::string other = makeScratchFolder("species-other"), bare = makeScratchFolder("species-bare");
    writeFileBytes(other + "/species.prj", speciesProject());
    open(other + "/species.prj");
    run(0);
    writeFileBytes(bare + "/species.sim", readFileBytes(other + "/species.sim"));
  }
  void saveAs(const std::string &path) { EXPECT_EQ(SaveProjectAs(path.c_str()), 0); }
  /* The save refused while the SIM file is held: the ERROR, the project file on disk and the
   * results beside it as they were, the project still modified. */
  void saveHeld() {
    if (!fileHoldAvailable()) GTEST_SKIP() << "no way to hold a file against a rename here";
    const std::string prj = ProjectPath, sim = projectFile(".sim"), before = readFileBytes(prj),
                      results = readFileBytes(sim);
    ReportCapture shown;
    {
      FileHold hold(sim);
      EXPECT_EQ(SaveProject(ProjectPath), 1);
    }
#if defined(_WIN32)
    const std::string why = "another program holds it open";   // told apart from a read-only folder
#else
    const std::string why = "Permission denied";   // the hold as the wrapped rename gives it
#endif
    EXPECT_TRUE(shown.contains("ERROR The results in " + sim + " were made for other contaminants and cannot be "
                               "renamed: " + why + ". The project was not saved, so that they are not read "
                               "under its contaminants: close the program that holds the file, or remove it, and "
                               "save again."))
        << shown.all;
    EXPECT_EQ(readFileBytes(prj), before);
    EXPECT_EQ(readFileBytes(sim), results);
    const std::string aside = sim.substr(0, sim.size() - 4) + "-earlier-species";
    EXPECT_FALSE(std::filesystem::exists(aside + ".prj"));
    EXPECT_FALSE(std::filesystem::exists(aside + ".sim"));
    EXPECT_EQ(ProjectModified, 1);
  }
  /* The newest "-earlier-species" project file beside the project, opened. */
  void openSetAside() {
    const std::string base = projectFile(".prj").substr(0, projectFile(".prj").size() - 4) + "-earlier-species";
    std::string newest;
    for (int k = 1; k < 10; k++) {
      const std::string name = base + (k > 1 ? "-" + std::to_string(k) : "") + ".prj";
      if (std::filesystem::exists(name)) newest = name;
    }
    EXPECT_FALSE(newest.empty()) << "no project file kept with the results set aside beside " << ProjectPath;
    if (newest.empty()) return;
    open(newest);
    EXPECT_EQ(ResultsState.available, 1) << newest;
  }
  void take(PathStep step) {
    switch (step) {
      case SAVE_AS_EMPTY: return saveAs(makeScratchFolder("species-empty") + "/species.prj");
      case SAVE_AS_OVER_RUN: return saveAs(testScratchPath("species-other/species.prj"));
      case SAVE_AS_OVER_SIM: return saveAs(testScratchPath("species-bare/species.prj"));
      case SAVE_HELD: return saveHeld();
      case OPEN_SET_ASIDE: return openSetAside();
      case RUN: return run(0);
      case RUN_STOPPED: return run(1);
      case RUN_FATAL: return run(2);
      case CHANGE:
        return throughDoor(CONTAMINANTS_DIALOG, [] { deleteSpecies("CO2"), addSpecies("NO2"); });
      case SAVE: ASSERT_EQ(SaveProject(ProjectPath), 0); return;
      case REOPEN: return open(ProjectPath);
      case COPY_PLAIN: return copyProject(false);
      case COPY_WITH_TIMES: return copyProject(true);
      case EARLIER_VERSION: return earlierVersionSave();
    }
  }
  /* The SIM file under the project's name holds the saved line's species (checked when the
   * project is saved as it stands), and the results offered are each species' own. */
  void expectNoOtherSpecies(PathStep step) {
    // An earlier version's files hold what the editor it left open no longer knows: they are
    // checked once read.
    if (step == EARLIER_VERSION) return;
    const std::string sim = projectFile(".sim");
    // After a change or a refused save the line in memory is not the file's yet.
    if (step != CHANGE && step != SAVE_HELD && std::filesystem::exists(sim)) {
      const std::vector<std::string> line = lineNames();
      const std::vector<float> columns = room1Columns(sim);
      ASSERT_EQ(columns.size(), line.size());
      for (size_t k = 0; k < line.size(); k++)
        EXPECT_NEAR(columns[k], RunValues[0].at(line[k]), 1e-9f) << "column " << k << " under " << line[k];
    }
    if (OpenSimFile(ProjectName, 0) != 0 || OpenSimFile(ProjectName, 1) != 0) return;
    std::map<std::string, float> got = exported();
    EXPECT_EQ((int32_t)got.size(), 2 * nctm);
    for (const auto &v : got) {
      const std::string zone = v.first.substr(0, 5), species = v.first.substr(6);
      ASSERT_TRUE(RunValues[zone == "Room2"].count(species)) << v.first;
      EXPECT_NEAR(v.second, RunValues[zone == "Room2"].at(species), 1e-9f) << v.first;
    }
    CloseSimFile();
  }
};

/* A run killed while its results took their names left its commit record, the new SIM file at
 * the project's name and the earlier one aside, and its ACH's work file was removed since (its
 * set is not whole, the earlier one is): a save with other contaminants first undoes that
 * commit (the earlier SIM back, the record gone, under the project's lock), then sets the
 * earlier results aside, so that no later run puts them back under the project's name. */
TEST_F(ResultsBesideTheProject, ASaveAfterACommitCutShortUndoesItFirst) {
  const std::string dir = makeScratchFolder("species-cut-commit");
  writeFileBytes(dir + "/species.prj", speciesProject());
  open(dir + "/species.prj");
  run(0);
  const std::string sim = projectFile(".sim"), record = outputRecordName(sim.substr(0, sim.size() - 4));
  FileIdentity earlier, made, folder;
  ASSERT_EQ(entryIdentity(sim.c_str(), &earlier), ENTRY_FILE);
  writeFileBytes(sim + ".tmp", readFileBytes(sim) + "cut");   // the killed run's SIM, whole under its work name
  ASSERT_EQ(entryIdentity((sim + ".tmp").c_str(), &made), ENTRY_FILE);
  // A second result, new, whose work file had not taken its name yet: the commit is undone.
  const std::string ach = sim.substr(0, sim.size() - 4) + ".ach";
  writeFileBytes(ach + ".tmp", "the killed run's ACH");
  std::vector<CommitRecordPair> pairs(2);
  const std::string name = std::filesystem::path(sim).filename().string(),
                    achName = std::filesystem::path(ach).filename().string();
  pairs[0].temp = name + ".tmp", pairs[0].target = name, pairs[0].aside = name + ".old";
  pairs[0].work = made, pairs[0].earlier = earlier, pairs[0].earlierKind = ENTRY_FILE;
  pairs[1].temp = achName + ".tmp", pairs[1].target = achName, pairs[1].aside = achName + ".old";
  ASSERT_EQ(entryIdentity((ach + ".tmp").c_str(), &pairs[1].work), ENTRY_FILE);
  std::filesystem::remove(ach + ".tmp");
  ASSERT_EQ(folderIdentity(record.c_str(), &folder), 0);
  ASSERT_EQ(commitRecordWrite(record.c_str(),
                              commitRecordText(std::filesystem::path(record).filename().string(), folder, pairs), 0),
            0);
  // The kill came after the first move: the earlier SIM aside, the new one in its place.
  std::filesystem::rename(sim, sim + ".old");
  std::filesystem::rename(sim + ".tmp", sim);
  throughDoor(CONTAMINANTS_DIALOG, [] { deleteSpecies("CO2"), addSpecies("NO2"); });
  ASSERT_EQ(SaveProject(ProjectPath), 0);
  EXPECT_FALSE(std::filesystem::exists(record)) << "the commit was undone before the set-aside";
  EXPECT_FALSE(std::filesystem::exists(sim + ".old"));
  EXPECT_FALSE(std::filesystem::exists(ach + ".tmp"));
  EXPECT_FALSE(std::filesystem::exists(sim)) << "the earlier results set aside";
  const std::string aside = sim.substr(0, sim.size() - 4) + "-earlier-species.sim";
  FileIdentity now;
  ASSERT_EQ(entryIdentity(aside.c_str(), &now), ENTRY_FILE);
  EXPECT_TRUE(now == earlier) << "the earlier run's own SIM went aside, not the killed run's";
}

/* A commit of the open project's results cut short by a kill after its first move (the new SIM
 * file at the project's name, the earlier one aside) and its new ACH work file lost since: the
 * record written as the engine writes it, the earlier set the one whole, so the commit is
 * undone. The earlier SIM file's identity. */
FileIdentity cutCommitBeside(const std::string &sim) {
  const std::string record = outputRecordName(sim.substr(0, sim.size() - 4)), ach = sim.substr(0, sim.size() - 4) + ".ach";
  FileIdentity earlier, folder;
  std::vector<CommitRecordPair> pairs(2);
  const std::string name = std::filesystem::path(sim).filename().string(),
                    achName = std::filesystem::path(ach).filename().string();
  entryIdentity(sim.c_str(), &earlier);
  writeFileBytes(sim + ".tmp", readFileBytes(sim) + "cut");
  writeFileBytes(ach + ".tmp", "the killed run's ACH");
  pairs[0].temp = name + ".tmp", pairs[0].target = name, pairs[0].aside = name + ".old";
  entryIdentity((sim + ".tmp").c_str(), &pairs[0].work);
  pairs[0].earlier = earlier, pairs[0].earlierKind = ENTRY_FILE;
  pairs[1].temp = achName + ".tmp", pairs[1].target = achName, pairs[1].aside = achName + ".old";
  entryIdentity((ach + ".tmp").c_str(), &pairs[1].work);
  folderIdentity(record.c_str(), &folder);
  EXPECT_EQ(commitRecordWrite(record.c_str(),
                              commitRecordText(std::filesystem::path(record).filename().string(), folder, pairs), 0),
            0);
  std::filesystem::rename(sim, sim + ".old");
  std::filesystem::rename(sim + ".tmp", sim);
  std::filesystem::remove(ach + ".tmp");
  return earlier;
}

/* The project's lock as an engine's run of it holds it, for the life of the object. */
struct EngineHoldsTheLock {
  explicit EngineHoldsTheLock(const std::string &base) {
    EXPECT_EQ(run_lock_acquire_case((base + ".lock").c_str()), RUN_LOCK_HELD);
  }
  ~EngineHoldsTheLock() { run_lock_release_cases(); }
};

/* The editor shows one run's results: at File > Open, and when results mode is entered later
 * (a kill since the project was opened), a commit cut short is undone under the project's
 * lock first, a NOTE says what was done, and the results are shown; while an engine holds the
 * lock, nothing is touched and the results are not shown, with the reason alone. */
TEST_F(ResultsBesideTheProject, ACutCommitIsUndoneBeforeTheResultsAreShownAndSaid) {
  const std::string dir = makeScratchFolder("species-cut-shown");
  writeFileBytes(dir + "/species.prj", speciesProject());
  open(dir + "/species.prj");
  run(0);
  const std::string sim = projectFile(".sim"), base = sim.substr(0, sim.size() - 4), record = outputRecordName(base);
  const ResultViewer keptViewer = resultViewer;
  resultViewer = SimFileViewer();
  for (int atOpen = 1; atOpen >= 0; atOpen--) {
    SCOPED_TRACE(atOpen ? "File > Open" : "results mode");
    if (!atOpen) open(dir + "/species.prj");
    const FileIdentity earlier = cutCommitBeside(sim);
    const std::string cut = readFileBytes(sim);
    {
      EngineHoldsTheLock engine(base);
      ReportCapture shown;
      if (atOpen) open(dir + "/species.prj");
      else EXPECT_EQ(EnterResultsMode(), 0);
      EXPECT_TRUE(shown.contains("WARNING A run of the project is in progress (" + base + ".lock is held): its results "
                                 "are not shown until the run has ended")) << shown.all;
      if (atOpen) EXPECT_EQ(ResultsState.available, 0);
      EXPECT_EQ(shown.count("WARNING"), 1) << "the reason alone: " << shown.all;
      EXPECT_TRUE(std::filesystem::exists(record)) << "nothing touched under the engine's lock";
      EXPECT_EQ(readFileBytes(sim), cut);
    }
    ReportCapture shown;
    if (atOpen) open(dir + "/species.prj");
    else EXPECT_EQ(EnterResultsMode(), 1) << shown.all;
    if (!atOpen) EXPECT_TRUE(SimFileIsOpen()) << "results mode shows them";
    ExitResultsMode();
    EXPECT_TRUE(shown.contains("NOTE A commit of 2 result(s) cut short by the end of an earlier run was undone: the "
                               "earlier results are in place again")) << shown.all;
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(std::filesystem::exists(base + ".ach.tmp"));
    FileIdentity now;
    ASSERT_EQ(entryIdentity(sim.c_str(), &now), ENTRY_FILE);
    EXPECT_TRUE(now == earlier) << "the earlier run's SIM file shown, not the killed run's";
    if (atOpen) EXPECT_EQ(ResultsState.available, 1);
    EXPECT_EQ(run_lock_acquire_case((base + ".lock").c_str()), RUN_LOCK_HELD) << "the editor let go of the lock";
    run_lock_release_cases();
  }
  resultViewer = keptViewer;
}

/* A save that sets results aside holds the project's lock from before the set-aside to the end
 * of its write, and is refused while an engine holds it, nothing moved; a save that moves no
 * result is not (the engine's run does not read the project file again). */
TEST_F(ResultsBesideTheProject, ASaveThatMovesResultsHoldsTheLockAndWaitsForTheRun) {
  const std::string dir = makeScratchFolder("species-save-locked");
  writeFileBytes(dir + "/species.prj", speciesProject());
  open(dir + "/species.prj");
  run(0);
  const std::string sim = projectFile(".sim"), base = sim.substr(0, sim.size() - 4), lock = base + ".lock";
  const std::string before = readFileBytes(sim);
  {
    EngineHoldsTheLock engine(base);
    ReportCapture shown;
    EXPECT_EQ(SaveProject(ProjectPath), 0) << shown.all;
    throughDoor(CONTAMINANTS_DIALOG, [] { deleteSpecies("CO2"), addSpecies("NO2"); });
    EXPECT_EQ(SaveProject(ProjectPath), 1);
    EXPECT_TRUE(shown.contains("ERROR A run of the project is in progress (" + lock +
                               " is held): the project was not saved; save again once the run has ended")) << shown.all;
    EXPECT_EQ(readFileBytes(sim), before) << "nothing set aside";
    EXPECT_FALSE(std::filesystem::exists(base + "-earlier-species.sim"));
  }
  {
    ResultsSetAside done;
    ASSERT_EQ(SetAsideResultsBeside(ProjectPath, &done), 0);
    EXPECT_TRUE(std::filesystem::exists(base + "-earlier-species.sim"));
    EXPECT_EQ(run_lock_acquire_case(lock.c_str()), RUN_LOCK_BUSY) << "held until the save has ended";
    PutResultsBack(done);
    EXPECT_EQ(readFileBytes(sim), before);
  }
  EXPECT_EQ(run_lock_acquire_case(lock.c_str()), RUN_LOCK_HELD) << "let go with the save";
  run_lock_release_cases();
  EXPECT_EQ(SaveProject(ProjectPath), 0);
  EXPECT_FALSE(std::filesystem::exists(sim));
  EXPECT_EQ(readFileBytes(base + "-earlier-species.sim"), before);
}

/* A record the editor cannot act on (not one the engine wrote for these results: a hand-made
 * one) hides the results, blocks only a save that would move them, and is never answered in
 * the engine's words of running. */
TEST_F(ResultsBesideTheProject, ARecordNotItsOwnHidesTheResultsAndRefusesOnlyASaveThatMovesThem) {
  const std::string dir = makeScratchFolder("species-record-not-ours");
  writeFileBytes(dir + "/species.prj", speciesProject());
  open(dir + "/species.prj");
  run(0);
  const std::string sim = projectFile(".sim"), base = sim.substr(0, sim.size() - 4), record = outputRecordName(base);
  const std::string before = readFileBytes(sim), text = "not a record of any run\n";
  writeFileBytes(record, text);
  ReportCapture shown;
  open(dir + "/species.prj");
  EXPECT_EQ(ResultsState.available, 0);
  EXPECT_TRUE(shown.contains("WARNING The results beside the project are not shown: " + record +
                             " is not a commit record this program wrote for the results beside the project")) << shown.all;
  EXPECT_EQ(SaveProject(ProjectPath), 0) << "a save that moves no result goes on: " << shown.all;
  throughDoor(CONTAMINANTS_DIALOG, [] { deleteSpecies("CO2"), addSpecies("NO2"); });
  EXPECT_EQ(SaveProject(ProjectPath), 1);
  EXPECT_TRUE(shown.contains("ERROR The project was not saved: the results beside it would be set aside, and " +
                             record + " is not a commit record")) << shown.all;
  EXPECT_TRUE(shown.contains("Save it into another folder, or move the record away and save again.")) << shown.all;
  EXPECT_FALSE(shown.contains("nothing was run")) << shown.all;
  EXPECT_FALSE(shown.contains("run again")) << shown.all;
  EXPECT_EQ(readFileBytes(record), text);
  EXPECT_EQ(readFileBytes(sim), before);
}

TEST_F(ResultsBesideTheProject, NoPathShowsOneSpeciesResultsUnderAnothersName) {
  const ResultsPath paths[] = {
      {"nothing changed: the results go with a copy", {RUN, SAVE, COPY_PLAIN}},
      {"a change saved, copied without times", {RUN, CHANGE, SAVE, COPY_PLAIN, RUN}},
      {"a change saved, copied with times", {RUN, CHANGE, SAVE, COPY_WITH_TIMES, RUN}},
      {"a change saved and reopened", {RUN, CHANGE, SAVE, REOPEN, RUN}},
      {"a change, a run stopped, a save, a reopen", {RUN, CHANGE, RUN_STOPPED, SAVE, REOPEN, RUN}},
      {"a change, a run ending FATAL, a save, a reopen", {RUN, CHANGE, RUN_FATAL, SAVE, REOPEN, RUN}},
      {"a run stopped, then copied without times", {RUN, CHANGE, RUN_STOPPED, COPY_PLAIN, RUN}},
      {"an earlier version's save, reopened", {RUN, CHANGE, EARLIER_VERSION, REOPEN, RUN}},
      {"an earlier version's save, copied with its record, times kept", {RUN, CHANGE, EARLIER_VERSION, COPY_WITH_TIMES, RUN}},
      {"an earlier version's save, copied with its record, times not kept", {RUN, CHANGE, EARLIER_VERSION, COPY_PLAIN, RUN}},
      {"a change saved as into an empty folder", {RUN, CHANGE, SAVE_AS_EMPTY, REOPEN, RUN}},
      {"a change saved as over a folder holding the project and its results, reopened",
       {RUN, CHANGE, SAVE_AS_OVER_RUN, REOPEN, RUN}},
      {"a change saved as over a folder holding the project and its results: their own project opens them",
       {RUN, CHANGE, SAVE_AS_OVER_RUN, OPEN_SET_ASIDE}},
      {"nothing changed, saved as over a folder holding the project and its results: they stay",
       {RUN, SAVE_AS_OVER_RUN, REOPEN}},
      {"a change saved as into a folder holding a SIM file of the name and no project file",
       {RUN, CHANGE, SAVE_AS_OVER_SIM, REOPEN, RUN}},
      {"a change saved while the SIM file is held, then reopened", {RUN, CHANGE, SAVE_HELD, REOPEN, RUN}},
      {"a change saved while the SIM file is held, saved again once let go: the set aside opens",
       {RUN, CHANGE, SAVE_HELD, SAVE, REOPEN, OPEN_SET_ASIDE}},
      {"a change saved: the results set aside open with their own project", {RUN, CHANGE, SAVE, OPEN_SET_ASIDE}},
  };
  for (const ResultsPath &p : paths) {
    SCOPED_TRACE(p.what);
    const std::string dir = makeScratchFolder("species-paths");
    writeFileBytes(dir + "/species.prj", speciesProject());
    makeOtherFolders();
    ReportCapture shown;
    open(dir + "/species.prj");
    for (PathStep step : p.steps) {
      SCOPED_TRACE("after step " + std::to_string((int)step));
      take(step);
      expectNoOtherSpecies(step);
      if (HasFatalFailure() || IsSkipped()) break;
    }
    // The last step's results (a run's, or those a copy took along) are offered.
    EXPECT_EQ(ResultsState.available, 1) << shown.all;
    std::string reports = shown.all;
    for (size_t at; (at = reports.find("ERROR NORVELX.EXE: simulation terminated abnormally.")) != std::string::npos;)
      reports.erase(at, 5);
    for (size_t at; (at = reports.find("ERROR The results in ")) != std::string::npos;) reports.erase(at, 5);   // SAVE_HELD's own
    EXPECT_FALSE(reports.find("ERROR") != std::string::npos) << shown.all;
    endResultsSession();
    startResultsSession("species-results");
  }
}

}  // namespace
