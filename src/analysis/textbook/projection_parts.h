// projection_parts.h: the steps of a relation's projection, so that many
// relations share the closures of one list and the cover of what they
// reach.
//
// A relation R's closure under the list, its reach, decides which
// dependencies can fire in the closure of a part of R: those whose left
// side lies in the reach. Their minimal cover is then the same for every
// relation of that reach, and the rest of the projection is R's own.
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

// A minimal cover of the dependencies of `list` whose left sides lie in
// `reach` (sorted ids), cut by `closures`, those of the whole list.
PairList reach_cover(const DependencyList& list,
                     const std::vector<AttributeId>& reach,
                     ListClosures* closures);

// The projection of `relation` (sorted ids, not empty) whose reach is
// `reach`, from `cover`, the reach_cover() of that reach.
Projection projection_under(const std::vector<AttributeId>& relation,
                            const std::vector<AttributeId>& reach,
                            const PairList& cover, ListClosures* closures,
                            const ProjectionLimits& limits);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_TEXTBOOK_PROJECTION_PARTS_H_
