// ctrl-links: the control layer of the sketchpad as the building check sees it: the arrows
// that feed items and nodes, the sensor positions beside sensed items, the super nodes
// that bind their element's sensors to their zone, and the input counts of the nodes.
#ifndef NORVEL_CTRL_LINKS_H
#define NORVEL_CTRL_LINKS_H

#include <cstdint>

#include "heap.h"

struct ControlNode;

/* Sensed item types of a sensor's data. */
enum { SENSED_ZONE = 1, SENSED_PATH = 2, SENSED_JUNCTION = 3, SENSED_DUCT = 4, SENSED_EXPOSURE = 5 };

/* Link directions: 1 up, 2 right, 4 down, 8 left. */
enum { CTRL_UP = 1, CTRL_RIGHT = 2, CTRL_DOWN = 4, CTRL_LEFT = 8 };

/* Set while the building check rewires: multi-input nodes then collect their inputs. */
extern int CtrlCollectInputs;

/* Input of node target (current control list) from node source (0 clears); eastWest picks
 * input 1 of a two-input node, else input 2. A super node as source stands for its output
 * sub-node copy. 1 when the input was already set to another node (logged, kept). */
int SetNodeInput(int32_t target, int32_t source, int eastWest);
/* The control cell (row, col) of the current level: an arrow must point into a controllable
 * item or a node (whose input it feeds), a sensor position must stand beside the item its
 * sensor senses, a super node binds its element's zone sensors to the zone it stands in.
 * Nonzero when the cell is wrong (a problem entry at it). */
int CheckActuatorLink(int row, int col);
/* Every node and super node icon of every level: a node of at most two inputs must have as
 * many set as it takes, a super node every phantom sub-node bound. Problem entries at the
 * icons; nonzero when any. */
int CheckControlInputs(void);

/* Follows the link leaving (row, col) in dir: with number >= 0 its pieces take the number
 * and the target of its arrow is connected; with -1 the pieces are painted in the mark
 * colour (and an undefined node only this link reaches). At most one pass over the grid. */
void WalkLink(int dir, int row, int col, int32_t number);
/* Whether the undefined node at (tr, tc) is touched by no link but the one at (fr, fc). */
bool LoneUndefinedNode(int tr, int tc, int fr, int fc);
/* Carries number along every link leaving the node or sensor cell (row, col). */
void WireFromNode(int row, int col, int32_t number);
/* The item or node in (row, col) takes the link arriving from side (0: every arrow into
 * it) as its control reference or input. A cell whose item is not defined yet takes
 * nothing. */
void ConnectActuator(int side, int row, int col);
/* Every defined node and sensor of the current cells wired along its links. */
void LinkAllCtrlIcons(void);
/* Items lose their control references, building nodes (not super phantoms) their inputs. */
void ClearCtrlRefs(void);
/* Every node of nodes[1..count] loses its inputs. */
void ResetCtrlInputs(IdxVec<ControlNode *> &nodes, int32_t count);
/* Sensors of the building that sense item number of type (1 zone, 2 path, 3 junction or
 * terminal, 4 duct, 5 exposure) lose it (number 0, no target): the item is deleted. */
void UnbindSensors(int type, int32_t number);

/* Number of control link ends pointing into the cell. */
int CountCtrlLinksAt(int row, int col);

#endif
