// bench-editor-exposure: the exposure chart's loader over a year of 10-minute steps (52,560
// steps) for 20 occupants of the tests' small project with one contaminant, each walking
// between its two rooms and the outdoors (a move every 50 minutes, so most steps are one
// piece and some two). The SIM file is written whole by the tests' SIM builder (about 11 MB).
// Counters: points per series, values read per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "display-modes.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "chart-exposure.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"

namespace {

namespace fs = std::filesystem;

enum { OCCUPANTS = 20 };

/* text with the section whose count line carries " ! words:" replaced (through its -999). */
void replaceSection(std::string &text, const std::string &words, const std::string &with) {
  size_t at = text.find(" ! " + words + ":");
  if (at == std::string::npos) return;
  size_t start = text.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  size_t end = text.find("\n-999\n", at);
  if (end != std::string::npos) text.replace(start, end + 6 - start, with);
}

/* The tests' fixture folder, found from this program's own place: the build names it relative
 * to the program (NV_FIXTURES_FROM_BENCH), so that no path of the checkout is compiled in. */
fs::path fixturesFolder() { return fs::read_symlink("/proc/self/exe").parent_path() / NV_FIXTURES_FROM_BENCH; }

std::string occupantProject() {
  std::ifstream in(fixturesFolder() / "small.prj", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  replaceSection(text, "contaminants",
                 "1 ! contaminants:\n  1\n1 ! species:\n  1 1 0 44.0 0 0 0 2e-05 0.001 1000 0 0 0 0 0 0 CO2\nco2\n-999\n");
  replaceSection(text, "initial zone concentrations", "2 ! initial zone concentrations:\n 1 0\n 2 0\n-999\n");
  replaceSection(text, "initial junction concentrations", "2 ! initial junction concentrations:\n 1 0\n 2 0\n-999\n");
  // Occupant k moves every 50 minutes, starting k minutes after midnight: room 1, room 2,
  // outdoors, in turn.
  std::string occ = std::to_string(OCCUPANTS) + " ! occupancy schedules:\n", px = std::to_string(OCCUPANTS) + " ! exposures:\n";
  for (int k = 1; k <= OCCUPANTS; k++) {
    std::string points = " 00:00:00 1 0 0 0\n";
    int n = 1;
    for (int t = k * 60; t < 86400; t += 3000, n++) {
      char line[64];
      snprintf(line, sizeof line, " %02d:%02d:%02d %d 0 0 0\n", t / 3600, t / 60 % 60, t % 60, n % 3 == 2 ? -1 : n % 3 + 1);
      points += line;
    }
    points += " 24:00:00 0 0 0 0\n";
    occ += std::to_string(k) + " " + std::to_string(n + 1) + " 0 walk" + std::to_string(k) + "\nwalk\n" + points;
    px += std::to_string(k) + " 0 0 1 0\noccupant\n";
    for (int d = 0; d < 12; d++) px += " " + std::to_string(k);
    px += "\n";
  }
  replaceSection(text, "occupancy schedules", occ + "-999\n");
  replaceSection(text, "exposures", px + "-999\n");
  return text;
}

struct YearFile {
  std::string dir;
  bool ok = false;
  YearFile() {
    dir = (fs::temp_directory_path() / "nv-bench-exposure").string();
    fs::create_directories(dir);
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
    ProgramConfigDefaults(&progConfig);
    std::string prj = dir + "/walk.prj";
    std::ofstream(prj, std::ios::binary) << occupantProject();
    SketchView.rows = 58, SketchView.cols = 66;
    AllocSketchArrays();
    InitProjectDefaults();
    if (ReadProjectFile(prj.c_str()) != 1 || PxLst.count != OCCUPANTS || nctm != 1) return;
    ok = simbuild::write(dir + "/walk.sim", simbuild::fromProject(600, 1, 0, 365, 86400, 1, 1, 1)) &&
         OpenSimFile("walk", 1) == 0;
  }
  ~YearFile() {
    if (SimFileIsOpen()) CloseSimFile();
    FreeProjectData();
    FreeSketchArrays();
    fs::remove_all(dir);
  }
};

void BM_ExposureChartYear(benchmark::State &state) {
  static YearFile y;
  if (!y.ok) {
    state.SkipWithError("no project or SIM file");
    return;
  }
  ExposChartOpen(nullptr, 1);
  for (int k = 2; k <= OCCUPANTS; k++) {
    ExposChart.occupant = k;
    ExposChartStep(nullptr, 0);
    ExposChartCommand(nullptr, 1720);
  }
  ExposChart.plotFrom = 1;
  ExposChart.plotTo = 365;
  CtmChartData d;
  for (auto _ : state) {
    if (LoadExposChartData(&d) != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(d.Y.data());
  }
  state.counters["series"] = d.S;
  state.counters["points"] = d.N;
  state.counters["values_per_s"] = benchmark::Counter((double)d.S * d.N, benchmark::Counter::kIsIterationInvariantRate);
  ExposChartDone();
}
BENCHMARK(BM_ExposureChartYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
