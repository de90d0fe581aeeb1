// sketch-scroll: view scrolling (not yet built: the view follows the cursor directly).
#include "sketch-scroll.h"

#include "sketch-grid.h"

int ScrollCursorIntoView(void) { return KeepCursorInView(); }
