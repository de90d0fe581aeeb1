// ctrl-draw: drawing and deleting on the control layer of the sketchpad: the link trace and
// the laying of a link (TrackCtrlLink, PlaceCtrlLink, declared with the sketch services),
// the deletion of links, nodes and phantoms at the cursor cell, and the deletion of a whole
// control network over every level.
#ifndef NORVEL_CTRL_DRAW_H
#define NORVEL_CTRL_DRAW_H

#include <cstdint>

/* Deletes the node or link at the cursor cell, asking first with ask: 0 deleted, 1 not. */
int DeleteCtrlIcon(int ask);
/* The node at the cursor cell and its links (undefined or deleted, asked with ask). */
void DeleteCtrlNode(int ask);
/* Marks the links leaving the node cell (and with incoming those pointing into it), then
 * the node cell. */
void MarkNodeLinks(int row, int col, int incoming, int ask);
/* Marks the link through the piece at (row, col): 1 marked, 0 at a crossing (a beep). */
int MarkLinkAt(int row, int col, int redraw);
/* The marked cells undefined (0) or deleted (1): inputs and references they fed cleared,
 * nodes freed. */
void RemoveMarkedLinks(int del);
/* The phantoms of node nr undefined on every level: 1 when the user declined. */
int UndefinePhantoms(int32_t nr, int ask);
/* The control network at the cursor cell deleted over every level it reaches through
 * phantoms (asked once each: phantoms of a deleted node, nodes of a deleted phantom). */
void DeleteCtrlNetwork(void);

/* Control-link drawing: a link is laid along the traced cells (0 placed, 1 refused with a
 * warning); one step of the link trace. */
int PlaceCtrlLink(int startRow, int startCol, int endRow, int endCol);
void TrackCtrlLink(int prevCol, int prevRow);

#endif
