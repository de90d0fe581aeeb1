// flow-arrow: the arrow character that shows on the sketch which way a flow, pressure
// difference or wind pressure of a path, duct segment or terminal points.
#ifndef NORVEL_FLOW_ARROW_H
#define NORVEL_FLOW_ARROW_H

/* The arrow for a value of the item with direction code code (1 and 3 up, 2 right, 4 and
 * 6 down, 5 left for a positive value; a negative value points the other way): '^', '>',
 * 'v' or '<', or 0 for a code without a direction. */
char FlowArrow(int code, double value);

#endif
