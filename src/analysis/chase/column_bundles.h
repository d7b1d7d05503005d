// column_bundles.h: the bundles of the chase's columns, and the merges
// carried between them.
//
// A column carries its merges to the names on the right of the
// dependencies with it alone on the left: rows that come to agree on A
// are made to agree on every name of Y at once for each A -> Y. Columns
// that lead to each other so part the rows alike once chased, so the
// strongly connected parts of that graph, the bundles, each share one
// union-find over the rows. Bundles are numbered as the parts are
// finished, sinks first, searching from the columns in id order and
// following each column's targets in ascending order; that numbering
// decides the tableau's symbols, so it must not change.
#ifndef FDPRESERVE_ANALYSIS_CHASE_COLUMN_BUNDLES_H_
#define FDPRESERVE_ANALYSIS_CHASE_COLUMN_BUNDLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/index/analysis_index.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

struct ColumnBundles {
  std::size_t count = 0;
  std::vector<std::uint32_t> bundle_of;  // per column
  // The bundles each bundle carries its merges to: the run of bundle b
  // from carry_starts[b] to carry_starts[b + 1], ascending, each once, none
  // to itself. A bundle that another of the run carries to as well is left
  // out (see column_bundles.cpp): the merges reach it all the same.
  std::vector<std::uint32_t> carried;
  std::vector<std::size_t> carry_starts;
};

// The bundles of every column the index covers.
ColumnBundles bundle_columns(const AnalysisIndex& index,
                             const DependencyList& dependencies);

// The place of each bundle among a row's cells: the bundles in the order a
// search along the merges carried meets them, so that a merge carried
// from a bundle to those it passes merges on to finds their cells close
// by, whatever order the names were numbered in.
std::vector<std::uint32_t> bundle_places(const ColumnBundles& bundles);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CHASE_COLUMN_BUNDLES_H_
