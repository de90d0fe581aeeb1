// ctrl-ports: what the control network's node operations ask of the dialogs around them: the
// kind chooser, the super node dialog, the kind's data dialog and the Phantom Control dialog
// (the node dialogs' rules). The Windows shell installs them with the other ports
// (InstallShellPorts); a test may put its own.
// Never null: before that the chooser is cancelled, no super node dialog opens, the data
// dialog keeps the defaults and the phantom is refused.
#ifndef NORVEL_CTRL_PORTS_H
#define NORVEL_CTRL_PORTS_H

#include <cstdint>

struct ControlNode;

/* What the kind chooser answers when it was cancelled (the dialog's Cancel button). */
enum { CTRL_CANCEL = 2 };

/* The defaults: the chooser cancelled (CTRL_CANCEL), no super node dialog, the
 * node's data kept (true), no phantom chosen (0). */
int CtrlChooseCancel(void *parent, int arrows);
void CtrlNoSuperDialog(int32_t nr);
bool CtrlKeepNodeData(void *parent, ControlNode *node, bool isNew);
int32_t CtrlNoPhantom(void *parent);

struct CtrlPort {
  /* The kind chooser over parent: a button id or CTRL_CANCEL (arrows: the links drawn into
   * the cell). */
  int (*chooser)(void *parent, int arrows) = CtrlChooseCancel;
  /* The kind's data dialog: true on OK. */
  bool (*dataDialog)(void *parent, ControlNode *node, bool isNew) = CtrlKeepNodeData;
  /* The Phantom Control dialog: the chosen node's number, 0 when cancelled. */
  int32_t (*phantomDialog)(void *parent) = CtrlNoPhantom;
  /* Dialog 259 for super node nr (0: the one begun at the cursor). */
  void (*superNodeDialog)(int32_t nr) = CtrlNoSuperDialog;
};
extern CtrlPort ctrlPort;

#endif
