// filter-elements-win32: the window procedures of the filter element dialogs (264, 263, 287)
// and of the model data dialogs (266, 270, 273, 114).
#ifndef NORVEL_FILTER_DIALOGS_WIN32_H
#define NORVEL_FILTER_DIALOGS_WIN32_H

/* Runs dialog id modally when it is one of these: 1 and its end value in *result; 0 when
 * id is another dialog's. */
int RunFilterDialog(int id, void *owner, void *param, int *result);

#endif
