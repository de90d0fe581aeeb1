// output-batch: a run's outputs kept all or none. The run owns one batch: each output's close
// adds its pair (the work file written whole, the name it takes), each earlier output the run
// does not write again is added for removal, and the commit moves them all at once. A small
// commit record beside the outputs, written whole before the first move, lets the next run
// (under the same lock) finish or undo a commit that a kill cut short. The file system calls
// of the record have a POSIX and a Win32 side.
#ifndef NORVEL_OUTPUT_BATCH_H
#define NORVEL_OUTPUT_BATCH_H

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "prj-file-util.h"

/* The name an earlier output is moved aside to while a batch is committed ("<path>.old": as
 * long as the work file's name, so that it fits wherever the work file fits). */
std::string outputAsideName(const std::string &path);
/* The commit record of the outputs named after base ("<base>.keep", beside them). */
std::string outputRecordName(const std::string &base);
/* What stands at path, in words: "a symbolic link", "a folder", "a FIFO", "a socket", "a
 * device", "a regular file", "nothing". */
std::string outputEntryWords(const char *path);
/* The refusal of something other than a regular file at a commit record's name (a FATAL's
 * text): what it is, that it is left, what to do. */
std::string outputRecordNotRegular(const std::string &record);

/* 1 when the last part of path fits the file system's name limit of its folder (and, on
 * Windows, the whole path the limit of a path), 0 otherwise. */
int outputNameFits(const char *path);

/* What a copy keeps of a file (cp -a, a backup, the same disk mounted again): its size and
 * the time of its last change (seconds since 1970 and the part of a second, in nanoseconds).
 * Two stamps are the same file's when size and seconds are equal and so are the nanoseconds,
 * unless either has none (a file system that keeps whole seconds), or to the 100 ns where
 * either is a whole number of them: Windows keeps times in 100 ns steps, so a POSIX program's
 * stamp of a file read there (a share, the same folder under both) is cut to its step. */
struct FileStamp {
  uint64_t size = 0;
  int64_t seconds = 0;
  uint32_t nanos = 0;
  bool sameAs(const FileStamp &o) const {
    if (size != o.size || seconds != o.seconds) return false;
    if (nanos == o.nanos || nanos == 0 || o.nanos == 0) return true;
    return (nanos % 100 == 0 || o.nanos % 100 == 0) && nanos / 100 == o.nanos / 100;
  }
};
/* The kind of what is at path, not following a link, with (ENTRY_FILE, ENTRY_LINK) its
 * identity and stamp. */
int entryStamp(const char *path, FileIdentity *id, FileStamp *stamp);

/* A pair of the record: the work file (empty for an earlier output that goes), the output's
 * name and the name its earlier file is moved aside to, all in the record's folder (last
 * parts only); the work file's identity and the earlier file's, with its kind, and their
 * stamps (stamped: a record of the form that holds them). */
struct CommitRecordPair {
  std::string temp, target, aside;
  FileIdentity work, earlier;
  int earlierKind = 0;   // ENTRY_NONE, ENTRY_FILE or ENTRY_LINK
  FileStamp workStamp, earlierStamp;
  bool stamped = false;
};
/* The identity of the folder path lies in; 0 when known. */
int folderIdentity(const char *path, FileIdentity *id);

/* The record's text: a header line, its own name, its folder's identity, the pairs and an end
 * line that counts them and sums every byte before it. A name's tab, line end, other control
 * character and '%' are written as "%XX" (its byte in hex), so that any name the file system
 * allows reads back. */
std::string commitRecordText(const std::string &recordName, const FileIdentity &folder,
                             const std::vector<CommitRecordPair> &pairs);
/* Reads a record's text back (this form, "NorvelX commit record 3", and the two before it,
 * which hold no stamps). RECORD_WHOLE with the pairs; RECORD_ELSEWHERE with the pairs for a
 * whole record of the project whose folder identity is not folder's (the folder copied, or its
 * disk mounted again: only the stamps can tell its files there); RECORD_CUT for a record of the
 * first form (header "NorvelX commit record 1", written in place) cut short while written,
 * before any move: its header and its own name are there, its end is not; RECORD_NOT_OURS for
 * anything else: no header of this program, a record of this program damaged, or a whole one
 * of another project (another name, a name that is not an output of the project: the result
 * kinds of ResultFileKinds and the coupled zone's outputs after the record's stem, each pair's
 * work and aside names its own), or one with a name no file can have (a NUL, '/' or '\\'
 * anywhere, ':' after the stem, in either form): *wrong (when given) then says which name and
 * what it holds. */
enum { RECORD_WHOLE = 0, RECORD_CUT, RECORD_NOT_OURS, RECORD_ELSEWHERE };
int commitRecordParse(const std::string &text, const std::string &recordName, const FileIdentity &folder,
                      std::vector<CommitRecordPair> *pairs, std::string *wrong = nullptr);

/* Platform sides: the record written to its work name "<path>.tmp" (made new), closed, and
 * (flush 1) flushed to the disk with its folder, then linked (POSIX) or moved without
 * replacing (Windows) to path, so that a record at path is always whole; 0 when done, errno
 * the reason (EEXIST when anything is at path). */
int commitRecordWrite(const char *path, const std::string &text, int flush);
/* The record's bytes (at most a megabyte); 0 when read, 1 (errno the reason) when it could not
 * be opened or read whole, 2 when it is not a regular file. */
int commitRecordRead(const char *path, std::string *text);

/* What the start of a run did with a commit record it found (outputBatchRecover). */
enum RecoverOutcome {
  RECOVER_NONE = 0,     // no record: no commit was cut short
  RECOVER_BACK,         // the earlier set kept whole: every earlier output in place again
  RECOVER_FORWARD,      // the new set kept whole: every new output in place, the earlier files gone
  RECOVER_CUT,          // an earlier form's record cut short while written (before any move): removed
  RECOVER_NOT_OURS,     // not a record this program wrote for these outputs: left as it is, refused
  RECOVER_NOT_REGULAR,  // something other than a regular file at the record's name: left, refused
  RECOVER_UNREADABLE,   // the record could not be read: left, refused
  RECOVER_PARTIAL,      // neither set whole: one run's files at the names, every other file of
                        // the commit aside under a name that says whose, the record removed
  RECOVER_STEP_FAILED,  // a move or a removal of the recovery failed: the record kept, refused
  RECOVER_NO_LOCK,      // a record present, but the lock of its outputs not held: left, refused
  RECOVER_ELSEWHERE     // a record from another folder or disk whose files cannot be told
                        // there (no stamps, or none of its files beside it): left, refused
};
/* The name a file of the commit is kept as when its run's set is not the one at the output
 * names: "<path>.unmatched-new" for the file of the run that was cut short,
 * ".unmatched-earlier" for the earlier run's. */
std::string outputUnmatchedName(const std::string &path, bool isNew);

/* What outputBatchRecover found and did. */
struct RecoverReport {
  int outcome = RECOVER_NONE;
  int count = 0;                      // the record's pairs
  bool keptNew = false;               // PARTIAL: the files at the output names are the new run's
  bool elsewhere = false;             // the record's folder is another: its files told by stamps
  std::vector<std::string> keptAs;    // PARTIAL: "<output> as <unmatched name>"
  std::vector<std::string> lost;      // PARTIAL: outputs of which neither run's file was left
  std::vector<std::string> newFiles, earlierFiles;   // ELSEWHERE: the names beside it of each run
  std::string failed;                 // STEP_FAILED: the name a step failed on
  bool held = false;                  // STEP_FAILED: another program holds it open (Windows)
  std::string wrong;                  // NOT_OURS: what is wrong with the record, when known;
                                      // NO_LOCK: what keeps the lock from being taken, what to do
  int why = 0;                        // UNREADABLE, STEP_FAILED: errno
};
/* Under the lock of the outputs the record names (locked 0: not held; a record present is
 * then left and refused), before any work file is made: a record present means a commit was
 * cut short. Every pair is looked at before anything is touched: where the new run's file and
 * the earlier run's file of each output are (its name, its work or aside name, its unmatched
 * name), known by the identity the record noted, or in another folder or on a disk mounted
 * again by name and stamp. A set is whole when every file of it is there and no other file
 * holds one of its names; the whole set is kept, the newer when both are: its files take their
 * names and the other run's files go, as the commit (or its undoing) would have done. When
 * neither is whole, nothing is removed: the run with fewer files missing (the newer when
 * even) keeps its files at the names, every other file of the commit goes to its unmatched
 * name, and the outputs of which no file is left are listed. Nothing is ever renamed over
 * another file. The record goes unless a step failed. A second name (hard link) of the
 * record changes nothing. */
RecoverReport outputBatchRecover(const std::string &record, int locked = 1);

/* What outputBatchRecover did, in words for the log (kind: "result", "output"): empty for
 * RECOVER_NONE. *severity: 0 for the log alone, WARNING or FATAL (the run must not go on: the
 * text says what to do). */
std::string outputRecoverText(const RecoverReport &r, const std::string &record, const char *kind, int *severity);

/* The start of a run's outputs, the same in every program that keeps a batch: under the lock
 * (locked 0: not held) the record is recovered, then the work files "<output>.tmp" an
 * unfinished run left and the record's own are removed, and the aside names "<output>.old"
 * must be free (anything there is not this run's). */
struct OutputStart {
  RecoverReport recovered;
  std::string text;      // outputRecoverText's, empty when nothing was found
  int severity = 0;      // of text
  std::string inTheWay;  // an aside name something is at: the run must not go on
  int workRemoved = 0;
};
OutputStart outputBatchStart(const std::string &record, const std::vector<std::string> &outputs, const char *kind,
                             int locked);
/* The refusal of a start that found something at an aside name (s.inTheWay), as the text of
 * its FATAL (kind as given to outputBatchStart); empty when nothing is in the way. */
std::string outputStartRefusal(const OutputStart &s, const char *kind);

/* A commit of a project's results ("<base>.keep") cut short, undone or finished by a program
 * that does not run the project itself (the editor before it shows or moves results, cfd-run
 * of a coupled zone's case): under the project's lock "<base>.lock", taken as a case lock for
 * that moment only and let go after it (every other lock the process holds is kept), or,
 * lockHeld 1, held by the caller already for longer (the editor holds it around its whole save). */
struct ProjectRecovery {
  bool present = false;  // a record was there: start says what was done
  bool busy = false;     // a run of the project holds its lock: nothing was done
  std::string lock;      // the lock's path
  OutputStart start;
};
ProjectRecovery outputRecoverProject(const std::string &base, int lockHeld = 0);

/* What a commit that was not clean left for the caller to say (OutputBatch::commit). */
struct CommitReport {
  std::string failedTemp, failedPath;   // the first pair that failed (temp empty: an output that goes)
  int why = BATCH_DONE;                 // BatchFailure
  int error = 0;                        // errno of BATCH_STEP, BATCH_RECORD
  std::string notBack;                  // an earlier file that could not be put back (kept as NAME.old)
  std::string asideLeft;                // after a whole commit: an earlier file that could not be removed
  int asideError = 0;
};
/* A WARNING's text for a commit's notBack or asideLeft (empty when neither): the record is kept
 * for the next run. */
std::string outputCommitWarning(const CommitReport &r, const std::string &record);

/* The batch. */
class OutputBatch {
 public:
  /* record: the commit record's path, beside the outputs; empty: no record (a test's). */
  explicit OutputBatch(const std::string &record = std::string()) : recordPath(record) {}
  OutputBatch(const OutputBatch &) = delete;
  OutputBatch &operator=(const OutputBatch &) = delete;
  void setRecord(const std::string &record);
  std::string record(void);
  /* Adds the pair: temp takes path's name at the commit. 1 (errno EEXIST, nothing added) when
   * path is something other than a regular file or a link (a FIFO, a device, a socket, a
   * folder); 0 otherwise. A target added again keeps its place with the newer work file; one
   * added for removal takes the work file instead. */
  int add(const char *temp, const char *path);
  /* An earlier output at path this run does not write: moved aside and dropped with the
   * others at the commit, put back by a failed one. Nothing when a work file of that name was
   * added; at the commit nothing when path is gone or is not a regular file or a link. */
  void remove(const char *path);
  /* First checks every pair: each work file must still be the file this process made (same
   * device and file number as when it was created, not removed, not a link or anything else
   * put in its place), each target one that can be replaced (not a special file; on Windows
   * not held open by another program without delete sharing) and each aside name free. Then
   * the record is written, the earlier file of each target moved aside (never over anything)
   * and the work file put in its place, in the order added, its identity checked again once
   * there; then the earlier files and the record go (an earlier file that cannot be removed
   * keeps the record for the next run: r->asideLeft). 0 when all are in place; 1 when a check
   * or a step failed: every target is as it was before the commit (the earlier files put back
   * by their own identity, a name that had none left empty; one that could not be put back is
   * r->notBack, left under its aside name with the record, for the next run), every work file
   * removed, r says which pair failed and why. Either way the batch is empty again. A drop
   * from another thread during a commit waits for it to end. Nothing is printed. */
  int commit(CommitReport *r = nullptr);
  /* Removes every work file added and forgets the pairs: the targets are as they were. */
  void drop(void);
  /* 1 when a pair has been added since the last commit or drop. */
  int pending(void);

 private:
  struct Pair {
    std::string temp, path;   // temp empty: path goes
  };
  std::mutex lock;     // the pairs
  std::mutex running;  // held for a whole commit: a drop waits for it
  std::vector<Pair> pairs;
  std::string recordPath;
};

/* The record is written and closed before the first move, which a kill cannot undo, and not
 * flushed to the disk (commitRecordWrite's flush 0): on ext4 the flush commits the journal
 * with every result the run wrote, about 15 ms on a short run of 13 results (a sixth of it),
 * while the results' own bytes are not flushed either, so a power cut could lose them all the
 * same. */

/* A commit refused by one of its own checks, as the FATAL's text: a work file gone or replaced,
 * a special target, a target held open, a record that could not be written. kind names the
 * files ("result", "output"), again what the user runs again ("project", "case"). Empty for
 * BATCH_STEP (and BATCH_DONE): a failed move is said by the caller in its own words. */
std::string outputBatchRefusal(const CommitReport &r, const char *kind, const char *again);

#endif
