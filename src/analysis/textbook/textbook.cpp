// textbook.cpp: the textbook's answers' door. Not yet answered: each call
// gives what no list can contradict (the set itself, an empty cover).
#include "fdpreserve/textbook.h"

namespace fdpreserve {

ClosureSteps closure_steps(AttributeSet of, const DependencyList&) {
  ClosureSteps result;
  result.names = ids_of(of);
  return result;
}

std::vector<CoverDependency> minimal_cover(const DependencyList&) { return {}; }

Projection projection(const std::vector<AttributeId>&, const DependencyList&,
                      const ProjectionLimits&) {
  Projection result;
  result.complete = false;
  return result;
}

Equivalence compare_lists(const DependencyList&, const DependencyList&) {
  return {};
}

}  // namespace fdpreserve
