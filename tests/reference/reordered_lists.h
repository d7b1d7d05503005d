// reordered_lists.h: the same schema with its lines and its names in
// another order, to hold the analysis to answers that hang on neither.
//
// reorder() puts the components and the dependencies each in a random
// order and gives every name another id (each set sorted again, as the
// readers keep them). Dependency `i` of the original is dependency
// `dependency_at[i]` of the result, and name `a` is `id_of[a]`.
#ifndef FDPRESERVE_TESTS_REORDERED_LISTS_H_
#define FDPRESERVE_TESTS_REORDERED_LISTS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct ReorderedLists {
  Decomposition decomposition;
  DependencyList dependencies;
  std::vector<std::size_t> dependency_at;
  std::vector<AttributeId> id_of;
};

// `names` is at least one more than the largest id in the lists.
ReorderedLists reorder(const Decomposition& decomposition,
                       const DependencyList& dependencies, std::size_t names,
                       std::uint64_t seed);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REORDERED_LISTS_H_
