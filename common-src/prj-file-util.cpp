// prj-file-util: the pre-read scan of project files and fileCopy (portable part);
// sameFile and fileReplace live in prj-file-util-posix.cpp and prj-file-util-win32.cpp.
#include "prj-file-util.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "error-trap.h"
#include "string-util.h"

// Reads in blocks, so lineLength and line carry over from one block to the next and a line may
// span several. Carriage returns count toward the size but not toward the line length. The scan
// stops at the first line that is too long.
int prjScanFile(const char *path, int64_t *bytes) {
  *bytes = 0;
  FILE *f = fopen(path, "rb");
  if (!f) return 1;   // nxtOpen reports it
  int64_t n = 0, lineLength = 0, line = 1;
  int bad = 0;
  unsigned char block[16384];   // read in blocks: the scan passes over every byte
  size_t got;
  while (!bad && (got = fread(block, 1, sizeof block, f)) > 0) {
    // No step in the loop header: each pass moves i past one line, or to the end of the block.
    for (size_t i = 0; i < got && !bad;) {
      // A line that ends in this block and is short even with its carriage returns
      // counted needs no closer look.
      const void *nl = memchr(block + i, '\n', got - i);
      size_t end = nl ? (size_t)(static_cast<const unsigned char *>(nl) - block) : got;
      // The byte count includes carriage returns, so it can only overstate the length. With 4000
      // characters carried over, 95 more before the newline make 4095 and pass here; 96 more go to
      // the exact count below, which still accepts them if one is a carriage return.
      if (nl && lineLength + (int64_t)(end - i) <= PRJ_MAX_LINE) {
        line++;
        lineLength = 0;
        i = end + 1;
        continue;
      }
      // Also takes the tail of a block that has no newline, leaving its length in lineLength for
      // the next block.
      for (; i < end; i++) {
        if (block[i] != '\r' && ++lineLength > PRJ_MAX_LINE) {
          char text[64];
          snprintf(text, sizeof text, "%lld", (long long)line);
          errorReport(ERROR_SEV, __FILE__, __LINE__, "Line longer than 4095 characters: line ", text,
                      " of ", path, "");
          bad = 1;
          // On this stop the size covers only the bytes up to and including the first character
          // too many.
          n += (int64_t)i + 1;
          break;
        }
      }
      if (!bad && nl) {
        line++;
        lineLength = 0;
        i = end + 1;
      }
    }
    if (!bad) n += (int64_t)got;
  }
  // fread returns 0 for a read error as well as for the end of the file; only ferror tells them
  // apart.
  if (ferror(f)) bad = 1;
  fclose(f);
  *bytes = n;
  return bad;
}

int refuseNotRegularOutput(const char *path) {
  if (!existsNotRegular(path)) return 0;
  errorReport(ERROR_SEV, __FILE__, __LINE__, "Not a regular file, not written: ", path, "");
  return 1;
}

int outputBegin(OutputFile *o, const char *path, const char *mode, const char *suffix) {
  o->f = nullptr;
  o->path = path;
  o->temp = o->path + suffix;
  if (refuseNotRegularOutput(path)) return 1;
  o->f = openNewWorkFile(o->temp.c_str(), mode);
  return o->f ? 0 : 2;
}

int outputBeginBeside(OutputFile *o, const char *path, const char *mode) {
  o->f = nullptr;
  o->path = path;
  if (refuseNotRegularOutput(path)) return 1;
  for (int n = 0; n < 100 && !o->f; n++) {
    o->temp = o->path + (n ? "." + std::to_string(n) + ".tmp" : std::string(".tmp"));
    o->f = createWorkFile(o->temp.c_str(), mode);
    // Only a taken name leads to the next number; another reason, such as a missing folder, would
    // fail for each of them.
    if (!o->f && errno != EEXIST) return 2;
  }
  if (!o->f) errno = EEXIST;
  return o->f ? 0 : 2;
}

// Flush, close and rename run in that order, and the first failure supplies the reason. The close
// comes before the rename because the Win32 work file is opened without delete sharing and could
// not be renamed while open.
int outputEnd(OutputFile *o) {
  if (!o->f) return 1;
  errno = 0;
  bool bad = fflush(o->f) != 0 || ferror(o->f);
  // ferror may report an earlier failed write that left no errno here, hence EIO as the fallback.
  int why = errno ? errno : EIO;
  errno = 0;
  if (fclose(o->f) != 0 && !bad) bad = true, why = errno ? errno : EIO;
  o->f = nullptr;
  if (!bad && outputRename(o->temp.c_str(), o->path.c_str())) bad = true, why = errno;
  if (!bad) return 0;
  removeWorkFile(o->temp.c_str());
  // The removal may have changed errno, so the saved reason is put back last.
  errno = why;
  return 1;
}

namespace {
/* Identity of each work file this process made, by its name. */
std::mutex madeLock;
// Guarded by madeLock. The key is the name exactly as passed, so another spelling of the same path
// finds nothing.
std::map<std::string, FileIdentity> made;

void forgetMade(const std::string &temp) {
  std::lock_guard<std::mutex> hold(madeLock);
  made.erase(temp);
}
}  // namespace

void workFileNoteMade(const char *temp, const FileIdentity &id) {
  std::lock_guard<std::mutex> hold(madeLock);
  made[temp] = id;
}

void workFileNoteGone(const char *temp) {
  if (temp) forgetMade(temp);
}

int workFileIdentity(const char *path, FileIdentity *id) {
  switch (entryIdentity(path, id)) {
    case ENTRY_NONE: return BATCH_WORK_GONE;
    case ENTRY_FILE: return 0;
    default: return BATCH_WORK_REPLACED;
  }
}

// *id is written only when the name is found.
int workFileMadeAs(const char *temp, FileIdentity *id) {
  if (!temp) return 0;
  std::lock_guard<std::mutex> hold(madeLock);
  auto i = made.find(temp);
  if (i == made.end()) return 0;
  *id = i->second;
  return 1;
}

int workFileMadeHere(const char *temp) {
  FileIdentity id;
  return workFileMadeAs(temp, &id);
}

int outputRename(const char *temp, const char *path) {
  // The target may have become a FIFO or a device while the work file was written.
  if (existsNotRegular(path)) {
    errno = EEXIST;
    return 1;
  }
  if (fileReplace(temp, path) != 0) return 1;
  // Forgotten only after the rename succeeded: after a failure the work file still exists and
  // stays noted until it is removed.
  forgetMade(temp);
  return 0;
}

// Closed first, since Windows refuses to delete a file held open without delete sharing. Also
// works when f is already null.
void outputDrop(OutputFile *o) {
  if (o->f) fclose(o->f);
  o->f = nullptr;
  if (!o->temp.empty()) removeWorkFile(o->temp.c_str());
}

// The folder is judged before the holder: EACCES with held 1 and a folder that takes no files
// gives the read-only answer, and HELD needs a folder that does take them.
RenameRefusal renameRefusalRule(int err, int held, int folderTakesFiles) {
  if (err == EROFS) return RENAME_REFUSED_READ_ONLY_FOLDER;
  const bool permission = err == EACCES || err == EPERM;
  if (permission && !folderTakesFiles) return RENAME_REFUSED_READ_ONLY_FOLDER;
  if (permission && held) return RENAME_REFUSED_HELD;
  return RENAME_REFUSED_OTHER;
}

RenameRefusal renameRefusalOf(const char *path, int err) {
  // The probes below make system calls that can change errno.
  const int saved = errno;
  const std::string p = path ? path : "";
  const size_t slash = p.find_last_of("/\\");
  const bool permission = err == EACCES || err == EPERM;
  const RenameRefusal r = renameRefusalRule(err, permission && fileHeldOpen(p.c_str()),
                                            !permission || folderTakesNewFiles(slash == std::string::npos ? "" : p.substr(0, slash + 1)));
  errno = saved;
  return r;
}

int folderTakesNewFiles(const std::string &folder) {
  for (int n = 0; n < 100; n++) {
    const std::string probe = folder + "norvel-write-test-" + std::to_string(n) + ".tmp";
    if (fileCreateNew(probe.c_str()) == 0) {
      remove(probe.c_str());
      return 1;
    }
    // Only a name already taken is worth another try.
    FileIdentity id;
    // Creation failed and nothing holds the name, so the folder itself refused the file.
    if (entryIdentity(probe.c_str(), &id) == ENTRY_NONE) return 0;
  }
  return 0;
}

/* The reason of a failed copy for the caller's message. */
static void why(char *out, int size, const char *text) {
  if (out && size > 0) snprintf(out, (size_t)size, "%s", text);
}

int fileCopyWhy(const char *source, const char *target, FILE *log, char *reason, int reasonSize) {
  why(reason, reasonSize, "");
  if (log) fprintf(log, "fileCopy\n  from %s\n  to %s\n", source, target);
  // Must match the suffix given to outputBegin below, as the checks here are made on this name.
  std::string temp = std::string(target) + ".new";
  // A source that is the work file's name has to be caught here, because outputBegin would remove
  // it as a stale work file. The plain comparison also catches equal names of a file that does not
  // exist.
  if (strcmp(source, target) == 0 || sameFile(source, target) || sameFile(source, temp.c_str())) {
    fprintf(stderr, "Cannot copy file %s to itself\n", source);
    why(reason, reasonSize, "the file would be copied onto itself");
    return 1;
  }
  // A device, a FIFO or a folder of the target's name (or of its work file's) is never
  // written through, renamed over or removed.
  if (existsNotRegular(target) || existsNotRegular(temp.c_str())) {
    const char *which = existsNotRegular(target) ? target : temp.c_str();
    fprintf(stderr, "Not a regular file: %s\n", which);
    why(reason, reasonSize, "it is not a regular file");
    return 1;
  }
  // Opened before the work file is made, so a source that cannot be read leaves nothing beside the
  // target.
  FILE *in = fopen(source, "rb");
  if (!in) {
    why(reason, reasonSize, strerror(errno));
    fprintf(stderr, "Failed to open file %s\n", source);
    return 1;
  }
  OutputFile out;
  if (outputBegin(&out, target, "wb", ".new")) {
    why(reason, reasonSize, strerror(errno));
    fprintf(stderr, "Failed to open file %s\n", temp.c_str());
    fclose(in);
    return 1;
  }
  char chunk[8192];
  size_t n;
  int bad = 0;
  while ((n = fread(chunk, 1, sizeof chunk, in)) > 0)
    if (fwrite(chunk, 1, n, out.f) != n) {
      why(reason, reasonSize, strerror(errno));
      bad = 1;
      break;
    }
  if (ferror(in)) {
    // A reason already given by a failed write is kept.
    if (!bad) why(reason, reasonSize, "the file could not be read");
    bad = 1;
  }
  fclose(in);
  if (bad) {
    outputDrop(&out);
  } else {
    errno = 0;
    if (outputEnd(&out)) {
      why(reason, reasonSize, errno ? strerror(errno) : "the file could not be written");
      bad = 1;
    }
  }
  if (bad) {
    fprintf(stderr, "Failed to write file %s\n", target);
    return 1;
  }
  return 0;
}

int fileCopy(const char *source, const char *target, FILE *log) {
  return fileCopyWhy(source, target, log, nullptr, 0);
}
