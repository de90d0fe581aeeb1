// wpc-read: the WPC file reader and what it keeps.
#include "wpc-read.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check-model.h"
#include "check-problems.h"
#include "error-trap.h"
#include "find-item.h"
#include "heap.h"
#include "nxt-stream.h"
#include "pld-list.h"
#include "prj-read.h"
#include "project-path.h"
#include "time-convert.h"

WpcData Wpc;
static BlockHeader *wpcPool;

bool SameWpcPlace(float x1, float y1, float z1, float x2, float y2, float z2) {
  const float tol = 0.0015f;  // m
  return std::fabs(x1 - x2) < tol && std::fabs(y1 - y2) < tol && std::fabs(z1 - z2) < tol;
}

int WpcDataLoaded(void) { return Wpc.first || !Wpc.data.empty(); }

static void forget(void) {
  if (wpcPool) wpcPool = blk_free(wpcPool, "wpc-block");
  Wpc.version[0] = '\0';
  Wpc.locations = Wpc.species = Wpc.fourth = 0;
  Wpc.first = nullptr;
  Wpc.records = 0;
  std::vector<WpcDataRecord>().swap(Wpc.data);
  Wpc.current = 0;
  Wpc.scale = 0.0f;
}

const WpcDataRecord *CurrentWpcRecord(void) { return Wpc.current < Wpc.data.size() ? &Wpc.data[Wpc.current] : nullptr; }

/* An ERROR at the stream's line; the file closed and what was read forgotten. */
static int bad(const char *what) {
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s (line %d of %s)", what, nxtLineNo(), nxtPath());
  nxtClose();
  forget();
  return -1;
}

/* Size of the stream's file in bytes. */
static int64_t fileBytes(void) {
  long here = nxtTell();
  if (here < 0 || nxtSeek(0, SEEK_END)) return 0;
  long size = nxtTell();
  nxtSeek(here, SEEK_SET);
  return size < 0 ? 0 : (int64_t)size;
}

/* The header from its first line through the dates; 0 when read. */
static int readHeader(RunControl *settings) {
  char a[64] = "", b[64] = "", c[64] = "";
  bool ok = nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) &&
            strcmp(a, "WPCfile") == 0 && strcmp(b, "NorvelW") == 0 && (strcmp(c, "2.1") == 0 || strcmp(c, "2.4") == 0);
  if (!ok) {
    char line[256] = "";
    nxtRewind();
    nxtLine(line, sizeof line);
    errorReport(NOTE, __FILE__, __LINE__, "File header line: ", line, "");
    errorReport(ERROR_SEV, __FILE__, __LINE__, "Bad WPC file: ", settings->wpcFile, "");
    nxtClose();
    return -1;
  }
  snprintf(Wpc.version, sizeof Wpc.version, "%s", c);
  char description[256] = "";
  if (!nxtItem(description, 3, sizeof description)) return bad("WPC file ends in its header");
  // At most 72 characters, cut with its terminating zero.
  const int room = (int)sizeof settings->wpcDesc - 1 < 72 ? (int)sizeof settings->wpcDesc - 1 : 72;
  snprintf(settings->wpcDesc, sizeof settings->wpcDesc, "%.*s", room, description);
  int errorsBefore = errCount;
  int32_t locations = readInt(1), species = readInt(0), pressures = readInt(0), fourth = readInt(0);
  int start = readMonthDay(0), end = readMonthDay(0);
  if (errCount != errorsBefore || start < 1 || end < 1) return bad("Bad counts or dates in the WPC file header");
  if (locations < 0 || species < 0) return bad("Negative count in the WPC file header");
  // Every location takes a line of five numbers and every species name two characters at
  // least: counts the file cannot hold are refused before anything is made for them.
  const int64_t bytes = fileBytes();
  if ((int64_t)locations * 10 > bytes || (int64_t)species * 2 > bytes)
    return bad("WPC file header counts more than the file holds");
  Wpc.locations = locations;
  Wpc.species = species;
  Wpc.fourth = fourth;
  settings->dStart = start;
  settings->dEnd = end;
  PrjRunControl.mf = species != 0 ? 1 : 0;
  PrjRunControl.wp = pressures != 0 ? 1 : 0;
  return 0;
}

/* A mapping problem at the project's opening of that position of the path location list. */
static void listMappingProblem(const WPCloc *w) {
  if (!w->item) return;
  AddCheckErrorAt(w->item, w->kind ? FIND_JUNCTION : FIND_PATH,
                  w->kind ? "Error: Terminal location (absolute coordinates) not found in the WPC file."
                          : "Error: Path location (absolute coordinates) not found in the WPC file.");
}

/* The locations after the species names; 0 read, 1 mapping errors, -1 bad. */
static int readLocations(void) {
  // Blocks for the pressure arrays of the records too: 4 bytes a location (capped: a
  // larger array gets a block of its own).
  size_t block = ((size_t)4 * (size_t)Wpc.locations + 23) / 8 * 8;
  wpcPool = blk_new(block < 2000 ? 2000 : block > 65536 ? 65536 : block, "wpc-block");
  for (int32_t k = 0; k < Wpc.species; k++) {
    char name[256] = "";
    if (!nxtItem(name, 0, sizeof name)) return bad("WPC file ends in its species names");
  }
  FILE *log = errLogStream();
  if (log) fprintf(log, "Look for mapping errors in WPC file: \n");
  int mapping = 0;
  WPCloc **tail = &Wpc.first;
  // The converter writes the locations in the order of the path location file: position j
  // of the list is the opening of location j.
  const PLDloc *opening = PLDlist;
  for (int32_t j = 1; j <= Wpc.locations; j++, opening = opening ? opening->next : nullptr) {
    char token[64] = "";
    if (!nxtItem(token, 1, sizeof token) && !token[0]) return bad("WPC file ends in its locations");
    char *end = nullptr;
    long number = strtol(token, &end, 10);
    int errorsBefore = errCount;
    float x = readFloat(0), y = readFloat(0), z = readFloat(0);
    int32_t flag = readInt(0);
    if (*end || end == token || errCount != errorsBefore) return bad("Bad location line in the WPC file");
    WPCloc *w = static_cast<WPCloc *>(blk_alc(&wpcPool, sizeof(WPCloc), "WPCloc"));
    w->X = x;
    w->Y = y;
    w->Z = z;
    w->flag = flag;
    if (opening) {
      w->kind = (int16_t)opening->kind;
      w->item = opening->item;
    }
    *tail = w;
    tail = &w->next;
    if (flag == 0 && number == j) continue;
    if (log) fprintf(log, " map (%3ld %3d %.3f %.3f %.3f %d)\n", number, (int)j, x, y, z, (int)flag);
    mapping++;
    if (BuildingCheckActive) listMappingProblem(w);
  }
  if (mapping) {
    if (!BuildingCheckActive)
      errorReport(ERROR_SEV, __FILE__, __LINE__, "Mapping errors in WPC file, see details in LOG file", "");
    return 1;
  }
  if (log) fprintf(log, "End search for mapping errors.\n");
  return 0;
}

/* One number token; false at the end of data or for a token that is no finite number. */
static bool number(char *token, size_t size, int mode, double *out) {
  token[0] = '\0';
  nxtItem(token, mode, (int)size);
  if (!token[0]) return false;
  char *end = nullptr;
  double v = strtod(token, &end);
  if (end == token || *end || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

/* The time records up to the end date's 24:00:00; 0 read, -1 bad (the data forgotten). */
static int readRecords(const RunControl *settings) {
  const bool pressures = PrjRunControl.wp != 0, species = PrjRunControl.mf != 0;
  const bool absolute = strcmp(Wpc.version, "2.1") == 0;
  std::vector<float> heights;
  for (const WPCloc *w = Wpc.first; w; w = w->next) heights.push_back(w->Z);
  for (;;) {
    char token[256] = "";
    nxtItem(token, 1, sizeof token);
    if (!token[0]) return bad("WPC file ends before its last record");
    WpcDataRecord r{};
    if (mmddToDay(token, &r.day)) return bad("Error in WPC file date value");
    nxtItem(token, 0, sizeof token);
    if (timeToSec(token, &r.time)) return bad("Error in WPC file time value");
    // As the engine reads it: barometric pressure, density and the pressures only in a file
    // with pressures; the mass fractions one line per species.
    if (pressures) {
      double pbar = 0.0, density = 0.0;
      if (!number(token, sizeof token, 0, &pbar) || !number(token, sizeof token, 0, &density))
        return bad("Bad barometric pressure or density in the WPC file");
      r.Pbar = (float)pbar;
      r.density = (float)density;
      if (density > 10.0 || density < 0.1) return bad("Check WPC air density value");
      r.pressure.resize((size_t)Wpc.locations);
      for (int32_t j = 0; j < Wpc.locations; j++) {
        double p = 0.0;
        if (!number(token, sizeof token, j == 0 ? 1 : 0, &p)) return bad("Bad or missing pressure in the WPC file");
        if (absolute) p = density * 9.8055 * heights[(size_t)j] + (p - pbar);
        r.pressure[(size_t)j] = (float)p;
        if ((float)p > Wpc.scale) Wpc.scale = (float)p;
      }
    }
    if (species) {
      for (int32_t k = 0; k < Wpc.species; k++)
        for (int32_t j = 0; j < Wpc.locations; j++) {
          double c = 0.0;
          if (!number(token, sizeof token, j == 0 ? 1 : 0, &c)) return bad("Bad or missing concentration in the WPC file");
        }
    }
    const bool last = r.day == settings->dEnd && r.time == 86400;
    Wpc.data.push_back(std::move(r));
    Wpc.records++;
    if (last) break;
  }
  Wpc.current = 0;
  return 0;
}

int ReadWpcFile(RunControl *settings, int mode) {
  forget();
  if (mode == WPC_FREE) return 0;
  char path[PRJ_PATHLEN * 2];
  if (ProjectInputPath(settings->wpcFile, path, sizeof path) || nxtOpen(path, __FILE__, __LINE__)) return -1;
  int status = readHeader(settings);
  if (status != 0) return status;  // the stream is closed
  if (mode >= WPC_LOCATIONS) {
    status = readLocations();
    if (status < 0) return status;  // closed by bad()
  }
  if (mode == WPC_DATA && status == 0) {
    status = readRecords(settings);
    if (status < 0) return status;
  }
  nxtClose();
  return status;
}
