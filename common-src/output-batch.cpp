// output-batch: the batch of a run's outputs, its commit record and the recovery of a commit
// cut short (portable part); the record's file calls live in output-batch-posix.cpp and
// output-batch-win32.cpp.
#include "output-batch.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "result-kinds.h"
#include "run-lock.h"

namespace {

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

/* A name's bytes that would break a line or a field, and the escape itself, as "%XX". */
std::string escaped(const std::string &name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '%') {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += (char)c;
    }
  }
  return out;
}
bool unescaped(const std::string &text, std::string *name) {
  name->clear();
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '%') {
      *name += text[i];
      continue;
    }
    if (i + 2 >= text.size() + 0 || !isxdigit((unsigned char)text[i + 1]) || !isxdigit((unsigned char)text[i + 2]))
      return false;
    *name += (char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
    i += 2;
  }
  return true;
}

/* The coupled zone's outputs ("<project>_<zone><ext>") and cfd-run's ("<case><ext>"). */
const char *const cfdOutputs[] = {".cmo", ".mon", ".bal", ".ret", ".dat", ".out", ".ewc", ".var", ".xlog"};

/* Whether ext is the extension of a file a run keeps through its batch: a result, restart or
 * log kind of ResultFileKinds, or (cfd 1) a CFD output. */
bool keptExtension(const std::string &ext, bool cfd) {
  for (int i = 0; i < ResultFileKindCount; i++)
    if ((resultKindReplaced(ResultFileKinds[i]) || ResultFileKinds[i].kind == RESULT_FILE_LOG) &&
        ext == ResultFileKinds[i].extension)
      return true;
  if (cfd)
    for (const char *e : cfdOutputs)
      if (ext == e) return true;
  return false;
}

/* Whether target is an output named after stem: "<stem><ext>" of a kept kind, or
 * "<stem>_<name><ext>" of a species' CEX or a CFD zone's output. */
bool outputOf(const std::string &stem, const std::string &target) {
  if (stem.empty() || target.size() <= stem.size() || target.compare(0, stem.size(), stem) != 0) return false;
  const std::string rest = target.substr(stem.size());
  if (rest.find_first_of("/\\") != std::string::npos || rest.find(':') != std::string::npos) return false;
  if (rest[0] == '.') return keptExtension(rest, true);
  if (rest[0] != '_') return false;
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos || dot < 2) return false;
  const std::string ext = rest.substr(dot);
  if (ext == ".cex") return true;
  for (const char *e : cfdOutputs)
    if (ext == e && ext != ".xlog") return true;
  return false;
}

}  // namespace

std::string outputAsideName(const std::string &path) { return path + ".old"; }
std::string outputRecordName(const std::string &base) { return base + ".keep"; }

std::string outputUnmatchedName(const std::string &path, bool isNew) {
  return path + (isNew ? ".unmatched-new" : ".unmatched-earlier");
}

/* ---- the record ------------------------------------------------------------------- */

static const char RECORD_HEADER[] = "NorvelX commit record 2";
/* The form the engine wrote before names were escaped: the same lines, names as they stand
 * (one with a tab or a line end made a record that did not read, so none is in one). */
static const char RECORD_HEADER_1[] = "NorvelX commit record 1";

std::string commitRecordText(const std::string &recordName, const FileIdentity &folder,
                             const std::vector<CommitRecordPair> &pairs) {
  std::string t = std::string(RECORD_HEADER) + "\n";
  char line[160];
  t += "record\t" + escaped(recordName) + "\n";
  snprintf(line, sizeof line, "folder\t%llu\t%llu\n", (unsigned long long)folder.volume,
           (unsigned long long)folder.index);
  t += line;
  for (const CommitRecordPair &p : pairs) {
    snprintf(line, sizeof line, "pair\t%llu\t%llu\t%d\t%llu\t%llu\t", (unsigned long long)p.work.volume,
             (unsigned long long)p.work.index, p.earlierKind, (unsigned long long)p.earlier.volume,
             (unsigned long long)p.earlier.index);
    t += line + escaped(p.temp) + "\t" + escaped(p.target) + "\t" + escaped(p.aside) + "\n";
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
  // Only a text that begins with this program's header is a record at all.
  const std::string head2 = std::string(RECORD_HEADER) + "\n", head1 = std::string(RECORD_HEADER_1) + "\n";
  const bool first = text.compare(0, head1.size(), head1) == 0;
  if (!first && text.compare(0, head2.size(), head2) != 0) return RECORD_NOT_OURS;
  // The earlier form was written in place: a kill while it was written left its header and
  // its own name without an end, before any move was made.
  const std::string own1 = head1 + "record\t" + recordName + "\n";
  const int cut = first && text.compare(0, own1.size(), own1) == 0 ? RECORD_CUT : RECORD_NOT_OURS;
  // The end line: without it, or with a count or a sum that does not match, the record was
  // cut short or damaged.
  if (text.size() < 2 || text.back() != '\n') return cut;
  const size_t endStart = text.rfind('\n', text.size() - 2) + 1;
  const std::vector<std::string> end = fields(text.substr(endStart, text.size() - 1 - endStart));
  uint64_t count = 0;
  char sum[32];
  snprintf(sum, sizeof sum, "%016llx", (unsigned long long)sumOf(text, endStart));
  if (end.size() != 3 || end[0] != "end" || !number(end[1], &count) || end[2] != sum) return cut;
  std::vector<std::string> lines;
  for (size_t at = 0; at < endStart;) {
    size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.size() < 3 || lines.size() - 3 != count) return RECORD_NOT_OURS;
  auto name = [&](const std::string &field, std::string *out) {
    if (first) return *out = field, true;
    return unescaped(field, out);
  };
  const std::vector<std::string> own = fields(lines[1]), dir = fields(lines[2]);
  uint64_t vol = 0, idx = 0;
  std::string ownName;
  if (own.size() != 2 || own[0] != "record" || !name(own[1], &ownName) || dir.size() != 3 || dir[0] != "folder" ||
      !number(dir[1], &vol) || !number(dir[2], &idx))
    return RECORD_NOT_OURS;
  if (ownName != recordName || vol != folder.volume || idx != folder.index) return RECORD_NOT_OURS;
  const std::string stem = recordStem(recordName);
  std::vector<CommitRecordPair> got;
  for (size_t i = 3; i < lines.size(); i++) {
    const std::vector<std::string> f = fields(lines[i]);
    uint64_t n[5];
    if (f.size() != 9 || f[0] != "pair") return RECORD_NOT_OURS;
    for (int k = 0; k < 5; k++)
      if (!number(f[1 + k], &n[k])) return RECORD_NOT_OURS;
    CommitRecordPair p;
    p.work = FileIdentity{n[0], n[1]};
    p.earlierKind = (int)n[2];
    p.earlier = FileIdentity{n[3], n[4]};
    if (!name(f[6], &p.temp) || !name(f[7], &p.target) || !name(f[8], &p.aside)) return RECORD_NOT_OURS;
    if (p.earlierKind != ENTRY_NONE && p.earlierKind != ENTRY_FILE && p.earlierKind != ENTRY_LINK)
      return RECORD_NOT_OURS;
    // Only outputs of this project, and only their own work and aside names.
    if (!outputOf(stem, p.target) || !(p.temp.empty() || p.temp == p.target + ".tmp") ||
        p.aside != outputAsideName(p.target))
      return RECORD_NOT_OURS;
    got.push_back(p);
  }
  pairs->swap(got);
  return RECORD_WHOLE;
}

/* ---- recovery ----------------------------------------------------------------------- */

/* Moves from to a name nothing holds, never over anything: 0 when done. */
static int moveToFree(const std::string &from, const std::string &to) {
  FileIdentity before, after;
  const int kind = entryIdentity(from.c_str(), &before);
  if (kind == ENTRY_NONE) return 1;
  if (fileMoveAside(from.c_str(), to.c_str()) != 0) return 1;
  // A second link (POSIX): the first name goes now.
  if (entryIdentity(from.c_str(), &after) == kind && after == before) return removeWorkFile(from.c_str()) != 0;
  return 0;
}

/* What a pair's names hold now, by the identities the record noted. */
struct PairState {
  std::string temp, target, aside;
  int tk = ENTRY_NONE;
  bool newAtTarget = false, newAtWork = false, earlierAtTarget = false, earlierAside = false;
  bool done = false;      // the commit's move of this pair was made
  bool backable = false;  // the earlier state can be put back without touching anything else
};

static PairState stateOf(const std::string &folder, const CommitRecordPair &p) {
  PairState s;
  s.temp = p.temp.empty() ? std::string() : folder + p.temp;
  s.target = folder + p.target;
  s.aside = folder + p.aside;
  FileIdentity t, a, w;
  s.tk = entryIdentity(s.target.c_str(), &t);
  const int ak = entryIdentity(s.aside.c_str(), &a);
  const int wk = s.temp.empty() ? ENTRY_NONE : entryIdentity(s.temp.c_str(), &w);
  s.newAtTarget = !p.temp.empty() && sameId(s.tk, t, ENTRY_FILE, p.work);
  s.newAtWork = !p.temp.empty() && sameId(wk, w, ENTRY_FILE, p.work);
  s.earlierAtTarget = sameId(s.tk, t, p.earlierKind, p.earlier);
  s.earlierAside = sameId(ak, a, p.earlierKind, p.earlier);
  s.done = p.temp.empty() ? s.tk == ENTRY_NONE : s.newAtTarget;
  // Put back: the earlier file at its name, or aside with its name empty or held by the new
  // file (which is this commit's to move); a name that had none is emptied of the new file.
  if (p.earlierKind == ENTRY_NONE) s.backable = true;
  else s.backable = s.earlierAtTarget || (s.earlierAside && (s.tk == ENTRY_NONE || s.newAtTarget));
  return s;
}

/* One pair rolled back (a backable one): the new file leaves the output's name, the earlier
 * one returns. 0 when done; otherwise the name a step failed on. */
static std::string rollBack(const CommitRecordPair &p, const PairState &s) {
  if (s.earlierAtTarget) {
    // The second link of a move not yet done.
    if (s.earlierAside && removeWorkFile(s.aside.c_str()) != 0) return s.aside;
  } else if (s.earlierAside) {
    // Over the new file, which goes in the same step.
    if (fileReplace(s.aside.c_str(), s.target.c_str()) != 0) return s.target;
  } else if (s.newAtTarget && removeWorkFile(s.target.c_str()) != 0) {
    return s.target;   // no earlier file: the name is left empty
  }
  if (s.newAtWork) removeIfSame(s.temp, ENTRY_FILE, p.work);
  return std::string();
}

/* The first free name of base ("base", "base-2", ... "base-99"). */
static std::string freeName(const std::string &base) {
  if (!present(base)) return base;
  for (int n = 2; n < 100; n++)
    if (!present(base + "-" + std::to_string(n))) return base + "-" + std::to_string(n);
  return std::string();
}

RecoverReport outputBatchRecover(const std::string &record, int locked) {
  RecoverReport r;
  FileIdentity rid, dir;
  const int kind = entryIdentity(record.c_str(), &rid);
  if (kind == ENTRY_NONE) return r;
  if (kind != ENTRY_FILE) return r.outcome = RECOVER_NOT_REGULAR, r;
  // Without the lock another run may be in the middle of this very commit.
  if (!locked) return r.outcome = RECOVER_NO_LOCK, r;
  std::string text;
  errno = 0;
  const int read = commitRecordRead(record.c_str(), &text);
  if (read == 2) return r.outcome = RECOVER_NOT_REGULAR, r;
  if (read != 0) return r.why = errno ? errno : EIO, r.outcome = RECOVER_UNREADABLE, r;
  std::vector<CommitRecordPair> pairs;
  if (folderIdentity(record.c_str(), &dir) != 0) return r.why = errno ? errno : EIO, r.outcome = RECOVER_UNREADABLE, r;
  const int parsed = commitRecordParse(text, nameOf(record), dir, &pairs);
  if (parsed == RECORD_CUT) {
    if (removeWorkFile(record.c_str()) != 0) return r.failed = record, r.why = errno, r.outcome = RECOVER_STEP_FAILED, r;
    return r.outcome = RECOVER_CUT, r;
  }
  if (parsed != RECORD_WHOLE) return r.outcome = RECOVER_NOT_OURS, r;
  const std::string folder = folderOf(record);
  r.count = (int)pairs.size();
  // Every pair looked at before anything is touched.
  std::vector<PairState> states;
  bool forward = true, back = true;
  for (const CommitRecordPair &p : pairs) {
    states.push_back(stateOf(folder, p));
    forward = forward && states.back().done;
    back = back && states.back().backable;
  }
  auto failed = [&](const std::string &name) {
    r.failed = name, r.why = errno ? errno : EIO, r.outcome = RECOVER_STEP_FAILED;
    return r;
  };
  if (forward) {
    // Every move made (each new file at its name, each file that goes gone): the commit was
    // over but for its clean-up, which may have removed some earlier files already.
    for (size_t i = 0; i < pairs.size(); i++) {
      if (!states[i].earlierAside) continue;
      errno = 0;
      removeIfSame(states[i].aside, pairs[i].earlierKind, pairs[i].earlier);
      if (stateOf(folder, pairs[i]).earlierAside) return failed(states[i].aside);
    }
    if (removeWorkFile(record.c_str()) != 0) return failed(record);
    return r.outcome = RECOVER_FORWARD, r;
  }
  // Back, the last pair first; a pair that cannot be put back (its earlier file gone, or its
  // name held by a file the record does not know) keeps its files of the commit under names
  // that say what they are, never at the output's name beside the other run's.
  for (size_t i = pairs.size(); i-- > 0;) {
    const CommitRecordPair &p = pairs[i];
    const PairState &s = states[i];
    errno = 0;
    if (s.backable) {
      const std::string bad = rollBack(p, s);
      if (!bad.empty()) return failed(bad);
      continue;
    }
    bool kept = false;
    const struct {
      bool there;
      const std::string &path;
      bool isNew;
    } ours[] = {{s.newAtTarget, s.target, true}, {s.newAtWork, s.temp, true}, {s.earlierAside, s.aside, false}};
    for (const auto &o : ours) {
      if (!o.there) continue;
      // A recovery cut short itself may have linked it to its unmatched name already.
      const std::string named = outputUnmatchedName(s.target, o.isNew);
      FileIdentity a, b;
      const int ka = entryIdentity(o.path.c_str(), &a), kb = entryIdentity(named.c_str(), &b);
      const std::string to = ka == kb && a == b ? named : freeName(named);
      if (to.empty() || (to == named && ka == kb && a == b ? removeWorkFile(o.path.c_str()) != 0
                                                          : moveToFree(o.path, to) != 0))
        return failed(o.path);
      r.keptAs.push_back(p.target + " as " + nameOf(to));
      kept = true;
    }
    if (!kept) r.lost.push_back(p.target);
  }
  if (removeWorkFile(record.c_str()) != 0) return failed(record);
  r.outcome = back ? RECOVER_BACK : RECOVER_PARTIAL;
  return r;
}

static std::string joined(const std::vector<std::string> &list) {
  std::string t;
  for (const std::string &s : list) t += (t.empty() ? "" : ", ") + s;
  return t;
}

std::string outputRecoverText(const RecoverReport &r, const std::string &record, const char *kind, int *severity) {
  const std::string n = std::to_string(r.count), k = kind;
  const std::string reason = r.why ? std::string(strerror(r.why)) : std::string("unknown reason");
  *severity = 0;
  switch (r.outcome) {
    case RECOVER_BACK:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run was undone: the earlier " + k +
             "s are in place again (" + record + " removed)";
    case RECOVER_FORWARD:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run had put every new " + k +
             " in place: its earlier files kept aside were removed (" + record + " removed)";
    case RECOVER_CUT:
      *severity = WARNING;
      return "A commit record cut short or damaged, written before any " + k + " was moved, was removed: " + record;
    case RECOVER_PARTIAL: {
      *severity = WARNING;
      std::string t = "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run could not be undone " +
                      "whole: files it had moved were removed or replaced since. The earlier " + k +
                      "s that were left are in place again";
      if (!r.keptAs.empty()) t += "; kept aside under names that say so, not read as " + k + "s: " + joined(r.keptAs);
      if (!r.lost.empty()) t += "; lost, no file of either run left: " + joined(r.lost);
      return t + " (" + record + " removed)";
    }
    case RECOVER_NOT_OURS:
      *severity = FATAL;
      return "Not a commit record this program wrote for these " + k + "s: " + record +
             "; it is left as it is and nothing was run; move it away and run again";
    case RECOVER_NOT_REGULAR: *severity = FATAL; return "Not a regular file, not written: " + record;
    case RECOVER_UNREADABLE:
      *severity = FATAL;
      return "Could not read the commit record " + record + ": " + reason +
             "; it is kept and nothing was run; make it readable and run again";
    case RECOVER_STEP_FAILED:
      *severity = FATAL;
      return "A commit cut short by the end of an earlier run could not be undone: " + r.failed + ": " + reason +
             "; nothing was run; " + record + " is kept and says what to undo; make the folder writable (or close " +
             "the program that holds the file) and run again";
    case RECOVER_NO_LOCK:
      *severity = FATAL;
      return "A commit record is present but the lock of its " + k + "s could not be taken: " + record +
             " is left as it is and nothing was run; make the folder writable and run again";
    default: return std::string();
  }
}

OutputStart outputBatchStart(const std::string &record, const std::vector<std::string> &outputs, const char *kind,
                             int locked) {
  OutputStart s;
  s.recovered = outputBatchRecover(record, locked);
  s.text = outputRecoverText(s.recovered, record, kind, &s.severity);
  if (s.severity == FATAL) return s;
  for (const std::string &out : outputs)
    if (s.inTheWay.empty() && present(outputAsideName(out))) s.inTheWay = outputAsideName(out);
  // Work files are removed only under the lock: another run may be writing them.
  if (!locked) return s;
  // A record's work file left by a kill while it was written: no move was made yet.
  if (removeWorkFile((record + ".tmp").c_str()) == 0) s.workRemoved++;
  for (const std::string &out : outputs)
    if (removeWorkFile((out + ".tmp").c_str()) == 0) s.workRemoved++;
  return s;
}

std::string outputStartRefusal(const OutputStart &s, const char *kind) {
  if (s.inTheWay.empty()) return std::string();
  return std::string("Not a file of this run, in the way of its ") + kind + "s: " + s.inTheWay +
         "; nothing was run; move it away and run again";
}

ProjectRecovery outputRecoverProject(const std::string &base, int lockHeld) {
  ProjectRecovery r;
  const std::string record = outputRecordName(base);
  FileIdentity id;
  if (base.empty() || entryIdentity(record.c_str(), &id) == ENTRY_NONE) return r;
  r.present = true;
  r.lock = base + ".lock";
  if (lockHeld) {
    r.start = outputBatchStart(record, std::vector<std::string>(), "result", 1);
    return r;
  }
  const int held = run_lock_acquire_case(r.lock.c_str());
  if (held == RUN_LOCK_BUSY) {
    r.busy = true;
    return r;
  }
  r.start = outputBatchStart(record, std::vector<std::string>(), "result", held == RUN_LOCK_HELD);
  run_lock_release_cases();
  return r;
}

/* ---- the batch ---------------------------------------------------------------------- */

void OutputBatch::setRecord(const std::string &record) {
  std::lock_guard<std::mutex> hold(lock);
  recordPath = record;
}

std::string OutputBatch::record(void) {
  std::lock_guard<std::mutex> hold(lock);
  return recordPath;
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

int OutputBatch::commit(CommitReport *report) {
  CommitReport own;
  CommitReport &r = report ? *report : own;
  r = CommitReport();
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
    CommitRecordPair &c = noted[i];
    if ((what = pairRefused(p.temp, p.path)) != BATCH_DONE) {
      failed = i;
      break;
    }
    if (!p.temp.empty() && !workFileMadeAs(p.temp.c_str(), &c.work)) workFileIdentity(p.temp.c_str(), &c.work);
    c.earlierKind = entryIdentity(p.path.c_str(), &c.earlier);
    if (c.earlierKind == ENTRY_OTHER || present(outputAsideName(p.path))) {
      what = BATCH_STEP, why = EEXIST, failed = i;
      break;
    }
    c.temp = p.temp.empty() ? std::string() : nameOf(p.temp);
    c.target = nameOf(p.path);
    c.aside = nameOf(outputAsideName(p.path));
  }
  // The record before the first move, whole: a commit cut short is undone by the next run.
  bool recorded = false;
  if (failed == n && n > 0 && !record.empty()) {
    FileIdentity dir;
    errno = 0;
    if (folderIdentity(record.c_str(), &dir) != 0 ||
        commitRecordWrite(record.c_str(), commitRecordText(nameOf(record), dir, noted), 0) != 0) {
      r.why = BATCH_RECORD, r.error = errno ? errno : EIO;
      r.failedTemp = r.failedPath = record;
      for (const Pair &p : list)
        if (!p.temp.empty()) removeOwnWorkFile(p.temp);
      errno = r.error;
      return 1;
    }
    recorded = true;
  }
  // Each earlier file moved aside, never over anything (an earlier output that goes then
  // leaves its name), then the work file put in its place and known there by its identity.
  std::vector<char> aside(n, 0), placed(n, 0);
  for (size_t i = 0; i < n && failed == n; i++) {
    const std::string &temp = list[i].temp, &path = list[i].path, old = outputAsideName(path);
    what = BATCH_STEP;
    if (noted[i].earlierKind != ENTRY_NONE) {
      errno = 0;
      if (fileMoveAside(path.c_str(), old.c_str()) != 0) {
        failed = i, why = errno ? errno : EIO;
        break;
      }
      aside[i] = 1;
      FileIdentity now;
      if (temp.empty() && sameId(entryIdentity(path.c_str(), &now), now, noted[i].earlierKind, noted[i].earlier) &&
          removeWorkFile(path.c_str()) != 0) {
        failed = i, why = errno ? errno : EIO;
        break;
      }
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
  r.why = failed == n ? BATCH_DONE : what;
  if (failed == n) {
    // An earlier file kept aside that cannot be removed keeps the record: the next run drops it.
    for (size_t i = 0; i < n; i++) {
      if (aside[i]) {
        const std::string old = outputAsideName(list[i].path);
        errno = 0;
        removeIfSame(old, noted[i].earlierKind, noted[i].earlier);
        FileIdentity now;
        if (sameId(entryIdentity(old.c_str(), &now), now, noted[i].earlierKind, noted[i].earlier) &&
            r.asideLeft.empty())
          r.asideLeft = old, r.asideError = errno ? errno : EIO;
      }
      if (!list[i].temp.empty()) workFileNoteGone(list[i].temp.c_str());
    }
    if (recorded && r.asideLeft.empty()) removeWorkFile(record.c_str());
    return 0;
  }
  // Back as it was, the last step first: a new file leaves its target's name (back to its
  // work name), the earlier file returns to it.
  for (size_t i = failed + 1; i-- > 0;) {
    const std::string &temp = list[i].temp, &path = list[i].path, old = outputAsideName(path);
    if (placed[i]) fileReplace(path.c_str(), temp.c_str());
    if (!aside[i]) continue;
    // Moved aside as a second link, the earlier file is still at its name when its work file
    // did not take it; a rename over a second link of the same file would leave both.
    FileIdentity now;
    const CommitRecordPair &c = noted[i];
    if (sameId(entryIdentity(path.c_str(), &now), now, c.earlierKind, c.earlier)) removeWorkFile(old.c_str());
    else if (fileReplace(old.c_str(), path.c_str()) != 0 && r.notBack.empty()) r.notBack = path;
  }
  for (const Pair &p : list)
    if (!p.temp.empty()) removeOwnWorkFile(p.temp);
  if (recorded && r.notBack.empty()) removeWorkFile(record.c_str());
  r.failedTemp = list[failed].temp;
  r.failedPath = list[failed].path;
  r.error = why;
  errno = why;
  return 1;
}

std::string outputCommitWarning(const CommitReport &r, const std::string &record) {
  if (!r.notBack.empty())
    return "The earlier file could not be put back yet: " + r.notBack + " is kept as " + outputAsideName(r.notBack) +
           "; the next run puts it back (" + record + " says what to undo)";
  if (!r.asideLeft.empty())
    return "The earlier file " + r.asideLeft + " could not be removed after the results took their names (" +
           strerror(r.asideError ? r.asideError : EIO) + "); " + record + " is kept so that the next run removes it";
  return std::string();
}

std::string outputBatchRefusal(const CommitReport &r, const char *kind, const char *again) {
  std::string Kind = kind;
  if (!Kind.empty()) Kind[0] = (char)toupper((unsigned char)Kind[0]);
  const std::string none = std::string("; no ") + kind + " of this run was kept, the earlier ones are as they were";
  switch (r.why) {
    case BATCH_WORK_GONE:
    case BATCH_WORK_REPLACED:
      return "The " + std::string(kind) + "'s work file was removed or replaced during the run: " + r.failedTemp + none;
    case BATCH_TARGET_SPECIAL: return "Not a regular file, not written: " + r.failedPath;
    case BATCH_TARGET_HELD:
      return Kind + " file held open by another program: " + r.failedPath + none + "; close it there and run the " +
             again + " again";
    case BATCH_RECORD:
      return "Could not write the commit record " + r.failedPath + ": " + strerror(r.error ? r.error : EIO) + none;
    default: return std::string();
  }
}
