// item-callbacks: the model dialogs' launchers installed as the Data and Library Manager's
// New and Edit of their data types.
#include "item-callbacks.h"

#include "filter-elements.h"
#include "library-manager.h"
#include "occupancy-dialog.h"
#include "reaction-dialog.h"
#include "schedule-dialogs.h"
#include "species-dialogs.h"
#include "wind-profile.h"

/* The manager's callbacks take and give plain record heads. */
template <class T, T *(*New)(void *)> static NamedRecord *newItem(void *owner) {
  // New is a template argument, so each launcher gets a real function of the callback's type, with
  // no call through a cast function pointer. The cast of the result relies on the record head
  // being the first member of T.
  return reinterpret_cast<NamedRecord *>(New(owner));
}
template <class T, int (*Edit)(void *, T *)> static int editItem(void *owner, NamedRecord *item) {
  // The launcher's own result goes to the manager unchanged.
  return Edit(owner, reinterpret_cast<T *>(item));
}

void InstallItemCallbacks(void) {
  // Assigns the whole entry, so its last two callbacks become null.
  LibraryItemDialogs[LIB_SPECIES] = {newItem<Species, NewSpecies>, editItem<Species, EditSpecies>, nullptr, nullptr};
  LibraryItemDialogs[LIB_WEEK_SCHEDULES] = {newItem<WeekSchedule, NewWeekSchedule>,
                                            editItem<WeekSchedule, EditWeekSchedule>, nullptr, nullptr};
  LibraryItemDialogs[LIB_DAY_SCHEDULES] = {newItem<DaySchedule, NewDaySchedule>, editItem<DaySchedule, EditDaySchedule>,
                                           nullptr, nullptr};
  LibraryItemDialogs[LIB_OCCUPANCY_SCHEDULES] = {newItem<OccupancySchedule, NewOccupancySchedule>,
                                                 editItem<OccupancySchedule, EditOccupancySchedule>, nullptr, nullptr};
  LibraryItemDialogs[LIB_REACTIONS] = {newItem<KineticReaction, NewKineticReaction>,
                                       editItem<KineticReaction, EditKineticReaction>, nullptr, nullptr};
  LibraryItemDialogs[LIB_WIND_PROFILES] = {newItem<WindProfile, NewWindProfile>,
                                           editItem<WindProfile, EditWindProfile>, nullptr, nullptr};
  // These two already have the callback types. EditFilterElement does not fit the template: it
  // takes a third argument and reports a rename, not OK. Only two members are set here, and the
  // rest of the entry keeps what it held.
  LibraryItemDialogs[LIB_FILTER_ELEMENTS].NewItem = FilterNewItem;
  LibraryItemDialogs[LIB_FILTER_ELEMENTS].EditItem = FilterEditItem;
}
