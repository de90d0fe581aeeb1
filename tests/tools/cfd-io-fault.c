/* cfd-io-fault: a failing disk for the CFD outputs, linked into test builds of cfd-run and
 * the engine with -Wl,--wrap=fopen,--wrap=fdopen,--wrap=fclose (the programs' own code is unchanged).
 *   NV_FAULT_OPEN=SUFFIX[#N]  the N-th (default the first) opening for writing of a path
 *                             ending in SUFFIX fails (ENOSPC); the others open as usual.
 *   NV_FAULT_CLOSE=SUFFIX     every close of a stream opened for writing on a path ending
 *                             in SUFFIX closes it and then reports failure (ENOSPC), as a
 *                             full disk or a network share does for data it could not write.
 *                             A stream not opened by fopen (fdopen on a descriptor) is known
 *                             by its file's path in /proc/self/fd at its close.
 * Without them the programs run as built. */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

FILE *__real_fopen(const char *path, const char *mode);
FILE *__real_fdopen(int fd, const char *mode);
int __real_fclose(FILE *f);

enum { WATCHED = 64 };
static FILE *watched[WATCHED];
static int opens;   /* openings for writing of a path ending in NV_FAULT_OPEN's suffix */

static int endsWith(const char *path, const char *suffix, size_t n) {
  size_t len = strlen(path);
  return n > 0 && len >= n && memcmp(path + len - n, suffix, n) == 0;
}

/* Whether this opening for writing of path is the one NV_FAULT_OPEN names. */
static int openFails(const char *path, const char *mode) {
  const int writing = mode && (strchr(mode, 'w') || strchr(mode, 'a'));
  const char *fault = getenv("NV_FAULT_OPEN");
  if (!writing || !fault || !*fault || !path) return 0;
  const char *hash = strchr(fault, '#');
  size_t n = hash ? (size_t)(hash - fault) : strlen(fault);
  int which = hash ? atoi(hash + 1) : 1;
  return endsWith(path, fault, n) && ++opens == which;
}

FILE *__wrap_fopen(const char *path, const char *mode) {
  const int writing = mode && (strchr(mode, 'w') || strchr(mode, 'a'));
  if (openFails(path, mode)) {
    errno = ENOSPC;
    return NULL;
  }
  FILE *f = __real_fopen(path, mode);
  const char *closing = getenv("NV_FAULT_CLOSE");
  if (f && writing && closing && *closing && path && endsWith(path, closing, strlen(closing)))
    for (int i = 0; i < WATCHED; i++)
      if (!watched[i]) {
        watched[i] = f;
        break;
      }
  return f;
}

/* A stream written through a descriptor (not opened by fopen) on a path ending in SUFFIX. */
static int writtenOnSuffix(FILE *f) {
  const char *closing = getenv("NV_FAULT_CLOSE");
  int fd = f ? fileno(f) : -1;
  if (!closing || !*closing || fd < 0) return 0;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return 0;
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  return endsWith(path, closing, strlen(closing));
}

/* A work file made on a descriptor (created exclusively, then given a stream) is opened for
 * writing when its stream is made: a failure there is the failed opening, known by the
 * file's path in /proc/self/fd. */
FILE *__wrap_fdopen(int fd, const char *mode) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n > 0) {
    path[n] = '\0';
    if (openFails(path, mode)) {
      errno = ENOSPC;
      return NULL;
    }
  }
  return __real_fdopen(fd, mode);
}

int __wrap_fclose(FILE *f) {
  int fail = 0;
  for (int i = 0; f && i < WATCHED; i++)
    if (watched[i] == f) {
      watched[i] = NULL;
      fail = 1;
    }
  if (!fail) fail = writtenOnSuffix(f);
  if (!fail) return __real_fclose(f);
  __real_fclose(f);
  errno = ENOSPC;
  return EOF;
}
