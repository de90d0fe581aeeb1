// weather-sheet-win32: the "Weather and Wind Parameters" sheet on Windows (command 4029,
// F7): four page procedures that turn their messages into weather-sheet's rules, run on
// the property sheet frame; after the sheet the wind pressure display is computed again.
#include <windows.h>

#include "display-modes.h"
#include "editor-commands.h"
#include "editor-shell-win32.h"
#include "prop-sheet.h"
#include "sketch-port.h"
#include "sketch-status.h"
#include "weather-sheet.h"
#include "wind-pressures.h"

namespace {

INT_PTR pageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp, int page) {
  switch (msg) {
    case WM_INITDIALOG:
      if (page == DLG_WTH_WEATHER) fCenterDialog(GetParent(d), EditorWindows.main);
      WeatherPageOpen(d, page);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      if (code == EN_KILLFOCUS) WeatherPageField(d, page, id);
      else if (code == CBN_SELCHANGE) WeatherPageUnits(d, page, id);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
      if (h->code == PSN_SETACTIVE && page == DLG_WTH_WEATHER) {
        WeatherPageOpen(d, page);  // a pressure the Location page changed
      } else if (h->code == PSN_APPLY) {
        SetFocus(d);  // the field being edited is read first
        WeatherPageApply(d, page);
        SetWindowLongPtrA(d, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

#define PAGE_PROC(id) \
  INT_PTR CALLBACK page##id(HWND d, UINT m, WPARAM w, LPARAM l) { return pageProc(d, m, w, l, id); }
PAGE_PROC(154)
PAGE_PROC(155)
PAGE_PROC(156)
PAGE_PROC(157)

int cmdWeather(void *window, int, int) {
  WeatherSheetBegin();
  const SheetPage pages[] = {{154, "Weather", page154, &WeatherWork, nullptr, HELP_TOPIC_WTH_WEATHER},
                             {155, "Wind", page155, &WeatherWork, nullptr, HELP_TOPIC_WTH_WIND},
                             {156, "Location", page156, &WeatherWork, nullptr, HELP_TOPIC_WTH_LOCATION},
                             {157, "Wind Pressure Display", page157, &WeatherWork, nullptr, HELP_TOPIC_WTH_DISPLAY}};
  HideFloatingStatus();
  RunPropertySheet(static_cast<HWND>(window), 4029, "Weather and Wind Parameters", pages, 4);
  ShowFloatingStatus();
  SetProjectTitle(EditorWindows.main);
  if (SketchMode == MODE_WIND) {
    ComputeWindPressures(1);
    BuildSketchStatusText();
    SketchRepaint();
  }
  return 0;
}

}  // namespace

void InstallWeatherSheet(void) { SetCommandService(4029, cmdWeather); }
