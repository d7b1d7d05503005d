// wide.cpp: wide components and long sides: past one word of a mask, past a
// byte of a count, and many names.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// Components wider than one 64-bit mask word.
std::string wide_input(Rng& rng) {
  std::vector<std::string> pool;
  std::size_t names = pick(rng, 70, 150);
  for (std::size_t i = 0; i < names; ++i)
    pool.push_back("n" + std::to_string(i));
  std::string text;
  std::size_t components = pick(rng, 1, 3);
  for (std::size_t i = 0; i < components; ++i) {
    std::size_t first = pick(rng, 0, names / 3);
    std::size_t last = pick(rng, std::min(names - 1, first + 64), names - 1);
    std::vector<std::string> part(pool.begin() + first,
                                  pool.begin() + last + 1);
    text += join(part) + "\n";
  }
  text += "\n";
  std::size_t deps = pick(rng, 1, 20);
  for (std::size_t i = 0; i < deps; ++i) {
    text +=
        join(some(rng, pool, 0, 2)) + "->" + join(some(rng, pool, 0, 2)) + "\n";
  }
  return text;
}

// Left sides of 255 names and more, too many to count in a byte, among
// short ones, in closures that meet them again and again: one wide
// component, a few ranges of it and small ones around three other names.
std::string long_left_input(Rng& rng) {
  std::vector<std::string> wide;
  const std::size_t k = pick(rng, 250, 300);
  for (std::size_t i = 0; i < k; ++i) wide.push_back("w" + std::to_string(i));
  const std::vector<std::string> small = {"p", "q", "r"};
  auto range = [&](std::size_t size) {
    const std::size_t first = pick(rng, 0, k - size);
    return std::vector<std::string>(wide.begin() + first,
                                    wide.begin() + first + size);
  };
  auto one = [&]() {
    return pick(rng, 0, 1) ? small[pick(rng, 0, 2)] : wide[pick(rng, 0, k - 1)];
  };
  std::string text;
  std::vector<std::string> all = wide;
  if (pick(rng, 0, 1)) all.push_back("q");
  text += join(all) + "\n";
  for (std::size_t c = pick(rng, 1, 4); c > 0; --c) {
    std::vector<std::string> part =
        pick(rng, 0, 1) ? range(pick(rng, 2, k))
                        : std::vector<std::string>{one(), one()};
    if (pick(rng, 0, 1)) part.push_back(small[pick(rng, 0, 2)]);
    text += join(part) + "\n";
  }
  text += "\n";
  for (std::size_t d = pick(rng, 2, 12); d > 0; --d) {
    switch (pick(rng, 0, 2)) {
      case 0:
        text += join(range(pick(rng, 250, k))) + "->" + one() + "\n";
        break;
      case 1:
        text += one() + "->" + join(range(pick(rng, 1, k))) + "\n";
        break;
      default:
        text += one() + "->" + one() + "\n";
        break;
    }
  }
  return text;
}

}  // namespace random_inputs

std::string wide_component_workload(int k, bool preserved) {
  std::vector<int> all(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) all[static_cast<std::size_t>(i)] = i;
  const std::string names = join_ids(all, "x");
  std::string out = names + "\n";
  if (preserved) out += "x0,d\n";
  out += "\n";
  if (preserved) out += "x0->d\n";
  out += names + "->d\n";
  return out;
}

std::string long_left_workload(int dependencies, unsigned long seed) {
  constexpr int kNames = 2000;
  Rng rng(seed);
  std::string out;
  std::vector<int> ids(kNames);
  for (int i = 0; i < kNames; ++i) ids[static_cast<std::size_t>(i)] = i;
  for (int c = 0; c < kNames / 10; ++c) {
    out += join_ids(std::vector<int>(ids.begin() + c * 10,
                                     ids.begin() + c * 10 + 10),
                    "x") +
           "\n";
  }
  out += "\n";
  for (int d = 0; d < dependencies; ++d) {
    // The first k + 1 of a partial shuffle: k on the left, one on the right.
    const int k = pick_int(rng, 300, 1000);
    for (int i = 0; i <= k; ++i) {
      std::swap(ids[static_cast<std::size_t>(i)],
                ids[static_cast<std::size_t>(pick_int(rng, i, kNames - 1))]);
    }
    out += join_ids(std::vector<int>(ids.begin(), ids.begin() + k), "x") +
           "->x" + std::to_string(ids[static_cast<std::size_t>(k)]) + "\n";
  }
  return out;
}

std::string many_names_workload(int n) {
  // Names of the 93 printable letters other than the comma: the 804,357 of
  // three letters first, then four.
  static const std::string kLetters = [] {
    std::string letters;
    for (char c = '!'; c <= '~'; ++c) {
      if (c != ',') letters += c;
    }
    return letters;
  }();
  const long base = static_cast<long>(kLetters.size());
  const long three = base * base * base;
  std::string out;
  for (long i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    long rest = i < three ? i : i - three;
    for (int k = 0; k < (i < three ? 3 : 4); ++k) {
      out += kLetters[static_cast<std::size_t>(rest % base)];
      rest /= base;
    }
  }
  out += "\n\n";
  return out;
}

}  // namespace fdpreserve::internal
