// goal_steps.cpp: the worklist run, in full or over the components that
// matter, in turns with going back from the goal.
#include "analysis/preservation/goal_steps.h"

#include <algorithm>

#include "analysis/closure/counting_closure.h"
#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// The run and the search back have separate stamps, because a run may be restarted while the marks
// of the search are still in use.
GoalSteps::GoalSteps(const AnalysisIndex& index, Saturation* saturation,
                     std::uint32_t first_stamp)
    : index_(index),
      saturation_(*saturation),
      run_stamp_(first_stamp),
      back_stamp_(first_stamp) {}

// Returns whether the dependency is preserved, leaving in *steps the components that added names,
// in order. Going back from the goal finds which components could matter, and a run over those
// alone is shorter; a full run takes turns with it, so that neither can hold up the answer for
// long.
bool GoalSteps::trace(const Dependency& d, TracedSteps* steps,
                      bool back_first) {
  steps->clear();
  went_back_ = false;
  if (d.left.empty()) return d.right.empty();
  if (in_z_.empty() && index_.attribute_count() > 0) {
    // Sized on the first use, as the worklist's scratch is.
    in_z_.assign(index_.attribute_count(), 0);
    in_right_.assign(index_.attribute_count(), 0);
    adders_marked_.assign(index_.attribute_count(), 0);
    queued_.assign(component_count(index_.decomposition()), 0);
    matters_.assign(component_count(index_.decomposition()), 0);
  }
  // This merge test needs both sides ascending. A right side within the left needs no steps, so
  // none are recorded.
  if (std::includes(d.left.begin(), d.left.end(), d.right.begin(),
                    d.right.end())) {
    return true;
  }
  // The full run's first turn queues every component of the left side:
  // going back takes as many turns before it.
  start_back(d);
  std::size_t first_turns = 0;
  // A component is counted once for each left name it holds, so this can exceed the number queued:
  // names in 3 and 2 components give 5 turns even if they share one.
  for (AttributeId id : d.left) first_turns += index_.components_of(id).size();
  bool back_ended = false;
  for (std::size_t k = 0; k < first_turns && !back_ended; ++k) {
    back_ended = !back_step(d);
  }
  if (!back_ended) {
    start_run(d, false, steps);
    // One step back, then one step of the full run, unless back_first holds the run still. If the
    // full run ends first, its answer and steps stand.
    while (back_step(d)) {
      if (!back_first && !run_step(steps)) return missing_ == 0;
    }
  }
  // The full run may have been cut off midway; its flags in queued_ must be cleared, or the next
  // run would take those components for queued and skip them.
  end_run();
  start_run(d, true, steps);
  while (run_step(steps)) {
  }
  if (missing_ == 0) {
    went_back_ = true;
    return true;
  }
  // Lost: its derivation is the whole of Z.
  start_run(d, false, steps);
  while (run_step(steps)) {
  }
  return missing_ == 0;
}

void GoalSteps::start_run(const Dependency& d, bool only_mattering,
                          TracedSteps* steps) {
  steps->clear();
  // A new stamp empties both tables at once, without touching their entries.
  next_stamp(&run_stamp_, {&in_z_, &in_right_});
  const std::uint32_t stamp = run_stamp_;
  for (AttributeId id : d.left) in_z_[id] = stamp;
  // Counts the right-side names not yet in Z, so that a run can stop as soon as it reaches zero.
  missing_ = 0;
  for (AttributeId id : d.right) {
    if (in_z_[id] == stamp) continue;
    in_right_[id] = stamp;
    ++missing_;
  }
  only_mattering_ = only_mattering;
  worklist_.clear();
  head_ = 0;
  ended_ = missing_ == 0;
  if (ended_) return;
  if (!only_mattering) {
    for (AttributeId id : d.left) {
      for (std::uint32_t c : index_.components_of(id)) {
        if (queued_[c]) continue;
        queued_[c] = 1;
        worklist_.push_back(c);
      }
    }
    return;
  }
  // The components that matter in the order the full run queues them: by
  // the first name of the left side each holds, then by number.
  firsts_.clear();
  for (std::uint32_t c : mattering_) {
    for (AttributeId id : component_at(index_.decomposition(), c)) {
      if (in_z_[id] != stamp) continue;
      // Z holds only the left side yet; the names of a component ascend.
      firsts_.push_back((std::uint64_t{id} << 32) | c);
      break;
    }
  }
  std::sort(firsts_.begin(), firsts_.end());
  for (std::uint64_t key : firsts_) {
    const auto c = static_cast<std::uint32_t>(key);
    queued_[c] = 1;
    worklist_.push_back(c);
  }
}

bool GoalSteps::run_step(TracedSteps* steps) {
  if (ended_) return false;
  if (head_ == worklist_.size()) {
    end_run();
    return false;
  }
  const std::uint32_t c = worklist_[head_++];
  // Cleared on taking, so that the component can be queued again when another one adds a name it
  // holds.
  queued_[c] = 0;
  const std::uint32_t stamp = run_stamp_;
  AttributeSet r = component_at(index_.decomposition(), c);
  mask_clear(&part_, r.size());
  for (std::size_t p = 0; p < r.size(); ++p) {
    if (in_z_[r.first[p]] == stamp) mask_set(part_.data(), p);
  }
  saturation_.shortcut_closure(c, part_, &closed_);
  const std::size_t words = part_.size();
  for (std::size_t w = 0; w < words; ++w) {
    // From here part_ holds only the new names: closed 1110 less part 0110 leaves 1000.
    part_[w] = closed_[w] & ~part_[w];
    for_each_bit(part_[w], w, [&](std::size_t p) {
      const AttributeId id = r.first[p];
      in_z_[id] = stamp;
      steps->adds.push_back(id);
      if (in_right_[id] == stamp) --missing_;
    });
  }
  // The last start is the count of names before this step, so a component that added nothing
  // leaves no step.
  if (steps->adds.size() != steps->starts.back()) {
    steps->components.push_back(c);
    steps->starts.push_back(steps->adds.size());
  }
  if (missing_ == 0) {
    end_run();
    return false;
  }
  for (std::size_t w = 0; w < words; ++w) {
    for_each_bit(part_[w], w, [&](std::size_t p) {
      for (std::uint32_t other : index_.components_of(r.first[p])) {
        // The component itself is not queued again, for its part of Z is closed already. In a
        // restricted run, those not marked as mattering are left out.
        if (other == c || queued_[other] ||
            (only_mattering_ && matters_[other] != back_stamp_)) {
          continue;
        }
        queued_[other] = 1;
        worklist_.push_back(other);
      }
    });
  }
  return true;
}

void GoalSteps::end_run() {
  // Only entries not yet taken can still be flagged, so clearing these leaves queued_ all zero for
  // the next run.
  for (std::size_t k = head_; k < worklist_.size(); ++k) {
    queued_[worklist_[k]] = 0;
  }
  head_ = worklist_.size();
  ended_ = true;
}

void GoalSteps::start_back(const Dependency& d) {
  next_stamp(&back_stamp_, {&matters_, &adders_marked_});
  back_stack_.clear();
  mattering_.clear();
  // Names of the left side are in Z from the start, so nobody needs to add them.
  for (AttributeId y : d.right) {
    if (!std::binary_search(d.left.begin(), d.left.end(), y)) {
      note_adders(y);
    }
  }
}

bool GoalSteps::back_step(const Dependency& d) {
  if (back_stack_.empty()) return false;
  const std::uint32_t c = back_stack_.back();
  back_stack_.pop_back();
  // The component may need any of its other names before it can add one, so whatever could add
  // those matters too.
  for (AttributeId x : component_at(index_.decomposition(), c)) {
    if (!std::binary_search(d.left.begin(), d.left.end(), x)) note_adders(x);
  }
  return true;
}

void GoalSteps::note_adders(AttributeId x) {
  // Each name is expanded once per search, which makes going back end even when components feed
  // each other in a circle.
  if (adders_marked_[x] == back_stamp_) return;
  adders_marked_[x] = back_stamp_;
  for (std::uint32_t c : index_.components_of(x)) {
    // A component refused for one name stays unmarked, as it may still be able to add another.
    if (matters_[c] == back_stamp_ || !may_add(c, x)) continue;
    matters_[c] = back_stamp_;
    back_stack_.push_back(c);
    mattering_.push_back(c);
  }
}

bool GoalSteps::may_add(std::uint32_t c, AttributeId x) {
  AttributeSet r = component_at(index_.decomposition(), c);
  if (r.size() < 2) return false;
  // Larger components are taken to matter without a test; one too many costs time but cannot
  // change the answer.
  if (r.size() > 2) return true;
  // x is added only from the other name alone.
  const std::size_t other = r.first[0] == x ? 1 : 0;
  return saturation_.saturates(c, other, CountingClosure::kNoBudget);
}

}  // namespace fdpreserve::internal
