// floating-status: the rules of the floating status popup, a small borderless window that
// follows the sketchpad's cursor and shows the status text one ";"-piece per line. Owns
// the popup's state (its text, hidden while a modal dialog is up) and the decisions of
// publishing a text and of placing the popup; the window itself is main-wnd-win32's and
// sketchpad-win32's.
#ifndef NORVEL_FLOATING_STATUS_H
#define NORVEL_FLOATING_STATUS_H

enum { STATUS_TEXT_MAX = 936, STATUS_LINES_MAX = 16 };

struct FloatingStatusState {
  int hidden;                        // hidden for a dialog: publishing leaves it alone
  char text[STATUS_TEXT_MAX];        // what the popup paints
};
extern FloatingStatusState floatingStatus;

/* What publishing a status text does to the popup. */
enum StatusAction {
  STATUS_NOTHING,      // no popup, or hidden for a dialog
  STATUS_HIDE_FOR_GOOD,  // the option is off: hide and mark hidden
  STATUS_HIDE,         // nothing to show at this cell
  STATUS_REPAINT,      // the same text is already on show
  STATUS_SHOW          // new text: take it, show without activating, repaint
};
StatusAction StatusPublishAction(int optionOn, int popupExists, int popupVisible, int somethingToShow,
                                 const char *text);

/* The pieces of a status text split at every ";" (at most STATUS_LINES_MAX, each cut to
 * lineSize - 1 characters); returns the count. */
int StatusTextLines(const char *text, char lines[][128], int maxLines);

/* Top-left corner of the popup of size w x h anchored at (x, y), kept inside the work area
 * (left, top, right, bottom) at its right and bottom. */
void FloatingStatusPlace(int x, int y, int w, int h, int right, int bottom, int *outX, int *outY);

#endif
