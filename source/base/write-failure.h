// write-failure: what the platform kept of why a write of the C library's streams failed,
// which a stream's error flag does not keep (the reports' and exports' ERROR names a full
// disk by it). Windows keeps the system's last error of its C library calls; POSIX keeps
// nothing after the call (the caller asks the file system for its room instead).
#ifndef NORVEL_WRITE_FAILURE_H
#define NORVEL_WRITE_FAILURE_H

/* Forgets what an earlier failure left, before a new output is written. */
void StreamWriteFailureReset(void);
/* The reason, as an errno value, of the last write that failed since the reset: ENOSPC for
 * a full disk (Windows: ERROR_DISK_FULL or ERROR_HANDLE_DISK_FULL); 0 when nothing is known. */
int StreamWriteFailure(void);

#endif
