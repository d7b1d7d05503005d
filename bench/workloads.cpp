/*
 * Builds benchmark inputs as text: component lines of comma-separated names, an empty line, then
 * dependency lines with "->" between the sides. Each generator assembles the whole text in memory
 * and returns it, and those that take a seed run an engine of their own, so calls do not affect
 * one another. Small helpers draw names and join them into lines, and the generators differ in how
 * they lay names out: chains, grids, trees, overlapping windows or plain random draws. Only one of
 * them runs the reader and the analysis itself, to filter what it wrote.
 */
#include "workloads.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/schema_input.h"

namespace {

using Rng = std::mt19937_64;

// Both ends are inclusive and lo must not exceed hi. The engine is the only state carried from
// call to call, so a draw added or removed anywhere in a generator changes everything it draws
// afterwards. How the distribution maps the engine's numbers is left to the standard library, so a
// seed fixes the text only for one library.
int pick(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The prefix goes before each id and the comma only between them: {3, 7} with "x" gives "x3,x7",
// and an empty list gives an empty string.
std::string join(const std::vector<int>& ids, const char* prefix) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ',';
    out += prefix + std::to_string(ids[i]);
  }
  return out;
}

// `count` distinct ids from [lo, hi].
std::vector<int> distinct(Rng& rng, int count, int lo, int hi) {
  std::vector<int> out;
  // Ids already seen are drawn again, so the second condition is what ends the loop when the range
  // is too small: asked for 5 from [0, 2], it stops with the 3 there are. An empty range gives an
  // empty list without a draw.
  while (static_cast<int>(out.size()) < count &&
         static_cast<int>(out.size()) <= hi - lo) {
    int id = pick(rng, lo, hi);
    bool seen = false;
    // A linear scan is enough for the handful of ids drawn here, but the cost grows with the
    // square of count.
    for (int x : out) seen = seen || x == id;
    if (!seen) out.push_back(id);
  }
  return out;
}

// `count` component lines of 3 to 8 distinct names `prefix`0 to
// `prefix`(names - 1), and the empty line after them.
std::string random_components(Rng& rng, int count, int names,
                              const char* prefix) {
  std::string out;
  for (int c = 0; c < count; ++c) {
    out += join(distinct(rng, pick(rng, 3, 8), 0, names - 1), prefix) + "\n";
  }
  return out + "\n";
}

// A dependency line of `lo` to `hi` distinct names on the left and 1 or 2
// on the right, drawn as above.
std::string random_dependency(Rng& rng, int lo, int hi, int names,
                              const char* prefix) {
  // The sides are drawn independently, so a name can stand on both.
  return join(distinct(rng, pick(rng, lo, hi), 0, names - 1), prefix) + "->" +
         join(distinct(rng, pick(rng, 1, 2), 0, names - 1), prefix) + "\n";
}

}  // namespace

// The closing dependency follows from the k before it, but only by walking through every
// component. For k = 2 the components are a0,a1 and a1,a2, and the dependencies a1->a0, a2->a1 and
// a2->a0.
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

std::string profile_workload(long n, int m, unsigned long seed) {
  Rng rng(seed);
  // Windows of 16 columns, each starting 10 after the last: neighbours
  // share 6 columns.
  const int width = 16, step = 10;
  std::string out;
  for (int start = 0; start < m; start += step) {
    std::vector<int> cols;
    for (int c = start; c < start + width && c < m; ++c) cols.push_back(c);
    out += join(cols, "col_") + "\n";
    // Stops at the first window that reaches the last column; another would only repeat a part of
    // it. With m = 26 the windows are 0 to 15 and 10 to 25, and one starting at 20 would add
    // nothing.
    if (start + width >= m) break;
  }
  out += "\n";
  for (long i = 0; i < n; ++i) {
    // Mostly near one another, as columns of one table tend to be.
    int center = pick(rng, 0, m - 1);
    // One draw in ten spreads over the full width, which the clamping below turns into all
    // columns. Otherwise the range is at most 21 columns, fewer near an edge: centre 5 gives 0 to
    // 15.
    int spread = pick(rng, 0, 9) == 0 ? m : 10;
    int lo = std::max(0, center - spread),
        hi = std::min(m - 1, center + spread);
    // The second draw is made only when the first fails, so the shares are 20% for one name, 0.8 *
    // 0.6 = 48% for two, and 16% each for three and four.
    int size = pick(rng, 0, 9) < 2   ? 1
               : pick(rng, 0, 9) < 6 ? 2
                                     : pick(rng, 3, 4);
    // Drawing one id more than the left side needs and taking the last as the right side keeps the
    // right name off the left. From m = 5 on, even the range at an edge holds the five ids that
    // the largest size asks for.
    std::vector<int> both = distinct(rng, size + 1, lo, hi);
    int right = both.back();
    both.pop_back();
    out += join(both, "col_") + "->col_" + std::to_string(right) + "\n";
  }
  return out;
}

std::string sparse_workload(int n, int attributes, int components,
                            unsigned long seed) {
  // Components are drawn before any dependency from the same engine, so with the other arguments
  // equal a smaller n gives a prefix of the larger text.
  Rng rng(seed);
  std::string out = random_components(rng, components, attributes, "x");
  for (int i = 0; i < n; ++i) {
    out += random_dependency(rng, 1, 3, attributes, "x");
  }
  return out;
}

std::string preserved_workload(int attributes, int components, int width,
                               int candidates, int reach, int single_percent,
                               unsigned long seed) {
  Rng rng(seed);
  std::vector<std::vector<int>> parts;
  std::string head;
  for (int c = 0; c < components; ++c) {
    // Consecutive components overlap, so reaching across them takes passes.
    int start = c * (attributes - width) / std::max(1, components - 1);
    std::vector<int> part;
    for (int i = 0; i < width; ++i) part.push_back((start + i) % attributes);
    // Every third component gets one name from anywhere, which breaks the regular layout. The name
    // may already be in the part, so a component can list a name twice.
    if (c % 3 == 2)
      part[static_cast<std::size_t>(pick(rng, 0, width - 1))] =
          pick(rng, 0, attributes - 1);
    parts.push_back(part);
    head += join(part, "t") + "\n";
  }
  head += "\n";
  std::vector<std::string> lines;
  for (int i = 0; i < candidates; ++i) {
    // Left side from one component, right side from one further on.
    int c = pick(rng, 0, components - 1);
    // A reach past the end is cut to the last component, and a draw of 0 keeps both sides in the
    // same one.
    int d = std::min(components - 1, c + pick(rng, 0, reach));
    std::vector<int> left, right;
    int size = pick(rng, 0, 99) < single_percent ? 1 : pick(rng, 2, 3);
    // The draw is of positions within the component, not of attributes, hence the lookup in parts.
    for (int k : distinct(rng, size, 0, width - 1)) left.push_back(parts[c][k]);
    right.push_back(parts[d][pick(rng, 0, width - 1)]);
    lines.push_back(join(left, "t") + "->" + join(right, "t"));
  }
  // Drops the dependencies that are not preserved until none is left.
  for (;;) {
    // One round is not enough: a dependency may have been preserved only with the help of one just
    // dropped, so the shorter list is read and analysed afresh. Each further round has fewer
    // lines, so the loop ends, at the latest with an empty list.
    std::string text = head;
    for (const std::string& line : lines) text += line + "\n";
    std::istringstream in(text);
    SchemaInput schema =
        read_schema_input(in, [](std::string_view) { return true; });
    Analysis analysis(schema.decomposition, schema.dependencies);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Index i serves both the analysis and lines, which relies on each line holding exactly one
      // dependency and on the reader keeping their order.
      if (analysis.preserves(i)) kept.push_back(lines[i]);
    }
    if (kept.size() == lines.size()) return text;
    lines.swap(kept);
  }
}

// Without preserved, d is in no component, so the one long dependency cannot be kept. With it, the
// component x0,d and the dependency x0->d are enough to keep the long one, as x0 is on its left
// side.
std::string wide_component_workload(int k, bool preserved) {
  std::vector<int> all(static_cast<std::size_t>(k));
  for (int i = 0; i < k; ++i) all[static_cast<std::size_t>(i)] = i;
  const std::string names = join(all, "x");
  std::string out = names + "\n";
  if (preserved) out += "x0,d\n";
  out += "\n";
  if (preserved) out += "x0->d\n";
  out += names + "->d\n";
  return out;
}

std::string star_workload(int k) {
  std::string out;
  for (int i = 0; i < k; ++i) out += "h,x" + std::to_string(i) + "\n";
  out += "\n";
  for (int i = 0; i < k; ++i) out += "h->x" + std::to_string(i) + "\n";
  return out;
}

// Jumps lead from the first half of the chain to the second, so each follows from the chain steps
// between its ends: for k = 10, from a0 to a4 into a5 to a9. k must be at least 2 for the first
// half to have a name.
std::string chain_jumps_workload(int k, int n, unsigned long seed) {
  Rng rng(seed);
  auto name = [](int i) { return "a" + std::to_string(i); };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "," + name(i + 1) + "\n";
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "->" + name(i + 1) + "\n";
  for (int d = 0; d < n; ++d) {
    out += name(pick(rng, 0, k / 2 - 1)) + "->" +
           name(pick(rng, k / 2, k - 1)) + "\n";
  }
  return out;
}

std::string long_chain_workload(int k) {
  auto name = [](int i) { return "A" + std::to_string(i); };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) out += name(i) + "," + name(i + 1) + "\n";
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) out += name(i + 1) + "->" + name(i) + "\n";
  // Every name is asked for A0, over ever longer walks down the chain. A1->A0 is thereby written
  // twice.
  for (int j = 1; j < k; ++j) out += name(j) + "->" + name(0) + "\n";
  return out;
}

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
        // The target lies no lower and no further right than the cell, so steps up and left always
        // reach it; it may be the cell itself.
        tail +=
            name(r, c) + "->" + name(pick(rng, 0, r), pick(rng, 0, c)) + "\n";
      }
    }
  }
  return head + "\n" + tail;
}

std::string near_components_workload(int components, int names,
                                     long dependencies, unsigned long seed) {
  Rng rng(seed);
  // Names drawn within a window around a centre, so that components and
  // dependencies overlap their neighbours.
  auto near = [&](int count, int centre) {
    std::vector<int> ids;
    while (static_cast<int>(ids.size()) < count) {
      // Clamping folds draws past an end onto the end itself. At centre 0 only the ids 0 to 4
      // remain, just the five that the largest request needs, so names must be at least 5 for the
      // loop to finish.
      const int id = std::clamp(centre + pick(rng, -4, 4), 0, names - 1);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
  };
  std::string out;
  for (int i = 0; i < components; ++i) {
    // Centres are spaced evenly over the names: with 1000 components and 2000 names, component i
    // is centred on 2i. The product is taken in long because it can outgrow an int.
    out += join(near(5, static_cast<int>(static_cast<long>(i) * names /
                                         components)),
                "n") +
           "\n";
  }
  out += "\n";
  for (long d = 0; d < dependencies; ++d) {
    const int centre = pick(rng, 0, names - 1);
    const int left = pick(rng, 1, 3);
    // Both sides are cut from one distinct draw, so they share no name.
    const std::vector<int> ids = near(left + pick(rng, 1, 2), centre);
    out += join(std::vector<int>(ids.begin(), ids.begin() + left), "n") + "->" +
           join(std::vector<int>(ids.begin() + left, ids.end()), "n") + "\n";
  }
  return out;
}

std::string far_chain_workload(int k, int far, int copies, unsigned long seed) {
  Rng rng(seed);
  auto name = [](const char* prefix, int i) {
    return prefix + std::to_string(i);
  };
  std::string out;
  for (int i = 0; i + 1 < k; ++i) {
    // The x names occur in no dependency; they only widen the components.
    out += name("a", i) + "," + name("a", i + 1) + "," + name("x", i) + "\n";
  }
  out += "\n";
  for (int i = 0; i + 1 < k; ++i) {
    out += name("a", i) + "->" + name("a", i + 1) + "\n";
  }
  for (int d = 0; d < far; ++d) {
    const int i = pick(rng, 0, k / 2 - 1);
    out += name("a", i) + "->" + name("a", pick(rng, i + 1, k - 1)) + "\n";
  }
  // The copies repeat the longest walk, from one end of the chain to the other.
  for (int c = 0; c < copies; ++c) {
    out += "a0->" + name("a", k - 1) + "\n";
  }
  return out;
}

std::string dag_workload(int n, int queries, unsigned long seed,
                         int reversed_percent) {
  Rng rng(seed);
  auto name = [](int i) { return "v" + std::to_string(i); };
  std::vector<std::vector<int>> below(static_cast<std::size_t>(n));
  std::string head;
  std::string tail;
  for (int i = 1; i < n; ++i) {
    for (int e = 0; e < 3; ++e) {
      const int j = pick(rng, std::max(0, i - 50), i - 1);
      // Repeated targets are kept on purpose of the walk below, which picks among exactly three
      // entries: v1 has v0 three times.
      below[static_cast<std::size_t>(i)].push_back(j);
      head += name(i) + "," + name(j) + "\n";
      tail += name(i) + "->" + name(j) + "\n";
    }
  }
  for (int q = 0; q < queries; ++q) {
    int at = pick(rng, 1, n - 1);
    const int from = at;
    // Edges lead only to lower numbers, so the walk cannot circle, and it stops early at v0, which
    // has no edges. It takes at least one step, so at ends below from.
    for (int steps = pick(rng, 1, 200); steps > 0 && at > 0; --steps) {
      const auto& next = below[static_cast<std::size_t>(at)];
      at = next[static_cast<std::size_t>(pick(rng, 0, 2))];
    }
    if (reversed_percent > 0 && pick(rng, 0, 99) < reversed_percent) {
      tail += name(at) + "->" + name(from) + "\n";  // against the path: lost
    } else {
      tail += name(from) + "->" + name(at) + "\n";
    }
  }
  return head + "\n" + tail;
}

std::string hub_workload(int m) {
  std::string out;
  for (int j = 0; j < m; ++j) {
    out += "A,B" + std::to_string(j) + ",X" + std::to_string(j) + "\n";
  }
  out += "\n";
  for (int j = 0; j < m; ++j) out += "A->B" + std::to_string(j) + "\n";
  // The last dependency asks for all the B names at once, each kept by a different component.
  out += "A->";
  for (int j = 0; j < m; ++j) out += (j ? ",B" : "B") + std::to_string(j);
  out += "\n";
  return out;
}

std::string empty_lines_workload(long n) {
  std::string out = "A\n\n";
  out.append(static_cast<std::size_t>(n), '\n');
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
    // Digits in base 93, lowest first and padded to a fixed length, so each i below three gets its
    // own name. The four-letter names count from 0 again and differ from the others by their
    // length.
    long rest = i < three ? i : i - three;
    for (int k = 0; k < (i < three ? 3 : 4); ++k) {
      out += kLetters[static_cast<std::size_t>(rest % base)];
      rest /= base;
    }
  }
  out += "\n\n";
  return out;
}

std::string lost_workload(int names, int components, long bytes,
                          unsigned long seed) {
  Rng rng(seed);
  std::string out = random_components(rng, components, names, "c");
  const std::size_t head = out.size();
  // Only the dependency part counts towards bytes, and the last line is finished even if it goes
  // past.
  while (static_cast<long>(out.size() - head) < bytes) {
    out += random_dependency(rng, 2, 4, names, "c");
  }
  return out;
}

std::string long_left_workload(int dependencies, unsigned long seed) {
  constexpr int kNames = 2000;
  Rng rng(seed);
  std::string out;
  std::vector<int> ids(kNames);
  for (int i = 0; i < kNames; ++i) ids[static_cast<std::size_t>(i)] = i;
  // The components must be written before the shuffling below, while ids is still in order.
  for (int c = 0; c < kNames / 10; ++c) {
    out +=
        join(std::vector<int>(ids.begin() + c * 10, ids.begin() + c * 10 + 10),
             "x") +
        "\n";
  }
  out += "\n";
  for (int d = 0; d < dependencies; ++d) {
    // The first k + 1 of a partial shuffle: k on the left, one on the right.
    const int k = pick(rng, 300, 1000);
    for (int i = 0; i <= k; ++i) {
      // Swaps keep ids a permutation, so the next dependency can start from whatever order this
      // one left and still draws distinct names.
      std::swap(ids[static_cast<std::size_t>(i)],
                ids[static_cast<std::size_t>(pick(rng, i, kNames - 1))]);
    }
    out += join(std::vector<int>(ids.begin(), ids.begin() + k), "x") + "->x" +
           std::to_string(ids[static_cast<std::size_t>(k)]) + "\n";
  }
  return out;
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
    const int below = pick(rng, 0, n - 1);
    int above = below;
    // Climbs up to three levels by the parent rule (i - 1) / 2: from t9 to t4, t1 and t0. With no
    // step taken, the dependency has the same name on both sides.
    for (int up = pick(rng, 0, 3); up > 0 && above > 0; --up) {
      above = (above - 1) / 2;
    }
    out += name(above) + "->" + name(below) + "\n";
  }
  return out;
}
