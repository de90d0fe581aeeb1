// msg-box-posix: message boxes where there are none: the text goes to standard error
// and every question is answered No.
#include <cstdio>

#include "msg-box.h"

void msgBoxShow(const char *caption, const char *text, MsgBoxIcon icon) {
  fputs(caption ? caption : "", stderr);
  fputs(text ? text : "", stderr);
  fflush(stderr);
}

int queryYesNo(const char *text) {
  fprintf(stderr, "QUESTION %s: no\n", text ? text : "");
  fflush(stderr);
  return 0;
}
