// renumbered_lists.h: a dependency list moved over to another name table,
// so that lists read from two inputs can be asked about together.
#ifndef FDPRESERVE_RENUMBERED_LISTS_H_
#define FDPRESERVE_RENUMBERED_LISTS_H_

#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

// Replaces every id a of *list by to[a] and sorts each side again. `to`
// must give every id of the list a place and give no two of them the same
// one, so that every side keeps its size. Nothing here fails.
void renumber_dependencies(const std::vector<AttributeId>& to,
                           DependencyList* list);

}  // namespace fdpreserve

#endif  // FDPRESERVE_RENUMBERED_LISTS_H_
