// air-value-rule: the limits of a project's node temperatures and wind speed and the
// engine's messages for them; see air-value-rule.h.
#include "air-value-rule.h"

const char AIR_ZONE_TEMPERATURE_TEXT[] = "Zone temperature < 200K, zone ";
const char AIR_JUNCTION_TEMPERATURE_TEXT[] = "Junction temperature < 200K, junction ";
const char AIR_WIND_SPEED_TEXT[] = "Wind speed < 0: ";

int air_temperature_ok(double T) { return T >= (double)AIR_TEMPERATURE_LEAST; }

int air_wind_speed_ok(double Ws) { return Ws >= 0.0; }
