// floating-status: popup state, publishing decision, lines and placement.
#include "floating-status.h"

#include <cstdio>
#include <cstring>

// Works out what the popup should do, show and where to sit, without touching a window or changing
// the state itself.
FloatingStatusState floatingStatus = {0, ""};

StatusAction StatusPublishAction(int optionOn, int popupExists, int popupVisible, int somethingToShow,
                                 const char *text) {
  // Once the caller has marked the popup hidden, further calls return STATUS_NOTHING.
  if (!optionOn) return popupExists && !floatingStatus.hidden ? STATUS_HIDE_FOR_GOOD : STATUS_NOTHING;
  if (!popupExists || floatingStatus.hidden) return STATUS_NOTHING;
  if (!somethingToShow) return STATUS_HIDE;
  if (popupVisible && strcmp(text, floatingStatus.text) == 0) return STATUS_REPAINT;
  return STATUS_SHOW;
}

int StatusTextLines(const char *text, char lines[][128], int maxLines) {
  int n = 0;
  const char *p = text;
  while (n < maxLines) {
    size_t len = strcspn(p, ";");
    snprintf(lines[n], 128, "%.*s", (int)(len < 127 ? len : 127), p);
    n++;
    // Tested after storing the piece, so an empty text gives one empty line and "a;" gives two
    // lines, the second empty.
    if (!p[len]) break;
    p += len + 1;
  }
  return n;
}

void FloatingStatusPlace(int x, int y, int w, int h, int right, int bottom, int *outX, int *outY) {
  *outX = x < right - w ? x : right - w;
  *outY = y < bottom - h ? y : bottom - h;
}
