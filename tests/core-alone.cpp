// core-alone: a program of one build of the core and nothing else (the whole library is
// linked in, so every reference the core makes must resolve inside it). It reads the
// project named on its command line with the core's plain hooks: 0 when the read passes.
// It runs in a scratch folder of its own (the editor build leaves PROJECT.BKP behind).
#include <cstdio>
#include <filesystem>
#include <string>

#include "core-hooks.h"
#include "prj-read.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s project.prj\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path project = fs::absolute(argv[1]);
  fs::path scratch = fs::temp_directory_path() / ("nv-core-alone-" + fs::path(argv[0]).stem().string());
  fs::create_directories(scratch);
  fs::current_path(scratch);
  coreHooksInstall(nullptr);
  int status = readPrjFile(project.string().c_str());
  printf("%s: read status %d\n", project.string().c_str(), status);
  fs::current_path(scratch.parent_path());
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return status == 0 ? 0 : 1;
}
