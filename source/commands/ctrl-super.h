// ctrl-super: control super elements as the editor keeps them: their sketch on the super
// sketchpad (58 x 66 cells that stand in for the building's arrays while an element or a
// super node is shown), packing an element's sub-nodes to the icons of its sketch, its
// check, new elements, and the super node pass of the building check.
#ifndef NORVEL_CTRL_SUPER_H
#define NORVEL_CTRL_SUPER_H

#include "ports.h"

#include <cstdint>

struct ControlSuperElement;
struct ControlNode;

enum { SUPER_ROWS = 58, SUPER_COLS = 66, SE_DEFINED = 0x01, SE_SENSORS = 0x02 };
/* Help topics of dialogs 256 "Control Super Elements" and 259 "Super Node". */
enum { HELP_TOPIC_SUPER_ELEMENTS = 1712, HELP_TOPIC_SUPER_NODE = 1713 };

/* The building's arrays, size and cursor kept while the super sketchpad is up. */
struct SuperPadSave {
  int active;
  int rows, cols, cursorRow, cursorCol, cellSize;
};
extern SuperPadSave SuperPad;
/* The current level stored, the arrays made 58 x 66 and emptied, the cursor at (1, 1). */
void EnterSuperArrays(void);
/* The building's arrays again, the level below and the current level loaded (which
 * rewires their links), the cursor back. Nothing when the pad is not up. */
void LeaveSuperArrays(void);

/* The element's sub-nodes renumbered 1.. in the order of the icons of its sketch that
 * carry them (each node once, however many icons carry it); icons take the new numbers;
 * nodes no icon carries drop out. */
void PackSuperElement(ControlSuperElement *se);
/* 0 when the element is defined (every node icon numbered, inputs complete, an output
 * sub-node with a name); messages only with show. Sets or clears flag bit 0. */
int CheckSuperElement(ControlSuperElement *se, int show);
/* A new element "SE_n" with an empty sketch, in the name-sorted list. */
ControlSuperElement *NewCtrlSuperElement(int first);

/* The building check's super node pass: every super node's copies wired from its
 * element's sketch (multi-input copies collect with collect set). */
void RelinkSuperNodes(int collect);
/* The building check's element pass: each element packed, its sub-nodes' inputs reset and
 * wired from its sketch, sequenced when defined. */
void RelinkSuperElements(void);



#include <string>
#include <vector>

struct CtrlSup;

/* What the window side does around the super sketchpad: its menu and accelerators
 * ("NORVELW_DISABLED", "NORVELW_DISABLED_2" for an element in use) and toolbar on entering,
 * "NORVELW" and every toolbar group on leaving; the view refreshed; the modeless super
 * dialogs destroyed. Null members (the tests): nothing. */
struct SuperPadPort {
  void (*menus)(int enter, int elementInUse, int linkTool) = portNone;
  void (*closeDialogs)(void) = portNone;
  void (*refresh)(void) = portNone;
};
extern SuperPadPort superPadPort;

/* Enters (the building's level stored, 58 x 66 cells, row 0 labelled "Super Node
 * SketchPad") or leaves the super sketchpad (the building's cells loaded again); menus:
 * the window side's menus and toolbar too. */
void SuperNodeSketchMode(int enter, int menus, int linkTool);
/* Row 0's label "Super Element: <name>" or "Super Node: <name>". */
void ShowSketchLabel(int superNode, const char *name);

/* ---- element mode (command 257, dialog 256) ---- */
extern ControlSuperElement *ShownElement;
/* 257: enters the element mode (mode 2, the first element shown, a new "SE_1" when there
 * is none) and answers 1, or leaves it as OK does and answers 0. */
int SuperElementsCommand(void);
/* The element's list current, its sketch in the cells, its input and output icons. */
void ShowElement(ControlSuperElement *se);
/* The shown element's description taken and its cells stored into its sketch, then
 * checked silently (flag bit 0). */
void SaveShownElement(const char *description);
/* The element's sub-nodes named other than "<none>" (with withNone only those that take
 * an input), " <none>" first with withNone, " <required>" first with required and no
 * current; the current's row selected (*selected); returns current when listed. */
ControlNode *FillSubNodeCombo(ControlSuperElement *se, ControlNode *current, int withNone, int required,
                              std::vector<std::string> &rows, int *selected);
/* The sub-node named name (null for " <none>" and " <required>") made the element's input
 * or output: 1 refused with "Input and Output subnodes must be different.". */
int SetElementEnd(ControlSuperElement *se, const char *name, int input);

/* ---- super nodes (dialog 259) ---- */
struct SuperNodeEdit {
  int active;        // dialog 259 is up
  int32_t nr;        // the super node (0 while choosing an element)
  int row, col;      // its cell on the building level
  ControlSuperElement *se;
  int created;       // made by Create Super Node in this dialog
};
extern SuperNodeEdit SuperNodeState;
/* A new super node at the building cell (row, col): mode 2, the super sketchpad, the first
 * element shown. 0 when no element exists (nothing happens). */
int BeginNewSuperNode(int row, int col);
/* The element chosen for the new super node: its list current, inputs reset, shown. */
void ChooseSuperNodeElement(ControlSuperElement *se);
/* "Create Super Node": the super node and a copy of each of the element's nodes in the
 * building list, the copies wired from the element's sketch. Its number. */
int32_t CreateSuperNode(const char *name);
/* An existing super node shown: mode 1, its copies current, its element's sketch. */
int BeginExistingSuperNode(int32_t nr);
int CheckPhantomsSet(CtrlSup *d, int show);
/* 1 accepted, 0 refused (a WARNING). */
int CheckSuperNodeName(const char *name, const ControlNode *self);
/* OK (ok 1) or Cancel of dialog 259: 1 when the dialog stays open, else the super mode is
 * left and 0. */
int FinishSuperNode(int ok, const char *name, const char *description);
/* Whatever super mode is up left as OK leaves it (a save while a super dialog is open). */
void FinishSuperEditing(void);
#endif
