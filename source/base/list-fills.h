// list-fills: how the editor's dialogs fill their combo boxes and list boxes with element,
// schedule, species, unit and date entries: the leading entries (" <none>", " <required>"),
// the entries themselves and which one ends up selected. Controls are reached through the
// list operations of field-io, so every rule runs without windows in the tests.
#ifndef NORVEL_LIST_FILLS_H
#define NORVEL_LIST_FILLS_H
#include <cstdint>

#include "field-io.h"
#include "wutils.h"

struct NamedRecord;
struct Species;
struct WeekSchedule;

/* Dialog item ids the fills write into. */
enum {
  IDC_SCHEDULE_COMBO = 1375, IDC_SCHEDULE_DESC = 1124, IDC_SCHEDULE_EDIT = 1087,
  IDC_CONC_LIST = 1272, IDC_CONC_VALUE = 1022, IDC_CONTROL_MODE = 1029
};

/* Contaminant combo: mode 1 leads with " <none>", another mode without a current species
 * with " <required>". Returns the current species' position among the contaminants (-1
 * when it is none of them, the combo then without selection; 0 without a current species
 * or without contaminants). */
int fFillSpeciesCombo(FieldHandle combo, const Species *current, int mode);
/* Position of the contaminant of that name; -1 when none has it; 0 without contaminants. */
int fFindSpeciesIndex(const char *name);

/* All names of a name-sorted list, led by " <none>" (flag set) or by the name itself when
 * it begins with a blank; selects the element of that name (the last equal one), else
 * entry 0. Returns the number of elements. */
int fFillNameCombo(FieldHandle combo, const NamedRecord *first, const char *name, int noneFlag);
/* " <none>" and the week schedules of one value type; selects the schedule given (by
 * name), else entry 0. Returns the number of schedules added. */
int fFillKindCombo(FieldHandle combo, const NamedRecord *weekFirst, const WeekSchedule *select, int valueType);
/* The project's week schedules of a value type into combo 1375, the current schedule's
 * description into item 1124, "Edit Schedule" (1087) enabled only with a schedule. */
void fFillScheduleCombo(void *dialog, const WeekSchedule *current, int valueType);
/* Species names (" <non-trace>" appended for non-trace ones), "No contaminants" when
 * count is 0; entry 0 selected. Returns count. */
int fFillSpeciesList(FieldHandle list, Species *const *species, int count);
/* Day schedules (fFillKindList) or week schedules (fFillLibraryList) of a value type.
 * Single selection: the one of that name, else entry 0 (the library list then stays
 * without selection). Multiple: the one of that name joins the selection and the parent
 * is told as if the user had clicked; no match selects nothing and tells nothing.
 * Returns the number added. */
int fFillKindList(FieldHandle list, const NamedRecord *dayFirst, const char *name, int valueType, int multiple);
int fFillLibraryList(FieldHandle list, const NamedRecord *weekFirst, const char *name, int valueType, int multiple);
/* All names of a linked list; the one of that name (last equal) else entry 0 selected. */
int fFillNameList(FieldHandle list, const NamedRecord *first, const char *name);
/* The names of an array of records; index joins the selection. */
void fFillMultiList(FieldHandle list, NamedRecord *const *records, int count, int index);

/* Element picker of elements that need contaminants (source/sink elements, filters,
 * kinetic reactions): its combo, the description text and the New and Edit buttons. */
struct ElementPicker {
  void *dialog;
  int32_t comboId, descId, newId, editId;
};
void fFillSpeciesElemCombo(const ElementPicker *p, const NamedRecord *current, const NamedRecord *first,
                           int allowNone);
/* Nonzero when a proposed element name must be refused: a bad name (warned), or the name
 * of another element of the list (no message). */
int fBadElementName(const NamedRecord *first, const char *proposed, const char *current);

/* The unit names of a kind; selects the one equal to current (last equal); returns the
 * number of units. */
int fFillUnitsCombo(FieldHandle combo, int kind, const char *const *names, const char *current);
/* The sheets' field helpers: the RealEdit of dialog item id bound to v shown in unit index
 * of kind; that value shown there; the units combo of a kind filled with index chosen. */
RealEdit fRealItem(void *dialog, int id, float *v, int16_t unit, int kind);
void fShowRealItem(void *dialog, int id, float *v, int16_t unit, int kind);
void fFillUnitsItem(void *dialog, int combo, int kind, int16_t unit);
/* A value shown together with its units combo. */
struct UnitsCombo {
  uint16_t comboId, editId;
  int16_t unitKind;
  float *value;        // SI
  int16_t *unitIndex;  // the unit shown
};
/* Shows the value in the newly chosen unit; a unit the current contaminant cannot support
 * (the conversion has said why) puts the combo back on the stored unit. Returns 0. */
int fChangeUnits(void *dialog, UnitsCombo *u, int newIndex);
/* Value (valueId) and unit name (labelId) of an SI value; an id of 0 skips its half. */
void fShowValueUnits(void *dialog, double value, int kind, int index, int valueId, int labelId);
/* The initial concentration of the contaminant selected in list 1272, in that species'
 * unit, into item 1022. Returns the selection (nothing written without one, or when the
 * line names no species). */
int fShowInitialConc(void *dialog, const float *initialConc);

/* Month and day combos of a day of the year. */
struct DateCombos {
  FieldHandle month, day;
  int32_t *value;  // day of the year 1..365
};
void fFillDateCombos(FieldHandle month, FieldHandle day, int dayOfYear, int16_t enable);
int fReadDateCombos(DateCombos *b, int earliest, int latest);
/* Writes item 1029: what controls an item. */
void fShowControlMode(void *dialog, int16_t valuesMode, int controlNetwork, const WeekSchedule *schedule);

#endif
