// cse-dialogs: the rules of the eleven source/sink model dialogs as one procedure over a
// table: per kind the dialog, caption, help topic and value fields (edit, units combo, unit
// kind, minimum in SI, place in the kind data) and which values a species change shows
// again. The rules open the dialog, take the species, read a field when it loses the focus,
// convert on a unit choice, derive the power law's coefficient and on OK check the name and
// store. Everything reaches the controls through field-io; cse-dialogs-win32 only forwards.
#ifndef NORVEL_CSE_DIALOGS_H
#define NORVEL_CSE_DIALOGS_H

#include <cstdint>

#include "cse-kinds.h"

enum {
  DLG_CSE_SUPER = 300,
  IDC_CSE_NAME = 1161, IDC_CSE_DESC = 1159, IDC_CSE_SPECIES = 1880, IDC_PLM_COEF = 2238
};

/* Field markers: the unit kind of the cutoff concentration is its species' concentration
 * kind; the power law's initial emission factor is the dialog's own value, not stored. */
enum { CSE_CONC_KIND = -1, CSE_FIELD_EP = -1 };

struct CseFieldRule {
  int16_t id;      // the edit control
  int8_t f;        // its value in CseParams.f, or CSE_FIELD_EP
  int8_t kind;     // unit kind (UNIT_DIMENSIONLESS: no unit), or CSE_CONC_KIND
  int8_t unit;     // its unit index in CseParams.s, -1 none
  int16_t combo;   // its units combo, 0 none
  float min;       // SI; no maximum anywhere
};

struct CseFormRule {
  int16_t dialog;
  const char *caption;
  int16_t help;          // context help topic
  const char *model;     // the model name dialog 300 shows
  uint8_t redraw;        // bit i: field i is shown again after a species change
  int8_t count;
  CseFieldRule fields[4];
};
/* By kind 0..11 (the super kind: dialog 300, no fields). */
extern const CseFormRule CseForms[CSE_EDITOR_KINDS];
/* The row of a model dialog id (the super dialog's too); null for another id. */
const CseFormRule *CseFormOfDialog(int dialog);

/* The open model dialog's state. */
struct CseModelState {
  CseDialogContext ctx;
  char oldName[NAMELEN];
  float ep;        // power law: initial emission factor Ep (kg/s), shown only
  double coef;     // power law: coefficient a (mg/h) as shown; stored on OK
  int derived;     // power law: the coefficient was computed again since opening
};

void CseModelOpen(void *dialog, CseModelState *s);
/* A field lost the focus (a value, or the description). */
void CseModelFieldLeft(void *dialog, CseModelState *s, int id);
/* A unit chosen in a units combo. */
void CseModelUnitChosen(void *dialog, CseModelState *s, int comboId, int index);
/* A new selection in the species combo. */
void CseModelSpeciesChosen(void *dialog, CseModelState *s);
/* OK, after the focus moved to the dialog: 1 when the dialog ends with OK, 0 when it stays
 * open (a refused name). */
int CseModelOk(void *dialog, CseModelState *s);

#endif
