// weather-read: the weather file's header, day lines and time entries.
#include "weather-read.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "error-trap.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "project-path.h"
#include "time-convert.h"

// Loads the project's weather file into a list of time entries for display. ReadWeatherFile first
// drops the old list, then reads the header, the day lines and the time entries in that order from
// one shared nxt stream. Entries gather in kept, and Weather is filled in only after the last one,
// so a read that fails leaves it empty. Failures after the file is opened go through refuse, which
// reports, closes the stream and clears what was gathered.
WeatherList Weather;

namespace {

std::vector<WeatherRecord> kept;  // Weather.rec points into it

/* An ERROR at the stream's line; the file closed and nothing kept. */
int refuse(const char *what, const char *detail = "") {
  // The line number and path come from the open stream, so the report has to precede nxtClose.
  errorReportf(ERROR_SEV, __FILE__, __LINE__, "%s%s (line %d of %s)", what, detail, nxtLineNo(), nxtPath());
  nxtClose();
  FreeWeatherList();
  return 1;
}

int readHeader(const char *name) {
  char a[64] = "", b[64] = "", c[64] = "";
  if (nxtItem(a, 0, sizeof a) && nxtItem(b, 0, sizeof b) && nxtItem(c, 0, sizeof c) && !strcmp(a, "WeatherFile") &&
      !strcmp(b, "NorvelW") && !strcmp(c, "2.0"))
    return 0;
  char line[256] = "";
  // The items already read have moved the stream on; rewinding lets the message quote the file's
  // first line whole.
  nxtRewind();
  nxtLine(line, sizeof line);
  errorReport(WARNING, __FILE__, __LINE__, "Bad weather file: ", name, "");
  return refuse("Invalid header data: ", line);
}

}  // namespace

void FreeWeatherList(void) {
  kept.clear();
  kept.shrink_to_fit();
  Weather = WeatherList{};
}

int ReadWeatherFile(void) {
  FreeWeatherList();
  const char *name = PrjRunControl.wthFile;
  char path[PRJ_PATHLEN * 2];
  if (!name[0] || !strcmp(name, "null") || ProjectInputPath(name, path, sizeof path) ||
      nxtOpen(path, __FILE__, __LINE__))
    return 1;
  if (readHeader(name)) return 1;
  char description[8192];
  if (!nxtItem(description, 3, sizeof description)) return refuse("Weather file ends in its header");
  // The read calls return a value even for bad input, so errors are noticed by errCount having
  // moved since this point.
  const int errorsBefore = errCount;
  int start = readMonthDay(1), end = readMonthDay(0);
  if (start < 1 || end < 1 || errCount != errorsBefore) return refuse("Bad dates in the weather file header");
  if (end < start) return refuse("Invalid weather file date sequence");

  // One line per day from the start to the end date, each for the day that follows.
  for (int expected = start;;) {
    char token[64] = "";
    nxtItem(token, 1, sizeof token);
    if (!token[0]) return refuse("Weather file ends in its day lines");
    int day = 0;
    if (mmddToDay(token, &day) || day != expected) return refuse(" Incorrect weather file date: ", token);
    readShort(0);
    readShort(0);
    readShort(0);
    readFloat(0);
    if (errCount != errorsBefore) return refuse("Bad day line in the weather file");
    if (day == end) break;
    expected = expected >= 365 ? 1 : expected + 1;
  }

  // Time entries until the end date's 24:00:00.
  double lowestT = 1000.0, highestPb = 0.0, highestWs = 0.0;
  for (;;) {
    char token[64] = "";
    nxtItem(token, 1, sizeof token);
    if (!token[0]) return refuse("Weather file ends before its last entry");
    WeatherRecord r{};
    if (mmddToDay(token, &r.day)) return refuse("Bad date in the weather file: ", token);
    r.time = readTime(0);
    for (double &x : r.v) x = readDouble(0);
    if (errCount != errorsBefore) return refuse("Bad time entry in the weather file");
    // The dynamic pressure divides by the temperature.
    if (!(r.v[0] > 0.0)) return refuse("Weather file temperature not above 0 K");
    kept.push_back(r);
    if (r.v[0] < lowestT) lowestT = r.v[0];
    if (r.v[1] > highestPb) highestPb = r.v[1];
    if (r.v[2] > highestWs) highestWs = r.v[2];
    // The closing entry has already been pushed, so the end date's 24:00:00 belongs to the list.
    if (r.day == end && r.time == 86400) break;
  }
  nxtClose();
  // Taken only after the last push_back, since a growing vector moves its storage and would leave
  // rec dangling.
  Weather.rec = kept.data();
  Weather.count = kept.size();
  Weather.current = 0;
  // The three extremes may come from different entries, so this bounds the pressure of each single
  // one. With 101325 Pa, 293.15 K and 10 m/s the density is about 1.204 and the result about 60.2
  // Pa.
  Weather.maxDynP = 0.5 * highestPb / (lowestT * 287.05499267578125) * highestWs * highestWs;
  return 0;
}
