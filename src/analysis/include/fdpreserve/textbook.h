// textbook.h: the answers a textbook asks of a dependency list, each with
// what shows it: the closure of a set with the steps that reach it, a
// minimal cover, what a set of names keeps of the list (its projection),
// and whether two lists are equivalent, with every dependency that shows
// they are not.
//
// Closures are those of the rest of the tool (see normal_forms.h): the
// closure of the empty set is empty, and a dependency with an empty left
// side adds its right side to the closure of every non-empty set. Ids are
// those of one name table; a set may hold ids that no list holds, and
// every answer holds for every set of names, not only of the names the
// lists hold. A dependency is given by its index in its list, from 0.
// Nothing here fails except by running out of memory.
#ifndef FDPRESERVE_TEXTBOOK_H_
#define FDPRESERVE_TEXTBOOK_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/schema.h"

namespace fdpreserve {

// One firing of the closure: a dependency whose left side the names
// reached so far hold (an empty left side fires on any non-empty set),
// and the names it adds, sorted, none of them reached before.
struct ClosureStep {
  std::size_t dependency = 0;
  std::vector<AttributeId> adds;
};

struct ClosureSteps {
  std::vector<AttributeId> names;  // the closure, sorted
  std::vector<ClosureStep> steps;  // in firing order
};

// The closure of `of` under `dependencies`: `of` and every step's names
// are together exactly `names`.
ClosureSteps closure_steps(AttributeSet of, const DependencyList& dependencies);

// A dependency with one name on its right, and the dependency of the list
// it comes from.
struct CoverDependency {
  std::vector<AttributeId> left;  // sorted
  AttributeId right = 0;
  std::size_t source = 0;
};

// A minimal cover of `dependencies`: one name on each right side; every
// set of names has the same closure under it as under the list; no
// dependency and no left-side name can be dropped without changing some
// closure; no dependency twice. In the order of the list's dependencies
// they come from, and of their right-side names within one.
std::vector<CoverDependency> minimal_cover(const DependencyList& dependencies);

// How far a projection is found exactly.
struct ProjectionLimits {
  std::size_t exact_width = 20;
  std::size_t exact_work = std::size_t{1} << 28;
};

// What `relation` (sorted ids) keeps of the list: a minimal cover (as
// above) of every X -> A with X and A in `relation` and A in the closure
// of X under the whole list. When `complete`, every set X of the
// relation's names has as its closure under `cover` its closure under the
// list cut to the relation; when not (past the limits), every dependency
// of `cover` still holds. `source` is a dependency of the list whose
// firing puts `right` in the closure of `left`.
struct Projection {
  std::vector<CoverDependency> cover;
  bool complete = true;
};

Projection projection(const std::vector<AttributeId>& relation,
                      const DependencyList& dependencies,
                      const ProjectionLimits& limits = ProjectionLimits());

// The projection() of each relation of `relations`, in their order, on
// one index of the list and one minimal cover of it, from which each
// relation takes the pairs that lead to its names.
std::vector<Projection> projections(
    const std::vector<std::vector<AttributeId>>& relations,
    const DependencyList& dependencies,
    const ProjectionLimits& limits = ProjectionLimits());

// A dependency of one list that the other does not imply: the closure of
// its left side under the other list (for an empty left side, what every
// non-empty set reaches), and the names of its right side missing there.
struct NotImplied {
  std::size_t dependency = 0;
  std::vector<AttributeId> reached;  // sorted
  std::vector<AttributeId> missing;  // sorted, not empty
};

// Two lists are equivalent when every set of names has the same closure
// under both: exactly when neither holds a dependency the other does not
// imply. Each list's in its order.
struct Equivalence {
  std::vector<NotImplied> first_not_implied;
  std::vector<NotImplied> second_not_implied;
  bool equivalent() const {
    return first_not_implied.empty() && second_not_implied.empty();
  }
};

// `first` and `second` share one name table.
Equivalence compare_lists(const DependencyList& first,
                          const DependencyList& second);

}  // namespace fdpreserve

#endif  // FDPRESERVE_TEXTBOOK_H_
