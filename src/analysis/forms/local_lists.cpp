// local_lists.cpp: renumbering the dependencies that can fire inside a set.
#include "analysis/forms/local_lists.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "analysis/closure/list_closure.h"

namespace fdpreserve::internal {

LocalLists local_lists(const std::vector<AttributeId>& relation,
                       const DependencyList& dependencies) {
  LocalLists l;
  l.width = relation.size();
  const AttributeSet r{relation.data(), relation.data() + relation.size()};
  std::vector<AttributeId> reach = list_closure(r, dependencies);
  std::unordered_map<AttributeId, std::size_t> local;
  l.ids = relation;
  for (std::size_t i = 0; i < relation.size(); ++i) local[relation[i]] = i;
  for (AttributeId id : reach) {
    if (local.emplace(id, l.ids.size()).second) l.ids.push_back(id);
  }
  l.words = std::max<std::size_t>(1, mask_words(l.ids.size()));
  l.dependencies = LocalDependencies(l.ids.size());
  LocalDependencies& d = l.dependencies;
  Mask left, right;
  for (std::size_t k = 0; k < dependency_count(dependencies); ++k) {
    const Dependency dependency = dependency_at(dependencies, k);
    const bool fires =
        std::all_of(dependency.left.begin(), dependency.left.end(),
                    [&](AttributeId a) { return local.count(a); });
    if (!fires) continue;
    left.assign(l.words, 0);
    right.assign(l.words, 0);
    for (AttributeId a : dependency.left) {
      const std::size_t at = local[a];
      mask_set(left.data(), at);
      d.add_left(static_cast<std::uint32_t>(at));
      l.inside = l.inside && at < l.width;
    }
    for (AttributeId a : dependency.right) {
      auto it = local.find(a);
      if (it == local.end()) continue;  // never reached: R is empty
      mask_set(right.data(), it->second);
      d.add_right(static_cast<std::uint32_t>(it->second));
      l.inside = l.inside && it->second < l.width;
    }
    d.end_dependency();
    l.inside = l.inside && !dependency.left.empty();
    l.lefts.insert(l.lefts.end(), left.begin(), left.end());
    l.rights.insert(l.rights.end(), right.begin(), right.end());
    l.size += dependency.left.size() + dependency.right.size();
  }
  d.index_uses();
  return l;
}

std::vector<AttributeId> ids_of_part(const LocalLists& l, const Mask& set,
                                     std::size_t upto) {
  std::vector<AttributeId> ids;
  for (std::size_t i = 0; i < upto; ++i) {
    if (mask_test(set.data(), i)) ids.push_back(l.ids[i]);
  }
  return ids;
}

}  // namespace fdpreserve::internal
