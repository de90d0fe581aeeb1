// bench-editor-year: the editor's benchmarks' year of SIM records (Jan01 00:00 to Dec31
// 24:00, hourly unless the plan says otherwise) of a generated building (10 levels of 1,000
// rooms and the shaft unless the plan says otherwise), read
// by the editor's project reader into a folder of its own in the temporary directory and
// written by the tests' SIM builder; the project, the file and the folder go when it does.
#ifndef NORVEL_BENCH_EDITOR_YEAR_H
#define NORVEL_BENCH_EDITOR_YEAR_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "gen-building.h"
#include "prj-read.h"
#include "program-config.h"
#include "project-life.h"
#include "sim-builder.h"
#include "sim-file.h"
#include "sketch-grid.h"

/* What the file holds: path, node and concentration records (save flags), the building's
 * trace species, and holes where no step is read (sparse: each day's first record and
 * summary written, the first and last day whole). */
struct YearPlan {
  const char *folder;
  int pf, zf, zc;
  int species;
  bool sparse;
  int levels = 10, rooms = 1000;  // per level
  int32_t dt = 3600;              // listing step [s]
};

struct YearFile {
  std::string dir, prj, sim;
  int64_t bytes = 0;
  bool ok = false;
  explicit YearFile(const YearPlan &p) {
    namespace fs = std::filesystem;
    dir = (fs::temp_directory_path() / p.folder).string();
    fs::create_directories(dir);
    prj = dir + "/year.prj";
    sim = dir + "/year.sim";
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
    ProgramConfigDefaults(&progConfig);
    FILE *f = fopen(prj.c_str(), "w");
    if (!f) return;
    BuildingPlan plan{p.levels, p.rooms, 0, 0, 1};
    plan.species = p.species;
    gen_building(f, plan);
    fclose(f);
    SketchView.rows = SketchView.cols = 58;
    AllocSketchArrays();
    InitProjectDefaults();
    if (ReadProjectFile(prj.c_str()) != 1) return;
    simbuild::Build b = simbuild::fromProject(p.dt, 1, 0, 365, 86400, p.pf, p.zf, p.zc);
    b.sparse = p.sparse;
    ok = simbuild::write(sim, b);
    bytes = ok ? (int64_t)fs::file_size(sim) : 0;
  }
  ~YearFile() {
    if (SimFileIsOpen()) CloseSimFile();
    FreeProjectData();
    FreeSketchArrays();
    std::filesystem::remove_all(dir);
  }
};

#endif
