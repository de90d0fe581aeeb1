// psychro: the psychrometric functions of the editor (SI: K, Pa, kg/kg, fractions): the
// saturation vapour pressure of water and its inverse, and the humidity ratio of air of a
// relative humidity. Molecular weight ratio of water to dry air 0.62472.
#ifndef NORVEL_PSYCHRO_H
#define NORVEL_PSYCHRO_H

/* Mode 0: the saturation pressure [Pa] at temperature value [K] (clamped to 203..373 K;
 * over ice below 273.16 K). Mode 1: the temperature [K] whose saturation pressure is value
 * [Pa] (203 or 373 beyond them). */
float SatVaporPressure(int mode, float value);
/* 0.62472 pw / (P - pw) with pw = SatVaporPressure(0, T) x RH, in single precision. Not
 * finite or negative when P <= pw: callers check with HumidityRatioDefined. */
float HumidityRatio(float T, float RH, float P);
/* 1 when P lies above the vapour pressure RH x psat(T), so that the ratio has a value. */
int HumidityRatioDefined(float T, float RH, float P);

#endif
