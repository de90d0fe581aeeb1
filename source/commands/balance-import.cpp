// balance-import: the duct balance report read whole, checked, then applied or listed.
// The report's lines come through the token stream into a buffer as large as the file, so
// that no line can overflow it, and are split as balance-format lays them out; no token
// length or missing number can stop the editor: every fault is one ERROR with the file and
// line.
#include "balance-import.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "balance-format.h"
#include "editor-services.h"
#include "error-trap.h"
#include "find-replace.h"
#include "nxt-stream.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-port.h"
#include "string-util.h"

BalanceListPort balanceListPort;

namespace {

enum { BAL_MAX_BYTES = 64 << 20 };
const float STANDARD_AIR_DENSITY = 1.2041f;  // kg/m3

struct Token {
  std::string text;
  int line;
};

/* One record: its keyword, numbers and line. */
struct Record {
  bool trm;
  std::vector<std::string> numbers;
  int line;
};

struct Report {
  const char *path;
  int status;
  std::vector<Record> records;
};

int fail(const Report &r, int line, const char *what, const std::string &token) {
  char where[64];
  snprintf(where, sizeof where, ", line %d", line);
  errorReport(ERROR_SEV, "balance", __LINE__, "Duct balance file ", r.path, where, ": ", what, token.c_str(), "");
  return 1;
}

/* Whole integer token within 32 bits. */
bool readInteger(const std::string &t, long *out) {
  errno = 0;
  char *end = nullptr;
  long v = strtol(t.c_str(), &end, 10);
  if (errno || end == t.c_str() || *end || v < INT32_MIN || v > INT32_MAX) return false;
  *out = v;
  return true;
}

bool readReal(const std::string &t, double *out) {
  errno = 0;
  char *end = nullptr;
  double v = strtod(t.c_str(), &end);
  if (end == t.c_str() || *end || !std::isfinite(v) || std::fabs(v) > 3.4e38) return false;
  *out = v;
  return true;
}

/* The report's tokens with their lines, through the token stream: 0 read, 1 not readable
 * (nothing to report), 2 too large (reported). The line buffer holds the whole file as it
 * stood when measured, so no line of it can overflow the stream's buffer. */
int readTokens(const char *path, std::vector<Token> *tokens) {
  // A report that cannot be opened is passed over without a word, as one that is missing.
  FILE *probe = fopen(path, "rb");
  if (!probe) return 1;
  const long size = fseek(probe, 0, SEEK_END) == 0 ? ftell(probe) : -1;
  fclose(probe);
  if (size < 0 || size > (long)BAL_MAX_BYTES) {
    errorReport(ERROR_SEV, "balance", __LINE__, "Duct balance file ", path, " is too large", "");
    return 2;
  }
  if (nxtIsOpen() || nxtOpen(path, "balance", __LINE__)) return 1;
  std::vector<char> line((size_t)size + 1);
  std::vector<char *> split;
  for (;;) {
    const int lineNo = nxtLineNo();
    const bool more = nxtLine(line.data(), (int)line.size()) != nullptr;
    split.clear();
    const bool end = bal_split_line(line.data(), &split) != 0;
    for (char *t : split) tokens->push_back(Token{t, lineNo});
    if (end || !more) break;
  }
  nxtClose();
  return 0;
}

/* The status and the records up to "end". 0 when well formed. */
int parse(Report &r, const std::vector<Token> &tokens) {
  if (tokens.empty()) return fail(r, 1, "no status", "");
  long status = 0;
  if (!readInteger(tokens[0].text, &status) || status < INT16_MIN || status > INT16_MAX)
    return fail(r, tokens[0].line, "bad status: ", tokens[0].text);
  r.status = (int)status;
  if (r.status != BAL_CONVERGED && r.status != BAL_NOT_CONVERGED && r.status != BAL_DIRECTION &&
      r.status != BAL_UNTERMINATED && r.status != BAL_MIXED)
    return 0;
  for (size_t i = 1; i < tokens.size();) {
    const Token &k = tokens[i];
    if (bal_is_number(k.text.c_str())) return fail(r, k.line, "a number where a record keyword belongs: ", k.text);
    if (k.text.size() > BAL_KEYWORD_MAX) return fail(r, k.line, "keyword longer than 15 characters: ", k.text);
    if (k.text == BAL_KEY_END) return 0;
    Record rec{k.text == BAL_KEY_TERMINAL, {}, k.line};
    for (i++; i < tokens.size() && bal_is_number(tokens[i].text.c_str()); i++) rec.numbers.push_back(tokens[i].text);
    r.records.push_back(rec);
  }
  return fail(r, tokens.empty() ? 1 : tokens.back().line, "ends without \"end\"", "");
}

template <class T> T *slot(PrjList<T> &l, long n) { return l.vec && n >= 1 && n <= l.vec.hi ? l.vec[n] : nullptr; }

bool isFanElement(const FlowElement *e) {
  return e && e->data && (e->kind == AFE_DCT_FAN || e->kind == AFE_DCT_CMF || e->kind == AFE_DCT_CVF);
}

/* A record's item number, checked against its list (a terminal for "trm" when terminal is
 * set, a fan segment when fan is set). */
int checkNumber(const Report &r, const Record &rec, bool terminal, bool fan, long *n) {
  if (rec.numbers.empty()) return fail(r, rec.line, "record without its number", "");
  if (!readInteger(rec.numbers[BAL_ITEM], n)) return fail(r, rec.line, "bad item number: ", rec.numbers[BAL_ITEM]);
  if (rec.trm) {
    const Junction *j = slot(JctLst, *n);
    if (!j) return fail(r, rec.line, "no junction or terminal ", rec.numbers[BAL_ITEM]);
    if (terminal && j->t == 0) return fail(r, rec.line, "junction is not a terminal: ", rec.numbers[BAL_ITEM]);
  } else {
    const DuctSegment *d = slot(DctLst, *n);
    if (!d) return fail(r, rec.line, "no duct segment ", rec.numbers[BAL_ITEM]);
    if (fan && !isFanElement(d->elem)) return fail(r, rec.line, "duct segment is not a fan: ", rec.numbers[BAL_ITEM]);
  }
  return 0;
}

/* Every record of a report to apply: numbers valid, and the values each needs. */
int checkResults(const Report &r, std::vector<double> *values) {
  for (const Record &rec : r.records) {
    long n = 0;
    if (checkNumber(r, rec, true, true, &n)) return 1;
    // trm: number, relative flow, balance coefficient; fan: number, flow, pressure rise
    // (and a curve fan's speed ratio).
    if (rec.numbers.size() < (size_t)BAL_RESULT_NUMBERS) return fail(r, rec.line, "record with too few numbers", "");
    double v[BAL_RESULT_NUMBERS] = {};
    for (size_t k = BAL_ITEM + 1; k < (size_t)BAL_RESULT_NUMBERS; k++)
      if (!readReal(rec.numbers[k], &v[k])) return fail(r, rec.line, "bad number: ", rec.numbers[k]);
    if (rec.trm && v[BAL_TRM_CB] < 0.0) return fail(r, rec.line, "negative balance coefficient: ", rec.numbers[BAL_TRM_CB]);
    values->push_back(rec.trm ? v[BAL_TRM_CB] : v[BAL_FAN_FLOW]);
  }
  return 0;
}

void listItems(void *parent, int kind, const std::vector<void *> &recs) {
  if (recs.empty()) return;
  balanceListPort.openList(parent, kind);
  for (void *rec : recs) AddSearchItem(rec);
  balanceListPort.showList(kind);
}

void applyResults(void *parent, const Report &r) {
  std::vector<double> values;
  if (checkResults(r, &values)) return;
  if (!SketchAskYesNo("Replace terminal balance coefficients\nwith system balance results?")) return;
  const int fans = SketchAskYesNo("Update flow rates of constant flow fans\nwith system balance results?");
  for (size_t i = 0; i < r.records.size(); i++) {
    long n = strtol(r.records[i].numbers[BAL_ITEM].c_str(), nullptr, 10);
    if (r.records[i].trm) {
      slot(JctLst, n)->term.Cb = (float)values[i];
      continue;
    }
    FlowElement *e = slot(DctLst, n)->elem;
    if (e->kind == AFE_DCT_FAN || !fans) continue;
    const double F = values[i];
    afeData(e)->v[AFE_FAN_FLOW] = (float)(e->kind == AFE_DCT_CMF ? F : F / STANDARD_AIR_DENSITY);
  }
  std::vector<void *> over;
  for (int32_t i = 1; i <= JctLst.count; i++)
    if (Junction *j = slot(JctLst, i); j && j->t != 0 && j->term.Cb > j->term.Cbmax) over.push_back(j);
  listItems(parent, FR_TERMINAL, over);
  if (!over.empty())
    ShowMessage(NOTE,
                "The terminals listed in the find/replace dialog have balance coefficients that are greater than "
                "their max balance coefficient values.",
                "");
  ProjectModified = 1;
}

/* Status 3 and 4: the "trm" records' junctions. */
void listInvalidTerminals(void *parent, const Report &r) {
  std::vector<void *> found;
  for (const Record &rec : r.records) {
    long n = 0;
    if (!rec.trm) continue;
    if (checkNumber(r, rec, false, false, &n)) return;
    found.push_back(slot(JctLst, n));
  }
  listItems(parent, FR_TERMINAL, found);
  ShowMessage(NOTE, "Invalid terminals will be listed\nin Search Results.", "");
}

/* Status 5: terminals (yes) or fan segments (no). */
void listInvalidItems(void *parent, const Report &r) {
  std::vector<void *> found;
  std::vector<long> numbers;
  for (const Record &rec : r.records) {
    long n = 0;
    if (checkNumber(r, rec, false, false, &n)) return;
    numbers.push_back(n);
  }
  const int terminals = SketchAskYesNo("Answer YES to show invalid terminals\n       NO  to show invalid fans");
  for (size_t i = 0; i < r.records.size(); i++)
    if (r.records[i].trm && terminals) found.push_back(slot(JctLst, numbers[i]));
    else if (!r.records[i].trm && !terminals) found.push_back(slot(DctLst, numbers[i]));
  listItems(parent, terminals ? FR_TERMINAL : FR_DUCT, found);
  if (terminals) ShowMessage(NOTE, "The search results given are the terminals which are invalid.", "");
}

bool modifiedAt(const char *path, time_t *t) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *t = st.st_mtime;
  return true;
}

}  // namespace

int ImportBalanceFile(void *parent, const char *balPath, const char *prjPath) {
  time_t balTime = 0, prjTime = 0;
  if (!modifiedAt(balPath, &balTime)) return 1;
  if (modifiedAt(prjPath, &prjTime) && balTime < prjTime) return 1;  // an earlier run's
  std::vector<Token> tokens;
  const int read = readTokens(balPath, &tokens);
  if (read == 1) return 1;
  if (read == 2) return 0;
  Report r{balPath, 0, {}};
  if (parse(r, tokens)) return 0;
  switch (r.status) {
  case BAL_CONVERGED:
  case BAL_NOT_CONVERGED: applyResults(parent, r); break;
  case BAL_DIRECTION:
  case BAL_UNTERMINATED: listInvalidTerminals(parent, r); break;
  case BAL_MIXED: listInvalidItems(parent, r); break;
  default: break;
  }
  return 0;
}

int ImportBalanceResults(void *parent) {
  if (!ProjectName[0]) return 1;
  char prj[600], bal[600];
  if (PathMerge(prj, sizeof prj, ProjectDrive, ProjectFolder, ProjectName, ".prj") < 0) return 1;
  if (PathMerge(bal, sizeof bal, ProjectDrive, ProjectFolder, ProjectName, ".bal") < 0) return 1;
  return ImportBalanceFile(parent, bal, prj);
}
