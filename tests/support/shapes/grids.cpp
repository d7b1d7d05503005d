// grids.cpp: grids of names, each determining its neighbours above and to the
// left.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// A grid of names g<r>_<c>, each in a component with its neighbour above
// and with its neighbour to the left, determining both, and now and then a
// name of its lower-left rectangle or a name past it; a few of those lines
// dropped. Many reaches through saturating names, all overlapping.
std::string grid_input(Rng& rng) {
  const std::size_t rows = pick(rng, 2, 4);
  const std::size_t columns = pick(rng, 2, 5);
  auto name = [](std::size_t r, std::size_t c) {
    return "g" + std::to_string(r) + "_" + std::to_string(c);
  };
  std::string text;
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < rows; ++r) {
    for (std::size_t c = 0; c < columns; ++c) {
      if (r > 0 && pick(rng, 0, 9) != 0) {
        text += name(r, c) + "," + name(r - 1, c) + "\n";
        if (pick(rng, 0, 9) != 0)
          lines.push_back(name(r, c) + "->" + name(r - 1, c));
      }
      if (c > 0 && pick(rng, 0, 9) != 0) {
        text += name(r, c) + "," + name(r, c - 1) + "\n";
        if (pick(rng, 0, 9) != 0)
          lines.push_back(name(r, c) + "->" + name(r, c - 1));
      }
      if (pick(rng, 0, 2) == 0) {
        const bool past = pick(rng, 0, 5) == 0;
        lines.push_back(
            name(r, c) + "->" +
            name(past ? pick(rng, 0, rows - 1) : pick(rng, 0, r),
                 past ? pick(rng, 0, columns - 1) : pick(rng, 0, c)));
      }
    }
  }
  text += "\n";
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

std::string grid_workload(int n, unsigned long seed) {
  Rng rng(seed);
  auto name = [](int r, int c) {
    return "g" + std::to_string(r) + "_" + std::to_string(c);
  };
  std::string head;
  std::string tail;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      if (r > 0) {
        head += name(r, c) + "," + name(r - 1, c) + "\n";
        tail += name(r, c) + "->" + name(r - 1, c) + "\n";
      }
      if (c > 0) {
        head += name(r, c) + "," + name(r, c - 1) + "\n";
        tail += name(r, c) + "->" + name(r, c - 1) + "\n";
      }
      if (r > 0 || c > 0) {
        tail += name(r, c) + "->" +
                name(pick_int(rng, 0, r), pick_int(rng, 0, c)) + "\n";
      }
    }
  }
  return head + "\n" + tail;
}

}  // namespace fdpreserve::internal
