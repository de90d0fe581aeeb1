// msg-box: the message boxes every report and question of the system goes through.
// Owns the placement rule (centred over the foreground window, kept inside the work
// area), the error-box callback and its "Terminate program" question. The boxes
// themselves are platform calls: msg-box-win32.cpp (CBT hook, MessageBoxA) and
// msg-box-posix.cpp (no boxes: text on standard error, questions answered No).
#ifndef NORVEL_MSG_BOX_H
#define NORVEL_MSG_BOX_H

#include <cstdint>

struct BoxRect {
  int left, top, right, bottom;  // screen pixels, right and bottom exclusive
};
struct BoxPlace {
  int x, y;  // top-left corner of the box, screen pixels
};

/* Where a box of width x height goes: centred over owner (integer halves truncated toward
 * zero), then pushed inside work (left/top edge first, else right/bottom edge). */
BoxPlace msgBoxPlace(BoxRect owner, int width, int height, BoxRect work);

/* The pixels a box's text control must be widened by so that none of its text is cut:
 * pixels (width x height, top row first) hold the text drawn unclipped from the control's
 * left edge on background; a column at controlWidth or beyond that holds any other colour
 * is text the control would cut. 0 when none does. */
int msgBoxInkOverrun(const uint32_t *pixels, int width, int height, uint32_t background, int controlWidth);

enum MsgBoxIcon { MSGBOX_INFORMATION, MSGBOX_WARNING, MSGBOX_ERROR };
/* Icon by the first letter of the caption: 'N' information, 'W' warning, else error. */
MsgBoxIcon msgBoxIconFor(const char *caption);

/* What "Terminate program" does when answered Yes: the editor installs ExitProgram, the
 * engine its finish routine; both are called with status 1 and do not return. Unset (or
 * returning) ends the process with status 1. */
typedef void (*MsgBoxTerminateHook)(int status);
extern MsgBoxTerminateHook msgBoxTerminate;

/* The message function a program installs as errMsgHook when it wants boxes: shows text
 * with the severity name as caption, then, once *count stands 10 or more above where the
 * user last declined, asks "Terminate program" (Yes: msgBoxTerminate(1); No: ask again
 * ten errors later). The count itself is never changed: the readers stop at a record
 * with errors by it, so clearing it would let the record through. */
void errorBoxCallback(const char *caption, const char *text, int *count);
/* The question step of errorBoxCallback, with the asking function given (for tests).
 * declinedAt holds the count at the last No (0 at first); a count below it was reset by
 * its owner since, and the ten are counted from 0 again. */
void errorBoxAsk(const int *count, int *declinedAt, int (*ask)(const char *text));
/* The same question over a count of the caller's own, which a No sets back to 0. */
void errorBoxFollowUp(int *count, int (*ask)(const char *text));

/* Platform side. */
/* A box owned by the foreground window with an OK button; returns when it is closed. */
void msgBoxShow(const char *caption, const char *text, MsgBoxIcon icon);
/* Yes/No box captioned "QUESTION"; 1 for Yes, else 0 (always 0 without boxes). */
int queryYesNo(const char *text);

#endif
