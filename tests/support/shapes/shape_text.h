// shape_text.h: what the shapes are written with: random picks, and
// names joined into the lines of an input file. For the files of the
// shapes library alone.
#ifndef FDPRESERVE_TESTS_SHAPE_TEXT_H_
#define FDPRESERVE_TESTS_SHAPE_TEXT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "shapes.h"

namespace fdpreserve::internal {

namespace random_inputs {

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

}  // namespace random_inputs

// The sized shapes draw ints, and name ids by a prefix.
using random_inputs::Rng;

inline int pick_int(Rng& rng, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

inline std::string join_ids(const std::vector<int>& ids, const char* prefix) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ',';
    out += prefix + std::to_string(ids[i]);
  }
  return out;
}

// `count` distinct ids from [lo, hi].
inline std::vector<int> distinct(Rng& rng, int count, int lo, int hi) {
  std::vector<int> out;
  while (static_cast<int>(out.size()) < count &&
         static_cast<int>(out.size()) <= hi - lo) {
    int id = pick_int(rng, lo, hi);
    bool seen = false;
    for (int x : out) seen = seen || x == id;
    if (!seen) out.push_back(id);
  }
  return out;
}

// `count` component lines of 3 to 8 distinct names `prefix`0 to
// `prefix`(names - 1), and the empty line after them.
inline std::string random_components(Rng& rng, int count, int names,
                                     const char* prefix) {
  std::string out;
  for (int c = 0; c < count; ++c) {
    out += join_ids(distinct(rng, pick_int(rng, 3, 8), 0, names - 1), prefix) +
           "\n";
  }
  return out + "\n";
}

// A dependency line of `lo` to `hi` distinct names on the left and 1 or 2
// on the right, drawn as above.
inline std::string random_dependency(Rng& rng, int lo, int hi, int names,
                                     const char* prefix) {
  return join_ids(distinct(rng, pick_int(rng, lo, hi), 0, names - 1), prefix) +
         "->" +
         join_ids(distinct(rng, pick_int(rng, 1, 2), 0, names - 1), prefix) +
         "\n";
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_SHAPE_TEXT_H_
