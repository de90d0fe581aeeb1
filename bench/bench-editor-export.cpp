// bench-editor-export: the time step analysis over a year of 10-minute weather (52,560
// entries; the weather scan logs and flushes every entry, into a real log file here), and
// the TRNSYS export of the generated building of 10,000 zones and about 30,000 paths.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench-editor-building.h"
#include "editor-services.h"
#include "error-trap.h"
#include "levels.h"
#include "prj-read.h"
#include "time-convert.h"
#include "time-steps.h"
#include "trnsys-export.h"

namespace {

namespace fs = std::filesystem;

/* state.range(0): 1 with the log file, 0 without a log (what the logging costs). */
void BM_TimeStepAnalysisYear(benchmark::State &state) {
  std::string dir = (fs::temp_directory_path() / "nv-bench-steps").string();
  fs::create_directories(dir);
  std::string path = dir + "/year.wth";
  FILE *f = fopen(path.c_str(), "w");
  fprintf(f, "WeatherFile NorvelW 2.0\na year of 10-minute weather\n1/1 12/31\n");
  for (int d = 1; d <= 365; d++) fprintf(f, "%s %d %d 0 0\n", dayToMmdd(d), (d - 1) % 7 + 1, (d - 1) % 7 + 1);
  for (int d = 1; d <= 365; d++)
    for (int m = 10; m <= 1440; m += 10)
      fprintf(f, "%s %02d:%02d:00 %.2f 101325 %.1f %d 5 0 0 0 0 0\n", dayToMmdd(d), m / 60, m % 60,
              273.15 + (d * 24 + m) % 30, (m % 9) * 0.7, (d * 37 + m * 11) % 360);
  fclose(f);
  resetPrjData();
  snprintf(PrjRunControl.wthFile, sizeof PrjRunControl.wthFile, "%s", path.c_str());
  static FILE *log;
  log = fopen((dir + "/bench.log").c_str(), "w");
  FILE **previous = errLogFile;
  errLogFile = state.range(0) ? &log : nullptr;
  for (auto _ : state) {
    AnalyseTimeSteps();
    if (TimeSteps.weather != 3) state.SkipWithError("the 10-minute weather did not give 00:10:00");
  }
  errLogFile = previous;
  fclose(log);
  state.counters["entries"] = 365.0 * 144;
  resetPrjData();
  fs::remove_all(dir);
}

void BM_TrnsysExport(benchmark::State &state) {
  EditorBuilding b("nv-bench-trnsys");
  snprintf(ProjectFolder, sizeof ProjectFolder, "%s/", b.dir.c_str());
  snprintf(ProjectName, sizeof ProjectName, "building");
  if (Levels.current == nullptr) Levels.current = LevFirst;
  for (auto _ : state)
    if (WriteTrnsysFile() != 0) state.SkipWithError("export failed");
  state.counters["zones"] = ZnLst.count;
  state.counters["paths"] = PthLst.count;
  state.counters["bytes"] = (double)fs::file_size(b.dir + "/building.air");
  ProjectFolder[0] = ProjectName[0] = '\0';
}

}  // namespace

BENCHMARK(BM_TimeStepAnalysisYear)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrnsysExport)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
