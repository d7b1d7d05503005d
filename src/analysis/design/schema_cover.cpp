// schema_cover.cpp: the cover of a list, its empty left sides written out
// over the schema first when it has any.
#include "analysis/design/schema_cover.h"

#include <algorithm>

#include "analysis/textbook/cover.h"
#include "analysis/textbook/list_closures.h"
#include "fdpreserve/built_lists.h"

namespace fdpreserve::internal {

PairList schema_cover(const std::vector<AttributeId>& schema,
                      const DependencyList& list,
                      std::vector<std::size_t>* never_kept) {
  never_kept->clear();
  const std::size_t total = dependency_count(list);
  for (std::size_t i = 0; i < total; ++i) {
    const Dependency d = dependency_at(list, i);
    if (d.left.empty() && !d.right.empty()) never_kept->push_back(i);
  }
  if (never_kept->empty()) {
    ListClosures closures(list, 0);
    return minimal_cover_pairs(list, nullptr, &closures);
  }
  // The list written out, with where each of its dependencies comes from.
  DependencyList out;
  std::vector<std::size_t> from;
  std::vector<AttributeId> left(1), right;
  for (std::size_t i = 0; i < total; ++i) {
    const Dependency d = dependency_at(list, i);
    if (!d.left.empty()) {
      append_dependency(ids_of(d.left), ids_of(d.right), &out);
      from.push_back(i);
      continue;
    }
    for (AttributeId b : schema) {
      right.clear();
      for (AttributeId a : d.right) {
        if (a != b) right.push_back(a);
      }
      if (right.empty()) continue;
      left[0] = b;
      append_dependency(left, right, &out);
      from.push_back(i);
    }
  }
  ListClosures closures(out, 0);
  const PairList written = minimal_cover_pairs(out, nullptr, &closures);
  PairList cover;
  for (std::size_t k = 0; k < written.size(); ++k) {
    cover.add(written.left(k), written.right(k), from[written.source(k)]);
  }
  return cover;
}

}  // namespace fdpreserve::internal
