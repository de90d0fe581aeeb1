// time-series: the reading every dated input shares (weather, contaminant, WPC and control
// value files): the entry window, read_day_time, the opening checks (header, description,
// dates), the first entry, the advance of a reader to a time and the step rule with its
// spanning warning. Each input describes itself once in a constant SeriesDesc.
#ifndef NORVEL_TIME_SERIES_H
#define NORVEL_TIME_SERIES_H

#include <cstdint>

#include "nxt-stream.h"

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

/* One kind of time-series input, as the shared reading sees it. Constant, one per input. */
struct SeriesDesc {
  const char *kind;                // "WTH", "CTM", "WPC", "CVF", "DVF": messages, registered input
  const char *kindText;            // "weather", "CTM", ...: the date messages' "<kindText> file"
  const char *dateSequence;        // text of a bad first/last date pair
  int dateSeverity;                // FATAL, or ERROR_SEV where the opening counts its errors
  const char *headerTag;           // first header token ("WeatherFile")
  const char *const *versions;     // third header token, one of these (null-ended)
  const char *badHeader;           // WARNING text before the path of a bad header
  void (*close)(void);             // the input's close, registered so that finish calls it
  void (*shift)(void);             // the next entry's values become the previous entry's
  int (*readValues)(void);         // one entry's values into the next row: 0 read, 1 cut off
  void (*unshift)(void);           // after a cut-off entry: the previous row becomes next again
};
/* One open time-series input: its file, its window and what it is. */
struct SeriesFile {
  NxtFile file;                // null FILE when closed (also after a "*" closed it)
  EntryWindow window;
  const SeriesDesc *desc;
  int inUse;                   // from series_start to series_end, also after a "*" closed the
                               // FILE: the run still steps it and reads it again at the year's end
};
/* A closed input of the given description. */
SeriesFile series_file(const SeriesDesc *desc);

/* Opening an input: closes what s still holds, opens path (failing ends the engine with
 * status 1: "Could not open file " is reported), marks s in use, registers the input under
 * desc->kind, checks the header "<headerTag> NorvelW <version>" (a mismatch is WARNING
 * "<badHeader><path>" then FATAL "Invalid header: " with line 1) and passes over the
 * description. Returns the index of the version matched. The stream stays current on s. */
int series_start(SeriesFile *s, const char *path);
/* First and last day of the file (the first token of the next line, the next token), with
 * desc->dateSequence, "Start date not on <kindText> file", "End date not on <kindText> file"
 * at desc->dateSeverity. */
void series_dates(const SeriesFile *s, int startDay, int endDay, int *first, int *last);
/* The first entry at or after day: window reset, its date and values, FATAL "Bad day, bad
 * time, or end-of-file, in first hourly entry of <kind> file" when it cannot be read; then
 * the values are shifted into the previous row and the stream is left without a current file. */
void series_first_entry(SeriesFile *s, int day);
/* Closes the file, clears in use and takes the input off the finish list. */
void series_end(SeriesFile *s);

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

/* Values of an entry: the next token (mode 0) or the first token of the next line (mode 1).
 * Returns SERIES_VALUE_READ, SERIES_VALUE_CUT (the data ended before the value: *v as it
 * was) or SERIES_VALUE_REFUSED: not a number (or, for a float, beyond the float range), an
 * ERROR naming the file and line, and *v as it was. Every reader hands in the field's last
 * accepted value (at the first entry its steady value), so that a refused value leaves the
 * field as it stood: one bad token never becomes a 0 that the network cannot hold. */
enum { SERIES_VALUE_READ = 0, SERIES_VALUE_CUT = 1, SERIES_VALUE_REFUSED = 2 };
int series_double(int mode, double *v);
int series_float(int mode, float *v);
/* A mass fraction (kg/kg) read as series_float reads it; one above 1 is refused as well:
 * ERROR "Mass fraction above 1: <token> (line N of path)", *v as it was. */
int series_fraction(int mode, float *v);
/* A value read as double narrowed to float: finite values beyond the float range stop at
 * its largest magnitude (an out-of-range conversion has no defined result). */
float series_to_float(double v);
/* Reports the entry cut off by the end of the data: ERROR naming the file, entry and line. */
void series_cut_off(const SeriesFile *s, int day, int32_t time);
/* Closes the file (when open); the input stays in use. */
void series_close(SeriesFile *s);

#endif
