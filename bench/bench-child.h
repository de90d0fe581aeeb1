// bench-child: one whole engine run of a project in a child process started from a clean
// engine (fork), its figures sent back through a pipe. POSIX only, like the rest of bench/.
#ifndef NORVEL_BENCH_CHILD_H
#define NORVEL_BENCH_CHILD_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine-shell.h"

/* Runs the engine on project in a child with its output discarded: before(&r) fills r
 * before the run, after(&r) after it; false when the child did not end normally (the engine
 * stopped with a FATAL, or it crashed). R must be trivially copyable. */
template <class R, class Before, class After>
bool bench_run_child(const std::string &project, R *r, Before before, After after) {
  int fd[2];
  if (pipe(fd) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fd[0]);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
    }
    R out = {};
    before(&out);
    char arg0[] = "norvel-x";
    std::string arg1 = project;
    char *argv[] = {arg0, &arg1[0], nullptr};
    int status = nx_main(2, argv);
    after(&out);
    ssize_t n = write(fd[1], &out, sizeof out);
    _exit(status == 0 && n == (ssize_t)sizeof out ? 0 : 1);
  }
  close(fd[1]);
  ssize_t n = read(fd[0], r, sizeof *r);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return n == (ssize_t)sizeof *r && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif
