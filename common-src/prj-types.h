// prj-types: the records of an open project as the project reader builds them, one struct
// per project file section, with the field names the file's comment lines give. Owns the
// layouts only; reading is prj-read, the flow element records are afe-data's.
#ifndef NORVEL_PRJ_TYPES_H
#define NORVEL_PRJ_TYPES_H

#include <cstdint>

#include "heap.h"
#include "named-record.h"

enum {
  PRJ_PATHLEN = 260,   // file names of the run control and project paths
  ZONE_NAMELEN = 32,   // zone names hold at most 31 characters
  WPF_MAXPTS = 17,     // wind pressure profile points
  PLY_MAXCOEF = 10,    // polynomial control node: order at most 9
  CSE_MAXFLOAT = 4,    // source/sink element parameters (floats, unit indices)
  CSE_MAXSHORT = 4,
};

struct FlowElement;   // airflow and duct elements (afe-data)
struct ControlNode;
struct DuctSegment;
struct CsfPoint;      // a fitted spline point (prj-afe)

/* Model functions the engine build of the reader binds while reading, each from the table
 * of its kind (engine modules; the editor leaves them null). */
struct FilterData;
struct AfLink;
struct CssSim;
struct CtrlSim;
typedef void (*FilterModelFunc)(FilterData *filter, AfLink *link);
typedef void (*CssModelFunc)(CssSim *instance, float dt);   // dt: the step (s), 0 steady
typedef void (*CtrlHandlerFunc)(CtrlSim *node);

/* One weather line of the run control (steady simulation, wind pressure test). */
struct RcWeather {
  float Ta, Pb, Ws, Wd, rh;   // K, Pa, m/s, degrees, kg/kg
  int16_t day;
  int16_t uTa, uPb, uWs, uWd; // display unit indices
};

/* One contaminant solver line of the run control (cyclic, non-trace, trace, cvode). */
struct RcSolver {
  int16_t slae, rs, maxi;
  float relcnvg, abscnvg, relax, gamma;   // gamma is not on the cyclic and cvode lines
  int16_t ucc;
};

/* The run control block, in file order. */
struct RunControl {
  int32_t rows, cols;
  int16_t ud, uf;
  float T;
  int16_t uT;
  float N, wH;
  int16_t uwH;                 // "u" after wH
  float Ao, a;
  float scale;
  int16_t us, orgRow, orgCol, invYaxis, showGeom;
  RcWeather ssWeather;         // steady simulation
  RcWeather wptWeather;        // wind pressure test
  char wthFile[PRJ_PATHLEN];   // "null": none
  char ctmFile[PRJ_PATHLEN];
  char cvfFile[PRJ_PATHLEN];
  char dvfFile[PRJ_PATHLEN];
  char wpcFile[256];
  char ewcFile[256];
  char wpcDesc[DESCLEN];
  float Xref, Yref, Zref, angle;
  int16_t uXref;               // "u" after angle
  float epsP, epsS;
  int32_t tShift;              // s
  int32_t dStart, dEnd;        // days of the year
  int32_t wp, mf;
  int16_t wpctrig;
  float latd, longtd, tznr, altd, Tgrnd;
  int16_t ualtd, uTgrnd;
  int16_t sim_af, afcalc, afmaxi;
  float afrcnvg, afacnvg, afrelax;
  int16_t uac;
  float Pbldg;
  int16_t uPb;
  int16_t afslae, afrs, aflmaxi;
  float aflcnvg;
  int16_t aflinit, Tadj;
  int16_t sim_mf;
  RcSolver mfCyclic, mfNonTrace, mfTrace, mfCvode;
  int16_t mf_solver, sim_1dz, sim_1dd;
  float celldx;
  int16_t sim_vjt, udx;
  int32_t cvode;
  float rcnvg, acnvg, dtmax;
  int16_t tsdens;
  float relax;
  int16_t tsmaxi, cnvgSS, densZP, stackD, dodMdt;
  int32_t date_st, time_st, date_0, time_0, date_1, time_1, t_step, t_list, t_scrn;
  int16_t restart;
  int32_t rstDate, rstTime;    // "date time" of the restart line
  int16_t list, doDlg;
  int32_t pfsave, zfsave, zcsave;
  int32_t vol, ach, achBW, cbw, exp, expBW, age, ageBW;
  int32_t rzf, rzm, rz1, csm, srf, log;
  int32_t bcx, dcx, pfq, zfq, zcq;
  float dens, grav;
  int32_t extra[16];
  int16_t nrvals;
  float *rvals;                // 0..nrvals-1 ("rvals"), null when nrvals is 0
  int16_t valZ, valD, valC;
  int16_t cfd;
  float cfdcnvg;
  int16_t var, maxi, dtcmo, solv, smooth;
  double cnvgUVW, cnvgT;
  // derived while reading
  float windModifierSquared;   // (Ao (0.1 wH)^a)^2
  float sinLatitude, cosLatitude;
  int32_t wpcUse;              // wp | mf
  double Pb;                   // engine: the steady barometric pressure in double (Pa)
};

/* Species (section 1). */
struct Species {
  NamedRecord head;
  int16_t s;                   // simulated
  int16_t t;                   // non-trace
  float molwt, mdiam, edens, decay, Dm, CCdef, Cp, Kuv;
  int16_t u[5];                // u[0] the concentration display unit
  float dispFactor;            // display value per SI value
  char unitName[16];           // display name of u[0]
  char unitText[16];           // plain-text name of u[0]
  // engine: the gas constant 8314.41 / molwt and Cv = Cp - Rs (J/kg K)
  double Rs, Cv;
};

struct SketchIcon {
  SketchIcon *next;
  int16_t row, col;
  uint8_t kind;                // icon code (186 control node, 23..31 paths)
  int32_t nr;                  // number of the item shown
};

/* Level (section 2), doubly linked in file order. */
struct Level {
  Level *prev, *next;
  int32_t nr;
  float refHt, delHt;          // m
  int16_t u[2];
  char name[NAMELEN];
  int32_t ni;                  // icon count as read
  SketchIcon *icons;
};

/* Day schedule (section 3). */
struct DaySchedule {
  NamedRecord head;
  int16_t npts, nmax;          // points, and the capacity of the vectors
  int16_t shap;                // 0 steps, 1 linear
  int16_t utyp, ucnv;
  int32_t *time;               // s of day ("time")
  float *ctvl;                 // ("ctvl")
};

/* Week schedule (section 4). */
struct WeekSchedule {
  NamedRecord head;
  int16_t utyp, ucnv;
  DaySchedule *dsch[12];       // one per day type
};

/* Wind pressure profile (section 5). */
struct WindProfile {
  NamedRecord head;
  int16_t npts;                // at most WPF_MAXPTS
  int16_t type;                // 1 linear, 2 cubic spline, 3 trigonometric
  float azm[WPF_MAXPTS];       // degrees
  float coef[WPF_MAXPTS];
  float **a;                   // type 2: npts rows of 5 floats ("a", rows "aa")
  float *cp;                   // type 3: A0..A3 ("cp")
};

struct KnrTerm {               // "pkd"
  KnrTerm *next;
  Species *product;
  Species *source;
  float coef;
};

/* Kinetic reaction (section 6). */
struct KineticReaction {
  NamedRecord head;
  KnrTerm *terms;
  // engine: the terms as vectors 0..nterms-1 ("coef", "prod", "src"); prod and src are
  // indices among the simulated species, coef 0 for a term of a species not simulated
  int32_t nterms;
  float *coef;
  int32_t *prod, *src;
};

/* Filter element kind data. */
struct FltCef {                // "cef": constant efficiency
  int32_t n;
  Species **spcs;              // ("spcs")
  float *eff;                  // ("eff")
};
struct FltPf0 {                // "pf0": particle efficiency by size
  int16_t n;
  int16_t usize;
  float *size;
  float *eff;
};
struct FltGf0 {                // "gf0": gaseous, efficiency by relative loading
  int32_t n;
  Species **spcs;
  float *bthru;
  int16_t *npts;
  float **load;
  float **eff;
  // engine, per simulated species 0..nctm-1: the fitted curve of efficiency over relative
  // loading ("gf0_fit", null when the element lists no curve for it), its point count, the
  // cached segment of the last evaluation and the breakthrough efficiency
  CsfPoint **fit;
  int16_t *fitN;
  int32_t *fitSeg;
  float *spcBthru;
};
struct FltUv1 {                // "uv1": ultraviolet germicidal
  float survive, velocity, massFlow, rate;   // design survivability, m/s, kg/s, m2/J
  int16_t ageModel;
  float C0, C1, C2, C3, C4, K0, K1;
  int16_t u[2];
  float faceArea;              // massFlow / (velocity 1.2041), m2
  float designDose;            // -ln(survive) / rate, J/m2
};
struct FilterElement;
struct FltSubLink {            // "flte_sll"
  FltSubLink *next;
  FilterElement *elem;
};
struct FltSpf {                // "spf": super filter element
  int16_t n;
  IdxVec<int32_t> subNr;       // sub-element numbers while the section is read
  FltSubLink *first;
};

/* Filter element (section 7). */
struct FilterElement {
  NamedRecord head;
  void *data;                  // kind data above
  int16_t kind;                // index in FilterKindKeywords
  float area, depth, density;  // m2, m, kg/m3
  int16_t uAD, uDM;            // unit index of area and depth, of density and mass
  // engine
  float mass, massInv;         // area depth density (kg) and its inverse
  float *ctmEff;               // cef, pf0: efficiency of each simulated species (0..nctm-1)
  int16_t breakthrough;        // gf0 (or a super element over one): report breakthroughs
  FilterModelFunc model;       // FilterModelTable[kind]
};

struct FltSpcLoad {            // "flt_ild"
  FltSpcLoad *next;
  Species *spcs;
  float load;
};
struct FltLoad {               // "flt_lds"
  FltLoad *next;
  float relLoad;
  FilterElement *elem;
  FltSpcLoad *spcs;
};

/* Engine simulation data of a filter ("flt_dat"), and of each sub-filter of a super filter
 * ("pfd", chained in the element's order); per-species vectors over 0..nctm-1. */
struct FilterData {
  FilterData *next, *prev;     // sub-filter chain (forward, reverse flow order)
  double relLoad;              // captured mass of all species / filter mass
  double *loads;               // captured mass per species (kg)
  double *Min, *Mout;          // mass that reached and passed the filter (kg)
  float *penf;                 // penetrations, 1 at the start
  float *loadi;                // initial loading per species times the filter mass (kg)
  float *eff;                  // efficiencies
  int32_t *bkday, *bktime;     // breakthrough day of year and time of day, 0 until then
  FilterElement *elem;
  int32_t recompute;           // 1 until the constant models have run once
};

/* Filter (section 8). */
struct Filter {
  int32_t nr;
  FilterElement *elem;
  int16_t nsub;
  FltLoad *loads;
  FilterData *sim;             // engine: the top record, its sub-filters chained after it
};

/* Source/sink element kind data: nf floats then ns unit indices (per-kind counts in
 * CseKindTable); "sup" holds CseSup instead. */
struct CseParams {
  float f[CSE_MAXFLOAT];
  int16_t s[CSE_MAXSHORT];
};
struct SourceSinkElement;
struct CseSubLink {            // "cse_sll"
  CseSubLink *next;
  SourceSinkElement *elem;
};
struct CseSup {
  int16_t n;
  IdxVec<int32_t> subNr;       // while the section is read
  CseSubLink *first;
  int32_t *supn;               // engine: the sub-element numbers as read ("supn", 0..n-1)
};

/* Source/sink element (section 9). */
struct SourceSinkElement {
  NamedRecord head;
  Species *spcs;               // null for "sup"
  void *data;
  int16_t kind;                // index in CseKindKeywords
  // engine: the species as an index among the simulated species (nctm when it is not
  // simulated or the element is "sup"), and the model
  int32_t spcsIdx;
  CssModelFunc model;          // CssModelTable[kind]; null for "sup"
};

/* Control node kind data. */
struct CtrlSns {
  float offset, gain, tau, spare;
  int32_t item;                // sensed item number
  int16_t type;                // 1 zone, 2 path, 3 junction, 4 duct, 5 exposure, 6 terminal
  int16_t measure;             // 0 mass fraction
  float X, Y, relHt;
  int16_t u;
  Species *spcs;
  void *target;                // resolved by linkControls; &AmbientZone for zone -1
};
struct CtrlSch { WeekSchedule *sch; };
struct CtrlValue { float value; };               // set, lbs, ubs, pc1
struct CtrlCdv { char name[NAMELEN]; };          // cvf, dvf
struct CtrlLog {
  float offset, gain;
  int32_t flag;
  char header[32];
  char units[16];
};
struct CtrlMod { float offset, gain; };
struct CtrlHys { float slack, gain, position; };
struct CtrlDls { DaySchedule *rise, *fall; };
struct CtrlDlx { int32_t rise, fall; };         // s
struct CtrlInt { int32_t value; };
struct CtrlRav { int32_t span; };               // s
struct CtrlSum {                                 // sum, avg, max, min
  int32_t m;
  IdxVec<ControlNode *> pc;    // 0..m+1, inputs at 1..m once linked
  IdxVec<int32_t> cnode;       // 0..m+1 input numbers until linked
  IdxVec<float> vals;          // engine: the inputs' values, 0..m-1 ("vals")
};
struct CtrlPic { float Kp, Ki, prevOut, prevIn; };
struct ControlSuperElement;
struct CtrlSup {
  int16_t value;
  ControlSuperElement *se;
  int32_t inNr, outNr;
  IdxVec<ControlNode *> sub;   // 1..node count of the super element ("CtSnLst")
  ControlNode *inNode, *outNode;
};
struct CtrlPoly {
  int32_t order;
  float coef[PLY_MAXCOEF];
  float *polya;                // engine: the order+1 coefficients as a vector ("polya")
};

/* Control node (section 13, and the sub-nodes of section 12). */
struct ControlNode {
  int32_t nr, seq;
  int16_t kind, f;
  int32_t c1, c2;              // input node numbers, 0 none
  ControlNode *pc1, *pc2;      // resolved inputs
  void *data;                  // kind data above, null for kinds without data
  char name[NAMELEN];
  char desc[DESCLEN];
  int16_t n;                   // input count
  int32_t nIcons;              // icons showing the node (phantom count)
  CtrlHandlerFunc handler;     // engine: CtrlHandlerTable[kind]
  int32_t spcsIdx;             // engine, sensors: species index among the simulated ones
};

/* Control super element (section 12). */
struct ControlSuperElement {
  NamedRecord head;            // head.desc holds the first 71 characters of desc
  char desc[CSE_DESCLEN];
  int16_t f;
  int16_t hasInput;
  ControlNode *inNode, *outNode;
  int32_t nn;                  // node count
  IdxVec<ControlNode *> nodes; // 1..nn+1
  int16_t ni;
  Level *sketch;               // "SEsketch" pseudo-level, null when ni is 0
};

/* Simple air-handling system (section 14). */
struct SimpleAhs {
  NamedRecord head;
  int32_t zr, zs;              // return, supply zone numbers
  int32_t pr, ps, px;          // recirculation, outdoor-air, exhaust path numbers
  int16_t clr;
};

/* Zone (section 15). */
struct Zone {
  int32_t nr;
  int16_t f;                   // 0x01 variable pressure, 0x02 variable concentration, 0x20 CFD
  WeekSchedule *sched;         // s#
  ControlNode *ctrl;           // c#
  KineticReaction *reaction;   // k#
  Level *level;                // l#
  float relHt, Vol, T0, P0;    // m, m3, K, Pa
  char name[ZONE_NAMELEN];
  int16_t clr;
  int16_t u[4];
  int16_t axs;                 // non-zero: one-dimensional zone
  float X1, Y1, H1, X2, Y2, H2, celldx, Dax;
  int16_t u1D[2];
  int16_t cdvf;
  char cdvfName[NAMELEN];
  int16_t cfd;
  char cfdName[NAMELEN];
  float *CC0;                  // nctm initial concentrations ("CC0", cblock)
  int32_t simNode;             // editor: node index in the open SIM file, 0 none
};

/* Editor: one link of a super element path's sub-path list (tag "Path Sll"). */
struct FlowPath;
struct PathSubNode {
  PathSubNode *next;
  FlowPath *path;
};

/* Flow path (section 16). */
struct FlowPath {
  int32_t nr;
  int16_t f;                   // 0x01 wind, 0x08 AHS supply/return, 0x10/0x20/0x40 AHS paths
  Zone *from, *to;             // n#, m#
  FlowElement *elem;           // e#
  Filter *filter;              // f#
  WindProfile *wpf;            // w#
  SimpleAhs *ahs;              // a#
  WeekSchedule *sched;         // s#
  ControlNode *ctrl;           // c#
  Level *level;                // l#
  float X, Y, relHt, mult, wPset, wPmod, wazm, Fahs, Xmax, Xmin;
  uint8_t icn, dir;
  int16_t clr;
  int16_t u[4];
  int16_t cdvf;
  char cdvfName[NAMELEN];
  int16_t cfd;
  char cfdName[NAMELEN];
  int16_t cfdData[3];          // cfdPType, cfdBcType, cfdOpt
  int32_t simPath;             // editor: path index in the open SIM file, 0 none
  PathSubNode *subPaths;       // editor: the sub-paths of a super element path; never written
};

/* Terminal data of a junction with t non-zero. */
struct TerminalData {
  Filter *filter;
  WindProfile *wpf;
  float wPset, wPmod, wazm;
  int16_t balance;
  float Ad, Af, Qd, Ct, Cb, Cbmax;   // duct area, free face area, design flow, loss coefficients
  int16_t uA, uQ;
  uint8_t b1, b2;
};

/* Duct junction or terminal (section 17). */
struct Junction {
  int32_t nr;
  int16_t f;
  int16_t t;                   // non-zero: terminal
  Zone *zone;
  int32_t dctNr;               // as read; dct set after the duct section
  DuctSegment *dct;
  KineticReaction *reaction;
  WeekSchedule *sched;
  ControlNode *ctrl;
  Level *level;
  float X, Y, relHt, T0, P0;
  uint8_t icon;
  int16_t clr;
  int16_t u[4];
  int16_t cdvf;
  char cdvfName[NAMELEN];
  float *CC0;
  TerminalData term;
  // editor: node, terminal path and leak path indices in the open SIM file, 0 none
  int32_t simNode, simTermPath, simLeakPath;
};

/* Duct segment (section 18). */
struct DuctSegment {
  int32_t nr;
  int16_t f;
  Junction *from, *to;         // n#, m#
  FlowElement *elem;           // e#
  Filter *filter;
  WeekSchedule *sched;
  ControlNode *ctrl;
  uint8_t dir;
  float len, Ain, Aout, sllc;  // m, m2, m2, -
  int16_t clr;
  int16_t u[2];
  int16_t cdvf;
  char cdvfName[NAMELEN];
  int32_t simPath;             // editor: path index in the open SIM file, 0 none
};

/* Source/sink instance (section 19). */
struct SourceSink {
  int32_t nr;
  Zone *zone;
  SourceSinkElement *elem;
  WeekSchedule *sched;
  ControlNode *ctrl;
  float mult, CC0, Xmin, Ymin, Hmin, Xmax, Ymax, Hmax;
  int16_t clr;
  int16_t u[1];
  int16_t cdvf;
  char cdvfName[NAMELEN];
  int16_t cfd;
  char cfdName[NAMELEN];
  // engine: the project-wide list of kept instances (newest first) and the species index
  SourceSink *next;
  int32_t spcsIdx;
};

/* Occupancy schedule (section 20). */
struct OccupancySchedule {
  NamedRecord head;
  int16_t npts, nmax;
  int16_t u;
  int32_t *time;
  Zone **zone;
  float *X, *Y, *relHt;
  int32_t *cell;               // engine: cell of each point in a one-dimensional zone ("cell")
};

struct Exposure;
struct OccGeneration {         // "ocg"
  OccGeneration *next;
  Species *spcs;
  WeekSchedule *sched;
  float rate;
  int16_t u;
  int16_t cdvf;
  char cdvfName[NAMELEN];
  // engine ("pxs"): species index, the exposure, the next in the project-wide list
  int32_t spcsIdx;
  Exposure *exposure;
  OccGeneration *nextAll;
};

/* Occupant exposure (section 21). */
struct Exposure {
  int32_t nr;
  int16_t gen;                 // occupant generates contaminants
  char desc[DESCLEN];
  int16_t u;
  OccupancySchedule *osch[12];
  float mult;                  // the float after the generator count
  int16_t ngen;
  OccGeneration *gens;
  float *expos;                // nctm ("expos", cblock)
};

/* Annotation (section 22). */
struct Note {
  int32_t nr;
  int16_t clr;
  char text[DESCLEN];
};

/* A section's records: 1-based index vector, count, and (library-type sections) the
 * name-sorted list. */
template <class T> struct PrjList {
  IdxVec<T *> vec;
  int32_t count;
  NamedList sorted;
};

#endif
