// part_closures.cpp: the closures of every part of a narrow set, smallest
// parts first.
#include "analysis/closure/part_closures.h"

#include <algorithm>

#include "fdpreserve/bit_mask.h"

namespace fdpreserve::internal {

std::vector<Part> part_closures(std::size_t width,
                                const LocalDependencies& dependencies) {
  const std::size_t parts = std::size_t{1} << width;
  const auto all = static_cast<Part>(parts - 1);
  std::vector<Part> inside(parts, 0);
  LocalClosure closer(dependencies);
  Mask set(std::max<std::size_t>(1, mask_words(dependencies.names())));
  for (std::size_t p = 1; p < parts; ++p) {
    const auto x = static_cast<Part>(p);
    Part seed = x;
    bool found = false;
    for (Part rest = x; rest != 0 && !found; rest &= rest - 1) {
      const Part b = rest & (~rest + 1);
      const Part below = inside[x ^ b];
      if ((below & b) != 0) {
        inside[x] = below;  // x lies in the closure of x less b
        found = true;
      }
      seed |= below;
    }
    if (found) continue;
    std::fill(set.begin(), set.end(), 0);
    set[0] = seed;
    closer.close(&set);
    inside[x] = static_cast<Part>(set[0]) & all;
  }
  return inside;
}

}  // namespace fdpreserve::internal
