// output-batch: a run's outputs kept all or none. The run owns one batch: each output's close
// adds its pair (the work file written whole, the name it takes), each earlier output the run
// does not write again is added for removal, and the commit moves them all at once. A small
// commit record beside the outputs, written whole before the first move, lets the next run
// (under the same lock) undo a commit that a kill cut short. The file system calls of the
// record have a POSIX and a Win32 side.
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

/* 1 when the last part of path fits the file system's name limit of its folder (and, on
 * Windows, the whole path the limit of a path), 0 otherwise. */
int outputNameFits(const char *path);

/* A pair of the record: the work file (empty for an earlier output that goes), the output's
 * name and the name its earlier file is moved aside to, all in the record's folder (last
 * parts only); the work file's identity and the earlier file's, with its kind. */
struct CommitRecordPair {
  std::string temp, target, aside;
  FileIdentity work, earlier;
  int earlierKind = 0;   // ENTRY_NONE, ENTRY_FILE or ENTRY_LINK
};
/* The identity of the folder path lies in; 0 when known. */
int folderIdentity(const char *path, FileIdentity *id);

/* The record's text: its own name, its folder's identity, the pairs and an end line that
 * counts them and sums every byte before it. */
std::string commitRecordText(const std::string &recordName, const FileIdentity &folder,
                             const std::vector<CommitRecordPair> &pairs);
/* Reads a record's text back. RECORD_WHOLE with the pairs; RECORD_NOT_WHOLE for a text cut
 * short or damaged (no end line, a count or sum that does not match, a line that does not
 * read); RECORD_OTHER for a whole record of another project (another name or folder, a pair
 * named after another project, a work or aside name that is not the pair's own). */
enum { RECORD_WHOLE = 0, RECORD_NOT_WHOLE, RECORD_OTHER };
int commitRecordParse(const std::string &text, const std::string &recordName, const FileIdentity &folder,
                      std::vector<CommitRecordPair> *pairs);

/* Platform sides: the record made new (nothing of its name may exist), written and (flush 1)
 * flushed to the disk with its folder; 0 when done, errno the reason. */
int commitRecordWrite(const char *path, const std::string &text, int flush);
/* The record's bytes (at most a megabyte); 0 when read. */
int commitRecordRead(const char *path, std::string *text, int *links);

/* What the start of a run did with a commit record it found (outputBatchRecover). */
enum RecoverOutcome {
  RECOVER_NONE = 0,     // no record: no commit was cut short
  RECOVER_BACK,         // rolled back: every earlier output in place again
  RECOVER_FORWARD,      // every new output was in place: the commit's last clean-up done
  RECOVER_NOT_WHOLE,    // a record cut short or damaged (written before any move): removed
  RECOVER_OTHER,        // a record of another project: removed, nothing else touched
  RECOVER_NOT_REGULAR,  // something other than a regular file at the record's name: left
  RECOVER_INCOMPLETE    // rolled back but an earlier output could not be put back: record kept
};
/* Under the lock of the outputs the record names, before any work file is made: a record
 * present means a commit was cut short. It is rolled back (each new output leaves its name,
 * each earlier one returns to it: only a file of the identity the record noted is ever put
 * back or removed), or, when every new output is in place already, rolled forward (the
 * earlier files kept aside removed); then the record goes. *count: the pairs acted on. */
int outputBatchRecover(const std::string &record, int *count = nullptr);

/* What outputBatchRecover did, in words for the log (kind: "result", "output"): empty for
 * RECOVER_NONE. *fatal 1 when the run must not go on (RECOVER_NOT_REGULAR, RECOVER_INCOMPLETE:
 * the text is then the FATAL's). */
std::string outputRecoverText(int outcome, int count, const std::string &record, const char *kind, int *fatal);

/* The batch. */
class OutputBatch {
 public:
  /* record: the commit record's path, beside the outputs; empty: no record (a test's). */
  explicit OutputBatch(const std::string &record = std::string()) : recordPath(record) {}
  OutputBatch(const OutputBatch &) = delete;
  OutputBatch &operator=(const OutputBatch &) = delete;
  void setRecord(const std::string &record);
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
   * the record is written (outputBatchFlush), the earlier file of each target moved aside and the
   * work file put in its place, in the order added, its identity checked again once there;
   * then the earlier files and the record go. 0 when all are in place; 1 when a check or a step
   * failed: every target is as it was before the commit (the earlier files put back by their
   * own identity, a name that had none left empty; an earlier file that could not be put back
   * is said in a WARNING and left under its aside name with the record, for the next run),
   * every work file removed, *failedTemp and *failedPath name the first pair that failed (temp
   * empty for an earlier output that was to go), *why
   * says what failed (BatchFailure; for BATCH_STEP and BATCH_RECORD errno holds the system's
   * reason). Either way the batch is empty again. A drop from another thread during a commit
   * waits for it to end. */
  int commit(std::string *failedTemp = nullptr, std::string *failedPath = nullptr, int *why = nullptr);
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

/* on 1: the record and its folder are flushed to the disk before the first move, so that a
 * commit cut short by a power cut is undone too; 0 (the default): the record is written and
 * closed, which a kill cannot undo, and not flushed: on ext4 the flush commits the journal
 * with every result the run wrote, about 15 ms on a short run of 13 results (a sixth of it),
 * while the results' own bytes are not flushed either, so a power cut could lose them all the
 * same. */
void outputBatchFlush(int on);

/* A commit refused by one of its own checks reported as FATAL: a work file gone or replaced, a
 * special target, a target held open, a record that could not be written. kind names the
 * files ("result", "output"), again what the user runs again ("project", "case"). 1 when
 * reported; 0 for BATCH_STEP (and BATCH_DONE): a failed move is reported by the caller in its
 * own words. */
int outputBatchRefusal(int why, const std::string &temp, const std::string &target, const char *kind,
                       const char *again);

#endif
