// core-hooks: the table of program hooks the core calls, as the program installed it.
// The plain forms sit with their callers; here is only the table.
#include "core-hooks.h"

static CoreHooks installed;   // null entries: the callers' plain forms

void coreHooksInstall(const CoreHooks *table) { installed = table ? *table : CoreHooks{}; }

const CoreHooks &coreHooks(void) { return installed; }
