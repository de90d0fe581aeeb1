// io-fault-hook: injected close failures for the engine's tests. The test program is linked
// with the C library's fclose wrapped (-Wl,--wrap=fclose, native builds): an armed close of a
// stream whose file's path ends in the given text closes the file and then fails as a full
// disk does (ENOSPC). Not linked on Windows: io_fault_available() is false there.
#ifndef NORVEL_TEST_IO_FAULT_HOOK_H
#define NORVEL_TEST_IO_FAULT_HOOK_H

/* The hook is linked in (the cases that need it skip without). */
bool io_fault_available();
/* The next closes of files whose path ends in suffix fail; null or "" disarms. */
void io_fault_fail_close(const char *suffix);
/* How many closes failed since the last arming. */
int io_fault_closes_failed();

/* Arms the hook for the life of the object. */
struct IoFaultCloses {
  explicit IoFaultCloses(const char *suffix) { io_fault_fail_close(suffix); }
  ~IoFaultCloses() { io_fault_fail_close(nullptr); }
};

#endif
