// child-process (POSIX): posix_spawn and waitpid polled in slices.
#include "child-process.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Runs a program as a child and follows it by its pid until its exit status has been collected.
// The system hands that status out only once, so the first successful reap stores it in the
// ChildProcess record, and later waits and kills go by the record instead of the pid. Closing
// frees the record only: it neither ends nor collects the child.
extern char **environ;

struct ChildProcess {
  pid_t pid;
  // code means something only once ended is 1.
  int ended, code;
};

ChildProcess *StartChildProcess(const std::string &program, const std::vector<std::string> &args, int,
                                const std::string &folder) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char *>(program.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return nullptr;
  int started = folder.empty() || posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) == 0;
  // posix_spawn, not posix_spawnp: the path is taken as it stands (the child changes to
  // folder first, so a relative path would be taken from there).
  if (started) started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return nullptr;
  return new ChildProcess{pid, 0, 0};
}

static int reap(ChildProcess *p, int options) {
  int status = 0;
  pid_t r;
  do r = waitpid(p->pid, &status, options);
  while (r < 0 && errno == EINTR);
  if (r < 0) return -1;
  if (r == 0) return 0;
  p->ended = 1;
  // A death by signal becomes 128 plus the signal number: SIGKILL (9) gives 137.
  p->code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return 1;
}

int WaitChildProcess(ChildProcess *p, int ms, int *exitCode) {
  if (!p) return -1;
  const int step = 5;  // ms between looks
  // Looks before it sleeps, so ms = 0 is a single look. With ms = 12 it looks at 0, 5, 10 and 15
  // and then returns 0.
  for (int waited = 0;; waited += step) {
    int r = p->ended ? 1 : reap(p, WNOHANG);
    if (r != 0) {
      if (r > 0 && exitCode) *exitCode = p->code;
      return r;
    }
    if (waited >= ms) return 0;
    struct timespec t = {0, step * 1000000L};
    nanosleep(&t, nullptr);
  }
}

void KillChildProcess(ChildProcess *p) {
  // The pid of a collected child may be given to another process, so ended must keep the signal
  // from being sent.
  if (!p || p->ended) return;
  kill(p->pid, SIGKILL);
  // Blocks until the child is gone, which leaves no zombie and stores the code for a later wait.
  reap(p, 0);
}

void CloseChildProcess(ChildProcess *p) { delete p; }
