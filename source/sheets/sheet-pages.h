// sheet-pages: the two page kinds the sheets of the duct network and the simple air-handling
// systems share, "Schedule" and "Filter", as rules over field-io parameterised by the
// page's template, help topic, unit kind, the edited record's fields and each sheet's
// differences (flags). A sheet lists such a page as a row of the frame (prop-sheet.h):
//   {267, "Schedule", SchedulePageProc, &copy, &segmentSchedulePage, 0}
//   {112, "Filter", FilterPageProc, &copy, &segmentFilterPage, 0}
// with the parameters a static table of the sheet's owner.
//
// The filter page keeps every filter it creates or deletes while the sheet is open: a
// deleted filter is freed only after the sheet ended with OK (the stored item then no
// longer names it), a created one is freed when the sheet is cancelled (whether or not it
// was deleted again), each once. "Edit Filter" changes the filter itself at once, so its
// changes stay when the sheet is cancelled.
#ifndef NORVEL_SHEET_PAGES_H
#define NORVEL_SHEET_PAGES_H
#include <cstdint>
#include <vector>

#include "prj-types.h"

enum {
  DLG_SCHEDULE_PAGE = 267, DLG_FILTER_PAGE = 112,
  IDC_SP_SCHEDULE = 1375, IDC_SP_EDIT = 1087, IDC_SP_NEW = 1088, IDC_SP_LIBRARY = 1788, IDC_SP_DESC = 1124,
  IDC_SP_NEITHER = 1013, IDC_SP_CVF = 1014, IDC_SP_DVF = 1015, IDC_SP_VALUE = 1028, IDC_SP_STATUS = 1029,
  IDC_FILTER_NEW = 1793, IDC_FILTER_DELETE = 1794, IDC_FILTER_NAME = 2020, IDC_FILTER_DESC = 1123
};

/* ---- Schedule page ---- */

/* The record's fields the schedule page binds. */
struct ScheduleFields {
  WeekSchedule **sched;
  int16_t *cdvf;              // 0 none, 1 CVF, 2 DVF
  char *cdvfName;             // NAMELEN characters
  ControlNode *ctrl;          // read only: the status text
};
enum SchedulePageFlags {
  SP_REINIT_ON_ACTIVE = 1,    // set active re-runs the initialisation
  SP_APPLY_NOTHING = 2,       // apply leaves the changed flag alone
  SP_FOCUS_ON_KILL = 4,       // kill active moves the focus to the page first
  SP_FOCUS_ON_APPLY = 8       // apply moves the focus to the page first
};
struct SchedulePageParams {
  int templateId, help, unitKind;
  ScheduleFields (*fields)(void *record);
  /* Nonzero when every schedule and values-file control is to be disabled (null: never). */
  int (*locked)(const void *record);
  unsigned flags;
};

void SchedulePageOpen(void *page, const SchedulePageParams *p, void *record);
/* A notice from control id: a button, a radio, a choice in one of the two combos. */
void SchedulePageCommand(void *page, const SchedulePageParams *p, void *record, int id);
/* Kill active: 0 when the page may be left; 1 after the ERROR "A column must be selected
 * from the cvf/dvf file." (a values file chosen without a value name). */
int SchedulePageLeave(void *page, const SchedulePageParams *p, void *record);
/* Apply: sets ProjectModified unless the sheet's page does nothing on apply. */
void SchedulePageApply(const SchedulePageParams *p);
/* "Library...": the Data and Library Manager on the week schedules of a value type. The
 * schedule chosen there when it is in the project's list and of that type, else current
 * (null once current has left the project's list). */
WeekSchedule *LibraryWeekSchedule(void *page, WeekSchedule *current, int valueType);

/* ---- Filter page ---- */

/* One set of filter controls on a page (the air-handling system's page has two). */
struct FilterPageSlot {
  int newId, deleteId, nameId, descId;
};
enum FilterPageFlags {
  FP_APPLY_NOTHING = 1,       // apply leaves the changed flag alone
  FP_FOCUS_ON_APPLY = 2       // apply moves the focus to the page first
};
struct FilterPageParams {
  int templateId, help;
  int slotCount;              // 1 or 2
  FilterPageSlot slots[2];
  Filter **(*field)(void *record, int slot);
  unsigned flags;
};
/* What one opening of a page remembers (per slot): the filters it created and deleted. */
struct FilterPageState {
  std::vector<Filter *> created[2], deleted[2];
};

void FilterPageOpen(void *page, const FilterPageParams *p, void *record);
/* "New Filter"/"Edit Filter" and "Delete Filter" of either slot. */
void FilterPageCommand(void *page, const FilterPageParams *p, void *record, FilterPageState *s, int id);
/* Apply: sets ProjectModified unless the page's flags say otherwise. Frees nothing. */
void FilterPageApply(const FilterPageParams *p);
/* The sheet has ended: after OK the filters deleted on the page are freed, after Cancel
 * those created on it; each filter once, and only while it is still in the filter list. */
void FilterPageEnded(FilterPageState *s, int ok);

#endif
