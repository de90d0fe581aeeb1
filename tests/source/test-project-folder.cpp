// test-project-folder: the project's folder is the folder its inputs are found in and its runs
// start in. A project in folder A names its inputs without a folder (weather, contaminant,
// continuous and discrete values, WPC); it is opened there (the editor's current folder
// becomes A, as the Windows program makes it) and saved as into folder B. Whatever A holds,
// the editor then finds each input in B only: the Save As names a weather or contaminant file
// missing there at once, the values headers are B's, the run's checks look in B and the
// engine is started in B. Then the same with the engine itself: the editor's run after the
// Save As and the engine run on its own in a copy of B give the same SIM file byte for byte,
// which differs from the one A's inputs give (a weather file: the drawn fixture the building
// check passes).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "check-problems.h"
#include "display-state.h"
#include "editor-services.h"
#include "engine-process.h"
#include "fake-ports.h"
#include "prj-read.h"
#include "project-life.h"
#include "project-writer.h"
#include "run-command.h"
#include "run-control-modes.h"
#include "sketch-port.h"
#include "test-support.h"
#include "values-file.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

/* The fake engine process: the folder it was started in. */
struct FolderStart {
  int starts = 0;
  std::string folder;
} started;
int folderToken;
const EngineProcess FolderEngine = {[](const std::vector<std::string> &, const std::string &folder, int) -> void * {
                                      started.starts++;
                                      started.folder = folder;
                                      return &folderToken;
                                    },
                                    [](void *) { return (int)PROCESS_ENDED; },
                                    [](void *, uint32_t *code) {
                                      *code = 0;
                                      return 1;
                                    },
                                    [](void *) {}};

RunUi folderRunUi() {
  RunUi u{};
  u.fileExists = [](const char *path) { return fs::exists(path) ? 1 : 0; };
  u.save = [] { return SaveProject(ProjectPath); };
  u.untitled = [] { return 0; };
  u.enginePath = [] { return std::string("/engine/NORVELX3.exe"); };
  return u;
}

/* A data line "date time v1 v2 ..." (its second word holds a ':') with f applied to its
 * first value: the same file with other values. */
std::string otherValues(const std::string &text, double (*f)(double)) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string date, time, value, rest;
    if (words >> date >> time >> value && time.find(':') != std::string::npos && isdigit((unsigned char)date[0])) {
      std::getline(words, rest);
      char v[32];
      snprintf(v, sizeof v, "%.2f", f(atof(value.c_str())));
      line = date + " " + time + " " + v + rest;
    }
    out += line + "\n";
  }
  return out;
}

/* Zone 1 takes its value from the continuous (1) or discrete (2) values file's name. */
void useValueName(int16_t kind, const char *name) {
  Zone *z = ZnLst.vec[1];
  z->cdvf = kind;
  snprintf(z->cdvfName, sizeof z->cdvfName, "%s", name);
}

struct InputKind {
  const char *what;
  const char *name;                          // as the run control names it
  const char *fixture;                       // a valid file of its kind (tests/e2e)
  void (*name_it)(RunControl &rc, const char *name);
  const char *missingAtSaveAs;               // the message of the Save As when B lacks it ("" none)
  const char *missingAtRun;                  // the run's refusal when B lacks it
  const CdvfHeader *header;                  // the values header read for it, or none
};

const InputKind Inputs[] = {
    {"weather", "in.wth", "time-weather.wth",
     [](RunControl &rc, const char *n) {
       snprintf(rc.wthFile, sizeof rc.wthFile, "%s", n);
       rc.sim_af = mode_number(AfMode::Transient);
     },
     "WARNING The project's weather file was not found:\n", "ERROR The weather file path given is not valid.\n", nullptr},
    {"contaminant", "in.ctm", "mf-ctm.ctm",
     [](RunControl &rc, const char *n) {
       snprintf(rc.ctmFile, sizeof rc.ctmFile, "%s", n);
       rc.sim_mf = mode_number(MfMode::Transient);
     },
     "WARNING The project's contaminant file was not found:\n", "ERROR The contaminant file path given is not valid.\n",
     nullptr},
    // Zone 1 takes a value of the file by name: the building check needs the file before a run.
    {"continuous values", "in.cvf", "ctrl-value-files.cvf",
     [](RunControl &rc, const char *n) {
       snprintf(rc.cvfFile, sizeof rc.cvfFile, "%s", n);
       useValueName(1, "Troom");
     },
     "WARNING The project's CVF file was not found:\n", "ERROR CVF file not found.\n", &ProjectCvfHeader},
    {"discrete values", "in.dvf", "ctrl-value-files.dvf",
     [](RunControl &rc, const char *n) {
       snprintf(rc.dvfFile, sizeof rc.dvfFile, "%s", n);
       useValueName(2, "Fan");
     },
     "WARNING The project's DVF file was not found:\n", "ERROR DVF file not found.\n", &ProjectDvfHeader},
    {"WPC", "in.wpc", "ctrl-value-files.cvf",   // only its presence is checked before a run
     [](RunControl &rc, const char *n) { snprintf(rc.wpcFile, sizeof rc.wpcFile, "%s", n); },
     "WARNING The project's WPC file was not found:\n", "ERROR WPC file not found.\n", nullptr},
};

std::string e2eFile(const char *name) { return readFileBytes(fixturePath("../e2e/" + std::string(name))); }

struct ProjectFolder : ::testing::Test {
  FakePorts ports;
  fs::path cwd;
  void SetUp() override {
    startEditorSession("project-folder");
    cwd = fs::current_path();
    engineProcess = FolderEngine;
    runUi = folderRunUi();
    sketchPort = SketchPort();
    started = FolderStart{};
  }
  void TearDown() override {
    fs::current_path(cwd);
    engineProcess = PlatformEngineProcess;
    runUi = RunUi();
    SimRunning = 0;
    endEditorSession();
  }
  /* path opened as File > Open does, the editor's current folder made its folder. */
  static void openThere(const std::string &path) {
    ResetProject();
    ASSERT_GE(OpenProjectFile(path.c_str()), 0);
    ProjectOpened(0);
    fs::current_path(fs::path(path).parent_path());
  }
};

TEST_F(ProjectFolder, AfterSaveAsEachInputIsFoundBesideTheNewFileOnly) {
  for (const InputKind &k : Inputs)
    for (bool inB : {true, false}) {
      SCOPED_TRACE(std::string(k.what) + (inB ? ", B holds its own" : ", B holds none"));
      fs::current_path(cwd);
      const std::string a = makeScratchFolder("folder-a"), b = makeScratchFolder("folder-b");
      // A: the project naming the input, and the input; B: another file of that name, or none.
      ResetProject();
      ASSERT_EQ(ReadProjectFile(examplePath("house.prj").c_str()), 1);
      k.name_it(PrjRunControl, k.name);
      PrjRunControl.doDlg = 0;
      const std::string file = e2eFile(k.fixture);
      writeFileBytes(a + "/" + k.name, file);
      ASSERT_EQ(SaveProject((a + "/p.prj").c_str()), 0);
      const std::string other = otherValues(file, [](double v) { return v + 1.0; });
      if (inB) writeFileBytes(b + "/" + k.name, other);
      openThere(a + "/p.prj");

      ReportCapture shown;
      ASSERT_EQ(SaveProjectAs((b + "/p.prj").c_str()), 0) << shown.all;
      const std::string there = b + "/" + k.name;
      // The one message of a missing file names it with its path, and is a WARNING: the
      // Save As is done; nothing is said of a file B holds.
      if (!inB) EXPECT_EQ(shown.all, k.missingAtSaveAs + there + "\n");
      else EXPECT_EQ(shown.all, "");
      // The values header is read again from B: none when B holds no such file.
      if (k.header) EXPECT_EQ(k.header->count, inB ? 2 : 0);

      shown.all.clear();
      const int refused = RunSimulationCmd(4026);
      if (inB || !k.missingAtRun[0]) {
        EXPECT_EQ(refused, 0) << shown.all;
        EXPECT_EQ(started.starts, 1);
        std::string folder = started.folder;   // with its trailing separator
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        EXPECT_TRUE(fs::equivalent(folder, b)) << started.folder;
        SimWatchTick();
      } else {
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(started.starts, 0);
        EXPECT_TRUE(shown.contains(std::string(k.missingAtRun) + there)) << shown.all;
        // The building check lists each item that needs the file, without the name check's
        // "not found in the file" (a file not there holds no names to miss).
        if (k.header) {
          ASSERT_NE(CheckProblems, nullptr);
          const std::string ext = k.header == &ProjectCvfHeader ? "cvf" : "dvf";
          EXPECT_EQ(std::string(CheckProblems->text), "Error: Zone uses " + ext + " name but the " + ext +
                                                          " file was not found.");
          EXPECT_EQ(CheckProblems->next, nullptr);
        }
      }
      started = FolderStart{};
    }
}

#if defined(NV_HAVE_ENGINE) && !defined(_WIN32)
/* The engine on its own in folder, on project name.prj: its status. */
int engineIn(const std::string &folder, const char *name) {
  const std::string line = "cd '" + folder + "' && '" + testPathArg("engine") + "' " + name + ".prj </dev/null >" + name + ".out 2>&1";
  return std::system(line.c_str());
}

/* The key the engine waits for in a console of its own ("-c"), on the standard input it
 * takes from the editor, for the life of the object. */
struct KeyForTheEngine {
  int saved = -1;
  KeyForTheEngine() {
    int p[2];
    if (pipe(p) != 0) return;
    if (write(p[1], "\n", 1) != 1) {}
    close(p[1]);
    saved = dup(0);
    dup2(p[0], 0);
    close(p[0]);
  }
  ~KeyForTheEngine() {
    if (saved < 0) return;
    dup2(saved, 0);
    close(saved);
  }
};

/* The engine started by the editor's Run Simulation, watched to its end. */
void runFromEditor() {
  engineProcess = PlatformEngineProcess;
  runUi.enginePath = [] { return testPathArg("engine"); };
  KeyForTheEngine key;
  ReportCapture shown;
  ASSERT_EQ(RunSimulationCmd(4026), 0) << shown.all << (CheckProblems ? CheckProblems->text : "");
  for (int i = 0; i < 3000 && SimRunning; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SimWatchTick();
  }
  ASSERT_EQ(SimRunning, 0);
}

TEST_F(ProjectFolder, TheEditorsRunAfterSaveAsIsTheEnginesInTheNewFolder) {
  struct Case {
    const char *what, *project;
    std::vector<const char *> inputs;
  } cases[] = {{"weather", "time-weather", {"time-weather.wth"}}};   // a drawn building the check passes
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fs::current_path(cwd);
    const std::string a = makeScratchFolder("engine-a"), b = makeScratchFolder("engine-b"),
                      alone = makeScratchFolder("engine-alone");
    writeFileBytes(a + "/p.prj", e2eFile((std::string(c.project) + ".prj").c_str()));
    for (const char *in : c.inputs) {
      writeFileBytes(a + "/" + in, e2eFile(in));
      // B's inputs of the same names: 10 K warmer weather, other first values.
      writeFileBytes(b + "/" + in, otherValues(e2eFile(in), [](double v) { return v > 100 ? v + 10.0 : v * 0.5; }));
    }
    openThere(a + "/p.prj");
    PrjRunControl.doDlg = 0;   // the dialog is the Windows build's only
    ASSERT_EQ(SaveProjectAs((b + "/p.prj").c_str()), 0);
    runFromEditor();
    ASSERT_TRUE(fs::exists(b + "/p.sim"));
    // The engine alone in a copy of B, and in A (A's inputs) for the difference.
    writeFileBytes(alone + "/p.prj", readFileBytes(b + "/p.prj"));
    for (const char *in : c.inputs) writeFileBytes(alone + "/" + in, readFileBytes(b + "/" + in));
    ASSERT_EQ(engineIn(alone, "p"), 0) << readFileBytes(alone + "/p.out");
    writeFileBytes(a + "/q.prj", readFileBytes(b + "/p.prj"));
    ASSERT_EQ(engineIn(a, "q"), 0) << readFileBytes(a + "/q.out");
    const std::string editors = readFileBytes(b + "/p.sim");
    EXPECT_TRUE(editors == readFileBytes(alone + "/p.sim")) << "the editor's run differs from the engine's in B";
    EXPECT_FALSE(editors == readFileBytes(a + "/q.sim")) << "B's inputs make no difference: the case tests nothing";
  }
}
#endif

}  // namespace
