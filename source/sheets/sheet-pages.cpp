// sheet-pages: the rules of the shared Schedule and Filter pages.
#include "sheet-pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "filter-dialog.h"
#include "filter-list.h"
#include "item-dialogs.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "schedule-dialogs.h"
#include "show-message.h"
#include "values-file.h"

/* ---- Schedule page ---- */

namespace {
// Works the shared Schedule and Filter pages on whatever record a sheet binds through its
// parameter table. The Schedule functions fetch pointers into the record through p->fields, store
// a choice there at once and redraw from it, while Leave holds back an incomplete values-file
// choice. The Filter functions swap a pointer in the record and log created and deleted filters in
// a FilterPageState, which FilterPageEnded settles when the sheet closes. Neither Apply copies
// data; they only raise ProjectModified, since the record already holds the edits.
void showScheduleStatus(void *d, const ScheduleFields &f) {
  fShowControlMode(d, *f.cdvf, f.ctrl != nullptr, *f.sched);
}

/* The value names of the chosen values file, the item's name settled on one of them (a
 * name no longer in the file gives the file's first). */
void fillValueNames(void *d, const ScheduleFields &f) { FillCdvfCombo(*f.cdvf, d, f.cdvfName); }
// An empty name and the literal "null" both stand for no file.
bool haveValuesFile(const char *name) { return name[0] && strcmp(name, "null") != 0; }

// Draws from *f.sched and not from the combo, so a caller must store a new choice before calling
// this.
void showSchedule(void *d, const SchedulePageParams *p, const ScheduleFields &f) {
  fFillScheduleCombo(d, *f.sched, p->unitKind);
  showScheduleStatus(d, f);
}

// A text that is empty or begins with a space counts as no schedule and is not looked up.
WeekSchedule *scheduleNamed(const char *name) {
  if (!name[0] || name[0] == ' ') return nullptr;
  return reinterpret_cast<WeekSchedule *>(LookupElement(WshLst.sorted.first, name));
}

// Goes by the selected text, not its position, so the order of the combo does not matter. A name
// missing from the list leaves the record without a schedule.
void scheduleChosen(void *d, const SchedulePageParams *p, const ScheduleFields &f) {
  char name[TEXT_LIST_CHARS];
  listSelectedText(dlgItem(d, IDC_SP_SCHEDULE), name, sizeof name);
  *f.sched = scheduleNamed(name);
  showSchedule(d, p, f);
}
}  // namespace

void SchedulePageOpen(void *d, const SchedulePageParams *p, void *record) {
  ScheduleFields f = p->fields(record);
  showSchedule(d, p, f);
  // "Use CVF" and "Use DVF" only while the project names such a file.
  fieldEnable(dlgItem(d, IDC_SP_CVF), haveValuesFile(PrjRunControl.cvfFile));
  fieldEnable(dlgItem(d, IDC_SP_DVF), haveValuesFile(PrjRunControl.dvfFile));
  if (*f.cdvf > 0) fillValueNames(d, f);
  else listReset(dlgItem(d, IDC_SP_VALUE));
  // The radio ids run on from IDC_SP_NEITHER in the order of the cdvf codes: code 2 checks 1013 +
  // 2 = 1015, the DVF button.
  for (int k = 0; k < 3; k++) fieldCheck(dlgItem(d, IDC_SP_NEITHER + k), *f.cdvf == k);
  fieldEnable(dlgItem(d, IDC_SP_VALUE), *f.cdvf > 0);
  // The lock is applied last so that it overrides the enabling done above.
  if (p->locked && p->locked(record)) {
    static const int ids[] = {IDC_SP_SCHEDULE, IDC_SP_EDIT, IDC_SP_NEW, IDC_SP_LIBRARY,
                              IDC_SP_NEITHER,  IDC_SP_CVF,  IDC_SP_DVF, IDC_SP_VALUE};
    for (int id : ids) fieldEnable(dlgItem(d, id), 0);
    fieldSet(dlgItem(d, IDC_SP_DESC), "");
  }
}

void SchedulePageCommand(void *d, const SchedulePageParams *p, void *record, int id) {
  ScheduleFields f = p->fields(record);
  switch (id) {
    case IDC_SP_SCHEDULE: scheduleChosen(d, p, f); break;
    case IDC_SP_EDIT:
      if (*f.sched) EditWeekSchedule(d, *f.sched);
      showSchedule(d, p, f);
      break;
    case IDC_SP_NEW: {
      SetLibraryDataType(LIB_WEEK_SCHEDULES, p->unitKind, 0, nullptr);
      // When no schedule comes back, the record keeps the one it had.
      if (WeekSchedule *w = NewWeekSchedule(d)) *f.sched = w;
      showSchedule(d, p, f);
      break;
    }
    case IDC_SP_LIBRARY: {
      *f.sched = LibraryWeekSchedule(d, *f.sched, p->unitKind);
      // The combo must be refilled before scheduleChosen, which reads the name back from it. With
      // the old list still showing, the previous selection would overwrite the library's choice.
      fFillScheduleCombo(d, *f.sched, p->unitKind);
      scheduleChosen(d, p, f);
      break;
    }
    case IDC_SP_NEITHER:
    case IDC_SP_CVF:
    case IDC_SP_DVF:
      *f.cdvf = (int16_t)(id - IDC_SP_NEITHER);
      // Choosing "neither" empties the list but leaves cdvfName as it was; SchedulePageLeave
      // ignores that name while cdvf is 0.
      if (*f.cdvf > 0) fillValueNames(d, f);
      else listReset(dlgItem(d, IDC_SP_VALUE));
      fieldEnable(dlgItem(d, IDC_SP_VALUE), *f.cdvf > 0);
      showScheduleStatus(d, f);
      break;
    case IDC_SP_VALUE: {
      FieldHandle combo = dlgItem(d, IDC_SP_VALUE);
      int sel = listSelection(combo);
      // Without a selection the name stays empty and clears cdvfName, which SchedulePageLeave then
      // refuses for cdvf 1 or 2.
      char name[TEXT_LIST_CHARS] = "";
      if (sel >= 0) listText(combo, sel, name, sizeof name);
      snprintf(f.cdvfName, NAMELEN, "%s", name);
      break;
    }
  }
}

WeekSchedule *LibraryWeekSchedule(void *d, WeekSchedule *current, int valueType) {
  SetLibraryDataType(LIB_WEEK_SCHEDULES, (int16_t)valueType, 0, nullptr);
  // UseLibraryLists is global, so its value is saved and put back around the dialog.
  uint8_t access = UseLibraryLists;
  UseLibraryLists = 0;
  RunModelDialog(DLG_LIBRARY_MANAGER, d, nullptr);
  UseLibraryLists = access;
  // A chosen schedule still in the project's list and of the page's kind is taken.
  NamedRecord *chosen = LibraryCtx.selected;
  WeekSchedule *w = chosen ? scheduleNamed(chosen->name) : nullptr;
  // Comparing addresses as well as names keeps out a record that merely shares its name with a
  // project schedule.
  if (w && &w->head == chosen && w->utyp == valueType) return w;
  if (current && scheduleNamed(current->head.name) != current) return nullptr;
  return current;
}

int SchedulePageLeave(void *, const SchedulePageParams *p, void *record) {
  ScheduleFields f = p->fields(record);
  if ((*f.cdvf == 1 || *f.cdvf == 2) && !f.cdvfName[0]) {
    ShowMessage(ERROR_SEV, "A column must be selected from the cvf/dvf file.", "");
    return 1;
  }
  return 0;
}

void SchedulePageApply(const SchedulePageParams *p) {
  if (!(p->flags & SP_APPLY_NOTHING)) ProjectModified = 1;
}

/* ---- Filter page ---- */

namespace {
void showFilter(void *d, const FilterPageSlot &slot, const Filter *f) {
  const FilterElement *e = f ? f->elem : nullptr;
  fieldSet(dlgItem(d, slot.newId), f ? "Edit Filter" : "New Filter");
  fieldSet(dlgItem(d, slot.nameId), e ? e->head.name : "<none>");
  fieldSet(dlgItem(d, slot.descId), e ? e->head.desc : "");
  fieldEnable(dlgItem(d, slot.deleteId), f != nullptr);
}

// The number is checked against the list bounds before it is used as an index, and the entry there
// must be this very filter.
int inList(const Filter *f) {
  return f && f->nr >= 1 && FltLst.vec && f->nr <= FltLst.vec.hi && FltLst.vec[f->nr] == f;
}

void freeAll(std::vector<Filter *> &filters) {
  for (size_t i = 0; i < filters.size(); i++) {
    Filter *f = filters[i];
    // A pointer met earlier in the vector is passed over, because its memory may already be freed
    // and inList would read it. For {A, B, A} the third entry is skipped.
    if (std::find(filters.begin(), filters.begin() + (long)i, f) != filters.begin() + (long)i) continue;
    if (inList(f)) FreeFilter(f->nr);
  }
  filters.clear();
}
}  // namespace

void FilterPageOpen(void *d, const FilterPageParams *p, void *record) {
  for (int k = 0; k < p->slotCount && k < 2; k++) showFilter(d, p->slots[k], *p->field(record, k));
}

void FilterPageCommand(void *d, const FilterPageParams *p, void *record, FilterPageState *s, int id) {
  for (int k = 0; k < p->slotCount && k < 2; k++) {
    const FilterPageSlot &slot = p->slots[k];
    Filter **field = p->field(record, k);
    if (id == slot.newId) {
      if (*field) {
        EditFilter(d, *field);
      } else if (Filter *f = NewFilter(d)) {
        *field = f;
        // Only a new filter is logged; deleting it later does not take it out of this list.
        s->created[k].push_back(f);
      }
      showFilter(d, slot, *field);
    } else if (id == slot.deleteId && *field) {
      if (AskItemQuestion("Delete this filter?") != 1) return;
      s->deleted[k].push_back(*field);
      *field = nullptr;
      showFilter(d, slot, nullptr);
    }
  }
}

void FilterPageApply(const FilterPageParams *p) {
  if (!(p->flags & FP_APPLY_NOTHING)) ProjectModified = 1;
}

void FilterPageEnded(FilterPageState *s, int ok) {
  for (int k = 0; k < 2; k++) {
    // A filter both created and deleted sits in both lists, but only one list is used, so it is
    // freed once on either outcome. After OK, created filters that were not deleted live on in the
    // record.
    freeAll(ok ? s->deleted[k] : s->created[k]);
    s->created[k].clear();
    s->deleted[k].clear();
  }
}
