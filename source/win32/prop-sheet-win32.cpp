// prop-sheet-win32: the system's property sheet run from the frame's page rows
// (prop-sheet.h): settings, the two callbacks, and the procedure standing before every
// page's own.
#include "editor-shell-win32.h"
#include "prop-sheet.h"

namespace {
/* The sheet being run; a sheet opened from a page of another stacks on it. */
struct ActiveSheet {
  int id;
  const SheetPage *pages;
  int count;
  // Null until the first page receives WM_INITDIALOG, which is where the sheet's window becomes
  // known.
  HWND window;
  // Both are set from the pages' notifications; the run counts as OK only with applied set and
  // reset clear.
  int applied, reset;
  // Restored when this sheet ends. The entries are locals of nested runSheet calls, so the list
  // needs no freeing.
  ActiveSheet *outer;
  struct AtEnd {
    void (*fn)(void *ctx, int ok);
    void *ctx;
  } atEnd[SHEET_MAX_PAGES * 2];
  int atEndCount;
};
ActiveSheet *active = nullptr;
// Window property under which a page keeps the pointer to its SheetPage row.
const char PageProp[] = "NorvelSheetPage";

// Stands between the system and each page's own procedure. At WM_INITDIALOG it finds the page's
// row and ties it to the window; afterwards it gets the row from the window, does the work common
// to all pages and passes the message on.
INT_PTR CALLBACK framePageProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const PROPSHEETPAGEA *psp = reinterpret_cast<const PROPSHEETPAGEA *>(lp);
    // pszTemplate holds a number made by MAKEINTRESOURCE, not a string, so casting it back gives
    // the id to look up. The search covers all rows the sheet may hold, so pages added later are
    // found too.
    const SheetPage *row =
        active && psp ? FindSheetPageRow(active->pages, active->count, (int)(INT_PTR)psp->pszTemplate) : nullptr;
    if (!row) return FALSE;
    // Later messages do not carry the row. Only its address is kept, so the row table must outlive
    // the page window.
    SetPropA(d, PageProp, (HANDLE)row);
    if (!active->window) {
      active->window = GetParent(d);
      EditorDialogOpened(active->id, active->window);
    }
    INT_PTR r = row->proc(d, msg, wp, lp);
    EditorDialogOpened(row->id, d);
    return r;
  }
  // Messages that arrive before WM_INITDIALOG find no row yet and are left to the default
  // handling.
  const SheetPage *row = static_cast<const SheetPage *>(GetPropA(d, PageProp));
  if (!row) return FALSE;
  switch (msg) {
    case WM_COMMAND: PropSheet_Changed(GetParent(d), d); break;
    case WM_HELP:
      if (row->help > 0) {
        EditorHelpContext(d, row->help);
        return TRUE;
      }
      break;
    // The property must be gone before the window is; the local row still serves the call below.
    case WM_NCDESTROY: RemovePropA(d, PageProp); break;
  }
  // The page answers first, because the PSN_APPLY branch below reads the result it left in
  // DWLP_MSGRESULT.
  INT_PTR r = row->proc(d, msg, wp, lp);
  if (msg == WM_NOTIFY && active) {
    const NMHDR *h = reinterpret_cast<const NMHDR *>(lp);
    // Each page's answer overwrites the one before, so the last page asked decides.
    if (h->code == (UINT)PSN_APPLY) active->applied = GetWindowLongPtrA(d, DWLP_MSGRESULT) == PSNRET_NOERROR;
    if (h->code == (UINT)PSN_RESET) active->reset = 1;
  }
  return r;
}
}  // namespace

int CALLBACK PropSheetCallback(HWND, UINT, LPARAM) { return 0; }

UINT CALLBACK PropPageCallback(HWND, UINT msg, LPPROPSHEETPAGEA) { return (UINT)PageCallbackAnswer(msg); }

// Registers a function to be called once the running sheet has closed, with 1 for OK and 0
// otherwise. When the list is full, the function is likewise called at once with 0, so the caller
// gets its answer in either case.
void SheetAtEnd(void (*fn)(void *ctx, int ok), void *ctx) {
  if (!active || active->atEndCount >= (int)(sizeof active->atEnd / sizeof active->atEnd[0])) {
    if (fn) fn(ctx, 0);  // no sheet to wait for: as if cancelled at once
    return;
  }
  active->atEnd[active->atEndCount++] = {fn, ctx};
}

// Also null while a sheet is starting and none of its pages has been initialised.
HWND ActiveSheetWindow(void) { return active ? active->window : nullptr; }

const SheetPage *SheetPageOf(HWND page) { return static_cast<const SheetPage *>(GetPropA(page, PageProp)); }

static int runSheet(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count,
                    const SheetPage *rows, int rowCount, uint32_t sheetFlags, uint32_t pageFlags);

namespace {
/* The templates the running sheet holds, in tab order (a sheet of RunPropertySheetOf). */
struct ShownPages {
  // Must match the tabs one for one, because SyncSheetPages removes a page by its index here.
  int ids[SHEET_MAX_PAGES];
  int count;
} shown;

void describePage(PROPSHEETPAGEA *psp, const SheetPageSettings &p) {
  psp->dwSize = sizeof *psp;
  psp->dwFlags = p.flags;
  psp->hInstance = EditorWindows.instance;
  psp->pszTemplate = MAKEINTRESOURCEA(p.templateId);
  psp->pfnDlgProc = framePageProc;
  psp->pszTitle = p.title;
  psp->lParam = (LPARAM)p.record;
  psp->pfnCallback = PropPageCallback;
}
}  // namespace

int RunPropertySheetOf(HWND owner, int sheetId, const char *caption, const SheetPage *rows, int rowCount,
                       const int *initial, int initialCount) {
  SheetPage first[SHEET_MAX_PAGES];
  int n = 0;
  // Ids without a row are skipped, and those beyond SHEET_MAX_PAGES are dropped.
  for (int i = 0; i < initialCount && n < SHEET_MAX_PAGES; i++)
    if (const SheetPage *r = FindSheetPageRow(rows, rowCount, initial[i])) first[n++] = *r;
  // A sheet opened from a page of another would overwrite the list, so the outer sheet's list is
  // put aside and restored afterwards.
  const ShownPages outer = shown;
  shown.count = n;
  for (int i = 0; i < n; i++) shown.ids[i] = first[i].id;
  const int ok = runSheet(owner, sheetId, caption, first, n, rows, rowCount, 0, 0);
  shown = outer;
  return ok;
}

// Brings the open sheet's tabs into line with ids: unwanted pages go first, then missing ones are
// appended. With 1, 2, 3 shown and 1, 3, 4 wanted, page 2 goes and 4 is added at the end. Pages
// already there keep their place, whatever their order in ids.
void SyncSheetPages(const int *ids, int count) {
  if (!active || !active->window) return;
  auto wanted = [&](int id) {
    for (int i = 0; i < count; i++)
      if (ids[i] == id) return true;
    return false;
  };
  // Running backwards keeps the indexes still to be visited valid when a removal shifts the later
  // pages down.
  for (int i = shown.count - 1; i >= 0; i--)
    if (!wanted(shown.ids[i])) {
      PropSheet_RemovePage(active->window, i, nullptr);
      for (int k = i; k + 1 < shown.count; k++) shown.ids[k] = shown.ids[k + 1];
      shown.count--;
    }
  for (int i = 0; i < count && shown.count < SHEET_MAX_PAGES; i++) {
    bool there = false;
    for (int k = 0; k < shown.count; k++) there = there || shown.ids[k] == ids[i];
    const SheetPage *row = there ? nullptr : FindSheetPageRow(active->pages, active->count, ids[i]);
    if (!row) continue;
    SheetSettings s;
    if (!FillSheetSettings(&s, "", row, 1)) continue;
    PROPSHEETPAGEA psp = {};
    describePage(&psp, s.pages[0]);
    if (HPROPSHEETPAGE h = CreatePropertySheetPageA(&psp)) {
      PropSheet_AddPage(active->window, h);
      // The id is recorded only when the page could be created, so a failed page may be tried
      // again at the next call.
      shown.ids[shown.count++] = ids[i];
    }
  }
}

int RunPropertySheet(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count) {
  return RunPropertySheetWith(owner, sheetId, caption, pages, count, 0, 0);
}

int RunPropertySheetWith(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count,
                         uint32_t sheetFlags, uint32_t pageFlags) {
  return runSheet(owner, sheetId, caption, pages, count, pages, count, sheetFlags, pageFlags);
}

/* The sheet of count pages; rows are all the pages it may come to hold. */
static int runSheet(HWND owner, int sheetId, const char *caption, const SheetPage *pages, int count,
                    const SheetPage *rows, int rowCount, uint32_t sheetFlags, uint32_t pageFlags) {
  SheetSettings s;
  if (!FillSheetSettings(&s, caption, pages, count)) return 0;
  // The caller's flags are added to the computed ones; they cannot switch any off.
  s.flags |= sheetFlags;
  for (int i = 0; i < s.pageCount; i++) s.pages[i].flags |= pageFlags;
  PROPSHEETPAGEA psp[SHEET_MAX_PAGES] = {};
  for (int i = 0; i < s.pageCount; i++) {
    psp[i].dwSize = sizeof psp[i];
    psp[i].dwFlags = s.pages[i].flags;
    psp[i].hInstance = EditorWindows.instance;
    psp[i].pszTemplate = MAKEINTRESOURCEA(s.pages[i].templateId);
    psp[i].pfnDlgProc = framePageProc;
    psp[i].pszTitle = s.pages[i].title;
    psp[i].lParam = (LPARAM)s.pages[i].record;
    psp[i].pfnCallback = PropPageCallback;
  }
  PROPSHEETHEADERA h = {};
  h.dwSize = sizeof h;
  h.dwFlags = s.flags;
  h.hwndParent = owner;
  h.hInstance = EditorWindows.instance;
  h.pszIcon = MAKEINTRESOURCEA(s.icon);
  h.pszCaption = s.caption;
  h.nPages = (UINT)s.pageCount;
  h.nStartPage = (UINT)s.startPage;
  h.ppsp = psp;
  h.pfnCallback = PropSheetCallback;
  ActiveSheet sheet = {};
  sheet.id = sheetId;
  // The full table rather than the opening pages, so that pages added while the sheet runs can be
  // looked up.
  sheet.pages = rows;
  sheet.count = rowCount;
  sheet.outer = active;
  // Must be set before PropertySheetA, as the pages' WM_INITDIALOG arrives during that call and
  // looks up its row here.
  active = &sheet;
  INT_PTR r = PropertySheetA(&h);
  // The sheet is taken off the stack before the end functions run, so one that opens or asks for a
  // sheet sees the outer one and not this finished one.
  active = sheet.outer;
  // The system's result tells "changed" rather than OK; the pages' notifications tell it.
  int ok = r >= 0 && sheet.applied && !sheet.reset ? 1 : 0;
  for (int i = 0; i < sheet.atEndCount; i++) sheet.atEnd[i].fn(sheet.atEnd[i].ctx, ok);
  return ok;
}
