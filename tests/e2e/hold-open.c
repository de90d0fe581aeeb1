/* hold-open: another program holding a file open as most viewers do (fopen for reading:
 * shared for reading and writing, not for deleting), for results-held.sh and
 * tools/keep-faults-win.sh under Wine.
 *   hold-open FILE READY RELEASE   opens FILE, makes READY, and holds FILE until RELEASE
 *                                  exists (at most five minutes: a wine start on a busy machine
 *                                  can take most of one). */
#include <stdio.h>
#include <windows.h>

int main(int argc, char **argv) {
  if (argc != 4) return 1;
  FILE *held = fopen(argv[1], "r");
  if (!held) return 2;
  FILE *ready = fopen(argv[2], "w");
  if (!ready) return 3;
  fputs("held\n", ready);
  fclose(ready);
  for (int i = 0; i < 3000 && GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES; i++) Sleep(100);
  fclose(held);
  return 0;
}
