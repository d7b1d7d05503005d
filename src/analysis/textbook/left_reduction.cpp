// left_reduction.cpp: left sides cut name by name, the pairs of one left
// side together.
#include "analysis/textbook/left_reduction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "analysis/textbook/set_table.h"

namespace fdpreserve::internal {

namespace {

AttributeSet view(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

// The pairs of one left side X still cut to the same remainder `left`,
// the names of X from `next` on yet to be tried.
struct Branch {
  std::vector<AttributeId> left;
  std::size_t next = 0;
  std::vector<std::uint32_t> members;
};

}  // namespace

PairList reduced_lefts(const PairList& pairs, ListClosures* closures,
                       bool to_empty) {
  // The pairs of each left side.
  const SetGroups lefts =
      group_by_set(pairs.size(), [&](std::size_t k) { return pairs.left(k); });
  const std::vector<std::uint32_t>& starts = lefts.starts;
  const std::vector<std::uint32_t>& members = lefts.members;

  SetTable cut;
  std::vector<std::uint32_t> cut_of(pairs.size());
  std::vector<Branch> branches;
  std::vector<AttributeId> rest, names;
  std::vector<char> in;
  std::vector<std::uint32_t> yes, no;
  for (std::uint32_t g = 0; g < lefts.sets.size(); ++g) {
    const std::vector<AttributeId> x = ids_of(lefts.sets.at(g));
    branches.push_back(
        {x, 0, {members.begin() + starts[g], members.begin() + starts[g + 1]}});
    while (!branches.empty()) {
      Branch branch = std::move(branches.back());
      branches.pop_back();
      while (branch.next < x.size()) {
        const AttributeId b = x[branch.next++];
        rest.clear();
        for (AttributeId a : branch.left) {
          if (a != b) rest.push_back(a);
        }
        if (rest.empty() && !to_empty) continue;
        names.clear();
        for (std::uint32_t m : branch.members) names.push_back(pairs.right(m));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        closures->reach(view(rest), view(names), &in);
        yes.clear();
        no.clear();
        for (std::uint32_t m : branch.members) {
          const auto at =
              std::lower_bound(names.begin(), names.end(), pairs.right(m));
          (in[static_cast<std::size_t>(at - names.begin())] ? yes : no)
              .push_back(m);
        }
        if (yes.empty()) continue;
        if (!no.empty()) {
          branches.push_back({rest, branch.next, yes});
          branch.members = no;
          continue;
        }
        branch.left = rest;
      }
      const std::uint32_t n = cut.intern(view(branch.left));
      for (std::uint32_t m : branch.members) cut_of[m] = n;
    }
  }
  PairList out;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    out.add(cut.at(cut_of[k]), pairs.right(k), pairs.source(k));
  }
  return out;
}

}  // namespace fdpreserve::internal
