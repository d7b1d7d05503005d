// near.cpp: components and dependencies of names drawn near one another.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// Many components of names drawn near one another, and dependencies of
// one to three names on the left drawn near one another too, so that the
// chase's tableau has more rows than a word of bits and its symbols grow
// into classes of every size.
std::string near_input(Rng& rng) {
  const std::size_t names = pick(rng, 4, 40);
  const std::size_t rows = pick(rng, 2, 100);
  auto near = [&](std::size_t count, std::size_t centre) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t id = std::min(names - 1, centre + pick(rng, 0, 4));
      out.push_back("n" + std::to_string(id));
    }
    return out;
  };
  std::string text;
  for (std::size_t r = 0; r < rows; ++r) {
    text += component_line(near(pick(rng, 1, 4), r * names / rows)) + "\n";
  }
  text += "\n";
  for (std::size_t d = pick(rng, 1, 3 * names); d > 0; --d) {
    const std::size_t centre = pick(rng, 0, names - 1);
    text += join(near(pick(rng, 1, 3), centre)) + "->" +
            join(near(pick(rng, 1, 2), centre)) + "\n";
  }
  return text;
}

}  // namespace random_inputs

std::string near_components_workload(int components, int names,
                                     long dependencies, unsigned long seed) {
  Rng rng(seed);
  // Names drawn within a window around a centre, so that components and
  // dependencies overlap their neighbours.
  auto near = [&](int count, int centre) {
    std::vector<int> ids;
    while (static_cast<int>(ids.size()) < count) {
      const int id = std::clamp(centre + pick_int(rng, -4, 4), 0, names - 1);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
  };
  std::string out;
  for (int i = 0; i < components; ++i) {
    out += join_ids(near(5, static_cast<int>(static_cast<long>(i) * names /
                                             components)),
                    "n") +
           "\n";
  }
  out += "\n";
  for (long d = 0; d < dependencies; ++d) {
    const int centre = pick_int(rng, 0, names - 1);
    const int left = pick_int(rng, 1, 3);
    const std::vector<int> ids = near(left + pick_int(rng, 1, 2), centre);
    out += join_ids(std::vector<int>(ids.begin(), ids.begin() + left), "n") +
           "->" +
           join_ids(std::vector<int>(ids.begin() + left, ids.end()), "n") +
           "\n";
  }
  return out;
}

}  // namespace fdpreserve::internal
