// values-file: the values file header reader and the project's two headers.
#include "values-file.h"

#include <cstdio>
#include <cstring>

#include "error-trap.h"
#include "heap.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "project-life.h"

// Reads the opening part of a values file through the shared nxt stream: three identifying words,
// a description, two dates, a count and the value names. The result fills a header that owns its
// names array, and the project's two headers live here. Once the stream is open, each way out has
// to close it, and a header passed in must already be initialised because it is cleared first.
CdvfHeader ProjectCvfHeader = {0, nullptr, "", 1, 1}, ProjectDvfHeader = {0, nullptr, "", 1, 1};

// The size given to free_e is rebuilt from count, so count must equal the allocated length
// whenever names is set, and names must be freed before count is reset.
static void clearHeader(CdvfHeader *h) {
  if (h->names) free_e(h->names, (size_t)h->count * CDVF_NAMELEN);
  h->names = nullptr;
  h->count = 0;
  h->description[0] = '\0';
  h->startDay = h->endDay = 1;
}

/* An ERROR at the stream's current line; the stream is closed and the header cleared. */
static int refuse(CdvfHeader *h, const char *what) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s (line %d of %s)", what, nxtLineNo(), nxtPath());
  nxtClose();
  clearHeader(h);
  return 1;
}

int ReadValuesFileHeader(const char *fileName, const char *kind, CdvfHeader *header, int mode) {
  const char *tag = strcmp(kind, "DVF") == 0 ? "DiscreteValuesFile" : "ContinuousValuesFile";
  clearHeader(header);
  if (mode == 0) return 0;
  if (!fileName[0] || strcmp(fileName, "null") == 0) return 1;
  char path[PRJ_PATHLEN * 2];
  if (ProjectInputPath(fileName, path, sizeof path) || nxtOpen(path, __FILE__, __LINE__)) return 1;
  char a[64] = "", b[64] = "", c[64] = "";
  bool ok = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) && strcmp(a, tag) == 0 &&
            strcmp(b, "NorvelW") == 0 && strcmp(c, "2.1") == 0;
  if (!ok) {
    char line[256] = "";
    // The three items are already consumed, so the stream goes back to the start to quote the
    // whole first line in the message.
    nxtRewind();
    nxtLine(line, sizeof line);
    errorReport(WARNING, __FILE__, __LINE__, "Bad ", kind, ": ", fileName, "");
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Invalid header data: ", line, "");
    nxtClose();
    return 1;
  }
  // A rise above this mark means that one of the date or count readers below reported an error.
  int errorsBefore = errCount;
  if (!nxtItem(header->description, 3, sizeof header->description)) return refuse(header, "Values file ends in its header");
  header->startDay = readMonthDay(1);
  header->endDay = readMonthDay(0);
  int32_t count = readInt(1);
  if (errCount != errorsBefore || header->startDay < 1 || header->endDay < 1)
    return refuse(header, "Bad dates or count in the values file header");
  if (count < 1) return refuse(header, "File must have at least one named value");
  if (mode == 1) {
    // In this mode count is set while names stays null, so users of the header must test names as
    // well.
    header->count = count;
    nxtClose();
    return 0;
  }
  // The names grow by doubling from what the count promises (at most 1024 at first), so a
  // count larger than the file's lines holds no more than the names actually read.
  typedef char Name[CDVF_NAMELEN];
  int32_t capacity = count < 1024 ? count : 1024;
  Name *names = static_cast<Name *>(alc_e((size_t)capacity * CDVF_NAMELEN, "cdvfN"));
  auto resize = [&](int32_t to, int32_t keep) {
    Name *grown = static_cast<Name *>(alc_e((size_t)to * CDVF_NAMELEN, "cdvfN"));
    memcpy(grown, names, (size_t)keep * CDVF_NAMELEN);
    free_e(names, (size_t)capacity * CDVF_NAMELEN);
    names = grown;
    capacity = to;
  };
  for (int32_t k = 0; k < count; k++) {
    char token[256] = "";
    const char *bad = nullptr;
    // A failed read that still left text in token is accepted as a name.
    if (!nxtItem(token, 1, sizeof token) && !token[0]) bad = "Values file ends in its value names";
    else if (strlen(token) >= CDVF_NAMELEN) bad = "Value name longer than 15 characters";
    if (bad) {
      // The array is not yet in the header, so clearHeader inside refuse would not free it.
      free_e(names, (size_t)capacity * CDVF_NAMELEN);
      return refuse(header, bad);
    }
    // The last step goes exactly to count, which clearHeader relies on: for 3000 names the
    // capacity runs 1024, 2048, 3000.
    if (k == capacity) resize(capacity <= count / 2 ? capacity * 2 : count, k);
    snprintf(names[k], CDVF_NAMELEN, "%s", token);
  }
  header->names = names;
  header->count = count;
  nxtClose();
  return 0;
}

// A header without loaded names reports every name as missing.
int CdvfNameMissing(const CdvfHeader *header, const char *name) {
  for (int32_t k = 0; k < header->count && header->names; k++)
    if (strcmp(header->names[k], name) == 0) return 0;
  return 1;
}

void ReadProjectValueHeaders(void) {
  ReadValuesFileHeader(PrjRunControl.cvfFile, "CVF", &ProjectCvfHeader, 2);
  ReadValuesFileHeader(PrjRunControl.dvfFile, "DVF", &ProjectDvfHeader, 2);
}

void FreeProjectValueHeaders(void) {
  clearHeader(&ProjectCvfHeader);
  clearHeader(&ProjectDvfHeader);
}
