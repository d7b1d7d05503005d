// analysis_index_internal.cpp: the index copied out into plain lists.
#include "analysis/index/analysis_index_internal.h"

#include "analysis/index/analysis_index.h"

namespace fdpreserve::internal {

// Builds an AnalysisIndex, reads it through its public accessors and copies each answer into
// vectors the result owns, so the layout outlives the index, which is local here.
IndexLayout index_layout(const Decomposition& decomposition,
                         const DependencyList& dependencies,
                         std::size_t threads, std::size_t min_slice) {
  // The 0 asks for no ids beyond those the lists need.
  const AnalysisIndex index(decomposition, dependencies, 0, threads, min_slice);
  IndexLayout layout;
  layout.attribute_count = index.attribute_count();
  // If only dependency 1 of three has an empty right side, k = 1 yields number 2.
  for (std::size_t k = 0; k < index.adding_count(); ++k) {
    layout.adding_dependency.push_back(index.adding_dependency(k));
    layout.single_right.push_back(index.single_rights()[k]);
    layout.left_size.push_back(index.adding_left_sizes()[k]);
  }
  layout.empty_left = index.empty_left();
  for (std::size_t a = 0; a < index.attribute_count(); ++a) {
    const auto id = static_cast<AttributeId>(a);
    const IndexRange holders = index.components_of(id);
    // An attribute without holders still gets an empty entry, keeping positions equal to ids.
    layout.components_of.emplace_back(holders.begin(), holders.end());
    const IndexRange led = index.dependencies_led_by(id);
    layout.dependencies_led_by.emplace_back(led.begin(), led.end());
  }
  return layout;
}

}  // namespace fdpreserve::internal
