// schema_cover.h: a minimal cover of a list over a schema, where a
// dependency with an empty left side stands for one from each name of the
// schema.
//
// Over the names of a schema, X -> Y with X empty gives Y to every
// non-empty set, as B -> Y does for every name B of the schema; so the
// cover is that of the list with each such dependency written out as
// those, and its left sides are never empty. Every non-empty part of the
// schema has the same closure under it as under the list.
#ifndef FDPRESERVE_ANALYSIS_DESIGN_SCHEMA_COVER_H_
#define FDPRESERVE_ANALYSIS_DESIGN_SCHEMA_COVER_H_

#include <cstddef>
#include <vector>

#include "analysis/textbook/cover_pairs.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The cover of `list` over `schema` (sorted ids, every id of the list
// among them), each pair's source a dependency of `list`. *never_kept is
// set to the dependencies with an empty left side and a right side not
// empty, ascending.
PairList schema_cover(const std::vector<AttributeId>& schema,
                      const DependencyList& list,
                      std::vector<std::size_t>* never_kept);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_DESIGN_SCHEMA_COVER_H_
