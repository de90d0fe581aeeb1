// norvel-x-main: the engine program's entry. Everything it does lives in engine-shell, so
// the tests link the same code without this file.
#include "engine-shell.h"

int main(int argc, char **argv) { return nx_main(argc, argv); }
