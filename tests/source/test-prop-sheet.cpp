// Tests of the property sheet frame's settings: every sheet takes the same header and page
// settings, the rows' records become the pages' parameters, and rows that cannot make a
// sheet are refused rather than cut.
#include <gtest/gtest.h>

#include "prop-sheet.h"
#ifdef _WIN32
#include <commctrl.h>
#endif

namespace {

#ifdef _WIN32
// The tests only fill settings and open no sheet, so this procedure serves as a non-null address
// and its return value is not used.
INT_PTR CALLBACK noProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
const SheetPageProc P = noProc;
#else
int marker;
// Without the Windows headers there is no dialog procedure type to match; the address of any
// object will do, since a row is refused only for a null here.
const SheetPageProc P = &marker;
#endif

TEST(PropSheet, SettingsOfEverySheet) {
  int a = 1, b = 2;
  const SheetPage rows[] = {{267, "Schedule", P, &a, nullptr, 1310}, {112, "Filter", P, &b, nullptr, 1310}};
  SheetSettings s;
  ASSERT_EQ(FillSheetSettings(&s, "Duct Segment Properties", rows, 2), 1);
  // 396 is 256 + 128 + 8 + 4, the four PSH_ flags that the Windows branch below names; the pages'
  // 136 is 128 + 8. The plain numbers keep both checked on other platforms too.
  EXPECT_EQ(s.flags, 396u);
  EXPECT_EQ(s.icon, 115);
  EXPECT_EQ(s.startPage, 0);
  EXPECT_STREQ(s.caption, "Duct Segment Properties");
  ASSERT_EQ(s.pageCount, 2);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(s.pages[i].flags, 136u);
    EXPECT_EQ(s.pages[i].templateId, rows[i].id);
    EXPECT_STREQ(s.pages[i].title, rows[i].title);
    EXPECT_EQ(s.pages[i].record, rows[i].record);
  }
#ifdef _WIN32
  // The settings are the system's flags, not numbers of our own.
  EXPECT_EQ(s.flags, (uint32_t)(PSH_USECALLBACK | PSH_NOAPPLYNOW | PSH_PROPSHEETPAGE | PSH_USEICONID));
  EXPECT_EQ(s.pages[0].flags, (uint32_t)(PSP_USETITLE | PSP_USECALLBACK));
  EXPECT_EQ(PAGE_CREATE_NOTE, PSPCB_CREATE);
#endif
}

TEST(PropSheet, RowsThatMakeNoSheet) {
  // One row more than a sheet may hold, so the same array gives both the largest accepted count
  // and the first refused one.
  SheetPage many[SHEET_MAX_PAGES + 1];
  for (int i = 0; i <= SHEET_MAX_PAGES; i++) many[i] = {300 + i, "Page", P, nullptr, nullptr, 0};
  const SheetPage noTitle[] = {{267, nullptr, P, nullptr, nullptr, 0}};
  // On Windows this local array hides the function of the same name; P still points to that
  // function.
  const SheetPage noProc[] = {{267, "Schedule", nullptr, nullptr, nullptr, 0}};
  const SheetPage noTemplate[] = {{0, "Schedule", P, nullptr, nullptr, 0}};
  const struct {
    const SheetPage *rows;
    int count, ok;
  } cases[] = {{many, SHEET_MAX_PAGES, 1}, {many, SHEET_MAX_PAGES + 1, 0}, {many, 0, 0}, {nullptr, 1, 0},
               {noTitle, 1, 0},          {noProc, 1, 0},                   {noTemplate, 1, 0}};
  for (const auto &c : cases) {
    SheetSettings s;
    // A stale count shows that a refusal sets pageCount to 0 itself rather than leaving what the
    // caller had there.
    s.pageCount = 99;
    EXPECT_EQ(FillSheetSettings(&s, "Sheet", c.rows, c.count), c.ok) << c.count;
    EXPECT_EQ(s.pageCount, c.ok ? c.count : 0);
  }
}

TEST(PropSheet, PageCallbackAndRows) {
  EXPECT_EQ(PageCallbackAnswer(PAGE_CREATE_NOTE), 1);
  // Windows creates a page only when its callback answers the create note with nonzero, hence the
  // 1 above; the values on either side of that note get 0.
  for (unsigned other : {0u, 1u, 3u}) EXPECT_EQ(PageCallbackAnswer(other), 0) << other;
  const SheetPage rows[] = {{267, "Schedule", P, nullptr, nullptr, 0}, {112, "Filter", P, nullptr, nullptr, 0}};
  // The addresses are compared, so the result must point into the caller's own array; 112 sits in
  // the second row, which shows the search goes by template id and not by position.
  EXPECT_EQ(FindSheetPageRow(rows, 2, 112), &rows[1]);
  EXPECT_EQ(FindSheetPageRow(rows, 2, 267), &rows[0]);
  EXPECT_EQ(FindSheetPageRow(rows, 2, 108), nullptr);
  EXPECT_EQ(FindSheetPageRow(nullptr, 0, 112), nullptr);
}

}  // namespace
