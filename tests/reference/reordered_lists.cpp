/*
 * Rewrites a schema through three shuffles drawn in turn from one seeded generator: ids,
 * components, dependencies. The ids come first because both lists are then built through that
 * mapping, and the order of draws decides what a seed yields.
 */
#include "reordered_lists.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "schema/schema_lists_internal.h"

namespace fdpreserve::internal {

namespace {

// Mapping breaks ascending order, hence the sort: with `id_of` {2,0,1}, the set {0,1} maps to 2,0
// and returns as 0,2.
std::vector<AttributeId> renamed(AttributeSet set,
                                 const std::vector<AttributeId>& id_of) {
  std::vector<AttributeId> out;
  for (AttributeId a : set) out.push_back(id_of[a]);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

ReorderedLists reorder(const Decomposition& decomposition,
                       const DependencyList& dependencies, std::size_t names,
                       std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  ReorderedLists out;
  // A permutation of 0 to `names` - 1, so distinct names stay distinct and sets keep their sizes.
  out.id_of.resize(names);
  std::iota(out.id_of.begin(), out.id_of.end(), AttributeId{0});
  std::shuffle(out.id_of.begin(), out.id_of.end(), rng);

  std::vector<std::size_t> components(component_count(decomposition));
  std::iota(components.begin(), components.end(), std::size_t{0});
  std::shuffle(components.begin(), components.end(), rng);
  auto& ids = SchemaListsInternal::ids(&out.decomposition);
  auto& starts = SchemaListsInternal::starts(&out.decomposition);
  for (std::size_t c : components) {
    for (AttributeId a : renamed(component_at(decomposition, c), out.id_of)) {
      ids.push_back(a);
    }
    // Pushed after the component's ids, this offset marks its end.
    starts.push_back(static_cast<std::uint32_t>(ids.size()));
  }

  const std::size_t count = dependency_count(dependencies);
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), rng);
  out.dependency_at.resize(count);
  DependencyList& list = out.dependencies;
  for (std::size_t k = 0; k < count; ++k) {
    const Dependency d = dependency_at(dependencies, order[k]);
    // Stores the inverse of `order`: {2,0,1} gives `dependency_at` {1,2,0}.
    out.dependency_at[order[k]] = k;
    const std::vector<AttributeId> left = renamed(d.left, out.id_of);
    const std::vector<AttributeId> right = renamed(d.right, out.id_of);
    SchemaListsInternal::append(&list, left, right);
  }
  return out;
}

}  // namespace fdpreserve::internal
