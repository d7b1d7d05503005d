#include "dependency_analysis.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Starts a new generation of the stamp arrays that share `stamp`; on
// wrap-around they are cleared so that no old entry can pass for current.
void next_stamp(std::uint32_t* stamp,
                std::initializer_list<std::vector<std::uint32_t>*> arrays) {
  if (++*stamp != 0) return;
  for (std::vector<std::uint32_t>* a : arrays) {
    std::fill(a->begin(), a->end(), 0);
  }
  *stamp = 1;
}

std::size_t mask_words(std::size_t bits) { return (bits + 63) / 64; }

// The per-attribute component masks are kept up to this many words.
constexpr std::size_t kComponentBitsLimit = std::size_t{1} << 20;
// Closures run without a limit, except the probes made for the one-step
// masks (see Analysis::probe_budget).
constexpr std::size_t kNoBudget = static_cast<std::size_t>(-1);

// The one-step and saturation masks of all attributes are kept up to
// this many words each.
constexpr std::size_t kOneStepLimit = std::size_t{1} << 19;

// Fills starts/ids with, for each attribute, the items whose sets hold it,
// each list in the order of `order` (a permutation of the items).
template <typename SetAt>
void build_index(std::size_t attribute_count,
                 const std::vector<std::uint32_t>& order, SetAt set_at,
                 std::vector<std::size_t>* starts,
                 std::vector<std::uint32_t>* ids) {
  starts->assign(attribute_count + 1, 0);
  for (std::uint32_t i : order) {
    for (AttributeId a : set_at(i)) ++(*starts)[a + 1];
  }
  for (std::size_t a = 0; a < attribute_count; ++a) {
    (*starts)[a + 1] += (*starts)[a];
  }
  ids->resize(starts->back());
  std::vector<std::size_t> fill(starts->begin(), starts->end() - 1);
  for (std::uint32_t i : order) {
    for (AttributeId a : set_at(i)) (*ids)[fill[a]++] = i;
  }
}

std::vector<std::uint32_t> identity_order(std::size_t count) {
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = static_cast<std::uint32_t>(i);
  }
  return order;
}

// The dependencies ordered by the size of their left sides, smallest first
// (a stable counting sort). A closure that walks its attributes' lists in
// this order fires the dependencies that need only one attribute first,
// and so reaches the whole component, where it may stop, soonest.
std::vector<std::uint32_t> by_left_size(const DependencyList& list) {
  const std::size_t n = dependency_count(list);
  std::vector<std::size_t> starts(1, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t size = dependency(list, i).left.size();
    if (size + 2 > starts.size()) starts.resize(size + 2, 0);
    ++starts[size + 1];
  }
  for (std::size_t s = 1; s < starts.size(); ++s) starts[s] += starts[s - 1];
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) {
    order[starts[dependency(list, i).left.size()]++] =
        static_cast<std::uint32_t>(i);
  }
  return order;
}

std::uint64_t hash_mask(std::uint32_t component, const std::uint64_t* words,
                        std::size_t count) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull * (component + 1ull);
  for (std::size_t i = 0; i < count; ++i) {
    h ^= words[i] + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
  }
  return h;
}

// Finds the slot of (component, key), or the empty slot where it belongs.
ClosureMemo::Slot* memo_slot(ClosureMemo* memo, std::uint64_t hash,
                             std::uint32_t component, const std::uint64_t* key,
                             std::size_t count) {
  std::size_t mask = memo->slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    ClosureMemo::Slot& slot = memo->slots[i];
    if (slot.offset == ClosureMemo::kEmpty) return &slot;
    if (slot.hash == hash && slot.component == component &&
        std::equal(
            key, key + count,
            memo->words.begin() + static_cast<std::ptrdiff_t>(slot.offset))) {
      return &slot;
    }
  }
}

void memo_clear(ClosureMemo* memo, std::size_t slot_count) {
  memo->slots.assign(slot_count, ClosureMemo::Slot{});
  memo->words.clear();
  memo->entries = 0;
}

void memo_grow(ClosureMemo* memo) {
  std::vector<ClosureMemo::Slot> old;
  old.swap(memo->slots);
  memo->slots.assign(old.size() * 2, ClosureMemo::Slot{});
  std::size_t mask = memo->slots.size() - 1;
  for (const ClosureMemo::Slot& slot : old) {
    if (slot.offset == ClosureMemo::kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (memo->slots[i].offset != ClosureMemo::kEmpty) i = (i + 1) & mask;
    memo->slots[i] = slot;
  }
}

// Closes the seed, a non-empty part of the target component, under the
// whole list, and leaves in analysis->result_mask the part of the closure
// inside the component. Stops as soon as the whole component is reached.
// Gives up, returning false with result_mask unfinished, once it has
// walked `budget` entries of the attributes' lists.
bool close_within(Analysis* a, AttributeSet target,
                  const std::vector<std::uint64_t>& seed,
                  std::size_t budget = kNoBudget) {
  next_stamp(&a->closure_stamp, {&a->in_closure, &a->in_target});
  if (a->closure_stamp == 1) {
    for (Analysis::DependencyCell& cell : a->cells) cell.stamp = 0;
  }
  const std::uint32_t stamp = a->closure_stamp;
  const DependencyList& list = *a->dependencies;
  const std::size_t size = target.size();
  a->result_mask = seed;
  a->closure_queue.clear();
  std::size_t covered = 0;
  for (std::size_t p = 0; p < size; ++p) {
    AttributeId id = target.first[p];
    a->in_target[id] = stamp;
    a->target_bit[id] = static_cast<std::uint32_t>(p);
    if ((seed[p / 64] >> (p % 64)) & 1) {
      a->in_closure[id] = stamp;
      a->closure_queue.push_back(id);
      ++covered;
    }
  }
  auto add = [&](AttributeId id) {
    if (a->in_closure[id] == stamp) return;
    a->in_closure[id] = stamp;
    a->closure_queue.push_back(id);
    if (a->in_target[id] == stamp) {
      std::uint32_t p = a->target_bit[id];
      a->result_mask[p / 64] |= std::uint64_t{1} << (p % 64);
      ++covered;
    }
  };
  auto fire = [&](std::size_t d) {
    std::uint32_t right = a->cells[d].right;
    if (right != Analysis::kManyRight) {
      add(right);
      return;
    }
    for (std::size_t k = list.bounds[2 * d + 1]; k < list.bounds[2 * d + 2];
         ++k) {
      add(list.ids[k]);
    }
  };
  if (covered == size) return true;
  for (std::uint32_t d : a->empty_left) fire(d);
  for (std::size_t head = 0; head < a->closure_queue.size() && covered < size;
       ++head) {
    AttributeId id = a->closure_queue[head];
    std::size_t first = a->left_starts[id], last = a->left_starts[id + 1];
    if (last - first > budget) last = first + budget;
    budget -= last - first;
    for (std::size_t k = first; k < last; ++k) {
      std::uint32_t d = a->left_ids[k];
      Analysis::DependencyCell& cell = a->cells[d];
      // A dependency whose one right attribute is already in the closure
      // can add nothing; its count is not needed.
      if (cell.right != Analysis::kManyRight &&
          a->in_closure[cell.right] == stamp) {
        continue;
      }
      if (cell.stamp != stamp) {
        cell.stamp = stamp;
        cell.missing = cell.left_size;
      }
      if (--cell.missing == 0) {
        fire(d);
        if (covered == size) return true;
      }
    }
    if (last != a->left_starts[id + 1]) return false;
  }
  return true;
}

// Leaves in analysis->result_mask closure(W) & R for the component and the
// mask W of its positions, from the memo when it is there.
bool closure_in_component(Analysis* a, std::uint32_t component,
                          const std::vector<std::uint64_t>& seed,
                          std::size_t budget = kNoBudget) {
  AttributeSet target = ::component(*a->decomposition, component);
  const std::size_t count = mask_words(target.size());
  const std::uint64_t* key = seed.data();
  ClosureMemo* memo = &a->memo;
  std::uint64_t hash = hash_mask(component, key, count);
  ClosureMemo::Slot* slot = memo_slot(memo, hash, component, key, count);
  if (slot->offset != ClosureMemo::kEmpty) {
    auto value =
        memo->words.begin() + static_cast<std::ptrdiff_t>(slot->offset + count);
    a->result_mask.assign(value, value + static_cast<std::ptrdiff_t>(count));
    return true;
  }
  if (!close_within(a, target, seed, budget)) return false;
  if (memo->words.size() + 2 * count > memo->word_limit) {
    memo_clear(memo, memo->slots.size());
    slot = memo_slot(memo, hash, component, key, count);
  }
  slot->hash = hash;
  slot->component = component;
  slot->offset = memo->words.size();
  memo->words.insert(memo->words.end(), key, key + count);
  memo->words.insert(memo->words.end(), a->result_mask.begin(),
                     a->result_mask.end());
  if (++memo->entries * 2 > memo->slots.size()) memo_grow(memo);
  return true;
}

// Sets `mask` to every position of a component of `size` attributes.
void fill_mask(std::vector<std::uint64_t>* mask, std::size_t size) {
  mask->assign(mask_words(size), ~std::uint64_t{0});
  if (size % 64 != 0) mask->back() = (std::uint64_t{1} << (size % 64)) - 1;
}

// Whether the closure of the attribute at `position` alone holds the whole
// component, looked up once per component and position; result_mask is
// left undefined. With a budget the answer may be a false no, and is then
// not kept.
bool saturates(Analysis* a, std::uint32_t component, std::size_t position,
               std::size_t budget = kNoBudget) {
  const std::size_t size = ::component(*a->decomposition, component).size();
  const std::size_t at = a->mask_starts[component] + position / 64;
  const std::uint64_t bit = std::uint64_t{1} << (position % 64);
  if ((a->probed[at] & bit) == 0) {
    a->probe_mask.assign(mask_words(size), 0);
    a->probe_mask[position / 64] = bit;
    if (!closure_in_component(a, component, a->probe_mask, budget)) {
      return false;
    }
    a->probed[at] |= bit;
    std::size_t reached = 0;
    for (std::uint64_t word : a->result_mask) {
      reached += static_cast<std::size_t>(__builtin_popcountll(word));
    }
    if (reached == size) a->saturating[at] |= bit;
  }
  return (a->saturating[at] & bit) != 0;
}

// Leaves in analysis->result_mask closure(W) & R for W = analysis->
// seed_mask. A W that holds a saturating attribute reaches all of R at
// once; the attributes of W not yet probed are probed first, each closure
// of a single attribute being needed only once per component.
void reach_in_component(Analysis* a, std::uint32_t component) {
  const std::size_t size = ::component(*a->decomposition, component).size();
  const std::size_t count = mask_words(size);
  const std::uint64_t* probed = a->probed.data() + a->mask_starts[component];
  const std::uint64_t* saturating =
      a->saturating.data() + a->mask_starts[component];
  const std::vector<std::uint64_t>& seed = a->seed_mask;
  for (std::size_t w = 0; w < count; ++w) {
    if (seed[w] & saturating[w]) {
      fill_mask(&a->result_mask, size);
      return;
    }
  }
  for (std::size_t w = 0; w < count; ++w) {
    for (std::uint64_t fresh = seed[w] & ~probed[w]; fresh != 0;
         fresh &= fresh - 1) {
      std::size_t position =
          w * 64 + static_cast<std::size_t>(__builtin_ctzll(fresh));
      if (saturates(a, component, position)) {
        fill_mask(&a->result_mask, size);
        return;
      }
    }
  }
  closure_in_component(a, component, seed);
}

// The attributes that `id` alone brings into Z in one step: itself and the
// components it saturates, as a mask over all attributes; computed on
// first use. A probe that gives up counts as a no here, which keeps the
// mask a part of the true one.
const std::uint64_t* one_step(Analysis* a, AttributeId id) {
  const std::size_t words = a->attribute_words;
  std::uint64_t* bits = a->one_step.data() + id * words;
  if (a->one_step_known[id]) return bits;
  a->one_step_known[id] = 1;
  bits[id / 64] |= std::uint64_t{1} << (id % 64);
  for (std::size_t k = a->component_starts[id]; k < a->component_starts[id + 1];
       ++k) {
    std::uint32_t c = a->component_ids[k];
    AttributeSet r = component(*a->decomposition, c);
    std::size_t position = static_cast<std::size_t>(
        std::lower_bound(r.begin(), r.end(), id) - r.begin());
    if (!saturates(a, c, position, a->probe_budget * (r.size() + 1))) continue;
    for (AttributeId other : r) {
      bits[other / 64] |= std::uint64_t{1} << (other % 64);
    }
  }
  return bits;
}

// Everything `id` reaches through saturating attributes alone: the least
// set holding `id` that holds the one-step mask of each of its attributes.
// Computed on first use; masks already known are taken whole, being closed.
const std::uint64_t* saturation_reach(Analysis* a, AttributeId id) {
  const std::size_t words = a->attribute_words;
  std::uint64_t* reach = a->saturation.data() + id * words;
  if (a->saturation_known[id]) return reach;
  std::vector<std::uint64_t>& expanded = a->saturation_done;
  expanded.assign(words, 0);
  reach[id / 64] |= std::uint64_t{1} << (id % 64);
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t fresh = reach[w] & ~expanded[w]; fresh != 0;
           fresh = reach[w] & ~expanded[w]) {
        AttributeId next = static_cast<AttributeId>(
            w * 64 + static_cast<std::size_t>(__builtin_ctzll(fresh)));
        const bool closed = a->saturation_known[next] != 0;
        const std::uint64_t* step =
            closed ? a->saturation.data() + next * words : one_step(a, next);
        expanded[w] |= std::uint64_t{1} << (next % 64);
        for (std::size_t v = 0; v < words; ++v) {
          if (step[v] & ~reach[v]) grew = true;
          reach[v] |= step[v];
          if (closed) expanded[v] |= step[v];
        }
      }
    }
  }
  a->saturation_known[id] = 1;
  return reach;
}

// True when the right side is reached through saturating attributes
// alone. What they reach is part of the true Z, so a yes is final and a no
// leaves the question to the full test.
bool reached_by_saturation(Analysis* a, const Dependency& dep) {
  const std::size_t words = a->attribute_words;
  if (words == 0) return false;
  std::vector<std::uint64_t>& z = a->saturation_union;
  z.assign(words, 0);
  for (AttributeId id : dep.left) {
    const std::uint64_t* reach = saturation_reach(a, id);
    for (std::size_t w = 0; w < words; ++w) z[w] |= reach[w];
  }
  for (AttributeId id : dep.right) {
    if (((z[id / 64] >> (id % 64)) & 1) == 0) return false;
  }
  return true;
}

bool component_holds(const Analysis& a, AttributeId id,
                     std::uint32_t component) {
  auto first = a.component_ids.begin() +
               static_cast<std::ptrdiff_t>(a.component_starts[id]);
  auto last = a.component_ids.begin() +
              static_cast<std::ptrdiff_t>(a.component_starts[id + 1]);
  return std::binary_search(first, last, component);
}

// True when some component holds both sides, which then preserves a
// dependency with a non-empty left side: the dependency itself brings its
// right side into the closure of its left side.
bool inside_one_component(const Analysis& a, const Dependency& dep) {
  const std::size_t words = a.component_words;
  if (words != 0) {
    for (std::size_t w = 0; w < words; ++w) {
      std::uint64_t common = ~std::uint64_t{0};
      for (AttributeId id : dep.left)
        common &= a.component_bits[id * words + w];
      for (AttributeId id : dep.right)
        common &= a.component_bits[id * words + w];
      if (common != 0) return true;
    }
    return false;
  }
  AttributeId pivot = dep.left.first[0];
  for (std::size_t k = a.component_starts[pivot];
       k < a.component_starts[pivot + 1]; ++k) {
    std::uint32_t c = a.component_ids[k];
    auto held = [&](AttributeId id) { return component_holds(a, id, c); };
    if (std::all_of(dep.left.begin(), dep.left.end(), held) &&
        std::all_of(dep.right.begin(), dep.right.end(), held)) {
      return true;
    }
  }
  return false;
}

// Grows Z from the left side of `dep` until it is closed, or, with
// `stop_early`, until it holds the right side. Returns whether Z holds the
// right side.
bool reach(Analysis* a, const Dependency& dep, bool stop_early) {
  a->reached.clear();
  if (dep.left.empty()) return dep.right.empty();
  next_stamp(&a->reach_stamp, {&a->in_reach, &a->in_right});
  const std::uint32_t stamp = a->reach_stamp;
  for (AttributeId id : dep.left) {
    a->in_reach[id] = stamp;
    if (!stop_early) a->reached.push_back(id);
  }
  std::size_t missing = 0;
  for (AttributeId id : dep.right) {
    if (a->in_reach[id] == stamp) continue;
    a->in_right[id] = stamp;
    ++missing;
  }
  if (stop_early && (missing == 0 || inside_one_component(*a, dep) ||
                     reached_by_saturation(a, dep))) {
    return true;
  }

  a->worklist.clear();
  auto enqueue_components_of = [&](AttributeId id, std::uint32_t except) {
    for (std::size_t k = a->component_starts[id];
         k < a->component_starts[id + 1]; ++k) {
      std::uint32_t c = a->component_ids[k];
      if (c == except || a->queued[c]) continue;
      a->queued[c] = 1;
      a->worklist.push_back(c);
    }
  };
  const std::uint32_t none = static_cast<std::uint32_t>(-1);
  for (AttributeId id : dep.left) enqueue_components_of(id, none);

  for (std::size_t head = 0; head < a->worklist.size(); ++head) {
    std::uint32_t c = a->worklist[head];
    a->queued[c] = 0;
    AttributeSet r = component(*a->decomposition, c);
    a->seed_mask.assign(mask_words(r.size()), 0);
    for (std::size_t p = 0; p < r.size(); ++p) {
      if (a->in_reach[r.first[p]] == stamp) {
        a->seed_mask[p / 64] |= std::uint64_t{1} << (p % 64);
      }
    }
    reach_in_component(a, c);
    // Takes the new attributes into Z first, and queues their components
    // only when the right side is still not reached.
    const std::size_t words = a->seed_mask.size();
    for (std::size_t w = 0; w < words; ++w) {
      a->seed_mask[w] = a->result_mask[w] & ~a->seed_mask[w];
      for (std::uint64_t fresh = a->seed_mask[w]; fresh != 0;
           fresh &= fresh - 1) {
        AttributeId id =
            r.first[w * 64 + static_cast<std::size_t>(__builtin_ctzll(fresh))];
        a->in_reach[id] = stamp;
        if (!stop_early) a->reached.push_back(id);
        if (a->in_right[id] == stamp) --missing;
      }
    }
    if (stop_early && missing == 0) break;
    for (std::size_t w = 0; w < words; ++w) {
      for (std::uint64_t fresh = a->seed_mask[w]; fresh != 0;
           fresh &= fresh - 1) {
        enqueue_components_of(
            r.first[w * 64 + static_cast<std::size_t>(__builtin_ctzll(fresh))],
            c);
      }
    }
  }
  for (std::uint32_t c : a->worklist) a->queued[c] = 0;
  return missing == 0;
}

// Widens the per-attribute arrays so that they cover the ids of `set`,
// which may name attributes that neither list holds.
void cover_attributes(Analysis* a, AttributeSet set) {
  std::size_t bound = a->attribute_count;
  for (AttributeId id : set) bound = std::max<std::size_t>(bound, id + 1ull);
  if (bound == a->attribute_count) return;
  a->attribute_count = bound;
  a->component_starts.resize(bound + 1, a->component_starts.back());
  a->left_starts.resize(bound + 1, a->left_starts.back());
  a->component_bits.resize(bound * a->component_words, 0);
  a->attribute_words = 0;  // the one-step masks were sized for fewer
  for (auto* v : {&a->in_closure, &a->in_target, &a->target_bit, &a->in_reach,
                  &a->in_right}) {
    v->resize(bound, 0);
  }
}

AttributeId attribute_bound(const Decomposition& d, const DependencyList& l) {
  AttributeId bound = 0;
  for (AttributeId id : d.ids) bound = std::max(bound, id + 1);
  for (AttributeId id : l.ids) bound = std::max(bound, id + 1);
  return bound;
}

}  // namespace

Analysis make_analysis(const Decomposition& decomposition,
                       const DependencyList& dependencies) {
  Analysis a;
  a.decomposition = &decomposition;
  a.dependencies = &dependencies;
  a.attribute_count = attribute_bound(decomposition, dependencies);
  const std::size_t n = dependency_count(dependencies);
  build_index(
      a.attribute_count, identity_order(component_count(decomposition)),
      [&](std::size_t i) { return component(decomposition, i); },
      &a.component_starts, &a.component_ids);
  build_index(
      a.attribute_count, by_left_size(dependencies),
      [&](std::size_t i) { return dependency(dependencies, i).left; },
      &a.left_starts, &a.left_ids);
  for (std::size_t i = 0; i < n; ++i) {
    if (dependency(dependencies, i).left.empty()) {
      a.empty_left.push_back(static_cast<std::uint32_t>(i));
    }
  }
  const std::size_t components = component_count(decomposition);
  const std::size_t words = mask_words(components);
  if (components > 0 && a.attribute_count * words <= kComponentBitsLimit) {
    a.component_words = words;
    a.component_bits.assign(a.attribute_count * words, 0);
    for (std::size_t c = 0; c < components; ++c) {
      for (AttributeId id : component(decomposition, c)) {
        a.component_bits[id * words + c / 64] |= std::uint64_t{1} << (c % 64);
      }
    }
  }
  if (a.attribute_count * mask_words(a.attribute_count) <= kOneStepLimit) {
    a.attribute_words = mask_words(a.attribute_count);
    a.one_step.assign(a.attribute_count * a.attribute_words, 0);
    a.one_step_known.assign(a.attribute_count, 0);
    a.saturation.assign(a.attribute_count * a.attribute_words, 0);
    a.saturation_known.assign(a.attribute_count, 0);
  }
  a.mask_starts.assign(components + 1, 0);
  for (std::size_t c = 0; c < components; ++c) {
    a.mask_starts[c + 1] =
        a.mask_starts[c] + mask_words(component(decomposition, c).size());
  }
  a.probed.assign(a.mask_starts.back(), 0);
  a.saturating.assign(a.mask_starts.back(), 0);
  a.in_closure.assign(a.attribute_count, 0);
  a.in_target.assign(a.attribute_count, 0);
  a.target_bit.assign(a.attribute_count, 0);
  a.cells.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    Dependency d = dependency(dependencies, i);
    a.cells[i] = {
        0, 0, static_cast<std::uint32_t>(d.left.size()),
        d.right.size() == 1 ? d.right.first[0] : Analysis::kManyRight};
  }
  a.in_reach.assign(a.attribute_count, 0);
  a.in_right.assign(a.attribute_count, 0);
  a.queued.assign(component_count(decomposition), 0);
  memo_clear(&a.memo, 1024);
  return a;
}

std::vector<AttributeId> closure(AttributeSet set,
                                 const DependencyList& dependencies) {
  if (set.empty()) return {};
  // Every attribute is the target, so the closure runs to its end.
  Decomposition none;
  Analysis a = make_analysis(none, dependencies);
  cover_attributes(&a, set);
  std::vector<AttributeId> all(a.attribute_count);
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<AttributeId>(i);
  }
  std::vector<std::uint64_t> seed(mask_words(all.size()), 0);
  for (AttributeId id : set) seed[id / 64] |= std::uint64_t{1} << (id % 64);
  close_within(&a, {all.data(), all.data() + all.size()}, seed);
  std::vector<AttributeId> result;
  for (AttributeId id : all) {
    if ((a.result_mask[id / 64] >> (id % 64)) & 1) result.push_back(id);
  }
  return result;
}

bool preserves_at(Analysis* analysis, std::size_t index) {
  return reach(analysis, dependency(*analysis->dependencies, index), true);
}

bool reach_all(Analysis* analysis, const Dependency& dependency) {
  return reach(analysis, dependency, false);
}

bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  cover_attributes(&a, dependency.left);
  cover_attributes(&a, dependency.right);
  return reach(&a, dependency, true);
}

std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  std::size_t count = 0;
  for (std::size_t i = 0; i < dependency_count(dependencies); ++i) {
    if (preserves_at(&a, i)) ++count;
  }
  return count;
}

std::size_t leading_preserved(const Decomposition& decomposition,
                              const DependencyList& dependencies) {
  Analysis a = make_analysis(decomposition, dependencies);
  std::size_t count = 0;
  while (count < dependency_count(dependencies) && preserves_at(&a, count)) {
    ++count;
  }
  return count;
}
