// tables.cpp: schemas as tables have them: overlapping windows of columns,
// random components and dependencies, preserved or lost.
#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/schema_input.h"
#include "shape_text.h"

namespace fdpreserve::internal {

namespace random_inputs {

// Several overlapping components and dependencies among their names and a
// few names no component holds: joins that are lossless about as often as
// not, some only after several passes of the chase.
std::string join_input(Rng& rng) {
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

}  // namespace random_inputs

std::string profile_workload(long n, int m, unsigned long seed) {
  Rng rng(seed);
  // Windows of 16 columns, each starting 10 after the last: neighbours
  // share 6 columns.
  const int width = 16, step = 10;
  std::string out;
  for (int start = 0; start < m; start += step) {
    std::vector<int> cols;
    for (int c = start; c < start + width && c < m; ++c) cols.push_back(c);
    out += join_ids(cols, "col_") + "\n";
    if (start + width >= m) break;
  }
  out += "\n";
  for (long i = 0; i < n; ++i) {
    // Mostly near one another, as columns of one table tend to be.
    int center = pick_int(rng, 0, m - 1);
    int spread = pick_int(rng, 0, 9) == 0 ? m : 10;
    int lo = std::max(0, center - spread),
        hi = std::min(m - 1, center + spread);
    int size = pick_int(rng, 0, 9) < 2   ? 1
               : pick_int(rng, 0, 9) < 6 ? 2
                                         : pick_int(rng, 3, 4);
    std::vector<int> both = distinct(rng, size + 1, lo, hi);
    int right = both.back();
    both.pop_back();
    out += join_ids(both, "col_") + "->col_" + std::to_string(right) + "\n";
  }
  return out;
}

std::string sparse_workload(int n, int attributes, int components,
                            unsigned long seed) {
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
    if (c % 3 == 2)
      part[static_cast<std::size_t>(pick_int(rng, 0, width - 1))] =
          pick_int(rng, 0, attributes - 1);
    parts.push_back(part);
    head += join_ids(part, "t") + "\n";
  }
  head += "\n";
  std::vector<std::string> lines;
  for (int i = 0; i < candidates; ++i) {
    // Left side from one component, right side from one further on.
    int c = pick_int(rng, 0, components - 1);
    int d = std::min(components - 1, c + pick_int(rng, 0, reach));
    std::vector<int> left, right;
    int size = pick_int(rng, 0, 99) < single_percent ? 1 : pick_int(rng, 2, 3);
    for (int k : distinct(rng, size, 0, width - 1)) left.push_back(parts[c][k]);
    right.push_back(parts[d][pick_int(rng, 0, width - 1)]);
    lines.push_back(join_ids(left, "t") + "->" + join_ids(right, "t"));
  }
  // Drops the dependencies that are not preserved until none is left.
  for (;;) {
    std::string text = head;
    for (const std::string& line : lines) text += line + "\n";
    std::istringstream in(text);
    SchemaInput schema =
        read_schema_input(in, [](std::string_view) { return true; });
    Analysis analysis(schema.decomposition, schema.dependencies);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (analysis.preserves(i)) kept.push_back(lines[i]);
    }
    if (kept.size() == lines.size()) return text;
    lines.swap(kept);
  }
}

std::string lost_workload(int names, int components, long bytes,
                          unsigned long seed) {
  Rng rng(seed);
  std::string out = random_components(rng, components, names, "c");
  const std::size_t head = out.size();
  while (static_cast<long>(out.size() - head) < bytes) {
    out += random_dependency(rng, 2, 4, names, "c");
  }
  return out;
}

}  // namespace fdpreserve::internal
