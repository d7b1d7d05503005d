// minimal_cover.cpp: the door's minimal cover of a whole list.
#include "analysis/textbook/cover.h"
#include "analysis/textbook/list_closures.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

using internal::ListClosures;
using internal::minimal_cover_pairs;

std::vector<CoverDependency> minimal_cover(const DependencyList& dependencies) {
  ListClosures closures(dependencies, 0);
  return minimal_cover_pairs(dependencies, nullptr, &closures).dependencies();
}

}  // namespace fdpreserve
