// analysis_index.cpp: builds the per-attribute indexes of the two lists.
#include "analysis_index.h"

#include <algorithm>

#include "parallel_parts.h"

namespace {

// The counters of an index built in parts may pass a quarter of the ids by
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
// at in parts on up to `threads` threads.
std::size_t attribute_bound(const Decomposition& d, const DependencyList& l,
                            std::size_t threads) {
  AttributeId bound = 0;
  for (AttributeId id : d.ids) bound = std::max(bound, id + 1);
  const std::size_t parts =
      std::max<std::size_t>(1, std::min(threads * 4, l.ids.size() >> 16));
  std::vector<AttributeId> bounds(parts, 0);
  run_parts(parts, threads, [&](std::size_t part) {
    const AttributeId* first = l.ids.data() + l.ids.size() * part / parts;
    const AttributeId* last = l.ids.data() + l.ids.size() * (part + 1) / parts;
    AttributeId most = 0;
    for (const AttributeId* id = first; id != last; ++id) {
      most = std::max(most, *id + 1);
    }
    bounds[part] = most;
  });
  for (AttributeId most : bounds) bound = std::max(bound, most);
  return bound;
}

}  // namespace

AnalysisIndex::AnalysisIndex(const Decomposition& decomposition,
                             const DependencyList& dependencies,
                             std::size_t min_attribute_count,
                             std::size_t threads, std::size_t min_part)
    : decomposition_(&decomposition), dependencies_(&dependencies) {
  attribute_count_ =
      std::max(attribute_bound(decomposition, dependencies, threads),
               min_attribute_count);
  // With no dependency there is nothing to test: the lists stay empty.
  if (dependency_count(dependencies) == 0) return;
  const std::size_t components = component_count(decomposition);
  component_starts_.assign(attribute_count_ + 1, 0);
  for (AttributeId id : decomposition.ids) ++component_starts_[id + 1];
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
  if (threads < 2 || !build_dependency_lists_in_parts(threads, min_part)) {
    build_dependency_lists();
  }
}

bool AnalysisIndex::build_dependency_lists_in_parts(std::size_t threads,
                                                    std::size_t min_part) {
  const DependencyList& list = *dependencies_;
  const std::size_t n = dependency_count(list);
  // Four parts a thread, taken as threads come free.
  const std::size_t parts =
      std::min(threads * 4, n / std::max<std::size_t>(min_part, 1));
  if (!list.long_lefts.empty() || parts < 2) return false;
  auto first_of = [&](std::size_t part) { return n * part / parts; };
  auto start_of = [&](std::size_t i) -> std::size_t {
    return i == 0 ? 0 : list.ends[i - 1];
  };
  // First pass, by parts: whether every dependency is live, the left
  // sides of each size, the empty ones, and the single right sides.
  single_right_.resize(n);
  std::vector<std::vector<std::size_t>> sizes(parts);
  std::vector<std::vector<std::uint32_t>> empty(parts);
  std::vector<char> live(parts, 1);
  run_parts(parts, threads, [&](std::size_t part) {
    std::vector<std::size_t>& count = sizes[part];
    count.assign(DependencyList::kLongLeft, 0);
    for (std::size_t i = first_of(part); i < first_of(part + 1); ++i) {
      const std::size_t left = list.left_sizes[i];
      const std::size_t right = list.ends[i] - start_of(i) - left;
      if (right == 0) {
        live[part] = 0;
        return;
      }
      ++count[left];
      if (left == 0) empty[part].push_back(static_cast<std::uint32_t>(i));
      single_right_[i] = right == 1 ? list.ids[list.ends[i] - 1] : kManyRight;
    }
  });
  // The sizes met, in ascending order, as classes: an attribute's list
  // holds its dependencies class by class, each class in list order.
  std::vector<std::size_t> class_of(DependencyList::kLongLeft, 0);
  std::size_t classes = 0;
  for (std::size_t size = 1; size < DependencyList::kLongLeft; ++size) {
    bool met = false;
    for (std::size_t part = 0; part < parts && live[part]; ++part) {
      met |= sizes[part][size] != 0;
    }
    if (met) class_of[size] = classes++;
  }
  const bool all_live =
      std::all_of(live.begin(), live.end(), [](char l) { return l != 0; });
  // One counter per attribute, class and part: not worth it when they
  // outnumber the ids by far.
  const std::size_t counters = attribute_count_ * classes;
  if (!all_live || counters * parts > list.ids.size() / 4 + kSpareCounters) {
    single_right_ = UnfilledVector<AttributeId>();
    return false;
  }
  live_count_ = n;
  for (const std::vector<std::uint32_t>& part : empty) {
    empty_left_.insert(empty_left_.end(), part.begin(), part.end());
  }
  // Second pass: how many left sides of each class each attribute is in,
  // per part.
  std::vector<std::vector<std::uint32_t>> at(parts);
  run_parts(parts, threads, [&](std::size_t part) {
    std::vector<std::uint32_t>& count = at[part];
    count.assign(counters, 0);
    for (std::size_t i = first_of(part); i < first_of(part + 1); ++i) {
      const std::size_t left = list.left_sizes[i];
      const std::size_t base = class_of[left];
      const AttributeId* ids = list.ids.data() + start_of(i);
      for (std::size_t j = 0; j < left; ++j) {
        ++count[ids[j] * classes + base];
      }
    }
  });
  // Where each attribute's list starts, and within it where each class of
  // each part goes: the counts become places.
  left_starts_.assign(attribute_count_ + 1, 0);
  std::uint32_t place = 0;
  for (std::size_t a = 0; a < attribute_count_; ++a) {
    left_starts_[a] = place;
    for (std::size_t c = 0; c < classes; ++c) {
      for (std::size_t part = 0; part < parts; ++part) {
        std::uint32_t& count = at[part][a * classes + c];
        const std::uint32_t here = count;
        count = place;
        place += here;
      }
    }
  }
  left_starts_[attribute_count_] = place;
  left_ids_.resize(place);
  // Third pass: each part puts its dependencies in their places.
  run_parts(parts, threads, [&](std::size_t part) {
    std::vector<std::uint32_t>& next = at[part];
    for (std::size_t i = first_of(part); i < first_of(part + 1); ++i) {
      const std::size_t left = list.left_sizes[i];
      const std::size_t base = class_of[left];
      const AttributeId* ids = list.ids.data() + start_of(i);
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
  const std::size_t n = dependency_count(list);
  // One pass in list order: which dependencies are live (those whose right
  // side is not empty), their single right sides, how many left sides each
  // attribute is in, and how many left sides there are of each size.
  left_starts_.assign(attribute_count_ + 1, 0);
  single_right_.reserve(n);
  std::vector<std::size_t> sizes(1, 0);
  bool all_live = true;
  std::size_t k = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Dependency d = dependency_at(list, i);
    if (d.right.empty()) {
      if (all_live) {
        all_live = false;
        live_.resize(k);
        live_left_sizes_.assign(
            list.left_sizes.begin(),
            list.left_sizes.begin() + static_cast<std::ptrdiff_t>(k));
        for (std::size_t j = 0; j < k; ++j) {
          live_[j] = static_cast<std::uint32_t>(j);
        }
      }
      continue;
    }
    if (!all_live) {
      live_.push_back(static_cast<std::uint32_t>(i));
      live_left_sizes_.push_back(list.left_sizes[i]);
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
  live_count_ = k;
  place_lists(&left_starts_, &left_ids_);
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
  fill_lists(
      live_count_, [&](std::size_t j) { return order[j]; },
      [&](std::uint32_t live) {
        return dependency_at(list, live_dependency(live)).left;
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
