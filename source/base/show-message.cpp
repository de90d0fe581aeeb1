// show-message: text assembly and caption choice of the editor's message box. The box is
// shown by the program's message function (the boxed one in the editor), so that the same
// code runs headless in tests; without one, by the message-box layer directly.
#include "show-message.h"

#include <cstdarg>
#include <cstring>

#include "error-trap.h"
#include "msg-box.h"

enum { SHOW_BUFFER = 256 };

int ShowMessage(int severity, ...) {
  if (severity < 0) return 0;
  if (severity > 2) severity = 2;  // a box is never FATAL: the caller decides what follows

  // One blank, the pieces, a newline: the newline and NUL always fit, so the pieces get
  // SHOW_BUFFER - 3 bytes.
  char text[SHOW_BUFFER];
  size_t len = 0;
  text[len++] = ' ';
  va_list ap;
  va_start(ap, severity);
  for (;;) {
    const char *piece = va_arg(ap, const char *);
    if (!piece || !piece[0]) break;
    size_t room = SHOW_BUFFER - 2 - len;
    size_t n = strlen(piece);
    if (n > room) n = room;
    memcpy(text + len, piece, n);
    len += n;
    if (len >= SHOW_BUFFER - 2) break;
  }
  va_end(ap);
  text[len++] = '\n';
  text[len] = '\0';

  const char *caption = errorSeverityName(severity);
  if (errMsgHook) {
    // The message function may ask "Terminate program" once the count it is given reaches
    // its limit; a box that is not an error report must never lead there.
    int notCounted = 0;
    errMsgHook(caption, text, &notCounted);
  } else {
    msgBoxShow(caption, text, msgBoxIconFor(caption));
  }
  return 1;  // OK, the only button
}
