// lib-roundtrip: reads a library file as the Data and Library Manager does (ReadLibraryFile
// into a fresh library side) and writes it again (WriteLibraryFile).
//   lib-roundtrip KIND IN OUT      KIND 0..5 (LB0 .. LB5)
// Prints the read's result (0 read as it stands, 1 upgraded, -1 failed). The upgrade works
// in a user data folder of the tool's own (a new temporary folder, removed at exit). Exit
// status 0 when OUT was written; 1 when the read or the write failed (OUT then as it was
// before); 2 on misuse. Messages go to stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "library-data.h"
#include "library-file.h"
#include "tool-folder.h"

int main(int argc, char **argv) {
  char *end = nullptr;
  long kind = argc == 4 ? strtol(argv[1], &end, 10) : -1;
  if (argc != 4 || !end || *end || kind < 0 || kind >= LIBK_COUNT || !argv[2][0] || !argv[3][0]) {
    fprintf(stderr, "usage: lib-roundtrip KIND(0..5) IN OUT\n");
    return 2;
  }
  ToolFolder folder("nv-libroundtrip-");
  if (!folder.useAsUserData()) {
    fprintf(stderr, "lib-roundtrip: cannot make a temporary folder\n");
    return 1;
  }
  editor_core_hooks_install();
  InstallItemRows();
  char path[LIB_PATHLEN], desc[LIB_DESCLEN] = "";
  snprintf(path, sizeof path, "%s", argv[2]);
  NewLibraryPool();
  int result = ReadLibraryFile(path, desc, (int)kind);
  printf("%d\n", result);
  int status = result >= 0 && WriteLibraryFile(argv[3], desc, (int)kind) ? 0 : 1;
  FreeLibraryData();
  return status;
}
