// hubs.cpp: hubs and stars: names held by many components.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// Hubs: a name or two held by many components beside names of their own
// (the star A,B_j,X_j among them), with dependencies from the hubs and
// among the other names, so that each hub is asked alone in component
// after component.
std::string hub_input(Rng& rng) {
  const std::vector<std::string> hubs = {"H", "G"};
  const std::size_t k = pick(rng, 5, 14);
  auto own = [](const char* prefix, std::size_t j) {
    return prefix + std::to_string(j);
  };
  std::string text;
  for (std::size_t j = 0; j < k; ++j) {
    std::vector<std::string> part = {hubs[pick(rng, 0, 3) == 0 ? 1 : 0],
                                     own("B", j)};
    if (pick(rng, 0, 2)) part.push_back(own("X", j));
    if (pick(rng, 0, 4) == 0) part.push_back(own("B", pick(rng, 0, k - 1)));
    text += join(part) + "\n";
  }
  text += "\n";
  std::vector<std::string> lines;
  for (std::size_t j = 0; j < k; ++j) {
    if (pick(rng, 0, 5))
      lines.push_back(hubs[pick(rng, 0, 1)] + "->" + own("B", j));
    if (pick(rng, 0, 6) == 0) {
      lines.push_back(own("B", j) + "->" + own("X", pick(rng, 0, k - 1)));
    }
  }
  std::string all_b = "H->";
  for (std::size_t j = 0; j < k; ++j) all_b += (j ? "," : "") + own("B", j);
  lines.push_back(all_b);
  lines.push_back("G->H");
  lines.push_back(own("B", pick(rng, 0, k - 1)) + "->G");
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

std::string star_workload(int k) {
  std::string out;
  for (int i = 0; i < k; ++i) out += "h,x" + std::to_string(i) + "\n";
  out += "\n";
  for (int i = 0; i < k; ++i) out += "h->x" + std::to_string(i) + "\n";
  return out;
}

std::string hub_workload(int m) {
  std::string out;
  for (int j = 0; j < m; ++j) {
    out += "A,B" + std::to_string(j) + ",X" + std::to_string(j) + "\n";
  }
  out += "\n";
  for (int j = 0; j < m; ++j) out += "A->B" + std::to_string(j) + "\n";
  out += "A->";
  for (int j = 0; j < m; ++j) out += (j ? ",B" : "B") + std::to_string(j);
  out += "\n";
  return out;
}

}  // namespace fdpreserve::internal
