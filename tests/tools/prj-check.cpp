// prj-check: reads a project as the editor's Open does and runs the full building check
// on it, as Run Simulation does before starting the engine.
//   prj-check IN.prj
// Prints every message box the check shows ("WARNING<TAB>text", "ERROR<TAB>text") as it
// comes, then one line per problem entry in the list's order (newest first):
// "level<TAB>row<TAB>column<TAB>text" with the level's number (0: an entry without a
// cell) and the text's line breaks as "\n", then "result N". Exit status: the result (0
// passed, 1 failed), 2 when the project could not be read or on misuse.
#include <cstdio>
#include <cstring>
#include <string>

#include "building-check.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "error-trap.h"
#include "prj-read.h"
#include "project-life.h"
#include "sketch-grid.h"
#include "tool-folder.h"

static std::string oneLine(const char *text) {
  std::string s;
  for (const char *p = text; *p; p++) {
    if (*p == '\n') s += "\\n";
    else s += *p;
  }
  while (!s.empty() && (s.back() == ' ' || s.substr(s.size() >= 2 ? s.size() - 2 : 0) == "\\n")) {
    if (s.back() == ' ') s.pop_back();
    else s.resize(s.size() - 2);
  }
  return s;
}

static bool reading;
static void printBox(const char *severity, const char *text, int *) {
  if (reading) {
    fprintf(stderr, "%s %s", severity, text);
    return;
  }
  std::string t = oneLine(text);
  size_t start = t.find_first_not_of(' ');
  printf("%s\t%s\n", severity, start == std::string::npos ? "" : t.c_str() + start);
}

int main(int argc, char **argv) {
  if (argc != 2 || !argv[1][0]) {
    fprintf(stderr, "usage: prj-check IN.prj\n");
    return 2;
  }
  ToolFolder folder("nv-check-");
  if (folder.path.empty() || !folder.useAsUserData()) {
    fprintf(stderr, "prj-check: cannot make a temporary folder\n");
    return 2;
  }
  editor_core_hooks_install();
  InstallItemRows();
  errMsgHook = printBox;
  AllocSketchArrays();
  reading = true;
  int read = ReadProjectFile(argv[1]);
  reading = false;
  if (!read) {
    FreeProjectData();
    FreeSketchArrays();
    return 2;
  }
  int result = BuildingCheck(1);
  for (CheckProblem *p = CheckProblems; p; p = p->next)
    printf("%d\t%d\t%d\t%s\n", p->level ? (int)p->level->nr : 0, (int)p->row, (int)p->col, oneLine(p->text).c_str());
  printf("result %d\n", result);
  FreeProjectData();
  FreeSketchArrays();
  return result;
}
