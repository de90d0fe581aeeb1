// bench-editor-wind: the wind pressure display over a generated building of about 30,000
// paths (gen-building, every path taking WPC data): one record step of ComputeWindPressures
// against a WPC file of 10,000 locations (the places of the first 10,000 paths, so a third
// of the paths find theirs), and reading a year of hourly weather (8,760 entries).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "display-modes.h"
#include "editor-core-hooks.h"
#include "editor-services.h"
#include "bench-editor-building.h"
#include "pld-list.h"
#include "prj-read.h"
#include "time-convert.h"
#include "weather-read.h"
#include "wind-pressures.h"
#include "wpc-read.h"

namespace {

namespace fs = std::filesystem;

/* The generated building; what the benchmark made of it goes first. */
struct Building : EditorBuilding {
  Building() : EditorBuilding("nv-bench-wind") {}
  ~Building() { FreeWpcData(); }
};

void BM_ComputeWindPressuresWpcStep(benchmark::State &state) {
  Building b;
  int32_t paths = 0;
  for (int32_t i = 1; i <= PthLst.count; i++)
    if (FlowPath *p = PthLst.vec[i]) {
      p->f |= 1 | 2 | 4;
      paths++;
    }
  const int locations = 10000;
  std::string wpc = b.dir + "/building.wpc";
  FILE *f = fopen(wpc.c_str(), "w");
  fprintf(f, "WPCfile NorvelW 2.4\nbench\n%d 0 1 0\n1/1 1/1\n", locations);
  int j = 0;
  for (int32_t i = 1; i <= PthLst.count && j < locations; i++) {
    PLDloc at;
    if (PthLst.vec[i] && !PLDpath(&at, PthLst.vec[i])) fprintf(f, "%d %g %g %g 0\n", ++j, at.X, at.Y, at.Z);
  }
  for (; j < locations; j++) fprintf(f, "%d -1 -1 %d 0\n", j + 1, j + 1);  // places no path has
  for (int r = 0; r < 2; r++) {
    fprintf(f, "1/1 %s 101325 1.2\n", r ? "24:00:00" : "00:00:00");
    for (int k = 0; k < locations; k++) fprintf(f, "%g ", 0.01 * (k % 700) - 3.0);
    fprintf(f, "\n");
  }
  fclose(f);
  snprintf(PrjRunControl.wpcFile, sizeof PrjRunControl.wpcFile, "%s", wpc.c_str());
  PrjRunControl.wp = 1;
  WindPressureSource = WIND_WPC_FILE;
  if (ReadWpcFile(&PrjRunControl, WPC_DATA) != 0) fprintf(stderr, "WPC read failed\n");
  for (auto _ : state) ComputeWindPressures(0);
  int mapped = 0, unmapped = 0;
  for (int32_t i = 1; i <= PthLst.count; i++) {
    float wP;
    int u;
    mapped += PathWindValue(i, &wP, &u);
    unmapped += u;
  }
  state.counters["paths"] = paths;
  state.counters["locations"] = locations;
  state.counters["mapped"] = mapped;
  state.counters["unmapped"] = unmapped;
  WindPressureSource = WIND_USER_SET;
}

void BM_ReadWeatherYear(benchmark::State &state) {
  std::string dir = (fs::temp_directory_path() / "nv-bench-weather").string();
  fs::create_directories(dir);
  std::string path = dir + "/year.wth";
  FILE *f = fopen(path.c_str(), "w");
  fprintf(f, "WeatherFile NorvelW 2.0\na year of hourly weather\n1/1 12/31\n");
  for (int d = 1; d <= 365; d++) fprintf(f, "%s %d %d 0 0\n", dayToMmdd(d), (d - 1) % 7 + 1, (d - 1) % 7 + 1);
  for (int d = 1; d <= 365; d++)
    for (int h = 1; h <= 24; h++)
      fprintf(f, "%s %02d:00:00 %.2f 101325 %.1f %d 5 0 0 0 0 0\n", dayToMmdd(d), h, 273.15 + (d * 24 + h) % 30,
              (h % 9) * 0.7, (d * 37 + h * 11) % 360);
  fclose(f);
  snprintf(PrjRunControl.wthFile, sizeof PrjRunControl.wthFile, "%s", path.c_str());
  for (auto _ : state) {
    if (ReadWeatherFile() != 0) state.SkipWithError("weather read failed");
  }
  state.counters["entries"] = (double)Weather.count;
  FreeWeatherList();
  fs::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ComputeWindPressuresWpcStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWeatherYear)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
