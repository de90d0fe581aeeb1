// run-lock-posix: the run lock as an advisory flock on the lock file. The lock belongs to the
// open file description, so a second open in this very process is shut out too. A holder
// that removes the file at its end may race a newcomer that opened the old file: the
// newcomer then holds a lock on a name no longer there, so it checks that its file is still
// the one at the path and tries again when it is not.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "run-lock.h"

#include <string>
#include <utility>
#include <vector>

static int lockFd = -1;
static char lockPath[4096];
/* The CFD cases' locks: descriptor and path. */
static std::vector<std::pair<int, std::string>> caseLocks;

/* Takes the lock file at path: RUN_LOCK_HELD with its descriptor in *held. */
static int takeLock(const char *path, int *held);

int run_lock_acquire(const char *path) {
  if (lockFd >= 0) return RUN_LOCK_BUSY;
  int fd = -1;
  int st = takeLock(path, &fd);
  if (st == RUN_LOCK_HELD) {
    lockFd = fd;
    snprintf(lockPath, sizeof lockPath, "%s", path);
  }
  return st;
}

int run_lock_acquire_case(const char *path) {
  for (const auto &l : caseLocks)
    if (l.second == path) return RUN_LOCK_BUSY;
  int fd = -1;
  int st = takeLock(path, &fd);
  if (st == RUN_LOCK_HELD) caseLocks.emplace_back(fd, path);
  return st;
}

static int takeLock(const char *path, int *heldFd) {
  for (int attempt = 0; attempt < 8; attempt++) {
    // Never through a link, never waiting on a FIFO; only a regular file is a lock (and is
    // removed at the end): anything else of that name is left as it is.
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (fd < 0) return RUN_LOCK_FAILED;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      close(fd);
      return RUN_LOCK_FAILED;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int busy = errno == EWOULDBLOCK || errno == EAGAIN;
      close(fd);
      return busy ? RUN_LOCK_BUSY : RUN_LOCK_FAILED;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      *heldFd = fd;
      return RUN_LOCK_HELD;
    }
    close(fd);   // removed by its last holder meanwhile: take the new one
  }
  return RUN_LOCK_FAILED;
}

int run_lock_held(void) { return lockFd >= 0; }

void run_lock_release_cases(void) {
  for (const auto &l : caseLocks) {
    unlink(l.second.c_str());   // while still held, as the project's lock
    close(l.first);
  }
  caseLocks.clear();
}

void run_lock_release_case(const char *path) {
  for (size_t i = 0; path && i < caseLocks.size(); i++)
    if (caseLocks[i].second == path) {
      unlink(path);
      close(caseLocks[i].first);
      caseLocks.erase(caseLocks.begin() + (long)i);
      return;
    }
}

void run_lock_release(void) {
  run_lock_release_cases();
  if (lockFd < 0) return;
  unlink(lockPath);   // while still held: nobody can take a file about to go
  close(lockFd);
  lockFd = -1;
}
