// sketch-scroll: moving the sketchpad's view by its scroll bars and keeping the cursor
// cell in view. The arithmetic is portable; the window installs the hook through which a
// scroll request reaches its scroll bar handler.
#ifndef NORVEL_SKETCH_SCROLL_H
#define NORVEL_SKETCH_SCROLL_H

/* Scroll bar requests, numbered as the Windows codes SB_LINEUP .. SB_THUMBTRACK. */
enum ScrollRequest {
  SCROLL_LINE_UP = 0, SCROLL_LINE_DOWN = 1, SCROLL_PAGE_UP = 2, SCROLL_PAGE_DOWN = 3,
  SCROLL_THUMB_POSITION = 4, SCROLL_THUMB_TRACK = 5
};

/* The range maximum of a bar: max(0, count - visible). */
int ScrollMaximum(int count, int visible);

/* The change in cells a request asks of a bar at position pos over count cells of which
 * visible show: a line 1, a page the visible count (never past either end), the thumb
 * position minus pos, anything else 0; clamped to -pos .. maximum - pos. */
int ScrollChange(int request, int thumb, int pos, int visible, int count);

/* Moves SketchView's left column (horizontal) or top row by the request; returns the
 * change made (0 when the view stays). */
int SketchScrollView(int horizontal, int request, int thumb);

/* 1 when the cursor cell lies outside the client extent (pixels) along one axis: its view
 * column (row) below 0 or its far edge past the extent. */
int CursorOutsideClient(int cursorView, int clientExtent, int cellSize);

/* Clamps the cursor to the drawable cells and scrolls the view (through the sketchpad
 * port's scroll bar message; without it the view is moved directly), a quarter less than the
 * visible share of the bar at a time, until the cursor cell lies between the first and
 * the second-to-last visible column and row; 1 when it scrolled. */
int ScrollCursorIntoView(void);

#endif
