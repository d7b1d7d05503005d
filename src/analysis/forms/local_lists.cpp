// local_lists.cpp: renumbering the dependencies a set needs.
#include "analysis/forms/local_lists.h"

#include <algorithm>

#include "fdpreserve/stamps.h"

namespace fdpreserve::internal {

// Turns a relation, the other names and the chosen dependencies into one compact numbering, and
// turns masks over that numbering back into ids. Ids are stamped with their local number in
// scratch first, because the dependency loop translates both sides through those stamps. The
// scratch tables only grow and are shared from call to call, so one LocalNumbers cannot serve two
// calls at once.
LocalLists local_lists(const std::vector<AttributeId>& relation,
                       const std::vector<AttributeId>& names,
                       const std::vector<std::uint32_t>& kept,
                       const DependencyList& dependencies,
                       LocalNumbers* scratch) {
  LocalLists l;
  l.width = relation.size();
  l.ids = relation;
  l.ids.insert(l.ids.end(), names.begin(), names.end());
  std::size_t top = 0;
  if (!relation.empty()) top = relation.back() + std::size_t{1};
  if (!names.empty()) top = std::max<std::size_t>(top, names.back() + 1);
  if (scratch->stamps.size() < top) {
    scratch->stamps.resize(top, 0);
    scratch->numbers.resize(top, 0);
  }
  // A fresh stamp makes the marks of earlier calls stale, so the tables need no clearing between
  // relations.
  next_stamp(&scratch->stamp, {&scratch->stamps});
  const std::uint32_t stamp = scratch->stamp;
  for (std::size_t i = 0; i < l.ids.size(); ++i) {
    scratch->stamps[l.ids[i]] = stamp;
    scratch->numbers[l.ids[i]] = static_cast<std::uint32_t>(i);
  }
  auto numbered = [&](AttributeId a) {
    return a < scratch->stamps.size() && scratch->stamps[a] == stamp;
  };
  l.words = std::max<std::size_t>(1, mask_words(l.ids.size()));
  l.dependencies = LocalDependencies(l.ids.size());
  LocalDependencies& d = l.dependencies;
  for (std::uint32_t k : kept) {
    const Dependency dependency = dependency_at(dependencies, k);
    for (AttributeId a : dependency.left) {
      // Read without a stamp check: a left name outside `relation` and `names` would pick up a
      // stale number or run past the table.
      const std::uint32_t at = scratch->numbers[a];
      d.add_left(at);
      l.inside = l.inside && at < l.width;
    }
    auto add_right = [&](std::uint32_t at) {
      d.add_right(at);
      l.inside = l.inside && at < l.width;
    };
    // With 3 names numbered, a right side of 13 ids takes 3 binary searches instead of 13 lookups;
    // this relies on right sides being sorted.
    if (dependency.right.size() > 4 * l.ids.size()) {
      // A right side far longer than the names numbered: look each of
      // them up in it instead.
      for (std::size_t at = 0; at < l.ids.size(); ++at) {
        if (std::binary_search(dependency.right.begin(), dependency.right.end(),
                               l.ids[at])) {
          add_right(static_cast<std::uint32_t>(at));
        }
      }
    } else {
      for (AttributeId a : dependency.right) {
        // Not numbered: never reached, or it leads to no name of R.
        if (numbered(a)) add_right(scratch->numbers[a]);
      }
    }
    d.end_dependency();
    l.inside = l.inside && !dependency.left.empty();
    // Counts whole right sides, including names dropped above for having no local number.
    l.size += dependency.left.size() + dependency.right.size();
  }
  d.index_uses();
  return l;
}

std::vector<AttributeId> ids_of_part(const LocalLists& l, const Mask& set,
                                     std::size_t upto) {
  std::vector<AttributeId> ids;
  for (std::size_t w = 0; w < set.size() && w * kMaskWordBits < upto; ++w) {
    for_each_bit(set[w], w, [&](std::size_t i) {
      // The last word visited may straddle `upto`: with `upto` 5, word 0 is still walked whole and
      // a set bit 7 is dropped here.
      if (i < upto) ids.push_back(l.ids[i]);
    });
  }
  return ids;
}

}  // namespace fdpreserve::internal
