// list-font-win32: the fixed-pitch 8-point "Courier New" font of the dialogs' column lists,
// made once per dialog and deleted with its window.
#ifndef NORVEL_LIST_FONT_WIN32_H
#define NORVEL_LIST_FONT_WIN32_H
#include <windows.h>

struct ListFont {
  HFONT font;
  void attach(HWND d, int id) {
    if (!font) {
      HDC dc = GetDC(d);
      int height = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
      ReleaseDC(d, dc);
      font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
    }
    SendDlgItemMessageA(d, id, WM_SETFONT, (WPARAM)font, TRUE);
  }
  void release() {
    if (font) DeleteObject(font);
    font = nullptr;
  }
};

#endif
