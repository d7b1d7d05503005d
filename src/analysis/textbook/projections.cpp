// projections.cpp: the door's projections of many relations at once, on
// one index of the list: the relations taken in the order of their
// reaches, so that the cover of one reach is made once, and only one is
// held at a time.
#include <algorithm>
#include <numeric>

#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/projection_parts.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

using internal::ListClosures;
using internal::PairList;
using internal::projection_under;
using internal::reach_cover;
using internal::sorted_relation;

std::vector<Projection> projections(
    const std::vector<std::vector<AttributeId>>& relations,
    const DependencyList& dependencies, const ProjectionLimits& limits) {
  std::vector<Projection> result(relations.size());
  std::vector<std::vector<AttributeId>> rs(relations.size());
  std::size_t names = 0;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    rs[i] = sorted_relation(relations[i]);
    if (!rs[i].empty()) {
      names = std::max(names, std::size_t{rs[i].back()} + 1);
    }
  }
  ListClosures closures(dependencies, names);
  std::vector<std::vector<AttributeId>> reaches(relations.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].empty()) continue;
    reaches[i] = closures.gives({rs[i].data(), rs[i].data() + rs[i].size()});
    order.push_back(i);
  }
  std::stable_sort(
      order.begin(), order.end(),
      [&](std::size_t a, std::size_t b) { return reaches[a] < reaches[b]; });
  PairList cover;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    if (k == 0 || reaches[i] != reaches[order[k - 1]]) {
      cover = reach_cover(dependencies, reaches[i], &closures);
    }
    result[i] = projection_under(rs[i], reaches[i], cover, &closures, limits);
  }
  return result;
}

}  // namespace fdpreserve
