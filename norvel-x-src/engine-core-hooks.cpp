// engine-core-hooks: the engine's table of core hooks. Binds what the reader reads to the
// engine's models (AfeFlowFunctions, FilterModelTable, CssModelTable, CtrlHandlerTable) and
// lends it the input test flag and the run log of engine-shell.
#include "engine-core-hooks.h"

#include "afe-sim.h"
#include "core-hooks.h"
#include "ctrl-kinds.h"
#include "shell-env.h"
#include "kind-tables.h"

static int inputTest(void) { return TestInput; }

static void bindFlowElement(FlowElement *e) {
  if (e->kind >= 0 && e->kind < AFE_FILE_KINDS) e->func = AfeFlowFunctions[e->kind];
}

static void bindFilterElement(FilterElement *e) {
  if (e->kind >= 0 && e->kind < FLT_KINDS) e->model = FilterModelTable[e->kind];
}

static void bindSrcSinkElement(SourceSinkElement *e) {
  if (e->kind >= 0 && e->kind < CSE_KINDS) e->model = CssModelTable[e->kind];
}

static void bindControl(ControlNode *n) {
  if (n->kind >= 0 && n->kind < CTRL_ENGINE_KINDS) n->handler = CtrlHandlerTable[n->kind];
}

void engine_core_hooks_install(void) {
  CoreHooks h{};
  h.inputTest = inputTest;
  h.bindFlowElement = bindFlowElement;
  h.bindFilterElement = bindFilterElement;
  h.bindSrcSinkElement = bindSrcSinkElement;
  h.bindControl = bindControl;
  h.echoLog = &xlog;
  coreHooksInstall(&h);
}
