// lossless_join_internal.h: the chase with its ways of keeping the tableau
// set, for tests that reach with small tableaux what only large ones reach
// otherwise; and the column bundles and the grouping of rows by their
// symbols, for their own tests.
#ifndef FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_

#include <cstddef>
#include <cstdint>

#include "analysis/chase/column_bundles.h"
#include "analysis/chase/row_grouping.h"
#include "fdpreserve/lossless_join.h"

namespace fdpreserve::internal {

struct ChaseTuning {
  // Tableaux of at most this many cells (rows times bundles of columns)
  // keep their symbols in plain arrays; larger ones in a hash table holding
  // only the cells that changed.
  std::size_t plain_cells = std::size_t{1} << 22;
  // With plain arrays, a class of at least this many rows is kept as a
  // bit set of its rows too; 0 for the larger of 8 and a 32nd of the rows.
  std::size_t large_class = 0;
  // Rows are grouped by their symbols packed into one word where they fit;
  // false for always comparing them one by one.
  bool pack_symbols = true;
  // The stamp of the rows a visit has looked at starts from this one; near
  // 2^32 it wraps around within a small chase.
  std::uint32_t first_stamp = 0;
  // When no dependency has more than one name on the left, the bundles'
  // classes are joined in order (class_sweep.h); false for always
  // visiting the dependencies.
  bool sweep_classes = true;
};

// True when no dependency of `dependencies` has two names or more on the
// left: the chase then sweeps the bundles' classes unless `sweep_classes`
// is false.
bool single_left_sides(const DependencyList& dependencies);

// chase_lossless_join() kept as `tuning` says.
LosslessJoin chase_tuned(const Decomposition& decomposition,
                         const DependencyList& dependencies,
                         JoinTableau* tableau, KeepTableau keep,
                         const ChaseTuning& tuning,
                         TableauForm form = TableauForm::kWhole);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_
