// fuzz-wpc-ed: any bytes as the project's WPC file, read by the editor's reader in every
// mode (header; locations; locations and time records), the records stepped through.
#include "fuzz-input.h"

#include "editor-core-hooks.h"
#include "item-rows.h"
#include "nxt-stream.h"
#include "prj-read.h"
#include "wpc-read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  char path[512];
  if (!fuzzWriteInput(data, size, path, sizeof path)) {
    unlink(path);
    return 0;
  }
  editor_core_hooks_install();
  InstallItemRows();
  nxtEcho = 0;
  static RunControl rc;
  snprintf(rc.wpcFile, sizeof rc.wpcFile, "%s", path);
  for (int mode : {WPC_HEADER, WPC_LOCATIONS, WPC_DATA}) {
    try {
      if (ReadWpcFile(&rc, mode) == 0 && mode == WPC_DATA) {
        float sum = 0.0f;
        for (const WpcDataRecord &r : Wpc.data)
          for (float p : r.pressure) sum += p;
        (void)sum;
      }
    } catch (const FuzzFatal &) {
    }
    if (nxtIsOpen()) nxtClose();
  }
  ReadWpcFile(&rc, WPC_FREE);
  unlink(path);
  return 0;
}
