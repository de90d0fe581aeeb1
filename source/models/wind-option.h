// wind-option: the wind pressure of an opening to the ambient (an airflow path or a duct
// terminal) as its wind pressure page shows it: the option "None", "Constant" (a fixed
// pressure) or "Variable" (a profile, a speed modifier and the wall azimuth), its eleven
// controls enabled by the option and disabled altogether while the project takes its wind
// pressures from a WPC file. Both pages (a path's and a terminal's) keep a WindPage loaded
// from their record and share its rules; the path takes each change at once, the terminal
// on the sheet's OK.
#ifndef NORVEL_WIND_OPTION_H
#define NORVEL_WIND_OPTION_H
#include <cstdint>

struct WindProfile;

enum {
  IDC_WO_PRESSURE = 1013, IDC_WO_UNITS = 1438, IDC_WO_MODIFIER = 1101, IDC_WO_AZIMUTH = 1102,
  IDC_WO_PROFILE = 1146, IDC_WO_EDIT = 1147, IDC_WO_NEW = 1148, IDC_WO_LIBRARY = 1790, IDC_WO_NONE = 1113,
  IDC_WO_CONSTANT = 1114, IDC_WO_VARIABLE = 1115, IDC_WO_DESC = 1145
};

struct WindPressureOption {
  uint16_t flags;            // bit 0: wind pressure on
  WindProfile *profile;
  float wPmod, wPset, wazm;  // wPset in Pa, wazm in degrees (negative: not set)
  uint8_t dir;               // the opening's direction code (the wall it stands on)
  int16_t unit;              // unit index of wPset (Pressure Difference)
};

/* Shows w on a wind pressure page for mode (IDC_WO_NONE, _CONSTANT or _VARIABLE): enabling,
 * the azimuth of the wall (WallAzimuth of dir) when "Variable" finds none, the profile's
 * closing coefficient made equal to its first, the pressure, modifier, profile combo
 * (" <required>" without a profile), "Edit Profile" only with one, its description and the
 * azimuth. Returns mode. */
int ShowWindPressureOption(void *page, int mode, WindPressureOption *w);
/* The mode a record's wind state opens with: "None" unless the opening meets the ambient
 * with bit 0 set; then "Variable" with a profile, else "Constant". */
int WindOptionMode(const WindPressureOption &w, int onAmbient);

/* A wind pressure page: the state it edits and the mode shown. */
struct WindPage {
  WindPressureOption w;
  int mode;
};
/* Opening: the mode from the state (WindOptionMode), shown, the units combo filled. */
void WindPageOpen(void *page, WindPage *s, int onAmbient);
/* A field losing the focus: the pressure (no limits, in the state's unit), the speed
 * modifier (no limits) or the wall azimuth (0 to 360 degrees). */
void WindPageField(void *page, WindPage *s, int id);
/* A combo choice: the profile of the chosen name (none for " <required>"), or the
 * pressure's unit. */
void WindPageCombo(void *page, WindPage *s, int id);
/* "None" (when not already chosen: bit 0, the profile and the modifier cleared),
 * "Constant" (bit 0 set, no profile), "Variable" (the project's default modifier, bit 0
 * set, a missing azimuth from the wall), "Edit Profile", "New Profile" and "Library...". */
void WindPageCommand(void *page, WindPage *s, int id);
/* Leaving: 1 (after its WARNING) while "Variable" has no profile. */
int WindPageLeave(const WindPage *s);

#endif
