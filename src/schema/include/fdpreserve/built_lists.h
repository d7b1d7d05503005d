// built_lists.h: lists made by the program itself rather than read, for
// asking the analysis about a decomposition or a list it designed.
#ifndef FDPRESERVE_BUILT_LISTS_H_
#define FDPRESERVE_BUILT_LISTS_H_

#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

// The decomposition of `components`, each a sorted, duplicate-free set of
// ids, in their order.
Decomposition make_decomposition(
    const std::vector<std::vector<AttributeId>>& components);

// Adds left -> right (each sorted, duplicate-free) at the end of *list.
void append_dependency(const std::vector<AttributeId>& left,
                       const std::vector<AttributeId>& right,
                       DependencyList* list);

}  // namespace fdpreserve

#endif  // FDPRESERVE_BUILT_LISTS_H_
