// balance-import: the duct balance report read whole, checked, then applied or listed.
// The report is small; it is read into memory and split into tokens here (blanks, tabs,
// commas and line ends separate them, "!" starts a comment to the line's end, a token
// beginning with "*" ends the data), so that no token length or missing number can stop
// the editor: every fault is one ERROR with the file and line.
#include "balance-import.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor-services.h"
#include "error-trap.h"
#include "find-replace.h"
#include "prj-afe.h"
#include "prj-read.h"
#include "show-message.h"
#include "sketch-port.h"
#include "string-util.h"

BalanceListPort balanceListPort = {nullptr, nullptr};

namespace {

enum { KEYWORD_MAX = 15, BAL_MAX_BYTES = 64 << 20 };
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

bool isNumber(const std::string &t) {
  const char c = t[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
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

std::vector<Token> tokenize(const std::string &text) {
  std::vector<Token> out;
  int line = 1;
  size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\n') {
      line++;
      i++;
    } else if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\0') {
      i++;
    } else if (c == '!') {
      while (i < n && text[i] != '\n') i++;
    } else {
      size_t j = i;
      while (j < n && !strchr(" \t,\r\n", text[j]) && text[j] != '\0') j++;
      if (c == '*') break;  // the end of the data
      out.push_back(Token{text.substr(i, j - i), line});
      i = j;
    }
  }
  return out;
}

/* 0 read, 1 not readable (nothing to report), 2 too large (reported). */
int readWhole(const char *path, std::string *text) {
  FILE *f = fopen(path, "rb");
  if (!f) return 1;
  char buf[65536];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) {
    text->append(buf, got);
    if (text->size() > (size_t)BAL_MAX_BYTES) {
      fclose(f);
      errorReport(ERROR_SEV, "balance", __LINE__, "Duct balance file ", path, " is too large", "");
      return 2;
    }
  }
  fclose(f);
  return 0;
}

/* The status and the records up to "end". 0 when well formed. */
int parse(Report &r, const std::vector<Token> &tokens) {
  if (tokens.empty()) return fail(r, 1, "no status", "");
  long status = 0;
  if (!readInteger(tokens[0].text, &status) || status < INT16_MIN || status > INT16_MAX)
    return fail(r, tokens[0].line, "bad status: ", tokens[0].text);
  r.status = (int)status;
  if (r.status != 0 && r.status != 1 && r.status != 3 && r.status != 4 && r.status != 5) return 0;
  for (size_t i = 1; i < tokens.size();) {
    const Token &k = tokens[i];
    if (isNumber(k.text)) return fail(r, k.line, "a number where a record keyword belongs: ", k.text);
    if (k.text.size() > KEYWORD_MAX) return fail(r, k.line, "keyword longer than 15 characters: ", k.text);
    if (k.text == "end") return 0;
    Record rec{k.text == "trm", {}, k.line};
    for (i++; i < tokens.size() && isNumber(tokens[i].text); i++) rec.numbers.push_back(tokens[i].text);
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
  if (!readInteger(rec.numbers[0], n)) return fail(r, rec.line, "bad item number: ", rec.numbers[0]);
  if (rec.trm) {
    const Junction *j = slot(JctLst, *n);
    if (!j) return fail(r, rec.line, "no junction or terminal ", rec.numbers[0]);
    if (terminal && j->t == 0) return fail(r, rec.line, "junction is not a terminal: ", rec.numbers[0]);
  } else {
    const DuctSegment *d = slot(DctLst, *n);
    if (!d) return fail(r, rec.line, "no duct segment ", rec.numbers[0]);
    if (fan && !isFanElement(d->elem)) return fail(r, rec.line, "duct segment is not a fan: ", rec.numbers[0]);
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
    if (rec.numbers.size() < 3) return fail(r, rec.line, "record with too few numbers", "");
    double v[2];
    for (int k = 0; k < 2; k++)
      if (!readReal(rec.numbers[(size_t)k + 1], &v[k])) return fail(r, rec.line, "bad number: ", rec.numbers[(size_t)k + 1]);
    if (rec.trm && v[1] < 0.0) return fail(r, rec.line, "negative balance coefficient: ", rec.numbers[2]);
    values->push_back(rec.trm ? v[1] : v[0]);
  }
  return 0;
}

void listItems(void *parent, int kind, const std::vector<void *> &recs) {
  if (recs.empty()) return;
  if (balanceListPort.openList) balanceListPort.openList(parent, kind);
  for (void *rec : recs) AddSearchItem(rec);
  if (balanceListPort.showList) balanceListPort.showList(kind);
}

void applyResults(void *parent, const Report &r) {
  std::vector<double> values;
  if (checkResults(r, &values)) return;
  if (!SketchAskYesNo("Replace terminal balance coefficients\nwith system balance results?")) return;
  const int fans = SketchAskYesNo("Update flow rates of constant flow fans\nwith system balance results?");
  for (size_t i = 0; i < r.records.size(); i++) {
    long n = strtol(r.records[i].numbers[0].c_str(), nullptr, 10);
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
  std::string text;
  const int read = readWhole(balPath, &text);
  if (read == 1) return 1;
  if (read == 2) return 0;
  Report r{balPath, 0, {}};
  if (parse(r, tokenize(text))) return 0;
  switch (r.status) {
  case 0:
  case 1: applyResults(parent, r); break;
  case 3:
  case 4: listInvalidTerminals(parent, r); break;
  case 5: listInvalidItems(parent, r); break;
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
