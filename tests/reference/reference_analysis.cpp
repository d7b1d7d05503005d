/*
 * Works out by plain set growth which dependencies a decomposition preserves, and by a chase
 * whether its join is lossless. closure() drives reach(), and preserves() and count_preserved()
 * only read the set that comes back. chase() calls none of these and works on its own tableau of
 * symbols. The functions that take interned lists turn ids into names first, so the rest deals in
 * strings alone.
 */
#include "reference_analysis.h"

#include <algorithm>

#include "reference_sets.h"

namespace fdpreserve::internal {

namespace reference {

AttributeSet closure(const AttributeSet& set, const DependencyList& list) {
  // Without this, a dependency with an empty left side would fire on the empty set: given ->B,
  // closure({A}) holds B but closure({}) holds nothing.
  if (set.empty()) return {};
  AttributeSet w = set;
  // As many passes as dependencies are enough, since each pass that still adds names uses up a
  // dependency not applied before. With B->C, A->B and {A}, pass one adds B and pass two adds C.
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
      // The closure uses the whole list, but only names inside r come back. With components AB,
      // BC, CD and D->C, B->A, D->A, Z = {D} gains C through CD; A is in the closure but not in
      // CD, so Z stops at {C,D}.
      AttributeSet c = closure(meet(z, r), list);
      for (const std::string& name : meet(c, r)) {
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

Chase chase(const Decomposition& decomposition, const DependencyList& list) {
  Chase result;
  const int rows = static_cast<int>(decomposition.size());
  AttributeSet held;
  for (const AttributeSet& r : decomposition) held.insert(r.begin(), r.end());
  AttributeSet columns = held;
  for (const Dependency& d : list) {
    columns.insert(d.left.begin(), d.left.end());
    columns.insert(d.right.begin(), d.right.end());
  }
  for (const std::string& name : columns) {
    std::vector<int>& column = result.symbols[name];
    for (int r = 0; r < rows; ++r) {
      // Row numbers start at 0, so a row's own symbol cannot clash with kDistinguished, which is
      // -1.
      column.push_back(decomposition[r].count(name) ? Chase::kDistinguished
                                                    : r);
    }
  }
  auto agree = [&](int i, int j, const AttributeSet& names) {
    for (const std::string& name : names) {
      if (result.symbols[name][i] != result.symbols[name][j]) return false;
    }
    return true;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (const Dependency& d : list) {
      for (int i = 0; i < rows; ++i) {
        for (int j = i + 1; j < rows; ++j) {
          if (!agree(i, j, d.left)) continue;
          for (const std::string& name : d.right) {
            std::vector<int>& column = result.symbols[name];
            int x = column[i], y = column[j];
            if (x == y) continue;
            int winner =
                x == Chase::kDistinguished || y == Chase::kDistinguished
                    ? Chase::kDistinguished
                    : std::min(x, y);
            int loser = winner == x ? y : x;
            // The losing symbol is renamed in the whole column, not just in row j or i, so rows
            // already equated stay equal. Each rename removes one symbol from the column, which is
            // why the passes end.
            for (int& symbol : column) {
              if (symbol == loser) symbol = winner;
            }
            changed = true;
          }
        }
      }
    }
  }
  // Only names held by some component count: a name found in the dependencies alone has no
  // distinguished symbol in its column. With no components there is no row, and lossless stays
  // false.
  for (int r = 0; r < rows && !result.lossless; ++r) {
    bool all = true;
    for (const std::string& name : held) {
      all = all && result.symbols[name][r] == Chase::kDistinguished;
    }
    if (all) {
      result.lossless = true;
      result.row = static_cast<std::size_t>(r);
    }
  }
  return result;
}

AttributeSet names_of(const AttributeNames& names,
                      fdpreserve::AttributeSet set) {
  AttributeSet result;
  for (AttributeId id : set) result.emplace(names.name(id));
  return result;
}

Decomposition from_lists(const AttributeNames& names,
                         const fdpreserve::Decomposition& decomposition) {
  Decomposition result;
  for (std::size_t i = 0; i < component_count(decomposition); ++i) {
    result.push_back(names_of(names, component_at(decomposition, i)));
  }
  return result;
}

DependencyList from_lists(const AttributeNames& names,
                          const fdpreserve::DependencyList& list) {
  DependencyList result;
  for (std::size_t i = 0; i < dependency_count(list); ++i) {
    Dependency d = {names_of(names, dependency_at(list, i).left),
                    names_of(names, dependency_at(list, i).right)};
    result.push_back(d);
  }
  return result;
}

}  // namespace reference

}  // namespace fdpreserve::internal
