// local_lists.h: the dependencies that can fire from the parts of a set R
// of names, renumbered locally.
//
// A dependency can fire from a part of R when its left side lies in
// closure(R). R's names are local numbers 0 to width - 1 in id order, the
// rest of closure(R) come after; a set is a mask of `words` words over
// these numbers. Each dependency that can fire is kept twice: as two masks
// (its left and right sides) for the searches, and in the lists of the
// closure by counting (see local_closure.h).
#ifndef FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_
#define FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_

#include <cstddef>
#include <vector>

#include "analysis/closure/local_closure.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct LocalLists {
  std::size_t width = 0;
  std::size_t words = 1;
  std::vector<AttributeId> ids;  // local number -> id
  std::vector<MaskWord> lefts;   // dependency k: words [k * words, ...)
  std::vector<MaskWord> rights;
  LocalDependencies dependencies;
  std::size_t size = 0;  // names on both sides, summed
  // Every dependency that can fire names only names of R and has a left
  // side: the closures inside R are those of these dependencies alone.
  bool inside = true;
};

// The lists of `relation` (sorted, duplicate-free ids) under `dependencies`.
LocalLists local_lists(const std::vector<AttributeId>& relation,
                       const DependencyList& dependencies);

// The ids of the local numbers below `upto` that `set` holds, ascending.
std::vector<AttributeId> ids_of_part(const LocalLists& l, const Mask& set,
                                     std::size_t upto);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_
