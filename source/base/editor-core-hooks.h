// editor-core-hooks: what the editor does for the core: name-sorted lists and name lookups
// (CUTILS), species display units (UNITS) and its message box (show-message) for the
// project reader and the wind profile fit. The editor program installs it at start-up, as
// do the editor's test and fuzz programs.
#ifndef NORVEL_EDITOR_CORE_HOOKS_H
#define NORVEL_EDITOR_CORE_HOOKS_H

/* Installs the editor's table of core hooks (core-hooks). */
void editor_core_hooks_install(void);

#endif
