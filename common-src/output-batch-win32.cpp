// output-batch (Win32 side): entries and their stamps by their handle's file information (a
// reparse point not followed), the name limit of a path, the commit record made with
// CREATE_NEW and flushed with FlushFileBuffers (a folder cannot be flushed there; MoveFileEx
// writes through).
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "output-batch.h"

namespace {
// The later of the two separators wins, and a null from strrchr loses to a found one. The
// separator is kept, so "out\a.txt" gives "out\" and "\a.txt" gives the root "\". "C:a.txt" has no
// separator and gives "C:.", the current folder of that drive.
std::string folderPart(const char *path) {
  const char *a = strrchr(path, '/'), *b = strrchr(path, '\\');
  const char *sep = a > b ? a : b;
  if (!sep && path[0] && path[1] == ':') return std::string(path, 2) + ".";
  return sep ? std::string(path, (size_t)(sep - path) + 1) : std::string(".");
}

// Folds Win32 codes into the errno values callers read after a failure; a code not listed becomes
// EIO.
int windowsErrno(DWORD e) {
  return e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION ? EACCES
         : e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS    ? EEXIST
         : e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL    ? ENOSPC
         : e == ERROR_PATH_NOT_FOUND                              ? ENOENT
                                                                  : EIO;
}
}  // namespace

// Returns 0 with id filled, or 1 with id untouched. A junction is followed here, so two paths to
// the same folder yield the same pair.
int folderIdentity(const char *path, FileIdentity *id) {
  if (!path) return 1;
  // Backup semantics is what lets CreateFile open a folder; access 0 asks for attributes only, and
  // full sharing keeps other users of the folder undisturbed.
  HANDLE h = CreateFileA(folderPart(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
  id->volume = info.dwVolumeSerialNumber;
  id->index = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
  return 0;
}

// id and stamp are written only once the entry proves to be on disk; after ENTRY_NONE, or an
// ENTRY_OTHER from a failed open, they hold what the caller put there.
int entryStamp(const char *path, FileIdentity *id, FileStamp *stamp) {
  if (!path) return ENTRY_NONE;
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    // Only a missing name counts as absent: an entry that is locked or denied still occupies its
    // name.
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ENTRY_NONE : ENTRY_OTHER;
  }
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(h, &info);
  DWORD type = GetFileType(h);
  CloseHandle(h);
  if (!known || type != FILE_TYPE_DISK) return ENTRY_OTHER;
  id->volume = info.dwVolumeSerialNumber;
  id->index = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
  stamp->size = ((uint64_t)info.nFileSizeHigh << 32) | info.nFileSizeLow;
  // FILETIME counts 100 ns steps from 1601: the stamp counts from 1970, as POSIX does.
  const int64_t steps = (int64_t)(((uint64_t)info.ftLastWriteTime.dwHighDateTime << 32) |
                                  info.ftLastWriteTime.dwLowDateTime) - 116444736000000000LL;
  // Rounds down, so nanos is never negative: steps = -1 gives seconds -1 and nanos 999999900.
  stamp->seconds = steps >= 0 ? steps / 10000000 : -((-steps + 9999999) / 10000000);
  stamp->nanos = (uint32_t)((steps - stamp->seconds * 10000000) * 100);
  // Tested before the folder bit, since a junction carries both.
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ENTRY_LINK;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? ENTRY_OTHER : ENTRY_FILE;
}

int outputNameFits(const char *path) {
  if (!path) return 0;
  const char *a = strrchr(path, '/'), *b = strrchr(path, '\\');
  const char *sep = a > b ? a : b;
  // The ANSI calls take a whole path of fewer than MAX_PATH characters.
  return strlen(sep ? sep + 1 : path) <= 255 && strlen(path) < MAX_PATH ? 1 : 0;
}

int commitRecordWrite(const char *path, const std::string &text, int flush) {
  // Written whole under its work name, then moved to its own without replacing anything: a
  // record at its name is always whole.
  const std::string work = std::string(path) + ".tmp";
  HANDLE h = CreateFileA(work.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Returns without deleting: a work file that already exists was not made by this call.
  if (h == INVALID_HANDLE_VALUE) {
    errno = windowsErrno(GetLastError());
    return 1;
  }
  DWORD written = 0;
  BOOL ok = WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr) && written == (DWORD)text.size();
  if (ok && flush) ok = FlushFileBuffers(h);
  // Saved before CloseHandle, which may overwrite the last error.
  DWORD e = ok ? 0 : GetLastError();
  if (!CloseHandle(h) && ok) ok = FALSE, e = GetLastError();
  // The handle was opened without sharing, so it must be closed before the move. An existing
  // record makes the move fail.
  if (ok && !MoveFileExA(work.c_str(), path, MOVEFILE_WRITE_THROUGH)) ok = FALSE, e = GetLastError();
  if (ok) return 0;
  DeleteFileA(work.c_str());
  errno = windowsErrno(e);
  return 1;
}

// Returns 0 with the text, 1 with errno set, or 2 when the name holds something other than a plain
// disk file.
int commitRecordRead(const char *path, std::string *text) {
  text->clear();
  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    errno = windowsErrno(GetLastError());
    return 1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) || GetFileType(h) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    CloseHandle(h);
    return 2;
  }
  char block[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, block, sizeof block, &got, nullptr)) {
      errno = windowsErrno(GetLastError());
      CloseHandle(h);
      return 1;
    }
    if (got == 0) break;
    text->append(block, got);
    // Checked after each append, so full blocks stop at 1056768 bytes, still with result 0; the
    // excess length is the only sign.
    if (text->size() > (1u << 20)) break;
  }
  CloseHandle(h);
  return 0;
}
