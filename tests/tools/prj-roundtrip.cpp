// prj-roundtrip: reads a project as the editor does on Open (ReadProjectFile: the core
// reader, the sketch checks, the icon-list check, the control links, the path icons) and
// writes it again as the editor's Save does,
// without renumbering.
//   prj-roundtrip IN.prj OUT.prj
// The save goes through "PROJECT.TMP" in a user data folder of the tool's own (a new
// temporary folder, removed at exit). Exit status 0 when OUT was written; 1 when the read
// or the write failed (OUT then as it was before); 2 on misuse. Messages go to stderr.
#include <cstdio>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "tool-folder.h"

int main(int argc, char **argv) {
  if (argc != 3 || !argv[1][0] || !argv[2][0]) {
    fprintf(stderr, "usage: prj-roundtrip IN.prj OUT.prj\n");
    return 2;
  }
  ToolFolder folder("nv-roundtrip-");
  if (folder.path.empty()) {
    fprintf(stderr, "prj-roundtrip: cannot make a temporary folder\n");
    return 1;
  }
  if (!folder.useAsUserData()) return 1;
  editor_core_hooks_install();
  InstallItemRows();
  AllocSketchArrays();
  int status = ReadProjectFile(argv[1]) && SaveProject(argv[2]) == 0 ? 0 : 1;
  FreeProjectData();
  FreeSketchArrays();
  return status;
}
