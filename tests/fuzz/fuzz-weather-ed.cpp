// fuzz-weather-ed: any bytes as the project's weather file, read by the editor's reader of
// the wind pressure display, then stepped through and forgotten.
#include "fuzz-input.h"

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "weather-read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) {
    unlink(path);
    return 0;
  }
  editor_core_hooks_install();
  InstallItemRows();
  nxtEcho = 0;
  snprintf(PrjRunControl.wthFile, sizeof PrjRunControl.wthFile, "%s", path);
  try {
    if (ReadWeatherFile() == 0) {
      double sum = 0.0;
      for (size_t i = 0; i < Weather.count; i++) sum += Weather.rec[i].v[0] + Weather.rec[i].v[3];
      (void)sum;
    }
  } catch (const FuzzFatal &) {
  }
  if (nxtIsOpen()) nxtClose();
  FreeWeatherList();
  unlink(path);
  return 0;
}
