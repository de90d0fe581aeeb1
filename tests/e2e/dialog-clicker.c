/* dialog-clicker: test helper (Windows, run under Wine) that plays the user of the engine's
 * run-control dialog: it waits for the dialog titled TITLE, then either presses
 * "Start Simulation" once it is offered and "Close" after "Done." (mode run), or presses
 * "Close" as soon as Start is offered (mode close). Every message box the engine shows is
 * printed and answered (OK, or No to a question). Ends 0 when the dialog went away, 1 on
 * time-out.  Usage: dialog-clicker.exe TITLE SECONDS run|close */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { ID_CLOSE = 1, ID_START = 100, ID_STATUS = 107 };

static const char *wantedTitle;
static HWND dialog;

static BOOL CALLBACK visit(HWND w, LPARAM unused) {
  char cls[64], title[256];
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
  GetWindowTextA(w, title, sizeof title);
  if (strcmp(title, wantedTitle) == 0) {
    dialog = w;
  } else if (!strcmp(title, "NOTE") || !strcmp(title, "WARNING") || !strcmp(title, "ERROR") ||
             !strcmp(title, "FATAL") || !strcmp(title, "QUESTION")) {
    char text[1024] = "";
    GetDlgItemTextA(w, 0xFFFF, text, sizeof text);
    printf("box %s:%s\n", title, text);
    fflush(stdout);
    PostMessageA(w, WM_COMMAND, strcmp(title, "QUESTION") ? IDOK : IDNO, 0);
  }
  return TRUE;
}

static void press(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

int main(int argc, char **argv) {
  if (argc < 4) return 2;
  wantedTitle = argv[1];
  int limit = atoi(argv[2]) * 10;
  int closeEarly = strcmp(argv[3], "close") == 0;
  int seen = 0, started = 0, closing = 0;
  for (int tick = 0; tick < limit; tick++) {
    dialog = NULL;
    EnumWindows(visit, 0);
    if (!dialog) {
      if (seen) {
        printf("dialog gone\n");
        return 0;
      }
    } else {
      char status[256] = "";
      if (!seen) printf("dialog open\n");
      seen = 1;
      GetDlgItemTextA(dialog, ID_STATUS, status, sizeof status);
      if (!started && !closing && IsWindowEnabled(GetDlgItem(dialog, ID_START))) {
        printf("start offered: %s\n", status);
        if (closeEarly) {
          press(dialog, ID_CLOSE);
          closing = 1;
        } else {
          press(dialog, ID_START);
          started = 1;
        }
      } else if (started && !closing && strcmp(status, "Done.") == 0) {
        printf("done\n");
        press(dialog, ID_CLOSE);
        closing = 1;
      }
      fflush(stdout);
    }
    Sleep(100);
  }
  printf("time-out\n");
  return 1;
}
