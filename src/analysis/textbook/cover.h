// cover.h: a minimal cover of a list, or of some of its dependencies, as
// pairs (see cover_pairs.h).
//
// The dependencies are split into pairs, each distinct one once; the
// pairs the others imply are left out, their left sides cut (see
// left_reduction.h), the pairs that cutting made equal kept once, and the
// pairs the others imply left out again. Leaving out first spares the
// cutting the many pairs of a long list that others imply; cutting leaves
// the closures as they were, so no name it keeps could go afterwards, but
// it can make pairs implied, which the second pass leaves out. The pairs
// stay in the order of the dependencies they come from and of their right
// sides within one.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_H_

#include <vector>

#include "analysis/textbook/cover_pairs.h"
#include "analysis/textbook/list_closures.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// A minimal cover of the dependencies of `list` that `taking` marks (every
// one when it is null), cut by the closures of the whole list, `closures`.
// When some are left out, their cover is that of the ones taken only for
// the sets whose closures the ones left out never touch.
PairList minimal_cover_pairs(const DependencyList& list,
                             const std::vector<char>* taking,
                             ListClosures* closures);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_COVER_H_
