// norvel-x-main: the engine program's entry. Everything it does lives in engine-shell, so
// the tests link the same code without this file; the core's hooks are the engine's from
// the start.
#include "engine-core-hooks.h"
#include "engine-shell.h"

int main(int argc, char **argv) {
  engine_core_hooks_install();
  return nx_main(argc, argv);
}
