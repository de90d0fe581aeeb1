// weather-read: the editor's reader of the project's weather file (".wth") for the wind
// pressure display: every time entry kept in file order with the current one, and the
// largest dynamic pressure over the file. A file the reader refuses keeps no entries.
#ifndef NORVEL_WEATHER_READ_H
#define NORVEL_WEATHER_READ_H
#include <cstddef>
#include <cstdint>

/* One time entry: day of the year, time of day [s] and the entry's ten values in file
 * order (the display uses Ta [K], Pb [Pa], Ws [m/s], Wd [degrees]). */
struct WeatherRecord {
  int day;
  int32_t time;
  double v[10];
};

struct WeatherList {
  WeatherRecord *rec;   // count entries, null when none are kept
  size_t count;
  size_t current;       // index of the current entry
  double maxDynP;       // 0.5 Pb_max / (R T_min) Ws_max^2 [Pa]
};
extern WeatherList Weather;

/* Reads the weather file named in the run control into Weather (what an earlier read kept
 * is forgotten first). 0 when read; 1 when the file cannot be opened or is refused: a bad
 * header (WARNING "Bad weather file: " and ERROR "Invalid header data: " with its line),
 * dates out of sequence ("Invalid weather file date sequence"), a day line for another day
 * (" Incorrect weather file date: "), a bad value or an end before the last entry (ERRORs
 * naming the file and line); nothing is kept then. */
int ReadWeatherFile(void);
/* Forgets the entries. */
void FreeWeatherList(void);

#endif
