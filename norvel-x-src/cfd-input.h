// cfd-input: the CFD input file ".CFD" and the case it describes. `input` parses the
// positional file into a CfdCase; cfd_setup turns any CfdCase (read from a file or built in
// memory) into the model's settings, grid geometry, openings, blocks and walls. Placement on
// the grid belongs to cfd-place, the timed schedules to cfd-ucd.
#ifndef NORVEL_CFD_INPUT_H
#define NORVEL_CFD_INPUT_H

#include <cstdio>
#include <string>
#include <vector>

#include "heap.h"
#include "cfd-state.h"

enum { CFD_LINE_MAX = 1022, CFD_TITLE_MAX = 4095 };
/* Temperatures of the input are degC, stored in K by adding this (not 273.15). */
const double CFD_KELVIN = 273.0;
/* The marker value of a scheduled wall (temperature or heat flux from the UCD file). */
const double CFD_UCD_MARK = 1e10;

/* Every setting of the CFD input file under its name; temperatures in K. */
struct CfdInput {
  char title[CFD_TITLE_MAX + 1];
  double CFDDT, CTMENDT, CTMTOL;
  int CTMMAXIT, OUTSTEPS;
  int ENERGY;
  double FLOWTOL;
  int FLOWMAXIT;
  int LAMINAR;
  int TURBMODEL;            // 0 zero-equation (the only turbulence model)
  double XLEN, YLEN, ZLEN;  // m
  int NCELLX, NCELLY, NCELLZ;
  int ONECELLX, ONECELLY, ONECELLZ;
  int NBL, NWT, NWQ;
  int SCHEMEU, SCHEMEV, SCHEMEW, SCHEMET, SCHEMEC;
  double TINIT, TREF;       // K
  double UMIN, UMAX, VMIN, VMAX, WMIN, WMAX, TMIN, TMAX;
  double RELAXU, RELAXV, RELAXW, RELAXP, RELAXT, RELAX6, RELAX7, RELAXC;
  int VARDTF, VARDTFN;
  double VDTF[CFD_FALSE_STEPS];   // second set of false time steps, s
  double RESPRINT;
  int PREFI, PREFJ, PREFK;
  int RETI1, RETI2, RETISTEP, RETJ1, RETJ2, RETJSTEP;
  int NXSLICE, NYSLICE, NZSLICE;
  IdxVec<int> XSLCF, YSLCF, ZSLCF;   // 0-based lists
  int VARREAD, EWCOUT;
  double EWCREF;
  double RHO;               // kg/m3
  double VISLAM;            // m2/s
  double CP;                // J/(kg K)
  double PRANDTL;
  double GRAV;              // m/s2
  double PBCMIN;            // Pa: lowest boundary pressure of the pressure openings
};
extern CfdInput cfdInp;

/* Where an item came from, for messages: the file and the line of its first value line. */
struct CfdSource {
  std::string file;
  int line = 0;
};
struct CfdRange {
  int i1, i2, j1, j2, k1, k2;
};
/* Opening boundary kinds. */
enum CfdOpeningKind { CFD_OPEN_MASS = 1, CFD_OPEN_PRESSURE = 2, CFD_OPEN_FREE = 3 };
struct CfdOpeningSpec {
  std::string name;
  int inlet = 1;            // 1 inlet, 0 outlet
  CfdRange range{};
  int kind = CFD_OPEN_MASS;
  double value = 0;         // kind 1: mass flow, kg/s (magnitude); kind 2: pressure, Pa
  double temperature = 0;   // K
  double coef = 0, expo = 1;   // pressure law of the opening (0, 1: linear)
  int mtype = 1;            // pressure boundary type: 1 linear, 2 stagnation and static
  std::vector<double> fractions;   // mass fraction of species 1.. in the air brought in, kg/kg (missing: 0)
  CfdSource at;
  // From the coupling only: the CFD pressures of the previous run beside the opening (PIN1 /
  // POUT1, PIN2 / POUT2) and the boundary pressure of a mass-flow or free opening, Pa.
  double p1 = 0, p2 = 0;
  double pb = 0;
};
struct CfdBlockSpec {
  std::string name;
  CfdRange range{};
  int kind = 0;             // FSBLOC
  double heat = 0;          // HSOU, W
  CfdSource at;
};
struct CfdWallSpec {
  CfdRange range{};
  double value = 0;         // temperature K (0 when scheduled) or heat flux
  int scheduled = 0;        // 1: from the UCD file
  struct Species {
    int s;
    double source, cutoff;
  };
  std::vector<Species> species;   // heat-flux walls only
  CfdSource at;
};
/* A whole case: the settings and the lists the file holds. */
struct CfdCase {
  CfdInput set{};
  std::vector<double> dx, dy, dz;   // cell widths, m
  std::vector<CfdOpeningSpec> openings;
  std::vector<CfdBlockSpec> blocks;
  std::vector<CfdWallSpec> tempWalls, fluxWalls;
  double falseDt[CFD_FALSE_STEPS] = {1e30, 1e30, 1e30, 1e30, 1e30, 1e30, 1e30};
  int MONI = 2, MONJ = 2, MONK = 2;
  std::vector<int> xslices, yslices, zslices;   // XSLCF, YSLCF, ZSLCF
  CfdSource at;             // the file, for the settings' messages
  /* Lines of the records whose values are checked after reading (0 when built in memory). */
  int lineOf[41] = {};
};
/* Defaults of a case built in memory: air at 20 degC, laminar, no energy equation, relaxation
 * 0.5 (0.3 for the pressure), no false time steps, monitoring and reference cell (2, 2, 2). */
CfdCase cfd_case_defaults(void);
/* The defaults on a box of nx x ny x nz cells of widths dx, dy, dz (m). */
CfdCase cfd_case_box(int nx, int ny, int nz, double dx, double dy, double dz);

/* Hooks the coupling provides for a coupled run (mode 1): null in a standalone run. */
struct CfdCouplingHooks {
  /* Reads the opening records (the reader positioned after record 11) into the case's
   * openings, with the boundary values of the coupled paths; 0 on failure. */
  int (*incfd)(FILE *f, const char *path, int *line, CfdCase &c);
  /* The source of the first network source/sink whose CFD name begins the block name, its
   * model evaluated once: 1 with its species number (1-based) and generation rate (kg/s); 0
   * when none matches. A source with an empty CFD name matches no block. */
  int (*blockSource)(const char *blockName, int *species, double *rate);
  double timeStep, listStep, endTime;   // the engine's clock, s
};
extern CfdCouplingHooks cfdHooks;

/* Cleans the title in place: every quote goes, then a final line end; FATAL when a line end
 * or quote is left. */
void cfd_check_title(char *title);
/* Reads the CFD input file from its start: mode 0 standalone (openings and air from the
 * file), 1 coupled (openings from the coupling). Every error is FATAL naming the file and
 * line; returns 1. */
int input(int mode, FILE *f, const char *path);
/* Parses the file into c without setting anything up. */
void cfd_parse(int mode, FILE *f, const char *path, CfdCase &c);
/* Checks the case and makes it the model's: settings, grid, geometry, openings, blocks and
 * walls (allocating the fields on a fresh start). */
void cfd_setup(const CfdCase &c);

/* Blocks and walls as the model holds them (1-based). */
struct CfdObjects {
  IdxMat<int> IBL;          // [b][1..6]
  IdxVec<double> HSOU, TSOUU;
  IdxVec<int> FSBLOC;
  IdxMat<char> NMBL;        // [b][0..4096]
  IdxMat<double> CSOU, CSOUU, CSOUCUT;   // [b][1..5]
  IdxMat<int> LNAW;         // [w][1..6]
  IdxVec<double> TNAW;
  IdxVec<int> ITTY;
  IdxMat<int> LNAWQ;
  IdxVec<double> QNAW;
  IdxVec<int> IQTY;
  IdxVec<double> AWQ;
  IdxMat<double> CNAW, CNAWCUT;          // [w][1..5]
  int nbl, nwt, nwq;        // the counts the arrays were made for
  std::vector<CfdSource> blockAt, tempWallAt, fluxWallAt;
};
extern CfdObjects cfdObj;

/* Releases the block, wall, slice and opening arrays. */
void cfd_input_free(void);

#endif
