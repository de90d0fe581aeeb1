// vertical-path: whether a flow path icon may stand at a cell of the current level: on a
// straight wall line between two different zones, or on no wall at all over a cell of the
// level below that is neither a wall nor the same zone. Placing and pasting a path ask
// it; during the building check its refusals become problem entries instead of boxes.
#ifndef NORVEL_VERTICAL_PATH_H
#define NORVEL_VERTICAL_PATH_H

/* 1 when a path at (row, col) of the current level is refused (a WARNING box, a beep for a
 * wall corner, tee or end, or a problem entry while BuildingCheckActive), 0 when it is
 * acceptable. */
int CheckVerticalPath(int row, int col);

#endif
