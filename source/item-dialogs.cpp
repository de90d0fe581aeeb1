// item-dialogs: the dialog runner and the name check the model dialogs share.
#include "item-dialogs.h"

#include <cstdio>

#include "CUTILS.h"
#include "field-io.h"
#include "library-manager.h"
#include "occupancy-dialog.h"
#include "reaction-dialog.h"
#include "schedule-dialogs.h"
#include "species-dialogs.h"

// Links the model dialogs to whatever shows them, through two hooks that may stay unset: without a
// runner or a question hook the calls simply return 0. It also holds the name check for a dialog's
// OK, and InstallItemCallbacks, which has to run before the library manager can open these item
// dialogs.
ItemDialogRunner RunItemDialog;
int (*ItemQuestion)(const char *question);

int AskItemQuestion(const char *question) { return ItemQuestion ? ItemQuestion(question) : 0; }

int RunModelDialog(int id, void *owner, void *param) { return RunItemDialog ? RunItemDialog(id, owner, param) : 0; }

// Returns 1 when the name is refused: the field then shows oldName again and out is left
// untouched. On 0 the name is in out, and storing it in the record is left to the caller.
int TakeCheckedName(void *dialog, int nameId, const NamedList *list, const char *oldName, char *out) {
  FieldHandle f = dlgItem(dialog, nameId);
  char name[64];
  fieldGet(f, name, sizeof name);
  if (CheckElementName(list ? list->first : nullptr, name, oldName)) {
    fieldSet(f, oldName);
    return 1;
  }
  snprintf(out, NAMELEN, "%.15s", name);   // CheckElementName refused anything longer
  return 0;
}

/* The manager's callbacks take and give plain record heads. */
template <class T, T *(*New)(void *)> static NamedRecord *newItem(void *owner) {
  // The cast relies on T beginning with its record head, so a record type whose head is moved
  // would break the manager's lists.
  return reinterpret_cast<NamedRecord *>(New(owner));
}
// Edit is a template argument, so each record type gets its own plain function that fits the
// callback table without a cast of the function pointer.
template <class T, int (*Edit)(void *, T *)> static int editItem(void *owner, NamedRecord *item) {
  return Edit(owner, reinterpret_cast<T *>(item));
}

void InstallItemCallbacks(void) {
  LibraryItemDialogs[LIB_SPECIES] = {newItem<Species, NewSpecies>, editItem<Species, EditSpecies>, nullptr, nullptr};
  LibraryItemDialogs[LIB_WEEK_SCHEDULES] = {newItem<WeekSchedule, NewWeekSchedule>,
                                            editItem<WeekSchedule, EditWeekSchedule>, nullptr, nullptr};
  LibraryItemDialogs[LIB_DAY_SCHEDULES] = {newItem<DaySchedule, NewDaySchedule>, editItem<DaySchedule, EditDaySchedule>,
                                           nullptr, nullptr};
  LibraryItemDialogs[LIB_OCCUPANCY_SCHEDULES] = {newItem<OccupancySchedule, NewOccupancySchedule>,
                                                 editItem<OccupancySchedule, EditOccupancySchedule>, nullptr, nullptr};
  LibraryItemDialogs[LIB_REACTIONS] = {newItem<KineticReaction, NewKineticReaction>,
                                       editItem<KineticReaction, EditKineticReaction>, nullptr, nullptr};
}
