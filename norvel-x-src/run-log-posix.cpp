// run-log-posix: exclusive opening of an output file with an advisory flock. The lock is
// taken before the file is truncated, so a file that another engine writes is left whole.
// The log is never opened through a symbolic link nor written through a hard link (either is
// replaced by a new file), nor opened when its name is a FIFO, a device, a socket or a folder.
// The held log's lines wait in a nameless temporary file.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "prj-file-util.h"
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

FILE *open_exclusive_write(const char *path) {
  // A FIFO, a device, a socket or a folder at the log's name is passed over as a log held by
  // another program is: never opened (a FIFO would hold the run until read), never removed.
  // (A link to one counts as one: existsNotRegular follows it.)
  if (existsNotRegular(path)) {
    errno = EEXIST;
    return nullptr;
  }
  int fd = openNoLink(path, O_WRONLY | O_CREAT | O_NONBLOCK);
  if (fd < 0) return nullptr;
  // Made meanwhile in its place: the same.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EEXIST;
    return nullptr;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // flock belongs to the open file description, so a second open in this very process is
  // shut out as well, as on Windows.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  if (st.st_nlink > 1) {
    // A second name of the file elsewhere (a link-based backup, "cp -al"): that file keeps its
    // bytes; the log gets a new file of its own (O_EXCL: anything made there meanwhile wins).
    unlink(path);
    close(fd);
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return nullptr;
    }
  }
  if (ftruncate(fd, 0) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *f = fdopen(fd, "w");
  if (!f) close(fd);
  return f;
}

FILE *open_temp_stream(void) { return tmpfile(); }
