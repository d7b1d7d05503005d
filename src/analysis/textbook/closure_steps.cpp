// closure_steps.cpp: the door's closure of one set with its steps.
#include "analysis/textbook/list_closures.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

using internal::ListClosures;

ClosureSteps closure_steps(AttributeSet of,
                           const DependencyList& dependencies) {
  if (of.empty()) return {};
  ListClosures closures(dependencies, std::size_t{of.last[-1]} + 1);
  return closures.steps(of);
}

}  // namespace fdpreserve
