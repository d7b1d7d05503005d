// counting_closure.cpp: the counting closure inside a target set.
#include "counting_closure.h"

#include "stamps.h"

CountingClosure::CountingClosure(const AnalysisIndex& index,
                                 std::uint32_t first_stamp)
    : index_(index), stamp_(first_stamp) {}

void CountingClosure::allocate() {
  const std::size_t attributes = index_.attribute_count();
  in_closure_.assign(attributes, 0);
  in_target_.assign(attributes, 0);
  position_.assign(attributes, 0);
  const DependencyList& list = index_.dependencies();
  const std::vector<std::uint32_t>& live = index_.live();
  cells_.resize(live.size());
  for (std::size_t k = 0; k < live.size(); ++k) {
    Dependency d = dependency_at(list, live[k]);
    cells_[k] = {0, 0, static_cast<std::uint32_t>(d.left.size()),
                 d.right.size() == 1 ? d.right.first[0] : kManyRight};
  }
  allocated_ = true;
}

bool CountingClosure::raw_closure(AttributeSet target, const Mask& seed,
                                  std::size_t budget, Mask* result) {
  if (!allocated_) allocate();
  if (next_stamp(&stamp_, {&in_closure_, &in_target_})) {
    for (Cell& cell : cells_) cell.stamp = 0;
  }
  const std::uint32_t stamp = stamp_;
  const DependencyList& list = index_.dependencies();
  const std::size_t size = target.size();
  *result = seed;
  queue_.clear();
  std::size_t covered = 0;
  for (std::size_t p = 0; p < size; ++p) {
    AttributeId id = target.first[p];
    in_target_[id] = stamp;
    position_[id] = static_cast<std::uint32_t>(p);
    if (mask_test(seed.data(), p)) {
      in_closure_[id] = stamp;
      queue_.push_back(id);
      ++covered;
    }
  }
  auto add = [&](AttributeId id) {
    if (in_closure_[id] == stamp) return;
    in_closure_[id] = stamp;
    queue_.push_back(id);
    if (in_target_[id] == stamp) {
      mask_set(result->data(), position_[id]);
      ++covered;
    }
  };
  auto fire = [&](std::size_t cell) {
    std::uint32_t right = cells_[cell].right;
    if (right != kManyRight) {
      add(right);
      return;
    }
    for (AttributeId id : dependency_at(list, index_.live()[cell]).right) {
      add(id);
    }
  };
  if (covered == size) return true;
  for (std::uint32_t d : index_.empty_left()) fire(d);
  for (std::size_t head = 0; head < queue_.size() && covered < size; ++head) {
    IndexRange led = index_.dependencies_led_by(queue_[head]);
    const std::uint32_t* last = led.last;
    const std::size_t length = static_cast<std::size_t>(last - led.first);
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
      if (cell.stamp != stamp) {
        cell.stamp = stamp;
        cell.missing = cell.left_size;
      }
      if (--cell.missing == 0) {
        fire(d);
        if (covered == size) return true;
      }
    }
    if (last != led.last) return false;
  }
  return true;
}
