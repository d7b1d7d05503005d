// findings.cpp: asking the analysis about one dependency.
#include "explain/findings/findings.h"

#include <algorithm>
#include <iterator>

namespace fdpreserve::internal {

// Builds the Finding of one dependency from the Analysis. examine asks first whether it is
// preserved, and only a lost one goes on to lost_finding, which does not check that itself.
Finding lost_finding(Analysis* analysis, const DependencyList& list,
                     std::size_t index) {
  Finding finding;
  finding.reached = analysis->reach(index);
  const Dependency d = dependency_at(list, index);
  // set_difference needs both ranges sorted: a right side {2, 5, 7} with reached {1, 2, 7} leaves
  // {5} missing.
  std::set_difference(d.right.begin(), d.right.end(), finding.reached.begin(),
                      finding.reached.end(),
                      std::back_inserter(finding.missing));
  return finding;
}

Finding examine(Analysis* analysis, const DependencyList& list,
                std::size_t index, bool derive) {
  if (!analysis->preserves(index)) return lost_finding(analysis, list, index);
  Finding finding;
  finding.preserved = true;
  if (derive) finding.steps = analysis->derivation(index);
  return finding;
}

}  // namespace fdpreserve::internal
