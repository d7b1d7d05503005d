// analysis_index_internal.h: the index, and the index as plain lists of
// numbers, for tests.
//
// A long list is indexed in slices on several threads (see
// analysis_index.h), and the index must come out the same for any number
// of them. IndexLayout is everything the index says of its lists, copied
// out of it, so that a test can build the index on one thread and on
// many and compare what it says.
#ifndef FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_INTERNAL_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct IndexLayout {
  std::size_t attribute_count = 0;
  // Per adding number: the dependency's number in the list, its single
  // right-side attribute (or AnalysisIndex::kManyRight), its left side's
  // size as the list gives it.
  std::vector<std::uint32_t> adding_dependency;
  std::vector<AttributeId> single_right;
  std::vector<std::uint8_t> left_size;
  std::vector<std::uint32_t> empty_left;
  // Per attribute: the components holding it, and the adding numbers of
  // the dependencies it leads, in the index's order.
  std::vector<std::vector<std::uint32_t>> components_of;
  std::vector<std::vector<std::uint32_t>> dependencies_led_by;
};

// What the index of the two lists says, built on `threads` threads in
// slices of at least `min_slice` dependencies.
IndexLayout index_layout(const Decomposition& decomposition,
                         const DependencyList& dependencies,
                         std::size_t threads, std::size_t min_slice);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_INTERNAL_H_
