// outermost_sets.cpp: the sets of a family inside no other, by the sets
// that hold each name.
#include "analysis/design/outermost_sets.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace fdpreserve::internal {

std::vector<std::size_t> outermost_sets(
    const std::vector<std::vector<AttributeId>>& sets) {
  const std::size_t count = sets.size();
  // The sets that hold each name, by a dense number of the name.
  std::unordered_map<AttributeId, std::uint32_t> number;
  std::vector<std::vector<std::uint32_t>> holders;
  for (std::size_t s = 0; s < count; ++s) {
    for (AttributeId a : sets[s]) {
      auto [it, added] =
          number.emplace(a, static_cast<std::uint32_t>(holders.size()));
      if (added) holders.emplace_back();
      holders[it->second].push_back(static_cast<std::uint32_t>(s));
    }
  }
  // Larger sets first, so that a set is held by one already decided; of
  // equal size, the first first.
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) {
                     return sets[a].size() > sets[b].size();
                   });
  std::vector<std::size_t> kept_in(count);
  std::vector<char> kept(count, 0);
  for (std::size_t s : order) {
    kept_in[s] = s;
    const std::vector<AttributeId>& set = sets[s];
    if (set.empty()) {
      // Inside any other; kept only when it is the first of all and
      // alone.
      for (std::size_t t : order) {
        if (kept[t] != 0) {
          kept_in[s] = t;
          break;
        }
      }
      if (kept_in[s] == s) kept[s] = 1;
      continue;
    }
    const std::vector<std::uint32_t>* rarest = nullptr;
    for (AttributeId a : set) {
      const std::vector<std::uint32_t>& h = holders[number[a]];
      if (rarest == nullptr || h.size() < rarest->size()) rarest = &h;
    }
    for (std::uint32_t t : *rarest) {
      if (t == s || kept[t] == 0) continue;
      const std::vector<AttributeId>& other = sets[t];
      if (std::includes(other.begin(), other.end(), set.begin(), set.end())) {
        kept_in[s] = t;
        break;
      }
    }
    if (kept_in[s] == s) kept[s] = 1;
  }
  return kept_in;
}

}  // namespace fdpreserve::internal
