// run-log-posix: exclusive opening of an output file with an advisory flock. The lock is
// taken before the file is truncated, so a file that another engine writes is left whole.
// Outputs are never opened through a symbolic link: the link is replaced by a new file.
// The held log's lines wait in a nameless temporary file.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run-log.h"

/* Opens path for writing with flags, never through a symbolic link: a link at path is
 * removed and a new file made in its place (O_EXCL: a link put back meanwhile is refused). */
static int openNoLink(const char *path, int flags) {
  int fd = open(path, flags | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP) return fd;
  struct stat st;
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode) || unlink(path) != 0) return -1;
  return open(path, flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

FILE *open_output_file(const char *path, const char *mode) {
  int fd = openNoLink(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return nullptr;
  FILE *f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

FILE *open_exclusive_write(const char *path) {
  int fd = openNoLink(path, O_WRONLY | O_CREAT);
  if (fd < 0) return nullptr;
  // flock belongs to the open file description, so a second open in this very process is
  // shut out as well, as on Windows.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *f = fdopen(fd, "w");
  if (!f) close(fd);
  return f;
}

FILE *open_temp_stream(void) { return tmpfile(); }
