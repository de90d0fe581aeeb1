// engine-process (POSIX): fork and exec of the application with the arguments its Windows
// command line reads back as (the same rules the engine's runtime applies); the end is
// a waitpid without waiting.
#include <errno.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command-line.h"
#include "engine-process.h"

namespace {

struct Child {
  pid_t pid;
  int ended;
  int status;
};

void *start(const char *application, const char *commandLine, int) {
  std::vector<std::string> args = SplitWindowsCommandLine(commandLine);
  if (args.empty()) return nullptr;
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // The gate's write end closes at a successful exec; a failed exec writes to it first.
  int gate[2];
  if (pipe(gate) != 0) return nullptr;
  fcntl(gate[1], F_SETFD, FD_CLOEXEC);
  pid_t pid = fork();
  if (pid < 0) {
    close(gate[0]);
    close(gate[1]);
    return nullptr;
  }
  if (pid == 0) {
    close(gate[0]);
    execv(application, argv.data());
    char failed = 1;  // tells the parent that nothing was started
    if (write(gate[1], &failed, 1) < 0) _exit(127);
    _exit(127);
  }
  close(gate[1]);
  char failed = 0;
  ssize_t n;
  do n = read(gate[0], &failed, 1);
  while (n < 0 && errno == EINTR);
  close(gate[0]);
  if (n == 1) {
    int status;
    waitpid(pid, &status, 0);
    return nullptr;
  }
  return new Child{pid, 0, 0};
}

int state(void *process) {
  Child *c = static_cast<Child *>(process);
  if (c->ended) return PROCESS_ENDED;
  int status = 0;
  pid_t r = waitpid(c->pid, &status, WNOHANG);
  if (r == 0) return PROCESS_RUNNING;
  if (r != c->pid) return PROCESS_WAIT_FAILED;
  c->ended = 1;
  c->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return PROCESS_ENDED;
}

int exitCode(void *process, uint32_t *code) {
  Child *c = static_cast<Child *>(process);
  if (!c->ended) return 0;
  *code = (uint32_t)c->status;
  return 1;
}

void closeProcess(void *process) { delete static_cast<Child *>(process); }

}  // namespace

const EngineProcess PlatformEngineProcess = {start, state, exitCode, closeProcess};
