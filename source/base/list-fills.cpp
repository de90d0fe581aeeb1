// list-fills: combo and list fills, element picker, units combo, date combos.
#include "list-fills.h"

#include <cstdio>
#include <cstring>

#include "CUTILS.h"
#include "UNITS.h"
#include "error-trap.h"
#include "Utils.h"
#include "prj-read.h"
#include "show-message.h"
#include "time-convert.h"
#include "wutils.h"

// Fills the dialogs' combo and list boxes from the project's records and reads a few choices back.
// A fill empties the control, adds its rows and selects last, because a selection is a row number
// that counts any leading entry. Values stay in SI and are converted just for display, so choosing
// another unit changes the shown text and the stored unit index, not the value. A choice read back
// is stored only once it is accepted; otherwise the controls return to the stored state.
static const char *const NONE_ENTRY = " <none>";
static const char *const REQUIRED_ENTRY = " <required>";

int fFindSpeciesIndex(const char *name) {
  if (nctm <= 0) return 0;
  for (int k = 0; k < nctm; k++)
    if (strcmp(Ctm[k]->head.name, name) == 0) return k;
  return -1;
}

// The result is a position in Ctm, not a row of the combo: with mode 1 the leading entry moves the
// species down by one, so the third contaminant returns 2 while its name stands in row 3.
int fFillSpeciesCombo(FieldHandle combo, const Species *current, int mode) {
  listReset(combo);
  if (mode == 1)
    listAdd(combo, NONE_ENTRY);
  else if (!current)
    listAdd(combo, REQUIRED_ENTRY);
  for (int k = 0; k < nctm; k++) listAdd(combo, Ctm[k]->head.name);
  if (!current) {
    listSelect(combo, 0);
    return 0;
  }
  int index = fFindSpeciesIndex(current->head.name);
  // The combo's own prefix search: CO selects CO2 when CO2 comes first.
  listSelect(combo, index < 0 ? -1 : listFindPrefix(combo, current->head.name));
  return index;
}

int fFillNameCombo(FieldHandle combo, const NamedRecord *first, const char *name, int noneFlag) {
  listReset(combo);
  int base = 0;
  if (noneFlag) {
    listAdd(combo, NONE_ENTRY);
    // Rows now start one later than the records: a match on the second record gives n 1 plus base
    // 1, so row 2.
    base = 1;
  } else if (name[0] == ' ') {
    listAdd(combo, name);
  }
  int n = 0, sel = 0;
  for (const NamedRecord *r = first; r; r = r->next, n++) {
    listAdd(combo, r->name);
    if (strcmp(r->name, name) == 0) sel = n + base;
  }
  listSelect(combo, sel);
  return n;
}

// The cast holds only for records that are the heads of WeekSchedule objects; a list of day
// schedules needs dayValueType.
static int valueType(const NamedRecord *r) { return reinterpret_cast<const WeekSchedule *>(r)->utyp; }
static int dayValueType(const NamedRecord *r) { return reinterpret_cast<const DaySchedule *>(r)->utyp; }

int fFillKindCombo(FieldHandle combo, const NamedRecord *weekFirst, const WeekSchedule *select, int type) {
  listReset(combo);
  listAdd(combo, NONE_ENTRY);
  int n = 0, sel = 0;
  for (const NamedRecord *r = weekFirst; r; r = r->next) {
    if (valueType(r) != type) continue;
    listAdd(combo, r->name);
    n++;
    if (select && strcmp(r->name, select->head.name) == 0) sel = n;
  }
  listSelect(combo, sel);
  return n;
}

void fFillScheduleCombo(void *dialog, const WeekSchedule *current, int type) {
  fFillKindCombo(dlgItem(dialog, IDC_SCHEDULE_COMBO), WshLst.sorted.first, current, type);
  fieldSet(dlgItem(dialog, IDC_SCHEDULE_DESC), current ? current->head.desc : "");
  fieldEnable(dlgItem(dialog, IDC_SCHEDULE_EDIT), current != nullptr);
}

int fFillSpeciesList(FieldHandle list, Species *const *species, int count) {
  listReset(list);
  if (count == 0) listAdd(list, "No contaminants");
  for (int k = 0; k < count; k++) {
    // The 16 spare bytes hold the 12 characters of " <non-trace>" and the terminator.
    char line[NAMELEN + 16];
    snprintf(line, sizeof line, "%s%s", species[k]->head.name, species[k]->t ? " <non-trace>" : "");
    listAdd(list, line);
  }
  listSelect(list, 0);
  return count;
}

/* The schedule lists: entries of one value type, the named one selected. */
static int fillTyped(FieldHandle list, const NamedRecord *first, int (*typeOf)(const NamedRecord *), const char *name,
                     int type, int multiple, int singleDefault) {
  listReset(list);
  int n = 0, match = -1;
  for (const NamedRecord *r = first; r; r = r->next) {
    if (typeOf(r) != type) continue;
    listAdd(list, r->name);
    if (strcmp(r->name, name) == 0) match = n;
    n++;
  }
  if (multiple) {
    if (match >= 0) {
      listAddSelection(list, match);
      listNotifyChange(list);
    }
  } else {
    listSelect(list, match >= 0 ? match : singleDefault);
  }
  return n;
}

int fFillKindList(FieldHandle list, const NamedRecord *dayFirst, const char *name, int type, int multiple) {
  return fillTyped(list, dayFirst, dayValueType, name, type, multiple, 0);
}

int fFillLibraryList(FieldHandle list, const NamedRecord *weekFirst, const char *name, int type, int multiple) {
  return fillTyped(list, weekFirst, valueType, name, type, multiple, -1);
}

int fFillNameList(FieldHandle list, const NamedRecord *first, const char *name) {
  listReset(list);
  int n = 0, sel = 0;
  for (const NamedRecord *r = first; r; r = r->next, n++) {
    listAdd(list, r->name);
    if (strcmp(r->name, name) == 0) sel = n;
  }
  listSelect(list, sel);
  return n;
}

void fFillMultiList(FieldHandle list, NamedRecord *const *records, int count, int index) {
  listReset(list);
  for (int k = 0; k < count; k++) listAdd(list, records[k]->name);
  listAddSelection(list, index);
}

void fFillSpeciesElemCombo(const ElementPicker *p, const NamedRecord *current, const NamedRecord *first, int allowNone) {
  FieldHandle combo = dlgItem(p->dialog, p->comboId);
  FieldHandle editButton = dlgItem(p->dialog, p->editId), newButton = dlgItem(p->dialog, p->newId);
  fieldEnable(combo, 1);
  fieldEnable(newButton, 1);
  fieldEnable(editButton, 1);
  const char *lead = allowNone ? NONE_ENTRY : REQUIRED_ENTRY;
  // Without species the placeholder is the only row and the three controls enabled above are shut
  // again. The description keeps its text on this path.
  if (SpcsLst.count <= 0) {
    listReset(combo);
    listAdd(combo, "No Species defined");
    listSelect(combo, 0);
    fieldEnable(combo, 0);
    fieldEnable(newButton, 0);
    fieldEnable(editButton, 0);
    return;
  }
  const char *want = lead;
  if (current) {
    want = current->name;
    fieldSet(dlgItem(p->dialog, p->descId), current->desc);
  } else {
    fieldSet(dlgItem(p->dialog, p->descId), "");
    fieldEnable(editButton, 0);
  }
  fFillNameCombo(combo, first, want, allowNone);
}

int fBadElementName(const NamedRecord *first, const char *proposed, const char *current) {
  if (CheckName(proposed, NAMELEN)) return 1;
  // An unchanged name passes without a search, since the lookup would find the element itself. A
  // null current counts as an empty name, so the name of a new element is searched for.
  if (strcmp(proposed, current ? current : "") != 0 && LookupElement(const_cast<NamedRecord *>(first), proposed))
    return 1;
  return 0;
}

int fFillUnitsCombo(FieldHandle combo, int kind, const char *const *names, const char *current) {
  listReset(combo);
  int n = UnitCount(kind), sel = -1;
  for (int i = 0; i < n; i++) {
    listAdd(combo, names[i]);
    if (strcmp(names[i], current) == 0) sel = i;
  }
  listSelect(combo, sel);
  return n;
}

/* A value in a unit as the units combos show it: pressures with more digits. */
static const char *unitValueText(double si, int kind, int index, char *buf, size_t size) {
  float shown = ConvertUnits(si, 1, kind, index);
  // Six digits keep a pressure such as 101325 in plain form; with five, %g would switch to an
  // exponent.
  snprintf(buf, size, kind == UNIT_PRESSURE ? "%4.6g" : "%3.5g", (double)shown);
  return buf;
}

int fChangeUnits(void *dialog, UnitsCombo *u, int newIndex) {
  char text[32];
  unitValueText(*u->value, u->unitKind, newIndex, text, sizeof text);
  // Tested straight after the conversion and before anything is stored, so a refused unit leaves
  // *unitIndex and the edit text alone. Only the combo, already on the new row, has to go back.
  if (unitError != UNIT_OK) {
    listSelect(dlgItem(dialog, u->comboId), ShownUnitIndex(u->unitKind, *u->unitIndex));
    return 0;
  }
  *u->unitIndex = (int16_t)newIndex;
  fieldSet(dlgItem(dialog, u->editId), text);
  return 0;
}

void fShowValueUnits(void *dialog, double value, int kind, int index, int valueId, int labelId) {
  char text[32];
  // Mapped once for both halves, so that the number and the unit name agree.
  index = ShownUnitIndex(kind, index);
  if (valueId) fieldSet(dlgItem(dialog, valueId), unitValueText(value, kind, index, text, sizeof text));
  if (labelId) fieldSet(dlgItem(dialog, labelId), UnitName(kind, index));
}

int fShowInitialConc(void *dialog, const float *initialConc) {
  FieldHandle list = dlgItem(dialog, IDC_CONC_LIST);
  int sel = listSelection(list);
  if (sel < 0 || sel >= nctm) return sel;  // no contaminant line selected: nothing to show
  char line[TEXT_LIST_CHARS];
  listText(list, sel, line, sizeof line);
  // Cuts the line down to the name, which is what the lookup compares: "CO2 <non-trace>" becomes
  // "CO2".
  line[strcspn(line, " ")] = '\0';
  Species *sp = reinterpret_cast<Species *>(FindElement(SpcsLst.sorted.first, line));
  if (!sp) return sel;
  // The species reaches the conversion through the global unitSpecies. It is put back right
  // afterwards, or later conversions would work with this species instead of the caller's.
  const Species *previous = unitSpecies;
  unitSpecies = sp;
  float shown = ConvertUnits(initialConc[sel], 1, ConcUnitKind(sp), sp->u[0]);
  unitSpecies = previous;
  fieldSet(dlgItem(dialog, IDC_CONC_VALUE), fFormatReal(shown, 6));
  return sel;
}

void fFillDateCombos(FieldHandle month, FieldHandle day, int dayOfYear, int16_t enable) {
  static const char *const names[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1 here, rows and monthDays from 0: day 32 is February 1, so m is 2, and
  // month row 1 and day row 0 get selected.
  int m = MonthOfDay(dayOfYear);
  listReset(month);
  for (const char *n : names) listAdd(month, n);
  listSelect(month, m - 1);
  listReset(day);
  for (int d = 1; d <= monthDays[m - 1]; d++) {
    char t[12];
    snprintf(t, sizeof t, "%d", d);
    listAdd(day, t);
  }
  listSelect(day, DayOfMonth(dayOfYear) - 1);
  fieldEnable(month, enable);
  fieldEnable(day, enable);
}

int fReadDateCombos(DateCombos *b, int earliest, int latest) {
  int m = listSelection(b->month), d = listSelection(b->day);
  if (m < 0 || m > 11) m = 0;
  if (d < 0) d = 0;
  int day = DateCombosDay(m, d);
  if (OutOfCyclicRange(day, earliest, latest)) {
    char first[8], last[8];
    snprintf(first, sizeof first, "%s", dayToDate(earliest));
    snprintf(last, sizeof last, "%s", dayToDate(latest));
    ShowMessage(WARNING, "Date not in range: ", first, " to ", last, "");
  } else {
    *b->value = day;
  }
  // Refilled in both cases: after a refusal this shows the stored date again, and after a change
  // of month it gives the day combo that month's number of days.
  fFillDateCombos(b->month, b->day, *b->value, 1);
  return 0;
}

void fShowControlMode(void *dialog, int16_t valuesMode, int controlNetwork, const WeekSchedule *schedule) {
  // The first condition that holds wins: the control network hides everything else, and a schedule
  // is named only when valuesMode is neither 1 nor 2.
  const char *text = controlNetwork    ? "Controlled via the control network"
                     : valuesMode == 1 ? "Controlled directly by CVF"
                     : valuesMode == 2 ? "Controlled directly by DVF"
                     : schedule        ? "Controlled by a schedule"
                                       : "Not controlled";
  fieldSet(dlgItem(dialog, IDC_CONTROL_MODE), text);
}

RealEdit fRealItem(void *dialog, int id, float *v, int16_t unit, int kind) {
  return RealEdit{dlgItem(dialog, id), v, unit, (int16_t)kind};
}

void fShowRealItem(void *dialog, int id, float *v, int16_t unit, int kind) {
  RealEdit e = fRealItem(dialog, id, v, unit, kind);
  fShowRealField(&e, v);
}

void fFillUnitsItem(void *dialog, int combo, int kind, int16_t unit) {
  fFillUnitsCombo(dlgItem(dialog, combo), kind, UnitNameList(kind), UnitName(kind, ShownUnitIndex(kind, unit)));
}
