// ctrl-nodes: the control network's node records as the editor keeps them: the kind table
// (CtrlKindTables), the list the node operations work on (the building's "CtLst", a super
// element's sub-nodes or a super node's copies, chosen by CtrlEditMode), adding, getting
// and storing nodes, the name rules, the kind chooser's enabling, and the two entry points
// of the sketchpad's define action for a control cell (CreateControlNode,
// ModifyControlNode). The dialogs are reached through hooks the window side installs.
#ifndef NORVEL_CTRL_NODES_H
#define NORVEL_CTRL_NODES_H

#include <cstdint>

#include "ctrl-ports.h"
#include "heap.h"

struct ControlNode;
struct ControlSuperElement;
struct CtrlSup;

/* One row per kind (index = kind). */
struct CtrlKindRow {
  const char *keyword;
  const char *name;       // dialog caption and default description
  int dataSize;           // bytes of the kind data block, 0 none
  const char *dataTag;    // allocation tag of the block
  int button;             // radio button of the chooser (1223 + kind), 0 none
  int maxArrows;          // most arrows into the cell for the button to be enabled
  int inputs;             // n given at creation
};
enum { CTRL_KIND_COUNT = 50, CTRL_BUTTON_FIRST = 1223, CTRL_BUTTON_LAST = 1271, CTRL_BUTTON_PHANTOM = 1223,
       CTRL_BUTTON_SENSOR = 1259, CTRL_BUTTON_ADD = 1242, CTRL_BUTTON_CONSTANT = 1225, CTRL_BUTTON_REPORT = 1228,
       CTRL_BUTTON_SPLIT = 1229 };
extern const CtrlKindRow CtrlKindTables[CTRL_KIND_COUNT];

/* 0 the building's network, 1 a super node instance shown, 2 a super element's sketch. */
extern int CtrlEditMode;

/* The list the node operations work on. */
struct CtrlList {
  IdxVec<ControlNode *> *vec;
  int32_t *count;
  int step;                  // slots added when full: 512 building, 32 sub-nodes, 0 fixed
  ControlNode **freeChain;
};
extern CtrlList CtrlCurrent;
/* A zeroed vector lo..hi of node pointers in the project pool, where the reader puts a
 * super element's nodes, a super node's copies and a sum node's inputs: such a vector goes
 * with the pool, never on its own (the heap's free_v must not see it). */
IdxVec<ControlNode *> NewPoolNodeVector(int32_t lo, int32_t hi, const char *tag);
void UseBuildingList(void);
void UseElementList(ControlSuperElement *se);
void UseSuperNodeList(CtrlSup *d);
/* The node of number nr in the current list; null for an empty slot or a number outside
 * 1..count. */
ControlNode *CtrlNodeAt(int32_t nr);
/* The project is freed: the free chains forget their records, the building list is
 * current, mode 0. */
void ResetCtrlLists(void);

int32_t AddCtrlNode(const ControlNode *node);
/* 0 when copied; 1 with the ERROR "Could not get control " for an empty slot. */
int GetCtrlNode(ControlNode *out, int32_t nr);
void StoreCtrlNode(const ControlNode *node, int32_t nr);
/* A node's record to the free chain of the current list and its slot emptied. */
void FreeCtrlNode(int32_t nr);
/* The name rules; may turn name into "<none>". False when refused (a WARNING shown). */
bool CheckCtrlNodeName(char *name, const ControlNode *edited);
/* The kind data block of a new node of kind, filled with its defaults; null for none. */
void *NewCtrlKindData(int kind);

/* Chooser 225: which radio buttons are enabled and which is checked, for the number of
 * arrows into the cell, whether exactly one straight link piece touches it, and the mode. */
struct CtrlChooserPlan {
  bool enabled[CTRL_BUTTON_LAST - CTRL_BUTTON_FIRST + 1];
  int checked;
};
CtrlChooserPlan PlanCtrlChooser(int arrows, bool oneStraightLink, int mode);
enum { HELP_TOPIC_CTRL_CHOOSER = 1708 };
/* Exactly one of the four neighbours of the cell holds a straight piece 168..171. */
bool OneStraightLinkAt(int row, int col);

/* Set while a node dialog runs in mode 1 or 2 (the modeless super dialogs flash it). */
extern int CtrlNodeDialogOpen;

/* The node at the cursor cell defined: its kind, 35 super node or 36 sensor to go on, -1
 * when nothing was created. */
int CreateControlNode(void *parent);
/* Node nr of the current list edited through its kind's dialog; its kind. */
int ModifyControlNode(void *parent, int32_t nr);

#endif
