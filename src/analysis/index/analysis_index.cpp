// analysis_index.cpp: builds the per-attribute indexes of the two lists.
#include "analysis/index/analysis_index.h"

#include <algorithm>

#include "fdpreserve/parallel_jobs.h"
#include "fdpreserve/schema_lists.h"

namespace fdpreserve::internal {

namespace {

// The counters of an index built in slices may pass a quarter of the ids by
// this many.
constexpr std::size_t kSpareCounters = 4096;

// Turns the count of each attribute's list, held at (*starts)[a + 1], into
// where each list starts, and sizes *ids to hold them all.
template <typename Ids>
void place_lists(std::vector<std::uint32_t>* starts, Ids* ids) {
  for (std::size_t a = 0; a + 1 < starts->size(); ++a) {
    (*starts)[a + 1] += (*starts)[a];
  }
  ids->resize(starts->back());
}

// Fills the placed lists with item_at(0) to item_at(count - 1), each in the
// list of every attribute of set_at(item), in that order.
template <typename ItemAt, typename SetAt, typename Ids>
void fill_lists(std::size_t count, ItemAt item_at, SetAt set_at,
                const std::vector<std::uint32_t>& starts, Ids* ids) {
  std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t item = item_at(k);
    for (AttributeId id : set_at(item)) (*ids)[fill[id]++] = item;
  }
}

// One more than the largest id of the lists; the dependencies' ids looked
// at in slices on up to `threads` threads.
std::size_t attribute_bound(const Decomposition& d, const DependencyList& l,
                            std::size_t threads) {
  AttributeId bound = 0;
  for (AttributeId id : SchemaLists::ids(d)) {
    bound = std::max(bound, id + 1);
  }
  const UnfilledVector<AttributeId>& ids = SchemaLists::ids(l);
  const std::size_t slices =
      std::max<std::size_t>(1, job_count(ids.size(), threads, 1 << 16));
  std::vector<AttributeId> bounds(slices, 0);
  run_jobs(slices, threads, [&](std::size_t slice) {
    const AttributeId* first = ids.data() + ids.size() * slice / slices;
    const AttributeId* last = ids.data() + ids.size() * (slice + 1) / slices;
    AttributeId most = 0;
    for (const AttributeId* id = first; id != last; ++id) {
      most = std::max(most, *id + 1);
    }
    bounds[slice] = most;
  });
  for (AttributeId most : bounds) bound = std::max(bound, most);
  return bound;
}

}  // namespace

AnalysisIndex::AnalysisIndex(const Decomposition& decomposition,
                             const DependencyList& dependencies,
                             std::size_t min_attribute_count,
                             std::size_t threads, std::size_t min_slice)
    : decomposition_(&decomposition), dependencies_(&dependencies) {
  attribute_count_ =
      std::max(attribute_bound(decomposition, dependencies, threads),
               min_attribute_count);
  // With no dependency there is nothing to test: the lists stay empty.
  if (dependency_count(dependencies) == 0) return;
  const std::size_t components = component_count(decomposition);
  component_starts_.assign(attribute_count_ + 1, 0);
  for (AttributeId id : SchemaLists::ids(decomposition)) {
    ++component_starts_[id + 1];
  }
  place_lists(&component_starts_, &component_ids_);
  fill_lists(
      components, [](std::size_t c) { return static_cast<std::uint32_t>(c); },
      [&](std::uint32_t c) { return component_at(decomposition, c); },
      component_starts_, &component_ids_);
  if (components <= kMaskWordBits) {
    component_word_.assign(attribute_count_, 0);
    for (std::size_t c = 0; c < components; ++c) {
      for (AttributeId id : component_at(decomposition, c)) {
        component_word_[id] |= mask_bit(c);
      }
    }
  }
  if (threads < 2 || !build_dependency_lists_in_slices(threads, min_slice)) {
    build_dependency_lists();
  }
  // The names some dependency can add.
  on_right_.assign(attribute_count_, 0);
  const AttributeId* single = single_right_.data();
  for (std::size_t k = 0; k < adding_count_; ++k) {
    if (single[k] != kManyRight) {
      on_right_[single[k]] = 1;
      continue;
    }
    for (AttributeId id :
         dependency_at(dependencies, adding_dependency(k)).right) {
      on_right_[id] = 1;
    }
  }
}

bool AnalysisIndex::build_dependency_lists_in_slices(std::size_t threads,
                                                     std::size_t min_slice) {
  const DependencyList& list = *dependencies_;
  const UnfilledVector<AttributeId>& list_ids = SchemaLists::ids(list);
  const UnfilledVector<std::uint32_t>& ends = SchemaLists::ends(list);
  const UnfilledVector<std::uint8_t>& left_sizes =
      SchemaLists::left_sizes(list);
  const std::size_t n = dependency_count(list);
  const std::size_t slices = job_count(n, threads, min_slice);
  if (!SchemaLists::long_lefts(list).empty() || slices < 2) {
    return false;
  }
  auto first_of = [&](std::size_t slice) { return n * slice / slices; };
  auto start_of = [&](std::size_t i) -> std::size_t {
    return i == 0 ? 0 : ends[i - 1];
  };
  // First pass, by slices: whether every dependency adds, the left
  // sides of each size, the empty ones, and the single right sides.
  single_right_.resize(n);
  std::vector<std::vector<std::size_t>> sizes(slices);
  std::vector<std::vector<std::uint32_t>> empty(slices);
  std::vector<char> adding(slices, 1);
  run_jobs(slices, threads, [&](std::size_t slice) {
    std::vector<std::size_t>& count = sizes[slice];
    count.assign(SchemaLists::kLongLeft, 0);
    for (std::size_t i = first_of(slice); i < first_of(slice + 1); ++i) {
      const std::size_t left = left_sizes[i];
      const std::size_t right = ends[i] - start_of(i) - left;
      if (right == 0) {
        adding[slice] = 0;
        return;
      }
      ++count[left];
      if (left == 0) empty[slice].push_back(static_cast<std::uint32_t>(i));
      single_right_[i] = right == 1 ? list_ids[ends[i] - 1] : kManyRight;
    }
  });
  // The sizes met, in ascending order, as classes: an attribute's list
  // holds its dependencies class by class, each class in list order.
  std::vector<std::size_t> class_of(SchemaLists::kLongLeft, 0);
  std::size_t classes = 0;
  for (std::size_t size = 1; size < SchemaLists::kLongLeft; ++size) {
    bool met = false;
    for (std::size_t slice = 0; slice < slices && adding[slice]; ++slice) {
      met |= sizes[slice][size] != 0;
    }
    if (met) class_of[size] = classes++;
  }
  const bool all_adding =
      std::all_of(adding.begin(), adding.end(), [](char l) { return l != 0; });
  // One counter per attribute, class and slice: not worth it when they
  // outnumber the ids by far.
  const std::size_t counters = attribute_count_ * classes;
  if (!all_adding || counters * slices > list_ids.size() / 4 + kSpareCounters) {
    single_right_ = UnfilledVector<AttributeId>();
    return false;
  }
  adding_count_ = n;
  for (const std::vector<std::uint32_t>& slice : empty) {
    empty_left_.insert(empty_left_.end(), slice.begin(), slice.end());
  }
  // Second pass: how many left sides of each class each attribute is in,
  // per slice.
  std::vector<std::vector<std::uint32_t>> at(slices);
  run_jobs(slices, threads, [&](std::size_t slice) {
    std::vector<std::uint32_t>& count = at[slice];
    count.assign(counters, 0);
    for (std::size_t i = first_of(slice); i < first_of(slice + 1); ++i) {
      const std::size_t left = left_sizes[i];
      const std::size_t base = class_of[left];
      const AttributeId* ids = list_ids.data() + start_of(i);
      for (std::size_t j = 0; j < left; ++j) {
        ++count[ids[j] * classes + base];
      }
    }
  });
  // Where each attribute's list starts, and within it where each class of
  // each slice goes: the counts become places.
  left_starts_.assign(attribute_count_ + 1, 0);
  std::uint32_t place = 0;
  for (std::size_t a = 0; a < attribute_count_; ++a) {
    left_starts_[a] = place;
    for (std::size_t c = 0; c < classes; ++c) {
      for (std::size_t slice = 0; slice < slices; ++slice) {
        std::uint32_t& count = at[slice][a * classes + c];
        const std::uint32_t here = count;
        count = place;
        place += here;
      }
    }
  }
  left_starts_[attribute_count_] = place;
  left_ids_.resize(place);
  // Third pass: each slice puts its dependencies in their places.
  run_jobs(slices, threads, [&](std::size_t slice) {
    std::vector<std::uint32_t>& next = at[slice];
    for (std::size_t i = first_of(slice); i < first_of(slice + 1); ++i) {
      const std::size_t left = left_sizes[i];
      const std::size_t base = class_of[left];
      const AttributeId* ids = list_ids.data() + start_of(i);
      for (std::size_t j = 0; j < left; ++j) {
        left_ids_[next[ids[j] * classes + base]++] =
            static_cast<std::uint32_t>(i);
      }
    }
  });
  return true;
}

void AnalysisIndex::build_dependency_lists() {
  const DependencyList& list = *dependencies_;
  const UnfilledVector<std::uint8_t>& left_sizes =
      SchemaLists::left_sizes(list);
  const std::size_t n = dependency_count(list);
  // One pass in list order: which dependencies add something (those whose right
  // side is not empty), their single right sides, how many left sides each
  // attribute is in, and how many left sides there are of each size.
  left_starts_.assign(attribute_count_ + 1, 0);
  single_right_.reserve(n);
  std::vector<std::size_t> sizes(1, 0);
  bool all_adding = true;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Dependency d = dependency_at(list, i);
    if (d.right.empty()) {
      if (all_adding) {
        all_adding = false;
        adding_.resize(k);
        adding_left_sizes_.assign(
            left_sizes.begin(),
            left_sizes.begin() + static_cast<std::ptrdiff_t>(k));
        for (std::size_t j = 0; j < k; ++j) {
          adding_[j] = static_cast<std::uint32_t>(j);
        }
      }
      continue;
    }
    if (!all_adding) {
      adding_.push_back(static_cast<std::uint32_t>(i));
      adding_left_sizes_.push_back(left_sizes[i]);
    }
    single_right_.push_back(d.right.size() == 1 ? d.right.first[0]
                                                : kManyRight);
    const std::size_t size = d.left.size();
    if (size == 0) empty_left_.push_back(static_cast<std::uint32_t>(k));
    if (size + 2 > sizes.size()) sizes.resize(size + 2, 0);
    ++sizes[size + 1];
    for (AttributeId id : d.left) ++left_starts_[id + 1];
    ++k;
  }
  adding_count_ = k;
  place_lists(&left_starts_, &left_ids_);
  // The adding numbers ordered by the size of their left sides, smallest
  // first (a stable counting sort). A closure that walks an attribute's
  // list in this order fires the dependencies that need only one attribute
  // first, and so reaches the whole component, where it may stop, soonest.
  for (std::size_t size = 1; size < sizes.size(); ++size) {
    sizes[size] += sizes[size - 1];
  }
  std::vector<std::uint32_t> order(adding_count_);
  for (std::size_t adding = 0; adding < adding_count_; ++adding) {
    const std::size_t size =
        dependency_at(list, adding_dependency(adding)).left.size();
    order[sizes[size]++] = static_cast<std::uint32_t>(adding);
  }
  fill_lists(
      adding_count_, [&](std::size_t j) { return order[j]; },
      [&](std::uint32_t adding) {
        return dependency_at(list, adding_dependency(adding)).left;
      },
      left_starts_, &left_ids_);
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

}  // namespace fdpreserve::internal
