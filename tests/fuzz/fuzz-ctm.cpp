// fuzz-ctm: any bytes as a contaminant file for a project of three contaminants (two of
// them non-trace), stepped hour by hour through two days.
#include "fuzz-input.h"

#include "af-net.h"
#include "ctm-file.h"
#include "prj-types.h"
#include "simulate.h"
#include "weather.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static RunControl rc;
  static double mf[3];
  static const char *const names[3] = {"A", "B", "C"};
  static const double defaults[3] = {0.75, 0.25, 0.0};
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) return 0;
  simRc = &rc;
  snprintf(rc.ctmFile, sizeof rc.ctmFile, "%s", path);
  afAmbient = nullptr;
  ambient.Mf = mf;
  inputSpecies = InputSpecies{3, 2, -1, names, defaults};
  try {
    ctm_open(1, 2, 1);
    ctm_read_step(1, 0, 1);
    for (int day = 1; day <= 2; day++)
      for (int32_t t = 3600; t <= 86400; t += 3600) ctm_step(day, t, 3600);
    // The year's roll-over opens the file again without allocating.
    ctm_open(1, 1, 0);
    ctm_step(1, 3600, 3600);
  } catch (const FuzzFatal &) {
  }
  ctm_close();
  unlink(path);
  return 0;
}
