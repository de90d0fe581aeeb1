// icon-placing: the sketchpad's placing commands 4001..4010, which put one icon at the
// cursor cell (from the icon popup menu, and from the Draw Icon menu and its keys once
// their rules allowed it): zone, ambient and phantom icons with their zone fill, a flow
// path after its position check, systems, supply and return points, source/sinks,
// exposures and annotations.
#ifndef NORVEL_ICON_PLACING_H
#define NORVEL_ICON_PLACING_H

enum { PLACE_FIRST = 4001, PLACE_LAST = 4010 };

/* Places the icon of command id at the cursor cell: 1 placed, 0 refused (a warning or the
 * annotation dialog cancelled), -1 when id is no placing command. The annotation is made
 * by the sketchpad port's annotation dialog (a new note whose number it puts into the
 * cell), with the floating status hidden around it; without one it is refused. */
int PlaceIconCommand(int id);

#endif
