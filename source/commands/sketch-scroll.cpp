// sketch-scroll: scroll bar arithmetic of the sketchpad and keeping the cursor in view.
#include "sketch-scroll.h"

#include "sketch-grid.h"
#include "sketch-port.h"

static int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int ScrollMaximum(int count, int visible) { return count - visible > 0 ? count - visible : 0; }

int ScrollChange(int request, int thumb, int pos, int visible, int count) {
  const int max = ScrollMaximum(count, visible);
  int change;
  switch (request) {
    case SCROLL_LINE_UP: change = -1; break;
    case SCROLL_LINE_DOWN: change = 1; break;
    // A page back goes at most to the first cell, as a page on goes at most to the last.
    case SCROLL_PAGE_UP: change = -visible > -pos ? -visible : -pos; break;
    case SCROLL_PAGE_DOWN: change = visible < count - pos - visible ? visible : count - pos - visible; break;
    case SCROLL_THUMB_POSITION: change = thumb - pos; break;
    default: change = 0;
  }
  return clampInt(change, -pos, max - pos);
}

int SketchScrollView(int horizontal, int request, int thumb) {
  SketchViewT &v = SketchView;
  int &origin = horizontal ? v.leftCol : v.topRow;
  int change = horizontal ? ScrollChange(request, thumb, v.leftCol, v.visCols, v.cols)
                          : ScrollChange(request, thumb, v.topRow, v.visRows, v.rows);
  origin += change;
  return change;
}

int CursorOutsideClient(int cursorView, int clientExtent, int cellSize) {
  return cursorView < 0 || clientExtent < cellSize * (cursorView + 1);
}

/* Scrolls one axis until the cursor lies inside; 1 when it scrolled. A scroll that does
 * not move the view (at either end) ends the loop. */
static int keepInView(int horizontal) {
  SketchViewT &v = SketchView;
  const int &origin = horizontal ? v.leftCol : v.topRow;
  const int &cursor = horizontal ? v.cursorCol : v.cursorRow;
  const int visible = horizontal ? v.visCols : v.visRows, count = horizontal ? v.cols : v.rows;
  const int max = ScrollMaximum(count, visible);
  int step = count > 0 ? (int)((float)visible / (float)count * (float)max * 0.75f) : 0;
  if (step < 1) step = 1;
  int scrolled = 0, way = 0;
  for (;;) {
    int target, now;
    if (cursor - origin > visible - 2) {
      now = 1;
      target = origin + step < max ? origin + step : max;
      if (target > cursor) target = cursor;  // a view of a cell or two: never past the cursor
    } else if (cursor - origin <= 0) {
      now = -1;
      target = origin - step > 0 ? origin - step : 0;
    } else {
      break;
    }
    // A view of one or two cells can hold no cursor between its first and second-to-last
    // cell: stop rather than swing back.
    if (way && now != way) break;
    way = now;
    int before = origin;
    sketchPort.scrollTo(horizontal, target);
    if (origin == before) break;
    scrolled = 1;
  }
  return scrolled;
}

int ScrollCursorIntoView(void) {
  SketchViewT &v = SketchView;
  v.cursorCol = clampInt(v.cursorCol, 1, v.cols - 2);
  v.cursorRow = clampInt(v.cursorRow, 1, v.rows - 2);
  int h = keepInView(1);
  int w = keepInView(0);
  return h || w;
}
