// pair_closures.cpp: a list of pairs as locally numbered dependencies,
// with the givers and the heights of its names.
#include "analysis/textbook/pair_closures.h"

#include <algorithm>

#include "fdpreserve/strong_components.h"

namespace fdpreserve::internal {

namespace {

// A graph, the successors of node u to[starts[u], starts[u + 1]), as the
// search of its strong parts walks it.
struct ListedGraph {
  const std::vector<std::uint32_t>& starts;
  const std::vector<std::uint32_t>& to;

  std::uint32_t begin(std::uint32_t node) { return starts[node]; }
  bool next(std::uint32_t node, std::uint32_t* cursor, std::uint32_t* next) {
    if (*cursor == starts[node + 1]) return false;
    *next = to[(*cursor)++];
    return true;
  }
};

// The heights of the nodes of that graph (see part_heights).
std::vector<std::uint32_t> graph_heights(
    const std::vector<std::uint32_t>& starts,
    const std::vector<std::uint32_t>& to) {
  ListedGraph graph{starts, to};
  return part_heights<std::uint32_t>(starts.size() - 1, graph);
}

}  // namespace

PairClosures::PairClosures(const PairList& pairs, AttributeId fresh)
    : closer_(local_) {
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (AttributeId a : pairs.left(k)) ids_.push_back(a);
    ids_.push_back(pairs.right(k));
  }
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  fresh_ = static_cast<std::uint32_t>(ids_.size());
  other_ = fresh_ + 1;
  ids_.push_back(fresh);
  const std::size_t names = std::size_t{other_} + 1;
  local_ = LocalDependencies(names);
  // The pairs in local numbers, the left sides back to back, and the graph
  // of the pairs: an edge from each left name (the fresh one for an empty
  // left side) to the right name.
  std::vector<std::uint32_t> lefts, rights;
  std::vector<std::uint32_t> starts(names + 1, 0), to;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (AttributeId a : pairs.left(k)) {
      lefts.push_back(local(a));
      local_.add_left(lefts.back());
      ++starts[lefts.back() + 1];
    }
    if (pairs.left(k).size() == 0) ++starts[fresh_ + 1];
    rights.push_back(local(pairs.right(k)));
    local_.add_right(rights.back());
    local_.end_dependency();
  }
  local_.index_uses();
  off_.assign(pairs.size(), 0);
  givers_ = index_by_right(pairs.size(), names,
                           [&](std::size_t k) { return rights[k]; });
  for (std::size_t a = 0; a < names; ++a) starts[a + 1] += starts[a];
  to.resize(starts[names]);
  std::vector<std::uint32_t> edge(starts.begin(), starts.end() - 1);
  const std::uint32_t* left = lefts.data();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const std::size_t size = pairs.left(k).size();
    for (std::size_t i = 0; i < size; ++i) to[edge[*left++]++] = rights[k];
    if (size == 0) to[edge[fresh_]++] = rights[k];
  }
  heights_ = graph_heights(starts, to);
}

std::uint32_t PairClosures::local(AttributeId id) const {
  const auto end = ids_.end() - 1;  // the fresh id is asked for by name
  const auto at = std::lower_bound(ids_.begin(), end, id);
  return at != end && *at == id ? static_cast<std::uint32_t>(at - ids_.begin())
                                : other_;
}

bool PairClosures::given_by_some(std::uint32_t a) const {
  for (std::uint32_t g = givers_.starts[a]; g < givers_.starts[a + 1]; ++g) {
    if (off_[givers_.pairs[g]] == 0) return true;
  }
  return false;
}

bool PairClosures::give(AttributeSet left, AttributeSet names) {
  names_.clear();
  for (AttributeId a : names) {
    if (std::binary_search(left.begin(), left.end(), a)) continue;
    const std::uint32_t n = local(a);
    if (n == other_ || !given_by_some(n)) return false;
    names_.push_back(n);
  }
  if (names_.empty()) return true;
  seed_.clear();
  for (AttributeId a : left) seed_.push_back(local(a));
  if (seed_.empty()) seed_.push_back(fresh_);
  return closer_.reaches(seed_, names_, off_, &heights_);
}

const std::vector<AttributeId>& PairClosures::closure_of(AttributeId a) {
  closed_.assign(1, a);
  const std::uint32_t n = local(a);
  if (n == other_) return closed_;
  // No pair gives the fresh id: asked for it, the closure takes all.
  seed_.assign(1, n);
  names_.assign(1, fresh_);
  closer_.reaches(seed_, names_, off_);
  for (std::uint32_t b : closer_.reached()) {
    if (b != n) closed_.push_back(ids_[b]);
  }
  return closed_;
}

}  // namespace fdpreserve::internal
