// psychro: Hyland and Wexler's saturation pressure over ice and water, its inverse by a
// false-position search, the dew point, the relative humidity and the humidity ratio.
#include "psychro.h"

#include <cmath>

namespace {

double saturation(double t) {
  if (t < 203.0) t = 203.0;
  if (t > 373.0) t = 373.0;
  double ln;
  if (t < 273.16)  // over ice
    ln = -5674.5359 / t + 6.3925247 - 0.009677843 * t + 6.2215701e-7 * t * t + 2.0747825e-9 * t * t * t -
         9.484024e-13 * t * t * t * t + 4.1635019 * std::log(t);
  else  // over liquid water
    ln = -5800.2206 / t + 1.3914993 - 0.048640239 * t + 4.1764768e-5 * t * t - 1.4452093e-8 * t * t * t +
         6.5459673 * std::log(t);
  return std::exp(ln);
}

}  // namespace

float SatVaporPressure(int mode, float value) {
  if (mode == 0) return (float)saturation(value);
  // The temperature of saturation pressure p: false position with the Illinois step.
  const float p = value;
  auto f = [&](float T) { return (float)saturation(T) - p; };
  float lo = 203.0f, hi = 373.0f, flo = f(lo), fhi = f(hi);
  if (flo >= 0.0f) return 203.0f;
  if (fhi <= 0.0f) return 373.0f;
  float g = flo, mid = 0.5f * (lo + hi);
  for (int k = 0; k < 200; k++) {
    const float x = (fhi * lo - flo * hi) / (fhi - flo), fx = f(x);
    if (fx == 0.0f) return x;
    if (flo * fx <= 0.0f) {
      hi = x;
      fhi = fx;
      if (g * fx > 0.0f) flo *= 0.5f;
    } else {
      lo = x;
      flo = fx;
      if (g * fx > 0.0f) fhi *= 0.5f;
    }
    g = fx;
    mid = 0.5f * (lo + hi);
    const float tol = std::fabs(mid) < 1.0f ? 1e-5f : 1e-5f * std::fabs(mid);
    if (hi - lo <= tol) break;
  }
  return mid;
}

float HumidityRatio(float T, float RH, float P) {
  const float pw = SatVaporPressure(0, T) * RH;
  return 0.62472f * pw / (P - pw);
}

int HumidityRatioDefined(float T, float RH, float P) { return P > SatVaporPressure(0, T) * RH ? 1 : 0; }

float DewPoint(float W, float P) { return SatVaporPressure(1, W * P / (W + 0.62472f)); }

float RelativeHumidity(float x, float T, float P) {
  const float W = x / (1.0f - x);
  return (W * P / (W + 0.62472f)) / SatVaporPressure(0, T);
}
