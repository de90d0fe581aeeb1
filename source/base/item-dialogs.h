// item-dialogs: what the editor's model dialogs (schedules, species, reactions) share: the
// one way their launchers run a dialog, which the Win32 side fills with a modal dialog box
// and the tests with a script over plain controls, and the name check of a record against
// the list it goes into.
#ifndef NORVEL_ITEM_DIALOGS_H
#define NORVEL_ITEM_DIALOGS_H

#include "named-record.h"

/* Runs dialog id modally over param, owned by owner (itemSheets.itemDialog); the value the
 * dialog ended with (1 OK; 0 or 2 cancelled). */
int RunModelDialog(int id, void *owner, void *param);

int AskItemQuestion(const char *question);

/* The name in the name field (item nameId) of any item dialog (the airflow element
 * dialogs' too) checked with CheckElementName against list
 * (the record's own old name allowed): 0 and the name in out when accepted; 1 with the old
 * name back in the field when refused. */
int TakeCheckedName(void *dialog, int nameId, const NamedList *list, const char *oldName, char *out);

/* The description field (item descId) of a model dialog into desc: at most 70 characters,
 * line breaks kept until OK flattens them. */
void TakeDescription(void *dialog, int descId, char *desc);

/* Dialog ids of the model dialogs. */
enum {
  DLG_DAY_SCHEDULE = 160, DLG_WEEK_SCHEDULE = 161, DLG_PROJECT_SPECIES = 142, DLG_SPECIES = 144,
  DLG_REACTIONS = 205, DLG_OCCUPANCY = 288
};

#endif
