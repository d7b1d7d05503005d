// hostile.cpp: the shapes that once found slow paths, drawn small.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// The shapes that once found slow paths, in small sizes and with some of
// their lines dropped or changed: one wide component whose whole set
// determines a name outside it; more than 64 components h,x_i with h->x_i
// (past one word of components per name); a chain with random jumps ahead;
// a long chain walked back to its start.
std::string hostile_input(Rng& rng) {
  std::string text;
  std::vector<std::string> lines;
  auto name = [](const char* prefix, std::size_t i) {
    return prefix + std::to_string(i);
  };
  switch (pick(rng, 0, 3)) {
    case 0: {
      std::vector<std::string> wide;
      std::size_t k = pick(rng, 2, 150);
      for (std::size_t i = 0; i < k; ++i) wide.push_back(name("x", i));
      text += join(wide) + "\n";
      if (pick(rng, 0, 1)) text += "x0,d\n";
      text += "\n";
      if (pick(rng, 0, 1)) lines.push_back("x0->d");
      if (pick(rng, 0, 3) == 0) wide.pop_back();
      lines.push_back(join(wide) + "->d");
      break;
    }
    case 1: {
      // The textbook analysis is slow: a few of the k dependencies.
      std::size_t k = pick(rng, 60, 75);
      for (std::size_t i = 0; i < k; ++i) text += "h," + name("x", i) + "\n";
      text += "\n";
      for (std::size_t d = pick(rng, 1, 8); d > 0; --d) {
        std::size_t i = pick(rng, 0, k - 1);
        std::size_t j = pick(rng, 0, 9) == 0 ? pick(rng, 0, k) : i;
        lines.push_back((pick(rng, 0, 9) == 0 ? "x0" : "h") +
                        std::string("->") + name("x", j));
      }
      break;
    }
    case 2: {
      std::size_t k = pick(rng, 4, 14);
      for (std::size_t i = 0; i + 1 < k; ++i) {
        text += name("a", i) + "," + name("a", i + 1) + "\n";
      }
      text += "\n";
      for (std::size_t i = 0; i + 1 < k; ++i) {
        if (pick(rng, 0, 7) != 0) {
          lines.push_back(name("a", i) + "->" + name("a", i + 1));
        }
      }
      for (std::size_t d = pick(rng, 1, 10); d > 0; --d) {
        lines.push_back(name("a", pick(rng, 0, k / 2 - 1)) + "->" +
                        name("a", pick(rng, k / 2, k - 1)));
      }
      break;
    }
    default: {
      std::size_t k = pick(rng, 3, 12);
      for (std::size_t i = 0; i + 1 < k; ++i) {
        text += name("A", i) + "," + name("A", i + 1) + "\n";
      }
      text += "\n";
      for (std::size_t i = 0; i + 1 < k; ++i) {
        if (pick(rng, 0, 7) != 0) {
          lines.push_back(name("A", i + 1) + "->" + name("A", i));
        }
      }
      for (std::size_t j = 1; j < k; ++j) {
        lines.push_back(name("A", j) + "->" + name("A", 0));
      }
      break;
    }
  }
  std::shuffle(lines.begin(), lines.end(), rng);
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace random_inputs

}  // namespace fdpreserve::internal
