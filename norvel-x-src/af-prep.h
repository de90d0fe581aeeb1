// af-prep: simulation network preparation, the builder of the network whose records and
// tables are af-net's. prj_prepare turns the project records into the airflow nodes and
// links, gives links without an element their built-in one,
// refuses element data the flow models would divide by, and checks the network's linkage.
// Duct networks are duct-net's, control binding ctrl-bind's, run lists run-lists', the
// envelope opening indices and vectors wpc-file's.
#ifndef NORVEL_AF_PREP_H
#define NORVEL_AF_PREP_H

#include "af-net.h"

/* Releases the network, the item maps and every table preparation made (the modules' own
 * network tables too). */
void af_prep_free(void);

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

/* Element data the flow models would divide by (quadratic b = 0, fan reference density 0,
 * self-regulating vent p0 = 0; duct shape data is duct-net's) or turn into a flow at zero
 * pressure difference (quadratic a < 0): ERROR naming the element, returns 1. */
int afe_check_element(const FlowElement *e);

#endif
