// runs-in-one: the engine's runs of several projects one after the other in this one
// process, each as the engine program runs it (nx_main) in the project's own folder, so that
// whatever one run leaves in a module shows in the results of the next. Built with the
// tests, never installed.
//   runs-in-one PROJECT...    exit status: the first run's that is not 0, else 0
#include <string>

#include <unistd.h>

#include "engine-core-hooks.h"
#include "engine-shell.h"

int main(int argc, char **argv) {
  engine_core_hooks_install();
  char home[4096];
  if (!getcwd(home, sizeof home)) return 2;
  for (int i = 1; i < argc; i++) {
    std::string path = argv[i];
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The inputs a project names are found from the folder the engine starts in.
    if (chdir(dir.c_str()) != 0) return 2;
    char *args[] = {argv[0], &name[0], nullptr};
    int status = nx_main(2, args);
    if (chdir(home) != 0) return 2;
    if (status != 0) return status;
  }
  return 0;
}
