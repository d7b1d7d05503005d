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
  build_dependency_lists();
}

void AnalysisIndex::build_dependency_lists() {
  const DependencyList& list = *dependencies_;
  const std::size_t n = dependency_count(list);
  // One pass in list order: which dependencies are live (those whose right
  // side is not empty), how many left sides each attribute is in, and how
  // many left sides there are of each size.
  left_starts_.assign(attribute_count_ + 1, 0);
  std::vector<std::size_t> sizes(1, 0);
  bool all_live = true;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Dependency d = dependency_at(list, i);
    if (d.right.empty()) {
      if (all_live) {
        all_live = false;
        live_.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
          live_[j] = static_cast<std::uint32_t>(j);
        }
      }
      continue;
    }
    if (!all_live) live_.push_back(static_cast<std::uint32_t>(i));
    const std::size_t size = d.left.size();
    if (size == 0) empty_left_.push_back(static_cast<std::uint32_t>(k));
    if (size + 2 > sizes.size()) sizes.resize(size + 2, 0);
    ++sizes[size + 1];
    for (AttributeId id : d.left) ++left_starts_[id + 1];
    ++k;
  }
  live_count_ = k;
  for (std::size_t a = 0; a < attribute_count_; ++a) {
    left_starts_[a + 1] += left_starts_[a];
  }
  // The live numbers ordered by the size of their left sides, smallest
  // first (a stable counting sort). A closure that walks an attribute's
  // list in this order fires the dependencies that need only one attribute
  // first, and so reaches the whole component, where it may stop, soonest.
  for (std::size_t size = 1; size < sizes.size(); ++size) {
    sizes[size] += sizes[size - 1];
  }
  std::vector<std::uint32_t> order(live_count_);
  for (std::size_t live = 0; live < live_count_; ++live) {
    const std::size_t size = left_size(list, live_dependency(live));
    order[sizes[size]++] = static_cast<std::uint32_t>(live);
  }
  left_ids_.resize(left_starts_.back());
  std::vector<std::uint32_t> fill(left_starts_.begin(), left_starts_.end() - 1);
  for (std::uint32_t live : order) {
    for (AttributeId id : dependency_at(list, live_dependency(live)).left) {
      left_ids_[fill[id]++] = live;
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
