// local_lists.h: the dependencies a set R of names needs for its forms,
// renumbered locally.
//
// R's names are local numbers 0 to width - 1 in id order, the other names
// the dependencies may reach come after, in id order; a set is a mask of
// `words` words over these numbers. The dependencies are kept in list
// order in the lists of the closure by counting (see local_closure.h),
// each with the names of its right side that have a local number. Given
// every dependency that can fire from R's parts (those whose left side
// lies in closure(R)) and closure(R) for the other names, the lists are
// those of R under the whole list; given fewer, they are for closures of
// R's parts cut to R (see forms_index.h).
#ifndef FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_
#define FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"
#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct LocalLists {
  std::size_t width = 0;
  std::size_t words = 1;
  std::vector<AttributeId> ids;  // local number -> id
  LocalDependencies dependencies;
  std::size_t size = 0;  // names on both sides, summed
  // Every dependency kept names only names of R and has a left side: the
  // closures inside R are those of these dependencies alone.
  bool inside = true;
};

// Scratch for the local numbers of ids, kept from one set to the next.
struct LocalNumbers {
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> stamps, numbers;
};

// The lists of `relation` (sorted, duplicate-free ids) with the other
// names `names` (sorted, none of R) and the dependencies `kept` of
// `dependencies` (ascending), every left name of which is in one or the
// other.
LocalLists local_lists(const std::vector<AttributeId>& relation,
                       const std::vector<AttributeId>& names,
                       const std::vector<std::uint32_t>& kept,
                       const DependencyList& dependencies,
                       LocalNumbers* scratch);

// The ids of the local numbers below `upto` that `set` holds, ascending.
std::vector<AttributeId> ids_of_part(const LocalLists& l, const Mask& set,
                                     std::size_t upto);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_LOCAL_LISTS_H_
