// afe-dialogs: the rules of the airflow element model dialogs (power-law, quadratic,
// self-regulating vent, two-way and backdraft damper kinds): one table row per dialog
// binds each value field to its place in the kind data, its unit kinds, units combo and
// limits; the rules open the dialog, read a field when it loses the focus, convert on a
// unit choice, take the icon and kind radios, and on OK check the name, derive the
// coefficients and store. Everything reaches the controls through field-io; the Win32
// procedure (afe-dialogs-win32) only forwards its notices.
#ifndef NORVEL_AFE_DIALOGS_H
#define NORVEL_AFE_DIALOGS_H

#include <cstdint>

#include "afe-kinds.h"

/* Control ids shared by the model dialogs. */
enum {
  IDC_AFE_NAME = 1161, IDC_AFE_DESC = 1159, IDC_AFE_SMALL = 1364, IDC_AFE_LARGE = 1365,
  IDC_LEAK_ITEM = 1199, IDC_LEAK_LENGTH = 1200, IDC_LEAK_AREA = 1201, IDC_LEAK_VALUE = 1203,
  IDC_LEAK_UNITS = 1713, IDC_STAIR_OPEN = 1215, IDC_STAIR_CLOSED = 1216,
  IDC_ORF_AREA = 1017, IDC_ORF_AREA_UNITS = 1440, IDC_ORF_DIA = 1192, IDC_ORF_DIA_UNITS = 1717,
  IDC_QCRK_BENDS = 1211, IDC_UNIT_LABEL = 1711, IDC_UNIT_LABEL2 = 1712
};

/* One value field of a dialog. */
struct AfeFieldRule {
  int16_t id;         // the edit control
  int8_t v;           // its value in AfeData.v; -1: the 16-bit value s[unit] (bends)
  int8_t kind;        // unit kind the text is read and shown in (UNIT_DIMENSIONLESS: as it is)
  int8_t unit;        // its unit index in AfeData.s, -1 none
  int16_t combo;      // its units combo, 0 none
  int8_t comboKind;   // the unit kind the combo lists
  int8_t valueUnits;  // shown as the units combos show values (5 digits, 6 for pressures)
  float min, max;     // SI; NO_LIMIT none
};

struct AfeFormRule {
  int16_t dialog;
  int16_t help;        // context help topic
  int8_t icons;        // 0 none, 1 one-way (23/25), 2 two-way (24/27)
  const AfeFieldRule *fields;
  int count;
};
/* The table: one row per model dialog. */
extern const AfeFormRule AfeForms[];
extern const int AfeFormCount;
const AfeFormRule *AfeFormOf(int dialog);

/* The open dialog's state: the context and the name it opened with. */
struct AfeDialogState {
  int dialog;
  AfeDialogContext ctx;
  char oldName[NAMELEN];
};

void AfeDialogOpen(void *dialog, AfeDialogState *s);
/* A field lost the focus (a value, or the description). */
void AfeDialogFieldLeft(void *dialog, AfeDialogState *s, int id);
/* A unit chosen in a units combo. */
void AfeDialogUnitChosen(void *dialog, AfeDialogState *s, int comboId, int index);
/* A radio button clicked (icon, leakage kind, stair treads). */
void AfeDialogClicked(void *dialog, AfeDialogState *s, int id);
/* OK, after the focus moved to the dialog: 1 when the dialog ends with OK, 0 when it stays
 * open (a refused name or a refused model, its box shown). */
int AfeDialogOk(void *dialog, AfeDialogState *s);

#endif
