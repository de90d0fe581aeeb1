// wall-trace: drawing traces and their commits (not yet built: every trace is refused).
#include "wall-trace.h"

void TraceBoxOutline(int, int, int, int) {}
int TraceLineStep(int, int, int) { return 1; }
int TraceRegionStep(int, int) { return 1; }
int CommitWallTrace(void) { return 1; }
int CommitSelectionOutline(void) { return 1; }
