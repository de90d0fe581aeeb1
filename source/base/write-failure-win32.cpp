// write-failure (Win32): the C library keeps the system's error of its last failed call in
// _doserrno, which its later successful calls leave alone (errno itself is lost by the
// flush and close that follow a failed write).
#include <windows.h>

#include <cerrno>
#include <cstdlib>

#include "write-failure.h"

void StreamWriteFailureReset(void) { _doserrno = 0; }

int StreamWriteFailure(void) {
  const unsigned long e = (unsigned long)_doserrno;
  return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL ? ENOSPC : 0;
}
