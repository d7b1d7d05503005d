// counting_closure.cpp: the counting closure inside a target set.
#include "counting_closure.h"

#include <algorithm>

#include "stamps.h"

// Computes closures by counting down: an attribute that enters the closure is stamped and queued,
// taking it off the queue lowers the counters of the dependencies led by it, and a counter at zero
// adds a right side, which queues more. Both public calls run through close() and differ in how
// they seed it and what they read back. The scratch arrays outlive a call, so each closure
// advances the stamp, and entries carrying an older one count as unset.
CountingClosure::CountingClosure(const AnalysisIndex& index,
                                 std::uint32_t first_stamp)
    : index_(index), stamp_(first_stamp) {}

void CountingClosure::allocate() {
  const std::size_t attributes = index_.attribute_count();
  in_closure_.assign(attributes, 0);
  in_target_.assign(attributes, 0);
  position_.assign(attributes, 0);
  const DependencyList& list = index_.dependencies();
  const std::size_t live = index_.live_count();
  cells_.resize(live);
  for (std::size_t k = 0; k < live; ++k) {
    Dependency d = dependency_at(list, index_.live_dependency(k));
    // An empty right side also gets kManyRight; fire() then loops over an empty range and adds
    // nothing.
    cells_[k] = {0, 0, d.right.size() == 1 ? d.right.first[0] : kManyRight};
  }
  // The list's own array is indexed by dependency, so sharing it relies on live number k being
  // dependency k here.
  if (live == dependency_count(list)) {
    left_sizes_ = list.left_sizes.data();
  } else {
    live_left_sizes_.resize(live);
    for (std::size_t k = 0; k < live; ++k) {
      live_left_sizes_[k] = list.left_sizes[index_.live_dependency(k)];
    }
    left_sizes_ = live_left_sizes_.data();
  }
  allocated_ = true;
}

bool CountingClosure::raw_closure(AttributeSet target, const Mask& seed,
                                  std::size_t budget, Mask* result) {
  std::size_t covered = 0;
  return close(target, &seed, 0, budget, result, &covered);
}

bool CountingClosure::covers(AttributeSet target, std::size_t position,
                             std::size_t budget, bool* all) {
  std::size_t covered = 0;
  // On giving up, *all is left unwritten, since a partial count proves nothing.
  if (!close(target, nullptr, position, budget, nullptr, &covered)) {
    return false;
  }
  *all = covered == target.size();
  return true;
}

bool CountingClosure::close(AttributeSet target, const Mask* seed,
                            std::size_t position, std::size_t budget,
                            Mask* result, std::size_t* covered_out) {
  if (!allocated_) allocate();
  // The cells' stamps are not among the arrays passed here, so they are zeroed separately; a
  // leftover stamp equal to the current one would revive an old count.
  if (next_stamp(&stamp_, {&in_closure_, &in_target_})) {
    for (Cell& cell : cells_) cell.stamp = 0;
  }
  const std::uint32_t stamp = stamp_;
  const DependencyList& list = index_.dependencies();
  const std::size_t size = target.size();
  // Seed bits must be copied now: add() returns early for attributes already stamped and would
  // never set them.
  if (result != nullptr) *result = *seed;
  queue_.clear();
  std::size_t& covered = *covered_out;
  // A small target is marked name by name, so that a name added is found
  // in it at once; a wide one is searched instead, so that a closure that
  // adds little costs little however wide its target.
  const bool marked = size <= kMarkedTarget;
  // position_ is meaningful only where in_target_ carries the current stamp.
  if (marked) {
    for (std::size_t p = 0; p < size; ++p) {
      const AttributeId id = target.first[p];
      in_target_[id] = stamp;
      position_[id] = static_cast<std::uint32_t>(p);
    }
  }
  auto seed_with = [&](std::size_t p) {
    const AttributeId id = target.first[p];
    in_closure_[id] = stamp;
    queue_.push_back(id);
    ++covered;
  };
  if (seed == nullptr) {
    seed_with(position);
  } else {
    for (std::size_t w = 0; w < seed->size(); ++w) {
      for_each_bit((*seed)[w], w, seed_with);
    }
  }
  auto add = [&](AttributeId id) {
    if (in_closure_[id] == stamp) return;
    in_closure_[id] = stamp;
    queue_.push_back(id);
    if (marked) {
      if (in_target_[id] != stamp) return;
      if (result != nullptr) mask_set(result->data(), position_[id]);
      ++covered;
      return;
    }
    // The binary search relies on the target's ids being sorted.
    const AttributeId* at = std::lower_bound(target.begin(), target.end(), id);
    if (at != target.end() && *at == id) {
      if (result != nullptr) {
        mask_set(result->data(), static_cast<std::size_t>(at - target.begin()));
      }
      ++covered;
    }
  };
  auto fire = [&](std::size_t cell) {
    std::uint32_t right = cells_[cell].right;
    if (right != kManyRight) {
      add(right);
      return;
    }
    for (AttributeId id :
         dependency_at(list, index_.live_dependency(cell)).right) {
      add(id);
    }
  };
  if (covered == size) return true;
  const std::uint8_t* left_sizes = left_sizes_;
  for (std::uint32_t d : index_.empty_left()) fire(d);
  for (std::size_t head = 0; head < queue_.size() && covered < size; ++head) {
    IndexRange led = index_.dependencies_led_by(queue_[head]);
    const std::uint32_t* last = led.last;
    const std::size_t length = static_cast<std::size_t>(last - led.first);
    // Clipping first keeps the subtraction from wrapping. With budget 10 and lists of 4 and 9
    // entries, the first leaves 6, the second is cut to 6, and the closure gives up below unless
    // those entries complete the target.
    if (length > budget) last = led.first + budget;
    budget -= static_cast<std::size_t>(last - led.first);
    for (const std::uint32_t* k = led.first; k != last; ++k) {
      const std::uint32_t d = *k;
      Cell& cell = cells_[d];
      // A dependency whose one right attribute is already in the closure
      // can add nothing; its count is not needed.
      if (cell.right != kManyRight && in_closure_[cell.right] == stamp) {
        continue;
      }
      // The counter is set on first contact. A left side of two attributes starts at 2 and fires
      // on the second visit; stamping queues an attribute only once, so none is counted twice.
      if (cell.stamp != stamp) {
        cell.stamp = stamp;
        const std::uint8_t left = left_sizes[d];
        cell.missing = left != DependencyList::kLongLeft
                           ? left
                           : static_cast<std::uint32_t>(
                                 left_size(list, index_.live_dependency(d)));
      }
      if (--cell.missing == 0) {
        fire(d);
        if (covered == size) return true;
      }
    }
    if (last != led.last) return false;
  }
  // True here means the closure finished, not that it covers the target; covers() compares the
  // count itself.
  return true;
}
