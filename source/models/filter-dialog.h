// filter-dialog: a filter's dialog (262 "Filter Properties") and its launchers NewFilter and
// EditFilter. The dialog works on a record the launcher owns: choosing an element gives the
// record a fresh loading list (its old nodes to the free list), so the launcher's Cancel
// frees the nodes the record then holds, once. Everything goes through field-io; the Win32
// procedure only forwards, and the launchers run it through itemSheets.filterDialog.
#ifndef NORVEL_FILTER_DIALOG_H
#define NORVEL_FILTER_DIALOG_H

#include "field-io.h"
#include "prj-types.h"

enum {
  DLG_FILTER = 262, HELP_TOPIC_FILTER = 1502,
  IDC_FLT_NUMBER = 1129, IDC_FLT_ELEMENT = 1049, IDC_FLT_TYPE = 2023, IDC_FLT_DESC = 1128,
  IDC_FLT_EDIT_ELEMENT = 1084, IDC_FLT_NEW_ELEMENT = 1085, IDC_FLT_LIBRARY = 2016, IDC_FLT_LOADINGS = 1273,
  IDC_FLT_LOADING = 2021, IDC_FLT_REPLACE = 2090
};

struct FilterDialogState {
  Filter *rec;     // the working record (its number shown, its element and loadings edited)
};

/* The type text of a filter element kind ("Constant Efficiency" .. "Super Filter
 * Element"); "" for none. */
const char *FilterKindText(int kind);

void FilterDlgOpen(void *dialog, FilterDialogState *s);
/* A row of the loading list chosen: its relative loading shown. */
void FilterDlgRowChosen(void *dialog, FilterDialogState *s);
/* The element combo's choice: the loading list rebuilt for it (or emptied for none). */
void FilterDlgElementChosen(void *dialog, FilterDialogState *s);
/* "Edit Element", "New Element", "Library...". */
void FilterDlgCommand(void *dialog, FilterDialogState *s, int id);
/* 1 when the dialog ends with OK (the record has an element; ProjectModified set); 0 after
 * the warning that an element must be chosen. */
int FilterDlgOk(void *dialog, FilterDialogState *s);

/* A new filter from dialog 262 on a zeroed record: stored as count + 1 on OK; null on
 * Cancel (its loading nodes back to the free list). */
Filter *NewFilter(void *owner);
/* Dialog 262 on a copy of f with copies of its loading nodes: OK frees f's old nodes and
 * stores the copy in f's place (the record keeps its address); Cancel frees the nodes the
 * copy then holds. 1 on OK. */
int EditFilter(void *owner, Filter *f);

#endif
