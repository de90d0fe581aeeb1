// sim-results: the seams start empty (no SIM file, no wind pressures).
#include "sim-results.h"

ResultViewer resultViewer;
WindService windService;
