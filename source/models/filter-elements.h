// filter-elements: the editor's filter elements: the kind table (keyword, chooser button,
// caption, data dialog), the kind chooser (264), the element dialog (263), the
// super filter element dialog (287), and the New and Edit operations that run them for the
// project or the library. An edited super element's chain is carried to the loading lists
// of the project's filters of that element. Dialogs run through RunModelDialog; their
// rules reach the controls through field-io (filter-elements-win32 is the window side).
#ifndef NORVEL_FILTER_ELEMENTS_H
#define NORVEL_FILTER_ELEMENTS_H

#include <cstdint>
#include <vector>

#include "field-io.h"
#include "named-record.h"
#include "prj-read.h"

enum {
  DLG_FLT_CHOOSER = 264, DLG_FLT_ELEMENT = 263, DLG_FLT_SUPER = 287,
  HELP_FLT_CHOOSER = 1513, HELP_FLT_ELEMENT = 1507, HELP_FLT_SUPER = 1515,
  FLT_CHOOSER_FIRST = 2017, FLT_CHOOSER_SUPER = 2021,
  // 263
  IDC_FLTE_NAME = 1161, IDC_FLTE_DESC = 1159, IDC_FLTE_AREA = 1017, IDC_FLTE_AREA_UNITS = 1440,
  IDC_FLTE_DEPTH = 1209, IDC_FLTE_DEPTH_UNITS = 1483, IDC_FLTE_DENSITY = 1244, IDC_FLTE_DENSITY_UNITS = 1753,
  IDC_FLTE_MASS_UNIT = 2073, IDC_FLTE_MASS = 2074, IDC_FLTE_DATA = 2024,
  // 287
  IDC_SPF_NAME = 2076, IDC_SPF_DESC = 2077, IDC_SPF_LIST = 2078, IDC_SPF_AVAILABLE = 2079,
  IDC_SPF_TYPE = 1843, IDC_SPF_AVAIL_DESC = 1279, IDC_SPF_ADD = 2082, IDC_SPF_DELETE = 1423,
  IDC_SPF_UP = 1796, IDC_SPF_DOWN = 1797, IDC_SPF_EDIT = 2080, IDC_SPF_NEW = 2083
};

struct FilterKind {
  const char *keyword;   // as FilterKindKeywords
  const char *chooser;   // the chooser's radio text (the type text: FilterKindText)
  const char *caption;   // dialog 263's caption
  int16_t dialog;        // the data dialog (287 for the super element)
};
extern const FilterKind FilterKinds[FLT_KINDS];

/* What the three element dialogs work on: the record (a copy), the list that holds or
 * will hold it, and the contaminants of the matching side (the project's contaminant
 * array, or every species of the library). */
struct FilterDialogContext {
  FilterElement *elem;
  NamedList *list;
  std::vector<Species *> contaminants;
};
/* The context of the side in use (UseLibraryLists). */
void FilterSideContext(FilterDialogContext *ctx, FilterElement *elem);

/* ---- 264: the kind chooser ---- */
struct FilterChooserForm {
  int checked;               // 2017..2021
  uint8_t enabled[FLT_KINDS];
};
extern int FltChooserRemembered;     // the radio chosen last (0 none)
extern int FltMakingSubElement;      // 1 while dialog 287 makes a sub-element
void FilterChooserOpen(FilterChooserForm *f, const FilterDialogContext &ctx);
int FilterChooserOk(int checked);    // remembered; the id returned

/* ---- 263: the filter element ---- */
struct FilterElementDialog {
  FilterDialogContext *ctx;
  char oldName[NAMELEN];
};
/* The dialog's caption by kind ("UNKNOWN Filter Type" for a kind without data dialog). */
const char *FlteCaption(const FilterElement *e);
void FlteOpen(void *dialog, FilterElementDialog *s);
void FlteFieldLeft(void *dialog, FilterElementDialog *s, int id);
void FlteUnitChosen(void *dialog, FilterElementDialog *s, int comboId, int index);
/* "Edit Element Data": the kind's data dialog on a working copy; on its OK a new block in
 * the side's pool goes to the record. */
void FlteEditData(void *dialog, FilterElementDialog *s);
int FlteOk(void *dialog, FilterElementDialog *s);   // 1 ends with OK

/* ---- 287: the super filter element ---- */
struct SuperFilterDialog {
  FilterDialogContext *ctx;      // the record's data is a scratch FltSpf of scratch links
  FilterElement *available;      // the current available element
  char oldName[NAMELEN];
};
/* One row per sub-element ("%16s  " name, type text), row select selected. */
void FillSubFilterList(void *dialog, const FltSpf *d, int select);
/* The elements of kinds 0..3 in list order, the one named selected (the first when none);
 * the count of the list's elements. */
int FillFlteChoices(FieldHandle list, const NamedRecord *first, const char *name);
void SpfOpen(void *dialog, SuperFilterDialog *s);
void SpfRowChosen(void *dialog, SuperFilterDialog *s);
void SpfAvailableChosen(void *dialog, SuperFilterDialog *s);
void SpfDescLeft(void *dialog, SuperFilterDialog *s);
/* Add, Delete, Move Up, Move Down, Edit Element, New Element. */
void SpfCommand(void *dialog, SuperFilterDialog *s, int id);
int SpfOk(void *dialog, SuperFilterDialog *s);

/* ---- New and Edit ---- */
/* A new element through the chooser and its dialog, inserted into the side's list; null
 * when cancelled. */
FilterElement *NewFilterElement(void *owner);
/* The element's dialog on a copy, stored back on OK: nonzero when the name changed (the
 * record moved), 0 otherwise and on Cancel. *ok (may be null) tells whether it ended OK. */
int EditFilterElement(void *owner, FilterElement *stored, int *ok = nullptr);
/* The Data and Library Manager's New and Edit of filter elements. */
NamedRecord *FilterNewItem(void *dialog);
int FilterEditItem(void *dialog, NamedRecord *item);

#endif
