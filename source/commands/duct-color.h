// duct-color: "Duct System Coloring" (dialog 293): the list of fan segments of the building
// (top level first), and the walk that colours what one fan serves: against the flow from
// its inlet, with the flow from its outlet, every segment and junction on a route that ends
// at a terminal. The walk keeps its own stack (a network of any length), visits in the
// segments' number order, and keeps its options for the rest of the program run.
#ifndef NORVEL_DUCT_COLOR_H
#define NORVEL_DUCT_COLOR_H
#include <cstdint>
#include <string>
#include <vector>

struct DuctSegment;
struct Junction;
struct Level;

enum {
  DLG_DUCT_COLOR = 293, IDC_DC_LIST = 1271, IDC_DC_SET = 2180, IDC_DC_INLET_SWATCH = 2201, IDC_DC_OUTLET_SWATCH = 2202,
  IDC_DC_FAN_SWATCH = 2203, IDC_DC_OUTLET = 2206, IDC_DC_INLET = 2207, IDC_DC_STARTING_FAN = 2210, IDC_DC_ALL_FANS = 2211,
  IDC_DC_CONTINUE = 2212, IDC_DC_STOP = 2213, HELP_DUCT_COLOR = 1303
};

struct FanDuctEntry {
  int col, row;
  Level *level;
  DuctSegment *fan;
};
struct DuctColorOptions {
  int16_t inlet = -1, outlet = -1, fan = -1;  // ColorTable indices, -1 the configured duct colour
  int fanColoring = 0;                        // 0 starting fan only, 1 all fans in system
  int fanPassing = 0;                         // 0 continue through fans, 1 stop at any fan
};
extern DuctColorOptions DuctColoring;

/* A segment whose element is a dct_fan, dct_cmf or dct_cvf element. */
bool IsFanSegment(const DuctSegment *d);
/* Fan segment icons and junctions whose downward duct is a fan, top level first (the current
 * level from its cells, the others from their icon lists). */
std::vector<FanDuctEntry> ListFanDucts(void);
/* "%10d %16s %5d %5d": segment number, level name, row, column. */
std::string FanDuctLine(const FanDuctEntry &e);
/* Cell of segment n's icon in the level's icon list; false when none. */
bool FindDuctEndIcon(int32_t n, const Level *level, int *row, int *col);
void ClearJunctionFlags(void);
/* The walk from junction j, arrived by segment s, in colour c; direction 1 against the flow,
 * 0 with it. 1 when a terminal (or a junction met before) was reached. */
int ColorDuctSystemFrom(int32_t j, int32_t s, int16_t c, int16_t direction);
/* "Set Colors" for one fan: 0 done, 1 after the WARNING "Encountered Duct with undefined
 * terminal/junction pointer". */
int SetDuctSystemColors(const FanDuctEntry &e, int inlet, int outlet);

#endif
