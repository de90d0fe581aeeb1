// bench-editor-building: the generated building of 10,000 zones and about 30,000 paths
// (gen-building) read by the editor's project reader into a folder of its own in the
// temporary directory, as the editor's benchmarks share it; the project and the folder go
// when it does.
#ifndef NORVEL_BENCH_EDITOR_BUILDING_H
#define NORVEL_BENCH_EDITOR_BUILDING_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "editor-services.h"
#include "gen-building.h"
#include "prj-read.h"

struct EditorBuilding {
  std::string dir;
  explicit EditorBuilding(const char *folder) {
    namespace fs = std::filesystem;
    dir = (fs::temp_directory_path() / folder).string();
    fs::create_directories(dir);
    std::string path = dir + "/building.prj";
    FILE *f = fopen(path.c_str(), "w");
    gen_building(f, BuildingPlan{100, 100, 0, 0, 0});
    fclose(f);
    UserDataDrive[0] = '\0';
    snprintf(UserDataFolder, sizeof UserDataFolder, "%s/", dir.c_str());
    editor_core_hooks_install();
    InstallItemRows();
    if (readPrjFile(path.c_str()) || linkControls()) fprintf(stderr, "read failed\n");
  }
  ~EditorBuilding() {
    resetPrjData();
    std::filesystem::remove_all(dir);
  }
};

#endif
