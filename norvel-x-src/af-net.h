// af-net: the simulation's airflow network records (nodes, links and the per-link duct and
// terminal data) and the network-wide values the airflow models read. Network preparation
// fills them; the flow models (afe-sim), densities and pressures (af-density) use them.
#ifndef NORVEL_AF_NET_H
#define NORVEL_AF_NET_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "heap.h"
#include "prj-afe.h"
#include "step-changes.h"

struct KineticReaction;
struct Level;
struct WindProfile;
struct Filter;
struct Cdzn;

/* Node flag bits. */
enum {
  AFN_VARP = 0x1,      // variable pressure: the airflow system solves for P
  AFN_VARC = 0x2,      // variable concentration
  AFN_AHSZ = 0x8,      // supply or return zone of a simple air-handling system
  AFN_AMBT = 0x10,     // the ambient and the unconditioned zones (outdoor side of links)
  AFN_VOL = 0x20,      // has a volume
  AFN_STORE = 0x40,    // air mass storage enters the airflow balance
  AFN_ISOL = 0x100     // made constant-pressure by the fill: no flow there depended on P
};
/* Link flag bits. */
enum {
  AFL_WIND = 0x1, AFL_AHS_SR = 0x8, AFL_AHS_REC = 0x10, AFL_AHS_OA = 0x20, AFL_AHS_EXH = 0x40,
  AFL_NOSTRUCT = 0x200,   // no place in the airflow matrix structure
  AFL_LEAK = 0x400,       // duct leak
  AFL_TWOWAY = 0x800      // two-way element: numerical derivative in the fill
};

/* What a node or a link stands for; the letters name them in the run log and summaries. */
enum AfNodeKind { AFN_KIND_ZONE = 0, AFN_KIND_JUNCTION = 1, AFN_KIND_TERMINAL = 2, AFN_KIND_LAST = 2 };
enum AfLinkKind { AFL_KIND_PATH = 0, AFL_KIND_DUCT = 1, AFL_KIND_TERMINAL = 2, AFL_KIND_LEAK = 3, AFL_KIND_LAST = 3 };
/* 'z' zone or ambient, 'j' junction, 't' terminal; '?' for a number that is no kind. */
inline char af_node_letter(int kind) { return kind >= 0 && kind <= AFN_KIND_LAST ? "zjt"[kind] : '?'; }
/* 'p' path, 'd' duct, 't' terminal, 'l' leak; '?' for a number that is no kind. */
inline char af_link_letter(int kind) { return kind >= 0 && kind <= AFL_KIND_LAST ? "pdtl"[kind] : '?'; }

struct AfNode {
  AfNode *next;
  uint32_t flags;
  int equation;                 // airflow equation number
  int *speciesEqn;              // "ns": contaminant equation number per species
  KineticReaction *reactions;
  float *tempSource;            // drives T: control output, CVF/DVF column or schedule; null: constant
  Cdzn *cdzn;                   // one-dimensional zone record
  void *stsCell;                // short-time-step cell record ("cdc")
  float height;                 // absolute height (m); 0 for the ambient
  float volume;                 // (m3)
  double R;                     // gas constant (J/(kg K))
  float cp;                     // specific heat (J/(kg K))
  double sourceFlow;            // net air mass source (kg/s)
  double *Mf;                   // mass fraction of each species
  double *Mf0;                  // mass fractions at the start of the step
  double mass;                  // air mass (kg)
  double mass0;                 // air mass at the start of the step
  double T;                     // temperature (K)
  double W;                     // humidity ratio (kg/kg dry air)
  double P;                     // gage pressure (Pa)
  double rho;                   // density (kg/m3)
  double dMdt;                  // storage rate of the last fill (kg/s)
  double fillSource;            // the net air source the last fill counted (kg/s)
  float mu;                     // dynamic viscosity (Pa s)
  float rhoMu;                  // rho / mu (s/m2)
  float sqrtRho;
  float absThreshold;           // convergence test ignores the node at or below this (kg/s)
  double sumF;                  // sum of flows into the node (kg/s): the airflow residual
  double sumAbsF;               // sum of flow magnitudes through the node (kg/s)
  float Pgage;                  // gage pressure at the node's height (Pa)
  float PgageMax, PgageMin;     // of the current day
  double P0;                    // P saved at preparation
  double Psaved;                // P at the start of a Newton step
  Level *level;                 // level of a zone, the ambient, or a junction in the ambient
  AfNode *zoneNode;             // the zone's node for a junction or terminal inside a zone
  float occupancy;              // time-averaged occupants over the step
  float ahsFlow;                // outdoor air (AHS supply node) or exhaust (AHS return node), kg/s
  int nr;                       // node number 1..N
  int insideZone;               // 1 for a junction or terminal inside a zone
  int kind;                     // AfNodeKind
  int itemNr;                   // zone or junction number; 0 for the ambient
  char name[16];
  int cfdZone;                  // 1 for a CFD zone
  char cfdName[16];             // its CFD zone ID (part of the CFD file names)
};

/* Per-link data of duct, terminal and leak links (tag "dd"). */
enum {
  DLD_LEN = 0, DLD_AIN = 1, DLD_AOUT = 2, DLD_SLLC = 3, DLD_LEAK = 4, DLD_LAM = 5,
  DLD_BLAM = 6, DLD_BTURB = 7, DLD_A3 = 8, DLD_A2 = 9, DLD_LASTG = 10, DLD_LASTRE = 11,
  DLD_COUNT = 12
};
struct DuctLinkData {
  float v[DLD_COUNT];
};

/* Data of a terminal's built-in element (kind d_term, tag "trm"); the junction's own terminal
 * record as read is TerminalData (prj-types). */
struct TermElemData {
  float turb;        // A sqrt(2 / (Kt + Kb))
  float lam;         // laminar coefficient
  float Kt;          // terminal loss coefficient
  float Kb;          // balance loss coefficient
  float A;           // duct area (m2)
  float designFlow;  // design flow rate
  int16_t balance;   // balance flag
};

/* What the CFD zone coupling hands the network through a link of its zone. The coupling
 * writes it after each of its passes, before the next airflow solve; the densities and the
 * contaminant assembly only read it. */
enum { AF_CFD_SPECIES_MAX = 5 };
struct AfCfdBoundary {
  AfLink *link;
  AfNode *zone;                 // the CFD zone's node while its pressure feeds back; else null
  double dp;                    // replaces the stack term of the zone's side (Pa)
  double zoneP;                 // the zone's pressure, held fixed in the airflow solve (Pa)
  double mult;                  // path multiplier from the CFD flow; NaN keeps the link's own
  FlowElement *unitExponent;    // the link's own element, which takes flow exponent 1; may be null
  AfNode *outNode;              // the neighbour the CFD zone's outflow enters; null: none
  int outCount;                 // species 0 .. outCount - 1 of out
  double out[AF_CFD_SPECIES_MAX];   // that outflow's contaminant mass (kg/s)
};

struct AfLink {
  AfLink *next;
  uint32_t flags;
  AfNode *from;                 // n: positive flow leaves here
  AfNode *to;                   // m
  FlowElement *element;
  Filter *filter;
  WindProfile *windProfile;
  float *multValue;             // c: control output, CVF/DVF column, schedule or a shared 1.0
  double F0;                    // first flow (kg/s)
  double F1;                    // second flow of a two-way element (kg/s)
  double dFdP;                  // (kg/(s Pa))
  double dP;                    // P(from) - P(to) + stack + wind (Pa)
  double dPsaved;               // at the start of a Newton step
  float flow;                   // F0 + F1 of the last fill
  float fillMult;               // *multValue (1 without one) of the last fill
  float *windP;                 // wind pressure (Pa): a shared zero unless an envelope opening
  double stack;                 // stack pressure difference (Pa)
  double *MfFrom;               // upstream mass fractions, from side
  double *MfTo;                 // upstream mass fractions, to side
  void *stsFrom;                // short-time-step transport records at both ends
  void *stsTo;
  float dayMaxFlow;
  float dayMaxDp;
  float X, Y;
  float height;                 // absolute height of the opening (m)
  float hf;                     // height - from height (m)
  float ht;                     // height - to height (m)
  float dz;                     // duct links: to height - from height (m)
  double mult;                  // m: path multiplier (1 for ducts and leaks, 0.02 dct_dwc, 0 terminals)
  float wPmod;                  // wind pressure modifier
  float wazm;                   // wall azimuth (degrees)
  float wPset;                  // constant wind pressure (Pa)
  float Fahs;                   // AHS design flow or minimum outdoor air (kg/s)
  float solverState;            // last fan-curve or curve-inversion solution
  int splineSeg;                // cached spline segment
  DuctLinkData *duct;           // duct, terminal and leak links
  int offDiag;                  // position of the off-diagonal entry in the matrix values; 0 none
  int envFlags;
  int envIndex;                 // envelope opening index 1..E, else 0
  int nr;                       // link number 1..L
  int kind;                     // AfLinkKind
  int itemNr;                   // path, duct or junction number
  int ambtSide;                 // +1 from is outdoor, -1 to is outdoor, 0 both or neither
  int ahs;                      // owning simple AHS number, or 0
  int16_t cfd[3];
  char cfdName[16];
};

/* The network built by preparation: nodes 1..N in list order with the ambient last, links
 * 1..L in list order. */
extern AfNode *afNodeList;
extern AfNode *afAmbient;
extern AfLink *afLinkList;
extern int afNodeCount;
extern int afLinkCount;
/* The CFD zone coupling's boundary values: one per link of its zone, in link order (storage
 * the coupling's; none without a coupled zone, and none once the network is freed). */
extern AfCfdBoundary *afCfdBoundaries;
extern int afCfdBoundaryCount;

/* Settings and current conditions the airflow models read, set from the run control and
 * the current step's weather. The step length and the clock are the simulation clock's. */
struct AfSimSettings {
  int Tadj;              // correct turbulent coefficients to standard air
  int densZP;            // densities from the node pressure
  int stackD;            // exponential stack model
  int wp;                // wind pressures come from the WPC file
  int windFromBridge;    // the co-simulation bridge supplies wind pressures
  float grav;            // gravitational acceleration (m/s2)
  double Pb;             // barometric pressure (Pa)
  float Ws;              // wind speed (m/s)
  float Wd;              // wind direction (degrees)
};
extern AfSimSettings afSim;


/* ---- what preparation builds beside the lists (af-net.cpp) ------------------------ */

struct RunControl;
struct Zone;

/* The run control preparation works from: the driver's (simRc) when set, else the
 * project's as read. */
RunControl *prepRc(void);

/* Zero-filled record from the network's pool ("af-block"), freed by af_net_free; one larger
 * than the pool's blocks (the cells of a long one-dimensional zone) gets a block of its own. */
void *af_prep_alloc(size_t n, const char *tag);
/* Bytes per block of the network's pool for the next network (before its first record). */
void af_net_block_size(size_t bytes);
/* Releases the network's records, the item maps, the mass-fraction tables and the AHS link
 * sets, and returns the counts to their start. */
void af_net_free(void);

/* Shared words: the multiplier value of unscheduled links (1.0) and the wind pressure of
 * links that are not envelope openings (0). */
extern float afConstOne;
extern float afZeroWord;

/* Item number -> network record (the project records keep no such reference): zone nodes
 * 1..Z, junction nodes 1..J, path links 1..P, duct links 1..D, terminal or leak link of
 * each junction 1..J (null for a plain junction without leakage). */
extern IdxVec<AfNode *> afZoneNodes;
extern IdxVec<AfNode *> afJctNodes;
extern IdxVec<AfLink *> afPathLinks;
extern IdxVec<AfLink *> afDuctLinks;
extern IdxVec<AfLink *> afTermLinks;
/* Node of a zone record; the ambient node for the ambient zone record; null for none. */
AfNode *af_zone_node(const Zone *z);

/* Mass-fraction tables the nodes' vectors point into, species columns 0..nctm-1: zone rows
 * 0..Z (row 0 the ambient) and junction rows 0..J-1, current and start of step. Their
 * minimal form here sets them from the initial concentrations; the transport module owns
 * their later use. Empty without species. */
extern IdxMat<double> MfZone, MfZone0, MfJct, MfJct0;
/* Ambient mass fractions "aCC0" (0..nctm-1, empty without species), the water-vapour
 * species index (-1 none) and the ambient humidity ratio W (kg/kg dry air). */
extern IdxVec<float> aCC0;
extern int prepH2O;
extern float prepHumidityRatio;


/* Short-time-step cells (one per zone, N per one-dimensional zone, times the species
 * count) when the short time step transports contaminants; the cell records are the
 * short time step's. */
extern int prepStsCellCount;

/* Errors found outside link building that must still stop the run: value-file bindings
 * that failed (before link building resets the error count, or after it), temperatures not
 * above 0 K, cell lengths not above 0. prj_prepare ends with FATAL when any was counted. */
extern int prepErrors;

/* The supply and return paths of one simple AHS, found once after the links are built so
 * that its recirculation, outdoor-air and exhaust links take the system's totals wherever
 * the project lists them (the fill's running sums only hold the links filled before). */
struct AhsLinkSet {
  AfNode *supply;            // the AHS supply node (recirculation link's to)
  AfNode *ret;               // the AHS return node (recirculation link's from)
  AfLink *recirc;
  AfLink **links;            // nSupply supply paths (from = supply), then nReturn return paths (to = ret)
  int nSupply, nReturn;
};
/* One set per recirculation link of the link list; returns the number of sets. Called by
 * preparation after the built-in elements are given; freed with the network. */
int ahs_collect_links(void);
/* The set whose supply node is sup (when not null) and whose return node is ret (when not
 * null); null when none, then the AHS links fall back to the fill's running sums. */
const AhsLinkSet *ahs_link_set(const AfNode *sup, const AfNode *ret);

/* Gage pressure of every node relative to the ambient at its own height (or, for a junction
 * inside a zone, to that zone's air). In the time loop a step whose airflow state and
 * ambient held still keeps the last ones. Returns STEP_GAGE when a gage pressure moved
 * (the extremes take it in), else 0. */
unsigned af_gage_pressure(const StepChanges &ch = StepChanges::outside());

/* ---- what a step keeps ------------------------------------------------------------------- */

/* Bit for bit, as the result files see a value: -0 is not 0, a NaN is itself. */
template <class T>
inline bool af_same_bits(const T &a, const T &b) {
  return memcmp(&a, &b, sizeof a) == 0;
}

/* Steps of the run whose bookkeeping was skipped, by kind (tests read them). */
struct AfSkipCounts {
  int extremes;    // day and run extremes of the airflow results
  int wind;        // wind pressures of the envelope openings
  int stability;   // the short time step's stability limit
  int gage;        // the nodes' gage pressures
  int assembly;    // the contaminant systems' link and reaction terms (kept from the last step)
  int mass;        // the contaminant systems' air masses and rows of fixed or massless nodes
};
extern AfSkipCounts afSkipCounts;

#endif
