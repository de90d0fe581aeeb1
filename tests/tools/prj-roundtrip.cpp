// prj-roundtrip: reads a project as the editor does on Open (ReadProjectFile: the core
// reader, the sketch checks, the icon-list check, the control links, the path icons) and
// writes it again as the editor's Save does,
// without renumbering.
//   prj-roundtrip IN.prj OUT.prj
// The save goes through "PROJECT.TMP" in a user data folder of the tool's own (a new
// temporary folder, removed at exit). Exit status 0 when OUT was written; 1 when the read
// or the write failed (OUT then as it was before); 2 on misuse. Messages go to stderr.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "editor-core-hooks.h"
#include "editor-services.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "string-util.h"

namespace fs = std::filesystem;

/* A new folder of the tool's own in the system's temporary folder; "" when none can be made. */
static std::string makeOwnFolder(void) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return "";
  std::random_device rd;
  for (int attempt = 0; attempt < 20; attempt++) {
    fs::path dir = base / ("nv-roundtrip-" + std::to_string(rd()));
    if (fs::create_directory(dir, ec) && !ec) return dir.string();
  }
  return "";
}

int main(int argc, char **argv) {
  if (argc != 3 || !argv[1][0] || !argv[2][0]) {
    fprintf(stderr, "usage: prj-roundtrip IN.prj OUT.prj\n");
    return 2;
  }
  std::string folder = makeOwnFolder();
  if (folder.empty()) {
    fprintf(stderr, "prj-roundtrip: cannot make a temporary folder\n");
    return 1;
  }
  std::string withSep = folder + "/";
  if (pathsplit(withSep.c_str(), UserDataDrive, sizeof UserDataDrive, UserDataFolder,
                sizeof UserDataFolder, nullptr, 0, nullptr, 0)) {
    { std::error_code ec; fs::remove_all(folder, ec); }
    return 1;
  }
  editor_core_hooks_install();
  AllocSketchArrays();
  int status = ReadProjectFile(argv[1]) && SaveProject(argv[2]) == 0 ? 0 : 1;
  FreeProjectData();
  FreeSketchArrays();
  { std::error_code ec; fs::remove_all(folder, ec); }
  return status;
}
