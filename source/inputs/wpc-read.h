// wpc-read: the editor's reader of the wind pressure and contaminant file (".wpc") that the
// run control names: its header, its locations and the module state that holds them. The
// building check reads it in mode 2 to see whether every opening of the building has its
// location in the file; the wind pressure display reads it with its time records (mode 3).
#ifndef NORVEL_WPC_READ_H
#define NORVEL_WPC_READ_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct RunControl;

/* One location of the file, in file order (pool "wpc-block", label "WPCloc"). */
struct WPCloc {
  WPCloc *next;
  float X, Y, Z;   // absolute (m)
  int32_t flag;    // as the file has it; 0 mapped
  int16_t kind;    // 0 path, 1 terminal: of the opening of the project at this position
  int32_t item;    // its path or junction number (0 unknown)
};

/* One time record of the file (mode 3): its date, barometric pressure, air density and,
 * when the file holds pressures, one wind pressure per location. */
struct WpcDataRecord {
  int day;                         // of the year
  int32_t time;                    // s
  float Pbar, density;             // Pa, kg/m3
  std::vector<float> pressure;     // Pa, one per location (empty without pressures)
};

/* What the last read kept: the header's counts and version word, the locations, the
 * time records with the current one, and the largest pressure read. */
struct WpcData {
  char version[8];        // "2.1" or "2.4"; empty when nothing is read
  int32_t locations, species, fourth;
  WPCloc *first;          // null until mode 2 read the locations
  int32_t records;        // time records held
  std::vector<WpcDataRecord> data;
  size_t current;         // index into data while records are held
  float scale;            // wpcScale: the largest pressure value read (signed), 0 at the start
};
extern WpcData Wpc;

enum WpcReadMode { WPC_FREE = 0, WPC_HEADER = 1, WPC_LOCATIONS = 2, WPC_DATA = 3 };

/* Reads the WPC file named in settings (the run control or a copy of it): mode 0 only
 * frees what an earlier read kept; 1 the header; 2 the header and the locations; 3 also the
 * time records up to the end date's 24:00:00 (a version "2.1" file's absolute pressures
 * made relative: density x 9.8055 x Z + p - Pbar). The header sets the settings'
 * description (at most 72 characters) and dates and the project's wp and mf flags; counts
 * below 0, or more locations or species than the file's size can hold, are refused.
 * Returns 0 when read, -1 when the file cannot be opened or is bad (an ERROR naming the
 * file and its line; a bad first line as NOTE "File header line: " and ERROR "Bad WPC file:
 * "), 1 when a location carries a mapping flag or a number out of order (each logged and,
 * while the building check runs, listed at the project's opening of that position in the
 * path location list; outside it ERROR "Mapping errors in WPC file, see details in LOG
 * file"). A bad record date, time or density is an ERROR ("Error in WPC file date value",
 * "Error in WPC file time value", "Check WPC air density value"), and so is an end before
 * the last record: -1, and a read that fails keeps nothing. */
int ReadWpcFile(RunControl *settings, int mode);
/* The current time record; null when none is held. */
const WpcDataRecord *CurrentWpcRecord(void);
/* 1 while a read keeps WPC data (locations or records): the wind pressure display may then
 * take its pressures from the WPC file. */
int WpcDataLoaded(void);
/* Locations equal within 0.0015 m on each axis. */
bool SameWpcPlace(float x1, float y1, float z1, float x2, float y2, float z2);

#endif
