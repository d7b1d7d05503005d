// needed_steps.cpp: the steps a derivation keeps, found going back.
#include "analysis/preservation/needed_steps.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace fdpreserve::internal {

// Records which step added each name, marks the steps the goal rests on, then copies the marked
// ones out in their old order. A trace of zero or one step skips the marking and is kept whole. A
// right-side name that is neither on the left nor added by a step means the goal was missed, and
// then every step is kept.
std::vector<DerivationStep> needed_steps(const Decomposition& decomposition,
                                         const Dependency& d,
                                         const TracedSteps& traced,
                                         std::vector<std::uint32_t>* added_by,
                                         std::vector<char>* kept) {
  const std::size_t n = traced.size();
  auto adds_of = [&traced](std::size_t i) {
    return std::make_pair(
        traced.adds.begin() + static_cast<std::ptrdiff_t>(traced.starts[i]),
        traced.adds.begin() +
            static_cast<std::ptrdiff_t>(traced.starts[i + 1]));
  };
  kept->assign(n, n < 2 ? 1 : 0);
  if (n >= 2) {
    // added_by[a] is one more than the step that added a, or 0.
    std::vector<std::uint32_t>& by = *added_by;
    for (std::size_t i = 0; i < n; ++i) {
      for (auto [a, end] = adds_of(i); a != end; ++a) {
        by[*a] = static_cast<std::uint32_t>(i + 1);
      }
    }
    auto on_left = [&d](AttributeId a) {
      return std::binary_search(d.left.begin(), d.left.end(), a);
    };
    bool lost = false;
    for (AttributeId a : d.right) {
      if (on_left(a)) continue;
      if (by[a] == 0) {
        lost = true;
        break;
      }
      (*kept)[by[a] - 1] = 1;
    }
    // Marks made here fall only on steps before i, so one downward pass settles them all. With
    // left A, right D and steps adding B, C, then D in component {B, D}, D keeps step 2, B keeps
    // step 0, and step 1 goes.
    for (std::size_t i = n; i-- > 0 && !lost;) {
      if (!(*kept)[i]) continue;
      for (AttributeId a : component_at(decomposition, traced.components[i])) {
        if (by[a] != 0 && by[a] - 1 < i) (*kept)[by[a] - 1] = 1;
      }
    }
    // Zeroes only the entries this trace set, on the lost path too.
    for (AttributeId a : traced.adds) by[a] = 0;
    if (lost) kept->assign(n, 1);
  }
  std::vector<DerivationStep> steps;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(*kept)[i]) continue;
    auto [first, last] = adds_of(i);
    steps.push_back(
        {traced.components[i], std::vector<AttributeId>(first, last)});
  }
  return steps;
}

}  // namespace fdpreserve::internal
