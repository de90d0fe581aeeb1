// prj-version: the table of project file versions and its lookup.
#include "prj-version.h"

#include <cstring>

const char *const PrjVersionTable[PRJ_VERSION_COUNT + 1] = {"1.0", "2.0", "2.1", "2.2", "2.3", "2.4",
                                                            "3.0", "3.1", "3.2", "3.3", "3.4", ""};
const char *const PrjVersionFull = "3.4.0.0";

int prjVersionIndex(const char *text) {
  if (!text) return -1;
  for (int i = PRJ_VERSION_CURRENT; i >= 0; i--)
    if (strcmp(PrjVersionTable[i], text) == 0) return i;
  return -1;
}
