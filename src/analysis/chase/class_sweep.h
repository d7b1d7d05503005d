// class_sweep.h: the chase when no dependency has more than one name on
// the left.
//
// Then a column's rows only ever come to agree through the columns that
// carry their merges to it (see column_bundles.h), so a bundle's final
// classes are its own first classes (the rows holding each of its names;
// every row when a dependency with an empty left side reaches it) joined
// with the final classes of the bundles that carry to it. The bundles are
// numbered sinks first, so going down from the last one finishes each
// bundle once, after those that carry to it: no dependency is visited,
// and no merge carried row by row.
//
// A bundle keeps only its classes of two rows or more, each as a sorted
// list of its rows, or as a bit set of the rows once the list would take
// more room (a 32nd of the rows), or as every row. A join of classes
// meets the bit sets a word at a time: they are few, since the classes
// of one bundle do not overlap. The verdict is the rows distinguished in
// every column so far, a bit set narrowed bundle by bundle; a bundle's
// classes are dropped once every bundle it carries to is finished, unless
// the final tableau is to be written from them.
#ifndef FDPRESERVE_ANALYSIS_CHASE_CLASS_SWEEP_H_
#define FDPRESERVE_ANALYSIS_CHASE_CLASS_SWEEP_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/chase/column_bundles.h"
#include "analysis/index/analysis_index.h"
#include "fdpreserve/lossless_join.h"

namespace fdpreserve::internal {

// A class of two rows or more, named by its smallest row: listed, as bits,
// or (neither) every row.
struct RowClass {
  std::uint32_t first = 0;
  std::uint32_t size = 0;
  std::vector<std::uint32_t> rows;
  std::vector<std::uint64_t> bits;
};

// A swept tableau's rows, made from its bundles' classes.
class SweptRows : public TableauRows {
 public:
  static constexpr std::uint32_t kNoRow = 0xFFFFFFFFu;
  struct Column {
    std::uint32_t bundle;
    std::uint32_t holder;  // the first row holding the name, or kNoRow
    std::ptrdiff_t held;   // the class of the holder, or -1 for its own
  };
  SweptRows(std::size_t rows, std::vector<Column> columns,
            std::vector<std::vector<RowClass>> classes);
  void rows(std::size_t first, std::size_t count,
            std::uint32_t* out) const override;

 private:
  // A listed row of a bundle and its class.
  struct Listed {
    std::uint32_t row;
    std::uint32_t index;
  };

  struct OneSymbol {
    std::uint32_t column;
    std::uint32_t symbol;
  };

  std::size_t rows_;
  std::vector<Column> columns_;
  std::vector<std::vector<RowClass>> classes_;  // per bundle
  // Per bundle: its listed rows by row; its classes as bits.
  std::vector<std::vector<Listed>> listed_;
  std::vector<std::vector<std::uint32_t>> as_bits_;
  // The columns of one symbol in every row; those with classes; per row,
  // the columns of a name it alone holds, from own_starts_[r].
  std::vector<OneSymbol> one_symbol_;
  std::vector<std::uint32_t> classed_;
  std::vector<std::size_t> own_starts_;
  std::vector<std::uint32_t> own_columns_;
};

class ClassSweep {
 public:
  // The first tableau of `decomposition` under `dependencies`, none of
  // which has more than one name on the left.
  ClassSweep(const Decomposition& decomposition,
             const DependencyList& dependencies);
  ClassSweep(const ClassSweep&) = delete;
  ClassSweep& operator=(const ClassSweep&) = delete;

  // Chases and tells the verdict; sets `tableau` as chase_lossless_join()
  // does. Called once.
  LosslessJoin finish(JoinTableau* tableau, KeepTableau keep, TableauForm form);

 private:
  // A listed class's rows, or a name's holding components.
  struct List {
    const std::uint32_t* rows;
    std::size_t size;
  };

  // Finishes every bundle, narrowing the rows distinguished everywhere;
  // keeps every bundle's classes when `keep`, and stops once no row is
  // left with `stop_when_lossy`.
  void sweep(bool keep, bool stop_when_lossy);
  void join_bundle(std::uint32_t b);
  void narrow(std::uint32_t b);
  bool contains(const RowClass& c, std::uint32_t r) const;
  // The class of bundle `b` holding row `r`, or -1 when it holds its own
  // symbol.
  std::ptrdiff_t class_of(std::uint32_t b, std::uint32_t r) const;
  // The final tableau from the classes, which it takes.
  void write_tableau(JoinTableau* tableau, TableauForm form);

  const Decomposition& decomposition_;
  const DependencyList& dependencies_;
  const AnalysisIndex index_;
  const std::size_t rows_;
  const std::size_t columns_;
  const ColumnBundles bundles_;
  const std::size_t words_;  // of a set of rows

  // Per bundle: its columns; the bundles carrying to it; whether a
  // dependency with an empty left side makes all its rows one.
  std::vector<std::size_t> member_starts_;
  std::vector<AttributeId> members_;
  std::vector<std::size_t> source_starts_;
  std::vector<std::uint32_t> sources_;
  std::vector<std::uint8_t> every_row_;
  // Per column: whether a component or a dependency names it; the rows
  // whose components hold it, ascending.
  std::vector<std::uint8_t> used_;
  std::vector<std::size_t> holding_starts_;
  std::vector<std::uint32_t> holding_;
  List holding_of(AttributeId a) const {
    return {holding_.data() + holding_starts_[a],
            holding_starts_[a + 1] - holding_starts_[a]};
  }

  std::vector<std::vector<RowClass>> classes_;  // per bundle
  // The rows distinguished in every column so far, ascending, unless
  // every row still is.
  bool every_candidate_ = true;
  std::vector<std::uint32_t> candidates_;

  // A join's room: the bit-set classes met so far; a union-find over them
  // and the listed classes; the row of each listed row's class, by stamp.
  std::vector<std::vector<std::uint64_t>> groups_;
  std::vector<List> lists_;
  std::vector<std::uint32_t> parent_;
  std::vector<std::uint32_t> owner_scratch_;  // the class of each part
  std::vector<std::uint32_t> owner_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 0;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CHASE_CLASS_SWEEP_H_
