// bench-sim-year: a generated building (gen-building) read by the editor's project reader
// in a folder of its own in the temporary directory, with a SIM file of a year written by
// the tests' SIM builder ("year.prj", "year.sim"); the project, the sketch arrays and the
// folder go when it does. Shared by the editor's result benchmarks.
#ifndef NORVEL_BENCH_SIM_YEAR_H
#define NORVEL_BENCH_SIM_YEAR_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "editor-services.h"
#include "gen-building.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"

struct SimYear {
  std::string dir, prj, sim;
  int64_t bytes = 0;
  bool ok = false;
  /* build: the SIM file's table made from the read project. */
  SimYear(const char *folder, const BuildingPlan &plan, simbuild::Build (*build)()) {
    namespace fs = std::filesystem;
    dir = (fs::temp_directory_path() / folder).string();
    fs::create_directories(dir);
    prj = dir + "/year.prj";
    sim = dir + "/year.sim";
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    ProgramConfigDefaults(&progConfig);
    FILE *f = fopen(prj.c_str(), "w");
    if (!f) return;
    gen_building(f, plan);
    fclose(f);
    SketchView.rows = SketchView.cols = 58;
    AllocSketchArrays();
    InitProjectDefaults();
    if (ReadProjectFile(prj.c_str()) != 1) return;
    ok = simbuild::write(sim, build());
    bytes = ok ? (int64_t)std::filesystem::file_size(sim) : 0;
  }
  ~SimYear() {
    if (SimFileIsOpen()) CloseSimFile();
    FreeProjectData();
    FreeSketchArrays();
    std::filesystem::remove_all(dir);
  }
};

#endif
