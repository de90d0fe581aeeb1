// write-failure (POSIX): nothing is kept after the call; the caller asks the file system.
#include "write-failure.h"

void StreamWriteFailureReset(void) {}
int StreamWriteFailure(void) { return 0; }
