// cover.cpp: a minimal cover, the pairs the others imply left out before
// the left sides are cut and after.
#include "analysis/textbook/cover.h"

#include "analysis/textbook/left_reduction.h"
#include "analysis/textbook/redundant_pairs.h"

namespace fdpreserve::internal {

PairList minimal_cover_pairs(const DependencyList& list,
                             const std::vector<char>* taking,
                             ListClosures* closures) {
  const AttributeId fresh = closures->fresh();
  const PairList needed = without_redundant(split_pairs(list, taking), fresh);
  const PairList cut = reduced_lefts(needed, closures, true);
  return without_redundant(distinct_pairs(cut), fresh);
}

}  // namespace fdpreserve::internal
