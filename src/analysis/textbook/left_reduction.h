// left_reduction.h: the left sides of pairs cut to what they need.
//
// A pair X -> a keeps a name b of X only when X less b (less the names
// already dropped) no longer gives a under the whole list; the names are
// tried in id order. A left side of one name is dropped to the empty set
// only when allowed and every non-empty set reaches a. Every pair of the
// result holds wherever the pair it comes from does, and the pair it
// comes from follows from it: the list's closures stay. Pairs of one left
// side are cut together, one closure for all those still on the same
// remainder, so that a list of many pairs of few left sides costs few
// closures; a long left side of few pairs is cut in halves instead.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_LEFT_REDUCTION_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_LEFT_REDUCTION_H_

#include "analysis/textbook/cover_pairs.h"
#include "analysis/textbook/list_closures.h"

namespace fdpreserve::internal {

// How a left side is cut: every name tried for all pairs of the left side
// at once, one closure a name; or each pair's names in halves, with a
// closure that grows and is taken back (see undo_closure.h), for long left
// sides of few pairs; or whichever costs less. The cuts are the same.
enum class LeftCut { kCheaper, kByName, kInHalves };

// `pairs`, each with its left side cut, in their order.
PairList reduced_lefts(const PairList& pairs, ListClosures* closures,
                       bool to_empty, LeftCut how = LeftCut::kCheaper);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_LEFT_REDUCTION_H_
