// prj-file-util (POSIX side): file identity by device and inode, replacement by rename,
// exclusive creation with O_EXCL, work files made new without following a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "prj-file-util.h"

int sameFile(const char *a, const char *b) {
  struct stat sa, sb;
  if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0) return 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int fileReplace(const char *source, const char *target) {
  return rename(source, target) != 0;   // atomic over an existing target
}

int fileMoveAside(const char *path, const char *aside) {
  // A second link: path never goes missing, and a failed commit puts back the same file.
  if (link(path, aside) == 0) return 0;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV) return 1;
  // A file system without links: a rename that never replaces anything.
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, path, AT_FDCWD, aside, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return 1;
#endif
  struct stat st;
  if (lstat(aside, &st) == 0) {
    errno = EEXIST;
    return 1;
  }
  return rename(path, aside) != 0;
}

int fileHeldOpen(const char *) { return 0; }

int entryIdentity(const char *path, FileIdentity *id) {
  struct stat st;
  if (!path || lstat(path, &st) != 0) return ENTRY_NONE;
  id->volume = (uint64_t)st.st_dev;
  id->index = (uint64_t)st.st_ino;
  return S_ISREG(st.st_mode) ? ENTRY_FILE : S_ISLNK(st.st_mode) ? ENTRY_LINK : ENTRY_OTHER;
}

int existsNotRegular(const char *path) {
  struct stat st;
  if (!path || stat(path, &st) != 0) return 0;
  return !S_ISREG(st.st_mode);
}

int fileCreateNew(const char *path) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return 1;
  return close(fd) != 0;
}

FILE *openNewWorkFile(const char *temp, const char *mode) {
  struct stat st;
  if (lstat(temp, &st) == 0) {
    // A stale work file or a link planted in its place goes; a FIFO, a device or a folder
    // of that name is someone else's.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      return nullptr;
    }
    if (unlink(temp) != 0) return nullptr;
  }
  return createWorkFile(temp, mode);
}

FILE *createWorkFile(const char *temp, const char *mode) {
  // O_EXCL: a name made again in between (a link, a FIFO) fails here instead of being
  // followed or opened.
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  // What was opened is the file just made: a regular file, nothing to wait on.
  struct stat made;
  if (fstat(fd, &made) != 0 || !S_ISREG(made.st_mode)) {
    close(fd);
    errno = EEXIST;
    return nullptr;
  }
  workFileNoteMade(temp, FileIdentity{(uint64_t)made.st_dev, (uint64_t)made.st_ino});
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE *f = fdopen(fd, strchr(mode, 'b') ? "wb" : "w");
  if (!f) {
    int why = errno;
    close(fd);
    unlink(temp);
    errno = why;
  }
  return f;
}

int removeWorkFile(const char *temp) {
  struct stat st;
  if (!temp || lstat(temp, &st) != 0) return 1;
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return 1;   // someone else's
  if (unlink(temp) != 0) return 1;
  workFileNoteGone(temp);
  return 0;
}
