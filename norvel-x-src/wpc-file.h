// wpc-file: the envelope openings (their indices, wind pressure and outdoor concentration
// vectors, the exchange lists), the list of distinct opening locations (PLDlist) and the
// wind pressure and contaminant file (".wpc", versions 2.1 and 2.4) that feeds them.
#ifndef NORVEL_WPC_FILE_H
#define NORVEL_WPC_FILE_H

#include <cstdint>

#include "heap.h"

struct AfLink;

/* ---- envelope openings ---- */

/* E: the airflow paths with the ambient on one side (none of a simple AHS's supply, return,
 * recirculation or exhaust paths), then the terminals in the ambient, numbered 1..E. */
extern int envOpeningCount;
extern IdxVec<float> ENV_wP;     // "_ENV_wP" 0..E: wind pressure per opening (Pa), wp 0 only
extern IdxVec<float> ENV_wPs;    // "_ENV_wPs" 0..E: +1 ambient on the from side, else -1
extern IdxMat<double> ENV_Mf;    // "_ENV_Mf" [0..E][0..species-1]: outdoor mass fractions

/* Numbers the openings and makes the envelope vectors: the wind pressure pair when the WPC
 * file does not supply wind pressures (run control wp 0), the mass fractions when bridgeMf
 * (bridge connected and supplying wind) and the project has contaminants. Returns E. */
int env_wpc_setup(int bridgeMf);
/* Envelope index of a path or a junction (1..E), 0 when it is no envelope opening. */
int env_path_index(int path);
int env_terminal_index(int junction);

/* Exchange lists: every airflow link with the ambient at either end, and per contaminant
 * accumulators; made only when the CSM output or the CEX totals or detail output is on. */
extern int envPathCount;
extern IdxVec<AfLink *> EnvPaths_All;          // "_EnvPaths_All" 0..n-1
extern IdxVec<double> Env_MdotOut_step, Env_MdotIn_step, Env_MassOut_sum, Env_MassIn_sum;
extern IdxVec<double> Env_MassOut_list;        // CEX totals or detail
extern IdxMat<double> Env_MassPath_list;       // CEX detail: [0..species][0..n-1]
/* Returns the count of links with the ambient at either end (logged in any case). */
int env_paths_setup(void);
/* Frees every vector of env_wpc_setup and env_paths_setup that exists. */
void env_paths_free(void);

/* ---- opening locations ---- */

/* A location: an opening's place in the project list, or a location record of the file. */
struct PLDloc {
  PLDloc *next;
  int number;        // 1..L in the project list, or the number written in the file
  int position;      // 1-based position in the file (file locations)
  float X, Y, Z;     // absolute coordinates (m)
  int mapping;       // mapping flag written in the file (file locations)
  int kind;          // 0 path, 1 duct terminal (project locations)
  int item;          // path or junction number (project locations)
};
extern IdxVec<PLDloc *> PLDlist;   // "PLDlist" 1..L
extern int pldCount;                // L
/* mode 1 builds the list from the paths and terminals flagged for WPC data (flag bits 2,
 * 4); mode 0 frees it. Returns L. */
int PLDlist_create(int mode);
/* Location number of a path or a junction (1..L), 0 when it uses no WPC data. */
int pld_path_location(int path);
int pld_terminal_location(int junction);

/* ---- the WPC file ---- */

/* The airflow re-solve flag of the short time step method: the WPC reader raises it when
 * the file's pressures change (with wpctrig); the airflow step clears it. */
extern int afResolveFlag;

/* Opens the run control's WPC file, checks its header and counts against the project, maps
 * its locations onto the project's openings (links refer to its values from then on) and
 * reads the first entry; a file still open is closed first. Registers the input "WPC". */
void wpc_open(int startDay, int endDay, int allocate);
/* Advances to (day, time) and sets the wind pressures, ambient state and outdoor mass
 * fractions; returns the seconds from (day, time) to the next entry. */
int32_t wpc_read_step(int day, int32_t time, int inclusive);
int32_t wpc_step(int day, int32_t stepEnd, int32_t step);
/* The next entry's values become the previous entry's. */
void wpc_shift_values(void);
/* One entry's values into the next row: 0, or 1 when the data ended inside the entry. */
int wpc_read_values(void);
void wpc_close(void);
/* 1 from wpc_open until wpc_close, also after the data ended at a "*". */
int wpc_is_open(void);
/* Start of a run: closes the file and frees the location list, the envelope vectors and
 * the exchange lists a run left, and puts every count and flag back to its start value. */
void wpc_state_reset(void);

/* Current values by file location 1..L (for the bridge and the tests): the unsigned wind
 * pressure of the location (Pa) and a row of mass fractions (0..species-1, null without). */
float wpc_location_pressure(int location);
const double *wpc_location_mf(int location);
/* File location (1..L) an airflow link was mapped to, 0 none. */
int wpc_link_location(const AfLink *link);

#endif
