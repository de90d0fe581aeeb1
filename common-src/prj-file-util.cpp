// prj-file-util: the pre-read scan of project files and fileCopy (portable part);
// sameFile and fileReplace live in prj-file-util-posix.cpp and prj-file-util-win32.cpp.
#include "prj-file-util.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "error-trap.h"
#include "string-util.h"

int prjScanFile(const char *path, int64_t *bytes) {
  *bytes = 0;
  FILE *f = fopen(path, "rb");
  if (!f) return 1;   // nxtOpen reports it
  int64_t n = 0, lineLength = 0, line = 1;
  int bad = 0;
  unsigned char block[16384];   // read in blocks: the scan passes over every byte
  size_t got;
  while (!bad && (got = fread(block, 1, sizeof block, f)) > 0) {
    for (size_t i = 0; i < got && !bad;) {
      // A line that ends in this block and is short even with its carriage returns
      // counted needs no closer look.
      const void *nl = memchr(block + i, '\n', got - i);
      size_t end = nl ? (size_t)(static_cast<const unsigned char *>(nl) - block) : got;
      if (nl && lineLength + (int64_t)(end - i) <= PRJ_MAX_LINE) {
        line++;
        lineLength = 0;
        i = end + 1;
        continue;
      }
      for (; i < end; i++) {
        if (block[i] != '\r' && ++lineLength > PRJ_MAX_LINE) {
          char text[64];
          snprintf(text, sizeof text, "%lld", (long long)line);
          errorReport(ERROR_SEV, __FILE__, __LINE__, "Line longer than 4095 characters: line ", text,
                      " of ", path, "");
          bad = 1;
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
    if (!o->f && errno != EEXIST) return 2;
  }
  if (!o->f) errno = EEXIST;
  return o->f ? 0 : 2;
}

int outputEnd(OutputFile *o) {
  if (!o->f) return 1;
  errno = 0;
  bool bad = fflush(o->f) != 0 || ferror(o->f);
  int why = errno ? errno : EIO;
  errno = 0;
  if (fclose(o->f) != 0 && !bad) bad = true, why = errno ? errno : EIO;
  o->f = nullptr;
  if (!bad && outputRename(o->temp.c_str(), o->path.c_str())) bad = true, why = errno;
  if (!bad) return 0;
  removeWorkFile(o->temp.c_str());
  errno = why;
  return 1;
}

namespace {
/* The batch: the pairs (work file, target) in the order added. The run's thread adds and
 * commits; a stop may drop them from another. */
struct Batch {
  std::mutex lock;     // the pairs and the flag
  std::mutex commit;   // held for a whole commit: a drop waits for it
  bool on = false, bypass = false;
  std::vector<std::pair<std::string, std::string>> pairs;
} batch;

/* Identity of each work file this process made, by its name. */
std::mutex madeLock;
std::map<std::string, FileIdentity> made;

bool madeIdentity(const std::string &temp, FileIdentity *id) {
  std::lock_guard<std::mutex> hold(madeLock);
  auto i = made.find(temp);
  if (i == made.end()) return false;
  *id = i->second;
  return true;
}

void forgetMade(const std::string &temp) {
  std::lock_guard<std::mutex> hold(madeLock);
  made.erase(temp);
}

/* Removes the work file temp only when it is the one this process made (anything put at its
 * name by someone else is theirs). */
void removeOwnWorkFile(const std::string &temp) {
  FileIdentity want, now;
  if (!madeIdentity(temp, &want) || (workFileIdentity(temp.c_str(), &now) == 0 && now == want))
    removeWorkFile(temp.c_str());
  forgetMade(temp);
}

/* Whether something of that name exists (a link itself counts). */
bool present(const std::string &path) {
  FileIdentity id;
  return workFileIdentity(path.c_str(), &id) != BATCH_WORK_GONE;
}
}  // namespace

void workFileNoteMade(const char *temp, const FileIdentity &id) {
  std::lock_guard<std::mutex> hold(madeLock);
  made[temp] = id;
}

void workFileNoteGone(const char *temp) {
  if (temp) forgetMade(temp);
}

int workFileMadeHere(const char *temp) {
  FileIdentity id;
  return temp && madeIdentity(temp, &id) ? 1 : 0;
}

std::string outputAsideName(const std::string &path) { return path + ".old.tmp"; }

int outputAsideRecover(const char *path) {
  const std::string aside = outputAsideName(path);
  if (!present(aside)) return 0;
  if (!present(path) && fileReplace(aside.c_str(), path) == 0) return 1;
  removeWorkFile(aside.c_str());
  return 0;
}

int outputRemoveStale(const char *path) {
  outputAsideRecover(path);
  return removeWorkFile((std::string(path) + ".tmp").c_str()) == 0 ? 1 : 0;
}

int outputRename(const char *temp, const char *path) {
  // The target may have become a FIFO or a device while the work file was written.
  if (existsNotRegular(path)) {
    errno = EEXIST;
    return 1;
  }
  {
    std::lock_guard<std::mutex> hold(batch.lock);
    if (batch.on && !batch.bypass) {
      // A target added again (an output rewritten) keeps its place in the order with the
      // newer work file: one target is moved aside once.
      for (auto &p : batch.pairs)
        if (p.second == path) {
          if (p.first != temp) removeWorkFile(p.first.c_str());
          p.first = temp;
          return 0;
        }
      batch.pairs.emplace_back(temp, path);
      return 0;
    }
  }
  if (fileReplace(temp, path) != 0) return 1;
  forgetMade(temp);
  return 0;
}

void outputBatchBegin(void) {
  std::lock_guard<std::mutex> hold(batch.lock);
  batch.on = true;
  batch.pairs.clear();
}

void outputBatchBypass(int on) {
  std::lock_guard<std::mutex> hold(batch.lock);
  batch.bypass = on != 0;
}

int outputBatchActive(void) {
  std::lock_guard<std::mutex> hold(batch.lock);
  return batch.on ? 1 : 0;
}

/* The reason a pair cannot be committed, 0 when it can. */
static int pairRefused(const std::pair<std::string, std::string> &p) {
  FileIdentity want, now;
  int got = workFileIdentity(p.first.c_str(), &now);
  if (got != 0) return got;
  if (madeIdentity(p.first, &want) && !(want == now)) return BATCH_WORK_REPLACED;
  if (existsNotRegular(p.second.c_str())) return BATCH_TARGET_SPECIAL;
  if (fileHeldOpen(p.second.c_str())) return BATCH_TARGET_HELD;
  return 0;
}

int outputBatchRefusal(int why, const std::string &temp, const std::string &target, const char *kind,
                        const char *again) {
  std::string Kind = kind;
  if (!Kind.empty()) Kind[0] = (char)toupper((unsigned char)Kind[0]);
  const std::string none = std::string("; no ") + kind + " of this run was kept, the earlier ones are as they were";
  switch (why) {
    case BATCH_WORK_GONE:
    case BATCH_WORK_REPLACED:
      errorReport(FATAL, __FILE__, __LINE__, "The ", kind, "'s work file was removed or replaced during the run: ",
                  temp.c_str(), none.c_str(), "");
      break;
    case BATCH_TARGET_SPECIAL:
      errorReport(FATAL, __FILE__, __LINE__, "Not a regular file, not written: ", target.c_str(), "");
      break;
    case BATCH_TARGET_HELD:
      errorReport(FATAL, __FILE__, __LINE__, (Kind + " file held open by another program: ").c_str(), target.c_str(),
                  none.c_str(), "; close it there and run the ", again, " again", "");
      break;
    default: return 0;
  }
  return 1;
}

int outputBatchCommit(std::string *failedTemp, std::string *failedPath, int *whyFailed) {
  std::lock_guard<std::mutex> committing(batch.commit);
  std::vector<std::pair<std::string, std::string>> pairs;
  {
    std::lock_guard<std::mutex> hold(batch.lock);
    batch.on = false;
    pairs.swap(batch.pairs);
  }
  const size_t n = pairs.size();
  size_t failed = n;
  int why = 0, what = BATCH_DONE;
  // Every pair checked before anything is moved: a work file removed or replaced, or a target
  // made special or held meanwhile, leaves all of them as they were.
  for (size_t i = 0; i < n && failed == n; i++)
    if ((what = pairRefused(pairs[i])) != BATCH_DONE) failed = i;
  // Each earlier file moved aside, then the work file put in its place.
  std::vector<char> aside(n, 0), placed(n, 0);
  for (size_t i = 0; i < n && failed == n; i++) {
    const std::string &temp = pairs[i].first, &path = pairs[i].second, old = outputAsideName(path);
    what = BATCH_STEP;
    if (present(old) && removeWorkFile(old.c_str()) != 0) {
      failed = i, why = EEXIST;
      break;
    }
    if (present(path)) {
      if (fileMoveAside(path.c_str(), old.c_str()) != 0) {
        failed = i, why = errno ? errno : EIO;
        break;
      }
      aside[i] = 1;
    }
    if (fileReplace(temp.c_str(), path.c_str()) != 0) {
      failed = i, why = errno ? errno : EIO;
      break;
    }
    placed[i] = 1;
  }
  if (whyFailed) *whyFailed = failed == n ? BATCH_DONE : what;
  if (failed == n) {
    for (size_t i = 0; i < n; i++) {
      if (aside[i]) removeWorkFile(outputAsideName(pairs[i].second).c_str());
      forgetMade(pairs[i].first);
    }
    return 0;
  }
  // Back as it was, the last step first: a new file leaves its target's name (back to its
  // work name), the earlier file returns to it.
  for (size_t i = failed + 1; i-- > 0;) {
    const std::string &temp = pairs[i].first, &path = pairs[i].second, old = outputAsideName(path);
    if (placed[i]) fileReplace(path.c_str(), temp.c_str());
    if (!aside[i]) continue;
    // Moved aside as a second link, the earlier file is still at its name when its work file
    // did not take it; a rename over a second link of the same file leaves both.
    if (sameFile(old.c_str(), path.c_str()) || fileReplace(old.c_str(), path.c_str()) == 0) removeWorkFile(old.c_str());
  }
  for (const auto &p : pairs) removeOwnWorkFile(p.first);
  if (failedTemp) *failedTemp = pairs[failed].first;
  if (failedPath) *failedPath = pairs[failed].second;
  errno = why;
  return 1;
}

void outputBatchDrop(void) {
  std::lock_guard<std::mutex> committing(batch.commit);
  std::vector<std::pair<std::string, std::string>> pairs;
  {
    std::lock_guard<std::mutex> hold(batch.lock);
    batch.on = false;
    pairs.swap(batch.pairs);
  }
  for (const auto &p : pairs) removeOwnWorkFile(p.first);
}

void outputDrop(OutputFile *o) {
  if (o->f) fclose(o->f);
  o->f = nullptr;
  if (!o->temp.empty()) removeWorkFile(o->temp.c_str());
}

/* The reason of a failed copy for the caller's message. */
static void why(char *out, int size, const char *text) {
  if (out && size > 0) snprintf(out, (size_t)size, "%s", text);
}

int fileCopyWhy(const char *source, const char *target, FILE *log, char *reason, int reasonSize) {
  why(reason, reasonSize, "");
  if (log) fprintf(log, "fileCopy\n  from %s\n  to %s\n", source, target);
  std::string temp = std::string(target) + ".new";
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
