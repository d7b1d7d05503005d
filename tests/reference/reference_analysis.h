// reference_analysis.h: the preservation test exactly as the textbook
// states it, over ordered sets of names, with nothing cached and no early
// exit. It is slow on purpose: it is the yardstick the fast analysis is
// held to.
//
// closure(S): empty for an empty S; otherwise S grown by exactly n passes
// over the n dependencies in order, each adding the right side of every
// dependency whose left side lies inside it. preserves(X -> Y): Z starts
// as X and is grown by Z := Z | (closure(Z & R) & R) over the components,
// pass after pass, until a pass adds nothing; then Y must lie in Z.
#ifndef FDPRESERVE_TESTS_REFERENCE_ANALYSIS_H_
#define FDPRESERVE_TESTS_REFERENCE_ANALYSIS_H_

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

namespace reference {

using AttributeSet = std::set<std::string>;
struct Dependency {
  AttributeSet left;
  AttributeSet right;
};
using Decomposition = std::vector<AttributeSet>;
using DependencyList = std::vector<Dependency>;

AttributeSet closure(const AttributeSet& set, const DependencyList& list);
// Z at its fixpoint for the dependency's left side.
AttributeSet reach(const Dependency& dependency,
                   const Decomposition& decomposition,
                   const DependencyList& list);
bool preserves(const Dependency& dependency, const Decomposition& decomposition,
               const DependencyList& list);
std::size_t count_preserved(const Decomposition& decomposition,
                            const DependencyList& list);

// The chase, literally: a tableau of one row per component over every
// name of the components and the dependencies, pass after pass over the
// dependencies and every pair of rows, until a pass changes nothing.
// symbols[name][row] is kDistinguished, or the row whose own symbol it is
// (when symbols are equated, the distinguished one wins, else the one of
// the smaller row).
struct Chase {
  static constexpr int kDistinguished = -1;
  std::map<std::string, std::vector<int>> symbols;
  bool lossless = false;
  std::size_t row = 0;  // the first row distinguished on every component name
};
Chase chase(const Decomposition& decomposition, const DependencyList& list);

// The same lists with the interned ids turned back into names.
AttributeSet names_of(const AttributeNames& names,
                      fdpreserve::AttributeSet set);
Decomposition from_lists(const AttributeNames& names,
                         const fdpreserve::Decomposition& decomposition);
DependencyList from_lists(const AttributeNames& names,
                          const fdpreserve::DependencyList& list);

}  // namespace reference

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REFERENCE_ANALYSIS_H_
