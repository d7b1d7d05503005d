// chains.cpp: chains of components, walked forward, back and by far jumps.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// A chain of two-attribute components with its links in random order,
// now and then one link missing or one extra component.
std::string chain_input(Rng& rng) {
  std::size_t k = pick(rng, 1, 12);
  auto name = [](std::size_t i) { return "a" + std::to_string(i); };
  std::string text;
  for (std::size_t i = 0; i < k; ++i) {
    text += name(i) + "," + name(i + 1) + "\n";
  }
  if (pick(rng, 0, 3) == 0) text += name(pick(rng, 0, k)) + ",x\n";
  text += "\n";
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < k; ++i) {
    if (pick(rng, 0, 6) != 0) lines.push_back(name(i + 1) + "->" + name(i));
  }
  lines.push_back(name(k) + "->" + name(0));
  lines.push_back(name(k) + "->x");
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A chain of components a_i,a_(i+1),x_i, where no name saturates its
// component, with links a_i->a_(i+1) (a few missing), far jumps a_i->a_j
// and now and then a name x_i added by a dependency or asked for: closures
// that hold part of a component, and names that nothing adds.
std::string far_chain_input(Rng& rng) {
  const std::size_t k = pick(rng, 3, 14);
  auto name = [](const char* prefix, std::size_t i) {
    return prefix + std::to_string(i);
  };
  std::string text;
  for (std::size_t i = 0; i + 1 < k; ++i) {
    text += name("a", i) + "," + name("a", i + 1) + "," + name("x", i) + "\n";
  }
  text += "\n";
  std::vector<std::string> lines;
  for (std::size_t i = 0; i + 1 < k; ++i) {
    if (pick(rng, 0, 7) != 0) {
      lines.push_back(name("a", i) + "->" + name("a", i + 1));
    }
    if (pick(rng, 0, 5) == 0) {
      lines.push_back(name("a", pick(rng, 0, k - 1)) + "->" +
                      name("x", pick(rng, 0, k - 2)));
    }
  }
  for (std::size_t d = pick(rng, 1, 10); d > 0; --d) {
    const std::size_t i = pick(rng, 0, k - 2);
    const bool to_x = pick(rng, 0, 4) == 0;
    lines.push_back(name("a", i) + "->" +
                    (to_x ? name("x", pick(rng, i, k - 2))
                          : name("a", pick(rng, i + 1, k - 1))));
  }
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

std::string chain_workload(int k) {
  std::string out;
  for (int i = 0; i < k; ++i) {
    out += "a" + std::to_string(i) + ",a" + std::to_string(i + 1) + "\n";
  }
  out += "\n";
  for (int i = 0; i < k; ++i) {
    out += "a" + std::to_string(i + 1) + "->a" + std::to_string(i) + "\n";
  }
  out += "a" + std::to_string(k) + "->a0\n";
  return out;
}

std::string chain_jumps_workload(int k, int n, unsigned long seed) {
  Rng rng(seed);
  auto name = [](int i) { return "a" + std::to_string(i); };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "," + name(i + 1) + "\n";
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "->" + name(i + 1) + "\n";
  for (int d = 0; d < n; ++d) {
    out += name(pick_int(rng, 0, k / 2 - 1)) + "->" +
           name(pick_int(rng, k / 2, k - 1)) + "\n";
  }
  return out;
}

std::string long_chain_workload(int k) {
  auto name = [](int i) { return "A" + std::to_string(i); };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "," + name(i + 1) + "\n";
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) out += name(i + 1) + "->" + name(i) + "\n";
  for (int j = 1; j < k; ++j) out += name(j) + "->" + name(0) + "\n";
  return out;
}

std::string far_chain_workload(int k, int far, int copies, unsigned long seed) {
  Rng rng(seed);
  auto name = [](const char* prefix, int i) {
    return prefix + std::to_string(i);
  };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) {
    out += name("a", i) + "," + name("a", i + 1) + "," + name("x", i) + "\n";
  }
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) {
    out += name("a", i) + "->" + name("a", i + 1) + "\n";
  }
  for (int d = 0; d < far; ++d) {
    const int i = pick_int(rng, 0, k / 2 - 1);
    out += name("a", i) + "->" + name("a", pick_int(rng, i + 1, k - 1)) + "\n";
  }
  for (int c = 0; c < copies; ++c) {
    out += "a0->" + name("a", k - 1) + "\n";
  }
  return out;
}

}  // namespace fdpreserve::internal
