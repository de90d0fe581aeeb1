// run-log-posix: exclusive opening of an output file with an advisory flock. The lock is
// taken before the file is truncated, so a file that another engine writes is left whole.
// The held log's lines wait in a nameless temporary file.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "run-log.h"

FILE *open_exclusive_write(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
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
