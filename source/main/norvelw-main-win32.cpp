// norvelw-main: the entry of NORVELW3.exe; everything else is in the editor library.
#include "editor-shell-win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // The project is the first argument after the program's own path.
  return NorvelWMain(instance, __argc > 1 ? __argv[1] : nullptr, show);
}
