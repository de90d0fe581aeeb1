// psychro: the psychrometric functions of the editor (SI: K, Pa, kg/kg, fractions): the
// saturation vapour pressure of water and its inverse, the dew point of air of a humidity
// ratio, the relative humidity of a water mass fraction and the humidity ratio of a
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
/* The dew point [K] of air of humidity ratio W [kg/kg] at pressure P [Pa]: the
 * saturation temperature of its vapour pressure W P / (W + 0.62472); 203 K for dry air. */
float DewPoint(float W, float P);
/* The relative humidity (fraction) of air whose water mass fraction is x [kg/kg] at T [K]
 * and P [Pa], with W = x / (1 - x), in single precision. */
float RelativeHumidity(float x, float T, float P);
/* 1 when P lies above the vapour pressure RH x psat(T), so that the ratio has a value. */
int HumidityRatioDefined(float T, float RH, float P);

#endif
