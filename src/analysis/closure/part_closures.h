// part_closures.h: the closure inside a narrow set R of every part of R,
// each taken from those of the parts one name smaller.
//
// R's names are the local numbers 0 to width - 1 of a list of locally
// numbered dependencies (local_closure.h), and a part of R is a word, bit i
// for name i. When a part one name smaller already holds the name the part
// adds, the part has that closure; else the part and those closures
// together are closed under the list, names past R included, and cut to R.
#ifndef FDPRESERVE_ANALYSIS_PART_CLOSURES_H_
#define FDPRESERVE_ANALYSIS_PART_CLOSURES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/closure/local_closure.h"

namespace fdpreserve::internal {

// A part of R: R has at most 30 names.
using Part = std::uint32_t;
constexpr std::size_t kWidestParts = 30;

// Entry x is closure(x) & R, for every part x of R (width <= kWidestParts)
// under `dependencies`, whose uses are indexed.
std::vector<Part> part_closures(std::size_t width,
                                const LocalDependencies& dependencies);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_PART_CLOSURES_H_
