// analysis_index.cpp: builds the per-attribute indexes of the two lists.
#include "analysis_index.h"

#include <algorithm>

namespace {

// Fills starts/ids with, for each attribute, the items whose sets hold it,
// each list in the order of `order` (a permutation of the items).
template <typename SetAt>
void build_lists(std::size_t attribute_count,
                 const std::vector<std::uint32_t>& order, SetAt set_at,
                 std::vector<std::uint32_t>* starts,
                 std::vector<std::uint32_t>* ids) {
  starts->assign(attribute_count + 1, 0);
  for (std::uint32_t i : order) {
    for (AttributeId id : set_at(i)) ++(*starts)[id + 1];
  }
  for (std::size_t id = 0; id < attribute_count; ++id) {
    (*starts)[id + 1] += (*starts)[id];
  }
  ids->resize(starts->back());
  std::vector<std::uint32_t> fill(starts->begin(), starts->end() - 1);
  for (std::uint32_t i : order) {
    for (AttributeId id : set_at(i)) (*ids)[fill[id]++] = i;
  }
}

std::vector<std::uint32_t> identity_order(std::size_t count) {
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = static_cast<std::uint32_t>(i);
  }
  return order;
}

// The live numbers ordered by the size of their dependencies' left sides,
// smallest first (a stable counting sort). A closure that walks its
// attributes' lists in this order fires the dependencies that need only one
// attribute first, and so reaches the whole component, where it may stop,
// soonest.
std::vector<std::uint32_t> by_left_size(const AnalysisIndex& index) {
  const DependencyList& list = index.dependencies();
  const std::size_t count = index.live_count();
  std::vector<std::size_t> starts(1, 0);
  for (std::size_t k = 0; k < count; ++k) {
    std::size_t size = left_size(list, index.live_dependency(k));
    if (size + 2 > starts.size()) starts.resize(size + 2, 0);
    ++starts[size + 1];
  }
  for (std::size_t s = 1; s < starts.size(); ++s) starts[s] += starts[s - 1];
  std::vector<std::uint32_t> order(count);
  for (std::size_t k = 0; k < count; ++k) {
    order[starts[left_size(list, index.live_dependency(k))]++] =
        static_cast<std::uint32_t>(k);
  }
  return order;
}

std::size_t attribute_bound(const Decomposition& d, const DependencyList& l) {
  AttributeId bound = 0;
  for (AttributeId id : d.ids) bound = std::max(bound, id + 1);
  for (AttributeId id : l.ids) bound = std::max(bound, id + 1);
  return bound;
}

}  // namespace

AnalysisIndex::AnalysisIndex(const Decomposition& decomposition,
                             const DependencyList& dependencies,
                             std::size_t min_attribute_count)
    : decomposition_(&decomposition), dependencies_(&dependencies) {
  attribute_count_ = std::max(attribute_bound(decomposition, dependencies),
                              min_attribute_count);
  // With no dependency there is nothing to test: the lists stay empty.
  if (dependency_count(dependencies) == 0) return;
  const std::size_t components = component_count(decomposition);
  build_lists(
      attribute_count_, identity_order(components),
      [&](std::size_t i) { return component_at(decomposition, i); },
      &component_starts_, &component_ids_);
  if (components <= kMaskWordBits) {
    component_word_.assign(attribute_count_, 0);
    for (std::size_t c = 0; c < components; ++c) {
      for (AttributeId id : component_at(decomposition, c)) {
        component_word_[id] |= mask_bit(c);
      }
    }
  }
  // A dependency is live when its right side is not empty: its end lies
  // past its left side.
  const std::size_t n = dependency_count(dependencies);
  auto live = [&](std::size_t i) {
    const std::size_t start = i == 0 ? 0 : dependencies.ends[i - 1];
    return dependencies.ends[i] - start > left_size(dependencies, i);
  };
  std::size_t first_dead = 0;
  while (first_dead < n && live(first_dead)) ++first_dead;
  if (first_dead < n) {
    for (std::size_t i = 0; i < n; ++i) {
      if (live(i)) live_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  live_count_ = first_dead < n ? live_.size() : n;
  build_lists(
      attribute_count_, by_left_size(*this),
      [&](std::size_t k) {
        return dependency_at(dependencies, live_dependency(k)).left;
      },
      &left_starts_, &left_ids_);
  for (std::size_t k = 0; k < live_count_; ++k) {
    if (left_size(dependencies, live_dependency(k)) == 0) {
      empty_left_.push_back(static_cast<std::uint32_t>(k));
    }
  }
}

bool AnalysisIndex::component_holds(std::uint32_t c, AttributeId id) const {
  IndexRange holders = components_of(id);
  return std::binary_search(holders.begin(), holders.end(), c);
}

bool AnalysisIndex::one_component_holds(const Dependency& dependency) const {
  if (!component_word_.empty()) {
    // Up to 64 components: one word of them per name.
    MaskWord common = ~MaskWord{0};
    for (AttributeId id : dependency.left) common &= component_word_[id];
    for (AttributeId id : dependency.right) common &= component_word_[id];
    return common != 0;
  }
  // Only the components of the name held by the fewest can hold both
  // sides; each of them is checked name by name.
  AttributeId pivot = dependency.left.first[0];
  auto fewer = [&](AttributeId id) {
    if (components_of(id).size() < components_of(pivot).size()) pivot = id;
  };
  for (AttributeId id : dependency.left) fewer(id);
  for (AttributeId id : dependency.right) fewer(id);
  for (std::uint32_t c : components_of(pivot)) {
    auto held = [&](AttributeId id) { return component_holds(c, id); };
    if (std::all_of(dependency.left.begin(), dependency.left.end(), held) &&
        std::all_of(dependency.right.begin(), dependency.right.end(), held)) {
      return true;
    }
  }
  return false;
}
