// prop-sheet: the frame every property sheet of the editor shares. A sheet is a list of
// page rows (template id, tab title, page procedure, the record the page edits, its page
// parameters, its help topic); prop-sheet-win32 turns the rows into the system's sheet
// with the settings below and runs it modally:
//   sheet: flags SHEET_FLAGS (callback, no Apply button, pages as an array, icon by id),
//          icon SHEET_ICON, start page 0, PropSheetCallback (does nothing, returns 0);
//   page:  flags PAGE_FLAGS (tab title, page callback), parameter the row's record,
//          PropPageCallback (1 for the create notification, else 0).
// The frame's own page procedure stands before every row's: it tells the test driver of
// the sheet (under the sheet's id) and of each page (under its template id) as they open,
// marks the sheet changed on every WM_COMMAND before the row's procedure sees it, and
// answers F1 with the row's help topic when the row gives one (help 0: the row's
// procedure answers WM_HELP itself).
//
// A sheet's opener (Windows):
//   const SheetPage pages[] = {{267, "Schedule", SchedulePageProc, &copy, &schedulePage},
//                              {112, "Filter", FilterPageProc, &copy, &filterPage}};
//   if (RunPropertySheet(owner, sheetId, "Duct Segment Properties", pages, 2) > 0) store(copy);
// A page procedure finds its row with SheetPageOf(page window) (row->record, row->params);
// its WM_INITDIALOG parameter is the system's page description, whose lParam is the record.
// RunPropertySheet answers 1 only when the sheet ended with OK (every created page took the
// apply), whatever the system's "changed" result says. A page whose work must be finished
// or undone after the sheet (filters it created or deleted) registers it with SheetAtEnd.
// Each template appears once in a sheet (a page finds its row by its template). The Win32
// calls are declared in editor-shell-win32.h.
#ifndef NORVEL_PROP_SHEET_H
#define NORVEL_PROP_SHEET_H
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
typedef DLGPROC SheetPageProc;
#else
typedef void *SheetPageProc;  // no windows natively: the rows' settings are still checked
#endif

enum {
  SHEET_FLAGS = 396,      // PSH_USECALLBACK | PSH_NOAPPLYNOW | PSH_PROPSHEETPAGE | PSH_USEICONID
  SHEET_ICON = 115,       // the program icon
  SHEET_START_PAGE = 0,
  PAGE_FLAGS = 136,       // PSP_USETITLE | PSP_USECALLBACK
  SHEET_MAX_PAGES = 12,
  PAGE_CREATE_NOTE = 2    // the page callback's create notification (PSPCB_CREATE)
};

/* One page of a sheet. */
struct SheetPage {
  int id;                 // dialog template
  const char *title;      // tab title
  SheetPageProc proc;
  void *record;           // the working copy the page edits (the page's parameter)
  const void *params;     // what a shared page procedure is parameterised by, or null
  int help;               // F1 topic, 0 when the procedure answers WM_HELP itself
};

/* The settings of one page as the system takes them. */
struct SheetPageSettings {
  uint32_t flags;
  int templateId;
  const char *title;
  void *record;
};
/* The settings of a sheet. */
struct SheetSettings {
  uint32_t flags;
  int icon, startPage, pageCount;
  const char *caption;
  SheetPageSettings pages[SHEET_MAX_PAGES];
};

/* A sheet's settings from count rows (everything zeroed first); 0 with pageCount 0 for no
 * page, more than SHEET_MAX_PAGES pages, or a row without template, title or procedure. */
int FillSheetSettings(SheetSettings *s, const char *caption, const SheetPage *pages, int count);

/* What the page callback answers for a notification: 1 for create, else 0. */
int PageCallbackAnswer(unsigned notification);

/* The row of count rows whose template is templateId; null for none. */
const SheetPage *FindSheetPageRow(const SheetPage *pages, int count, int templateId);

#endif
