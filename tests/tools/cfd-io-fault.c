/* cfd-io-fault: a failing disk for the CFD outputs, linked into test builds of cfd-run and
 * the engine with -Wl,--wrap=fopen,--wrap=fdopen,--wrap=fclose (the programs' own code is unchanged).
 *   NV_FAULT_OPEN=SUFFIX[#N]  the N-th (default the first) opening for writing of a path
 *                             ending in SUFFIX fails (ENOSPC); the others open as usual.
 *   NV_FAULT_CLOSE=SUFFIX     every close of a stream opened for writing on a path ending
 *                             in SUFFIX closes it and then reports failure (ENOSPC), as a
 *                             full disk or a network share does for data it could not write.
 *                             A stream not opened by fopen (fdopen on a descriptor) is known
 *                             by its file's path in /proc/self/fd at its close.
 *   NV_FAULT_WRITE=SUFFIX     every fwrite on a stream whose file's path ends in SUFFIX
 *                             writes nothing and fails (ENOSPC), as on a full disk.
 *   NV_FAULT_RENAME=SUFFIX[#N][,SUFFIX[#N]...]
 *                             every rename (or only the N-th) whose target ends in SUFFIX
 *                             fails (EIO).
 *   NV_HOOK_CLOSE=SUFFIX and NV_HOOK_RUN=COMMAND
 *                             COMMAND runs (sh -c, in the working folder) once, at the first
 *                             close of a stream written on a path ending in SUFFIX, before
 *                             it is closed: a second actor in the folder during the run.
 *   NV_RENAME_SIGNAL=SIG:SUFFIX
 *                             the process sends itself signal SIG at the first rename whose
 *                             target ends in SUFFIX, before it is done (a stop that arrives
 *                             while the results take their names).
 *   NV_STEP_SIGNAL=SIG:N      the process sends itself signal SIG at its N-th rename or
 *                             link (of any name), before it is done: a kill at each step of
 *                             a commit in turn.
 *   NV_RENAME_HOOK=SUFFIX and NV_HOOK_RUN=COMMAND
 *                             COMMAND runs once, at the first rename whose target ends in
 *                             SUFFIX, before it is done: a second actor during the commit.
 *   NV_READ_HOLD=N            the N-th character read from standard input (getchar, getc)
 *                             first waits until a signal has been handled (linked with
 *                             --wrap=getchar,--wrap=getc): the read then begins only after a
 *                             stop that landed once the question before it was printed, the
 *                             moment that a wait which only blocks in its read never sees.
 *   NV_HOLD_OPEN=SUFFIX       the first opening for writing of a path ending in SUFFIX never
 *                             returns, as a write to a disk that no longer answers: the
 *                             program never again comes to a point where it looks at a stop.
 *                             Standard error says "cfd-io-fault: held at PATH" once held, and
 *                             "cfd-io-fault: a signal handled while held" after each signal
 *                             whose handler returned.
 *   NV_FAULT_UNLINK=SUFFIX    every unlink of a path ending in SUFFIX fails (EACCES), as in a
 *                             folder a file may not be removed from.
 *   NV_UNLINK_SIGNAL=SIG:N    the process sends itself signal SIG at its N-th unlink of a name
 *                             that exists, before it is done: a kill at each removal of a
 *                             commit's clean-up and of a recovery in turn.
 *   NV_FAULT_READ=SUFFIX      every read of a file whose path ends in SUFFIX fails (EIO).
 * NV_RENAME_HOOK also runs at a link whose new name ends in SUFFIX, and NV_FAULT_RENAME fails
 * such a link too (a move aside is a link).
 * Without them the programs run as built. */
#include <errno.h>
#include <signal.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *__real_fopen(const char *path, const char *mode);
int __real_getchar(void);
int __real_getc(FILE *f);
size_t __real_fwrite(const void *p, size_t size, size_t n, FILE *f);
int __real_rename(const char *from, const char *to);
int __real_link(const char *from, const char *to);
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

/* NV_HOLD_OPEN: the hold at the opening of path, for ever when it is the one named. Signals
 * wait (blocked) outside sigsuspend, so that one sent as soon as "held" is read is not handled
 * before the wait begins and then missed by it; one that its handler raised again with the
 * default action lands at the next sigsuspend. */
static void holdOpen(const char *path, const char *mode) {
  const int writing = mode && (strchr(mode, 'w') || strchr(mode, 'a'));
  const char *hold = getenv("NV_HOLD_OPEN");
  if (!writing || !hold || !*hold || !path || !endsWith(path, hold, strlen(hold))) return;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  fprintf(stderr, "cfd-io-fault: held at %s\n", path);
  for (;;) {
    sigsuspend(&before);
    fprintf(stderr, "cfd-io-fault: a signal handled while held\n");
  }
}

FILE *__wrap_fopen(const char *path, const char *mode) {
  const int writing = mode && (strchr(mode, 'w') || strchr(mode, 'a'));
  holdOpen(path, mode);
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

/* A stream written through a descriptor (not opened by fopen) on a path ending in the suffix
 * the variable names. */
static int writtenOn(FILE *f, const char *variable) {
  const char *closing = getenv(variable);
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
    holdOpen(path, mode);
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
  static int hooked;
  const char *run = getenv("NV_HOOK_RUN");
  if (!hooked && run && *run && writtenOn(f, "NV_HOOK_CLOSE")) {
    hooked = 1;
    fflush(f);
    if (system(run) != 0) fprintf(stderr, "cfd-io-fault: the hook failed: %s\n", run);
  }
  if (!fail) fail = writtenOn(f, "NV_FAULT_CLOSE");
  if (!fail) return __real_fclose(f);
  __real_fclose(f);
  errno = ENOSPC;
  return EOF;
}

size_t __wrap_fwrite(const void *p, size_t size, size_t n, FILE *f) {
  if (writtenOn(f, "NV_FAULT_WRITE")) {
    errno = ENOSPC;
    return 0;
  }
  return __real_fwrite(p, size, n, f);
}

/* Whether this rename to `to` is one NV_FAULT_RENAME names (each entry counts its own). */
static int renameFails(const char *to) {
  static int counts[16];
  const char *fault = getenv("NV_FAULT_RENAME");
  if (!fault || !*fault || !to) return 0;
  int entry = 0, fails = 0;
  for (const char *at = fault; *at && entry < 16; entry++) {
    const char *comma = strchr(at, ',');
    size_t len = comma ? (size_t)(comma - at) : strlen(at);
    const char *hash = memchr(at, '#', len);
    size_t n = hash ? (size_t)(hash - at) : len;
    if (endsWith(to, at, n)) {
      int which = hash ? atoi(hash + 1) : 0;
      if (++counts[entry] == which || which == 0) fails = 1;
    }
    at += len + (comma ? 1 : 0);
  }
  return fails;
}

/* NV_STEP_SIGNAL: the N-th rename or link of the process raises the signal first. */
static void stepSignal(void) {
  static int steps;
  const char *sig = getenv("NV_STEP_SIGNAL");
  const char *colon = sig ? strchr(sig, ':') : NULL;
  if (colon && ++steps == atoi(colon + 1)) raise(atoi(sig));
}

/* What a rename and a link (a move aside) share: the second actor of NV_RENAME_HOOK, once
 * for each (*hooked), then NV_FAULT_RENAME's failure. Nonzero: the move is to fail (errno set). */
static int hookedMove(const char *to, int *hooked) {
  const char *hook = getenv("NV_RENAME_HOOK"), *run = getenv("NV_HOOK_RUN");
  if (!*hooked && hook && *hook && run && *run && to && endsWith(to, hook, strlen(hook))) {
    *hooked = 1;
    if (system(run) != 0) fprintf(stderr, "cfd-io-fault: the hook failed: %s\n", run);
  }
  if (renameFails(to)) {
    errno = EIO;
    return 1;
  }
  return 0;
}

int __wrap_rename(const char *from, const char *to) {
  const char *sig = getenv("NV_RENAME_SIGNAL");
  static int signalled, hooked;
  stepSignal();
  const char *colon = sig ? strchr(sig, ':') : NULL;
  if (!signalled && colon && to && endsWith(to, colon + 1, strlen(colon + 1))) {
    signalled = 1;
    raise(atoi(sig));
  }
  return hookedMove(to, &hooked) ? -1 : __real_rename(from, to);
}

int __wrap_link(const char *from, const char *to) {
  static int hooked;
  stepSignal();
  return hookedMove(to, &hooked) ? -1 : __real_link(from, to);
}

/* NV_READ_HOLD: the hold before the N-th character read from standard input. */
static void readHold(void) {
  static int reads, hold = -1;
  if (hold < 0) {
    const char *h = getenv("NV_READ_HOLD");
    hold = h ? atoi(h) : 0;
  }
  if (hold > 0 && ++reads == hold) pause();
}

int __wrap_getchar(void) {
  readHold();
  return __real_getchar();
}

/* glibc's optimised getchar is getc on stdin. */
int __wrap_getc(FILE *f) {
  if (f == stdin) readHold();
  return __real_getc(f);
}

int __real_unlink(const char *path);
int __wrap_unlink(const char *path) {
  static int removals;
  const char *sig = getenv("NV_UNLINK_SIGNAL");
  const char *colon = sig ? strchr(sig, ':') : NULL;
  struct stat st;
  if (colon && path && lstat(path, &st) == 0 && ++removals == atoi(colon + 1)) raise(atoi(sig));
  const char *fault = getenv("NV_FAULT_UNLINK");
  if (fault && *fault && path && endsWith(path, fault, strlen(fault))) {
    errno = EACCES;
    return -1;
  }
  return __real_unlink(path);
}

ssize_t __real_read(int fd, void *buffer, size_t n);
ssize_t __wrap_read(int fd, void *buffer, size_t n) {
  const char *fault = getenv("NV_FAULT_READ");
  if (fault && *fault) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t len = readlink(link, path, sizeof path - 1);
    if (len > 0) {
      path[len] = '\0';
      if (endsWith(path, fault, strlen(fault))) {
        errno = EIO;
        return -1;
      }
    }
  }
  return __real_read(fd, buffer, n);
}
