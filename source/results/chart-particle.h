// chart-particle: the particle distribution chart: which contaminants are particles,
// dialog 104 "Chart Control: Transient Particle Distribution" as rules over plain controls
// (the particles to plot, the zone, the times, the scales, the unit) and its loader, which
// reads one zone's particle concentrations at a series of times from the open SIM file
// into a chart description for the generic chart window (chart-plot): one line per time
// over the particles' diameters. The dialog procedure (chart-results-win32) only moves
// window messages here.
#ifndef NORVEL_CHART_PARTICLE_H
#define NORVEL_CHART_PARTICLE_H

#include <cstdint>
#include <vector>

#include "chart-plot.h"

struct Level;
struct Zone;

enum {
  DLG_PARTICLE_CHART = 104,
  IDC_PC_LEVEL = 1493, IDC_PC_ZONE = 1494, IDC_PC_USED = 1006, IDC_PC_UNUSED = 1003, IDC_PC_ADD = 1720,
  IDC_PC_REMOVE = 1223, IDC_PC_DATE = 1009, IDC_PC_TIME = 1008, IDC_PC_STEP = 1011, IDC_PC_COUNT = 1010,
  IDC_PC_Y_LINEAR = 1013, IDC_PC_Y_LOG = 1014, IDC_PC_X_LINEAR = 1015, IDC_PC_X_LOG = 1016,
  IDC_PC_UNITS = 1012, IDC_PC_COMMENT = 1887, IDC_PC_PLOT = 1
};

/* The contaminants (of the project's simulated ones, as the results hold them) whose
 * species has a positive mean diameter and a positive effective density. */
int CountParticleSpecies(void);

struct ParticleChartState {
  Level *level;
  Zone *zone;
  std::vector<int> unused, used;  // positions among the contaminants, each list by name
  int16_t unit;                   // concentration unit index of kind 28
  int logY, logX;                 // the scales (kept between openings)
  std::vector<int> dayChoices;    // the start date combo's days
  std::vector<int32_t> timeChoices, stepChoices;  // start times and time steps [s]
  char comment[128];
};
extern ParticleChartState ParticleChart;

/* Inserts contaminant position k into a list kept in ascending order of name. */
void InsertByName(std::vector<int> &list, int k);

/* WM_INITDIALOG: 0; 1 when there is no zone to plot (after the WARNING "There are no
 * zones to plot."): the dialog ends at once. */
int ParticleChartOpen(void *dlg);
void ParticleChartCommand(void *dlg, int id);
void ParticleChartChoice(void *dlg, int id);
void ParticleChartField(void *dlg, int id);
void ParticleChartEnd(void);

/* What "Plot Data" asks for. */
struct ParticlePlot {
  int16_t unit;
  std::vector<int> particles;  // positions among the contaminants
  int32_t zoneNode;            // the zone's node number in the SIM file
  int startDay;
  int32_t startTime;           // s of the day
  int steps;                   // number of times K
  int32_t step;                // time step [s], a whole number of listing steps
  int logY, logX;
};
/* The refusals before anything is read: 0 when the plot can be made, else 1 after the
 * ERROR box ("At least one particle must be selected to plot.", "This configuration goes
 * past the end of the simulation.", "The start time is outside of the simulation
 * period."). */
int CheckParticlePlot(const ParticlePlot &p);
/* The chart: K series named "MmmDD hh:mm:ss", X the particles' diameters [um] ascending, Y
 * the zone's concentrations in the unit (holes where a record could not be read). 0 built;
 * 1 when not (after its message). The shown result day is made current again. */
int MakeParticleGraph(const ParticlePlot &p, PlotDescription *d, PlotOptions *o);
int BuildParticleChart(void *dlg, const ParticlePlot &p);

#endif
