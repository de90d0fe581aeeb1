// item-callbacks: the launchers of schedules, species, occupancy schedules and reaction sets
// become the Data and Library Manager's New and Edit of their data types.
#ifndef NORVEL_ITEM_CALLBACKS_H
#define NORVEL_ITEM_CALLBACKS_H

void InstallItemCallbacks(void);

#endif
