// lossless_join.h: whether the join of a decomposition's components is
// lossless under the dependency list, by the chase.
//
// The tableau has one row per component and one column per name of the
// components and the dependencies. A row starts with the distinguished
// symbol in the columns of its component's names and a symbol of its own
// everywhere else. A dependency X -> Y makes rows that agree on every
// column of X agree on every column of Y (a dependency with an empty left
// side makes all rows agree on Y): their symbols in each column of Y become
// one, the distinguished symbol winning. When nothing changes any more, the
// join is lossless exactly when some row is distinguished in every column
// of a name that the components hold. With no components it is not.
//
// Columns that lead to each other through dependencies with one name on
// the left part the rows alike once chased, so they share one union-find
// over the rows (a bundle); each column knows which class holds its
// distinguished symbol. The union-finds are kept sparse when the tableau
// is large, and a worklist revisits only the dependencies whose left side
// holds a bundle that changed since their last visit. Cost: a dependency
// with at most one name on the left is visited once, first, and then
// passes each merge of its left bundle on to the other bundles of its
// right side as it happens; a longer one is visited once, and again after
// a bundle of its left side changes. A visit groups the rows that can
// agree on X: in a tableau of up to 2^22 cells (rows times bundles), the
// rows of large classes a word of 64 rows at a time, class by class, and
// the rest, r rows of small classes, in O(r log r); in a larger one, the
// r rows of the left side's sparsest bundle that share their symbol, in
// O(r log r).
//
// When no dependency has more than one name on the left, no dependency is
// visited: a bundle's final classes are its own first classes joined with
// those of the bundles that pass their merges on to it, so each bundle is
// finished once, in order, from those classes, kept as sorted lists of
// rows or, from a 32nd of the rows on, as bit sets joined a word at a
// time; the cost grows with the rows of the classes (a 32nd of that for
// those kept as bits), not with the cells. Nothing here fails except by
// running out of memory.
#ifndef FDPRESERVE_LOSSLESS_JOIN_H_
#define FDPRESERVE_LOSSLESS_JOIN_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

struct LosslessJoin {
  bool lossless = false;
  // When lossless: the component (from 0) whose row became distinguished
  // in every column of the components' names, the first such one.
  std::size_t row = 0;
};

// The symbols of a final tableau made row by row as they are read, from
// what the chase kept, rather than held whole.
class TableauRows {
 public:
  virtual ~TableauRows() = default;
  // Writes the symbols of the `count` rows from `first` on into `out`, a
  // row after another, each of as many symbols as the tableau's columns.
  virtual void rows(std::size_t first, std::size_t count,
                    std::uint32_t* out) const = 0;
};

// The final tableau: `columns` are the ids of the names of the components
// and the dependencies, ascending; the symbol of row r in column j is
// symbols[r * columns.size() + j]: kDistinguished, or the number (from 0)
// of the first row whose own symbol it is, the row that shares it with the
// others. A tableau handed back made as it is read has no `symbols` but
// `made`; rows() reads either.
struct JoinTableau {
  static constexpr std::uint32_t kDistinguished = 0xFFFFFFFFu;
  std::vector<AttributeId> columns;
  std::vector<std::uint32_t> symbols;
  std::shared_ptr<const TableauRows> made;

  // The symbols of the `count` rows from `first` on, into `out`.
  void rows(std::size_t first, std::size_t count, std::uint32_t* out) const {
    if (made) {
      made->rows(first, count, out);
      return;
    }
    const std::size_t width = columns.size();
    std::copy(
        symbols.begin() + static_cast<std::ptrdiff_t>(first * width),
        symbols.begin() + static_cast<std::ptrdiff_t>((first + count) * width),
        out);
  }
};

// Which final tableaux a chase hands back: a lossless join's row alone
// shows its answer, and its tableau can hold far more cells than the input
// has bytes.
enum class KeepTableau { kWhenLossy, kAlways };

// How a final tableau is handed back: its symbols whole, or, where the
// chase can (when no dependency has more than one name on the left), made
// as they are read, in room that grows with the classes of the final
// tableau rather than with its cells.
enum class TableauForm { kWhole, kMadeAsRead };

// Chases the tableau of `decomposition` under `dependencies`. When
// `tableau` is not null it is set to the final tableau if `keep` asks for
// it, else emptied.
LosslessJoin chase_lossless_join(const Decomposition& decomposition,
                                 const DependencyList& dependencies,
                                 JoinTableau* tableau,
                                 KeepTableau keep = KeepTableau::kWhenLossy,
                                 TableauForm form = TableauForm::kWhole);

}  // namespace fdpreserve

#endif  // FDPRESERVE_LOSSLESS_JOIN_H_
