// projection_exact.cpp: the closure of every part of a narrow relation,
// and the pairs the parts give, smallest parts first.
#include "analysis/textbook/projection_exact.h"

#include <algorithm>
#include <cstdint>

#include "analysis/closure/local_closure.h"
#include "analysis/closure/part_closures.h"
#include "analysis/closure/word_closure.h"
#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

// With A -> B and B -> C over R = {A, B, C}, part A comes first and gives A -> B and A -> C, then
// B gives B -> C. Part AB is skipped, as A alone already reaches everything. An empty R gives no
// pairs.
PairList exact_projection(const std::vector<AttributeId>& relation,
                          const std::vector<AttributeId>& reach,
                          const PairList& cover) {
  const std::size_t width = relation.size();
  // Local numbers: R's names, then the rest of its closure.
  std::vector<AttributeId> ids = relation;
  for (AttributeId id : reach) {
    if (!std::binary_search(relation.begin(), relation.end(), id)) {
      ids.push_back(id);
    }
  }
  // `ids` is two sorted runs, so each is searched apart: R = {3, 7} with reach {1, 3, 5, 7} gives
  // 3, 7, 1, 5, and id 5 gets number 3. An id outside `reach` has no number, and nothing here
  // checks for it.
  auto local = [&](AttributeId id) {
    const auto in_r = std::lower_bound(relation.begin(), relation.end(), id);
    if (in_r != relation.end() && *in_r == id) {
      return static_cast<std::uint32_t>(in_r - relation.begin());
    }
    const auto rest = std::lower_bound(
        ids.begin() + static_cast<std::ptrdiff_t>(width), ids.end(), id);
    return static_cast<std::uint32_t>(rest - ids.begin());
  };
  LocalDependencies local_cover(ids.size());
  for (std::size_t k = 0; k < cover.size(); ++k) {
    for (AttributeId a : cover.left(k)) local_cover.add_left(local(a));
    local_cover.add_right(local(cover.right(k)));
    local_cover.end_dependency();
  }
  local_cover.index_uses();
  const std::vector<Part> inside = part_closures(width, local_cover);

  const std::size_t parts = std::size_t{1} << width;
  WordClosure found;
  PairList out;
  std::vector<AttributeId> left;
  for (std::size_t size = 1; size <= width; ++size) {
    // The parts of `size` names, ascending.
    for (std::size_t p = (std::size_t{1} << size) - 1; p < parts;) {
      const auto x = static_cast<Part>(p);
      const Part closed = inside[x];
      Part below = x;
      for (Part rest = x; rest != 0; rest &= rest - 1) {
        // `rest & (~rest + 1)` is the lowest name still in `rest`, so each turn looks up `x`
        // without one of its names: 110 looks up 100, then 010.
        below |= inside[x ^ (rest & (~rest + 1))];
      }
      // Names in `below` are already reached by the pairs of smaller parts, so this test spares a
      // closure under `found` when `x` adds nothing of its own.
      if ((closed & ~below) != 0) {
        const auto extra = static_cast<Part>(closed & ~found.close(x));
        if (extra != 0) {
          found.add(x, extra);
          left.clear();
          for_each_bit(x, 0, [&](std::size_t i) { left.push_back(ids[i]); });
          for_each_bit(extra, 0, [&](std::size_t i) {
            out.add(view_of(left), ids[i], 0);
          });
        }
      }
      p = next_of_as_many_bits(p);
    }
  }
  return out;
}

}  // namespace fdpreserve::internal
