// forms_index.cpp: the uses, givers and heights of one list, and the walks
// from a set that find the dependencies its forms need.
#include "analysis/forms/forms_index.h"

#include <algorithm>
#include <limits>

#include "fdpreserve/stamps.h"
#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

// Fills starts (one more than `names`) and list from the pairs (name,
// dependency) that `each` hands to its callback, in list order.
template <typename Each>
void fill_lists(std::size_t names, Each each,
                std::vector<std::uint32_t>* starts,
                std::vector<std::uint32_t>* list) {
  // Counts go one slot late so that the running sum turns them into starts. For three names and
  // the pairs (0,k0), (2,k0), (2,k1) the counts are 0,1,0,2 and the starts 0,1,1,3, so name 2 owns
  // places 1 and 2. `each` runs twice and must hand out the same pairs both times.
  starts->assign(names + 1, 0);
  each([&](AttributeId a, std::uint32_t) { ++(*starts)[a + 1]; });
  for (std::size_t i = 0; i < names; ++i) (*starts)[i + 1] += (*starts)[i];
  list->resize((*starts)[names]);
  // A moving copy of the starts, so that the starts themselves still mark the runs after filling.
  std::vector<std::uint32_t> next(starts->begin(), starts->end() - 1);
  each([&](AttributeId a, std::uint32_t k) { (*list)[next[a]++] = k; });
}

}  // namespace

// The steps depend on each other: find_heights walks the uses, the tops need the heights, and the
// last sorts need the tops. Only a pointer to the list is kept, so the list must outlive the index
// and stay unchanged.
FormsIndex::FormsIndex(const DependencyList& dependencies)
    : dependencies_(&dependencies) {
  const std::size_t count = dependency_count(dependencies);
  std::size_t names = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const Dependency d = dependency_at(dependencies, k);
    total_size_ += d.left.size() + d.right.size();
    left_sizes_.push_back(static_cast<std::uint32_t>(d.left.size()));
    for (AttributeId a : d.left) names = std::max<std::size_t>(names, a + 1);
    for (AttributeId a : d.right) names = std::max<std::size_t>(names, a + 1);
    if (d.left.empty()) empty_lefts_.push_back(static_cast<std::uint32_t>(k));
  }
  auto lefts = [&](auto take) {
    for (std::size_t k = 0; k < count; ++k) {
      for (AttributeId a : dependency_at(dependencies, k).left) {
        take(a, static_cast<std::uint32_t>(k));
      }
    }
  };
  auto rights = [&](auto take) {
    for (std::size_t k = 0; k < count; ++k) {
      for (AttributeId a : dependency_at(dependencies, k).right) {
        take(a, static_cast<std::uint32_t>(k));
      }
    }
  };
  fill_lists(names, lefts, &use_starts_, &uses_);
  fill_lists(names, rights, &giver_starts_, &givers_);
  heights_.assign(names, 0);
  find_heights();
  left_top_.assign(count, 0);
  right_top_.assign(count, 0);
  for (std::size_t k = 0; k < count; ++k) {
    const Dependency d = dependency_at(dependencies, k);
    for (AttributeId a : d.left) {
      left_top_[k] = std::max(left_top_[k], heights_[a]);
    }
    for (AttributeId a : d.right) {
      // The plus one keeps 0 free for an empty right side, which would otherwise look like one
      // that reaches height 0.
      right_top_[k] = std::max(right_top_[k], heights_[a] + 1);
    }
  }
  for (std::uint32_t k : empty_lefts_) {
    given_top_ = std::max(given_top_, right_top_[k]);
  }
  for (std::size_t a = 0; a < names; ++a) {
    // The walks rely on this order to leave a run early: once one dependency is too low on its
    // right side, or too high on its left in the givers, so are those after it. Ties go by number,
    // which makes the order definite.
    std::sort(
        uses_.begin() + use_starts_[a], uses_.begin() + use_starts_[a + 1],
        [&](std::uint32_t x, std::uint32_t y) {
          return right_top_[x] != right_top_[y] ? right_top_[x] > right_top_[y]
                                                : x < y;
        });
    std::sort(givers_.begin() + giver_starts_[a],
              givers_.begin() + giver_starts_[a + 1],
              [&](std::uint32_t x, std::uint32_t y) {
                return left_top_[x] != left_top_[y]
                           ? left_top_[x] < left_top_[y]
                           : x < y;
              });
  }
}

// The graph's nodes are the names, then the dependencies: a name leads to
// each dependency it is on the left of, a dependency to each name of its
// right side. Parts come out sinks first, so every part a part leads to
// has its height already.
namespace {

// The graph as the search of its parts (part_heights) walks it.
struct Walker {
  const FormsIndex& index;
  std::size_t names;

  std::uint32_t begin(std::uint32_t) { return 0; }
  // Hands out one edge per call, with *cursor counting those already taken from this node. Nodes
  // below `names` are names and node names + k is dependency k: with 5 names, node 7 is dependency
  // 2.
  bool next(std::uint32_t node, std::uint32_t* cursor, std::uint32_t* to) {
    if (node < names) {
      const FormsIndex::Run uses = index.uses(node);
      if (uses.first + *cursor == uses.last) return false;
      *to = static_cast<std::uint32_t>(names + uses.first[(*cursor)++]);
      return true;
    }
    const AttributeSet right =
        dependency_at(index.dependencies(), node - names).right;
    if (*cursor == right.size()) return false;
    *to = right.first[(*cursor)++];
    return true;
  }
};

}  // namespace

// Must run after uses_ is filled and heights_ has its size, since the walker reads both the runs
// and the number of names. Only the leading entries are copied; the rest belong to dependency
// nodes.
void FormsIndex::find_heights() {
  const std::size_t names = heights_.size();
  const std::size_t nodes = names + dependency_count(*dependencies_);
  Walker walker{*this, names};
  const std::vector<std::uint32_t> height =
      part_heights<std::uint32_t>(nodes, walker);
  std::copy(height.begin(), height.begin() + static_cast<std::ptrdiff_t>(names),
            heights_.begin());
}

// Readies the scratch for one set. The relation must be ascending, because its last id is taken as
// the largest, and it may hold ids past the index's own. A new stamp then makes earlier marks
// stale without clearing the arrays.
void FormsWalk::fit(const std::vector<AttributeId>& relation) {
  std::size_t names = index_.names();
  if (!relation.empty()) {
    names = std::max<std::size_t>(names, relation.back() + std::size_t{1});
  }
  if (forward_held_.size() < names) {
    forward_held_.resize(names, 0);
    backward_held_.resize(names, 0);
  }
  const std::size_t count = dependency_count(index_.dependencies());
  // counters_ needs no stamp of its own: a counter is set from left_size when its dependency is
  // first met under the current stamp.
  if (forward_met_.size() < count) {
    forward_met_.assign(count, 0);
    backward_met_.assign(count, 0);
    counters_.assign(count, 0);
  }
  next_stamp(&stamp_,
             {&forward_held_, &backward_held_, &forward_met_, &backward_met_});
}

// Closure by counting: each name enters the queue once and lowers the counter of each dependency
// it is on the left of, and a dependency fires when its counter reaches 0. So none fires twice.
bool FormsWalk::firing(const std::vector<AttributeId>& relation,
                       std::size_t cap, std::vector<AttributeId>* names,
                       std::vector<std::uint32_t>* fired) {
  fit(relation);
  names->clear();
  fired->clear();
  const DependencyList& list = index_.dependencies();
  std::size_t size = 0;
  std::vector<AttributeId> queue;
  auto hold = [&](AttributeId a, bool own) {
    if (forward_held_[a] == stamp_) return;
    forward_held_[a] = stamp_;
    queue.push_back(a);
    // R's own names are queued like the others but not reported, as *names is the closure less R.
    if (!own) names->push_back(a);
  };
  auto fire = [&](std::uint32_t k) {
    const Dependency d = dependency_at(list, k);
    fired->push_back(k);
    size += d.left.size() + d.right.size();
    for (AttributeId b : d.right) hold(b, false);
  };
  for (AttributeId a : relation) hold(a, true);
  // The empty set reaches nothing, but what an empty left side fires from
  // is every part, the empty one too.
  for (std::uint32_t k : index_.empty_lefts()) {
    // The right names are not held here, so the queue stays empty and *names too; the dependency
    // is still reported and its size counted.
    if (relation.empty()) {
      fired->push_back(k);
      size += dependency_at(list, k).right.size();
    } else {
      fire(k);
    }
    // Tested after the addition, so a total equal to cap still passes. With cap 10, sizes 6 and 4
    // go through and one more name fails.
    if (size > cap) return false;
  }
  for (std::size_t head = 0; head < queue.size(); ++head) {
    for (std::uint32_t k : index_.uses(queue[head])) {
      if (forward_met_[k] != stamp_) {
        forward_met_[k] = stamp_;
        counters_[k] = index_.left_size(k);
      }
      if (--counters_[k] != 0) continue;
      fire(k);
      if (size > cap) return false;
    }
  }
  std::sort(names->begin(), names->end());
  std::sort(fired->begin(), fired->end());
  return true;
}

// The search forward: a closure by counting that does not follow names
// below `floor` nor fire dependencies that can add none at or above it.
class FormsWalk::Forward {
 public:
  // For an empty relation floor_ stays at the maximum and nothing is queued, so the first step()
  // reports the end with nothing found.
  Forward(FormsWalk& w, const std::vector<AttributeId>& relation)
      : w_(w), list_(w.index_.dependencies()) {
    floor_ = std::numeric_limits<std::uint32_t>::max();
    for (AttributeId a : relation)
      floor_ = std::min(floor_, w.index_.height(a));
    for (AttributeId a : relation) hold(a);
    // R's names are the first own_ entries of the queue, which lets give() leave them out by
    // position.
    own_ = queue_.size();
    if (!relation.empty()) {
      for (std::uint32_t k : w.index_.empty_lefts()) {
        // right_top is one more than the highest right height, so being above floor_ means that
        // some right name is at or above it.
        if (w.index_.right_top(k) > floor_) fire(k);
      }
    }
  }

  // Walks about `steps` uses; true once done.
  bool step(std::size_t steps) {
    // Resumes where the last call stopped: head_ is the name being followed and at_ the place in
    // its uses.
    while (head_ < queue_.size()) {
      const FormsIndex::Run uses = w_.index_.uses(queue_[head_]);
      const std::uint32_t* u = uses.first + at_;
      for (; u != uses.last && steps != 0; ++u, --steps) {
        const std::uint32_t k = *u;
        // Uses come highest right side first, so the rest of the run can add nothing either. With
        // floor 3 and right tops 5, 4, 3, 2 the walk ends at the third.
        if (w_.index_.right_top(k) <= floor_) {
          u = uses.last;
          break;
        }
        if (w_.forward_met_[k] != w_.stamp_) {
          w_.forward_met_[k] = w_.stamp_;
          w_.counters_[k] = w_.index_.left_size(k);
        }
        if (--w_.counters_[k] == 0) fire(k);
      }
      // Steps ran out inside the run. Uses before at_ have already lowered their counters and must
      // not be walked again.
      if (u != uses.last) {
        at_ = static_cast<std::size_t>(u - uses.first);
        return false;
      }
      at_ = 0;
      ++head_;
      // The budget may end exactly with a run; the search is over only if that was the last queued
      // name.
      if (steps == 0) return head_ == queue_.size();
    }
    return true;
  }

  void give(std::vector<AttributeId>* names,
            std::vector<std::uint32_t>* fired) {
    names->assign(queue_.begin() + static_cast<std::ptrdiff_t>(own_),
                  queue_.end());
    *fired = std::move(fired_);
  }

 private:
  void hold(AttributeId a) {
    if (w_.forward_held_[a] == w_.stamp_) return;
    w_.forward_held_[a] = w_.stamp_;
    queue_.push_back(a);
  }
  void fire(std::uint32_t k) {
    fired_.push_back(k);
    for (AttributeId b : dependency_at(list_, k).right) {
      // Dropping lower names leaves no needed counter short. Heights never rise from a left name
      // to a right one, so a dependency with a left name below the floor has its whole right side
      // below it and is skipped anyway.
      if (w_.index_.height(b) >= floor_) hold(b);
    }
  }

  FormsWalk& w_;
  const DependencyList& list_;
  std::uint32_t floor_;
  std::vector<AttributeId> queue_;
  std::size_t own_ = 0, head_ = 0, at_ = 0;
  std::vector<std::uint32_t> fired_;
};

// The search backward: from each name held, the dependencies that give it
// and can fire from closure(R), their left sides held in turn.
class FormsWalk::Backward {
 public:
  // top_ is one past the highest height closure(R) can reach, taken from R's names and from what
  // empty left sides give.
  Backward(FormsWalk& w, const std::vector<AttributeId>& relation)
      : w_(w), list_(w.index_.dependencies()) {
    top_ = w.index_.given_top();
    for (AttributeId a : relation) {
      top_ = std::max(top_, w.index_.height(a) + 1);
      hold(a);
    }
    own_ = queue_.size();
  }

  bool step(std::size_t steps) {
    while (head_ < queue_.size()) {
      const FormsIndex::Run givers = w_.index_.givers(queue_[head_]);
      const std::uint32_t* g = givers.first + at_;
      for (; g != givers.last && steps != 0; ++g, --steps) {
        const std::uint32_t k = *g;
        // Givers come lowest left side first, so from here on each has a left name too high to be
        // in closure(R).
        if (w_.index_.left_top(k) >= top_) {
          g = givers.last;
          break;
        }
        if (w_.backward_met_[k] == w_.stamp_) continue;
        w_.backward_met_[k] = w_.stamp_;
        // Taken on heights alone, with no check that the left side is reached. The result may hold
        // dependencies that never fire, which does no harm to the closures of R's parts.
        fired_.push_back(k);
        const AttributeSet left = dependency_at(list_, k).left;
        for (AttributeId a : left) hold(a);
        // Holding a left side is charged by its size, cut off at what remains so that the unsigned
        // count cannot wrap.
        steps -= std::min<std::size_t>(steps, left.size());
        if (steps == 0) {
          // Leaving by break skips the loop's own ++g and --steps: g must be moved by hand so as
          // to resume after this giver, and a decrement at 0 would wrap.
          ++g;
          break;
        }
      }
      if (g != givers.last) {
        at_ = static_cast<std::size_t>(g - givers.first);
        return false;
      }
      at_ = 0;
      ++head_;
      if (steps == 0) return head_ == queue_.size();
    }
    return true;
  }

  void give(std::vector<AttributeId>* names,
            std::vector<std::uint32_t>* fired) {
    names->assign(queue_.begin() + static_cast<std::ptrdiff_t>(own_),
                  queue_.end());
    *fired = std::move(fired_);
  }

 private:
  void hold(AttributeId a) {
    if (w_.backward_held_[a] == w_.stamp_) return;
    w_.backward_held_[a] = w_.stamp_;
    queue_.push_back(a);
  }

  FormsWalk& w_;
  const DependencyList& list_;
  std::uint32_t top_;
  std::vector<AttributeId> queue_;
  std::size_t own_ = 0, head_ = 0, at_ = 0;
  std::vector<std::uint32_t> fired_;
};

// Both searches share one stamp from a single fit() but mark separate arrays, and only the forward
// one uses the counters, so they can take turns without disturbing each other.
void FormsWalk::relevant(const std::vector<AttributeId>& relation,
                         std::vector<AttributeId>* names,
                         std::vector<std::uint32_t>* fired, Search only) {
  fit(relation);
  Forward forward(*this, relation);
  Backward backward(*this, relation);
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  if (only == Search::kForward) {
    forward.step(kAll);
    forward.give(names, fired);
  } else if (only == Search::kBackward) {
    backward.step(kAll);
    backward.give(names, fired);
  }
  // Side by side, in rounds that double up to a bound, so that the search
  // that ends first has cost the other about as much as itself.
  for (std::size_t steps = 16; only == Search::kFirstToEnd;
       steps = std::min<std::size_t>(steps * 2, 4096)) {
    // Each round gives both the same number of steps: 16, 32, 64 and so on up to 4096. Forward
    // goes first and wins when both could end in the same round; the other's partial result is
    // dropped. The two may give different lists, either of which serves.
    if (forward.step(steps)) {
      forward.give(names, fired);
      break;
    }
    if (backward.step(steps)) {
      backward.give(names, fired);
      break;
    }
  }
  // The searches give names and dependencies in the order they were met, while callers are
  // promised ascending ones.
  std::sort(names->begin(), names->end());
  std::sort(fired->begin(), fired->end());
}

}  // namespace fdpreserve::internal
