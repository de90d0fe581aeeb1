// item-links: the ties between placed items and the drawing. A path's zones, a duct
// segment's end junctions and a junction's zone and downward segment all follow from the
// cells around the item's icon on the current level (and the same cell on the level
// below); these are derived here, once, for every caller: the level relinking before a save
// and after a level paste, the clipboard paste and the item editors.
#ifndef NORVEL_ITEM_LINKS_H
#define NORVEL_ITEM_LINKS_H
#include <cstdint>

struct DuctSegment;
struct FlowPath;
struct Junction;
struct Zone;

/* The zone a Zones value names: -1 the ambient, below 1 none, else the listed zone. */
Zone *ZoneOfNumber(int32_t z);
/* The zone a point item (a supply or return point, a source/sink) at (row, col) of the
 * current level stands in: a zone's number gives the zone, anything else none (the
 * ambient too: the reader refuses a source/sink or point of zone -1). */
Zone *RoomOfCell(int row, int col);

/* From-zone and to-zone of path p standing at (row, col) of the current level, by its
 * direction code: 1 below to above, 2 left to right, 3 the level below to this cell, 4-6
 * the same reversed; any other code: none. A drawing that puts one zone on both sides (a
 * path in a phantom zone over its own room, a wall between two cells of one room, the
 * ambient on both sides) would make a path the reader refuses: the path then keeps the
 * zones it had (none when those broke the rule too) and the result is 1; else 0. */
int SetPathZones(FlowPath *p, int row, int col);

/* A path's direction code from the wall at (row, col): a horizontal wall line 1 (4 with the
 * ambient above), a vertical one 2 (5 with the ambient to the right), no wall 3 (6 in the
 * ambient): positive flow enters the building. */
int PathDirectionAt(int row, int col);
/* A fan path's icon by its direction code (30 for 1 and 3, 28 for 2, 31 for 4 and 6, 29 for
 * 5), and its element's icon with it (a code outside 1..6 gives the element the path's
 * icon); other paths keep theirs. */
void SetPathIconKind(FlowPath *p);

/* A terminal's direction code at (row, col) by its icon: 162 faces the duct that joins it
 * (DuctJoinsFrom; 4 from above, 5 from the right, 1 from below, else 2), 163 is 6, 164 is
 * 3; any other icon 0. A duct line that only passes beside the cell is not its duct. */
int JunctionDirection(int icon, int row, int col);
/* The same as the building check derives it for every terminal: 162 tries the sides in
 * the order above, below, right, left and keeps held when no duct joins it; any icon
 * other than 162..164 keeps held. */
int CheckedTerminalDirection(int icon, int row, int col, int held);

/* Segment n standing at (row, col): codes 1, 2, 4, 5 put the segment icon into the cell,
 * spread n along its line and take its end junctions from the line's two ends (none for an
 * end that reaches no junction or terminal: an open end); 3 and 6 take the junctions of
 * this cell and the one below. Returns the to-junction, else the from-junction (null when
 * neither). The drawing tools use it: what the user just drew is what the segment joins. */
Junction *SetDuctIcon(int32_t n, int row, int col);
/* The same for the relinking of a level (before every save, after a level paste): the cells
 * are set as SetDuctIcon sets them, but a segment's end moves only from no junction (a new or
 * pasted segment, a freed junction) to the drawn one. An open end in the drawing leaves the
 * end as it is, and where the drawing ends the line at another junction or terminal than
 * the segment's the segment keeps its own and a NOTE names the segment, its cell, the drawn
 * and the kept ends; 1 then, else 0. So a save never moves a segment to another junction
 * nor leaves a junction without the segments it had. */
int RelinkDuctSegment(int32_t n, int row, int col);

/* A segment that runs between a level and the one below (codes 3 and 6). */
bool DuctBetweenLevels(const DuctSegment *d);

/* Junction or terminal n standing at (row, col): its zone from the cell (a terminal in the
 * ambient is type 3, in a zone type 1 without wind settings), its downward segment tied
 * again (RelinkDuctSegment); a segment along the line that does not end at it is replaced by one that does; a
 * terminal's duct area from its duct (0.0314 m2 without one). */
void RelinkJunction(int32_t n, int row, int col);
/* A segment's flow area (m2) by its duct element: the orifice area of dct_plr, else the
 * duct shape's area; 0 without a duct element. */
float DuctFlowArea(const DuctSegment *d);

#endif
