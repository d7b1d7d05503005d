#include "reference_analysis.h"

#include <algorithm>

namespace reference {

namespace {

bool includes(const AttributeSet& outer, const AttributeSet& inner) {
  return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

AttributeSet intersection(const AttributeSet& a, const AttributeSet& b) {
  AttributeSet result;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(),
                        std::inserter(result, result.end()));
  return result;
}

}  // namespace

AttributeSet closure(const AttributeSet& set, const DependencyList& list) {
  if (set.empty()) return {};
  AttributeSet w = set;
  for (std::size_t pass = 0; pass < list.size(); ++pass) {
    for (const Dependency& d : list) {
      if (includes(w, d.left)) w.insert(d.right.begin(), d.right.end());
    }
  }
  return w;
}

AttributeSet reach(const Dependency& dependency,
                   const Decomposition& decomposition,
                   const DependencyList& list) {
  AttributeSet z = dependency.left;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const AttributeSet& r : decomposition) {
      AttributeSet c = closure(intersection(z, r), list);
      for (const std::string& name : intersection(c, r)) {
        if (z.insert(name).second) grew = true;
      }
    }
  }
  return z;
}

bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& list) {
  return includes(reach(dependency, decomposition, list), dependency.right);
}

std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& list) {
  std::size_t count = 0;
  for (const Dependency& d : list) {
    if (preserves(d, decomposition, list)) ++count;
  }
  return count;
}

AttributeSet names_of(const AttributeNames& names, ::AttributeSet set) {
  AttributeSet result;
  for (AttributeId id : set) result.insert(names.name(id));
  return result;
}

Decomposition from_lists(const AttributeNames& names,
                         const ::Decomposition& decomposition) {
  Decomposition result;
  for (std::size_t i = 0; i < component_count(decomposition); ++i) {
    result.push_back(names_of(names, component_at(decomposition, i)));
  }
  return result;
}

DependencyList from_lists(const AttributeNames& names,
                          const ::DependencyList& list) {
  DependencyList result;
  for (std::size_t i = 0; i < dependency_count(list); ++i) {
    Dependency d = {names_of(names, dependency_at(list, i).left),
                    names_of(names, dependency_at(list, i).right)};
    result.push_back(d);
  }
  return result;
}

}  // namespace reference
