// oddities.cpp: the oddities: names empty or odd, sides empty, lines
// duplicated, and lines empty by the million.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// Small schemas with every kind of oddity: empty names and sides,
// duplicates, unused names, no components at all.
std::string small_input(Rng& rng) {
  static const std::vector<std::string> kAll = {"A", "B", "C", "D", "E",
                                                "F", "G", "",  " ", "\xFF"};
  std::vector<std::string> pool(kAll.begin(),
                                kAll.begin() + pick(rng, 1, kAll.size()));
  std::string text;
  std::size_t components = pick(rng, 0, 5);
  for (std::size_t i = 0; i < components; ++i) {
    text += component_line(some(rng, pool, 1, 4)) + "\n";
  }
  text += "\n";
  std::vector<std::string> lines;
  std::size_t deps = pick(rng, 0, 10);
  for (std::size_t i = 0; i < deps; ++i) {
    if (!lines.empty() && pick(rng, 0, 5) == 0) {
      lines.push_back(lines[pick(rng, 0, lines.size() - 1)]);
    } else {
      lines.push_back(join(some(rng, pool, 0, 3)) + "->" +
                      join(some(rng, pool, 0, 2)));
    }
  }
  for (const std::string& line : lines) text += line + "\n";
  if (!lines.empty() && pick(rng, 0, 3) == 0) text.pop_back();
  return text;
}

}  // namespace random_inputs

std::string empty_lines_workload(long n) {
  std::string out = "A\n\n";
  out.append(static_cast<std::size_t>(n), '\n');
  return out;
}

}  // namespace fdpreserve::internal
