// cse-super: the rules of dialog 300 "Super Source/Sink Element": the sub-element list on
// the element copy's scratch chain, the available elements of the same list, Add, Remove,
// New Element and Edit Element (which make or edit an element of the list at once), and
// OK. Everything goes through field-io; the Win32 procedure only forwards.
#ifndef NORVEL_CSE_SUPER_H
#define NORVEL_CSE_SUPER_H

#include "cse-dialogs.h"
#include "field-io.h"

enum {
  IDC_CSUP_LIST = 2252, IDC_CSUP_AVAILABLE = 2254, IDC_CSUP_ADD = 1720, IDC_CSUP_REMOVE = 1423,
  IDC_CSUP_NEW = 1451, IDC_CSUP_EDIT = 1449, IDC_CSUP_MODEL = 1843, IDC_CSUP_ELEM_DESC = 1279,
  IDC_CSUP_SPECIES = 1844
};

struct CseSuperState {
  CseDialogContext ctx;           // the copy's data is the scratch CseSup
  SourceSinkElement *available;   // the current available element, null none
  char oldName[NAMELEN];
};

/* One line per sub-element of elem's chain: its name right-aligned in 16 columns, two
 * blanks, its model name; line select (or none) selected, Remove enabled when a line is. */
void FillSubElementList(void *dialog, const SourceSinkElement *elem, int select);
/* Every element of a list but the super ones, in list order; the one named (else the
 * first) selected. The number of elements listed. */
int FillAvailableCseList(FieldHandle list, const NamedRecord *first, const char *name);

void CseSuperOpen(void *dialog, CseSuperState *s);
/* A selection in the available list (2254) or the sub-element list (2252). */
void CseSuperAvailableChosen(void *dialog, CseSuperState *s);
void CseSuperLineChosen(void *dialog, CseSuperState *s);
void CseSuperDescLeft(void *dialog, CseSuperState *s);
/* Add, Remove, New Element, Edit Element. */
void CseSuperCommand(void *dialog, CseSuperState *s, int id);
/* 1 when the dialog ends with OK; 0 stays open (a refused name, fewer than 2 sub-elements). */
int CseSuperOk(void *dialog, CseSuperState *s);

#endif
