// duct-draw: duct lines on the sketchpad: a duct tool drag turned into line pieces,
// corners, crossings, junctions and terminals (checked whole first, written only when no
// cell is refused); undefined lines, junction and terminal icons deleted at the cursor;
// and a whole duct network deleted with everything defined on it, across levels.
#ifndef NORVEL_DUCT_DRAW_H
#define NORVEL_DUCT_DRAW_H

#include <vector>

struct Level;

/* The icon a plain cell takes for the mask of its marked neighbours (1 up, 2 right, 4 down,
 * 8 left): a terminal 162 for none or one, pieces for two, the crossing 151 for four; 0
 * (not allowed) for three. */
int DuctPieceFor(int mask);

/* (BeginDuctDraw and EndDuctDraw are declared in sketch-services.h.) EndDuctDraw: the cells
 * marked in the colour layer become duct icons (0), or, when any cell is refused (an icon
 * or a wall in the way, a defined junction, a segment icon, a run along an existing
 * connection, a three-way branch), each refused cell is shown, the beep sounds and nothing
 * changes (1). */

/* Deleting the undefined duct line, junction or terminal icon at the cursor: 0 deleted, 1
 * refused or declined. ask 1 asks "Delete the duct indicated?" first. */
int DeleteDuctIcon(int ask);
/* 0 when the cursor cell's line may go (marked in the trace colour up to its ends); 1 a
 * defined junction at an end, 2 more than one defined segment beside it (each with its
 * WARNING), 1 after the beep for more than two neighbours. */
int CheckDuctDeletion(int ask);
/* Removes the cells marked in the trace colour; the line through a junction that became a
 * line piece carries one number again. */
int RemoveMarkedDucts(void);

/* A cell of a level, a work item of the network deletion. */
struct DuctSketchPoint {
  Level *level;
  int row, col;
};
struct DuctPointLists {
  std::vector<DuctSketchPoint> down, up;
};
/* The network through the point cleared on its level (made current), every segment and
 * junction on it freed; the cells where it goes on to the level below and above. */
DuctPointLists ClearDuctNetworkOnLevel(const DuctSketchPoint &p);
/* The network at the cursor cell cleared on every level it reaches. */
void DeleteDuctNetwork(void);

/* Duct drawing: the start snaps to the duct grid; the end turns the trace into duct
 * pieces (0 success, nonzero refused). */
void BeginDuctDraw(void);
int EndDuctDraw(void);

#endif
