// sketch-status: the text that describes the sketchpad's cursor cell: the item's kind,
// number and name with its design data, its simulated values of the current time step in
// results mode, or its wind pressure in wind pressure mode. Owns the value formatters with
// their direction arrows, the AHS flow totals, the text builder for every icon kind and
// mode, and the decision whether the cell has something for the floating popup. The
// status bar and the popup themselves are reached through the sketchpad port.
#ifndef NORVEL_SKETCH_STATUS_H
#define NORVEL_SKETCH_STATUS_H

struct SimpleAhs;

enum { STATUS_TITLE_SIZE = 936, STATUS_SLOTS = 13, STATUS_SLOT_SIZE = 72 };

/* Formatters; each writes into buf (at least 64 bytes) and returns it. The direction code
 * is that of the path, duct segment or terminal (0: no arrow). Values are SI and shown in
 * the run control's display units. */
char *FormatFlow(char *buf, int code, double flow);             // kg/s
char *FormatPressureDiff(char *buf, int code, double dP);       // Pa
char *FormatFixedFlow(char *buf, int digits, double flow);      // kg/s, fixed point
/* The arrow says whether the wind pushes into or out of the building, from the sign of p
 * and which neighbour of the cursor cell is the ambient. */
char *FormatWindPressure(char *buf, int code, double p);        // Pa

/* Supply and return totals [kg/s] of a simple AHS over its supply and return points: their
 * design flows (design non-zero) or their flows of the current step. */
void SumAhsFlows(const SimpleAhs *ahs, int design, double *supply, double *ret);

/* The text of the cursor cell: writes it to out (STATUS_TITLE_SIZE bytes) and returns 1
 * when the cell has something for the popup to show. */
int SketchStatusText(char *out);

/* Builds the text of the cursor cell and publishes it through the sketchpad port (status
 * bar part 0 and the popup; without a port nowhere). */
void BuildSketchStatusText(void);

#endif
