// sketch-scroll: moving the sketchpad's view by its scroll bars and keeping the cursor
// cell in view.
#ifndef NORVEL_SKETCH_SCROLL_H
#define NORVEL_SKETCH_SCROLL_H

/* Clamps the cursor to the grid and scrolls the view (through the sketchpad's scroll
 * bars) until the cursor cell is inside it; 1 when it scrolled. */
int ScrollCursorIntoView(void);

#endif
