// redundant_pairs.h: a list of pairs with every pair the others imply
// left out.
//
// The pairs are taken in their order; each is left out when the pairs
// still in without it imply it: when the closure of its left side under
// them holds its right side (for an empty left side, the closure of a name
// no pair holds). What stays has the closures of the whole list, and no
// pair of it is implied by the others: leaving out pairs makes closures
// no larger, so a pair kept stays needed. Each question is a closure by
// counting that stops at the right side (see local_closure.h). A long
// list is first sifted in blocks against the pairs kept before each
// block, so that a list most of whose pairs a few imply is asked of those
// few: the turns are then taken among what the sifting kept. While the
// pairs kept stay the same, the sifting keeps the closures of single names
// under them, and a pair one of whose left names already reaches its right
// side needs no closure of its own.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_REDUNDANT_PAIRS_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_REDUNDANT_PAIRS_H_

#include "analysis/textbook/cover_pairs.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// `pairs` less the pairs the others imply, in their order; every id of
// them is below `fresh`.
PairList without_redundant(const PairList& pairs, AttributeId fresh);

// The sifting alone: the pairs in blocks, each pair of a block that the
// pairs kept before the block do not imply kept, in their order. What is
// kept has the closures of all the pairs, and a long list that a few of
// its pairs imply costs closures under those few. Blocks are at least a
// quarter as long as what is kept, so that making the closures for each
// costs less than asking them.
PairList sifted(const PairList& pairs, AttributeId fresh);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_REDUNDANT_PAIRS_H_
