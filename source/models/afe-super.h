// afe-super: the rules of the super airflow element dialog (286): the chain of
// sub-elements on the element copy's scratch data, the available-element combo, the
// relative elevation with its one unit for the element, Add, Replace, Delete, the element
// buttons that edit or make an element of the same list, and OK. Everything goes through
// field-io; the Win32 procedure only forwards.
#ifndef NORVEL_AFE_SUPER_H
#define NORVEL_AFE_SUPER_H

#include "afe-kinds.h"
#include "field-io.h"

enum {
  DLG_SUPER_AFE = 286, IDC_SUP_NAME = 2086, IDC_SUP_DESC = 2087, IDC_SUP_LIST = 2088, IDC_SUP_AVAILABLE = 2089,
  IDC_SUP_ELEVATION = 1078, IDC_SUP_UNITS = 1771, IDC_SUP_SCHEDULABLE = 2084, IDC_SUP_FILTERED = 2085,
  IDC_SUP_ADD = 1419, IDC_SUP_REPLACE = 1420, IDC_SUP_DELETE = 1423, IDC_SUP_EDIT = 1187, IDC_SUP_NEW = 1188
};

struct SuperDialogState {
  AfeDialogContext ctx;      // the copy's data is the scratch AfeSupData
  FlowElement *available;    // the current available element, null none
  int comboIndex;            // the available combo's remembered entry, -1 none
  char oldName[NAMELEN];
};
/* The relative elevation being entered (m), kept from one opening to the next. */
extern float SuperElevation;

/* Every element of the list below kind 28, in list order, the one named selected (the
 * first entry when none is); the list's element count. */
int FillAvailableElements(FieldHandle combo, NamedRecord *first, const char *name);
/* One line per sub-element: elevation (5 digits, the element's unit), "Y"/"N" schedulable,
 * "Y"/"N" filtered, name, tab-separated. */
void FillSuperAfeList(void *dialog, const AfeSupData *d);

void SuperOpen(void *dialog, SuperDialogState *s);
void SuperAvailableChosen(void *dialog, SuperDialogState *s);
void SuperLineChosen(void *dialog, SuperDialogState *s);
void SuperFieldLeft(void *dialog, SuperDialogState *s, int id);
void SuperUnitChosen(void *dialog, SuperDialogState *s, int index);
/* Add, Replace, Delete, Edit Element, New Element. */
void SuperCommand(void *dialog, SuperDialogState *s, int id);
/* 1 when the dialog ends with OK; 0 stays open (a refused name, fewer than 2 sub-elements). */
int SuperOk(void *dialog, SuperDialogState *s);

#endif
