// output-batch: the batch of a run's outputs, its commit record and the recovery of a commit
// cut short (portable part); the record's file calls live in output-batch-posix.cpp and
// output-batch-win32.cpp.
#include "output-batch.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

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

/* What makes name one no file of the record's folder can have, or null when nothing does: a
 * byte every file call stops at or takes as a folder's end (NUL, '/', '\\'), or, after the
 * stem the record is named after, ':' (a drive or a stream on Windows; the programs write no
 * output with one there, though a stem on POSIX may hold one). Such a name reaches a file
 * other than the one it spells: "p_notes.txt%00.cex" is "p_notes.txt" to every call. */
const char *nameFault(const std::string &stem, const std::string &name) {
  if (name.find('\0') != std::string::npos) return "a NUL";
  if (name.find_first_of("/\\") != std::string::npos) return "a folder separator";
  const size_t after = name.compare(0, stem.size(), stem) == 0 ? stem.size() : 0;
  if (name.find(':', after) != std::string::npos) return "a ':'";
  return nullptr;
}

/* What the refusal says of a name nameFault found fault with (shown escaped: a NUL as "%00"). */
std::string faultText(const std::string &name, const char *fault) {
  return "the name \"" + escaped(name) + "\" in it holds " + fault + ", which no file name can hold";
}

/* Whether ext is the extension of a CFD output that writers (a CFD_OUT_* mask) write. */
bool cfdExtension(const std::string &ext, int writers) {
  for (int i = 0; i < CfdOutputKindCount; i++)
    if ((CfdOutputKinds[i].writers & writers) && ext == CfdOutputKinds[i].extension) return true;
  return false;
}

/* Whether ext is the extension of a file a run keeps through its batch under the record's
 * stem: a result, restart or log kind of ResultFileKinds, or a CFD output of a case. */
bool keptExtension(const std::string &ext) {
  for (int i = 0; i < ResultFileKindCount; i++)
    if ((resultKindReplaced(ResultFileKinds[i]) || ResultFileKinds[i].kind == RESULT_FILE_LOG) &&
        ext == ResultFileKinds[i].extension)
      return true;
  return cfdExtension(ext, CFD_OUT_ZONE | CFD_OUT_CASE);
}

/* Whether target is an output named after stem: "<stem><ext>" of a kept kind, or
 * "<stem>_<name><ext>" of a species' CEX or a CFD zone's output. */
bool outputOf(const std::string &stem, const std::string &target) {
  if (stem.empty() || target.size() <= stem.size() || target.compare(0, stem.size(), stem) != 0) return false;
  const std::string rest = target.substr(stem.size());
  if (rest.find_first_of("/\\") != std::string::npos || rest.find(':') != std::string::npos) return false;
  if (rest[0] == '.') return keptExtension(rest);
  if (rest[0] != '_') return false;
  const size_t dot = rest.rfind('.');
  if (dot == std::string::npos || dot < 2) return false;
  const std::string ext = rest.substr(dot);
  return ext == ".cex" || cfdExtension(ext, CFD_OUT_ZONE);
}

}  // namespace

std::string outputEntryWords(const char *path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(fs::path(path ? path : ""), ec);
  if (ec || !fs::exists(st)) return "nothing";
  if (fs::is_symlink(st)) return "a symbolic link";
  if (fs::is_regular_file(st)) return "a regular file";
  if (fs::is_directory(st)) return "a folder";
  if (fs::is_fifo(st)) return "a FIFO";
  if (fs::is_socket(st)) return "a socket";
  if (fs::is_block_file(st) || fs::is_character_file(st)) return "a device";
  return "not a regular file";
}

std::string outputRecordNotRegular(const std::string &record) {
  return "Not a regular file, not a commit record this program wrote: " + record + " is " +
         outputEntryWords(record.c_str()) + "; it is left as it is and nothing was run; move it away and run again";
}

std::string outputAsideName(const std::string &path) { return path + ".old"; }
std::string outputRecordName(const std::string &base) { return base + ".keep"; }

std::string outputUnmatchedName(const std::string &path, bool isNew) {
  return path + (isNew ? ".unmatched-new" : ".unmatched-earlier");
}

/* ---- the record ------------------------------------------------------------------- */

/* Each pair holds the stamps of its two files besides their identities: a copy of the folder
 * or its disk mounted again changes every identity and keeps the stamps. */
static const char RECORD_HEADER[] = "NorvelX commit record 3";
/* The form before the stamps: the same lines without them. */
static const char RECORD_HEADER_2[] = "NorvelX commit record 2";
/* The form the engine wrote before names were escaped: as the second, names as they stand
 * (one with a tab or a line end made a record that did not read, so none is in one). */
static const char RECORD_HEADER_1[] = "NorvelX commit record 1";

/* A number and the tab after it, its digits made here: a commit writes eleven for each result,
 * which snprintf took a quarter of the commit's instructions to format. */
static void appendField(std::string *t, uint64_t v) {
  char digits[24];
  size_t n = sizeof digits;
  digits[--n] = '\t';
  do {
    digits[--n] = (char)('0' + v % 10);
    v /= 10;
  } while (v);
  t->append(digits + n, sizeof digits - n);
}

std::string commitRecordText(const std::string &recordName, const FileIdentity &folder,
                             const std::vector<CommitRecordPair> &pairs) {
  std::string t = std::string(RECORD_HEADER) + "\n";
  char line[160];
  t += "record\t" + escaped(recordName) + "\n";
  snprintf(line, sizeof line, "folder\t%llu\t%llu\n", (unsigned long long)folder.volume,
           (unsigned long long)folder.index);
  t += line;
  for (const CommitRecordPair &p : pairs) {
    t += "pair\t";
    // Times before 1970 as their 64-bit two's complement: every field is digits.
    for (uint64_t v : {p.work.volume, p.work.index, (uint64_t)p.earlierKind, p.earlier.volume, p.earlier.index,
                       p.workStamp.size, (uint64_t)p.workStamp.seconds, (uint64_t)p.workStamp.nanos,
                       p.earlierStamp.size, (uint64_t)p.earlierStamp.seconds, (uint64_t)p.earlierStamp.nanos})
      appendField(&t, v);
    t += escaped(p.temp) + "\t" + escaped(p.target) + "\t" + escaped(p.aside) + "\n";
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
                      std::vector<CommitRecordPair> *pairs, std::string *wrong) {
  pairs->clear();
  if (wrong) wrong->clear();
  // Only a text that begins with this program's header is a record at all.
  const std::string head3 = std::string(RECORD_HEADER) + "\n", head2 = std::string(RECORD_HEADER_2) + "\n",
                    head1 = std::string(RECORD_HEADER_1) + "\n";
  const bool first = text.compare(0, head1.size(), head1) == 0;
  const bool stamped = !first && text.compare(0, head3.size(), head3) == 0;
  if (!first && !stamped && text.compare(0, head2.size(), head2) != 0) return RECORD_NOT_OURS;
  // The earlier form was written in place: a kill while it was written left its header and
  // its own name without an end, before any move was made.
  const std::string own1 = head1 + "record\t" + recordName + "\n";
  const std::string stem = recordStem(recordName);
  int cut = first && text.compare(0, own1.size(), own1) == 0 ? RECORD_CUT : RECORD_NOT_OURS;
  // Nothing of a record cut short is acted on but its removal; one whose whole pair lines name
  // a file no name can be is someone else's all the same, and left as it is.
  for (size_t at = own1.size(), nl; cut == RECORD_CUT && (nl = text.find('\n', at)) != std::string::npos;
       at = nl + 1) {
    const std::vector<std::string> f = fields(text.substr(at, nl - at));
    for (size_t k = 6; f.size() == 9 && f[0] == "pair" && k < 9; k++)
      if (const char *fault = nameFault(stem, f[k])) {
        if (wrong) *wrong = faultText(f[k], fault);
        cut = RECORD_NOT_OURS;
        break;
      }
  }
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
  // A name decoded: refused (and said) when it holds a byte no file name can hold.
  auto name = [&](const std::string &field, std::string *out) {
    if (first) *out = field;
    else if (!unescaped(field, out)) return false;
    if (const char *fault = nameFault(stem, *out)) {
      if (wrong) *wrong = faultText(*out, fault);
      return false;
    }
    return true;
  };
  const std::vector<std::string> own = fields(lines[1]), dir = fields(lines[2]);
  uint64_t vol = 0, idx = 0;
  std::string ownName;
  if (own.size() != 2 || own[0] != "record" || !name(own[1], &ownName) || dir.size() != 3 || dir[0] != "folder" ||
      !number(dir[1], &vol) || !number(dir[2], &idx))
    return RECORD_NOT_OURS;
  if (ownName != recordName) return RECORD_NOT_OURS;
  std::vector<CommitRecordPair> got;
  for (size_t i = 3; i < lines.size(); i++) {
    std::vector<std::string> f = fields(lines[i]);
    const size_t numbers = stamped ? 11 : 5;
    uint64_t n[11];
    if (f.size() != 4 + numbers || f[0] != "pair") return RECORD_NOT_OURS;
    for (size_t k = 0; k < numbers; k++)
      if (!number(f[1 + k], &n[k]) || (stamped && (k == 7 || k == 10) && n[k] > 999999999)) return RECORD_NOT_OURS;
    CommitRecordPair p;
    p.work = FileIdentity{n[0], n[1]};
    p.earlierKind = (int)n[2];
    p.earlier = FileIdentity{n[3], n[4]};
    if (stamped) {
      p.stamped = true;
      p.workStamp = FileStamp{n[5], (int64_t)n[6], (uint32_t)n[7]};
      p.earlierStamp = FileStamp{n[8], (int64_t)n[9], (uint32_t)n[10]};
      f.erase(f.begin() + 6, f.begin() + 12);   // the names stand where the earlier forms have them
    }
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
  return vol == folder.volume && idx == folder.index ? RECORD_WHOLE : RECORD_ELSEWHERE;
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

/* A file of the commit as the recovery finds it: each name that holds it now (a move a kill
 * cut short leaves it under two), with the kind and identity that name showed. */
struct Found {
  std::string name;
  int kind;
  FileIdentity id;
};

/* One run's file of a pair: none (that run has no file of the output: an earlier output the
 * new run does not write, an output the earlier run did not have), or where it was found. */
struct RunFile {
  bool none = false;
  std::vector<Found> at;
  bool there() const { return none || !at.empty(); }
};

enum { NEW_RUN = 0, EARLIER_RUN = 1 };

/* What a pair's names hold now. */
struct PairState {
  std::string target;
  RunFile run[2];         // NEW_RUN, EARLIER_RUN
  bool foreign = false;   // the output's name holds something that is neither run's file
};

static bool isFile(int kind, const FileIdentity &id, const FileStamp &stamp, int wantKind, const FileIdentity &want,
                   const FileStamp &wantStamp, bool byStamp) {
  if (kind != wantKind || kind == ENTRY_NONE) return false;
  return byStamp ? stamp.sameAs(wantStamp) : id == want;
}

/* Each run's file of the pair looked for where it may stand: the output's name, its own work
 * (new) or aside (earlier) name, its unmatched name; known by the identity the record noted,
 * or (byStamp) by its stamp. */
static PairState stateOf(const std::string &folder, const CommitRecordPair &p, bool byStamp) {
  PairState s;
  s.target = folder + p.target;
  s.run[NEW_RUN].none = p.temp.empty();
  s.run[EARLIER_RUN].none = p.earlierKind == ENTRY_NONE;
  const struct {
    std::string name;
    bool forNew, forEarlier;
  } names[] = {{s.target, true, true},
               {p.temp.empty() ? std::string() : folder + p.temp, true, false},
               {folder + p.aside, false, true},
               {outputUnmatchedName(s.target, true), true, false},
               {outputUnmatchedName(s.target, false), false, true}};
  for (const auto &n : names) {
    FileIdentity id;
    FileStamp stamp;
    const int kind = n.name.empty() ? ENTRY_NONE : entryStamp(n.name.c_str(), &id, &stamp);
    if (kind == ENTRY_NONE) continue;
    const bool isNew = n.forNew && !s.run[NEW_RUN].none &&
                       isFile(kind, id, stamp, ENTRY_FILE, p.work, p.workStamp, byStamp);
    const bool isEarlier = !isNew && n.forEarlier && !s.run[EARLIER_RUN].none &&
                           isFile(kind, id, stamp, p.earlierKind, p.earlier, p.earlierStamp, byStamp);
    if (isNew || isEarlier) s.run[isNew ? NEW_RUN : EARLIER_RUN].at.push_back(Found{n.name, kind, id});
    else if (n.name == s.target) s.foreign = true;
  }
  return s;
}

/* A run's set is whole when every file of it is there and no other file holds an output name. */
static size_t missingOf(const std::vector<PairState> &states, int run) {
  size_t n = 0;
  for (const PairState &s : states) n += !s.run[run].there() || s.foreign;
  return n;
}

/* Every name of the file but keep removed, each only while it shows the identity it was
 * found with: empty when done, otherwise the name that could not be removed. */
static std::string dropNames(const RunFile &f, const std::string &keep) {
  for (const Found &n : f.at) {
    if (n.name == keep) continue;
    FileIdentity now;
    if (sameId(entryIdentity(n.name.c_str(), &now), now, n.kind, n.id) && removeWorkFile(n.name.c_str()) != 0)
      return n.name;
  }
  return std::string();
}

/* The file brought to the name to (free, or holding the file already), never over anything,
 * its other names removed: empty when done, otherwise the name a step failed on. */
static std::string settle(const RunFile &f, const std::string &to) {
  for (const Found &n : f.at)
    if (n.name == to) return dropNames(f, to);
  if (moveToFree(f.at[0].name, to) != 0) return to;
  return dropNames(f, to);
}

/* The first free name of base ("base", "base-2", ... "base-99"). */
static std::string freeName(const std::string &base) {
  if (!present(base)) return base;
  for (int n = 2; n < 100; n++)
    if (!present(base + "-" + std::to_string(n))) return base + "-" + std::to_string(n);
  return std::string();
}

/* The file kept under the name that says which run it is of (or under it already): empty when
 * done, otherwise the name a step failed on; *named the name it has now. */
static std::string setAside(const RunFile &f, const std::string &target, bool isNew, std::string *named) {
  const std::string base = outputUnmatchedName(target, isNew);
  *named = base;
  for (const Found &n : f.at)
    if (n.name == base) return dropNames(f, base);
  *named = freeName(base);
  return named->empty() ? f.at[0].name : settle(f, *named);
}

/* The names beside a record that cannot be acted on, told apart by the commit's order: a work
 * file is the new run's and an aside the earlier's; an output's name holds the new run's file
 * once its work file has left its name, the earlier run's before. */
static void namesByOrder(const std::string &folder, const std::vector<CommitRecordPair> &pairs, RecoverReport *r) {
  for (const CommitRecordPair &p : pairs) {
    const bool work = !p.temp.empty() && present(folder + p.temp);
    if (work) r->newFiles.push_back(p.temp);
    if (present(folder + p.target)) (!p.temp.empty() && !work ? r->newFiles : r->earlierFiles).push_back(p.target);
    if (present(folder + p.aside)) r->earlierFiles.push_back(p.aside);
  }
}

RecoverReport outputBatchRecover(const std::string &record, int locked) {
  RecoverReport r;
  FileIdentity rid, dir;
  const int kind = entryIdentity(record.c_str(), &rid);
  if (kind == ENTRY_NONE) return r;
  if (kind != ENTRY_FILE) return r.outcome = RECOVER_NOT_REGULAR, r;
  // Without the lock another run may be in the middle of this very commit. What stands at the
  // lock's name says what keeps it from being taken.
  if (!locked) {
    const std::string lock = record.substr(0, record.size() - outputRecordName("").size()) + ".lock";
    FileIdentity lid;
    const int lk = entryIdentity(lock.c_str(), &lid);
    if (lk == ENTRY_NONE) r.wrong = "make the folder writable and run again";
    else if (lk == ENTRY_FILE) r.wrong = "make " + lock + " writable (or remove it) and run again";
    else r.wrong = lock + " is " + outputEntryWords(lock.c_str()) + ", not a lock file: move it away and run again";
    return r.outcome = RECOVER_NO_LOCK, r;
  }
  std::string text;
  errno = 0;
  const int read = commitRecordRead(record.c_str(), &text);
  if (read == 2) return r.outcome = RECOVER_NOT_REGULAR, r;
  if (read != 0) return r.why = errno ? errno : EIO, r.outcome = RECOVER_UNREADABLE, r;
  std::vector<CommitRecordPair> pairs;
  if (folderIdentity(record.c_str(), &dir) != 0) return r.why = errno ? errno : EIO, r.outcome = RECOVER_UNREADABLE, r;
  const int parsed = commitRecordParse(text, nameOf(record), dir, &pairs, &r.wrong);
  if (parsed == RECORD_CUT) {
    if (removeWorkFile(record.c_str()) != 0)
      return r.failed = record, r.why = errno, r.held = fileHeldOpen(record.c_str()) != 0,
             r.outcome = RECOVER_STEP_FAILED, r;
    return r.outcome = RECOVER_CUT, r;
  }
  if (parsed != RECORD_WHOLE && parsed != RECORD_ELSEWHERE) return r.outcome = RECOVER_NOT_OURS, r;
  const std::string folder = folderOf(record);
  r.count = (int)pairs.size();
  // In another folder or on a disk mounted again no identity holds: a record with stamps is
  // acted on by them, unless a pair's two files have one stamp (a file system that keeps only
  // coarse times, a run shorter than its step) and so cannot be told apart.
  r.elsewhere = parsed == RECORD_ELSEWHERE;
  bool told = true;
  for (const CommitRecordPair &p : pairs)
    told = told && (!r.elsewhere || (p.stamped && (p.temp.empty() || p.earlierKind != ENTRY_FILE ||
                                                   !p.workStamp.sameAs(p.earlierStamp))));
  // Every pair looked at before anything is touched.
  std::vector<PairState> states;
  bool anyFound = false;
  for (const CommitRecordPair &p : pairs) {
    states.push_back(stateOf(folder, p, r.elsewhere));
    anyFound = anyFound || !states.back().run[NEW_RUN].at.empty() || !states.back().run[EARLIER_RUN].at.empty();
  }
  if (!told || (r.elsewhere && !anyFound)) {
    if (!told) namesByOrder(folder, pairs, &r);
    return r.outcome = RECOVER_ELSEWHERE, r;
  }
  auto failed = [&](const std::string &name) {
    r.failed = name, r.why = errno ? errno : EIO, r.outcome = RECOVER_STEP_FAILED;
    // (Windows) a file another program holds open can be neither moved nor removed: say so,
    // as the system's "access denied" does not.
    r.held = fileHeldOpen(name.c_str()) != 0;
    return r;
  };
  // The whole set, the newer when both are; when neither is, the one with fewer files missing
  // (the newer when even). Each step below only brings that choice nearer, so a recovery cut
  // short itself makes the same one again.
  const size_t missingNew = missingOf(states, NEW_RUN), missingEarlier = missingOf(states, EARLIER_RUN);
  const int keep = missingNew == 0 || (missingEarlier != 0 && missingNew <= missingEarlier) ? NEW_RUN : EARLIER_RUN;
  const bool whole = (keep == NEW_RUN ? missingNew : missingEarlier) == 0;
  // In the commit's order (the SIM takes its name after the other results, as in the commit).
  for (size_t i = 0; i < pairs.size(); i++) {
    const CommitRecordPair &p = pairs[i];
    const PairState &s = states[i];
    const RunFile &mine = s.run[keep], &other = s.run[1 - keep];
    std::string bad, named;
    errno = 0;
    // The other run's file leaves the output's name first, so that nothing is renamed over it:
    // dropped when the kept set is whole (as the commit or its undoing drops it), else kept
    // under its unmatched name.
    if (!other.none && !other.at.empty()) {
      if (whole) {
        bad = dropNames(other, std::string());
      } else {
        bad = setAside(other, s.target, keep != NEW_RUN, &named);
        if (bad.empty()) r.keptAs.push_back(p.target + " as " + nameOf(named));
      }
      if (!bad.empty()) return failed(bad);
    }
    if (!mine.none && !mine.at.empty()) {
      // A name held by a file of neither run is left as it is: the kept run's file waits aside.
      if (s.foreign) {
        bad = setAside(mine, s.target, keep == NEW_RUN, &named);
        if (bad.empty()) r.keptAs.push_back(p.target + " as " + nameOf(named));
      } else {
        bad = settle(mine, s.target);
      }
      if (!bad.empty()) return failed(bad);
    }
    if (!mine.none && mine.at.empty() && (other.none || other.at.empty())) r.lost.push_back(p.target);
  }
  if (removeWorkFile(record.c_str()) != 0) return failed(record);
  r.keptNew = keep == NEW_RUN;
  r.outcome = !whole ? RECOVER_PARTIAL : keep == NEW_RUN ? RECOVER_FORWARD : RECOVER_BACK;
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
  const std::string told = r.elsewhere ? "; the record came from another folder or disk (a copy, or the disk " +
                                             std::string("mounted again): its files were known by name, size and ") +
                                             "modification time"
                                       : std::string();
  *severity = 0;
  switch (r.outcome) {
    case RECOVER_BACK:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run was undone: the earlier " + k +
             "s are in place again (" + record + " removed)" + told;
    case RECOVER_FORWARD:
      return "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run was finished: every " + k +
             " of that run is in place, the earlier ones were removed (" + record + " removed)" + told;
    case RECOVER_CUT:
      *severity = WARNING;
      return "A commit record cut short or damaged, written before any " + k + " was moved, was removed: " + record;
    case RECOVER_PARTIAL: {
      *severity = WARNING;
      std::string t = "A commit of " + n + " " + k + "(s) cut short by the end of an earlier run could be neither " +
                      "finished nor undone whole: files of it were removed or replaced since. " +
                      (r.keptNew ? "The " + k + "s of the run cut short that were left are in place"
                                 : "The earlier run's " + k + "s that were left are in place again");
      if (!r.keptAs.empty())
        t += "; set aside under names that say which run they are of, the only copy of each, not read as " + k +
             "s: " + joined(r.keptAs);
      if (!r.lost.empty()) t += "; lost, no file of either run left: " + joined(r.lost);
      return t + " (" + record + " removed)" + told;
    }
    case RECOVER_NOT_OURS:
      *severity = FATAL;
      return "Not a commit record this program wrote for these " + k + "s: " + record +
             (r.wrong.empty() ? std::string() : "; " + r.wrong) +
             "; it is left as it is and nothing was run; move it away and run again";
    case RECOVER_NOT_REGULAR: *severity = FATAL; return outputRecordNotRegular(record);
    case RECOVER_UNREADABLE:
      *severity = FATAL;
      return "Could not read the commit record " + record + ": " + reason +
             "; it is kept and nothing was run; make it readable and run again";
    case RECOVER_STEP_FAILED:
      *severity = FATAL;
      return "A commit cut short by the end of an earlier run could be neither finished nor undone: " + r.failed +
             ": " + (r.held ? std::string("held open by another program") : reason) + "; nothing was run; " + record +
             " is kept and says what is left to do; make the folder writable (or close the program that holds the " +
             "file) and run again";
    case RECOVER_NO_LOCK:
      *severity = FATAL;
      return "A commit record is present but the lock of its " + k + "s could not be taken: " + record +
             " is left as it is and nothing was run; " +
             (r.wrong.empty() ? std::string("make the folder writable and run again") : r.wrong);
    case RECOVER_ELSEWHERE: {
      *severity = FATAL;
      const std::string from = "The commit record " + record + " comes from another folder or disk (the folder " +
                               "copied, or its disk mounted again, after a run was cut short while its " + k +
                               "s took their names)";
      if (r.newFiles.empty() && r.earlierFiles.empty())
        return from + ", and no file beside it is one it names (by name, size and modification time); it is " +
               "left as it is and nothing was run; move it away and run again";
      return from + ", and this earlier form of the record cannot tell its files there; it is left as it is and " +
             "nothing was run. Beside it, the run cut short's: " + (r.newFiles.empty() ? "none" : joined(r.newFiles)) +
             "; the earlier run's: " + (r.earlierFiles.empty() ? "none" : joined(r.earlierFiles)) +
             ". Keep one run's files at the " + k + "s' names (move the other run's away), then move " + record +
             " away and run again";
    }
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
  if (held == RUN_LOCK_HELD) run_lock_release_case(r.lock.c_str());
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

/* The reason a pair cannot be committed, 0 when it can; c takes the work file's identity and
 * stamp. */
static int pairRefused(const std::string &temp, const std::string &path, CommitRecordPair *c) {
  if (!temp.empty()) {
    FileIdentity want;
    const int kind = entryStamp(temp.c_str(), &c->work, &c->workStamp);
    if (kind != ENTRY_FILE) return kind == ENTRY_NONE ? BATCH_WORK_GONE : BATCH_WORK_REPLACED;
    if (workFileMadeAs(temp.c_str(), &want) && !(want == c->work)) return BATCH_WORK_REPLACED;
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
    if ((what = pairRefused(p.temp, p.path, &c)) != BATCH_DONE) {
      failed = i;
      break;
    }
    c.earlierKind = entryStamp(p.path.c_str(), &c.earlier, &c.earlierStamp);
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
  // (Windows) another program may take hold of a file after the checks: a step it refuses
  // is said as the check would have said it.
  std::string held;
  std::vector<char> aside(n, 0), placed(n, 0);
  for (size_t i = 0; i < n && failed == n; i++) {
    const std::string &temp = list[i].temp, &path = list[i].path, old = outputAsideName(path);
    what = BATCH_STEP;
    if (noted[i].earlierKind != ENTRY_NONE) {
      errno = 0;
      if (fileMoveAside(path.c_str(), old.c_str()) != 0) {
        failed = i, why = errno ? errno : EIO;
        if (fileHeldOpen(path.c_str())) held = path;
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
      if (fileHeldOpen(temp.c_str())) held = temp;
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
  if (!held.empty()) r.why = BATCH_TARGET_HELD, r.failedPath = held;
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
