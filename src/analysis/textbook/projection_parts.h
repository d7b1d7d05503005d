// projection_parts.h: the steps of a relation's projection, so that many
// relations share the closures of one list and one minimal cover of it.
//
// A relation R's closure under the list, its reach, decides which pairs of
// the cover can fire in the closure of a part of R: those whose left side
// lies in the reach. Of those, only the pairs that lead to a name of R
// matter to the closures inside R; the rest of the projection is R's own.
#ifndef FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_PARTS_H_
#define FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_PARTS_H_

#include <cstddef>
#include <vector>

#include "analysis/textbook/cover_pairs.h"
#include "analysis/textbook/list_closures.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// `relation` sorted, each id once.
std::vector<AttributeId> sorted_relation(std::vector<AttributeId> relation);

// The projection of `relation` (sorted ids, not empty) whose reach is
// `reach`, from `cover`: the pairs of a minimal cover of the list whose
// left sides lie in the reach and that lead to a name of the relation.
Projection projection_under(const std::vector<AttributeId>& relation,
                            const std::vector<AttributeId>& reach,
                            const PairList& cover, ListClosures* closures,
                            const ProjectionLimits& limits);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_PARTS_H_
