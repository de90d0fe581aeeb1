// prop-sheet: the settings of the editor's property sheets.
#include "prop-sheet.h"

#include <cstring>

// Checks a sheet's page rows and copies them into one settings record, and answers small questions
// about page notifications and rows.
int FillSheetSettings(SheetSettings *s, const char *caption, const SheetPage *pages, int count) {
  memset(s, 0, sizeof *s);
  if (!pages || count < 1 || count > SHEET_MAX_PAGES) return 0;
  // Every row is checked before anything is filled in, so one bad row leaves the record zeroed.
  for (int i = 0; i < count; i++)
    if (pages[i].id <= 0 || !pages[i].title || !pages[i].proc) return 0;
  s->flags = SHEET_FLAGS;
  s->icon = SHEET_ICON;
  s->startPage = SHEET_START_PAGE;
  s->caption = caption;
  s->pageCount = count;
  for (int i = 0; i < count; i++) s->pages[i] = {PAGE_FLAGS, pages[i].id, pages[i].title, pages[i].record};
  return 1;
}

int PageCallbackAnswer(unsigned notification) { return notification == PAGE_CREATE_NOTE ? 1 : 0; }

const SheetPage *FindSheetPageRow(const SheetPage *pages, int count, int templateId) {
  // A null pages ends the loop at once, whatever count says.
  for (int i = 0; pages && i < count; i++)
    if (pages[i].id == templateId) return &pages[i];
  return nullptr;
}
