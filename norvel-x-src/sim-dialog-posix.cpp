// sim-dialog-posix: no run-control dialog outside Windows; the engine runs in the console.
#include <cstdio>

#include "sim-dialog.h"

int sim_dialog_available(void) { return 0; }

int sim_dialog_run(void) {
  fputs("The run-control dialog (-d) exists only in the Windows build of NorvelX;"
        " run without -d (or with -c) here.\n",
        stderr);
  return 1;
}

void sim_dialog_prepared(const SimDlgSettings *s) {}
void sim_dialog_done(int status) {}
void SimRunDlgShowTime(int day, int time, int dayCount, int step) {}
