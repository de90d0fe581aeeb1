// wall-trace: the traces the drawing tools leave in the cell colours (Scolors) while the
// user draws, and what a closing click makes of them: a box outline, a wall or duct line
// step by step, the freehand loop of delete by region; committing a wall trace into wall
// pieces and a box or loop into selection marks (Sselect). Works on the current level's
// cells and the drawing state of draw-tools. A traced cell is one holding the draw-line
// colour; the cursor cell is the end the user moves.
#ifndef NORVEL_WALL_TRACE_H
#define NORVEL_WALL_TRACE_H

/* The wall piece whose directions are mask (ICON_UP | ICON_RIGHT | ...): line, corner, tee
 * or cross; 0 for fewer than two directions (no valid piece). */
int WallPieceForMask(int mask);

/* Repaints the outline of the box with corners (r0, c0) and (r1, c1) in the draw-line
 * colour (every other cell back to the background first): one cell paints nothing, one
 * row or column a line. */
void TraceBoxOutline(int r0, int c0, int r1, int c1);
/* One step of a wall (duct 0) or duct (duct 1) line from the previous cell (prevRow,
 * prevCol) to the cursor cell; a step back along the trace takes the paint off again.
 * Returns 0 when taken, 1 when refused (a duct crossing its own trace: beep, cursor back
 * to the previous cell). */
int TraceLineStep(int prevRow, int prevCol, int duct);
/* One step of the delete-by-region loop from the previous cell to the cursor cell (the
 * loop's start is DrawTool.regionRow/regionCol); 0 taken, 1 refused (beep, cursor back). */
int TraceRegionStep(int prevRow, int prevCol);
/* The closing click of the wall and box tools: 0 when the trace became walls, 1 when
 * refused ("Invalid wall position(s)", offending cells marked, trace kept). */
int CommitWallTrace(void);
/* The closing click of the delete tools: 0 when the outline became selection marks, 1
 * when refused ("Invalid selection"). */
int CommitSelectionOutline(void);

#endif
