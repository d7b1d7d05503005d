// built_lists.cpp: lists filled from sets the program holds.
#include "fdpreserve/built_lists.h"

#include <cstdint>

#include "schema/schema_lists_internal.h"

namespace fdpreserve {

using internal::SchemaListsInternal;

Decomposition make_decomposition(
    const std::vector<std::vector<AttributeId>>& components) {
  Decomposition d;
  std::vector<AttributeId>& ids = SchemaListsInternal::ids(&d);
  std::vector<std::uint32_t>& starts = SchemaListsInternal::starts(&d);
  for (const std::vector<AttributeId>& c : components) {
    ids.insert(ids.end(), c.begin(), c.end());
    // starts already holds a 0, so each push is one component's end and the next one's start: {0,
    // 2}, {}, {1} give ids 0, 2, 1 and starts 0, 2, 2, 3.
    starts.push_back(static_cast<std::uint32_t>(ids.size()));
  }
  return d;
}

void append_dependency(const std::vector<AttributeId>& left,
                       const std::vector<AttributeId>& right,
                       DependencyList* list) {
  // Both sides go on as they come; nothing here sorts them or drops duplicates.
  SchemaListsInternal::append(list, left, right);
}

}  // namespace fdpreserve
