// findings.h: what the companion finds of each dependency, and of the
// join (the keys and forms are forms.h).
#ifndef FDPRESERVE_EXPLAIN_FINDINGS_H_
#define FDPRESERVE_EXPLAIN_FINDINGS_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/derivation.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// What one dependency's Z is: for a lost one what its left side reaches
// and the names of its right side missing from that, for a preserved one
// (when asked) the steps that reach its right side.
struct Finding {
  bool preserved = false;
  std::vector<AttributeId> reached;
  std::vector<AttributeId> missing;
  std::vector<DerivationStep> steps;
};

// The finding of dependency `index`, known to be lost.
Finding lost_finding(Analysis* analysis, const DependencyList& list,
                     std::size_t index);

// The finding of dependency `index`; with `derive`, a preserved one's
// steps too.
Finding examine(Analysis* analysis, const DependencyList& list,
                std::size_t index, bool derive);

// Whether the join is lossless, with the final tableau of the chase (kept
// for a lossy join, and for a lossless one when the options ask).
struct JoinFinding {
  LosslessJoin join;
  JoinTableau tableau;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FINDINGS_H_
