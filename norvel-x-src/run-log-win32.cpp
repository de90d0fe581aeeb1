// run-log-win32: exclusive opening of an output file through the share mode: other
// writers are denied, readers allowed. The share check comes before the truncation. The held
// log's lines wait in a temporary file that goes at its close.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <windows.h>

#include "prj-file-util.h"
#include "run-log.h"

/* A symbolic link (a file's reparse point) at path is removed, so that the new file takes
 * its place instead of the link's target being written. */
static void removeLink(const char *path) {
  DWORD a = GetFileAttributesA(path);
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) && !(a & FILE_ATTRIBUTE_DIRECTORY))
    DeleteFileA(path);
}

/* A file with a second name elsewhere (a hard link of a link-based backup) is removed, so
 * that the other name keeps its bytes. A log another program writes is not shared for
 * deleting: it stays, and the open then fails as for any held log. */
static void removeHardLinked(const char *path) {
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  BY_HANDLE_FILE_INFORMATION info;
  const bool linked = GetFileInformationByHandle(h, &info) && info.nNumberOfLinks > 1;
  CloseHandle(h);
  if (linked) DeleteFileA(path);
}

FILE *open_exclusive_write(const char *path) {
  // A device name or a folder at the log's name is passed over as a held log is.
  if (existsNotRegular(path)) return nullptr;
  removeLink(path);
  removeHardLinked(path);
  return _fsopen(path, "w", _SH_DENYWR);
}

/* In the user's temporary folder (the C library's tmpfile would use the drive's root), gone
 * when closed, also when the process ends without closing it. */
FILE *open_temp_stream(void) {
  char dir[MAX_PATH + 1], path[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof dir, dir);
  if (n == 0 || n > sizeof dir || !GetTempFileNameA(dir, "nvx", 0, path)) return nullptr;
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DeleteFileA(path);
    return nullptr;
  }
  int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  FILE *f = _fdopen(fd, "w+b");
  if (!f) _close(fd);
  return f;
}
