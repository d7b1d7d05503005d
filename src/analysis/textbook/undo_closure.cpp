// undo_closure.cpp: the counting closure with its log of what it did.
#include "analysis/textbook/undo_closure.h"

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// Names held and counters counted down are logged as add() spreads from a name through the
// dependencies it completes, and undo() pops both logs back to a mark. start() must come first:
// until then the stamp equals the arrays' zeros, and every name would seem held.
UndoClosure::UndoClosure(const AnalysisIndex& index)
    : index_(index),
      list_(index.dependencies()),
      held_(index.attribute_count(), 0),
      met_(index.adding_count(), 0),
      counters_(index.adding_count(), 0) {}

void UndoClosure::start(AttributeId target) {
  next_stamp(&stamp_, {&held_, &met_});
  target_ = target;
  names_.clear();
  counts_.clear();
}

void UndoClosure::hold(AttributeId a) {
  if (held_[a] == stamp_) return;
  held_[a] = stamp_;
  names_.push_back(a);
  queue_.push_back(a);
}

void UndoClosure::fire(std::uint32_t adding) {
  const AttributeId single = index_.single_rights()[adding];
  if (single != AnalysisIndex::kManyRight) {
    hold(single);
    return;
  }
  for (AttributeId b :
       dependency_at(list_, index_.adding_dependency(adding)).right) {
    hold(b);
  }
}

void UndoClosure::add(AttributeId a) {
  if (holds_target() || held_[a] == stamp_) return;
  // An add() that stopped at the target may have left names here.
  queue_.clear();
  // Read before hold() logs `a`; after an undo() to empty, the empty left sides fire again.
  const bool first = names_.empty();
  hold(a);
  if (first) {
    for (std::uint32_t k : index_.empty_left()) fire(k);
  }
  while (!queue_.empty() && !holds_target()) {
    const AttributeId x = queue_.back();
    queue_.pop_back();
    for (std::uint32_t k : index_.dependencies_led_by(x)) {
      if (met_[k] != stamp_) {
        met_[k] = stamp_;
        counters_[k] = static_cast<std::uint32_t>(
            dependency_at(list_, index_.adding_dependency(k)).left.size());
      }
      // Logged even when nothing fires: a left side of two names goes from 2 to 1, and undo()
      // restores 2.
      counts_.push_back(k);
      if (--counters_[k] == 0) fire(k);
    }
  }
}

void UndoClosure::undo(Mark mark) {
  while (names_.size() > mark.names) {
    held_[names_.back()] = 0;
    names_.pop_back();
  }
  while (counts_.size() > mark.counts) {
    // met_ keeps its stamp, so the next add() counts on from the restored value.
    ++counters_[counts_.back()];
    counts_.pop_back();
  }
}

}  // namespace fdpreserve::internal
