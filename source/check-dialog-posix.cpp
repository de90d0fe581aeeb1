// check-dialog (POSIX): no windows; the problem list stays in CheckProblems for the tests.
#include "check-dialog.h"

void CheckDialogShow(int) {}
void CheckDialogEnableRerun(int) {}
void CheckStatusText(const char *) {}
