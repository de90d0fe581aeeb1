// ctrl-ports: the control network's dialog table and its plain forms (see ctrl-ports.h).
#include "ctrl-ports.h"

int CtrlChooseCancel(void *, int) { return CTRL_CANCEL; }
void CtrlNoSuperDialog(int32_t) {}
bool CtrlKeepNodeData(void *, ControlNode *, bool) { return true; }
int32_t CtrlNoPhantom(void *) { return 0; }

CtrlPort ctrlPort;
