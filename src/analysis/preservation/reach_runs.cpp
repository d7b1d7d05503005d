// reach_runs.cpp: the searches of what single attributes reach, the runs
// they keep, and the questions answered from them.
#include "analysis/preservation/reach_runs.h"

#include <algorithm>

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

ReachRuns::ReachRuns(Saturation* saturation, SingleReach* single_reach,
                     WholeGraph* whole, const AnalysisTuning& tuning)
    : saturation_(*saturation),
      single_reach_(*single_reach),
      whole_(*whole),
      decomposition_(saturation->index().decomposition()),
      index_(saturation->index()) {
  run_limit_ = tuning.saturation_run_limit == AnalysisTuning::kAutomatic
                   ? (std::size_t{1} << 20) + index_.attribute_count()
                   : tuning.saturation_run_limit;
}

bool ReachRuns::reach_is_whole_z() const {
  bool binary = true, narrow = true, single_left = true;
  for (std::size_t c = 0; c < component_count(decomposition_); ++c) {
    const std::size_t size = component_at(decomposition_, c).size();
    binary = binary && size <= 2;
    narrow = narrow && size <= kMaskWordBits;
  }
  const std::uint8_t* left_sizes = index_.adding_left_sizes();
  for (std::size_t k = 0; k < index_.adding_count() && single_left; ++k) {
    single_left = left_sizes[k] <= 1;
  }
  return binary || (single_left && narrow);
}

void ReachRuns::forget_reaches() {
  std::fill(reach_of_.begin(), reach_of_.end(), 0);
  std::fill(rank_.begin(), rank_.end(), kNoAttribute);
  search_.reset(reach_of_.size());
  next_rank_ = 0;
  run_lists_.clear();
  runs_.clear();
  list_seen_.clear();
  runs_spent_ = false;
  whole_.forget();
}

bool ReachRuns::next_successor(AttributeId id, Cursor* frame,
                               AttributeId* next) {
  const IndexRange holders = index_.components_of(id);
  while (frame->k < holders.size()) {
    const std::uint32_t c = holders.first[frame->k];
    const AttributeSet r = component_at(decomposition_, c);
    if (r.size() <= kMaskWordBits) {
      // A narrow component: the names the attribute's own closure holds
      // in it, found once.
      if (frame->m == 0) {
        const std::size_t position = static_cast<std::size_t>(
            std::lower_bound(r.begin(), r.end(), id) - r.begin());
        frame->pending =
            single_reach_.holds(c, position) & ~(MaskWord{1} << position);
        frame->m = 1;
      }
      if (frame->pending != 0) {
        *next = r.first[lowest_bit(frame->pending, 0)];
        frame->pending &= frame->pending - 1;
        return true;
      }
      ++frame->k;
      frame->m = 0;
      continue;
    }
    if (frame->m == 0 && !frame->saturated) {
      // Whether the attribute saturates this component, probed once; a
      // probe that gives up counts as a no, which keeps the reach a part of
      // the true one.
      const std::size_t position = static_cast<std::size_t>(
          std::lower_bound(r.begin(), r.end(), id) - r.begin());
      frame->saturated = saturation_.saturates_in_budget(c, position);
      if (!frame->saturated) {
        ++frame->k;
        continue;
      }
    }
    while (frame->m < r.size()) {
      const AttributeId other = r.first[frame->m++];
      if (other != id) {
        *next = other;
        return true;
      }
    }
    ++frame->k;
    frame->m = 0;
    frame->saturated = false;
  }
  return false;
}

bool ReachRuns::keep_reach(const AttributeId* members, std::size_t count,
                           std::size_t lists_from) {
  // The members, and the runs of every other component they lead to, each
  // taken once.
  // The members take the next ranks, one run of them.
  gathered_.clear();
  next_stamp(&keep_stamp_, {&list_seen_});
  const std::uint32_t stamp = keep_stamp_;
  const AttributeId first_rank = next_rank_;
  for (std::size_t i = 0; i < count; ++i) rank_[members[i]] = next_rank_++;
  gathered_.push_back({first_rank, next_rank_ - 1});
  for (std::size_t k = lists_from; k < led_to_.size(); ++k) {
    const std::uint32_t list = led_to_[k];
    if (list_seen_[list - 1] == stamp) continue;
    list_seen_[list - 1] = stamp;
    const RunList& runs = run_lists_[list - 1];
    gathered_.insert(
        gathered_.end(),
        runs_.begin() + static_cast<std::ptrdiff_t>(runs.offset),
        runs_.begin() + static_cast<std::ptrdiff_t>(runs.offset + runs.count));
  }
  std::sort(gathered_.begin(), gathered_.end(),
            [](const Run& x, const Run& y) { return x.first < y.first; });
  const std::size_t offset = runs_.size();
  for (const Run& run : gathered_) {
    if (runs_.size() > offset && run.first <= runs_.back().last + 1ull) {
      runs_.back().last = std::max(runs_.back().last, run.last);
    } else {
      runs_.push_back(run);
    }
  }
  if (runs_.size() > run_limit_) {
    runs_.resize(offset);
    for (std::size_t i = 0; i < count; ++i) rank_[members[i]] = kNoAttribute;
    next_rank_ = first_rank;
    runs_spent_ = true;
    return false;
  }
  run_lists_.push_back({offset, runs_.size() - offset});
  list_seen_.push_back(0);
  for (std::size_t i = 0; i < count; ++i) {
    reach_of_[members[i]] = static_cast<std::uint32_t>(run_lists_.size());
  }
  return true;
}

inline ReachRuns::Cursor ReachRuns::Walker::begin(AttributeId) {
  return {0, 0, false, runs.led_to_.size(), 0};
}

inline bool ReachRuns::Walker::next(AttributeId id, Cursor* cursor,
                                    AttributeId* to) {
  if (runs.next_successor(id, cursor, to)) return true;
  // The search finishes `id` now: if it is the first of a strongly
  // connected component, finished() comes next and takes this.
  runs.closed_from_ = cursor->lists_from;
  return false;
}

inline void ReachRuns::Walker::met_finished(AttributeId, AttributeId to) {
  // A component already known: its runs join those of the open one.
  runs.led_to_.push_back(runs.reach_of_[to]);
}

inline bool ReachRuns::Walker::finished(AttributeId root,
                                        const AttributeId* members,
                                        std::size_t count) {
  // All of the component's successors outside it are known now: the
  // components its members led to were noted since `root` was entered.
  const std::size_t lists_from = runs.closed_from_;
  if (!runs.keep_reach(members, count, lists_from)) return false;
  // In their place, the one just kept joins the component entered before.
  runs.led_to_.resize(lists_from);
  runs.led_to_.push_back(runs.reach_of_[root]);
  return true;
}

bool ReachRuns::find_reach(AttributeId root) {
  if (reach_of_.empty()) {
    const std::size_t attributes = index_.attribute_count();
    reach_of_.assign(attributes, 0);
    rank_.assign(attributes, kNoAttribute);
    search_.reset(attributes);
  }
  if (reach_of_[root] != 0) return true;
  if (runs_spent_) return false;
  led_to_.clear();
  Walker walker{*this};
  return search_.search(root, walker);
}

bool ReachRuns::reach_holds(AttributeId from, AttributeId target) const {
  // An attribute that no search has finished is in no reach yet.
  const AttributeId id = rank_[target];
  if (id == kNoAttribute) return false;
  const RunList& list = run_lists_[reach_of_[from] - 1];
  auto first = runs_.begin() + static_cast<std::ptrdiff_t>(list.offset);
  auto last = first + static_cast<std::ptrdiff_t>(list.count);
  auto after = std::upper_bound(
      first, last, id,
      [](AttributeId x, const Run& run) { return x < run.first; });
  return after != first && (after - 1)->last >= id;
}

bool ReachRuns::reaches_by_saturation(const Dependency& dependency,
                                      bool* surely_not) {
  if (surely_not != nullptr) *surely_not = false;
  if (run_limit_ == 0) return false;
  if (dependency.right.empty()) return true;
  // Reaches found before every name's closure was known may lack edges of
  // probes that gave up: found again, between two searches.
  if (saturation_.singles_found() && !reaches_exact_) {
    forget_reaches();
    reaches_exact_ = true;
    reach_is_z_ = reach_is_whole_z();
  }
  // The question that spends the runs is answered by one pass over the
  // whole graph; later ones are asked together (reach_together).
  const bool spent_before = runs_spent_;
  auto unknown = [&] {
    if (spent_before || !runs_spent_) return false;
    return whole_.reaches(dependency);
  };
  // The reach of one left name after another, until the right side is all
  // reached: a wide left side whose first names already reach it costs
  // only theirs.
  const AttributeId* from = dependency.left.begin();
  if (from == dependency.left.end() || !find_reach(*from)) {
    return unknown();
  }
  unreached_.clear();
  for (AttributeId id : dependency.right) {
    if (!reach_holds(*from, id)) unreached_.push_back(id);
  }
  while (!unreached_.empty()) {
    if (++from == dependency.left.end()) {
      if (surely_not != nullptr) *surely_not = reaches_exact_ && reach_is_z_;
      return false;
    }
    if (!find_reach(*from)) return unknown();
    const AttributeId source = *from;
    unreached_.erase(std::remove_if(unreached_.begin(), unreached_.end(),
                                    [this, source](AttributeId id) {
                                      return reach_holds(source, id);
                                    }),
                     unreached_.end());
  }
  return true;
}

}  // namespace fdpreserve::internal
