// text-codepage, Windows side: the ANSI code page through UTF-16 to UTF-8.
#include "text-codepage.h"

#include <windows.h>

int narrow_to_utf8(const char *in, char *out, int size) {
  if (!out || size <= 0) return -1;
  out[0] = '\0';
  if (!in) return -1;
  int wide = MultiByteToWideChar(CP_ACP, 0, in, -1, nullptr, 0);
  if (wide <= 0) return -1;
  wchar_t *w = new wchar_t[(size_t)wide];
  int ok = MultiByteToWideChar(CP_ACP, 0, in, -1, w, wide) > 0 &&
           WideCharToMultiByte(CP_UTF8, 0, w, -1, out, size, nullptr, nullptr) > 0;
  delete[] w;
  if (!ok) out[0] = '\0';
  return ok ? 0 : -1;
}
