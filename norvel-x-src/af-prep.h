// af-prep: simulation network preparation. prj_prepare turns the project records into the
// airflow nodes and links (af-net), gives links without an element their built-in one,
// refuses element data the flow models would divide by, and checks the network's linkage.
// Duct networks are duct-net's, control binding ctrl-bind's, run lists run-lists', the
// envelope opening indices and vectors wpc-file's.
#ifndef NORVEL_AF_PREP_H
#define NORVEL_AF_PREP_H

#include <cstddef>

#include "af-net.h"
#include "heap.h"

struct RunControl;
struct Zone;

/* The run control preparation works from: the driver's (simRc) when set, else the
 * project's as read. */
RunControl *prepRc(void);

/* Zero-filled record from the preparation pool ("af-block"), freed by af_prep_free; one
 * larger than the pool's blocks (the cells of a long one-dimensional zone) gets a block of
 * its own. */
void *af_prep_alloc(size_t n, const char *tag);
/* Releases the network, the item maps and every table preparation made. */
void af_prep_free(void);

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
/* Binds *out to the CVF (cdvf 1) or DVF (cdvf 2) column named name; a missing column or a
 * bad type counts in prepErrors (and is reported by the binding). 1 bound. */
int prep_bind_column(float **out, int cdvf, const char *name);

/* Every step of the preparation in order; structural errors are FATAL. Returns 0. */
int prj_prepare(void);
/* Builds the node list; returns N. */
int make_af_nodes(void);
/* Builds the link list; returns L. Every ERROR since its start ends in the one FATAL
 * "Fix errors, may need to call Orvik". */
int make_af_links(void);
/* Checks node numbering and that every variable-pressure node reaches a constant-pressure
 * node through links other than fans and duct leaks; FATAL otherwise after listing the
 * unlinked nodes in the log. Returns 0. */
int link_af_nodes(void);
/* Warns about nodes linked to only one other node. */
void check_zone_links(void);
/* Two-way flag on every dor_door and dor_pl2 link. */
void mark_two_way(void);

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
 * prj_prepare after the built-in elements are given; freed with the network. */
int ahs_collect_links(void);
/* The set whose supply node is sup (when not null) and whose return node is ret (when not
 * null); null when none, then the AHS links fall back to the fill's running sums. */
const AhsLinkSet *ahs_link_set(const AfNode *sup, const AfNode *ret);
/* Element data the flow models would divide by (quadratic b = 0, fan reference density 0,
 * self-regulating vent p0 = 0; duct shape data is duct-net's) or turn into a flow at zero
 * pressure difference (quadratic a < 0): ERROR naming the element, returns 1. */
int afe_check_element(const FlowElement *e);

#endif
