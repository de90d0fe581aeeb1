// sim-io (POSIX): open/pread-free seeks and reads with 64-bit offsets.
#include "sim-io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps POSIX descriptor calls for reading large files, with the position held by the descriptor,
// so a read continues where the last seek or read ended. The build stops where off_t is not 64
// bits, since offsets would be cut.
static_assert(sizeof(off_t) == 8, "the SIM reader needs 64-bit file offsets");

int SimIoOpen(const char *path) { return open(path, O_RDONLY); }

void SimIoClose(int fd) {
  if (fd >= 0) close(fd);
}

int64_t SimIoSeek(int fd, int64_t off, int whence) {
  return (int64_t)lseek(fd, (off_t)off, whence == 0 ? SEEK_SET : SEEK_CUR);
}

int64_t SimIoRead(int fd, void *buf, int64_t n) {
  int64_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, static_cast<char *>(buf) + got, (size_t)(n - got));
    // A signal that interrupts the call before data arrives is no failure, so the read is tried
    // again.
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    // End of file returns the bytes so far: asking for 100 with 60 left gives 60, not -1.
    if (r == 0) break;
    got += r;
  }
  return got;
}

int SimIoFileTime(const char *path, int64_t *mtime) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  *mtime = (int64_t)st.st_mtime;
  return 0;
}
