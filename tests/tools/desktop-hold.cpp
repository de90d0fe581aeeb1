// desktop-hold: holds the desktop of a wine server up for the editor's GUI tests. Wine draws
// every program's windows through one desktop process, which it starts for the first program
// that needs it and ends a moment after the last one has gone, so that each editor run of a
// test would start it anew; on a busy machine a program can then give up waiting for it and
// make no window at all. This program makes a window that is never shown (one that needs the
// display driver the desktop loads), writes the file named by its argument once the window
// is there, and stays until the server is ended. No window: status 1, no file.
#include <windows.h>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  HWND w = CreateWindowExA(0, "STATIC", "desktop-hold", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  if (!w) return 1;
  FILE *ready = fopen(argv[1], "wb");
  if (!ready) return 3;
  fclose(ready);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
