// weather: the weather file (".wth"), the ambient conditions the time-series readers leave
// for the solutions, and the readers' view of the project's contaminants. The entry reading
// all those readers share is time-series'.
#ifndef NORVEL_WEATHER_H
#define NORVEL_WEATHER_H

#include <cstdint>


struct Species;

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
/* The calendar of a day of the year from the day tables (the current one without them). */
WeatherCalendar wth_calendar_of(int day);
/* 1 from wth_open until wth_close, also after the data ended at a "*" (which closes the
 * FILE): the input is still stepped and read again at the year's end and each cyclic day. */
int wth_is_open(void);
/* Start of a run: closes the weather file and frees its tables when a run left them, and
 * puts the reader, the ambient conditions and the calendar back to their start values. */
void weather_state_reset(void);

#endif
