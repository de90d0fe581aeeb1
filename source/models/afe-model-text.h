// afe-model-text: what the editor shows of an airflow element's model: its family and
// formula (ShowAfeModelName, the super element dialog's "Type:" and "Formula:") and the
// path sheet's model summary (ShowElementModel: the family, the formula and the list of
// parameters with values and units in the element's display units). Texts are built here
// and written through field-io.
#ifndef NORVEL_AFE_MODEL_TEXT_H
#define NORVEL_AFE_MODEL_TEXT_H

#include <string>

#include "prj-afe.h"

struct FlowPath;

/* Family and formula of a kind; "INVALID TYPE" and "" outside 0..27. */
const char *AfeModelType(int kind);
const char *AfeModelFormula(int kind);

/* The five texts of a model summary; the three lists hold one line per parameter row,
 * lines ended by "\n" (a heading row has empty value and unit lines). */
struct AfeModelText {
  std::string type, formula, names, values, units;
};
/* The summary of an element (null: all empty). A kind above 28 has the type "INVALID
 * TYPE" and empty lists, so nothing of another element stays behind. */
AfeModelText AfeModelSummary(const FlowElement *e);

/* Static ids of the texts. */
enum { IDC_AFE_TYPE = 1121, IDC_AFE_FORMULA = 1122, IDC_MODEL_NAMES = 1131, IDC_MODEL_VALUES = 1126,
       IDC_MODEL_UNITS = 1127 };
/* "Type:" and "Formula:" of an element (null: both empty). */
void ShowAfeModelName(void *dialog, const FlowElement *e);
/* The path's element's summary into the five texts; returns 1. */
int ShowElementModel(void *dialog, const FlowPath *path);

#endif
