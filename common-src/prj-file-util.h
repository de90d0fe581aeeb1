// prj-file-util: file-level helpers of the project reader: the pre-read scan of a project
// file, the test whether two paths name one file, the copy through a temporary file that
// the backups use, and the one way every output of the editor and its tools is written (a
// work file beside the target, renamed over it). The file system calls have a POSIX and a
// Win32 side.
#ifndef NORVEL_PRJ_FILE_UTIL_H
#define NORVEL_PRJ_FILE_UTIL_H

#include <cstdint>
#include <cstdio>
#include <string>

/* Longest line (line end excluded) a project file may hold: the token stream's buffer. */
enum { PRJ_MAX_LINE = 4095 };

/* Scans the file once: its size in bytes into *bytes, and the first line longer than
 * PRJ_MAX_LINE characters, which is a counted ERROR naming the line. Returns 0 when the
 * file can be read, 1 otherwise (a file that cannot be opened returns 1 silently: the
 * stream reports it). */
int prjScanFile(const char *path, int64_t *bytes);

/* 1 when both paths name one existing file (same device and file number; on Windows the
 * volume serial and file index), 0 otherwise (also when either does not exist or is null). */
int sameFile(const char *a, const char *b);

/* Creates path as a new empty file, only when nothing of that name exists (exclusive
 * creation: an existing file is never opened, truncated or followed). 0 when created. */
int fileCreateNew(const char *path);

/* Replaces target by source (both existing paths on one volume). 0 on success; on failure
 * errno holds the system's reason. */
int fileReplace(const char *source, const char *target);

/* Moves the existing file path to aside, never over anything (EEXIST when anything is at
 * aside), keeping its identity; on POSIX path stays in place meanwhile (aside is a second link
 * to it where the file system has links; the caller removes path when it is to go). 0 on
 * success; on failure errno holds the reason. */
int fileMoveAside(const char *path, const char *aside);

/* 1 when path names something that exists and is not a regular file (a device, a FIFO, a
 * folder, a socket; a link is followed), 0 otherwise (also when nothing of that name
 * exists). An output of the editor or of a tool is written only over a regular file:
 * such a name is refused before anything is created, renamed or removed. */
int existsNotRegular(const char *path);

/* The refusal of an output path that existsNotRegular: an ERROR "Not a regular file, not
 * written: " with the path, and 1; 0 (nothing reported) for a path that may be written. */
int refuseNotRegularOutput(const char *path);

/* Creates the work file temp for writing (mode as for fopen, "w" or "wb"): a regular file or
 * a link of that name is removed first (the link itself, never what it names), anything else
 * of that name is left alone (null, errno EEXIST); the file is then made new, exclusively,
 * so that nothing is followed, truncated or waited for. Null when it cannot be made (errno
 * holds the reason). */
FILE *openNewWorkFile(const char *temp, const char *mode);
/* The same without removing anything: null (errno EEXIST) when anything of that name
 * exists. */
FILE *createWorkFile(const char *temp, const char *mode);

/* An output written in place of a file: its work file "<path><suffix>" beside it, renamed
 * over path only once written whole. A failed write leaves path as it was, and a link of
 * path's name is replaced by the new file, never written through. */
struct OutputFile {
  FILE *f = nullptr;
  std::string path, temp;
};

/* Opens an output to replace path. 0 when o->f is open on the work file; 1 when path exists
 * and is not a regular file (refuseNotRegularOutput's ERROR "Not a regular file, not
 * written: PATH"; nothing made); 2 when the work file cannot be made (nothing reported: errno
 * holds the reason for the caller's message). */
int outputBegin(OutputFile *o, const char *path, const char *mode, const char *suffix = ".tmp");
/* The same for an output beside files the user names (a report, an export): the work file
 * takes a name that nothing holds, "<path>.tmp", else "<path>.1.tmp", "<path>.2.tmp", ...
 * (made exclusively: no file of any name is removed or opened); 2 with errno EEXIST when
 * the first 100 names are all taken. */
int outputBeginBeside(OutputFile *o, const char *path, const char *mode);

/* The last step of an output: the whole work file temp renamed over path at once. 0 when
 * done; 1 (errno holds the reason, EEXIST for a special file) when path is now something other
 * than a regular file or a link (a FIFO, a device, a socket, a folder: never replaced) or the
 * rename failed. temp is left for the caller to drop. A run's results take their names
 * together instead, through its batch (output-batch). */
int outputRename(const char *temp, const char *path);

/* What a check of a work file or of a batch's pair found (workFileIdentity, output-batch). */
enum BatchFailure {
  BATCH_DONE = 0,
  BATCH_WORK_GONE,       // the work file was removed
  BATCH_WORK_REPLACED,   // something else is at the work file's name
  BATCH_TARGET_SPECIAL,  // the target is a FIFO, a device, a socket or a folder
  BATCH_TARGET_HELD,     // another program holds the target open (Windows)
  BATCH_STEP,            // a move or a rename failed
  BATCH_RECORD           // the commit record could not be written
};

/* 1 when another program holds path open so that it cannot be replaced now (Windows: open
 * without delete sharing); 0 otherwise (always 0 on POSIX, where an open file never stops a
 * rename over it). */
int fileHeldOpen(const char *path);

/* Why a rename of a file within its folder failed, for the user's message. A read-only folder
 * and a file held open both give "Permission denied" (Windows says "access denied" for either),
 * and only the first is mended by closing nothing: it is told apart by whether the folder
 * takes a new file, which is what a rename in it needs. */
enum RenameRefusal {
  RENAME_REFUSED_OTHER = 0,          // the system's reason (errno) says it
  RENAME_REFUSED_HELD,               // another program holds the file open (Windows)
  RENAME_REFUSED_READ_ONLY_FOLDER    // the folder is read-only: no name in it can change
};
/* The rule alone: err the rename's errno, held what fileHeldOpen said of the file,
 * folderTakesFiles what folderTakesNewFiles said of its folder. */
RenameRefusal renameRefusalRule(int err, int held, int folderTakesFiles);
/* The rule over the file at path, whose rename failed with err (the folder is probed only
 * for a permission refusal); errno is left as it was. */
RenameRefusal renameRefusalOf(const char *path, int err);
/* 1 when a new file can be made in folder (a path ending in a separator, or "" for the
 * current folder): an empty one is made under a free name and removed again. */
int folderTakesNewFiles(const std::string &folder);

/* Identity of an existing file (device and file number; on Windows the volume serial and the
 * file index). */
struct FileIdentity {
  uint64_t volume = 0, index = 0;
  bool operator==(const FileIdentity &o) const { return volume == o.volume && index == o.index; }
};
/* What is at a name, not following a link. */
enum EntryKind { ENTRY_NONE = 0, ENTRY_FILE, ENTRY_LINK, ENTRY_OTHER };
/* The kind of what is at path and (ENTRY_FILE, ENTRY_LINK) its identity. */
int entryIdentity(const char *path, FileIdentity *id);
/* The identity of the regular file at path, not following a link: 0 when path is a regular
 * file (its identity in *id), BATCH_WORK_GONE when nothing is there, BATCH_WORK_REPLACED for
 * anything else. */
int workFileIdentity(const char *path, FileIdentity *id);
/* Platform sides: the identity of each work file is noted when it is made, and forgotten
 * when it is removed (removeWorkFile) or takes its name. */
void workFileNoteMade(const char *temp, const FileIdentity &id);
void workFileNoteGone(const char *temp);
/* 1 when this process made the work file temp (openNewWorkFile, createWorkFile) and has
 * neither removed it nor renamed it since: a work file that is missing then was removed by
 * someone else. */
int workFileMadeHere(const char *temp);
/* The same, with the identity the work file had when it was made. */
int workFileMadeAs(const char *temp, FileIdentity *id);

/* Removes the work file temp of an output that is not kept: a regular file or a link of that
 * name (the link itself), never a FIFO, a device, a socket or a folder. 0 when removed. */
int removeWorkFile(const char *temp);

/* Closes the output and renames its work file over path. 0 when path now holds everything
 * written; 1 when a write, the close or the rename failed (errno holds the reason): the work
 * file is removed and path is as it was. */
int outputEnd(OutputFile *o);

/* Closes the output and removes its work file: path is as it was. */
void outputDrop(OutputFile *o);

#endif
