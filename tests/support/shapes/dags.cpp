// dags.cpp: DAGs and trees of components, with dependencies along their paths.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// A DAG of components v_i,v_j (j below i) with v_i->v_j, and dependencies
// along paths or against them, some with two names on the left, so that
// the single names' closures run up and down the list through cycles of
// single names and through cycles a wider left side closes.
std::string dag_input(Rng& rng) {
  const std::size_t n = pick(rng, 3, 16);
  auto name = [](std::size_t i) { return "v" + std::to_string(i); };
  std::string text;
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t e = pick(rng, 1, 2); e > 0; --e) {
      const std::size_t j = pick(rng, i > 4 ? i - 4 : 0, i - 1);
      text += name(i) + "," + name(j) + "\n";
      if (pick(rng, 0, 5) != 0) lines.push_back(name(i) + "->" + name(j));
    }
  }
  text += "\n";
  for (std::size_t q = pick(rng, 1, 8); q > 0; --q) {
    const std::size_t a = pick(rng, 0, n - 1), b = pick(rng, 0, n - 1);
    std::string left = name(a);
    if (pick(rng, 0, 3) == 0) left += "," + name(pick(rng, 0, n - 1));
    lines.push_back(left + "->" + name(b));
  }
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

std::string dag_workload(int n, int queries, unsigned long seed,
                         int reversed_percent) {
  Rng rng(seed);
  auto name = [](int i) { return "v" + std::to_string(i); };
  std::vector<std::vector<int>> below(static_cast<std::size_t>(n));
  std::string head;
  std::string tail;
  for (int i = 1; i < n; ++i) {
    for (int e = 0; e < 3; ++e) {
      const int j = pick_int(rng, std::max(0, i - 50), i - 1);
      below[static_cast<std::size_t>(i)].push_back(j);
      head += name(i) + "," + name(j) + "\n";
      tail += name(i) + "->" + name(j) + "\n";
    }
  }
  for (int q = 0; q < queries; ++q) {
    int at = pick_int(rng, 1, n - 1);
    const int from = at;
    for (int steps = pick_int(rng, 1, 200); steps > 0 && at > 0; --steps) {
      const auto& next = below[static_cast<std::size_t>(at)];
      at = next[static_cast<std::size_t>(pick_int(rng, 0, 2))];
    }
    if (reversed_percent > 0 && pick_int(rng, 0, 99) < reversed_percent) {
      tail += name(at) + "->" + name(from) + "\n";  // against the path: lost
    } else {
      tail += name(from) + "->" + name(at) + "\n";
    }
  }
  return head + "\n" + tail;
}

std::string tree_workload(int n, unsigned long seed) {
  Rng rng(seed);
  auto name = [](int i) { return "t" + std::to_string(i); };
  std::string out;
  for (int i = 1; i < n; ++i) out += name((i - 1) / 2) + "," + name(i) + "\n";
  out += "\n";
  for (int i = 1; i < n; ++i) {
    out += name((i - 1) / 2) + "->" + name(i) + "\n";
  }
  for (int q = 0; q < n / 2; ++q) {
    const int below = pick_int(rng, 0, n - 1);
    int above = below;
    for (int up = pick_int(rng, 0, 3); up > 0 && above > 0; --up) {
      above = (above - 1) / 2;
    }
    out += name(above) + "->" + name(below) + "\n";
  }
  return out;
}

}  // namespace fdpreserve::internal
