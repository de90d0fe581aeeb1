// wind-pressures: the sketchpad's wind pressure display. Computes the wind pressure of
// every exterior airflow path and duct terminal from the user-set weather of the run
// control, the current entry of the weather file or the current record of the WPC file,
// keeps it per item with the flag of an opening the WPC file lacks, steps the weather or
// WPC record, and draws the pressures as bars into the painter's pixel buffer. It fills
// the wind pressure seam of sim-results, through which the display modes and the status
// text reach it.
#ifndef NORVEL_WIND_PRESSURES_H
#define NORVEL_WIND_PRESSURES_H
#include <cstdint>

#include "pixel-buffer.h"
#include "sim-results.h"

struct WindProfile;
struct FlowPath;
struct Junction;

/* The scales of the bars and the dynamic pressure of the last computation. */
struct WindScales {
  double currentDynP;    // Pa
  float userScale;       // Pa: 1% of the dynamic pressure, raised to the largest |wP|
  float weatherScale;    // Pa: largest wind pressure of any opening over the weather file
};
extern WindScales windScales;

/* Wind pressure [Pa] of one opening: 0 without the wind flag (bit value 1), wPset without a
 * profile, else wPmod x dynP x the profile's coefficient at the wind direction less the
 * wall azimuth wazm. A profile whose fit data are missing (fit 0, or no spline or trig
 * block) is evaluated linearly; an angle outside the points takes the nearest point's
 * coefficient. */
float WindPressureAt(int flags, const WindProfile *profile, float wPmod, float wPset, float wazm, double dynP);
/* Every path and terminal for the current wind pressure source; flag non-zero lets the
 * WPC file be read. */
void ComputeWindPressures(int flag);
/* One path or terminal (stored while the sketchpad shows wind pressures). */
void PathWindPressure(const FlowPath *path);
void TermWindPressure(const Junction *junction);
/* The computed pressure of path or terminal number n: 1 with *wP when it has one, 0 when
 * none was computed or the WPC file lacks its place (unmapped). */
int PathWindValue(int32_t n, float *wP, int *unmapped);
int TermWindValue(int32_t n, float *wP, int *unmapped);

/* The bar geometry of cell size s [pixels]: grid step g, centre offset d, pen width w,
 * offset b. */
struct WindBarGeometry {
  int g, d, w, b;
};
WindBarGeometry WindBarGeometryFor(int s);
/* Bar length [pixels] of pressure wP at scale and cell size s, computed in floating point
 * and limited to limit pixels before it becomes an int. */
int WindBarLength(float wP, float scale, int s, int limit);

/* What one drawing covers: cell size, the first row and column drawn at pixel 0 (0, 0
 * for the whole sketch), the rows and columns of the drawing area, the bar colour. */
struct WindDrawArea {
  int size;
  int topRow, leftCol;
  int rows, cols;
  uint32_t ink;
};
/* Draws the bars of the current level; unmapped openings are marked (MarkCellError) and
 * logged. */
void DrawWindPressures(PixelBuffer &buf, const WindDrawArea &area);

/* Forgets the WPC data, the path location list and the weather entries. */
void FreeWpcData(void);
/* Result navigation in wind pressure mode: 4034 next, 4035 previous, 4037 first, 4036
 * last, 4111 jump ahead, 4112 jump back (by the configured time jump) through the weather
 * entries or WPC records. 1 when the current record moved. */
int StepWindRecord(int command);

/* The wind pressure side of the sketchpad (windService), whole. */
WindService WindPressureService(void);
/* Installs the navigation commands. */
void InstallWindPressures(void);

#endif
