// pair_closures.cpp: a list of pairs as locally numbered dependencies,
// with the givers and the heights of its names.
#include "analysis/textbook/pair_closures.h"

#include <algorithm>

#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

constexpr std::uint32_t kNoPart = 0xFFFFFFFFu;

// The graph of the pairs for the search of its strong parts, each part's
// height taken as it finishes: every part it leads to has finished then.
struct HeightWalker {
  const std::vector<std::uint32_t>& starts;
  const std::vector<std::uint32_t>& to;
  std::vector<std::uint32_t>* heights;
  std::vector<std::uint32_t> part;
  std::uint32_t parts = 0;

  std::uint32_t begin(std::uint32_t node) { return starts[node]; }
  bool next(std::uint32_t node, std::uint32_t* cursor, std::uint32_t* next) {
    if (*cursor == starts[node + 1]) return false;
    *next = to[(*cursor)++];
    return true;
  }
  void met_finished(std::uint32_t, std::uint32_t) {}
  bool finished(std::uint32_t, const std::uint32_t* members,
                std::size_t count) {
    const std::uint32_t p = parts++;
    for (std::size_t i = 0; i < count; ++i) part[members[i]] = p;
    std::uint32_t height = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t m = members[i];
      for (std::uint32_t e = starts[m]; e < starts[m + 1]; ++e) {
        if (part[to[e]] != p) height = std::max(height, (*heights)[to[e]] + 1);
      }
    }
    for (std::size_t i = 0; i < count; ++i) (*heights)[members[i]] = height;
    return true;
  }
};

}  // namespace

std::vector<std::uint32_t> pair_heights(const PairList& pairs,
                                        AttributeId fresh) {
  const std::size_t nodes = std::size_t{fresh} + 1;
  std::vector<std::uint32_t> starts(nodes + 1, 0), to;
  auto each_edge = [&](auto&& edge) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (pairs.left(k).size() == 0) edge(fresh, pairs.right(k));
      for (AttributeId a : pairs.left(k)) edge(a, pairs.right(k));
    }
  };
  each_edge([&](AttributeId from, AttributeId) { ++starts[from + 1]; });
  for (std::size_t i = 0; i < nodes; ++i) starts[i + 1] += starts[i];
  to.resize(starts[nodes]);
  std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
  each_edge([&](AttributeId from, AttributeId right) {
    to[next[from]++] = right;
  });
  std::vector<std::uint32_t> heights(nodes, 0);
  HeightWalker walker{starts, to, &heights, {}, 0};
  walker.part.assign(nodes, kNoPart);
  StrongComponents<std::uint32_t> search(nodes);
  search.search_all(walker);
  return heights;
}

PairClosures::PairClosures(const PairList& pairs, AttributeId fresh)
    : fresh_(fresh),
      local_(std::size_t{fresh} + 1),
      closer_(local_),
      heights_(pair_heights(pairs, fresh)) {
  giver_starts_.assign(std::size_t{fresh} + 2, 0);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (AttributeId a : pairs.left(k)) local_.add_left(a);
    local_.add_right(pairs.right(k));
    local_.end_dependency();
    ++giver_starts_[pairs.right(k) + 1];
  }
  local_.index_uses();
  off_.assign(pairs.size(), 0);
  for (std::size_t a = 0; a + 1 < giver_starts_.size(); ++a) {
    giver_starts_[a + 1] += giver_starts_[a];
  }
  givers_.resize(pairs.size());
  std::vector<std::uint32_t> next(giver_starts_.begin(),
                                  giver_starts_.end() - 1);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    givers_[next[pairs.right(k)]++] = static_cast<std::uint32_t>(k);
  }
}

bool PairClosures::given_by_some(AttributeId a) const {
  for (std::uint32_t g = giver_starts_[a]; g < giver_starts_[a + 1]; ++g) {
    if (off_[givers_[g]] == 0) return true;
  }
  return false;
}

bool PairClosures::give(AttributeSet left, AttributeSet names) {
  for (AttributeId a : names) {
    if (!given_by_some(a) && !std::binary_search(left.begin(), left.end(), a)) {
      return false;
    }
  }
  seed_.assign(left.begin(), left.end());
  if (seed_.empty()) seed_.push_back(fresh_);
  names_.assign(names.begin(), names.end());
  return closer_.reaches(seed_, names_, off_, &heights_);
}

const std::vector<std::uint32_t>& PairClosures::closure_of(AttributeId a) {
  // No pair gives the fresh id: asked for it, the closure takes all.
  seed_.assign(1, a);
  names_.assign(1, fresh_);
  closer_.reaches(seed_, names_, off_);
  return closer_.reached();
}

}  // namespace fdpreserve::internal
