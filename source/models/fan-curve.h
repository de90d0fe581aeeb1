// fan-curve: fan elements' performance curves: the cubic fitted through the points, the
// contraflexure check, the free delivery flow and shut-off pressure, the fan-off orifice,
// the point sort, the chart's series, and the rules of dialogs 189 "Cubic Polynomial Fan
// Model" and 191 "Fan Performance" over field-io. A stored curve is always the fit of the
// stored points: every store goes through FanStoreCurve.
#ifndef NORVEL_FAN_CURVE_H
#define NORVEL_FAN_CURVE_H

#include "afe-kinds.h"
#include "chart-model.h"

enum {
  DLG_FAN_CURVE = 189, DLG_FAN_POINTS = 191, IDC_FAN_CUTOFF = 1439, IDC_FAN_AREA = 1017, IDC_FAN_AREA_UNITS = 1441,
  IDC_FAN_EDIT_POINTS = 1440, IDC_FP_FLOW = 1441, IDC_FP_FLOW_UNITS = 1715, IDC_FP_DP = 1443, IDC_FP_DP_UNITS = 1438,
  IDC_FP_RDP = 1198, IDC_FP_LIST = 1442, IDC_FP_INSERT = 1419, IDC_FP_REPLACE = 1420, IDC_FP_DELETE = 1423,
  IDC_FP_CHART = 1448, HELP_FAN_CURVE = 1139, HELP_FAN_POINTS = 1140
};
enum { FAN_PT_FLOW = 0, FAN_PT_DP = 1, FAN_PT_RDP = 2 };   // rows of FanData.pts and .ptu

/* A checked curve: coefficients, free delivery flow and shut-off pressure. */
struct FanCurve {
  double a[4];
  float fdf, sop;
};
/* Fits and checks the curve of a fan's points (flows and revised pressure rises, SI).
 * Returns null and the curve, or the refusal for the caller's ERROR box: "" for a fit that
 * fails (fewer than 4 points: no box; a singular system: GaussSolve's box was shown), the
 * contraflexure text, or the text of a free delivery search that does not converge. */
const char *FanCheckCurve(const FanData *f, FanCurve *out);
/* The Newton search of the zero pressure rise from start; 0 and *flow, or 1 when it does
 * not converge within its step bound (nothing written). */
int FanFreeDelivery(const double a[4], double start, float *flow);
/* The fan-off orifice of the equivalent area: coefficients, exponent kept, density. */
void FanOffOrifice(FanData *f);
/* Checks the points' curve and stores it (a0..a3, free delivery flow, shut-off pressure);
 * 1 when stored, 0 when refused (its box shown, nothing changed). */
int FanStoreCurve(FanData *f);

void SortFanPoints(FanData *f);
/* Samples the cubic a (degree) over the points' range widened to zero flow and by 1/8 on
 * each side: x and y of n points, into sx and the series (curve, points) of room samples;
 * *count gets the number (501). The point series holds each point's y at the first sample
 * that reaches its x, the first sample always CHART_HOLE. */
void SampleFanCurve(const float *x, const float *y, int n, const double *a, int degree, double *sx, double *curve,
                    double *points, int *count);
/* The chart of the points in their shown units: points (series 0) and curve (series 1),
 * titles "Flow Rate [unit]" and "Pressure Rise [unit]". Empty (no series) with fewer than
 * 4 points or a failed fit; *contraflexure set when the curve has a stationary point. */
Chart FanChart(const FanData *f, int *contraflexure);

/* ---- dialog 191 ---- */
struct FanPointsState {
  FanData *fan;
  FanData opened;          // the points as the dialog opened: Cancel puts them back
  float flow, dp, rdp;     // the edit buffers (SI)
  int16_t uFlow, uDp, uRdp;
  int selected;
};
void FanPointsOpen(void *dialog, FanPointsState *s);
void FillFanPointList(void *dialog, FanPointsState *s, int index);
void FanPointsFieldLeft(void *dialog, FanPointsState *s, int id);
void FanPointsCommand(void *dialog, FanPointsState *s, int id);   // Insert, Replace, Delete
void FanPointsListChosen(void *dialog, FanPointsState *s, int index);
void FanPointsUnitChosen(void *dialog, FanPointsState *s, int comboId, int index);
/* 1: the curve stored, the dialog ends; 0: it stays open. */
int FanPointsOk(void *dialog, FanPointsState *s);
/* The points as they were when the dialog opened. */
void FanPointsCancel(FanPointsState *s);
/* Dialog 191 on the fan through afeDialogPorts.fanPoints; its result (1 OK). */
int EditFanPoints(FanData *f, void *owner);

/* ---- dialog 189 ---- */
struct FanDialogState {
  AfeDialogContext ctx;
  char oldName[NAMELEN];
};
void FanCurveOpen(void *dialog, FanDialogState *s);
void FanCurveFieldLeft(void *dialog, FanDialogState *s, int id);
void FanCurveUnitChosen(void *dialog, FanDialogState *s, int comboId, int index);
void FanCurveClicked(void *dialog, FanDialogState *s, int id);
int FanCurveOk(void *dialog, FanDialogState *s);

/* The new fan_fan block (and dct_fan's fan part): exponent 0.5, cut-off 0.1, 0.01 m2,
 * units by the run control. */
void FanDefaults(FanData *f, int ductSlot0Only);

#endif
