// bcnf_split.h: a relation split into parts in BCNF that join back to it
// losslessly.
#ifndef FDPRESERVE_ANALYSIS_DESIGN_BCNF_SPLIT_H_
#define FDPRESERVE_ANALYSIS_DESIGN_BCNF_SPLIT_H_

#include <vector>

#include "analysis/design/pair_search.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The parts of `relation` (sorted ids): Y starts as what is left of the
// relation and, while it has a pair A, B (see pair_search.h), loses B and
// then every name it can spare while the rest still gives A; it is then a
// part with no pair, and what is left goes on without the last A, which Y
// less A gives, until what is left has no pair itself. At most width
// parts, each found with at most width^3 closures.
std::vector<std::vector<AttributeId>> split_into_bcnf(
    const std::vector<AttributeId>& relation, PairSearch* search);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DESIGN_BCNF_SPLIT_H_
