// weather-sheet: the "Weather and Wind Parameters" sheet (command 4029, F7) as rules over
// plain controls: the working copies of its four pages (154 steady weather, 155 wind, 156
// location, 157 wind pressure display weather), their fields with limits and units, the
// humidity shown from the steady weather, the altitude's barometric pressure, the time
// zone check, and what each page's apply writes back into the run control.
#ifndef NORVEL_WEATHER_SHEET_H
#define NORVEL_WEATHER_SHEET_H
#include <cstdint>

#include "prj-types.h"

enum {
  DLG_WTH_WEATHER = 154, DLG_WTH_WIND = 155, DLG_WTH_LOCATION = 156, DLG_WTH_DISPLAY = 157,
  IDC_WTH_TA = 1012, IDC_WTH_TA_UNIT = 1437, IDC_WTH_PB = 1324, IDC_WTH_PB_UNIT = 1438, IDC_WTH_RH = 1200,
  IDC_WTH_WS = 1197, IDC_WTH_WS_UNIT = 1778, IDC_WTH_WD = 1198, IDC_WTH_DAY = 1199, IDC_WTH_W = 1905,
  IDC_WTH_H2O = 1906,
  IDC_WTH_NORTH = 1327, IDC_WTH_WH = 1163, IDC_WTH_WH_UNIT = 1480, IDC_WTH_AO = 1328, IDC_WTH_A = 1329,
  IDC_WTH_MODIFIER = 1330,
  IDC_WTH_LAT = 1333, IDC_WTH_LONG = 1334, IDC_WTH_TZ = 1335, IDC_WTH_ALT = 1336, IDC_WTH_ALT_UNIT = 1779
};
enum { HELP_TOPIC_WTH_WEATHER = 1906, HELP_TOPIC_WTH_WIND = 1907, HELP_TOPIC_WTH_LOCATION = 1908,
       HELP_TOPIC_WTH_DISPLAY = 1909 };

/* The sheet's working copies (one sheet at a time). */
struct WeatherSheetWork {
  RcWeather steady, display;
  float humidityRatio;     // of the steady copy; meaningful only when humidityDefined
  int humidityDefined;     // the barometric pressure lies above the vapour pressure
  float N, wH, Ao, a, modifier;
  int16_t uwH;
  float latd, longtd, tznr, altd;
  int16_t ualtd;
};
extern WeatherSheetWork WeatherWork;

/* (Ao (0.1 wH)^a)^2 in single precision. */
float WindModifier(float Ao, float wH, float a);
/* 101325 (1 - 2.25569e-5 altitude)^5.256 [Pa]. */
float AltitudePressure(float altitude);
/* The copies from the run control. */
void WeatherSheetBegin(void);

/* A page's initialisation (page 154 also at every set active), an edit left, a units combo
 * changed, and the page's apply (OK). */
void WeatherPageOpen(void *page, int pageId);
void WeatherPageField(void *page, int pageId, int id);
void WeatherPageUnits(void *page, int pageId, int comboId);
void WeatherPageApply(void *page, int pageId);

/* Static 1905 and 1906 from the steady copy: the humidity ratio in g/kg and the water mass
 * fraction, or "undefined" for both when the pressure is at or below the vapour pressure. */
void ShowHumidity(void *page);

#endif
