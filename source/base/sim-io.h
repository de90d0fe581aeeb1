// sim-io: the byte-level access the SIM reader needs from the platform: open a file for
// reading, 64-bit seeks, whole reads, close, modification time. Result files exceed 4 GB,
// so every offset here is 64-bit on every platform. The POSIX and Win32 sides live in
// sim-io-posix.cpp and sim-io-win32.cpp.
#ifndef NORVEL_SIM_IO_H
#define NORVEL_SIM_IO_H

#include <cstdint>

/* A descriptor (0 or above) of the file opened read-only in binary mode, -1 on failure. */
int SimIoOpen(const char *path);
void SimIoClose(int fd);
/* Seeks to off from the start (whence 0) or from the current position (whence 1); the new
 * position, -1 on failure. */
int64_t SimIoSeek(int fd, int64_t off, int whence);
/* Reads up to n bytes, repeating short reads until n bytes came or the file ended; the
 * number of bytes read, -1 on an error. */
int64_t SimIoRead(int fd, void *buf, int64_t n);
/* The file's modification time (seconds); 0 when it exists, -1 when it has no status. */
int SimIoFileTime(const char *path, int64_t *mtime);

#endif
