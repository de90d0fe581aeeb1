// ctrl-links: the control layer of the sketchpad as the building check sees it: the arrows
// that feed items and nodes, the sensor positions beside sensed items, the super nodes
// that bind their element's sensors to their zone, and the input counts of the nodes.
#ifndef NORVEL_CTRL_LINKS_H
#define NORVEL_CTRL_LINKS_H

#include <cstdint>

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

#endif
