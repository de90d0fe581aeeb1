// results-lock: the editor's hold of a project's lock file ("<base>.lock", the one the engine
// and cfd-run take for a run) while it moves the project's results, and what the editor says
// of a commit of results that a kill cut short ("<base>.keep") and of a save a read-only
// folder refuses. An engine of the project holds the lock for its whole run: a set-aside or
// a recovery beside it would move files the engine is about to replace or is replacing.
#ifndef NORVEL_RESULTS_LOCK_H
#define NORVEL_RESULTS_LOCK_H

#include <string>

#include "output-batch.h"

/* The project's lock held for as long as the object lives (a save that sets results aside
 * holds it from the set-aside to the end of the write, so that a failed write puts them back
 * under the same hold). The editor is never a run itself, so it takes the process's one run
 * lock; a second hold of the same project while one lives shares it. */
class ResultsLockHold {
 public:
  ResultsLockHold() = default;
  ResultsLockHold(const ResultsLockHold &) = delete;
  ResultsLockHold &operator=(const ResultsLockHold &) = delete;
  ResultsLockHold(ResultsLockHold &&other) noexcept;
  ResultsLockHold &operator=(ResultsLockHold &&other) noexcept;
  ~ResultsLockHold() { release(); }
  /* Takes "<base>.lock": RUN_LOCK_HELD, RUN_LOCK_BUSY while an engine (or cfd-run) of the
   * project holds it, RUN_LOCK_FAILED when the file cannot be made (a read-only folder). */
  int take(const std::string &base);
  bool held() const { return owns; }
  /* The lock file's path of the last take. */
  const std::string &lock() const { return path; }
  void release();

 private:
  bool owns = false;
  std::string path;
};

/* What the results are settled for: shown (File > Open, results mode) or moved by a save. */
enum ResultsUse { RESULTS_FOR_SHOW = 0, RESULTS_FOR_SAVE };

/* What the editor says of a recovery of the project's cut commit made under its hold (r from
 * outputRecoverProject with the lock held), in its own words for its use: empty when no record
 * was there. *severity NOTE (the commit was finished or undone, as the engine logs it), WARNING
 * (done, but not whole, or the engine's own warning), or ERROR_SEV (the record could not be acted
 * on: the results must not be shown, or the save must not set them aside; the text says so and
 * what to do, in words of showing or saving, never of running). */
std::string ResultsRecoveryText(const ProjectRecovery &r, ResultsUse use, int *severity);

/* The refusal when the project's lock cannot be had: taken is what ResultsLockHold::take gave
 * (RUN_LOCK_BUSY or RUN_LOCK_FAILED) for lock; record: a commit record is there (for a show,
 * the only reason to take the lock). An ERROR for a save, a WARNING for a show. */
std::string ResultsLockRefusal(int taken, const std::string &lock, ResultsUse use, int *severity);

/* "the folder F is read-only" when the folder of path is there and takes no new file (a save
 * there or a rename in it is refused for that), else "" (the system's own reason says it). Every save that
 * meets a read-only folder names it so, followed by ReadOnlySaveAdvice. */
std::string ReadOnlyFolderCause(const std::string &path);
/* "the folder F is read-only" for the folder of path, without looking (a caller that knows). */
std::string ReadOnlyFolderNamed(const std::string &path);
extern const char *const ReadOnlySaveAdvice;

#endif
