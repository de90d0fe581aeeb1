// output-batch (POSIX side): entries and their stamps by lstat, the folder by stat, the name limit by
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

int entryStamp(const char *path, FileIdentity *id, FileStamp *stamp) {
  struct stat st;
  if (!path || lstat(path, &st) != 0) return ENTRY_NONE;
  id->volume = (uint64_t)st.st_dev;
  id->index = (uint64_t)st.st_ino;
  stamp->size = (uint64_t)st.st_size;
#if defined(__APPLE__)
  stamp->seconds = (int64_t)st.st_mtimespec.tv_sec;
  stamp->nanos = (uint32_t)st.st_mtimespec.tv_nsec;
#else
  stamp->seconds = (int64_t)st.st_mtim.tv_sec;
  stamp->nanos = (uint32_t)st.st_mtim.tv_nsec;
#endif
  return S_ISREG(st.st_mode) ? ENTRY_FILE : S_ISLNK(st.st_mode) ? ENTRY_LINK : ENTRY_OTHER;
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
  // Written whole under its work name, then linked to its own: a record at its name is always
  // whole, and nothing of that name is ever replaced.
  const std::string work = std::string(path) + ".tmp";
  int fd = open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  int bad = done != text.size() || (flush && fsync(fd) != 0);
  int why = bad ? (errno ? errno : EIO) : 0;
  if (close(fd) != 0 && !bad) bad = 1, why = errno;
  if (!bad && link(work.c_str(), path) != 0) bad = 1, why = errno;
  if (!bad && flush) {
    // The record's name itself: without it a power cut could keep the moves and lose the record.
    int dir = open(folderPart(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      if (fsync(dir) != 0 && errno != EINVAL) bad = 2, why = errno;
      close(dir);
    }
  }
  unlink(work.c_str());
  if (!bad) return 0;
  if (bad == 2) unlink(path);
  errno = why ? why : EIO;
  return 1;
}

int commitRecordRead(const char *path, std::string *text) {
  text->clear();
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP || errno == ENXIO ? 2 : 1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int e = errno;
    close(fd);
    errno = e;
    return S_ISREG(st.st_mode) ? 1 : 2;
  }
  char block[8192];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      close(fd);
      errno = e;
      return 1;
    }
    if (n == 0) break;
    text->append(block, (size_t)n);
    if (text->size() > (1u << 20)) break;   // no record is that long: read as not one
  }
  close(fd);
  return 0;
}
