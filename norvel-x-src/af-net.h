// af-net: the simulation's airflow network records (nodes, links and the per-link duct and
// terminal data) and the network-wide values the airflow models read. Network preparation
// fills them; the flow models (afe-sim), densities and pressures (af-density) use them.
#ifndef NORVEL_AF_NET_H
#define NORVEL_AF_NET_H

#include <cstdint>

#include "prj-afe.h"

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
  int kind;                     // 0 zone or ambient, 1 junction, 2 terminal ("zjt")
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
  int kind;                     // 0 path, 1 duct, 2 terminal, 3 leak ("pdtl")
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

#endif
