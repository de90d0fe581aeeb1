// air-value-rule: the one rule over the air's state and the run's numerics that a project
// gives the engine: a zone's or junction's initial temperature and the steady weather's
// ambient temperature within 200 K (the least a schedule, value file, control or weather
// entry may set) and 10000 K (the most a restart record may hold), the steady weather's
// wind speed not negative, a weather entry's barometric pressure within 10000..120000 Pa, a zone's volume not negative (a zone of no volume holds no air:
// the network solves it as a node without storage) and no solver tolerance negative (a
// test against a negative tolerance can never pass; afrcnvg not 0 either). The engine's reader refuses such a
// value naming its line; the editor's building check refuses it with the same text, so that
// what the check passes the engine runs.
// It owns the limits and the message texts (the engine's checks of schedules, controls,
// weather entries and restart records take the same temperatures); it reports nothing
// itself.
#ifndef NORVEL_AIR_VALUE_RULE_H
#define NORVEL_AIR_VALUE_RULE_H

struct RunControl;

/* The least temperature (K) a zone, junction or the ambient may take: the gas law's
 * densities below it are no building's (a 1 K zone would hold 353 kg/m3 of air). */
constexpr float AIR_TEMPERATURE_LEAST = 200.0f;
/* The most (K): above it the air's density (0.035 kg/m3 at 10000 K) leaves the flow models'
 * and the species balances' range; the restart records are held to it too. */
constexpr float AIR_TEMPERATURE_MOST = 10000.0f;

/* The barometric pressures (Pa) a weather entry may give: the range the editor holds the
 * steady and the display weather's to. The air some 16 km up holds 10000 Pa, and no dry land
 * lies so deep that its air reaches 120000 Pa; outside lies no building's air, but a value
 * typed in another unit (101.325 kPa, 1013.25 hPa) or a shifted column (0, a temperature).
 * The gas law would give such air a density the network refuses hours of the run later. */
constexpr double AIR_PRESSURE_LEAST = 10000.0;
constexpr double AIR_PRESSURE_MOST = 120000.0;

/* The messages, each followed by the item's number. */
extern const char AIR_ZONE_TEMPERATURE_TEXT[];           // "Zone temperature < 200K, zone "
extern const char AIR_JUNCTION_TEMPERATURE_TEXT[];       // "Junction temperature < 200K, junction "
extern const char AIR_ZONE_TEMPERATURE_HIGH_TEXT[];      // "Zone temperature > 10000K, zone "
extern const char AIR_JUNCTION_TEMPERATURE_HIGH_TEXT[];  // "Junction temperature > 10000K, junction "
extern const char AIR_ZONE_VOLUME_TEXT[];                // "Zone volume < 0, zone "
/* The ambient temperature of the steady weather or of a weather file's entry; alone. */
extern const char AIR_AMBIENT_TEMPERATURE_TEXT[];        // "Ambient temperature < 200K"
extern const char AIR_AMBIENT_TEMPERATURE_HIGH_TEXT[];   // "Ambient temperature > 10000K"
/* The steady weather's wind speed below 0; followed by the value. */
extern const char AIR_WIND_SPEED_TEXT[];                 // "Wind speed < 0: "
/* A weather entry's barometric pressure outside AIR_PRESSURE_LEAST .. AIR_PRESSURE_MOST;
 * followed by the value. */
extern const char AIR_PRESSURE_LOW_TEXT[];               // "Barometric pressure < 10000 Pa: "
extern const char AIR_PRESSURE_HIGH_TEXT[];              // "Barometric pressure > 120000 Pa: "
/* A solver tolerance below 0; followed by its name, " = " and the value. */
extern const char AIR_TOLERANCE_TEXT[];                  // "Tolerance < 0: "
/* A tolerance that must be above 0 (afrcnvg: the airflow's relative test, which no solve
 * meets at 0); followed as above. */
extern const char AIR_TOLERANCE_ZERO_TEXT[];             // "Tolerance must be above 0: "

/* Which node a temperature is for. */
enum class AirNode { Zone, Junction, Ambient };

/* 1 when a zone's, junction's or the ambient's temperature T (K) can be run: within
 * AIR_TEMPERATURE_LEAST and AIR_TEMPERATURE_MOST (NaN cannot). */
int air_temperature_ok(double T);
/* The message of a temperature T of node that cannot be run (null when it can). */
const char *air_temperature_text(double T, AirNode node);
/* The message of a barometric pressure Pb (Pa) outside the range above (NaN too), or null. */
const char *air_pressure_text(double Pb);
/* 1 when a wind speed Ws (m/s) can be run: not negative (NaN cannot). */
int air_wind_speed_ok(double Ws);
/* 1 when a zone's volume V (m3) can be run: not negative (NaN cannot). */
int air_zone_volume_ok(double V);
/* 1 when a solver tolerance can be run: not negative (NaN cannot). */
int air_tolerance_ok(double tolerance);

/* The run control's solver tolerances, each by the name its message gives it (its field
 * name, a contaminant solver's with the solver's line: "relcnvg (trace)"), in file order. */
struct AirTolerance {
  const char *name;
  double value;
  int aboveZero;   // 0 refused too: the relative airflow test (|sum F| <= afrcnvg sum |F|)
                   // is then met only by an exact balance, and the solve never converges
};
/* The message of a tolerance that cannot be run (null when it can): AIR_TOLERANCE_TEXT
 * below 0 (and NaN), AIR_TOLERANCE_ZERO_TEXT at 0 where it must be above. */
const char *air_tolerance_text(const AirTolerance &t);
enum { AIR_TOLERANCES = 14 };
void air_tolerances(const RunControl &rc, AirTolerance out[AIR_TOLERANCES]);

#endif
