// schema_lists_internal.h: the lists' flat arrays (schema_lists.h says
// how they keep their sets) to be written, for the code that fills them
// (the readers) and tests that make encodings of their own. Reading them
// goes through the door, SchemaLists.
#ifndef FDPRESERVE_SCHEMA_SCHEMA_LISTS_INTERNAL_H_
#define FDPRESERVE_SCHEMA_SCHEMA_LISTS_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "fdpreserve/schema.h"
#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

class SchemaListsInternal {
 public:
  static std::vector<AttributeId>& ids(Decomposition* d) { return d->ids_; }
  static std::vector<std::uint32_t>& starts(Decomposition* d) {
    return d->starts_;
  }

  static UnfilledVector<AttributeId>& ids(DependencyList* list) {
    return list->ids_;
  }
  static UnfilledVector<std::uint32_t>& ends(DependencyList* list) {
    return list->ends_;
  }
  static UnfilledVector<std::uint8_t>& left_sizes(DependencyList* list) {
    return list->left_sizes_;
  }
  static LongLefts& long_lefts(DependencyList* list) {
    return list->long_lefts_;
  }

  // Adds the dependency `left` -> `right` (each sorted, duplicate-free) at
  // the end of `list`, a long left side noted as such.
  static void append(DependencyList* list, const std::vector<AttributeId>& left,
                     const std::vector<AttributeId>& right) {
    auto& all = ids(list);
    const std::size_t index = ends(list).size();
    all.insert(all.end(), left.begin(), left.end());
    all.insert(all.end(), right.begin(), right.end());
    ends(list).push_back(static_cast<std::uint32_t>(all.size()));
    if (left.size() >= SchemaLists::kLongLeft) {
      left_sizes(list).push_back(SchemaLists::kLongLeft);
      long_lefts(list).emplace_back(static_cast<std::uint32_t>(index),
                                    static_cast<std::uint32_t>(left.size()));
    } else {
      left_sizes(list).push_back(static_cast<std::uint8_t>(left.size()));
    }
  }
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_SCHEMA_SCHEMA_LISTS_INTERNAL_H_
