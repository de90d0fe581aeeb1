// run-log-win32: exclusive opening of an output file through the share mode: other
// writers are denied, readers allowed. The share check comes before the truncation.
#include <share.h>

#include "run-log.h"

FILE *open_exclusive_write(const char *path) { return _fsopen(path, "w", _SH_DENYWR); }
