// kind-tables: the engine's model tables of the filter element and source/sink element
// kinds, indexed by the kind's position in the reader's keyword tables (FilterKindKeywords,
// CseKindKeywords). The reader binds every element to its slot while it reads; the models
// themselves belong to the filter and source/sink modules, which fill their slots here.
#ifndef NORVEL_KIND_TABLES_H
#define NORVEL_KIND_TABLES_H

#include "prj-read.h"
#include "prj-types.h"

/* Filter models, slots 0..4 for "cef", "pf0", "gf0", "uv1", "spf", then a null entry. A
 * model writes the FilterData's efficiencies and penetrations for the link's flow. */
extern const FilterModelFunc FilterModelTable[FLT_KINDS + 1];

/* Source/sink models, slots 0..13 for "ccf" .. "dxd"; slot 9 ("sup") is null: the reader
 * expands a super element into instances of its sub-elements. A model sets G and R of the
 * instance for the step. */
extern const CssModelFunc CssModelTable[CSE_KINDS];

/* An empty slot is never called: the callers stop the run on it (flt_run_model,
 * css_model). */

#endif
