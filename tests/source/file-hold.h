// file-hold: another program holding a file open so that it cannot be renamed, as a viewer
// holds a result file under Windows. Windows: the file opened for reading as most programs
// open it (shared for reading and writing, not for deleting), which refuses a rename of
// it. Linux: an open file never stops a rename there, so the test program is linked with
// the C library's rename wrapped (-Wl,--wrap=rename) and a rename of the held path fails
// with EACCES, the reason Windows gives. Elsewhere no hold is possible (available() false).
#ifndef NORVEL_TEST_FILE_HOLD_H
#define NORVEL_TEST_FILE_HOLD_H

#include <cstdio>
#include <string>

bool fileHoldAvailable();

/* Holds path for the life of the object (one hold at a time). */
class FileHold {
public:
  explicit FileHold(const std::string &path);
  ~FileHold() { release(); }
  void release();

private:
  FILE *held = nullptr;
  bool armed = false;
};

#endif
