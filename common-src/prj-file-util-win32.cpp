// prj-file-util (Win32 side): file identity by volume serial and file index, replacement
// with MoveFileEx (rename does not replace an existing file on Windows).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "prj-file-util.h"

/* Volume serial and file index of an existing file; 0 when it cannot be opened. */
static int fileIdentity(const char *path, BY_HANDLE_FILE_INFORMATION *info) {
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BOOL ok = GetFileInformationByHandle(h, info);
  CloseHandle(h);
  return ok != 0;
}

int sameFile(const char *a, const char *b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!a || !b || !fileIdentity(a, &ia) || !fileIdentity(b, &ib)) return 0;
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

int fileReplace(const char *source, const char *target) {
  if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  // The reason for the caller's message, as the C library would give it.
  DWORD e = GetLastError();
  errno = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_WRITE_PROTECT ? EACCES
          : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND                           ? ENOENT
          : e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL                               ? ENOSPC
                                                                                              : EIO;
  return 1;
}

int fileMoveAside(const char *path, const char *aside) {
  // Never over anything: a file a second actor put at the aside name is theirs.
  if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) return 0;
  DWORD e = GetLastError();
  errno = e == ERROR_ALREADY_EXISTS || e == ERROR_FILE_EXISTS                             ? EEXIST
          : e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_WRITE_PROTECT ? EACCES
          : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND                           ? ENOENT
          : e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL                               ? ENOSPC
                                                                                              : EIO;
  return 1;
}

int fileHeldOpen(const char *path) {
  if (!path) return 0;
  // Opened as a rename over it needs: with delete access, sharing everything. A program that
  // opened the file without delete sharing (as fopen does) refuses it.
  HANDLE h = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return 0;
  }
  DWORD e = GetLastError();
  return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION ? 1 : 0;
}

int entryIdentity(const char *path, FileIdentity *id) {
  if (!path) return ENTRY_NONE;
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? ENTRY_NONE : ENTRY_OTHER;
  }
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(h, &info);
  DWORD type = GetFileType(h);
  CloseHandle(h);
  if (!known || type != FILE_TYPE_DISK) return ENTRY_OTHER;
  id->volume = info.dwVolumeSerialNumber;
  id->index = ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ENTRY_LINK;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? ENTRY_OTHER : ENTRY_FILE;
}

int existsNotRegular(const char *path) {
  if (!path) return 0;
  // A device name ("NUL", "CON", "COM1", "\\.\...") is no file on any folder.
  HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  DWORD type = GetFileType(h);
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (type != FILE_TYPE_DISK) return 1;
  return known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int fileCreateNew(const char *path) {
  HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  return CloseHandle(h) == 0;
}

FILE *openNewWorkFile(const char *temp, const char *mode) {
  DWORD attributes = GetFileAttributesA(temp);
  if (attributes != INVALID_FILE_ATTRIBUTES || existsNotRegular(temp)) {
    // A stale work file or a link planted in its place goes (DeleteFile removes a link
    // itself); a device or a folder of that name is someone else's.
    if (existsNotRegular(temp) || (attributes & FILE_ATTRIBUTE_DIRECTORY) || !DeleteFileA(temp)) {
      errno = EEXIST;
      return nullptr;
    }
  }
  return createWorkFile(temp, mode);
}

FILE *createWorkFile(const char *temp, const char *mode) {
  // Readable while it is written, as a file fopen made is (a run's progress log is followed).
  HANDLE h = CreateFileA(temp, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    errno = e == ERROR_ACCESS_DENIED ? EACCES : e == ERROR_PATH_NOT_FOUND ? ENOENT : e == ERROR_DISK_FULL ? ENOSPC : EEXIST;
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info))
    workFileNoteMade(temp, FileIdentity{info.dwVolumeSerialNumber,
                                        ((uint64_t)info.nFileIndexHigh << 32) | info.nFileIndexLow});
  const bool binary = strchr(mode, 'b') != nullptr;
  int fd = _open_osfhandle((intptr_t)h, _O_WRONLY | (binary ? _O_BINARY : _O_TEXT));
  if (fd < 0) {
    CloseHandle(h);
    DeleteFileA(temp);
    errno = EMFILE;
    return nullptr;
  }
  FILE *f = _fdopen(fd, binary ? "wb" : "w");
  if (!f) {
    _close(fd);
    DeleteFileA(temp);
    errno = EMFILE;
  }
  return f;
}

int removeWorkFile(const char *temp) {
  if (!temp) return 1;
  DWORD attributes = GetFileAttributesA(temp);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 1;
  if (existsNotRegular(temp) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 1;   // a device name
  if (!DeleteFileA(temp)) {   // a link goes itself, never what it names
    // The reason for the caller's message (a file another program holds open: access denied).
    DWORD e = GetLastError();
    errno = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_WRITE_PROTECT ? EACCES
            : e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND                           ? ENOENT
                                                                                                : EIO;
    return 1;
  }
  workFileNoteGone(temp);
  return 0;
}
