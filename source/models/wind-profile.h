// wind-profile: wind pressure profiles. Evaluating a profile's coefficient at a wind angle
// by its fit (the wind pressure display's and the chart's), and dialog 203 "Wind Pressure
// Profile" as rules over plain controls (field-io): its point rows, the point check, the
// chart of the fits, the refusals of OK, the fit data made after OK, and the New and Edit
// launchers the Data and Library Manager calls for data type 3.
#ifndef NORVEL_WIND_PROFILE_H
#define NORVEL_WIND_PROFILE_H

#include "chart-model.h"
#include "prj-types.h"

enum {
  DLG_WIND_PROFILE = 203,
  IDC_WPF_NAME = 1161, IDC_WPF_DESC = 1159, IDC_WPF_FIT1 = 1505, IDC_WPF_FIT2 = 1506, IDC_WPF_FIT3 = 1507,
  IDC_WPF_SHOW_ALL = 1510, IDC_WPF_REDRAW = 1525, IDC_WPF_CHART = 1509
};
enum { HELP_TOPIC_WIND_PROFILE = 1112, WPF_ROWS = 16 };
/* The angle and coefficient edits of rows 1..16. */
extern const int WpfAngleIds[WPF_ROWS], WpfCoefIds[WPF_ROWS];

/* Coefficient of profile w at angle [degrees, 0..360): fit 1 linear, 2 the spline rows, 3
 * the harmonic form; a fit whose data are missing (fit 0, no spline rows, no coefficient
 * block) linear. An angle outside the points takes the nearest point's coefficient. */
double WindProfileCp(const WindProfile *w, double angle);

/* What dialog 203 edits: a profile copy, its list and pool, the dialog's point count
 * (closing point included), whether the trigonometric form is possible, the chart shown. */
struct WindProfileEdit {
  WindProfile copy;
  NamedList *list;
  BlockPool **pool;
  int count;
  int trig;
  char oldName[NAMELEN];
  Chart chart;
};

/* The defaults of a new profile: (0, 1) closed at (360, 1), linear. */
void DefaultWindProfile(WindProfile *w);
/* The chart of the profile's points and curves for fit (0 all of them); 1 when the
 * trigonometric form is possible. */
int DrawWindProfileChart(Chart &chart, const WindProfile &w, int count, int fit);
/* Marks the fit, sorts the rows, closes the points at 360 (count set), shows the rows;
 * 1 when every point lies at least 1 degree above the one before (else the WARNING
 * "Insufficient spacing between points"). */
int CheckWindProfilePoints(void *d, WindProfileEdit *e);


void WindProfileDlgOpen(void *d, WindProfileEdit *e);
/* An edit of the dialog lost the focus: a row's angle or coefficient, the description. */
void WindProfileDlgField(void *d, int id);
/* A fit radio or Redraw. */
void WindProfileDlgCommand(void *d, int id);
/* OK: 1 when the dialog may close (name, points and the chosen fit accepted). */
int WindProfileDlgOk(void *d);

/* Runs dialog 203 on copy; on OK makes the chosen fit's data from pool and sets npts. The
 * dialog's result (1 OK). */
int RunWindProfileDialog(void *parent, WindProfile *copy, NamedList *list, BlockPool **pool);
WindProfile *NewWindProfile(void *parent);
int EditWindProfile(void *parent, WindProfile *w);

#endif
