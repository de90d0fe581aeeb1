// wind-option: showing the wind pressure state of an opening on its page.
#include "wind-option.h"

#include "UNITS.h"
#include "Utils.h"
#include "field-io.h"
#include "list-fills.h"
#include "prj-read.h"
#include "wutils.h"

int WindOptionMode(const WindPressureOption &w, int onAmbient) {
  if (!onAmbient || !(w.flags & 1)) return IDC_WO_NONE;
  return w.profile ? IDC_WO_VARIABLE : IDC_WO_CONSTANT;
}

int ShowWindPressureOption(void *d, int mode, WindPressureOption *w) {
  static const int controls[11] = {IDC_WO_PRESSURE, IDC_WO_UNITS, IDC_WO_MODIFIER, IDC_WO_AZIMUTH,
                                   IDC_WO_PROFILE,  IDC_WO_EDIT,  IDC_WO_NEW,      IDC_WO_LIBRARY,
                                   IDC_WO_NONE,     IDC_WO_CONSTANT, IDC_WO_VARIABLE};
  const bool fromFile = PrjRunControl.wp != 0;
  const int constant = mode == IDC_WO_CONSTANT, variable = mode == IDC_WO_VARIABLE;
  WindProfile *current = nullptr;
  if (!fromFile && constant) current = w->profile;
  if (!fromFile && variable) {
    if (w->wazm < 0.0f) w->wazm = WallAzimuth(w->dir);
    current = w->profile;
    // The closing point at 360 degrees repeats the first.
    if (current && current->npts > 1) current->coef[current->npts - 1] = current->coef[0];
  }
  for (int id : {IDC_WO_NONE, IDC_WO_CONSTANT, IDC_WO_VARIABLE}) fieldCheck(dlgItem(d, id), id == mode);
  RealEdit pressure = {dlgItem(d, IDC_WO_PRESSURE), &w->wPset, w->unit, UNIT_PRESSURE_DIFF};
  fShowRealField(&pressure, &w->wPset);
  RealEdit modifier = {dlgItem(d, IDC_WO_MODIFIER), &w->wPmod, 0, UNIT_DIMENSIONLESS};
  fShowRealField(&modifier, &w->wPmod);
  fFillNameCombo(dlgItem(d, IDC_WO_PROFILE), WpfLst.sorted.first, current ? current->head.name : " <required>", 0);
  fieldSet(dlgItem(d, IDC_WO_DESC), current ? current->head.desc : "");
  RealEdit azimuth = {dlgItem(d, IDC_WO_AZIMUTH), &w->wazm, 0, UNIT_DIMENSIONLESS};
  fShowRealField(&azimuth, &w->wazm);
  // Enabling last (showing a value enables its field): everything off with a WPC file;
  // else the first two controls are the constant pressure's, the next six the profile's,
  // "Edit Profile" only with a profile.
  for (int k = 0; k < 11; k++) {
    int on = !fromFile;
    if (k < 2) on = on && constant;
    else if (k < 8) on = on && variable;
    if (controls[k] == IDC_WO_EDIT) on = on && current != nullptr;
    fieldEnable(dlgItem(d, controls[k]), on);
  }
  return mode;
}
