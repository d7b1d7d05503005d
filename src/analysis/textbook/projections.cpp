// projections.cpp: the door's projections of many relations at once, on
// one index of the list: the relations taken in the order of their
// reaches' hashes, so that the cover of one reach is made once, and only
// one reach and one cover are held at a time.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/projection_parts.h"
#include "fdpreserve/hash.h"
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
  auto view = [](const std::vector<AttributeId>& ids) {
    return AttributeSet{ids.data(), ids.data() + ids.size()};
  };
  std::size_t names = 0;
  for (std::size_t i = 0; i < relations.size(); ++i) {
    rs[i] = sorted_relation(relations[i]);
    if (!rs[i].empty()) {
      names = std::max(names, std::size_t{rs[i].back()} + 1);
    }
  }
  ListClosures closures(dependencies, names);
  // The relations in the order of their reaches' hashes, only a hash of
  // each held: reaches together can be far larger than the list. Each reach is
  // taken again in its turn and held against the one before, so that a cover is
  // shared only by equal reaches.
  std::vector<std::pair<std::uint64_t, std::size_t>> keys;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (rs[i].empty()) continue;
    const std::vector<AttributeId> reach = closures.gives(view(rs[i]));
    keys.emplace_back(hash_ids(reach.begin(), reach.end()), i);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<AttributeId> last_reach;
  PairList cover;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::size_t i = keys[k].second;
    std::vector<AttributeId> reach = closures.gives(view(rs[i]));
    if (k == 0 || reach != last_reach) {
      cover = PairList();  // one cover held at a time
      cover = reach_cover(dependencies, reach, &closures);
      last_reach = std::move(reach);
    }
    result[i] = projection_under(rs[i], last_reach, cover, &closures, limits);
  }
  return result;
}

}  // namespace fdpreserve
