// design_internal.h: the pieces of this room that tests drive alone: the
// cover of a schema (schema_cover.h), the pair search both ways
// (pair_search.h, over the pairs' closures of pair_closures.h) and the
// split of one relation (bcnf_split.h).
#ifndef FDPRESERVE_ANALYSIS_DESIGN_DESIGN_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_DESIGN_DESIGN_INTERNAL_H_

#include "analysis/design/bcnf_split.h"
#include "analysis/design/pair_search.h"
#include "analysis/design/schema_cover.h"
#include "analysis/textbook/pair_closures.h"

#endif  // FDPRESERVE_ANALYSIS_DESIGN_DESIGN_INTERNAL_H_
