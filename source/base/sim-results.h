// sim-results: the records of one simulation time step that the sketchpad's results and
// wind pressure displays read, and the seam through which they reach the editor. The SIM
// file reader and the wind pressure calculation belong to the simulation and weather
// parts of the program; until such a part installs its routines here no SIM file is ever
// open, results are never available, and the displays show titles without values.
#ifndef NORVEL_SIM_RESULTS_H
#define NORVEL_SIM_RESULTS_H

#include "ports.h"
#include <cstdint>

/* One flow link of the current step: pressure difference across it and its one or two
 * flows (a two-way link, such as a large opening, carries a second flow, else 0). */
struct PathResult {
  float dP;            // Pa
  float flow0, flow1;  // kg/s, positive in the item's direction code
};
/* One network node (zone or junction) of the current step. */
struct NodeResult {
  float T;        // K
  float Pg;       // gauge pressure, Pa
  float density;  // kg/m3
};
/* The ambient of the current step. */
struct TimeResult {
  float Ta;  // K
  float Pb;  // barometric pressure, Pa
  float ws;  // wind speed, m/s
  float wd;  // wind direction, degrees
};
/* The current record of the weather file or of the WPC file (wind pressure display). */
struct WindRecord {
  float ws, wd;         // m/s, degrees (weather file)
  float Pb, density;    // Pa, kg/m3 (WPC file)
  int day;              // of the year
  int32_t time;         // s of the day
};

/* Which link of an item a result belongs to. */
enum ResultLink {
  LINK_PATH,      // flow path, by path number
  LINK_DUCT,      // duct segment, by segment number
  LINK_TERMINAL,  // the terminal link of a junction or terminal, by junction number
  LINK_LEAK       // the leakage link of a junction, by junction number
};
enum ResultNode { NODE_ZONE, NODE_JUNCTION };
/* Items whose wind pressure the wind pressure display shows. */
enum WindItem { WIND_PATH, WIND_TERMINAL };

/* The simulation results side (SIM file). Until the shell installs its
 * side, every member acts as if there were no SIM file (openSimFile, openEbwFile and
 * zoneConc answer 1, records are null). Records returned are valid until the next call. */
struct ResultViewer {
  /* mode 0: 0 when the SIM file's counts match the project (non-zero with its own message
   * when they differ, 1 silently when there is no file); mode 1: open and index it, load
   * the first day, set ResultsState's file handle and result kinds (display-modes), 0 on
   * success. */
  int (*openSimFile)(const char *project, int mode) = portGives<1>;
  void (*closeSimFile)(void) = portNone;
  /* 0 when the exposure box-whisker file matches the project. */
  int (*openEbwFile)(const char *project, int mode) = portGives<1>;
  /* Reads the flows of the current time step. */
  void (*readStepFlows)(void) = portNone;
  const PathResult *(*link)(int which, int32_t number) = portNone;  // null when the item has no such link
  const NodeResult *(*node)(int which, int32_t number) = portNone;
  const TimeResult *(*time)(void) = portNone;
  /* The zone's mass fractions, one per simulated contaminant (count values); 0 when read. */
  int (*zoneConc)(int32_t zone, float *out, int count) = portGives<1>;
  /* Relative humidity (fraction) of mass fraction w at T [K] and p [Pa]; dew point [K]
   * of humidity ratio x at p [Pa]. */
  double (*relativeHumidity)(double w, double T, double p) = portNone;
  double (*dewPoint)(double x, double p) = portNone;
  /* Refreshes the Results Display window for an item kind (32 zone, 131 occupant, 1024
   * junction or terminal) when it is open. */
  void (*refreshDisplay)(int kind) = portNone;
};
extern ResultViewer resultViewer;

/* The wind pressure side (weather and WPC files, wind pressures of the envelope). */
struct WindService {
  /* Computes the wind pressure of every exterior path and terminal for the current source
   * and record. */
  void (*computeWindPressures)(int flag) = portNone;
  /* The computed wind pressure of an item [Pa]; 0 when there is none. */
  int (*windPressure)(int which, int32_t number, float *out) = portNone;
  const WindRecord *(*weatherRecord)(void) = portNone;
  const WindRecord *(*wpcRecord)(void) = portNone;
  void (*freeWpcData)(void) = portNone;
  void (*setWpcFlags)(void) = portNone;
};
extern WindService windService;

#endif
