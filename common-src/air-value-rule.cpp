// air-value-rule: the limits of a project's node temperatures, zone volumes, wind speed, the
// weather's barometric pressure and solver tolerances and the engine's messages for them; see air-value-rule.h.
#include "air-value-rule.h"

#include "prj-types.h"

// Decides whether a project's air values and solver tolerances can be run, and picks the message
// for one that cannot. The yes/no tests return 1 or 0, while the text functions return null for an
// acceptable value or one of the constants below. The temperature and tolerance texts call the
// matching test first, so verdict and message cannot disagree. Nothing here changes shared state
// or prints; the caller completes the message.
const char AIR_ZONE_TEMPERATURE_TEXT[] = "Zone temperature < 200K, zone ";
const char AIR_JUNCTION_TEMPERATURE_TEXT[] = "Junction temperature < 200K, junction ";
const char AIR_ZONE_TEMPERATURE_HIGH_TEXT[] = "Zone temperature > 10000K, zone ";
const char AIR_JUNCTION_TEMPERATURE_HIGH_TEXT[] = "Junction temperature > 10000K, junction ";
const char AIR_ZONE_VOLUME_TEXT[] = "Zone volume < 0, zone ";
const char AIR_AMBIENT_TEMPERATURE_TEXT[] = "Ambient temperature < 200K";
const char AIR_AMBIENT_TEMPERATURE_HIGH_TEXT[] = "Ambient temperature > 10000K";
const char AIR_WIND_SPEED_TEXT[] = "Wind speed < 0: ";
const char AIR_PRESSURE_LOW_TEXT[] = "Barometric pressure < 10000 Pa: ";
const char AIR_PRESSURE_HIGH_TEXT[] = "Barometric pressure > 120000 Pa: ";
const char AIR_TOLERANCE_TEXT[] = "Tolerance < 0: ";
const char AIR_TOLERANCE_ZERO_TEXT[] = "Tolerance must be above 0: ";

// Both limits pass: 200 and 10000 are exact in float, so widening them to double moves neither.
// NaN fails both comparisons and is refused.
int air_temperature_ok(double T) { return T >= (double)AIR_TEMPERATURE_LEAST && T <= (double)AIR_TEMPERATURE_MOST; }

const char *air_temperature_text(double T, AirNode node) {
  if (air_temperature_ok(T)) return nullptr;
  // NaN is not above the limit, so it gets the "< 200K" text.
  bool high = T > (double)AIR_TEMPERATURE_MOST;
  switch (node) {
    case AirNode::Zone: return high ? AIR_ZONE_TEMPERATURE_HIGH_TEXT : AIR_ZONE_TEMPERATURE_TEXT;
    case AirNode::Junction: return high ? AIR_JUNCTION_TEMPERATURE_HIGH_TEXT : AIR_JUNCTION_TEMPERATURE_TEXT;
    // Serves Ambient, and gives a value outside the enum a text as well.
    default: return high ? AIR_AMBIENT_TEMPERATURE_HIGH_TEXT : AIR_AMBIENT_TEMPERATURE_TEXT;
  }
}

const char *air_pressure_text(double Pb) {
  if (Pb >= AIR_PRESSURE_LEAST && Pb <= AIR_PRESSURE_MOST) return nullptr;
  // Only a refused value gets here: 101.325 (kPa typed for Pa) gives the low text, and so does
  // NaN.
  return Pb > AIR_PRESSURE_MOST ? AIR_PRESSURE_HIGH_TEXT : AIR_PRESSURE_LOW_TEXT;
}

int air_wind_speed_ok(double Ws) { return Ws >= 0.0; }

int air_zone_volume_ok(double V) { return V >= 0.0; }

int air_tolerance_ok(double tolerance) { return tolerance >= 0.0; }

// The negative test comes first, so the zero test sees only values of 0 or more. An afrcnvg of 0
// gives the zero text; an rcnvg of 0 gives null.
const char *air_tolerance_text(const AirTolerance &t) {
  if (!air_tolerance_ok(t.value)) return AIR_TOLERANCE_TEXT;
  return t.aboveZero && t.value == 0.0 ? AIR_TOLERANCE_ZERO_TEXT : nullptr;
}

// Copies the values out of rc, so a later change to rc does not show in out, which needs room for
// AIR_TOLERANCES entries.
void air_tolerances(const RunControl &rc, AirTolerance out[AIR_TOLERANCES]) {
  // AIR_TOLERANCES must match this list: an extra row does not compile, but a missing one leaves a
  // last entry with a null name.
  const AirTolerance all[AIR_TOLERANCES] = {
      {"afrcnvg", rc.afrcnvg, 1},
      {"afacnvg", rc.afacnvg, 0},
      {"aflcnvg", rc.aflcnvg, 0},
      {"relcnvg (cyclic)", rc.mfCyclic.relcnvg, 0},
      {"abscnvg (cyclic)", rc.mfCyclic.abscnvg, 0},
      {"relcnvg (non-trace)", rc.mfNonTrace.relcnvg, 0},
      {"abscnvg (non-trace)", rc.mfNonTrace.abscnvg, 0},
      {"relcnvg (trace)", rc.mfTrace.relcnvg, 0},
      {"abscnvg (trace)", rc.mfTrace.abscnvg, 0},
      {"relcnvg (cvode)", rc.mfCvode.relcnvg, 0},
      {"abscnvg (cvode)", rc.mfCvode.abscnvg, 0},
      {"rcnvg", rc.rcnvg, 0},
      {"acnvg", rc.acnvg, 0},
      {"cfdcnvg", rc.cfdcnvg, 0}};
  for (int i = 0; i < AIR_TOLERANCES; i++) out[i] = all[i];
}
