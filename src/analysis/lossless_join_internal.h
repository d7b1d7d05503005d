// lossless_join_internal.h: the chase with the size of its plain arrays
// set, for tests that reach the hashed cells with small tableaux.
#ifndef FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_
#define FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_

#include <cstddef>

#include "fdpreserve/lossless_join.h"

// Tableaux of at most this many cells (rows + 1 times columns) keep their
// symbols in plain arrays; larger ones in a hash table holding only the
// cells that changed.
constexpr std::size_t kPlainTableauCells = std::size_t{1} << 22;

// chase_lossless_join() with `plain_cells` in place of kPlainTableauCells.
LosslessJoin chase_with_plain_cells(const Decomposition& decomposition,
                                    const DependencyList& dependencies,
                                    JoinTableau* tableau, KeepTableau keep,
                                    std::size_t plain_cells);

#endif  // FDPRESERVE_ANALYSIS_LOSSLESS_JOIN_INTERNAL_H_
