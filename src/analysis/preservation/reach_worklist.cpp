// reach_worklist.cpp: growing Z component by component.
#include "analysis/preservation/reach_worklist.h"

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// Decides whether a dependency's right side is reached by growing Z from its left side, one
// component closure at a time. preserves() and trace() both run grow(); the first tries cheaper
// answers before the queue, the second skips them so that names and steps come from the queue
// alone. The marks and the queue are members reused from call to call, so each run takes a new
// stamp and leaves no component flagged as queued.
ReachWorklist::ReachWorklist(const AnalysisIndex& index, Saturation* saturation,
                             ReachRuns* reach_runs, std::uint32_t first_stamp)
    : index_(index),
      saturation_(*saturation),
      reach_runs_(*reach_runs),
      stamp_(first_stamp) {}

bool ReachWorklist::preserves(const Dependency& dependency) {
  return grow(dependency, true, true, nullptr, nullptr);
}

bool ReachWorklist::trace(const Dependency& dependency, bool to_fixpoint,
                          std::vector<AttributeId>* z, TracedSteps* steps) {
  return grow(dependency, !to_fixpoint, false, z, steps);
}

bool ReachWorklist::grow(const Dependency& dependency, bool stop_at_goal,
                         bool shortcuts, std::vector<AttributeId>* z,
                         TracedSteps* steps) {
  if (z != nullptr) z->clear();
  if (steps != nullptr) steps->clear();
  last_visits_ = 0;
  if (dependency.left.empty()) return dependency.right.empty();
  if (in_z_.empty() && index_.attribute_count() > 0) {
    // Sized on the first use: a run with nothing to test takes no room.
    in_z_.assign(index_.attribute_count(), 0);
    in_right_.assign(index_.attribute_count(), 0);
    queued_.assign(component_count(index_.decomposition()), 0);
  }
  // One stamp serves both arrays: an entry counts only when it equals the current stamp, so marks
  // of earlier runs need no clearing.
  next_stamp(&stamp_, {&in_z_, &in_right_});
  const std::uint32_t stamp = stamp_;
  for (AttributeId id : dependency.left) {
    in_z_[id] = stamp;
    if (z != nullptr) z->push_back(id);
  }
  std::size_t missing = 0;
  for (AttributeId id : dependency.right) {
    if (in_z_[id] == stamp) continue;
    in_right_[id] = stamp;
    ++missing;
  }
  if (stop_at_goal && missing == 0) return true;
  if (shortcuts) {
    // Z grows only by names of components: a missing name that no
    // component holds is never reached.
    for (AttributeId id : dependency.right) {
      if (in_right_[id] == stamp && index_.components_of(id).size() == 0) {
        return false;
      }
    }
    if (index_.one_component_holds(dependency)) return true;
    bool surely_not = false;
    // A yes is final, but a no settles the question only with surely_not set; otherwise the queue
    // decides.
    if (reach_runs_.reaches_by_saturation(dependency, &surely_not)) {
      return true;
    }
    if (surely_not) return false;
  }

  const Decomposition& decomposition = index_.decomposition();
  worklist_.clear();
  auto enqueue_components_of = [&](AttributeId id, std::uint32_t except) {
    for (std::uint32_t c : index_.components_of(id)) {
      // The component just closed is skipped, since closing it again with its own new names would
      // add nothing.
      if (c == except || queued_[c]) continue;
      queued_[c] = 1;
      worklist_.push_back(c);
    }
  };
  const std::uint32_t none = static_cast<std::uint32_t>(-1);
  for (AttributeId id : dependency.left) enqueue_components_of(id, none);

  // The queue is read by index because the body appends to it. It runs dry because a component is
  // queued again only after Z gains a name, and names are finite.
  for (std::size_t head = 0; head < worklist_.size(); ++head) {
    const std::uint32_t c = worklist_[head];
    // Cleared on taking, so that a name added later by another component can queue this one again.
    queued_[c] = 0;
    AttributeSet r = component_at(decomposition, c);
    mask_clear(&part_, r.size());
    for (std::size_t p = 0; p < r.size(); ++p) {
      if (in_z_[r.first[p]] == stamp) mask_set(part_.data(), p);
    }
    saturation_.shortcut_closure(c, part_, &closed_);
    // Takes the new attributes into Z first, and queues their components
    // only when the right side is still not reached.
    const std::size_t words = part_.size();
    // From here part_ holds only the names that are new: a part 0011 with closure 0111 leaves
    // 0100.
    for (std::size_t w = 0; w < words; ++w) {
      part_[w] = closed_[w] & ~part_[w];
      for_each_bit(part_[w], w, [&](std::size_t p) {
        AttributeId id = r.first[p];
        in_z_[id] = stamp;
        if (z != nullptr) z->push_back(id);
        if (steps != nullptr) steps->adds.push_back(id);
        if (in_right_[id] == stamp) --missing;
      });
    }
    // A closure that added nothing leaves no step, so starts stays one entry longer than
    // components.
    if (steps != nullptr && steps->adds.size() != steps->starts.back()) {
      steps->components.push_back(c);
      steps->starts.push_back(steps->adds.size());
    }
    if (stop_at_goal && missing == 0) break;
    for (std::size_t w = 0; w < words; ++w) {
      for_each_bit(part_[w], w, [&](std::size_t p) {
        enqueue_components_of(r.first[p], c);
      });
    }
  }
  // Stopping at the goal leaves components queued; a flag left set would keep them out of the next
  // run.
  for (std::uint32_t c : worklist_) queued_[c] = 0;
  last_visits_ = worklist_.size();
  return missing == 0;
}

}  // namespace fdpreserve::internal
