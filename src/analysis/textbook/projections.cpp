// projections.cpp: the door's projections of many relations at once, on
// one index of the list and one minimal cover of it: each relation takes
// from that cover the pairs that can put one of its names in the closure
// of a part of it (see projection_parts.h), found by walking back from its
// names and closing it under what was found, so that a relation costs
// what leads to it, not the list nor all it reaches.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/textbook/cover.h"
#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/projection_parts.h"
#include "fdpreserve/stamps.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

namespace {

// A cover with, for each name, the pairs that give it.
class CoverCones {
 public:
  CoverCones(const PairList& cover, AttributeId fresh)
      : cover_(cover),
        givers_(index_by_right(cover.size(), std::size_t{fresh} + 1,
                               [&](std::size_t k) { return cover.right(k); })),
        seen_(std::size_t{fresh} + 1, 0) {}

  // The pairs of the cover that fire toward a name of `relation` (sorted
  // ids, not empty) in the closure of a part of it: back from its names,
  // the pairs that give them, the pairs that give their left names and so
  // on, are all that can lead to them; of those, the ones whose left sides
  // the relation reaches through them. In the cover's order; *reach is
  // what they reach from the relation, the relation's names among it.
  PairList cone(const std::vector<AttributeId>& relation,
                std::vector<AttributeId>* reach) {
    next_stamp(&stamp_, {&seen_});
    queue_.clear();
    picked_.clear();
    for (AttributeId a : relation) see(a);
    for (std::size_t head = 0; head < queue_.size(); ++head) {
      const AttributeId a = queue_[head];
      // Each pair gives one name, so it is met once.
      for (std::uint32_t g = givers_.starts[a]; g < givers_.starts[a + 1];
           ++g) {
        const std::uint32_t k = givers_.pairs[g];
        picked_.push_back(k);
        for (AttributeId b : cover_.left(k)) see(b);
      }
    }
    close_picked(relation, reach);
    PairList out;
    for (std::uint32_t k : fired_) {
      out.add(cover_.left(k), cover_.right(k), cover_.source(k));
    }
    return out;
  }

 private:
  void see(AttributeId a) {
    if (seen_[a] == stamp_) return;
    seen_[a] = stamp_;
    queue_.push_back(a);
  }

  // The closure of `relation` under the picked pairs, by counting: what it
  // reaches in *reach (sorted), the pairs that fired in fired_ (sorted).
  // Its own loop rather than a PairClosures: numbering the picked pairs
  // anew and indexing them for questions cost three times as much here,
  // where each of thousands of components is closed once.
  void close_picked(const std::vector<AttributeId>& relation,
                    std::vector<AttributeId>* reach) {
    std::sort(picked_.begin(), picked_.end());
    // The picked pairs each left name of theirs is on, and their counters.
    uses_.clear();
    counters_.assign(picked_.size(), 0);
    for (std::uint32_t p = 0; p < picked_.size(); ++p) {
      const AttributeSet left = cover_.left(picked_[p]);
      counters_[p] = static_cast<std::uint32_t>(left.size());
      for (AttributeId b : left) uses_.push_back({b, p});
    }
    std::sort(uses_.begin(), uses_.end());
    next_stamp(&stamp_, {&seen_});
    reach->clear();
    fired_.clear();
    auto hold = [&](AttributeId a) {
      if (seen_[a] == stamp_) return;
      seen_[a] = stamp_;
      reach->push_back(a);
    };
    for (AttributeId a : relation) hold(a);
    for (std::uint32_t p = 0; p < picked_.size(); ++p) {
      if (counters_[p] == 0) {  // an empty left side fires for any set
        fired_.push_back(picked_[p]);
        hold(cover_.right(picked_[p]));
      }
    }
    for (std::size_t head = 0; head < reach->size(); ++head) {
      const AttributeId a = (*reach)[head];
      auto at = std::lower_bound(uses_.begin(), uses_.end(),
                                 std::pair<AttributeId, std::uint32_t>{a, 0});
      for (; at != uses_.end() && at->first == a; ++at) {
        if (--counters_[at->second] != 0) continue;
        fired_.push_back(picked_[at->second]);
        hold(cover_.right(picked_[at->second]));
      }
    }
    std::sort(reach->begin(), reach->end());
    std::sort(fired_.begin(), fired_.end());
  }

  const PairList& cover_;
  RightIndex givers_;
  std::uint32_t stamp_ = 0;
  std::vector<std::uint32_t> seen_;
  std::vector<AttributeId> queue_;
  std::vector<std::uint32_t> picked_, fired_, counters_;
  std::vector<std::pair<AttributeId, std::uint32_t>> uses_;
};

}  // namespace

}  // namespace fdpreserve::internal

namespace fdpreserve {

using internal::CoverCones;
using internal::ListClosures;
using internal::minimal_cover_pairs;
using internal::PairList;
using internal::projection_under;
using internal::sorted_relation;

std::vector<Projection> projections(
    const std::vector<std::vector<AttributeId>>& relations,
    const DependencyList& dependencies, const ProjectionLimits& limits) {
  std::vector<Projection> result(relations.size());
  std::vector<std::vector<AttributeId>> rs(relations.size());
  std::size_t names = 0;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    rs[i] = sorted_relation(relations[i]);
    if (!rs[i].empty()) {
      names = std::max(names, std::size_t{rs[i].back()} + 1);
    }
  }
  ListClosures closures(dependencies, names);
  const PairList cover = minimal_cover_pairs(dependencies, nullptr, &closures);
  CoverCones cones(cover, closures.fresh());
  std::vector<AttributeId> reach;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].empty()) continue;
    const PairList cone = cones.cone(rs[i], &reach);
    result[i] = projection_under(rs[i], reach, cone, &closures, limits);
  }
  return result;
}

Projection projection(const std::vector<AttributeId>& relation,
                      const DependencyList& dependencies,
                      const ProjectionLimits& limits) {
  return projections({relation}, dependencies, limits)[0];
}

}  // namespace fdpreserve
