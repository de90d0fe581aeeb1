// fuzz-weather: any bytes as a weather file: opened for days 1..2 and stepped hour by hour
// through both days and over the end of the data.
#include "fuzz-input.h"

#include "af-net.h"
#include "prj-types.h"
#include "simulate.h"
#include "weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static RunControl rc;
  static double mf[2];
  static const char *const names[2] = {"CO2", "H2O"};
  static const double defaults[2] = {0.0, 0.0};
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) return 0;
  simRc = &rc;
  snprintf(rc.wthFile, sizeof rc.wthFile, "%s", path);
  rc.list = 0;
  afAmbient = nullptr;
  ambient.Mf = mf;
  inputSpecies = InputSpecies{2, 0, 1, names, defaults};
  try {
    wth_open(1, 2, 1);
    wth_read_step(1, 0, 1);
    for (int day = 1; day <= 3; day++)
      for (int32_t t = 3600; t <= 86400; t += 3600) wth_step(day, t, 3600);
  } catch (const FuzzFatal &) {
  }
  wth_close();
  unlink(path);
  return 0;
}
