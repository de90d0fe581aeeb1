// prj-file-util (POSIX side): file identity by device and inode, replacement by rename,
// exclusive creation with O_EXCL.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "prj-file-util.h"

int sameFile(const char *a, const char *b) {
  struct stat sa, sb;
  if (!a || !b || stat(a, &sa) != 0 || stat(b, &sb) != 0) return 0;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int fileReplace(const char *source, const char *target) {
  return rename(source, target) != 0;   // atomic over an existing target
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
