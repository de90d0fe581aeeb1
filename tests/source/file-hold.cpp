// file-hold: the hold of one file against a rename (see the header).
#include "file-hold.h"

#include <cerrno>
#include <cstring>

#if defined(NV_RENAME_HOOK) && defined(__linux__)

namespace {
// The one path whose rename is refused, compared as exact text; while it is empty, renames go
// through to the C library. A second hold overwrites it, hence one hold at a time.
std::string heldPath;
}

extern "C" int __real_rename(const char *from, const char *to);
extern "C" int __wrap_rename(const char *from, const char *to) {
  if (!heldPath.empty() && from && heldPath == from) {
    errno = EACCES;
    return -1;
  }
  return __real_rename(from, to);
}

bool fileHoldAvailable() { return true; }
FileHold::FileHold(const std::string &path) {
  heldPath = path;
  armed = true;
}
void FileHold::release() {
  // Guarded by armed, so the destructor after an explicit release() cannot clear a path that a
  // later hold has set.
  if (armed) heldPath.clear();
  armed = false;
}

#elif defined(_WIN32)

bool fileHoldAvailable() { return true; }
FileHold::FileHold(const std::string &path) { held = fopen(path.c_str(), "rb"); }
void FileHold::release() {
  if (held) fclose(held);
  held = nullptr;
}

#else

bool fileHoldAvailable() { return false; }
FileHold::FileHold(const std::string &) {}
void FileHold::release() {}

#endif
