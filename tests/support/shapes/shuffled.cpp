// shuffled.cpp: an input's lines in another order.
#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shapes/shapes.h"

namespace fdpreserve::internal {

std::string shuffled_lines(const std::string& text, std::uint64_t seed,
                           bool components) {
  std::vector<std::string> sections[2];
  std::size_t section = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Only the first empty line splits the sections; later ones count as empty dependency lines,
    // kept and shuffled with the rest.
    if (section == 0 && line.empty()) {
      section = 1;
      continue;
    }
    sections[section].push_back(line);
  }
  std::mt19937_64 rng(seed);
  std::string out;
  for (std::size_t s = 0; s < 2; ++s) {
    // Both shuffles draw from one rng, so the same seed can order the dependency lines differently
    // once the component lines are shuffled before them.
    if (s == 1 || components) {
      std::shuffle(sections[s].begin(), sections[s].end(), rng);
    }
    for (const std::string& line : sections[s]) out += line + "\n";
    if (s == 0) out += "\n";
  }
  return out;
}

}  // namespace fdpreserve::internal
