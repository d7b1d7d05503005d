// chase.cpp: the lossless-join chase's door; the run itself is in
// chase_run.cpp.
#include "analysis/chase/chase_run.h"
#include "analysis/chase/class_sweep.h"
#include "analysis/chase/lossless_join_internal.h"
#include "fdpreserve/lossless_join.h"

namespace fdpreserve {

namespace internal {

LosslessJoin chase_tuned(const Decomposition& decomposition,
                         const DependencyList& dependencies,
                         JoinTableau* tableau, KeepTableau keep,
                         const ChaseTuning& tuning, TableauForm form) {
  // Both tests must hold for the sweep; otherwise the worklist run takes the input, as it handles
  // left sides of any length.
  if (tuning.sweep_classes && single_left_sides(dependencies)) {
    ClassSweep sweep(decomposition, dependencies);
    return sweep.finish(tableau, keep, form);
  }
  // `form` stops here: this run writes a tableau cell by cell whatever was asked, so 3 rows and 4
  // used columns give 12 symbols. It keeps references to both lists, which must outlive finish().
  ChaseRun run(decomposition, dependencies, tuning);
  return run.finish(tableau, keep);
}

}  // namespace internal

LosslessJoin chase_lossless_join(const Decomposition& decomposition,
                                 const DependencyList& dependencies,
                                 JoinTableau* tableau, KeepTableau keep,
                                 TableauForm form) {
  // Default tuning leaves the choice of way to ChaseTuning's own initial values.
  return internal::chase_tuned(decomposition, dependencies, tableau, keep,
                               internal::ChaseTuning(), form);
}

}  // namespace fdpreserve
