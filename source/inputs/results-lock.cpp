// results-lock: the editor's hold of the project's lock and its words for a cut commit and a
// read-only folder (see results-lock.h).
#include "results-lock.h"

#include <cstring>
#include <utility>

#include "error-trap.h"
#include "prj-file-util.h"
#include "run-lock.h"

namespace {

/* The project the process's lock is held for, and how many holds share it. */
struct HoldState {
  std::string lock;
  int holds = 0;
};
HoldState H;

std::string folderOf(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ResultsLockHold::ResultsLockHold(ResultsLockHold &&other) noexcept : owns(other.owns), path(std::move(other.path)) {
  other.owns = false;
}

ResultsLockHold &ResultsLockHold::operator=(ResultsLockHold &&other) noexcept {
  if (this != &other) {
    release();
    owns = other.owns;
    path = std::move(other.path);
    other.owns = false;
  }
  return *this;
}

int ResultsLockHold::take(const std::string &base) {
  release();
  path = base + ".lock";
  if (H.holds > 0) {
    // One run lock per process: a second project while one is held cannot be held too.
    if (H.lock != path) return RUN_LOCK_FAILED;
    H.holds++;
    owns = true;
    return RUN_LOCK_HELD;
  }
  int st = run_lock_acquire(path.c_str());
  // Windows refuses the open in a read-only folder as it refuses a file another holds
  // ("access denied"): no run holds a lock that is not there, or that no one could make.
  FileIdentity id;
  if (st == RUN_LOCK_BUSY && (entryIdentity(path.c_str(), &id) == ENTRY_NONE || !ReadOnlyFolderCause(path).empty()))
    st = RUN_LOCK_FAILED;
  if (st != RUN_LOCK_HELD) return st;
  H.lock = path;
  H.holds = 1;
  owns = true;
  return RUN_LOCK_HELD;
}

void ResultsLockHold::release() {
  if (!owns) return;
  owns = false;
  if (--H.holds > 0) return;
  H.lock.clear();
  run_lock_release();
}

const char *const ReadOnlySaveAdvice =
    "The project was not saved: save it into another folder, or make this one writable and save again.";

std::string ReadOnlyFolderNamed(const std::string &path) {
  const std::string folder = folderOf(path);
  return "the folder " + (folder.empty() ? std::string(".") : folder) + " is read-only";
}

std::string ReadOnlyFolderCause(const std::string &path) {
  // A folder that is not there is no read-only one: the system's reason says that.
  FileIdentity id;
  if (folderIdentity(path.c_str(), &id) != 0 || folderTakesNewFiles(folderOf(path))) return std::string();
  return ReadOnlyFolderNamed(path);
}

std::string ResultsLockRefusal(int taken, const std::string &lock, ResultsUse use, int *severity) {
  *severity = use == RESULTS_FOR_SAVE ? ERROR_SEV : WARNING;
  if (taken == RUN_LOCK_BUSY)
    return use == RESULTS_FOR_SAVE
               ? "A run of the project is in progress (" + lock +
                     " is held): the project was not saved; save again once the run has ended"
               : "A run of the project is in progress (" + lock +
                     " is held): its results are not shown until the run has ended";
  const std::string record = outputRecordName(lock.size() > 5 ? lock.substr(0, lock.size() - 5) : lock);
  const std::string readOnly = ReadOnlyFolderCause(lock);
  const std::string cause = "a commit of them cut short by the end of an earlier run (" + record +
                            ") cannot be finished or undone without the project's lock " + lock + ": " +
                            (readOnly.empty() ? std::string("the file cannot be made") : readOnly);
  if (use == RESULTS_FOR_SAVE)
    return "The results beside the project would be set aside, and " + cause + ". " +
           (readOnly.empty() ? std::string("The project was not saved: save it into another folder.")
                             : std::string(ReadOnlySaveAdvice));
  return "The results beside the project are not shown: " + cause + ". Make the folder writable, then show them again.";
}

std::string ResultsRecoveryText(const ProjectRecovery &r, ResultsUse use, int *severity) {
  *severity = NOTE;
  if (!r.present) return std::string();
  if (r.busy) return ResultsLockRefusal(RUN_LOCK_BUSY, r.lock, use, severity);
  const OutputStart &s = r.start;
  // What was done is said in the engine's own words (its run log says the same of its start).
  if (s.severity != FATAL) {
    *severity = s.severity == WARNING ? WARNING : NOTE;
    return s.text;
  }
  *severity = use == RESULTS_FOR_SAVE ? ERROR_SEV : WARNING;
  const RecoverReport &k = s.recovered;
  const std::string record = outputRecordName(r.lock.substr(0, r.lock.size() - 5));
  const std::string reason = k.why ? std::string(strerror(k.why)) : std::string("unknown reason");
  std::string cause, show, save;
  switch (k.outcome) {
    case RECOVER_NOT_OURS:
      cause = record + " is not a commit record this program wrote for the results beside the project, so it cannot "
                       "tell which run they are of; it is left as it is";
      show = "Move it away and run the project again.";
      save = "Save it into another folder, or move the record away and save again.";
      break;
    case RECOVER_NOT_REGULAR:
      cause = "something other than a file is at " + record + ", the name of the results' commit record; it is left "
                                                              "as it is";
      show = "Move it away and run the project again.";
      save = "Save it into another folder, or move it away and save again.";
      break;
    case RECOVER_UNREADABLE:
      cause = "the commit record " + record + " of a commit of the results cut short could not be read: " + reason +
              "; it is kept";
      show = "Make it readable, then show them again.";
      save = "Make it readable and save again, or save it into another folder.";
      break;
    case RECOVER_STEP_FAILED:
      cause = "a commit of the results cut short by the end of an earlier run could not be undone: " + k.failed + ": " +
              reason + "; " + record + " is kept and says what to undo";
      show = "Make the folder writable (or close the program that holds the file), then show them again.";
      save = "Make the folder writable (or close the program that holds the file) and save again, or save it "
             "into another folder.";
      break;
    default:   // the lock not held: the caller holds it, so not reached
      cause = "the commit record " + record + " was left as it is";
      show = "Show them again.";
      save = "Save again.";
      break;
  }
  if (use == RESULTS_FOR_SAVE)
    return "The project was not saved: the results beside it would be set aside, and " + cause + ". " + save;
  return "The results beside the project are not shown: " + cause + ". " + show;
}
