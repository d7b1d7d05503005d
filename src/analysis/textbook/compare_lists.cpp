// compare_lists.cpp: the door's comparison of two lists: each dependency
// of one closed under the other, one closure for each distinct left side.
#include <algorithm>
#include <iterator>

#include "analysis/textbook/list_closures.h"
#include "analysis/textbook/set_table.h"
#include "fdpreserve/schema_lists.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

namespace internal {

namespace {

AttributeSet view(const std::vector<AttributeId>& ids) {
  return {ids.data(), ids.data() + ids.size()};
}

// One more than every id of `list`.
std::size_t names_of(const DependencyList& list) {
  std::size_t bound = 0;
  for (AttributeId id : SchemaLists::ids(list)) {
    bound = std::max<std::size_t>(bound, std::size_t{id} + 1);
  }
  return bound;
}

// The dependencies of `list` that the list of `other` does not imply, in
// their order. The dependencies of one left side are asked together: the
// closure stops once it holds all their right sides, and only when it
// does not is the whole closure taken.
std::vector<NotImplied> not_implied(const DependencyList& list,
                                    ListClosures* other) {
  const std::size_t count = dependency_count(list);
  SetTable lefts;
  std::vector<std::uint32_t> left_of(count);
  for (std::size_t i = 0; i < count; ++i) {
    left_of[i] = lefts.intern(dependency_at(list, i).left);
  }
  std::vector<std::uint32_t> starts(lefts.size() + 1, 0);
  for (std::uint32_t g : left_of) ++starts[g + 1];
  for (std::size_t g = 0; g < lefts.size(); ++g) starts[g + 1] += starts[g];
  std::vector<std::uint32_t> members(count);
  std::vector<std::uint32_t> fill(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    members[fill[left_of[i]]++] = static_cast<std::uint32_t>(i);
  }
  std::vector<NotImplied> out;
  std::vector<AttributeId> names;
  std::vector<char> in;
  for (std::uint32_t g = 0; g < lefts.size(); ++g) {
    names.clear();
    for (std::uint32_t u = starts[g]; u < starts[g + 1]; ++u) {
      const AttributeSet right = dependency_at(list, members[u]).right;
      names.insert(names.end(), right.begin(), right.end());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const AttributeSet left = lefts.at(g);
    other->reach(left, view(names), &in);
    if (std::all_of(in.begin(), in.end(), [](char c) { return c != 0; })) {
      continue;
    }
    const std::vector<AttributeId> reached = other->gives(left);
    for (std::uint32_t u = starts[g]; u < starts[g + 1]; ++u) {
      const AttributeSet right = dependency_at(list, members[u]).right;
      NotImplied n;
      std::set_difference(right.begin(), right.end(), reached.begin(),
                          reached.end(), std::back_inserter(n.missing));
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

using internal::ListClosures;
using internal::names_of;
using internal::not_implied;

Equivalence compare_lists(const DependencyList& first,
                          const DependencyList& second) {
  const std::size_t names = std::max(names_of(first), names_of(second));
  Equivalence result;
  {
    ListClosures under_second(second, names);
    result.first_not_implied = not_implied(first, &under_second);
  }
  ListClosures under_first(first, names);
  result.second_not_implied = not_implied(second, &under_first);
  return result;
}

}  // namespace fdpreserve
