// projection_exact.h: what a narrow set R of names keeps of a list, by
// closing every part of R once.
//
// R's names are bits 0 to |R| - 1 of a part (at most 30 of them). The
// closure inside R of every part X is taken from those of the parts one
// name smaller: when one of them already holds the name it lacks, X has
// its closure; else X and their closures together are closed under the
// cover. Then the parts are taken by size, and each in id order: X gives
// X -> A for the names A of its closure inside R that the pairs found so
// far do not reach from X, and none when the closures of the parts one
// name smaller already hold all of its own. What comes out has the
// closures inside R of the list, and every pair of it has a left side no
// name of which it can do without: a smaller part that gave A would have
// been taken first, and A reached. Pairs found later can imply one found
// earlier; they are not left out here.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_EXACT_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_EXACT_H_

#include <cstddef>
#include <vector>

#include "analysis/closure/part_closures.h"
#include "analysis/textbook/cover_pairs.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The widest R closed part by part.
constexpr std::size_t kWidestExact = kWidestParts;

// The pairs of R = `relation` (sorted ids, at most kWidestExact), all
// with source 0, from `cover`: pairs with the closures, inside `reach`
// (the closure of R, sorted ids), of the whole list, all of whose names
// are in `reach`.
PairList exact_projection(const std::vector<AttributeId>& relation,
                          const std::vector<AttributeId>& reach,
                          const PairList& cover);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_EXACT_H_
