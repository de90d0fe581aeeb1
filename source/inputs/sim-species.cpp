// sim-species: the species door, the setting aside of results made for other species, and
// the check of the results beside a project read. Results are bound to the contaminants line
// by their name alone, so a file under the project's name must hold that line's columns:
// copied with the project (with or without its times) it is then right wherever it goes.
#include "sim-species.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "contaminant-order.h"
#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "result-kinds.h"
#include "sim-file.h"
#include "sim-io.h"
#include "sim-results.h"
#include "show-message.h"
#include "string-util.h"

// The engine writes these together at a run's whole end (the one table's set-aside rows). A
// contaminant's own ".cex" file names its species and stays.
static std::vector<const char *> setAsideExtensions() {
  std::vector<const char *> list;
  for (int i = 0; i < ResultFileKindCount; i++)
    if (ResultFileKinds[i].lists & RESULT_IN_ASIDE) list.push_back(ResultFileKinds[i].extension);
  return list;
}
const std::vector<const char *> RunResultExtensions = setAsideExtensions();
const int RunResultExtensionCount = (int)RunResultExtensions.size();

int ContaminantsChanged(void) {
  int refused = RebuildContaminants();
  if (SimFileIsOpen()) RebindSimColumns();
  return refused;
}

namespace {

const char *const SetAsideStem = "-earlier-species";
const int SetAsideTries = 100;

/* Through the platform layers, which take the narrow names in the program's code page. */
bool anythingAt(const std::string &path) {
  int64_t when = 0;
  return SimIoFileTime(path.c_str(), &when) == 0;
}
bool isRegularFile(const std::string &path) { return anythingAt(path) && !existsNotRegular(path.c_str()); }

/* "<base>" of a project path "<base>.prj" (any other extension is part of the base). */
std::string baseOf(const std::string &prj) {
  size_t dot = prj.find_last_of('.'), slash = prj.find_last_of("/\\");
  std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? prj.substr(dot) : "";
  for (char &c : ext) c = (char)tolower((unsigned char)c);
  return ext == ".prj" ? prj.substr(0, dot) : prj;
}

/* The open project's base in its folder, "" when it has no name. */
std::string projectBase() {
  char sim[260];
  if (!ProjectName[0] || PathMerge(sim, sizeof sim, ProjectDrive, ProjectFolder, ProjectName, ".sim") < 0) return "";
  std::string s = sim;
  return s.substr(0, s.size() - 4);
}

std::string fileName(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/* The first stem after base that no file of the set holds under any extension. */
std::string freeStem(const std::string &base) {
  for (int k = 1; k <= SetAsideTries; k++) {
    std::string stem = base + SetAsideStem + (k > 1 ? "-" + std::to_string(k) : "");
    bool free = true;
    for (int e = 0; e < RunResultExtensionCount && free; e++) free = !anythingAt(stem + RunResultExtensions[e]);
    if (free) return stem;
  }
  return "";
}

/* The open results and the column map go: the SIM file is about to move (Windows renames no
 * open file) and the project's results are no longer those. */
void dropOpenResults() {
  if (SimFileIsOpen()) CloseSimFile();
  ResultsState.available = 0;
}

}  // namespace

int SetAsideResults(const std::string &base, const char *why, std::vector<std::string> *moved) {
  std::vector<int> present;
  for (int e = 0; e < RunResultExtensionCount; e++)
    if (isRegularFile(base + RunResultExtensions[e])) present.push_back(e);
  if (present.empty()) return 0;
  dropOpenResults();
  const std::string stem = freeStem(base);
  std::string names;
  int faults = 0;
  for (int e : present) {
    const std::string from = base + RunResultExtensions[e], to = stem + RunResultExtensions[e];
    // The stem was free: a rename replaces nothing of the user's.
    errno = EEXIST;
    if (stem.empty() || fileReplace(from.c_str(), to.c_str()) != 0) {
      errorReport(ERROR_SEV, __FILE__, __LINE__, "The results in ", from.c_str(), " were made for other contaminants",
                  " and cannot be renamed: ", strerror(errno), ". Remove or rename the file before the results",
                  " are read again.", "");
      faults++;
      if (e == 0) return 1;   // nothing else of the set moves without its SIM file
      continue;
    }
    if (moved) moved->push_back(to);
    names += names.empty() ? fileName(to) : " " + std::string(RunResultExtensions[e]);
  }
  if (!names.empty()) ShowMessage(NOTE, why, ": the run's results are kept as ", names.c_str(), "");
  return faults ? 1 : 0;
}

void SetAsideResultsOfOtherSpecies(const char *prjPath) {
  const std::string base = baseOf(prjPath ? prjPath : ""), own = projectBase();
  if (base.empty() || own.empty() || CtmSimOrder == CtmFileOrder) return;
  const std::string sim = base + ".sim";
  if (!isRegularFile(sim) || !sameFile(sim.c_str(), (own + ".sim").c_str())) return;
  if (SetAsideResults(base, "Results made for other contaminants than those saved") != 0) return;
  // No results stand beside the project now: the next run's will have the line's columns.
  CtmSimOrder = CtmFileOrder;
  ContaminantsChanges++;
}

void CheckProjectResults(void) {
  const std::string base = projectBase();
  int kept = 0;
  if (!base.empty() && anythingAt(base + ".sim-species"))
    kept = SetAsideResults(base, "Results saved for other contaminants by an earlier version");
  ResultsState.available = !kept && ProjectName[0] && OpenSimFile(ProjectName, 0) == 0;
}
