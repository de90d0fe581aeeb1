// Tests of psychro's dew point and relative humidity against the Hyland and Wexler
// saturation pressure written out here in double precision, and the edges of the
// saturation formulas (the ice/water split, the clamped range, the inverse's bounds).
#include <gtest/gtest.h>

#include <cmath>

#include "psychro.h"

namespace {

/* Saturation pressure over water [Pa] at t [K] (valid 273.16..373). */
double waterSat(double t) {
  return std::exp(-5800.2206 / t + 1.3914993 - 0.048640239 * t + 4.1764768e-5 * t * t - 1.4452093e-8 * t * t * t +
                  6.5459673 * std::log(t));
}
double iceSat(double t) {
  return std::exp(-5674.5359 / t + 6.3925247 - 0.009677843 * t + 6.2215701e-7 * t * t + 2.0747825e-9 * t * t * t -
                  9.484024e-13 * t * t * t * t + 4.1635019 * std::log(t));
}

/* 273.16 K is over water, 273.15 K over ice; outside 203..373 K the ends hold; the
 * inverse stops at the ends. */
TEST(Psychro, SaturationEdges) {
  EXPECT_FLOAT_EQ(SatVaporPressure(0, 273.16f), (float)waterSat(273.16f));
  EXPECT_FLOAT_EQ(SatVaporPressure(0, 273.15f), (float)iceSat(273.15f));
  EXPECT_NEAR(SatVaporPressure(0, 273.16f), 611.66, 0.5);   // the triple point, both ways
  EXPECT_EQ(SatVaporPressure(0, 150.0f), SatVaporPressure(0, 203.0f));
  EXPECT_EQ(SatVaporPressure(0, 400.0f), SatVaporPressure(0, 373.0f));
  EXPECT_EQ(SatVaporPressure(1, 0.5f * SatVaporPressure(0, 203.0f)), 203.0f);
  EXPECT_EQ(SatVaporPressure(1, 2.0f * SatVaporPressure(0, 373.0f)), 373.0f);
}

/* Dew point: the saturation temperature of the vapour pressure W P / (W + 0.62472); dry
 * air gives 203 K. Air at 20 C and 50 % RH (pw = 1169.5 Pa) has its dew point near
 * 9.26 C. */
TEST(Psychro, DewPoint) {
  EXPECT_EQ(DewPoint(0.0f, 101325.0f), 203.0f);
  const double P = 101325.0, pw = 0.5 * waterSat(293.15), W = 0.62472 * pw / (P - pw);
  const float tdp = DewPoint((float)W, (float)P);
  EXPECT_NEAR(waterSat(tdp), pw, pw * 1e-4);
  EXPECT_NEAR(tdp, 282.41, 0.05);
}

/* Relative humidity of a mass fraction: x at the saturation mass fraction gives 1; half
 * the vapour pressure gives 0.5. */
TEST(Psychro, RelativeHumidityOfAMassFraction) {
  const double P = 101325.0, T = 296.15;
  for (double rh : {1.0, 0.5, 0.2}) {
    const double pw = rh * waterSat(T), W = 0.62472 * pw / (P - pw), x = W / (1.0 + W);
    EXPECT_NEAR(RelativeHumidity((float)x, (float)T, (float)P), rh, 2e-6) << rh;
  }
  EXPECT_EQ(RelativeHumidity(0.0f, 293.15f, 101325.0f), 0.0f);
}

}  // namespace
