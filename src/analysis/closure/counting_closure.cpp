// counting_closure.cpp: the counting closure inside a target set.
#include "analysis/closure/counting_closure.h"

#include <algorithm>
#include <new>

#include "fdpreserve/schema_lists.h"
#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

namespace {

// `count` zero bytes from calloc(); running out of memory is met as
// operator new meets it.
std::uint8_t* zeroed_bytes(std::size_t count) {
  for (;;) {
    if (void* bytes = std::calloc(count == 0 ? 1 : count, 1)) {
      return static_cast<std::uint8_t*>(bytes);
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

CountingClosure::CountingClosure(const AnalysisIndex& index,
                                 std::uint32_t first_stamp)
    : index_(index), stamp_(first_stamp) {}

void CountingClosure::allocate() {
  const std::size_t attributes = index_.attribute_count();
  in_closure_.assign(attributes, 0);
  in_target_.assign(attributes, 0);
  position_.assign(attributes, 0);
  missing_size_ = index_.adding_count();
  missing_.reset(zeroed_bytes(missing_size_));
  allocated_ = true;
}

void CountingClosure::clear_missing() {
  if (touched_all_) {
    std::fill(missing_.get(), missing_.get() + missing_size_, 0);
  } else {
    for (std::uint32_t d : touched_) missing_[d] = 0;
  }
  touched_.clear();
  touched_all_ = false;
  for (std::uint32_t slot : long_touched_) long_missing_[slot] = 0;
  long_touched_.clear();
}

bool CountingClosure::raw_closure(AttributeSet target, const Mask& seed,
                                  std::size_t budget, Mask* result) {
  std::size_t covered = 0;
  return close(target, &seed, 0, budget, result, &covered);
}

bool CountingClosure::reaches_whole(AttributeSet target, std::size_t position,
                                    std::size_t budget, bool* all) {
  std::size_t covered = 0;
  if (!close(target, nullptr, position, budget, nullptr, &covered)) {
    return false;
  }
  *all = covered == target.size();
  return true;
}

inline std::uint32_t& CountingClosure::long_count(std::uint32_t d) {
  const LongLefts& long_lefts = SchemaLists::long_lefts(index_.dependencies());
  const auto i = static_cast<std::uint32_t>(index_.adding_dependency(d));
  const auto at =
      std::lower_bound(long_lefts.begin(), long_lefts.end(),
                       std::pair<std::uint32_t, std::uint32_t>(i, 0));
  const auto slot = static_cast<std::size_t>(at - long_lefts.begin());
  if (long_missing_.empty()) long_missing_.assign(long_lefts.size(), 0);
  std::uint32_t& count = long_missing_[slot];
  if (count == 0) {
    count = at->second;
    long_touched_.push_back(static_cast<std::uint32_t>(slot));
  }
  return count;
}

inline bool CountingClosure::counts_down(std::uint32_t d,
                                         const std::uint8_t* left_sizes,
                                         std::size_t touched_limit) {
  if (left_sizes[d] == 1) return true;
  std::uint8_t* missing = missing_.get();
  std::uint8_t m = missing[d];
  if (m == 0) {
    // Met for the first time.
    m = left_sizes[d];
    if (touched_.size() < touched_limit) {
      touched_.push_back(d);
    } else {
      touched_all_ = true;
    }
    if (m == SchemaLists::kLongLeft) {
      missing[d] = kLongMissing;
      m = kLongMissing;
    }
  }
  if (m == kLongMissing) return --long_count(d) == 0;
  missing[d] = static_cast<std::uint8_t>(m - 1);
  return m == 1;
}

std::size_t CountingClosure::mark_target(AttributeSet target) {
  std::size_t reachable = 0;
  for (std::size_t p = 0; p < target.size(); ++p) {
    const AttributeId id = target.first[p];
    in_target_[id] = stamp_;
    position_[id] = static_cast<std::uint32_t>(p);
    if (index_.can_be_added(id)) ++reachable;
  }
  return reachable;
}

void CountingClosure::note_firing(std::uint32_t d) {
  firings_->push_back({d, static_cast<std::uint32_t>(queue_.size())});
}

bool CountingClosure::close(AttributeSet target, const Mask* seed,
                            std::size_t position, std::size_t budget,
                            Mask* result, std::size_t* covered_out) {
  if (!allocated_) allocate();
  clear_missing();
  last_walked_ = 0;
  next_stamp(&stamp_, {&in_closure_, &in_target_});
  const std::uint32_t stamp = stamp_;
  const DependencyList& list = index_.dependencies();
  const std::size_t size = target.size();
  if (result != nullptr) *result = *seed;
  queue_.clear();
  if (firings_ != nullptr) firings_->clear();
  std::size_t& covered = *covered_out;
  // A small target is marked name by name, so that a name added is found
  // in it at once; a wide one is searched instead, so that a closure that
  // adds little costs little however wide its target.
  //
  // The closure can hold only the names it starts from and those some
  // dependency adds: once it holds every one of them in a small target, it
  // stops, and a target name that nothing adds costs no walk to the end.
  const bool marked = size <= kMarkedTarget;
  std::size_t reachable = marked ? mark_target(target) : size;
  auto seed_with = [&](std::size_t p) {
    const AttributeId id = target.first[p];
    in_closure_[id] = stamp;
    queue_.push_back(id);
    ++covered;
    if (marked && !index_.can_be_added(id)) ++reachable;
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
    const AttributeId* at = std::lower_bound(target.begin(), target.end(), id);
    if (at != target.end() && *at == id) {
      if (result != nullptr) {
        mask_set(result->data(), static_cast<std::size_t>(at - target.begin()));
      }
      ++covered;
    }
  };
  const AttributeId* single_rights = index_.single_rights();
  auto fire = [&](std::uint32_t d) {
    const std::size_t before = queue_.size();
    const AttributeId right = single_rights[d];
    if (right != AnalysisIndex::kManyRight) {
      add(right);
    } else {
      for (AttributeId id :
           dependency_at(list, index_.adding_dependency(d)).right) {
        add(id);
      }
    }
    if (firings_ != nullptr && queue_.size() != before) note_firing(d);
  };
  if (covered == reachable) return true;
  const std::uint8_t* left_sizes = index_.adding_left_sizes();
  const std::size_t touched_limit = this->touched_limit();
  for (std::uint32_t d : index_.empty_left()) fire(d);
  // A dependency can fire only once the closure holds as many names as its
  // left side. An attribute's list, smallest left sides first, is walked
  // up to the first entry whose left side is longer than the closure so
  // far by more than a few; a long rest waits, by that length, until the
  // closure has grown to it (a short one, or one that the closure nearly
  // reaches, is walked at once: waiting costs more). What still waits at
  // the end could never have fired.
  deferred_.clear();
  auto later = [](const Rest& x, const Rest& y) { return x.size > y.size; };
  if (covered == reachable) return true;
  // The lists to walk: those of the names in the queue, then the rests
  // whose wait is over.
  for (std::size_t head = 0;;) {
    AttributeId id;
    std::size_t from = 0;
    if (head < queue_.size()) {
      id = queue_[head++];
    } else if (!deferred_.empty() && deferred_.front().size <= queue_.size()) {
      std::pop_heap(deferred_.begin(), deferred_.end(), later);
      id = deferred_.back().id;
      from = deferred_.back().from;
      deferred_.pop_back();
    } else {
      break;
    }
    const IndexRange led = index_.dependencies_led_by(id);
    const std::uint32_t* k = led.first + from;
    // Where the entries too long for the closure so far begin, in a long
    // list whose last entry is.
    const std::uint32_t* cut = led.last;
    const std::size_t longest = queue_.size() + kWaitGap;
    if (static_cast<std::size_t>(cut - k) >= kLongRest &&
        left_sizes[cut[-1]] > longest) {
      cut = std::partition_point(
          k, cut, [&](std::uint32_t d) { return left_sizes[d] <= longest; });
    }
    const std::uint32_t* last = cut;
    if (static_cast<std::size_t>(last - k) > budget) last = k + budget;
    for (; k != last; ++k) {
      const std::uint32_t d = *k;
      // A dependency whose one right attribute is already in the closure
      // can add nothing; its count is not needed.
      const AttributeId right = single_rights[d];
      if (right != AnalysisIndex::kManyRight && in_closure_[right] == stamp) {
        continue;
      }
      if (counts_down(d, left_sizes, touched_limit)) {
        fire(d);
        if (covered == reachable) {
          const std::size_t walked =
              static_cast<std::size_t>(k + 1 - (led.first + from));
          last_walked_ += walked;
          return true;
        }
      }
    }
    const std::size_t walked = static_cast<std::size_t>(k - (led.first + from));
    last_walked_ += walked;
    budget -= walked;
    if (k != cut) return false;  // the budget is spent
    if (cut != led.last) {
      deferred_.push_back({left_sizes[*cut] - kWaitGap, id,
                           static_cast<std::uint32_t>(cut - led.first)});
      std::push_heap(deferred_.begin(), deferred_.end(), later);
    }
  }
  return true;
}

}  // namespace fdpreserve::internal
