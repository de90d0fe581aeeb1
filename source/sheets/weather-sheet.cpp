// weather-sheet: the four pages' bindings as one table, their reading and showing, and the
// applies. The working copies are written back only by the apply of a page that was shown.
#include "weather-sheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "UNITS.h"
#include "editor-services.h"
#include "error-trap.h"
#include "field-io.h"
#include "item-dialogs.h"
#include "list-fills.h"
#include "prj-read.h"
#include "psychro.h"
#include "show-message.h"
#include "wutils.h"

// Edits steady weather, wind, location and display weather in WeatherWork, a copy that
// WeatherSheetBegin must fill from PrjRunControl before a page opens. A single table ties the
// real-valued edits to their copy field, unit and limits, and opening a page, leaving an edit and
// changing units all go through it. Pages affect one another through the copy: a new altitude
// replaces the steady pressure and with it the humidity. WeatherPageApply writes back just the
// page it is given, asking its questions while the run control still holds the old values.
WeatherSheetWork WeatherWork;

namespace {

// The table's accessors and the helpers reach the copy through this alias, so the sheet's state
// has to be reset by assigning to it in place.
WeatherSheetWork &w = WeatherWork;

/* One value of a page: its edit, units combo (0 none), unit kind, limits (NO_LIMIT none). */
struct Binding {
  int page, edit, combo, kind;
  float min, max;
  // Both accessors give addresses inside the working copy, so an edit changes the live field. The
  // unit accessor gives null for a value without a choice of units.
  float *(*value)(void);
  int16_t *(*unit)(void);
};

// Goes with combo 0: WeatherPageOpen dereferences the unit pointer of a binding that has a combo.
int16_t *noUnit() { return nullptr; }
// Control ids repeat between pages: IDC_WTH_TA is on both the weather and the display page, with
// different fields and limits, so a lookup needs the page as well. Limits are in base units,
// whatever unit is shown; 213.15 to 333.15 K is -60 to 60 °C.
const Binding bindings[] = {
    {DLG_WTH_WEATHER, IDC_WTH_TA, IDC_WTH_TA_UNIT, UNIT_TEMPERATURE, 213.15f, 333.15f, [] { return &w.steady.Ta; },
     [] { return &w.steady.uTa; }},
    {DLG_WTH_WEATHER, IDC_WTH_PB, IDC_WTH_PB_UNIT, UNIT_PRESSURE, 10000.0f, 120000.0f, [] { return &w.steady.Pb; },
     [] { return &w.steady.uPb; }},
    {DLG_WTH_WEATHER, IDC_WTH_RH, 0, UNIT_DIMENSIONLESS, 0.0f, 1.0f, [] { return &w.steady.rh; }, noUnit},
    {DLG_WTH_WEATHER, IDC_WTH_WS, IDC_WTH_WS_UNIT, UNIT_SPEED, 0.0f, NO_LIMIT, [] { return &w.steady.Ws; },
     [] { return &w.steady.uWs; }},
    {DLG_WTH_WEATHER, IDC_WTH_WD, 0, UNIT_DIMENSIONLESS, 0.0f, 360.0f, [] { return &w.steady.Wd; }, noUnit},
    {DLG_WTH_WIND, IDC_WTH_NORTH, 0, UNIT_DIMENSIONLESS, -180.0f, 180.0f, [] { return &w.N; }, noUnit},
    {DLG_WTH_WIND, IDC_WTH_WH, IDC_WTH_WH_UNIT, UNIT_LENGTH, 0.0f, NO_LIMIT, [] { return &w.wH; },
     [] { return &w.uwH; }},
    {DLG_WTH_WIND, IDC_WTH_AO, 0, UNIT_DIMENSIONLESS, 0.2f, 1.0f, [] { return &w.Ao; }, noUnit},
    {DLG_WTH_WIND, IDC_WTH_A, 0, UNIT_DIMENSIONLESS, 0.1f, 0.5f, [] { return &w.a; }, noUnit},
    {DLG_WTH_LOCATION, IDC_WTH_LAT, 0, UNIT_DIMENSIONLESS, -90.0f, 90.0f, [] { return &w.latd; }, noUnit},
    {DLG_WTH_LOCATION, IDC_WTH_LONG, 0, UNIT_DIMENSIONLESS, -180.0f, 180.0f, [] { return &w.longtd; }, noUnit},
    {DLG_WTH_LOCATION, IDC_WTH_TZ, 0, UNIT_DIMENSIONLESS, -12.0f, 12.0f, [] { return &w.tznr; }, noUnit},
    {DLG_WTH_LOCATION, IDC_WTH_ALT, IDC_WTH_ALT_UNIT, UNIT_LENGTH, -1525.0f, 11000.0f, [] { return &w.altd; },
     [] { return &w.ualtd; }},
    {DLG_WTH_DISPLAY, IDC_WTH_TA, IDC_WTH_TA_UNIT, UNIT_TEMPERATURE, 212.15f, 313.15f, [] { return &w.display.Ta; },
     [] { return &w.display.uTa; }},
    {DLG_WTH_DISPLAY, IDC_WTH_PB, IDC_WTH_PB_UNIT, UNIT_PRESSURE, 10000.0f, 120000.0f, [] { return &w.display.Pb; },
     [] { return &w.display.uPb; }},
    {DLG_WTH_DISPLAY, IDC_WTH_WS, IDC_WTH_WS_UNIT, UNIT_SPEED, 0.0f, NO_LIMIT, [] { return &w.display.Ws; },
     [] { return &w.display.uWs; }},
    {DLG_WTH_DISPLAY, IDC_WTH_WD, 0, UNIT_DIMENSIONLESS, 0.0f, 360.0f, [] { return &w.display.Wd; }, noUnit},
};

// The combo flag selects which id column is compared. Null means the control has no row, and
// callers then do nothing.
const Binding *find(int page, int id, bool combo) {
  for (const Binding &b : bindings)
    if (b.page == page && (combo ? b.combo : b.edit) == id) return &b;
  return nullptr;
}

RealEdit edit(void *d, const Binding &b) {
  int16_t *u = b.unit();
  return RealEdit{dlgItem(d, b.edit), b.value(), u ? *u : (int16_t)0, (int16_t)b.kind};
}

void showModifier(void *d) {
  char text[32];
  snprintf(text, sizeof text, "%.4g", (double)w.modifier);
  fieldSet(dlgItem(d, IDC_WTH_MODIFIER), text);
}

// Reads the steady copy, not the controls, so it can run while another page is showing. An
// undefined ratio is stored as 0 to leave no stale figure behind.
void computeHumidity() {
  w.humidityDefined = HumidityRatioDefined(w.steady.Ta, w.steady.rh, w.steady.Pb);
  w.humidityRatio = w.humidityDefined ? HumidityRatio(w.steady.Ta, w.steady.rh, w.steady.Pb) : 0.0f;
}

/* The question is asked only when a defined ratio differs from the run control's. */
bool humidityChanged() {
  if (!w.humidityDefined) return false;
  const RcWeather &s = PrjRunControl.ssWeather;
  // Going from an undefined stored ratio to a defined one counts as a change.
  if (!HumidityRatioDefined(s.Ta, s.rh, s.Pb)) return true;
  return HumidityRatio(s.Ta, s.rh, s.Pb) != w.humidityRatio;
}

/* A wall azimuth turned by delta degrees; the "not set" values below 0 stay. */
float rotated(float azimuth, float delta) {
  if (azimuth < 0.0f) return azimuth;
  azimuth += delta;
  // One correction is enough while the turn is at most 360 degrees either way, as north limits of
  // -180 and 180 give. Turning 350 by 20 gives 370 and then 10; turning 10 by -30 gives -20 and
  // then 340.
  if (azimuth < 0.0f) azimuth += 360.0f;
  if (azimuth >= 360.0f) azimuth -= 360.0f;
  return azimuth;
}

}  // namespace

// The factor 0.1 relates the height to 10 m, so at wH = 10 the exponent drops out: Ao 0.6 gives
// 0.36. With Ao 1, wH 20 and a 0.5 the result is 2.
float WindModifier(float Ao, float wH, float a) {
  const float m = Ao * (float)std::pow(wH * 0.1f, a);
  return m * m;
}

// The power is taken as exp(5.256 log(x)), so x must be positive, which holds below about 44,300
// m; the altitude field stops at 11,000. Altitude 0 gives 101325 Pa and 1000 m roughly 89.9 kPa.
float AltitudePressure(float altitude) {
  return (float)(101325.0 * std::exp(5.256 * std::log(1.0 - 2.25569e-5 * altitude)));
}

void WeatherSheetBegin(void) {
  const RunControl &rc = PrjRunControl;
  w = WeatherSheetWork{};
  w.steady = rc.ssWeather;
  w.display = rc.wptWeather;
  w.N = rc.N;
  w.wH = rc.wH;
  w.uwH = rc.uwH;
  w.Ao = rc.Ao;
  w.a = rc.a;
  // The modifier is worked out afresh from the three inputs, not taken from the stored
  // windModifierSquared.
  w.modifier = WindModifier(rc.Ao, rc.wH, rc.a);
  w.latd = rc.latd;
  w.longtd = rc.longtd;
  w.tznr = rc.tznr;
  w.altd = rc.altd;
  w.ualtd = rc.ualtd;
  // Needs the steady copy, so it has to follow the assignments above.
  computeHumidity();
}

void ShowHumidity(void *d) {
  computeHumidity();
  if (!w.humidityDefined) {
    fieldSet(dlgItem(d, IDC_WTH_W), "undefined");
    fieldSet(dlgItem(d, IDC_WTH_H2O), "undefined");
    return;
  }
  const float W = w.humidityRatio;
  fieldSet(dlgItem(d, IDC_WTH_W), fFormatReal(W * 1000.0, 6));
  // Turns water per mass of dry air into water per mass of moist air: W = 0.01 shows 10 g/kg above
  // and 0.01 / 1.01 = 0.00990099 here.
  fieldSet(dlgItem(d, IDC_WTH_H2O), fFormatReal(W / (W + 1.0), 6));
}

void WeatherPageOpen(void *d, int page) {
  for (const Binding &b : bindings) {
    if (b.page != page) continue;
    RealEdit e = edit(d, b);
    fShowRealField(&e, b.value());
    if (b.combo)
      fFillUnitsCombo(dlgItem(d, b.combo), b.kind, UnitNameList(b.kind),
                      UnitName(b.kind, ShownUnitIndex(b.kind, *b.unit())));
  }
  if (page == DLG_WTH_WEATHER) {
    ShortEdit day = {dlgItem(d, IDC_WTH_DAY), &w.steady.day};
    fShowShortField(&day, &w.steady.day);
    ShowHumidity(d);
  } else if (page == DLG_WTH_WIND) {
    showModifier(d);
  }
}

void WeatherPageField(void *d, int page, int id) {
  // The day is a short integer and has no row in the table, so it is read separately.
  if (page == DLG_WTH_WEATHER && id == IDC_WTH_DAY) {
    ShortEdit day = {dlgItem(d, IDC_WTH_DAY), &w.steady.day};
    fReadShortField(&day, 1, 12, NO_LIMIT);
    return;
  }
  const Binding *b = find(page, id, false);
  if (!b) return;
  RealEdit e = edit(d, *b);
  // Kept because the read below writes straight into the copy, and the altitude step must know
  // whether the value really changed.
  const float before = *b->value();
  fReadRealField(&e, b->min, b->max, NO_LIMIT);
  if (page == DLG_WTH_WEATHER && (id == IDC_WTH_TA || id == IDC_WTH_PB || id == IDC_WTH_RH)) ShowHumidity(d);
  if (page == DLG_WTH_WIND && (id == IDC_WTH_WH || id == IDC_WTH_AO || id == IDC_WTH_A)) {
    w.modifier = WindModifier(w.Ao, w.wH, w.a);
    showModifier(d);
  }
  // Just passing through the altitude field leaves a pressure typed by hand alone; only a
  // different altitude replaces it.
  if (page == DLG_WTH_LOCATION && id == IDC_WTH_ALT && *b->value() != before) {
    w.steady.Pb = AltitudePressure(w.altd);  // shown when the Weather page is active again
    computeHumidity();
  }
  // A time zone hour spans 15 degrees, so half a zone is 7.5. Zone -5 centres on -75: longitude
  // -80 passes, -84 brings the warning. The entered value is kept either way.
  if (page == DLG_WTH_LOCATION && id == IDC_WTH_TZ && std::fabs(w.tznr * 15.0f - w.longtd) > 7.5f)
    ShowMessage(WARNING, "Time zone may be incorrect for the longitude given", "");
}

void WeatherPageUnits(void *d, int page, int comboId) {
  const Binding *b = find(page, comboId, true);
  if (!b) return;
  UnitsCombo u = {(uint16_t)b->combo, (uint16_t)b->edit, (int16_t)b->kind, b->value(), b->unit()};
  fChangeUnits(d, &u, listSelection(dlgItem(d, comboId)));
}

void WeatherPageApply(void *d, int page) {
  RunControl &rc = PrjRunControl;
  switch (page) {
    case DLG_WTH_WEATHER:
      computeHumidity();
      // The water contaminant's index must be valid before it is used below. The question has to
      // come before ssWeather is stored, since humidityChanged compares the copy with the old run
      // control.
      if (CtmH2O >= 0 && CtmH2O < nctm && humidityChanged() &&
          AskItemQuestion("Update default H20 concentration based on humidity ratio (i.e. mass fraction of H2O)?")) {
        const float m = w.humidityRatio / (w.humidityRatio + 1.0f);
        if (Ctm[CtmH2O]) Ctm[CtmH2O]->CCdef = m;
        if (AmbientZone.CC0) AmbientZone.CC0[CtmH2O] = m;
      }
      rc.ssWeather = w.steady;
      break;
    case DLG_WTH_WIND:
      if (w.N != rc.N && AskItemQuestion("Rotate azimuth angles for existing paths?")) {
        // Old north minus new north, so rc.N must not be updated yet. Moving north from 0 to 30
        // turns a wall azimuth of 90 into 60.
        const float delta = rc.N - w.N;
        // The list counts from 1 up to and including hi, and may hold null entries.
        for (int32_t i = 1; PthLst.vec && i <= PthLst.vec.hi; i++)
          if (FlowPath *p = PthLst.vec[i]; p && p->nr > 0) p->wazm = rotated(p->wazm, delta);
        for (int32_t i = 1; JctLst.vec && i <= JctLst.vec.hi; i++)
          if (Junction *j = JctLst.vec[i]; j && j->nr > 0 && j->t != 0) j->term.wazm = rotated(j->term.wazm, delta);
      }
      rc.N = w.N;
      // Asked while rc still has the old wind inputs; storing them first would make this
      // comparison always false.
      if ((w.wH != rc.wH || w.Ao != rc.Ao || w.a != rc.a) &&
          AskItemQuestion("Revise wind pressure modifiers for existing paths?")) {
        for (int32_t i = 1; PthLst.vec && i <= PthLst.vec.hi; i++)
          if (FlowPath *p = PthLst.vec[i]; p && p->nr > 0 && (p->f & 1) && p->wpf) p->wPmod = w.modifier;
        // Only junctions with t equal to 3 take the modifier, a narrower choice than the rotation
        // above, which takes every nonzero t.
        for (int32_t i = 1; JctLst.vec && i <= JctLst.vec.hi; i++)
          if (Junction *j = JctLst.vec[i]; j && j->nr > 0 && j->t == 3) j->term.wPmod = w.modifier;
      }
      rc.wH = w.wH;
      rc.uwH = w.uwH;
      rc.Ao = w.Ao;
      rc.a = w.a;
      // The stored modifier is already squared. It is updated even when the existing paths were
      // left unrevised.
      rc.windModifierSquared = w.modifier;
      break;
    case DLG_WTH_LOCATION:
      rc.latd = w.latd;
      rc.longtd = w.longtd;
      rc.tznr = w.tznr;
      rc.altd = w.altd;
      rc.ualtd = w.ualtd;
      // Sine and cosine are kept beside the latitude and must be renewed with it; the factor is pi
      // / 180.
      rc.sinLatitude = (float)std::sin(w.latd * 0.0174532925);
      rc.cosLatitude = (float)std::cos(w.latd * 0.0174532925);
      break;
    case DLG_WTH_DISPLAY: rc.wptWeather = w.display; break;
    default: return;
  }
  // Reached for each of the four pages even if no value differs; an unknown page has returned
  // before this.
  ProjectModified = 1;
}
