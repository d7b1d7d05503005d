// local_closure.cpp: the closure by counting over locally numbered names.
#include "analysis/closure/local_closure.h"

#include <algorithm>
#include <numeric>

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// Stores dependencies over local names in flat arrays and closes sets under them by counting. Each
// end_dependency() seals the names appended so far by recording where they stop, and index_uses()
// then turns the left sides into a list of uses per name, which both closures walk. close() resets
// every counter and grows a mask to the full closure; reaches() stamps its scratch instead, and
// stops once the names asked are held. The two share counters_ and queue_, so each call discards
// what the one before left there.
void LocalDependencies::end_dependency() {
  const auto k = static_cast<std::uint32_t>(left_sizes_.size());
  left_sizes_.push_back(
      static_cast<std::uint32_t>(left_names_.size() - left_starts_.back()));
  left_starts_.push_back(static_cast<std::uint32_t>(left_names_.size()));
  right_starts_.push_back(static_cast<std::uint32_t>(right_names_.size()));
  const std::size_t right_size = right_starts_[k + 1] - right_starts_[k];
  single_right_.push_back(right_size == 1 ? right_names_.back() : kManyRight);
  if (left_sizes_.back() == 0) empty_lefts_.push_back(k);
}

void LocalDependencies::index_uses() {
  // Counts go one place up so that the running sum yields starts: left sides {0, 1} and {1} over
  // two names count to 0, 1, 2 and sum to 0, 1, 3.
  use_starts_.assign(names_ + 1, 0);
  for (std::uint32_t a : left_names_) ++use_starts_[a + 1];
  for (std::size_t i = 0; i < names_; ++i) {
    use_starts_[i + 1] += use_starts_[i];
  }
  uses_.resize(left_names_.size());
  // Each name's uses, smallest left sides first: a closure that stops
  // once it holds some names gets there sooner by the dependencies that
  // need least.
  std::vector<std::uint32_t> starts(left_sizes_.size() + 1, 0);
  for (std::size_t k = 0; k < left_sizes_.size(); ++k) {
    starts[k + 1] = starts[k] + left_sizes_[k];
  }
  std::vector<std::uint32_t> order(left_sizes_.size());
  std::iota(order.begin(), order.end(), std::uint32_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) {
                     return left_sizes_[a] < left_sizes_[b];
                   });
  // One write cursor per name, leaving out the final total. A name repeated in a left side is
  // listed as often as left_sizes_ counts it, so the counter still comes down to zero.
  std::vector<std::uint32_t> next(use_starts_.begin(), use_starts_.end() - 1);
  for (std::uint32_t k : order) {
    for (std::uint32_t at = starts[k]; at < starts[k + 1]; ++at) {
      uses_[next[left_names_[at]]++] = k;
    }
  }
}

void LocalClosure::close(Mask* set) {
  if (std::all_of(set->begin(), set->end(),
                  [](MaskWord w) { return w == 0; })) {
    return;
  }
  counters_.assign(d_.left_sizes_.begin(), d_.left_sizes_.end());
  work += d_.count() + 1;
  queue_.clear();
  for (std::size_t w = 0; w < set->size(); ++w) {
    for_each_bit((*set)[w], w, [&](std::size_t i) {
      queue_.push_back(static_cast<std::uint32_t>(i));
    });
  }
  // These are on no name's list of uses, so the walk below would never fire them.
  for (std::uint32_t k : d_.empty_lefts_) fire(k, set);
  while (!queue_.empty()) {
    const std::uint32_t a = queue_.back();
    queue_.pop_back();
    for (std::uint32_t u = d_.use_starts_[a]; u < d_.use_starts_[a + 1]; ++u) {
      ++work;
      if (--counters_[d_.uses_[u]] == 0) fire(d_.uses_[u], set);
    }
  }
}

void LocalClosure::fire(std::uint32_t k, Mask* set) {
  for (std::uint32_t r = d_.right_starts_[k]; r < d_.right_starts_[k + 1];
       ++r) {
    const std::uint32_t b = d_.right_names_[r];
    ++work;
    // A name is queued only when its bit is first set, so its uses are counted down once; a second
    // pass could take a counter beyond zero.
    if (mask_test(set->data(), b)) continue;
    mask_set(set->data(), b);
    queue_.push_back(b);
  }
}

bool LocalClosure::reaches(const std::vector<std::uint32_t>& seed,
                           const std::vector<std::uint32_t>& names,
                           const std::vector<std::uint8_t>& off,
                           const std::vector<std::uint32_t>* heights) {
  if (held_.empty()) {
    held_.assign(d_.names_, 0);
    wanted_.assign(d_.names_, 0);
    met_.assign(d_.count(), 0);
    counters_.resize(d_.count());
  }
  next_stamp(&stamp_, {&held_, &wanted_, &met_});
  queue_.clear();
  missing_ = 0;
  for (std::uint32_t a : names) {
    // A repeated name counts once, since hold() lowers missing_ once for it: {4, 4, 7} gives 2.
    if (wanted_[a] == stamp_) continue;
    wanted_[a] = stamp_;
    ++missing_;
  }
  // Names below the lowest asked are not followed; with no heights, none.
  std::uint32_t floor = 0;
  if (heights != nullptr && !names.empty()) {
    floor = (*heights)[names[0]];
    for (std::uint32_t a : names) floor = std::min(floor, (*heights)[a]);
  }
  work += names.size() + seed.size();
  // Asking for no names succeeds even with an empty seed, so this test comes before the next one.
  if (missing_ == 0) return true;
  if (seed.empty()) return false;
  for (std::uint32_t a : seed) {
    if (hold(a)) return true;
  }
  for (std::uint32_t k : d_.empty_lefts_) {
    if (off[k] == 0 && fire_held(k)) return true;
  }
  // Names are read by index and stay in the queue, because firing appends to it and reached()
  // returns it afterwards.
  for (std::size_t head = 0; head < queue_.size(); ++head) {
    const std::uint32_t a = queue_[head];
    // If the names asked have heights 3 and 5, the floor is 3, and a name of height 2 stays listed
    // but its uses are not walked. A null heights leaves the floor at 0, so it is not read here.
    if (floor != 0 && (*heights)[a] < floor) continue;
    for (std::uint32_t u = d_.use_starts_[a]; u < d_.use_starts_[a + 1]; ++u) {
      ++work;
      const std::uint32_t k = d_.uses_[u];
      if (off[k] != 0) continue;
      // A dependency whose one right name is held can add nothing.
      const std::uint32_t single = d_.single_right_[k];
      // The skipped count stays too high, which does no harm: a held name remains held until the
      // question ends.
      if (single != LocalDependencies::kManyRight && held_[single] == stamp_) {
        continue;
      }
      if (met_[k] != stamp_) {
        met_[k] = stamp_;
        counters_[k] = d_.left_sizes_[k];
      }
      if (--counters_[k] == 0 && fire_held(k)) return true;
    }
  }
  return false;
}

bool LocalClosure::hold(std::uint32_t a) {
  if (held_[a] == stamp_) return false;
  held_[a] = stamp_;
  queue_.push_back(a);
  // missing_ drops only for a name that was asked and is newly held, so true comes exactly when
  // the last one arrives.
  return wanted_[a] == stamp_ && --missing_ == 0;
}

bool LocalClosure::fire_held(std::uint32_t k) {
  for (std::uint32_t r = d_.right_starts_[k]; r < d_.right_starts_[k + 1];
       ++r) {
    ++work;
    // Stopping here can leave the rest of this right side out of reached().
    if (hold(d_.right_names_[r])) return true;
  }
  return false;
}

}  // namespace fdpreserve::internal
