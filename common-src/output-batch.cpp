// output-batch: the batch of a run's outputs, its commit record and the recovery of a commit
// cut short (portable part); the record's file calls live in output-batch-posix.cpp and
// output-batch-win32.cpp.
#include "output-batch.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error-trap.h"

namespace {

int flushRecord = 0;   // see outputBatchFlush

/* The folder part of path (with its separator) and its last part. */
size_t lastPart(const std::string &path) {
  size_t sep = path.find_last_of("/\\");
#ifdef _WIN32
  if (sep == std::string::npos && path.size() >= 2 && path[1] == ':') sep = 1;
#endif
  return sep == std::string::npos ? 0 : sep + 1;
}
std::string folderOf(const std::string &path) { return path.substr(0, lastPart(path)); }
std::string nameOf(const std::string &path) { return path.substr(lastPart(path)); }

/* The stem the record is named after ("p" of "p.keep"): every pair's name begins with it. */
std::string recordStem(const std::string &recordName) {
  const std::string end = outputRecordName("");
  return recordName.size() > end.size() ? recordName.substr(0, recordName.size() - end.size()) : std::string();
}

uint64_t sumOf(const std::string &text, size_t n) {
  uint64_t h = 1469598103934665603ull;   // FNV-1a
  for (size_t i = 0; i < n; i++) h = (h ^ (unsigned char)text[i]) * 1099511628211ull;
  return h;
}

bool sameId(int kind, const FileIdentity &id, int wantKind, const FileIdentity &want) {
  return kind == wantKind && kind != ENTRY_NONE && id == want;
}

/* Whether something of that name exists (a link itself counts). */
bool present(const std::string &path) {
  FileIdentity id;
  return entryIdentity(path.c_str(), &id) != ENTRY_NONE;
}

/* Removes path only when it is still the entry of that kind and identity. */
void removeIfSame(const std::string &path, int kind, const FileIdentity &want) {
  FileIdentity id;
  if (sameId(entryIdentity(path.c_str(), &id), id, kind, want)) removeWorkFile(path.c_str());
}

/* Removes the work file temp only when it is the one this process made (anything put at its
 * name by someone else is theirs). */
void removeOwnWorkFile(const std::string &temp) {
  FileIdentity want, now;
  const bool known = workFileMadeAs(temp.c_str(), &want);
  if (!known || (workFileIdentity(temp.c_str(), &now) == 0 && now == want)) removeWorkFile(temp.c_str());
  workFileNoteGone(temp.c_str());
}

bool safeName(const std::string &name) {
  return !name.empty() && name.find_first_of("\t\r\n/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

std::string outputAsideName(const std::string &path) { return path + ".old"; }
std::string outputRecordName(const std::string &base) { return base + ".keep"; }

void outputBatchFlush(int on) { flushRecord = on != 0; }

/* ---- the record ------------------------------------------------------------------- */

std::string commitRecordText(const std::string &recordName, const FileIdentity &folder,
                             const std::vector<CommitRecordPair> &pairs) {
  std::string t = "NorvelX commit record 1\n";
  char line[160];
  t += "record\t" + recordName + "\n";
  snprintf(line, sizeof line, "folder\t%llu\t%llu\n", (unsigned long long)folder.volume,
           (unsigned long long)folder.index);
  t += line;
  for (const CommitRecordPair &p : pairs) {
    snprintf(line, sizeof line, "pair\t%llu\t%llu\t%d\t%llu\t%llu\t", (unsigned long long)p.work.volume,
             (unsigned long long)p.work.index, p.earlierKind, (unsigned long long)p.earlier.volume,
             (unsigned long long)p.earlier.index);
    t += line + p.temp + "\t" + p.target + "\t" + p.aside + "\n";
  }
  snprintf(line, sizeof line, "end\t%zu\t%016llx\n", pairs.size(), (unsigned long long)sumOf(t, t.size()));
  return t + line;
}

/* The fields of one line split at tabs. */
static std::vector<std::string> fields(const std::string &line) {
  std::vector<std::string> f;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return f;
    start = tab + 1;
  }
}

static bool number(const std::string &s, uint64_t *v) {
  if (s.empty() || s.size() > 20) return false;
  for (char c : s)
    if (!isdigit((unsigned char)c)) return false;
  *v = strtoull(s.c_str(), nullptr, 10);
  return true;
}

int commitRecordParse(const std::string &text, const std::string &recordName, const FileIdentity &folder,
                      std::vector<CommitRecordPair> *pairs) {
  pairs->clear();
  // The end line first: without it, or with a count or a sum that does not match, the record
  // was cut short while written (no move is made before it is whole) or damaged since.
  if (text.size() < 2 || text.back() != '\n') return RECORD_NOT_WHOLE;
  const size_t endStart = text.rfind('\n', text.size() - 2) + 1;
  const std::vector<std::string> end = fields(text.substr(endStart, text.size() - 1 - endStart));
  uint64_t count = 0;
  char sum[32];
  snprintf(sum, sizeof sum, "%016llx", (unsigned long long)sumOf(text, endStart));
  if (end.size() != 3 || end[0] != "end" || !number(end[1], &count) || end[2] != sum) return RECORD_NOT_WHOLE;
  std::vector<std::string> lines;
  for (size_t at = 0; at < endStart;) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.size() < 3 || lines[0] != "NorvelX commit record 1" || lines.size() - 3 != count) return RECORD_NOT_WHOLE;
  const std::vector<std::string> own = fields(lines[1]), dir = fields(lines[2]);
  uint64_t vol = 0, idx = 0;
  if (own.size() != 2 || own[0] != "record" || dir.size() != 3 || dir[0] != "folder" || !number(dir[1], &vol) ||
      !number(dir[2], &idx))
    return RECORD_NOT_WHOLE;
  bool other = own[1] != recordName || vol != folder.volume || idx != folder.index;
  const std::string stem = recordStem(recordName);
  for (size_t i = 3; i < lines.size(); i++) {
    const std::vector<std::string> f = fields(lines[i]);
    uint64_t n[5];
    if (f.size() != 9 || f[0] != "pair") return RECORD_NOT_WHOLE;
    for (int k = 0; k < 5; k++)
      if (!number(f[1 + k], &n[k])) return RECORD_NOT_WHOLE;
    CommitRecordPair p;
    p.work = FileIdentity{n[0], n[1]};
    p.earlierKind = (int)n[2];
    p.earlier = FileIdentity{n[3], n[4]};
    p.temp = f[6], p.target = f[7], p.aside = f[8];
    if (p.earlierKind != ENTRY_NONE && p.earlierKind != ENTRY_FILE && p.earlierKind != ENTRY_LINK)
      return RECORD_NOT_WHOLE;
    // Only names of this project's outputs, and only their own work and aside names.
    if (!safeName(p.target) || stem.empty() || p.target.compare(0, stem.size(), stem) != 0 ||
        p.target.size() <= stem.size() || (p.target[stem.size()] != '.' && p.target[stem.size()] != '_') ||
        !(p.temp.empty() || p.temp == p.target + ".tmp") || p.aside != outputAsideName(p.target))
      other = true;
    pairs->push_back(p);
  }
  if (other) pairs->clear();
  return other ? RECORD_OTHER : RECORD_WHOLE;
}

/* ---- recovery ----------------------------------------------------------------------- */

/* One pair rolled back: the new file leaves the output's name, the earlier one returns. 0 when
 * the earlier file is in place again (or the name had none and is empty), 1 otherwise. */
static int rollBack(const std::string &folder, const CommitRecordPair &p) {
  const std::string temp = p.temp.empty() ? std::string() : folder + p.temp, target = folder + p.target,
                    aside = folder + p.aside;
  FileIdentity t, a;
  const int tk = entryIdentity(target.c_str(), &t), ak = entryIdentity(aside.c_str(), &a);
  const bool newThere = !p.temp.empty() && sameId(tk, t, ENTRY_FILE, p.work);
  const bool earlierThere = sameId(tk, t, p.earlierKind, p.earlier);
  const bool earlierAside = sameId(ak, a, p.earlierKind, p.earlier);
  int bad = 0;
  if (earlierThere) {
    if (earlierAside) removeWorkFile(aside.c_str());   // the second link of a move not yet done
  } else if (earlierAside && (tk == ENTRY_NONE || newThere)) {
    // Over the new file, which goes in the same step.
    bad = fileReplace(aside.c_str(), target.c_str()) != 0;
  } else if (newThere) {
    // No earlier file (or none that is the one noted): the name is left empty.
    bad = removeWorkFile(target.c_str()) != 0 || p.earlierKind != ENTRY_NONE;
  } else if (p.earlierKind != ENTRY_NONE) {
    bad = 1;   // the earlier file is neither at its name nor aside: someone else's now
  }
  if (!temp.empty()) removeIfSame(temp, ENTRY_FILE, p.work);
  return bad;
}

int outputBatchRecover(const std::string &record, int *count) {
  if (count) *count = 0;
  FileIdentity rid, dir;
  const int kind = entryIdentity(record.c_str(), &rid);
  if (kind == ENTRY_NONE) return RECOVER_NONE;
  if (kind != ENTRY_FILE) return RECOVER_NOT_REGULAR;
  std::string text;
  int links = 1;
  if (commitRecordRead(record.c_str(), &text, &links) != 0) return RECOVER_NOT_REGULAR;
  std::vector<CommitRecordPair> pairs;
  int parsed = folderIdentity(record.c_str(), &dir) != 0 ? RECORD_OTHER
                                                          : commitRecordParse(text, nameOf(record), dir, &pairs);
  // A record is made new by its commit: a second link to it is not this project's own.
  if (parsed == RECORD_WHOLE && links > 1) parsed = RECORD_OTHER;
  if (parsed != RECORD_WHOLE) {
    removeWorkFile(record.c_str());
    return parsed == RECORD_OTHER ? RECOVER_OTHER : RECOVER_NOT_WHOLE;
  }
  const std::string folder = folderOf(record);
  if (count) *count = (int)pairs.size();
  // Every move made (each new file at its name, each file that goes gone): the commit was
  // over but for its clean-up, which may have removed some earlier files already.
  bool forward = true;
  for (const CommitRecordPair &p : pairs) {
    FileIdentity t;
    const int tk = entryIdentity((folder + p.target).c_str(), &t);
    if (p.temp.empty() ? tk != ENTRY_NONE : !sameId(tk, t, ENTRY_FILE, p.work)) forward = false;
  }
  if (forward) {
    for (const CommitRecordPair &p : pairs)
      if (p.earlierKind != ENTRY_NONE) removeIfSame(folder + p.aside, p.earlierKind, p.earlier);
    removeWorkFile(record.c_str());
    return RECOVER_FORWARD;
  }
  int bad = 0;
  for (size_t i = pairs.size(); i-- > 0;) bad += rollBack(folder, pairs[i]);
  if (bad) return RECOVER_INCOMPLETE;
  removeWorkFile(record.c_str());
  return RECOVER_BACK;
}

std::string outputRecoverText(int outcome, int count, const std::string &record, const char *kind, int *fatal) {
  *fatal = outcome == RECOVER_NOT_REGULAR || outcome == RECOVER_INCOMPLETE;
  const std::string n = std::to_string(count), k = kind;
  switch (outcome) {
    case RECOVER_BACK:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run was undone: the earlier " + k +
             "s are in place again (" + record + " removed)";
    case RECOVER_FORWARD:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run had put every new " + k +
             " in place: its earlier files kept aside were removed (" + record + " removed)";
    case RECOVER_NOT_WHOLE:
      return "A commit record cut short or damaged, written before any " + k + " was moved, was removed: " + record;
    case RECOVER_OTHER:
      return "A commit record that is not this one's was removed, nothing else touched: " + record;
    case RECOVER_NOT_REGULAR: return "Not a regular file, not written: " + record;
    case RECOVER_INCOMPLETE:
      return "A commit cut short by the end of an earlier run could not be undone whole: an earlier " + k +
             " is not at its name as " + record + " noted (one kept aside is \"NAME.old\"); nothing was run; " +
             record + " is kept for the next run";
    default: return std::string();
  }
}

/* ---- the batch ---------------------------------------------------------------------- */

void OutputBatch::setRecord(const std::string &record) {
  std::lock_guard<std::mutex> hold(lock);
  recordPath = record;
}

int OutputBatch::add(const char *temp, const char *path) {
  // The target may have become a FIFO or a device while the work file was written.
  if (existsNotRegular(path)) {
    errno = EEXIST;
    return 1;
  }
  std::lock_guard<std::mutex> hold(lock);
  for (Pair &p : pairs)
    if (p.path == path) {
      if (!p.temp.empty() && p.temp != temp) removeWorkFile(p.temp.c_str());
      p.temp = temp;
      return 0;
    }
  pairs.push_back(Pair{temp, path});
  return 0;
}

void OutputBatch::remove(const char *path) {
  if (!path || !path[0]) return;
  std::lock_guard<std::mutex> hold(lock);
  for (const Pair &p : pairs)
    if (p.path == path) return;
  pairs.push_back(Pair{std::string(), path});
}

int OutputBatch::pending(void) {
  std::lock_guard<std::mutex> hold(lock);
  return pairs.empty() ? 0 : 1;
}

void OutputBatch::drop(void) {
  std::lock_guard<std::mutex> committing(running);
  std::vector<Pair> taken;
  {
    std::lock_guard<std::mutex> hold(lock);
    taken.swap(pairs);
  }
  for (const Pair &p : taken)
    if (!p.temp.empty()) removeOwnWorkFile(p.temp);
}

/* The reason a pair cannot be committed, 0 when it can. */
static int pairRefused(const std::string &temp, const std::string &path) {
  if (!temp.empty()) {
    FileIdentity want, now;
    int got = workFileIdentity(temp.c_str(), &now);
    if (got != 0) return got;
    if (workFileMadeAs(temp.c_str(), &want) && !(want == now)) return BATCH_WORK_REPLACED;
  }
  if (existsNotRegular(path.c_str())) return BATCH_TARGET_SPECIAL;
  if (fileHeldOpen(path.c_str())) return BATCH_TARGET_HELD;
  return 0;
}

int OutputBatch::commit(std::string *failedTemp, std::string *failedPath, int *whyFailed) {
  std::lock_guard<std::mutex> committing(running);
  std::vector<Pair> all;
  std::string record;
  {
    std::lock_guard<std::mutex> hold(lock);
    all.swap(pairs);
    record = recordPath;
  }
  // An earlier output that goes but is not there (or is someone else's kind of file) is no
  // step of the commit.
  std::vector<Pair> list;
  for (Pair &p : all) {
    FileIdentity id;
    const int k = p.temp.empty() ? entryIdentity(p.path.c_str(), &id) : ENTRY_FILE;
    if (k == ENTRY_FILE || k == ENTRY_LINK) list.push_back(p);
  }
  const size_t n = list.size();
  size_t failed = n;
  int why = 0, what = BATCH_DONE;
  // Every pair checked before anything is moved: a work file removed or replaced, a target
  // made special or held, or anything at an aside name leaves all of them as they were.
  std::vector<CommitRecordPair> noted(n);
  for (size_t i = 0; i < n && failed == n; i++) {
    const Pair &p = list[i];
    CommitRecordPair &r = noted[i];
    if ((what = pairRefused(p.temp, p.path)) != BATCH_DONE) {
      failed = i;
      break;
    }
    if (!p.temp.empty() && !workFileMadeAs(p.temp.c_str(), &r.work)) workFileIdentity(p.temp.c_str(), &r.work);
    r.earlierKind = entryIdentity(p.path.c_str(), &r.earlier);
    if (r.earlierKind == ENTRY_OTHER || present(outputAsideName(p.path))) {
      what = BATCH_STEP, why = EEXIST, failed = i;
      break;
    }
    r.temp = p.temp.empty() ? std::string() : nameOf(p.temp);
    r.target = nameOf(p.path);
    r.aside = nameOf(outputAsideName(p.path));
  }
  // The record before the first move, whole: a commit cut short is undone by the next run.
  bool recorded = false;
  if (failed == n && n > 0 && !record.empty()) {
    FileIdentity dir;
    errno = 0;
    if (folderIdentity(record.c_str(), &dir) != 0 ||
        commitRecordWrite(record.c_str(), commitRecordText(nameOf(record), dir, noted), flushRecord) != 0) {
      what = BATCH_RECORD, why = errno ? errno : EIO, failed = 0;
      if (failedTemp) *failedTemp = record;
      if (failedPath) *failedPath = record;
      for (const Pair &p : list)
        if (!p.temp.empty()) removeOwnWorkFile(p.temp);
      if (whyFailed) *whyFailed = what;
      errno = why;
      return 1;
    }
    recorded = true;
  }
  // Each earlier file moved aside (an earlier output that goes: renamed aside), then the work
  // file put in its place and known there by its identity.
  std::vector<char> aside(n, 0), placed(n, 0);
  for (size_t i = 0; i < n && failed == n; i++) {
    const std::string &temp = list[i].temp, &path = list[i].path, old = outputAsideName(path);
    what = BATCH_STEP;
    if (noted[i].earlierKind != ENTRY_NONE) {
      errno = 0;
      if ((temp.empty() ? fileReplace(path.c_str(), old.c_str()) : fileMoveAside(path.c_str(), old.c_str())) != 0) {
        failed = i, why = errno ? errno : EIO;
        break;
      }
      aside[i] = 1;
    }
    if (temp.empty()) continue;
    errno = 0;
    if (fileReplace(temp.c_str(), path.c_str()) != 0) {
      failed = i, why = errno ? errno : EIO;
      break;
    }
    placed[i] = 1;
    FileIdentity now;
    if (entryIdentity(path.c_str(), &now) != ENTRY_FILE || !(now == noted[i].work)) {
      what = BATCH_WORK_REPLACED, failed = i;
      break;
    }
  }
  if (whyFailed) *whyFailed = failed == n ? BATCH_DONE : what;
  if (failed == n) {
    for (size_t i = 0; i < n; i++) {
      if (aside[i]) removeIfSame(outputAsideName(list[i].path), noted[i].earlierKind, noted[i].earlier);
      if (!list[i].temp.empty()) workFileNoteGone(list[i].temp.c_str());
    }
    if (recorded) removeWorkFile(record.c_str());
    return 0;
  }
  // Back as it was, the last step first: a new file leaves its target's name (back to its
  // work name), the earlier file returns to it.
  std::string notBack;
  for (size_t i = failed + 1; i-- > 0;) {
    const std::string &temp = list[i].temp, &path = list[i].path, old = outputAsideName(path);
    if (placed[i]) fileReplace(path.c_str(), temp.c_str());
    if (!aside[i]) continue;
    // Moved aside as a second link, the earlier file is still at its name when its work file
    // did not take it; a rename over a second link of the same file would leave both.
    FileIdentity now;
    const CommitRecordPair &r = noted[i];
    if (sameId(entryIdentity(path.c_str(), &now), now, r.earlierKind, r.earlier)) removeWorkFile(old.c_str());
    else if (fileReplace(old.c_str(), path.c_str()) != 0 && notBack.empty()) notBack = path;
  }
  for (const Pair &p : list)
    if (!p.temp.empty()) removeOwnWorkFile(p.temp);
  if (!notBack.empty())
    errorReport(WARNING, __FILE__, __LINE__, "The earlier file could not be put back yet: ", notBack.c_str(),
                " is kept as ", outputAsideName(notBack).c_str(), "; the next run puts it back (", record.c_str(),
                " says what to undo)", "");
  else if (recorded)
    removeWorkFile(record.c_str());
  if (failedTemp) *failedTemp = list[failed].temp;
  if (failedPath) *failedPath = list[failed].path;
  errno = why;
  return 1;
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
    case BATCH_RECORD: {
      const std::string reason = std::string(": ") + strerror(errno ? errno : EIO);
      errorReport(FATAL, __FILE__, __LINE__, "Could not write the commit record ", target.c_str(), reason.c_str(),
                  none.c_str(), "");
      break;
    }
    default: return 0;
  }
  return 1;
}
