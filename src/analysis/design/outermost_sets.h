// outermost_sets.h: which sets of a family lie inside another.
#ifndef FDPRESERVE_ANALYSIS_DESIGN_OUTERMOST_SETS_H_
#define FDPRESERVE_ANALYSIS_DESIGN_OUTERMOST_SETS_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// For each set of `sets` (sorted ids), the set that holds it and is kept:
// itself when no other set holds it (of equal sets, the first), else a
// kept set that holds it. A set is tried only against the sets that hold
// its rarest name.
std::vector<std::size_t> outermost_sets(
    const std::vector<std::vector<AttributeId>>& sets);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DESIGN_OUTERMOST_SETS_H_
