// random_inputs.h: seeded random input files for the differential tests:
// small schemas with every oddity, chains, and components wider than one
// mask word.
#ifndef FDPRESERVE_TESTS_RANDOM_INPUTS_H_
#define FDPRESERVE_TESTS_RANDOM_INPUTS_H_

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace random_inputs {

using Rng = std::mt19937_64;

inline std::size_t pick(Rng& rng, std::size_t lo, std::size_t hi) {
  return std::uniform_int_distribution<std::size_t>(lo, hi)(rng);
}

inline std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ',';
    out += names[i];
  }
  return out;
}

inline std::vector<std::string> some(Rng& rng,
                                     const std::vector<std::string>& pool,
                                     std::size_t lo, std::size_t hi) {
  std::vector<std::string> out(pick(rng, lo, hi));
  for (std::string& name : out) name = pool[pick(rng, 0, pool.size() - 1)];
  return out;  // duplicates stay: the reader drops them
}

inline std::string component_line(const std::vector<std::string>& names) {
  std::string line = join(names);
  return line.empty() ? "," : line;  // an empty line would end the section
}

// Small schemas with every kind of oddity: empty names and sides,
// duplicates, unused names, no components at all.
inline std::string small_input(Rng& rng) {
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

// A chain of two-attribute components with its links in random order,
// now and then one link missing or one extra component.
inline std::string chain_input(Rng& rng) {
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

// Components wider than one 64-bit mask word.
inline std::string wide_input(Rng& rng) {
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

// Several overlapping components and dependencies among their names and a
// few names no component holds: joins that are lossless about as often as
// not, some only after several passes of the chase.
inline std::string join_input(Rng& rng) {
  static const std::vector<std::string> kNames = {"A", "B", "C", "D",
                                                  "E", "F", "X", "Y"};
  std::vector<std::string> held(kNames.begin(), kNames.begin() + 6);
  std::string text;
  std::size_t components = pick(rng, 2, 5);
  for (std::size_t i = 0; i < components; ++i) {
    text += component_line(some(rng, held, 2, 3)) + "\n";
  }
  text += "\n";
  std::size_t deps = pick(rng, 1, 7);
  for (std::size_t i = 0; i < deps; ++i) {
    text += join(some(rng, kNames, pick(rng, 0, 9) == 0 ? 0 : 1, 2)) + "->" +
            join(some(rng, kNames, 1, 2)) + "\n";
  }
  return text;
}

// The shapes that once found slow paths, in small sizes and with some of
// their lines dropped or changed: one wide component whose whole set
// determines a name outside it; more than 64 components h,x_i with h->x_i
// (past one word of components per name); a chain with random jumps ahead;
// a long chain walked back to its start.
inline std::string hostile_input(Rng& rng) {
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

// Left sides of 255 names and more, too many to count in a byte, among
// short ones, in closures that meet them again and again: one wide
// component, a few ranges of it and small ones around three other names.
inline std::string long_left_input(Rng& rng) {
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

// Hubs: a name or two held by many components beside names of their own
// (the star A,B_j,X_j among them), with dependencies from the hubs and
// among the other names, so that each hub is asked alone in component
// after component.
inline std::string hub_input(Rng& rng) {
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

// A grid of names g<r>_<c>, each in a component with its neighbour above
// and with its neighbour to the left, determining both, and now and then a
// name of its lower-left rectangle or a name past it; a few of those lines
// dropped. Many reaches through saturating names, all overlapping.
inline std::string grid_input(Rng& rng) {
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

// A chain of components a_i,a_(i+1),x_i, where no name saturates its
// component, with links a_i->a_(i+1) (a few missing), far jumps a_i->a_j
// and now and then a name x_i added by a dependency or asked for: closures
// that hold part of a component, and names that nothing adds.
inline std::string far_chain_input(Rng& rng) {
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

// A DAG of components v_i,v_j (j below i) with v_i->v_j, and dependencies
// along paths or against them, some with two names on the left, so that
// the single names' closures run up and down the list through cycles of
// single names and through cycles a wider left side closes.
inline std::string dag_input(Rng& rng) {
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

// Many components of names drawn near one another, and dependencies of
// one to three names on the left drawn near one another too, so that the
// chase's tableau has more rows than a word of bits and its symbols grow
// into classes of every size.
inline std::string near_input(Rng& rng) {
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

#endif  // FDPRESERVE_TESTS_RANDOM_INPUTS_H_
