// weather: the weather file (".wth") and the entry reading every time-series input shares:
// the entry window, read_day_time, the advance of a reader to a time, the step rule with its
// spanning warning, and the ambient conditions the readers leave for the solutions.
#ifndef NORVEL_WEATHER_H
#define NORVEL_WEATHER_H

#include <cstdint>

#include "nxt-stream.h"

struct Species;

/* The last two entries of a time-series input: values are interpolated between them or
 * held. With nextDay 0 (reset) the first entry of any day is accepted. */
struct EntryWindow {
  int prevDay;       // day of the entry before the last one read
  int nextDay;       // day of the last entry read
  int prevTime;      // time of day of the entry before the last one (s)
  int nextTime;      // time of day of the last entry read (s)
  uint8_t atEnd;     // the file's data has ended
};

void entry_window_reset(EntryWindow *w);

/* Reads the date and time that start the next entry (the date the first token of the next
 * line) and moves the window. 0 accepted (*out = seconds from (day, time) to the entry),
 * 1 end of data (atEnd set), 2 error (reported; also a date that the data ends after,
 * ERROR "Expecting time after read date <m/d>"). */
int read_day_time(int day, int32_t time, EntryWindow *w, int32_t *out);

/* One time-series input as the shared advance sees it: its file, its window and what its
 * values are. Each reader owns one and fills ops. */
struct SeriesOps {
  const char *kind;            // "WTH", "CTM", "WPC": the name in the reader's messages
  void (*shift)(void);         // the next entry's values become the previous entry's
  int (*readValues)(void);     // one entry's values into the next row: 0 read, 1 cut off
  void (*unshift)(void);       // after a cut-off entry: the previous row becomes next again
};
struct SeriesFile {
  NxtFile file;                // null FILE when closed (also after a "*" closed it)
  EntryWindow window;
  const SeriesOps *ops;
};

/* Advances s to (day, time) as every reader does: with inclusive an entry exactly at that
 * time is passed as well. Returns the seconds from (day, time) to the next entry (0 after
 * the end of data); *passes counts the entries read or passed in this call. The stream is
 * left without a current file. */
int32_t series_read_to(SeriesFile *s, int day, int32_t time, int inclusive, int *passes);
/* Seconds between the window's two entries; 0 or less is FATAL "<kind> file day-times must
 * increase" (only called when a value lies between them). */
int32_t series_span(const SeriesFile *s);
/* Seconds from (day, time) to the window's next entry. */
int32_t series_to_next(const EntryWindow *w, int day, int32_t time);
/* The time step's protocol: a read to the step start (inclusive), the WARNING "Timestep
 * ending <m/d>, <hh:mm:ss> spans multiple entries in <kind> file" when the next entry lies
 * inside the step, then the read to the step end. readStep is the reader's own read. */
int32_t series_step(const char *kind, int32_t (*readStep)(int, int32_t, int), int day,
                    int32_t stepEnd, int32_t step);

/* Opening an input: makes the stream current on it through s->file (so every FATAL on the
 * way leaves a state the close undoes). Failing to open ends the engine with status 1. */
void series_open(SeriesFile *s, const char *path);
/* Header check "<t1> <t2> <t3>" (the third one of versions, ended by null): returns the
 * index of the version matched; a mismatch is WARNING "<badText><path>" then FATAL
 * "Invalid header: " with line 1. */
int series_header(SeriesFile *s, const char *t1, const char *t2, const char *const *versions,
                  const char *badText);
/* Passes over the description: the next line that does not begin with "!". */
void series_description(void);
/* First and last day of the file (the first token of the next line, the next token), with the three FATALs
 * "Invalid <kind> file date sequence", "Start date not on <kind> file", "End date not on
 * <kind> file" (kindText: "weather", "CTM", "WPC"). */
void series_dates(int startDay, int endDay, const char *kindText, int *first, int *last);
/* Values of an entry: the next token (mode 0) or the first token of the next line (mode 1).
 * A bad number is an ERROR naming the file and line (value 0); the return is 1 when the data
 * ended before the value. */
int series_double(int mode, double *v);
int series_float(int mode, float *v);
/* A value read as double narrowed to float: finite values beyond the float range stop at
 * its largest magnitude (an out-of-range conversion has no defined result). */
float series_to_float(double v);
/* Reports the entry cut off by the end of the data: ERROR naming the file, entry and line. */
void series_cut_off(const SeriesFile *s, int day, int32_t time);
void series_close(SeriesFile *s);

/* Ambient conditions left by the weather, contaminant and WPC readers for the airflow and
 * contaminant solutions of each step. The readers also write them into the ambient node and
 * the airflow settings when the network exists (afAmbient, afSim). */
struct AmbientConditions {
  double T;         // ambient node temperature (K)
  float Ta;         // ambient temperature of the wind and stack calculations (K)
  double Pb;        // barometric pressure (Pa)
  float Ws;         // wind speed (m/s)
  float Wd;         // wind direction (degrees, 0 to below 360)
  float W;          // humidity ratio (kg water / kg dry air)
  double waterMf;   // water vapour mass fraction W / (1 + W) (kg/kg)
  double *Mf;       // ambient mass fractions 0..species-1; null: the ambient node's
};
extern AmbientConditions ambient;
/* Where the readers put the ambient mass fractions: ambient.Mf, else the ambient node's,
 * else null (nothing is written). */
double *ambient_mf(void);

/* The project's contaminants as the readers see them (engine species order: the non-trace
 * species first). Preparation fills it (input_species_from_project); tests fill it. */
struct InputSpecies {
  int count;                  // contaminants
  int nonTrace;               // the first nonTrace of them make up the air
  int water;                  // index of "H2O", -1 when absent
  const char *const *names;   // 0..count-1
  const double *defaults;     // default ambient mass fractions ("aCC0"), 0..count-1
};
extern InputSpecies inputSpecies;
/* Fills inputSpecies from the project reader's contaminants and ambient defaults. */
void input_species_from_project(void);

/* Calendar of the current day from the weather file's day tables (the clock's day of week,
 * day type and daylight-saving flag). */
struct WeatherCalendar {
  int dayOfWeek;    // 1..7
  int dayType;      // 1..12
  int dst;          // daylight saving in effect
};
extern WeatherCalendar weatherCalendar;

/* Opens the run control's weather file, checks it, reads the day tables (allocating them
 * when allocate is set or they do not exist) and the first entry; a file still open is
 * closed first (the year roll-over and the cyclic days read it again from its start).
 * Registers the input "WTH" so that finish closes it. */
void wth_open(int startDay, int endDay, int allocate);
/* Advances to (day, time), sets the ambient conditions and the calendar; returns the
 * seconds from (day, time) to the next entry (0 or less: no later entry). */
int32_t wth_read_step(int day, int32_t time, int inclusive);
/* The time step: read to the step start, spanning warning, read to the step end. */
int32_t wth_step(int day, int32_t stepEnd, int32_t step);
/* Frees the day tables and closes the file (each only when there). */
void wth_close(void);
int wth_day_type(int day);
/* 1 from wth_open until wth_close, also after the data ended at a "*" (which closes the
 * FILE): the input is still stepped and read again at the year's end and each cyclic day. */
int wth_is_open(void);

#endif
