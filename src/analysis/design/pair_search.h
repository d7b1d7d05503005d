// pair_search.h: two names A, B of a set Y with A in the closure of Y
// less A and B.
//
// A set with no such pair is in BCNF: a part X of Y with a name A of
// closure(X) - X that does not give Y misses some name B of Y, and lies
// inside Y less A and B. When Y has one, Y less B keeps the pair's
// dependency (Y less A and B gives A) and Y less A and B joins it back to
// what Y less A leaves.
#ifndef FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_
#define FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_

#include <vector>

#include "analysis/textbook/pair_closures.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct NamePair {
  AttributeId a = 0;  // given by the others but b
  AttributeId b = 0;
};

// Finds such a pair in `y` (sorted ids, under the closures of
// `closures`), false when there is none. A name of *dead (sorted) is never
// tried as A: it is known to lie outside the closure of the rest of a set
// that holds `y`, so of the rest of `y` too. Each name found so is added,
// for the parts of `y` asked next.
bool find_pair(const std::vector<AttributeId>& y, PairClosures* closures,
               std::vector<AttributeId>* dead, NamePair* pair);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DESIGN_PAIR_SEARCH_H_
