// engine-core-hooks: what the engine does for the core's project reader: the model of each
// element and control node from the engine's kind tables, the input test's echo and the run
// log as the echo stream. The engine's main and its test and fuzz programs install it first.
#ifndef NORVEL_ENGINE_CORE_HOOKS_H
#define NORVEL_ENGINE_CORE_HOOKS_H

/* Installs the engine's table of core hooks (core-hooks). */
void engine_core_hooks_install(void);

#endif
