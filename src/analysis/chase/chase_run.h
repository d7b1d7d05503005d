// chase_run.h: one chase of a decomposition's tableau, from the first
// symbols to the verdict.
//
// A run keeps the symbols bundle by bundle (see chase_symbols.h and
// column_bundles.h) and a worklist of dependencies by adding number (see
// AnalysisIndex). Those with at most one name on the left come first: a
// dependency A -> Y is visited once, and from then on every two rows whose
// symbols in A's bundle become one are made one in the bundles of Y at
// once, carried along `ColumnBundles::carried`. A longer one, X -> Y,
// waits on each bundle of X and is queued again when one of them changes.
// A visit of X -> Y finds the groups of rows that agree on X and then
// makes each group agree on Y. It finds them in one of two ways: with
// classes (plain arrays), the rows of large classes by whole classes as
// bit sets, and the rest by their symbols; without classes (hashed
// cells), from the rows of X's sparsest bundle that may share their
// symbol, by their symbols.
#ifndef FDPRESERVE_ANALYSIS_CHASE_CHASE_RUN_H_
#define FDPRESERVE_ANALYSIS_CHASE_CHASE_RUN_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/chase/chase_symbols.h"
#include "analysis/chase/column_bundles.h"
#include "analysis/chase/lossless_join_internal.h"
#include "analysis/chase/row_grouping.h"
#include "analysis/index/analysis_index.h"
#include "fdpreserve/lossless_join.h"

namespace fdpreserve::internal {

class ChaseRun {
 public:
  // The first tableau of `decomposition` under `dependencies`.
  ChaseRun(const Decomposition& decomposition,
           const DependencyList& dependencies, const ChaseTuning& tuning);
  ChaseRun(const ChaseRun&) = delete;
  ChaseRun& operator=(const ChaseRun&) = delete;

  // Chases until nothing changes and tells the verdict; sets `tableau` as
  // chase_lossless_join() does. Called once.
  LosslessJoin finish(JoinTableau* tableau, KeepTableau keep);

 private:
  // A merge waiting to be carried: the bundle and the two rows, or
  // kEveryRow when the bundle became one symbol as a whole.
  static constexpr std::uint32_t kEveryRow = 0xFFFFFFFFu;
  struct Merge {
    std::uint32_t bundle;
    std::uint32_t r1, r2;
  };

  // The first symbols: a column's distinguished class is that of the rows
  // whose components hold the name.
  void hold_names();
  void fill_worklist();

  // Changes and what they queue.
  void note_changed(std::uint32_t b);
  void queue_changed();
  bool join(std::uint32_t b, std::uint32_t r1, std::uint32_t r2);
  void agree_on(const std::uint32_t* group, std::size_t count,
                const std::uint32_t* to, std::size_t size);
  void carry_merges();

  // A visit of the dependency at `head` of the worklist.
  void visit(std::size_t head);
  void group_by_symbols();
  void group_by_classes();
  void group_rows(const std::vector<std::uint32_t>& rows,
                  const std::uint32_t* bundles, std::size_t width);
  void split(const std::uint64_t* set, std::size_t j, std::size_t count);
  std::size_t count_rows(const std::uint64_t* set) const;
  bool every_row(const std::uint64_t* set) const;
  void agree_on_set(const std::uint64_t* set);

  // The end: the final symbols, found once no class changes.
  std::vector<std::uint32_t> distinguished_roots();
  std::uint32_t root_at(AttributeId a, std::uint32_t r) {
    return way_[a] == kOwn   ? r
           : way_[a] == kOne ? 0
                             : symbols_.find(bundles_.bundle_of[a], r);
  }
  LosslessJoin verdict(const std::vector<std::uint32_t>& distinguished);
  void write_tableau(const std::vector<std::uint32_t>& distinguished,
                     JoinTableau* tableau);

  const Decomposition& decomposition_;
  const DependencyList& dependencies_;
  const ChaseTuning tuning_;
  const AnalysisIndex index_;
  const std::size_t rows_;
  const std::size_t columns_;
  const ColumnBundles bundles_;
  ChaseSymbols symbols_;
  const std::size_t words_;        // of a set of rows
  const std::size_t symbol_bits_;  // a root is at most rows_
  const std::uint64_t last_word_;  // of a set of every row

  // Per column: the first row holding the name, or kNoRow; whether the
  // name is one of the components' or the dependencies'.
  std::vector<std::uint32_t> holder_;
  std::vector<std::uint8_t> used_;
  // The rows of each bundle that may share their symbol with another row:
  // at first those of the components holding one of its names; kept up as
  // the chase goes only without classes, which tell it themselves.
  std::vector<std::vector<std::uint32_t>> listed_;

  std::vector<std::uint32_t> worklist_;
  std::vector<std::uint8_t> queued_;  // per adding number
  std::vector<std::uint32_t> all_rows_;
  std::vector<Merge> merges_;
  // The dependencies with longer left sides visited since bundle `b` last
  // changed, which its next change queues again (some perhaps twice, or
  // queued already through another bundle).
  std::vector<std::vector<std::uint32_t>> waiting_;
  // The bundles that just changed: their waiting dependencies are queued
  // once the merges are carried.
  std::vector<std::uint8_t> change_noted_;
  std::vector<std::uint32_t> changed_bundles_;

  // A visit: per bundle, the visit that last met it (one more than the
  // head), so that each is taken once; the bundles of the left side that
  // are not whole, and those of the right side not on the left (rows
  // agreeing on the left agree there already).
  std::vector<std::size_t> met_;
  std::vector<std::uint32_t> left_, right_;
  // The groups a visit finds, applied once all are found: runs of rows,
  // and sets of rows as bits.
  RowGroups runs_;
  std::vector<std::uint64_t> bit_groups_;
  GroupingScratch grouping_;
  std::vector<std::uint32_t> keys_, candidates_;
  std::vector<std::vector<std::uint64_t>> levels_;  // of split()
  std::vector<std::uint32_t> set_rows_, picks_;
  // How the end finds a column's symbols: by the union-find, or each row
  // its own, or one for all rows.
  enum : std::uint8_t { kFind, kOwn, kOne };
  std::vector<std::uint8_t> way_;
  // The rows a visit by classes has looked at, by stamp.
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_ANALYSIS_CHASE_CHASE_RUN_H_
