// analysis_index.h: the indexes the analysis builds once from the two lists.
//
// Given a decomposition and a dependency list, it lists for every attribute
// the components that hold it and the dependencies whose left side holds
// it (smallest left sides first), and the dependencies with an empty left
// side; dependencies with an empty right side, which can add nothing, are
// left out. It also keeps, per dependency, what the counting closures
// read of it in their inner loop. All of it is read-only once built and must
// not outlive the lists. Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_H_
#define FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fdpreserve/bit_mask.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/schema_lists.h"
#include "fdpreserve/unfilled_vector.h"

namespace fdpreserve::internal {

// A read-only run of component or dependency numbers.
struct IndexRange {
  const std::uint32_t* first = nullptr;
  const std::uint32_t* last = nullptr;

  const std::uint32_t* begin() const { return first; }
  const std::uint32_t* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

class AnalysisIndex {
 public:
  // Covers at least `min_attribute_count` ids, so that sets naming ids that
  // neither list holds can be analysed too. A long list is indexed on up to
  // `threads` threads, in slices of at least `min_slice` dependencies; the
  // index is the same for any number.
  AnalysisIndex(const Decomposition& decomposition,
                const DependencyList& dependencies,
                std::size_t min_attribute_count = 0, std::size_t threads = 1,
                std::size_t min_slice = std::size_t{1} << 15);

  const Decomposition& decomposition() const { return *decomposition_; }
  const DependencyList& dependencies() const { return *dependencies_; }
  // One more than the largest id covered.
  std::size_t attribute_count() const { return attribute_count_; }

  // With no dependency at all, every list below is empty: there is nothing
  // to test.

  // The components holding `id`, ascending.
  IndexRange components_of(AttributeId id) const {
    return range(component_starts_, component_ids_, id);
  }
  // The dependencies that can add something to a closure (those whose
  // right side is not empty), as their numbers in the list, ascending. The
  // next two name dependencies by their place in this list, their adding
  // number: a dependency that adds nothing takes no room in the closures.
  std::size_t adding_count() const { return adding_count_; }
  // The number in the list of the dependency of adding number `k`.
  std::uint32_t adding_dependency(std::size_t k) const {
    return adding_.empty() ? static_cast<std::uint32_t>(k) : adding_[k];
  }
  // The adding numbers of the dependencies whose left side holds `id`,
  // smallest left sides first.
  IndexRange dependencies_led_by(AttributeId id) const {
    return range(left_starts_, left_ids_, id);
  }
  // The adding numbers of the dependencies whose left side is empty,
  // ascending.
  const std::vector<std::uint32_t>& empty_left() const { return empty_left_; }
  // The one attribute of the right side of the dependency of adding number
  // `k`, or kManyRight when that side holds more than one.
  static constexpr AttributeId kManyRight = 0xFFFFFFFFu;
  const AttributeId* single_rights() const { return single_right_.data(); }
  // Per adding number, the size of the left side as the list's left_sizes
  // give it (kLongLeft for a long one).
  const std::uint8_t* adding_left_sizes() const {
    return adding_.empty() ? SchemaLists::left_sizes(*dependencies_).data()
                           : adding_left_sizes_.data();
  }

  // True when `id` is on the right side of some dependency: a closure can
  // hold no other name but those it starts from.
  bool can_be_added(AttributeId id) const {
    return !on_right_.empty() && on_right_[id] != 0;
  }

  // True when some one component holds both sides of `dependency`, whose
  // left side must not be empty. Such a dependency is preserved: it brings
  // its own right side into the closure of its left side. Up to 64
  // components it takes one word per name; beyond, it looks only at the
  // components of the name held by the fewest.
  bool one_component_holds(const Dependency& dependency) const;

 private:
  template <typename Ids>
  static IndexRange range(const std::vector<std::uint32_t>& starts,
                          const Ids& ids, AttributeId id) {
    static const std::uint32_t kNone = 0;
    if (starts.empty()) return {&kNone, &kNone};
    return {ids.data() + starts[id], ids.data() + starts[id + 1]};
  }
  bool component_holds(std::uint32_t c, AttributeId id) const;
  // Fills the adding numbers and the lists of dependencies led by each
  // attribute.
  void build_dependency_lists();
  // The same on `threads` threads, for a list whose dependencies are all
  // adding and whose left sides are all short; false, with nothing filled,
  // for any other list or when it would not pay.
  bool build_dependency_lists_in_slices(std::size_t threads,
                                        std::size_t min_slice);

  const Decomposition* decomposition_;
  const DependencyList* dependencies_;
  std::size_t attribute_count_ = 0;
  // components_of(a) is component_ids_[component_starts_[a], [a + 1]).
  std::vector<std::uint32_t> component_starts_;
  std::vector<std::uint32_t> component_ids_;
  // dependencies_led_by(a), likewise.
  std::vector<std::uint32_t> left_starts_;
  UnfilledVector<std::uint32_t> left_ids_;
  // With at most 64 components, bit c of component_word_[a] is set when
  // component c holds attribute a; empty otherwise.
  std::vector<MaskWord> component_word_;
  // The adding dependencies' numbers; empty when every dependency adds,
  // as in most lists, and adding number and number are one.
  std::vector<std::uint32_t> adding_;
  std::size_t adding_count_ = 0;
  UnfilledVector<AttributeId> single_right_;
  // Filled only when some dependency adds nothing.
  std::vector<std::uint8_t> adding_left_sizes_;
  std::vector<std::uint32_t> empty_left_;
  std::vector<std::uint8_t> on_right_;  // per attribute
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_ANALYSIS_INDEX_H_
