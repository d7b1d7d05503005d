// renumbered_lists.cpp: a list's ids replaced in place, side by side.
#include "fdpreserve/renumbered_lists.h"

#include <algorithm>
#include <cstddef>

#include "schema/schema_lists_internal.h"

namespace fdpreserve {

using internal::SchemaListsInternal;

void renumber_dependencies(const std::vector<AttributeId>& to,
                           DependencyList* list) {
  AttributeId* ids = SchemaListsInternal::ids(list).data();
  const std::size_t count = dependency_count(*list);
  for (std::size_t i = 0; i < count; ++i) {
    const Dependency d = dependency_at(*list, i);
    // The views point into the very array written here.
    AttributeId* left = ids + (d.left.begin() - ids);
    AttributeId* middle = ids + (d.right.begin() - ids);
    AttributeId* end = ids + (d.right.end() - ids);
    for (AttributeId* id = left; id < end; ++id) *id = to[*id];
    std::sort(left, middle);
    std::sort(middle, end);
  }
}

}  // namespace fdpreserve
