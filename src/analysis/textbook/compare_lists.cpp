// compare_lists.cpp: the door's comparison of two lists: each dependency
// of one closed under the other, one closure for each distinct left side.
#include <algorithm>

#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/set_table.h"
#include "fdpreserve/schema_lists.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

namespace internal {

namespace {

// One more than every id of `list`.
std::size_t names_of(const DependencyList& list) {
  std::size_t bound = 0;
  for (AttributeId id : SchemaLists::ids(list)) {
    bound = std::max<std::size_t>(bound, std::size_t{id} + 1);
  }
  return bound;
}

// Per distinct left side of a list, the union of the right sides of its
// dependencies of that left side: what the list gives a left side with
// no closure.
class DirectRights {
 public:
  explicit DirectRights(const DependencyList& list)
      : list_(list),
        lefts_(group_by_set(dependency_count(list), [&](std::size_t i) {
          return dependency_at(list, i).left;
        })) {}

  // Drops from *names (sorted) those in `left` or given to it directly:
  // the right sides of that left side's dependencies are merged once, so
  // that many names of one left side given by many dependencies cost
  // their count, not its square.
  void drop_given(AttributeSet left, std::vector<AttributeId>* names) {
    rights_.clear();
    const std::uint32_t g = lefts_.sets.find(left);
    if (g != SetTable::kNone) {
      for (std::uint32_t u = lefts_.starts[g]; u < lefts_.starts[g + 1]; ++u) {
        const AttributeSet right =
            dependency_at(list_, lefts_.members[u]).right;
        rights_.insert(rights_.end(), right.begin(), right.end());
      }
      std::sort(rights_.begin(), rights_.end());
    }
    auto in = [](auto begin, auto end, AttributeId a) {
      return std::binary_search(begin, end, a);
    };
    names->erase(std::remove_if(names->begin(), names->end(),
                                [&](AttributeId a) {
                                  return in(left.begin(), left.end(), a) ||
                                         in(rights_.begin(), rights_.end(), a);
                                }),
                 names->end());
  }

 private:
  const DependencyList& list_;
  SetGroups lefts_;
  std::vector<AttributeId> rights_;
};

// The dependencies of `list` that `other` (with its closures and direct
// rights) does not imply, in their order. The dependencies of one left
// side are asked together: first of the dependencies of `other` with the
// same left side, then of a closure that stops once it holds all their
// right sides; only when it does not is the whole closure taken.
std::vector<NotImplied> not_implied(const DependencyList& list,
                                    DirectRights* direct, ListClosures* other) {
  const SetGroups lefts =
      group_by_set(dependency_count(list),
                   [&](std::size_t i) { return dependency_at(list, i).left; });
  const std::vector<std::uint32_t>& starts = lefts.starts;
  const std::vector<std::uint32_t>& members = lefts.members;
  std::vector<NotImplied> out;
  std::vector<AttributeId> names;
  std::vector<char> in;
  for (std::uint32_t g = 0; g < lefts.sets.size(); ++g) {
    names.clear();
    for (std::uint32_t u = starts[g]; u < starts[g + 1]; ++u) {
      const AttributeSet right = dependency_at(list, members[u]).right;
      names.insert(names.end(), right.begin(), right.end());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const AttributeSet left = lefts.sets.at(g);
    direct->drop_given(left, &names);
    if (names.empty()) continue;
    other->reach(left, view_of(names), &in);
    if (std::all_of(in.begin(), in.end(), [](char c) { return c != 0; })) {
      continue;
    }
    const std::vector<AttributeId> reached = other->gives(left);
    for (std::uint32_t u = starts[g]; u < starts[g + 1]; ++u) {
      const AttributeSet right = dependency_at(list, members[u]).right;
      NotImplied n;
      // By search in what is reached: one left side of many dependencies
      // costs their right sides, not the reach each time.
      for (AttributeId a : right) {
        if (!std::binary_search(reached.begin(), reached.end(), a)) {
          n.missing.push_back(a);
        }
      }
      if (n.missing.empty()) continue;
      n.dependency = members[u];
      n.reached = reached;
      out.push_back(std::move(n));
    }
  }
  std::sort(out.begin(), out.end(),
            [](const NotImplied& a, const NotImplied& b) {
              return a.dependency < b.dependency;
            });
  return out;
}

}  // namespace

}  // namespace internal

using internal::DirectRights;
using internal::ListClosures;
using internal::names_of;
using internal::not_implied;

Equivalence compare_lists(const DependencyList& first,
                          const DependencyList& second) {
  const std::size_t names = std::max(names_of(first), names_of(second));
  Equivalence result;
  {
    ListClosures under_second(second, names);
    DirectRights direct(second);
    result.first_not_implied = not_implied(first, &direct, &under_second);
  }
  ListClosures under_first(first, names);
  DirectRights direct(first);
  result.second_not_implied = not_implied(second, &direct, &under_first);
  return result;
}

}  // namespace fdpreserve
