// spline-data: the points of the cubic spline element kinds (airflow 24..27, duct 38..41):
// the rules of dialog 279 "Cubic Spline Fit AFE Data" over field-io, its chart's series,
// the check that refuses a curve that does not rise, and the New and Edit handlers that
// give the dialog its working points.
#ifndef NORVEL_SPLINE_DATA_H
#define NORVEL_SPLINE_DATA_H

#include <vector>

#include "afe-kinds.h"
#include "chart-model.h"

enum {
  DLG_SPLINE = 279, IDC_SP_X = 2058, IDC_SP_Y = 2060, IDC_SP_X_UNITS = 2059, IDC_SP_Y_UNITS = 2037,
  IDC_SP_X_LABEL = 2056, IDC_SP_Y_LABEL = 2057, IDC_SP_X_HEAD = 2061, IDC_SP_Y_HEAD = 2062, IDC_SP_LIST = 1442,
  IDC_SP_ADD = 1419, IDC_SP_DELETE = 1423, IDC_SP_CHART = 1448, HELP_SPLINE = 1142, SPLINE_MAXPTS = 256
};

/* What a spline kind shows: caption, axis words and unit kinds of x and y. */
struct SplineKindForm {
  const char *caption, *xLabel, *yLabel;
  int xKind, yKind;
  const char *xTitle, *yTitle;   // chart titles, "%s" the unit
};
/* The form of a spline kind (24..27, 38..41); null for any other kind. */
const SplineKindForm *SplineFormOf(int kind);
/* The kind the next dialog 279 opens with. */
void SetSplineKind(int kind);

/* The dialog's state: the element and its list, the working points (room for at least 257
 * and the element's count + 1), the edit buffers (SI) and the selection. */
struct SplineDialogState {
  AfeDialogContext ctx;
  int kind;
  float x, y;
  int selected;
  char oldName[NAMELEN];
};
SplineData *SplineOf(SplineDialogState *s);

void SplineDataOpen(void *dialog, SplineDialogState *s);
/* The point list; index -1 selects the point equal to the buffers (0 when none). */
void FillSplinePointList(void *dialog, SplineDialogState *s, int index, int refill);
void SplineFieldLeft(void *dialog, SplineDialogState *s, int id);
void SplineListChosen(void *dialog, SplineDialogState *s, int index);
void SplineCommand(void *dialog, SplineDialogState *s, int id);   // Add, Delete, the icons
void SplineUnitChosen(void *dialog, SplineDialogState *s, int comboId, int index);
/* 1 when the dialog ends with OK; 0 with the refusal shown. */
int SplineDataOk(void *dialog, SplineDialogState *s);

/* The refusal of a curve as dialog 279's OK gives it (empty: accepted): fewer than 4
 * points, a failed fit, or "Unacceptable curve fit." with one line per flagged segment.
 * *severity gets the box's. */
std::string SplineCurveRefusal(const SplineData *d, int kind, int *severity);
/* The chart: points and curve (series 0, 1) of about 1001 samples and, when the check
 * flags segments, the flagged starts and the curve over them (2, 3). Empty (no series)
 * with fewer than 4 points or a failed fit. */
Chart SplineChart(const SplineData *d, int kind, int *flagged);

/* The handlers of the spline kinds: dialog 279 on the copy with working point vectors;
 * on OK the points go into the side's pool. 1 on OK. Duct kinds keep the block's shape. */
int NewSplineElement(FlowElement *copy, NamedList *list, void *parent, int kind);
int EditSplineElement(FlowElement *copy, NamedList *list, void *parent, int kind);
/* The kind SetSplineKind gave for the dialog that opens now. */
int SplineDialogKind(void);

#endif
