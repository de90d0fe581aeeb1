// prj-balance: reads a project as the editor's Open does and takes the engine's duct balance
// report beside it back as the editor does after a run, answering its questions in turn.
//   prj-balance IN.prj ANSWERS [OUT.prj]
// ANSWERS holds one letter per question, y or n (the last one repeats). Prints each question
// ("QUESTION<TAB>text<TAB>y"), each box ("NOTE<TAB>text", "ERROR<TAB>text"), the listed items
// ("listed<TAB>number ..." in list order) and "import N" (1: nothing read); then saves the
// project as OUT.prj when given. Exit status 0, 1 when the read or the save failed, 2 on
// misuse.
#include <cstdio>
#include <cstring>
#include <string>

#include "balance-import.h"
#include "editor-core-hooks.h"
#include "item-rows.h"
#include "error-trap.h"
#include "find-replace.h"
#include "prj-read.h"
#include "project-life.h"
#include "project-writer.h"
#include "sketch-grid.h"
#include "sketch-port.h"
#include "tool-folder.h"

static std::string oneLine(const char *text) {
  std::string s;
  for (const char *p = text; *p; p++) s += *p == '\n' ? std::string("\\n") : std::string(1, *p);
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  while (b != std::string::npos && b >= 1 && s.compare(b - 1, 2, "\\n") == 0) b = s.find_last_not_of(' ', b - 2);
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

static bool reading;
static const char *answers = "n";
static size_t asked;
static int kind = FR_TERMINAL;

static void printBox(const char *severity, const char *text, int *) {
  if (reading) {
    fprintf(stderr, "%s %s", severity, text);
    return;
  }
  printf("%s\t%s\n", severity, oneLine(text).c_str());
}

static int answer(int, const char *question) {
  const size_t n = strlen(answers);
  const char a = n ? answers[asked < n ? asked : n - 1] : 'n';
  asked++;
  printf("QUESTION\t%s\t%c\n", oneLine(question).c_str(), a);
  // Status 5: a "no" lists fans.
  if (strstr(question, "invalid fans") && a != 'y') kind = FR_DUCT;
  return a == 'y';
}

int main(int argc, char **argv) {
  if ((argc != 3 && argc != 4) || !argv[1][0]) {
    fprintf(stderr, "usage: prj-balance IN.prj ANSWERS [OUT.prj]\n");
    return 2;
  }
  ToolFolder folder("nv-balance-");
  if (folder.path.empty() || !folder.useAsUserData()) {
    fprintf(stderr, "prj-balance: cannot make a temporary folder\n");
    return 1;
  }
  answers = argv[2];
  editor_core_hooks_install();
  InstallItemRows();
  errMsgHook = printBox;
  prompts.ask = answer;
  AllocSketchArrays();
  reading = true;
  const int read = ReadProjectFile(argv[1]);
  reading = false;
  int status = read ? 0 : 1;
  if (read) {
    const int r = ImportBalanceResults(nullptr);
    std::string listed;
    for (SearchNode *n = SearchList; n; n = n->next) listed += " " + std::to_string(FrRecordNumber(kind, n->rec));
    if (SearchList) printf("listed\t%s\n", listed.c_str() + 1);
    printf("import %d\n", r);
    if (argc == 4 && SaveProject(argv[3]) != 0) status = 1;
  }
  FreeSearchList();
  FreeProjectData();
  FreeSketchArrays();
  return status;
}
