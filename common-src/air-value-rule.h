// air-value-rule: the one rule over the air's state that a project gives the engine: a zone's
// or junction's initial temperature not below 200 K (the least a schedule, value file,
// control or weather entry may set) and the steady weather's wind speed not negative. The
// engine's reader refuses such a value naming its line; the editor's building check refuses
// it with the same text, so that what the check passes the engine runs.
// It owns the limits and the message texts (the engine's checks of schedules, controls,
// weather entries and restart records take the same least temperature); it reports nothing
// itself.
#ifndef NORVEL_AIR_VALUE_RULE_H
#define NORVEL_AIR_VALUE_RULE_H

/* The least temperature (K) a zone, junction or the ambient may take: the gas law's
 * densities below it are no building's (a 1 K zone would hold 353 kg/m3 of air). */
constexpr float AIR_TEMPERATURE_LEAST = 200.0f;

/* The messages, each followed by the item's number. */
extern const char AIR_ZONE_TEMPERATURE_TEXT[];      // "Zone temperature < 200K, zone "
extern const char AIR_JUNCTION_TEMPERATURE_TEXT[];  // "Junction temperature < 200K, junction "
/* The steady weather's wind speed below 0; followed by the value. */
extern const char AIR_WIND_SPEED_TEXT[];            // "Wind speed < 0: "

/* 1 when a zone's or junction's temperature T (K) can be run: not below
 * AIR_TEMPERATURE_LEAST (NaN cannot). */
int air_temperature_ok(double T);
/* 1 when a wind speed Ws (m/s) can be run: not negative (NaN cannot). */
int air_wind_speed_ok(double Ws);

#endif
