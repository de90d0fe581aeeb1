// sim-io (Win32): the C runtime's 64-bit seeks and binary reads.
#include "sim-io.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

// Wraps the C runtime's descriptor calls for reading large files, each read continuing from the
// descriptor's position. Binary mode matters: text mode would translate line ends and take Ctrl-Z
// as the end, spoiling counts and offsets.
int SimIoOpen(const char *path) { return _open(path, _O_RDONLY | _O_BINARY); }

void SimIoClose(int fd) {
  if (fd >= 0) _close(fd);
}

int64_t SimIoSeek(int fd, int64_t off, int whence) {
  return (int64_t)_lseeki64(fd, off, whence == 0 ? SEEK_SET : SEEK_CUR);
}

int64_t SimIoRead(int fd, void *buf, int64_t n) {
  int64_t got = 0;
  while (got < n) {
    int64_t want = n - got;
    // The cap also keeps the result within _read's int return value; a 3 GiB request takes at
    // least three passes.
    if (want > (1 << 30)) want = 1 << 30;   // _read takes an unsigned int count
    int r = _read(fd, static_cast<char *>(buf) + got, (unsigned)want);
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

int SimIoFileTime(const char *path, int64_t *mtime) {
  struct _stat64 st;
  if (_stat64(path, &st) != 0) return -1;
  *mtime = (int64_t)st.st_mtime;
  return 0;
}
