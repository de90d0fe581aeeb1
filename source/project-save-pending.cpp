// Placeholders until the project writer, the list packing and the building check are built:
// a save is refused with an ERROR, the checks pass.
#include "building-check.h"
#include "project-pack.h"
#include "project-writer.h"
#include "error-trap.h"

int SaveProject(const char *path) {
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Saving projects is not available in this build: ", path, "");
  return 1;
}

int CheckIconList(void) { return 0; }

int BuildingCheck(int) { return 0; }

void AddCheckError(Level *, int, int, const char *) {}
