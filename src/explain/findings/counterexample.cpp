// counterexample.cpp: the columns of a counterexample worth showing.
#include "explain/findings/counterexample.h"

#include <algorithm>
#include <initializer_list>

namespace fdpreserve::internal {

namespace {

// Picks the columns of a counterexample to show and counts the others by whether its two rows
// agree there. shown_columns fills ids group by group up to the limit, skipping repeats.
// finding.reached must be sorted, both for the binary search and for the walk beside the ids.
bool holds(const std::vector<AttributeId>& set, AttributeId id) {
  return std::binary_search(set.begin(), set.end(), id);
}

}  // namespace

ShownColumns shown_columns(const std::vector<AttributeId>& left,
                           const Finding& finding, std::size_t names,
                           std::size_t limit) {
  ShownColumns shown;
  std::vector<AttributeId>& ids = shown.ids;
  const std::vector<AttributeId>& z = finding.reached;
  auto take = [&ids](AttributeId id) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };
  for (const std::vector<AttributeId>* group : {&left, &finding.missing, &z}) {
    for (auto id = group->begin(); id != group->end() && ids.size() < limit;
         ++id) {
      take(*id);
    }
  }
  // The names outside Z, walked beside it in the order of their ids.
  auto in_z = z.begin();
  for (AttributeId id = 0; id < names && ids.size() < limit; ++id) {
    while (in_z != z.end() && *in_z < id) ++in_z;
    if (in_z != z.end() && *in_z == id) continue;
    take(id);
  }
  std::size_t shown_in_z = 0;
  for (AttributeId id : ids) shown_in_z += holds(z, id) ? 1 : 0;
  // With 10 names, 6 of them in Z, and 5 shown, 3 of those in Z: 6 - 3 = 3 others agree and 10 - 6
  // - 2 = 2 differ.
  shown.other_agree = z.size() - shown_in_z;
  shown.other_differ = names - z.size() - (ids.size() - shown_in_z);
  return shown;
}

}  // namespace fdpreserve::internal
