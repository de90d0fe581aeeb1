// output-batch (POSIX side): entries by lstat, the folder by stat, the name limit by
// pathconf, the commit record made with O_EXCL and flushed with fsync (its folder too, so
// that its name survives a power cut).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "output-batch.h"

namespace {
std::string folderPart(const char *path) {
  const char *sep = strrchr(path, '/');
  return sep ? std::string(path, (size_t)(sep - path) + 1) : std::string(".");
}
}  // namespace

int folderIdentity(const char *path, FileIdentity *id) {
  struct stat st;
  if (!path || stat(folderPart(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 1;
  id->volume = (uint64_t)st.st_dev;
  id->index = (uint64_t)st.st_ino;
  return 0;
}

int outputNameFits(const char *path) {
  if (!path) return 0;
  const char *sep = strrchr(path, '/');
  const size_t name = strlen(sep ? sep + 1 : path);
  long most = pathconf(folderPart(path).c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  return name <= (size_t)most && strlen(path) < PATH_MAX ? 1 : 0;
}

int commitRecordWrite(const char *path, const std::string &text, int flush) {
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  int bad = done != text.size() || (flush && fsync(fd) != 0);
  int why = errno;
  if (close(fd) != 0 && !bad) bad = 1, why = errno;
  if (!bad && flush) {
    // The record's name itself: without it a power cut could keep the moves and lose the record.
    int dir = open(folderPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      if (fsync(dir) != 0 && errno != EINVAL) bad = 1, why = errno;
      close(dir);
    }
  }
  if (!bad) return 0;
  unlink(path);
  errno = why ? why : EIO;
  return 1;
}

int commitRecordRead(const char *path, std::string *text, int *links) {
  text->clear();
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return 1;
  }
  *links = (int)st.st_nlink;
  char block[8192];
  ssize_t n;
  while (text->size() < (1u << 20) && (n = read(fd, block, sizeof block)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text->append(block, (size_t)n);
  }
  close(fd);
  return 0;
}
