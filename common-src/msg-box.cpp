// msg-box: the portable half of the message boxes: placement arithmetic, icon choice and
// the error-box callback's count and "Terminate program" question.
#include "msg-box.h"

#include <cstddef>
#include <cstdlib>

MsgBoxTerminateHook msgBoxTerminate = nullptr;

/* One axis: centred start, then moved inside [lo, hi). */
static int placeAxis(int ownerLo, int ownerHi, int size, int lo, int hi) {
  int start = (ownerHi - ownerLo - size) / 2 + ownerLo;
  if (start < lo)
    start = lo;
  else if (start + size > hi)
    start = hi - size;
  return start;
}

BoxPlace msgBoxPlace(BoxRect owner, int width, int height, BoxRect work) {
  BoxPlace p;
  p.x = placeAxis(owner.left, owner.right, width, work.left, work.right);
  p.y = placeAxis(owner.top, owner.bottom, height, work.top, work.bottom);
  return p;
}

int msgBoxInkOverrun(const uint32_t *pixels, int width, int height, uint32_t background, int controlWidth) {
  if (!pixels || controlWidth < 0) return 0;
  for (int x = width - 1; x >= controlWidth; x--)
    for (int y = 0; y < height; y++)
      if ((pixels[(size_t)y * (size_t)width + (size_t)x] & 0xFFFFFF) != (background & 0xFFFFFF)) return x + 1 - controlWidth;
  return 0;
}

MsgBoxIcon msgBoxIconFor(const char *caption) {
  char first = caption ? caption[0] : '\0';
  if (first == 'N') return MSGBOX_INFORMATION;
  if (first == 'W') return MSGBOX_WARNING;
  return MSGBOX_ERROR;
}

void errorBoxFollowUp(int *count, int (*ask)(const char *text)) {
  if (!count || *count < 10) return;
  if (ask && ask("Terminate program")) {
    if (msgBoxTerminate) msgBoxTerminate(1);
    exit(1);
  }
  *count = 0;  // the user goes on: ask again after ten more errors
}

void errorBoxAsk(const int *count, int *declinedAt, int (*ask)(const char *text)) {
  if (!count || !declinedAt) return;
  if (*count < *declinedAt) *declinedAt = 0;  // reset since the last No
  if (*count - *declinedAt < 10) return;
  if (ask && ask("Terminate program")) {
    if (msgBoxTerminate) msgBoxTerminate(1);
    exit(1);
  }
  *declinedAt = *count;
}

void errorBoxCallback(const char *caption, const char *text, int *count) {
  static int declinedAt = 0;
  msgBoxShow(caption, text, msgBoxIconFor(caption));
  errorBoxAsk(count, &declinedAt, queryYesNo);
}
