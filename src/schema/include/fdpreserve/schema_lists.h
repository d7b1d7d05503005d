// schema_lists.h: the flat arrays that the lists of schema.h keep their
// sets in, read only, for code that walks them raw (the analysis's index
// and closures).
//
// A decomposition keeps its components' ids back to back, component i at
// ids[starts[i], starts[i + 1]). A dependency list keeps, per dependency,
// its ids (left side first) up to ends[i], the size of its left side in
// left_sizes[i], or kLongLeft with the pair (i, size) in long_lefts, in
// order of i. Offsets are 32-bit: the readers refuse lists they cannot
// count.
#ifndef FDPRESERVE_SCHEMA_LISTS_H_
#define FDPRESERVE_SCHEMA_LISTS_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

using LongLefts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

class SchemaLists {
 public:
  static constexpr std::uint8_t kLongLeft = DependencyList::kLongLeft;

  static const std::vector<AttributeId>& ids(const Decomposition& d) {
    return d.ids_;
  }
  static const UnfilledVector<AttributeId>& ids(const DependencyList& list) {
    return list.ids_;
  }
  static const UnfilledVector<std::uint32_t>& ends(const DependencyList& list) {
    return list.ends_;
  }
  static const UnfilledVector<std::uint8_t>& left_sizes(
      const DependencyList& list) {
    return list.left_sizes_;
  }
  static const LongLefts& long_lefts(const DependencyList& list) {
    return list.long_lefts_;
  }
};

}  // namespace fdpreserve

#endif  // FDPRESERVE_SCHEMA_LISTS_H_
