// kind-tables: the filter and source/sink model tables. Each slot names its model; the
// callers (flt_run_model, css_model) stop the run on an empty slot.
#include "kind-tables.h"

#include "filter-models.h"
#include "source-sink-models.h"

const FilterModelFunc FilterModelTable[FLT_KINDS + 1] = {flt_cef, flt_cef, flt_gf0, flt_uv1, flt_spf, nullptr};

const CssModelFunc CssModelTable[CSE_KINDS] = {css_ccf, css_prs, css_cut, css_eds, css_none,
                                               css_brs, css_dvs, css_drs, css_none, nullptr,
                                               css_plm, css_pkm, css_sxd, css_dxd};
