// list_closure.h: the closure of one set under a whole dependency list, as
// ids.
//
// The closure of the empty set is empty, and a dependency with an empty
// left side adds its right side to the closure of every other set. It
// indexes the list afresh for each set, and closes by counting (see
// counting_closure.h). Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_LIST_CLOSURE_H_
#define FDPRESERVE_ANALYSIS_LIST_CLOSURE_H_

#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The closure of `set` under `dependencies`, as sorted ids. `set` may name
// ids that the list does not hold.
std::vector<AttributeId> list_closure(AttributeSet set,
                                      const DependencyList& dependencies);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_LIST_CLOSURE_H_
