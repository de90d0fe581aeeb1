// bench-editor-library: a generated contaminant library of 1,000 species, 2,500 filter
// elements and 2,500 source/sink elements: reading it as the Data and Library Manager does
// (ReadLibraryFile), writing it (WriteLibraryFile), and copying all 5,000 elements into an
// empty project with the species they use. Counters: file size, elements.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "error-trap.h"
#include "library-data.h"
#include "library-file.h"
#include "library-items.h"
#include "prj-read.h"

namespace {

namespace fs = std::filesystem;

// These counts set both the section headers and the loops that write the records, which keeps the
// two in agreement.
enum { SPECIES = 1000, FILTERS = 2500, SOURCES = 2500 };

struct Generated {
  std::string dir, path;
  Generated() {
    dir = (fs::temp_directory_path() / "nv-bench-library").string();
    fs::create_directories(dir);
    path = dir + "/generated.LB0";
    FILE *f = fopen(path.c_str(), "w");
    fprintf(f, "ContaminantLibrary NorvelW 3.4.0.0\ngenerated\n0 ! contaminants:\n%d ! species:\n", SPECIES);
    for (int i = 1; i <= SPECIES; i++)
      fprintf(f, "%d 0 0 %g 0 0 0 2e-05 0 1000 0 0 0 0 0 0 S%04d\nspecies %d\n", i, 20.0 + i * 0.01, i, i);
    fprintf(f, "-999\n0 ! exposure limits:\n-999\n%d ! filter elements:\n", FILTERS);
    // The remainder keeps the species number within 1 to 1000: filter 1 uses S0002, filter 1000
    // uses S0001 and filter 2500 uses S0501.
    for (int i = 1; i <= FILTERS; i++)
      fprintf(f, "%d cef 0.1 0.02 50 0 0 F%04d\nfilter %d\n  1\n  S%04d 0.5\n", i, i, i, 1 + i % SPECIES);
    fprintf(f, "-999\n0 ! kinetic reactions:\n-999\n%d ! source/sink elements:\n", SOURCES);
    // Steps of 7 scatter the references, so source 1 uses S0008 and source 2 uses S0015. As 7 and
    // 1000 share no factor, every species is still used.
    for (int i = 1; i <= SOURCES; i++)
      fprintf(f, "%d S%04d ccf C%04d\nsource %d\n 1e-06 0 0 0\n", i, 1 + (i * 7) % SPECIES, i, i);
    fprintf(f, "-999\n* end library.\n");
    fclose(f);
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
  }
  ~Generated() { fs::remove_all(dir); }
};

// The library file is made at the first call and shared by all the benchmarks; the folder, with
// anything written into it, is removed when the program exits.
Generated &generated() {
  static Generated g;
  return g;
}

// Drops the library held before and starts a new pool, so repeated reads do not add up. The
// description read from the file is not used.
void readLibrary() {
  FreeLibraryData();
  NewLibraryPool();
  char path[LIB_PATHLEN], desc[LIB_DESCLEN];
  snprintf(path, sizeof path, "%s", generated().path.c_str());
  if (ReadLibraryFile(path, desc, LIBK_CONTAMINANTS) != 0) fprintf(stderr, "read failed\n");
}

void BM_ReadLibrary(benchmark::State &state) {
  // Each pass also times the release of the library read by the pass before.
  for (auto _ : state) readLibrary();
  state.counters["bytes"] = (double)fs::file_size(generated().path);
}

void BM_WriteLibrary(benchmark::State &state) {
  readLibrary();
  // The output has its own name, so the generated input stays intact for other reads; each pass
  // overwrites it.
  std::string out = generated().dir + "/written.LB0";
  for (auto _ : state)
    if (!WriteLibraryFile(out.c_str(), "generated", LIBK_CONTAMINANTS)) state.SkipWithError("write failed");
  state.counters["bytes"] = (double)fs::file_size(out);
}

void BM_CopyAllElementsIntoProject(benchmark::State &state) {
  readLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    // Without this reset, later passes would meet the elements copied by the first one. The
    // library itself is read once and serves every pass.
    resetPrjData();
    state.ResumeTiming();
    // The list links are typed as NamedRecord, so the cast holds only because this list contains
    // filter elements. The next link is read after the copy, which must therefore leave the
    // library record in place.
    for (NamedRecord *r = Library.lists[LIB_FILTER_ELEMENTS].first; r; r = r->next)
      CopyFilterElement(reinterpret_cast<FilterElement *>(r), COPY_TO_PROJECT);
    for (NamedRecord *r = Library.lists[LIB_SOURCE_ELEMENTS].first; r; r = r->next)
      CopySourceElement(reinterpret_cast<SourceSinkElement *>(r), COPY_TO_PROJECT);
  }
  state.counters["elements"] = FILTERS + SOURCES;
  resetPrjData();
}

BENCHMARK(BM_ReadLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAllElementsIntoProject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
