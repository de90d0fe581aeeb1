// result-check: the finite-value checks of the solves' results and the float-range check of
// the result files' fields.
#include "result-check.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "af-net.h"
#include "error-trap.h"
#include "prj-read.h"
#include "run-lists.h"
#include "time-convert.h"
#include "run-state.h"

// The text sits in one static buffer that the next call overwrites, so use or copy it before
// calling again.
const char *result_when_text(void) {
  static char text[48];
  snprintf(text, sizeof text, "%s %s", dayToDate(simClock._dayofy), secToTime(simClock._stepEndTime));
  return text;
}

[[noreturn]] static void notFinite(const char *what, double v) {
  errorReportf(FATAL, __FILE__, __LINE__, "Solution is not finite: %s = %g on %s", what, v, result_when_text());
  abort();   // not reached: a FATAL report does not return
}

// The tests run in this order so that the bounds are read only once Ctm is set and the slot only
// once k is in range; otherwise the name is "?" and the report still goes out.
static const char *speciesName(int k) { return Ctm && k >= Ctm.lo && k <= Ctm.hi && Ctm[k] ? Ctm[k]->head.name : "?"; }

// The first bad value ends the run, and nodes come before links: a NaN in both is reported as a
// pressure.
void af_check_finite(void) {
  char what[96];
  for (const AfNode *n = afNodeList; n; n = n->next)
    if (!std::isfinite(n->P)) {
      snprintf(what, sizeof what, "pressure of node %d", n->nr);
      notFinite(what, n->P);
    }
  for (const AfLink *L = afLinkList; L; L = L->next) {
    // The order must match names below, as one index picks both value and label.
    const double v[3] = {L->F0, L->F1, L->dP};
    static const char *const names[3] = {"flow F0", "flow F1", "pressure difference"};
    for (int i = 0; i < 3; i++)
      if (!std::isfinite(v[i])) {
        snprintf(what, sizeof what, "%s of link %d", names[i], L->nr);
        notFinite(what, v[i]);
      }
  }
}

// s1 is exclusive: s0 = 2 and s1 = 5 check species 2, 3 and 4. A null bls or dvr counts as an
// empty list.
void mf_check_finite(int s0, int s1, BlsNode *bls, DvrNode *dvr) {
  char what[128];
  for (const AfNode *n = afNodeList; n; n = n->next) {
    if (!n->Mf) continue;
    for (int k = s0; k < s1; k++)
      if (!std::isfinite(n->Mf[k])) {
        snprintf(what, sizeof what, "mass fraction of %s in node %d", speciesName(k), n->nr);
        notFinite(what, n->Mf[k]);
      }
  }
  for (const BlsNode *b = bls; b; b = b->next)
    if (!std::isfinite(b->C)) {
      snprintf(what, sizeof what, "boundary-layer sink store in node %d", b->zone ? b->zone->nr : 0);
      notFinite(what, b->C);
    }
  for (const DvrNode *d = dvr; d; d = d->next)
    if (!std::isfinite(d->C)) {
      snprintf(what, sizeof what, "deposition sink loading in node %d", d->zone ? d->zone->nr : 0);
      notFinite(what, d->C);
    }
}

// Test the double before narrowing it: 1e39 is finite but exceeds FLT_MAX (about 3.4e38), so it
// gives 0, while -1e38 gives 1.
int result_fits_float(double v) { return std::fabs(v) <= FLT_MAX; }   // false for NaN too

void result_value_refused(const char *file, const char *item, int itemNr, const char *what, double v) {
  // An itemNr of 0 or less leaves the number out of the message.
  if (itemNr > 0)
    errorReportf(FATAL, __FILE__, __LINE__, "%s value out of range: %s of %s %d = %g on %s", file, what, item, itemNr, v,
                 result_when_text());
  else
    errorReportf(FATAL, __FILE__, __LINE__, "%s value out of range: %s of %s = %g on %s", file, what, item, v,
                 result_when_text());
  abort();   // not reached: a FATAL report does not return
}
