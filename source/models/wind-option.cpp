// wind-option: showing the wind pressure state of an opening on its page, and the page's
// rules shared by paths and terminals.
#include "wind-option.h"

#include "CUTILS.h"
#include "UNITS.h"
#include "Utils.h"
#include "error-trap.h"
#include "field-io.h"
#include "library-data.h"
#include "library-manager.h"
#include "list-fills.h"
#include "prj-read.h"
#include "show-message.h"
#include "wind-profile.h"
#include "wutils.h"

// Drives the wind pressure page of an opening, with one set of rules for paths and terminals. The
// mode is not stored in the record but derived from bit 0 of the flags and the profile pointer, so
// each command keeps those two in step with the mode it sets. Fields and combos write into the
// page's state, and after a command or a profile choice the whole page is shown again from it.
// WindPageLeave then holds the user back while a variable pressure has no profile.
int WindOptionMode(const WindPressureOption &w, int onAmbient) {
  if (!onAmbient || !(w.flags & 1)) return IDC_WO_NONE;
  return w.profile ? IDC_WO_VARIABLE : IDC_WO_CONSTANT;
}

// Showing also writes: it can fill in the azimuth of w and the last coefficient of the shared
// profile.
int ShowWindPressureOption(void *d, int mode, WindPressureOption *w) {
  static const int controls[11] = {IDC_WO_PRESSURE, IDC_WO_UNITS, IDC_WO_MODIFIER, IDC_WO_AZIMUTH,
                                   IDC_WO_PROFILE,  IDC_WO_EDIT,  IDC_WO_NEW,      IDC_WO_LIBRARY,
                                   IDC_WO_NONE,     IDC_WO_CONSTANT, IDC_WO_VARIABLE};
  const bool fromFile = PrjRunControl.wp != 0;
  const int constant = mode == IDC_WO_CONSTANT, variable = mode == IDC_WO_VARIABLE;
  WindProfile *current = nullptr;
  if (!fromFile && constant) current = w->profile;
  if (!fromFile && variable) {
    // A negative azimuth means none was set. A value of 0 is a real angle and stays.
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

namespace {

void showPage(void *d, WindPage *s) { s->mode = ShowWindPressureOption(d, s->mode, &s->w); }

void readField(void *d, int id, float *v, int16_t unit, int kind, float min, float max) {
  RealEdit e = fRealItem(d, id, v, unit, kind);
  fReadRealField(&e, min, max, NO_LIMIT);
}

}  // namespace

// The mode is worked out once here; from then on the option buttons keep it.
void WindPageOpen(void *d, WindPage *s, int onAmbient) {
  s->mode = WindOptionMode(s->w, onAmbient);
  showPage(d, s);
  fFillUnitsItem(d, IDC_WO_UNITS, UNIT_PRESSURE_DIFF, s->w.unit);
}

void WindPageField(void *d, WindPage *s, int id) {
  WindPressureOption &w = s->w;
  switch (id) {
    case IDC_WO_PRESSURE: readField(d, id, &w.wPset, w.unit, UNIT_PRESSURE_DIFF, NO_LIMIT, NO_LIMIT); break;
    case IDC_WO_MODIFIER: readField(d, id, &w.wPmod, 0, UNIT_DIMENSIONLESS, NO_LIMIT, NO_LIMIT); break;
    case IDC_WO_AZIMUTH: readField(d, id, &w.wazm, 0, UNIT_DIMENSIONLESS, 0.0f, 360.0f); break;
  }
}

void WindPageCombo(void *d, WindPage *s, int id) {
  if (id == IDC_WO_PROFILE) {
    char name[TEXT_LIST_CHARS];
    listSelectedText(dlgItem(d, IDC_WO_PROFILE), name, sizeof name);
    // An entry with a leading blank is the combo's placeholder, not a profile name, so no profile
    // of that name is looked for.
    s->w.profile = reinterpret_cast<WindProfile *>(LookupElement(WpfLst.sorted.first, name[0] == ' ' ? "" : name));
    showPage(d, s);
    return;
  }
  if (id != IDC_WO_UNITS) return;
  const int index = listSelection(dlgItem(d, id));
  // A negative index means nothing is selected.
  if (index < 0) return;
  UnitsCombo u = {IDC_WO_UNITS, IDC_WO_PRESSURE, UNIT_PRESSURE_DIFF, &s->w.wPset, &s->w.unit};
  fChangeUnits(d, &u, index);
}

void WindPageCommand(void *d, WindPage *s, int id) {
  WindPressureOption &w = s->w;
  switch (id) {
    case IDC_WO_NONE:
      // Pressing the chosen option again changes nothing. Otherwise the modifier and profile are
      // dropped, while the pressure and azimuth keep their values for a later choice.
      if (s->mode == IDC_WO_NONE) return;
      w.flags &= ~1u;
      w.wPmod = 0.0f;
      w.profile = nullptr;
      break;
    case IDC_WO_CONSTANT:
      w.flags |= 1u;
      // Without this the record would open as "Variable" next time, because a profile decides
      // between the two.
      w.profile = nullptr;
      break;
    case IDC_WO_VARIABLE:
      // Choosing "Variable" puts the project's default in place of the present modifier, even when
      // "Variable" was already on.
      w.wPmod = PrjRunControl.windModifierSquared;
      w.flags |= 1u;
      break;  // showing fills a missing azimuth
    case IDC_WO_EDIT:
      if (w.profile) EditWindProfile(d, w.profile);
      break;
    case IDC_WO_NEW:
      // A cancelled dialog returns null, and the former profile stays.
      if (WindProfile *made = NewWindProfile(d)) w.profile = made;
      break;
    case IDC_WO_LIBRARY:
      if (NamedRecord *r = PickInLibraryManager(d, LIB_WIND_PROFILES, 1, WpfLst.sorted.first, false))
        w.profile = reinterpret_cast<WindProfile *>(r);
      break;
    default: return;
  }
  // Only the three option buttons change the mode; the profile buttons leave it as it is.
  if (id == IDC_WO_NONE || id == IDC_WO_CONSTANT || id == IDC_WO_VARIABLE) s->mode = id;
  showPage(d, s);
}

// Returning 1 tells the caller to stay on the page; the other modes need no profile.
int WindPageLeave(const WindPage *s) {
  if (s->mode != IDC_WO_VARIABLE || s->w.profile) return 0;
  ShowMessage(WARNING,
              "Variable wind pressure requires a wind pressure profile.\nYou can do one of the following:\n1) Select "
              "from the Name drop-down list,\n2) Create a new profile,\n3) Select constant wind pressure, or\n4) CANCEL",
              "");
  return 1;
}
