// sim-species: the species door, the setting aside of results made for other species, and
// the check of the results beside a project read. Results are bound to the contaminants line
// by their name alone, so a file under the project's name must hold that line's columns:
// copied with the project (with or without its times) it is then right wherever it goes.
#include "sim-species.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "contaminant-order.h"
#include "contaminants.h"
#include "display-state.h"
#include "editor-services.h"
#include "error-trap.h"
#include "output-batch.h"
#include "prj-file-util.h"
#include "prj-read.h"
#include "result-kinds.h"
#include "results-lock.h"
#include "run-lock.h"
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

/* The first stem after base that no file of the set holds under any extension, nor a
 * project file: the set's project goes under the same stem. */
std::string freeStem(const std::string &base) {
  for (int k = 1; k <= SetAsideTries; k++) {
    std::string stem = base + SetAsideStem + (k > 1 ? "-" + std::to_string(k) : "");
    bool free = !anythingAt(stem + ".prj");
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

using Moves = std::vector<std::pair<std::string, std::string>>;

void putBack(const Moves &moved) {
  for (auto m = moved.rbegin(); m != moved.rend(); ++m) fileReplace(m->second.c_str(), m->first.c_str());
}

/* One rename of the set: 0 when done (the pair added to moved). The stem was free: a rename
 * replaces nothing of the user's. */
int move(const std::string &from, const std::string &to, Moves *moved) {
  errno = EEXIST;
  if (to.empty() || fileReplace(from.c_str(), to.c_str()) != 0) return 1;
  moved->emplace_back(from, to);
  return 0;
}

/* What a refused set-aside of the SIM file asks of the user, by why it could not be moved. */
struct Refusal {
  const char *otherwise;   // a program holds the file, or the system's reason
  const char *readOnly;    // the folder is read-only: closing or removing nothing mends it
};

/* Why path could not be renamed (err: the rename's errno), as a message says it. */
std::string renameWhy(const std::string &path, int err, RenameRefusal *cause) {
  *cause = renameRefusalOf(path.c_str(), err);
  switch (*cause) {
    case RENAME_REFUSED_READ_ONLY_FOLDER: return ReadOnlyFolderNamed(path);
    case RENAME_REFUSED_HELD: return "another program holds it open";
    default: return strerror(err);
  }
}

/* The set-aside row of an extension (the SIM file's when none: not reached). */
const ResultFileKind &rowOf(const char *ext) {
  for (int i = 0; i < ResultFileKindCount; i++)
    if (strcmp(ResultFileKinds[i].extension, ext) == 0) return ResultFileKinds[i];
  return ResultFileKinds[0];
}

/* A file of the run that did not move with its SIM file: copied to its set-aside name, so
 * that the set opens whole, and said after the NOTE of what moved. A run log left under the
 * project's name only tells of the earlier run until a later run replaces it; any other
 * result there would be read as the project's, so it must go. */
struct LeftBehind {
  const char *ext;
  std::string from, to, why;
  bool copied;
  std::string copyWhy;
};

void tellLeftBehind(const LeftBehind &l) {
  const ResultFileKind &row = rowOf(l.ext);
  const bool log = row.kind == RESULT_FILE_LOG;
  // "The run log P", "The ACH file P": the row's name as the user knows the file.
  const std::string name = row.name;
  std::string text = "The " + name + (name.find(' ') == std::string::npos ? " file " : " ") + l.from +
                     " of those results cannot be renamed: " + l.why + ". ";
  if (l.copied) text += "A copy is kept as " + fileName(l.to) + "; ";
  else text += "No copy could be kept with them either (" + l.copyWhy + "); ";
  text += log ? "the log stays under the project's name until a later run replaces it."
              : "remove or rename the file before the results are read again.";
  // A report, not ShowMessage: the two paths in it may pass a box's 253 characters.
  errorReport(log ? WARNING : ERROR_SEV, __FILE__, __LINE__, text.c_str(), "");
}

/* The set-aside of SetAsideResults with the project file it was made with (project: a
 * regular file, or "" for none). The SIM file and the project move together or nothing
 * moves: 1 after the ERROR, which ends with the refusal's advice. A later file of the run
 * that cannot be renamed is copied instead (copies into *copied) and named after the NOTE:
 * 2 then, else 0. */
int setAside(const std::string &base, const std::string &project, const char *why, const Refusal &refusal,
             Moves *moved, std::vector<std::string> *copied) {
  std::vector<int> present;
  for (int e = 0; e < RunResultExtensionCount; e++)
    if (isRegularFile(base + RunResultExtensions[e])) present.push_back(e);
  if (present.empty()) return 0;
  dropOpenResults();
  const std::string stem = freeStem(base);
  std::string names;
  std::vector<LeftBehind> left;
  for (size_t k = 0; k < present.size(); k++) {
    const char *ext = RunResultExtensions[present[k]];
    const std::string from = base + ext, to = stem.empty() ? "" : stem + ext;
    if (move(from, to, moved) != 0) {
      const int reason = errno;
      RenameRefusal cause;
      const std::string whyNot = renameWhy(from, reason, &cause);
      if (present[k] == 0) {   // nothing else of the set moves without its SIM file
        errorReport(ERROR_SEV, __FILE__, __LINE__, "The results in ", from.c_str(), " were made for other contaminants",
                    " and cannot be renamed: ", whyNot.c_str(), ". ",
                    cause == RENAME_REFUSED_READ_ONLY_FOLDER ? refusal.readOnly : refusal.otherwise, "");
        return 1;
      }
      char copyWhy[256] = "";
      const bool copiedNow = !to.empty() && fileCopyWhy(from.c_str(), to.c_str(), nullptr, copyWhy, (int)sizeof copyWhy) == 0;
      if (copiedNow) copied->push_back(to);
      left.push_back({ext, from, to, whyNot, copiedNow, to.empty() ? "no free name" : copyWhy});
      if (copiedNow) names += names.empty() ? fileName(to) : " " + std::string(ext);
      continue;
    }
    names += names.empty() ? fileName(moved->back().second) : " " + std::string(ext);
    // The project goes right after its SIM file: the two move together or not at all.
    if (present[k] == 0 && !project.empty() && move(project, stem + ".prj", moved) != 0) {
      const int reason = errno;
      RenameRefusal cause;
      const std::string whyNot = renameWhy(project, reason, &cause);
      putBack(*moved);
      moved->clear();
      errorReport(ERROR_SEV, __FILE__, __LINE__, "The project file ", project.c_str(),
                  " cannot be kept with the results made for its contaminants: ", whyNot.c_str(), ". ",
                  cause == RENAME_REFUSED_READ_ONLY_FOLDER ? refusal.readOnly : refusal.otherwise, "");
      return 1;
    }
  }
  // What moved first, then what did not: the user reads what happened in its order.
  if (!names.empty()) {
    std::string withProject;
    if (!project.empty())
      withProject = ", and the project file they were made with as " + fileName(stem + ".prj") + ", which opens them";
    ShowMessage(NOTE, why, ": the run's results are kept as ", names.c_str(), withProject.c_str(), "");
  }
  for (const LeftBehind &l : left) tellLeftBehind(l);
  return left.empty() ? 0 : 2;
}

/* The species' names of a project file's contaminants line, as written ("N ! contaminants:",
 * the line of species numbers, "M ! species:", a comment, then per species its record, the
 * name last, and its description). false when the file is not there or does not read so. */
bool contaminantsLineOf(const std::string &prj, std::vector<std::string> *names) {
  FILE *f = fopen(prj.c_str(), "r");
  if (!f) return false;
  std::vector<std::string> lines;
  char buffer[4200];
  while (fgets(buffer, sizeof buffer, f)) lines.push_back(buffer);
  fclose(f);
  auto countBefore = [&](const char *tag, size_t from, size_t *at) {
    for (size_t k = from; k < lines.size(); k++)
      if (lines[k].find(tag) != std::string::npos) {
        *at = k;
        return atoi(lines[k].c_str());
      }
    return -1;
  };
  size_t at = 0;
  const int count = countBefore("! contaminants:", 0, &at);
  if (count < 0) return false;
  std::vector<int> numbers;
  for (size_t k = at + 1; (int)numbers.size() < count && k < lines.size(); k++) {
    std::istringstream line(lines[k]);
    for (int n; (int)numbers.size() < count && line >> n;) numbers.push_back(n);
    if (line.fail() && !line.eof()) return false;
  }
  const int species = countBefore("! species:", at + 1, &at);
  if ((int)numbers.size() != count || species < 0) return false;
  size_t k = at + 1;
  while (k < lines.size() && lines[k][0] == '!') k++;
  std::vector<std::string> named((size_t)species + 1);
  for (int s = 1; s <= species; s++, k += 2) {
    if (k >= lines.size()) return false;
    std::istringstream line(lines[k]);
    std::string word, last;
    int nr = 0;
    if (!(line >> nr) || nr < 1 || nr > species) return false;
    while (line >> word) last = word;
    named[(size_t)nr] = last;
  }
  names->clear();
  for (int n : numbers) {
    if (n < 1 || n > species || named[(size_t)n].empty()) return false;
    names->push_back(named[(size_t)n]);
  }
  return true;
}

std::vector<std::string> namesOf(const std::vector<Species *> &line) {
  std::vector<std::string> names;
  for (const Species *sp : line) names.push_back(sp ? sp->head.name : "");
  return names;
}

}  // namespace

int SetAsideResults(const std::string &base, const char *why, std::vector<std::string> *moved) {
  ResultsLockHold hold;
  if (hold.take(base) == RUN_LOCK_BUSY) {
    int severity = 0;
    const std::string text = ResultsLockRefusal(RUN_LOCK_BUSY, hold.lock(), RESULTS_FOR_SHOW, &severity);
    errorReport(severity, __FILE__, __LINE__, text.c_str(), "");
    return 1;
  }
  // A lock file that cannot be made (a read-only folder) cannot be held by a run either.
  Moves pairs;
  std::vector<std::string> copies;
  const Refusal refusal = {"Remove or rename the file before the results are read again.",
                           "Copy the project with its results into a folder that can be written, and open it there."};
  int r = setAside(base, "", why, refusal, &pairs, &copies);
  if (moved) {
    for (const auto &m : pairs) moved->push_back(m.second);
    for (const auto &c : copies) moved->push_back(c);
  }
  return r != 0 ? 1 : 0;
}

namespace {

bool recordAt(const std::string &base) {
  FileIdentity id;
  return !base.empty() && entryIdentity(outputRecordName(base).c_str(), &id) != ENTRY_NONE;
}

/* A commit of the results beside base that a kill cut short, finished or undone under the
 * hold (taken here when it is not held yet) before they are shown or moved: 0 when none is in
 * the way (what was done said), 1 after the message of why not (use: in words of showing, a
 * WARNING, or of saving, an ERROR). The open results are closed first: they may change, and
 * Windows renames no open file. */
int settleCutCommit(const std::string &base, ResultsUse use, ResultsLockHold *hold) {
  if (!recordAt(base)) return 0;
  dropOpenResults();
  int severity = 0;
  const int taken = hold->held() ? RUN_LOCK_HELD : hold->take(base);
  if (taken != RUN_LOCK_HELD) {
    const std::string text = ResultsLockRefusal(taken, hold->lock(), use, &severity);
    errorReport(severity, __FILE__, __LINE__, text.c_str(), "");
    return 1;
  }
  const ProjectRecovery r = outputRecoverProject(base, 1);
  const std::string text = ResultsRecoveryText(r, use, &severity);
  if (!text.empty()) errorReport(severity, __FILE__, __LINE__, text.c_str(), "");
  return r.present && r.start.severity == FATAL ? 1 : 0;
}

/* Whether results beside base stand under another line than the one about to be written at
 * prjPath (own: the open project's base), so that a save must set them aside. */
bool setAsideNeeded(const char *prjPath, const std::string &base, const std::string &own) {
  const std::string sim = base + ".sim";
  if (base.empty() || !isRegularFile(sim)) return false;
  const bool ownResults = !own.empty() && sameFile(sim.c_str(), (own + ".sim").c_str());
  std::vector<std::string> theirs;
  return !(ownResults ? CtmSimOrder == CtmFileOrder
                      : contaminantsLineOf(prjPath, &theirs) && theirs == namesOf(CtmFileOrder));
}

}  // namespace

int SettleProjectResults(void) {
  const std::string base = projectBase();
  if (!recordAt(base)) return 0;
  ResultsLockHold hold;
  if (settleCutCommit(base, RESULTS_FOR_SHOW, &hold) != 0) return 1;
  // The files changed (and the open ones were closed): are they this project's?
  ResultsState.available = ProjectName[0] && OpenSimFile(ProjectName, 0) == 0;
  return 0;
}

int SetAsideResultsBeside(const char *prjPath, ResultsSetAside *done) {
  done->moved.clear();
  done->copied.clear();
  done->simOrder = CtmSimOrder;
  const std::string base = baseOf(prjPath ? prjPath : ""), own = projectBase(), sim = base + ".sim";
  // A save that moves no result leaves the lock, and any record, to the runs and the views.
  if (!setAsideNeeded(prjPath, base, own)) return 0;
  const int taken = done->hold.take(base);
  if (taken == RUN_LOCK_BUSY) {
    int severity = 0;
    const std::string text = ResultsLockRefusal(taken, done->hold.lock(), RESULTS_FOR_SAVE, &severity);
    errorReport(severity, __FILE__, __LINE__, text.c_str(), "");
    return 1;
  }
  // A lock file that cannot be made (a read-only folder) cannot be held by a run either: the
  // set-aside goes on without it unless a cut commit must be recovered first.
  if (settleCutCommit(base, RESULTS_FOR_SAVE, &done->hold) != 0) {
    done->hold.release();
    return 1;
  }
  if (!setAsideNeeded(prjPath, base, own)) return 0;
  const bool ownResults = !own.empty() && sameFile(sim.c_str(), (own + ".sim").c_str());
  const std::string project = isRegularFile(prjPath) ? prjPath : "";
  const Refusal refusal = {"The project was not saved, so that they are not read under its contaminants: close the "
                           "program that holds the file, or remove it, and save again.",
                           ReadOnlySaveAdvice};
  if (setAside(base, project, "Results made for other contaminants than those saved", refusal, &done->moved,
               &done->copied) == 1) {
    done->hold.release();
    return 1;
  }
  // No results of other species stand beside the project now: the next run's will have the
  // line's columns.
  if (ownResults) {
    CtmSimOrder = CtmFileOrder;
    ContaminantsChanges++;
  }
  return 0;
}

void PutResultsBack(const ResultsSetAside &done) {
  // A copy stands beside a file that stayed: it goes, and the file is as it was.
  for (const std::string &c : done.copied) remove(c.c_str());
  if (done.moved.empty()) return;
  putBack(done.moved);
  CtmSimOrder = done.simOrder;
  ContaminantsChanges++;
}

void ResultsBesideAdopted(const char *prjPath) {
  if (!isRegularFile(baseOf(prjPath ? prjPath : "") + ".sim") || CtmSimOrder == CtmFileOrder) return;
  CtmSimOrder = CtmFileOrder;
  ContaminantsChanges++;
}

void CheckProjectResults(void) {
  const std::string base = projectBase();
  ResultsState.available = 0;
  ResultsLockHold hold;
  if (settleCutCommit(base, RESULTS_FOR_SHOW, &hold) != 0) return;
  int kept = 0;
  if (!base.empty() && anythingAt(base + ".sim-species"))
    kept = SetAsideResults(base, "Results saved for other contaminants by an earlier version");
  ResultsState.available = !kept && ProjectName[0] && OpenSimFile(ProjectName, 0) == 0;
}
