// reference_textbook.h: the textbook's answers (closures with their
// steps, minimal covers, projections, the comparison of two lists) held
// to what they claim by going through every set of names: slow on
// purpose, for lists of a few names.
//
// Closures are the tool's: the closure of the empty set is empty, and a
// dependency with an empty left side adds its right side to every other;
// here a closure is grown pass after pass over the list until a pass adds
// nothing. A set of names no list holds is stood for by kFresh, a name no
// input holds (lines never hold a line feed): its closure, less itself,
// is what every non-empty set reaches. Every set of names closes as its
// part among the lists' names, with kFresh for the rest, does; so the
// parts of the lists' names and kFresh are every set there is to try.
// Each check gives the empty string when the answer holds, else what
// fails.
#ifndef FDPRESERVE_TESTS_REFERENCE_TEXTBOOK_H_
#define FDPRESERVE_TESTS_REFERENCE_TEXTBOOK_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"
#include "reference_analysis.h"

namespace fdpreserve::internal {

namespace reference {

extern const std::string kFresh;

// The names of `ids`, an id past those of `names` as kFresh and its
// number.
AttributeSet names_of_ids(const AttributeNames& names,
                          const std::vector<AttributeId>& ids);
// A set as text, {A,B}: odd bytes as \xNN, kFresh as <fresh>.
std::string text_of(const AttributeSet& set);
// Every name of the list.
AttributeSet names_in(const DependencyList& list);
// Every part of `names`.
std::vector<AttributeSet> parts_of(const AttributeSet& names);

// The closure of `set`, grown until a pass adds nothing.
AttributeSet closure_of(const AttributeSet& set, const DependencyList& list);
// What every non-empty set reaches under `list`.
AttributeSet every_nonempty(const DependencyList& list);
// Whether `list` implies `d`: d's right side lies in the closure of its
// left side, or for an empty left side in what every non-empty set
// reaches.
bool implies(const DependencyList& list, const Dependency& d);
// The first part of `names` and kFresh whose closures under `a` and `b`
// differ, as text; empty when none does.
std::string closures_differ(const DependencyList& a, const DependencyList& b,
                            const AttributeSet& names);

// One step of a closure: the dependency that fires and the names it adds.
struct Step {
  std::size_t dependency = 0;
  AttributeSet adds;
};
// The closure of `of` is `names`, and `steps`, replayed from `of`, each
// fires on the names reached before it and adds all its right side has
// that they lack, something, and ends at `names`.
std::string check_steps(const AttributeSet& of, const AttributeSet& names,
                        const std::vector<Step>& steps,
                        const DependencyList& list);

// A dependency of a cover: one name on the right, and where it is from.
struct CoverDependency {
  AttributeSet left;
  std::string right;
  std::size_t source = 0;
};
// `cover` has one name on each right side, none in its left side, no
// dependency twice, and the closures of `list`; dropping any dependency or
// any name of a left side changes some closure; each comes from its
// source (the left side inside the source's, the right name in its
// right) and they are in the order of their sources and right names.
std::string check_cover(const std::vector<CoverDependency>& cover,
                        const DependencyList& list);

// The projection of `list` onto `relation`: every dependency of `cover`
// holds under the list, inside the relation, with a left side not empty
// and a source that fires in the closure of the left side before the
// right name is in and puts it there; no dependency of it, nor name of a
// left side, can be dropped without changing the closures of `cover`;
// none comes twice; and they are in the order of their sources, right
// names and left sides. When `complete`, every part S of the relation and
// kFresh has as its closure under `cover` the closure of its part in the
// relation under the list, cut to the relation, with the rest of S.
std::string check_projection(const std::vector<CoverDependency>& cover,
                             bool complete, const AttributeSet& relation,
                             const DependencyList& list);

// The dependencies of `list` that `other` does not imply, in their order:
// what the closure of the left side under `other` reaches (for an empty
// left side, what every non-empty set reaches), and the names of the
// right side missing from it.
struct NotImplied {
  std::size_t dependency = 0;
  AttributeSet reached;
  AttributeSet missing;
  bool operator==(const NotImplied& o) const {
    return dependency == o.dependency && reached == o.reached &&
           missing == o.missing;
  }
};
std::vector<NotImplied> not_implied(const DependencyList& list,
                                    const DependencyList& other);

// A list of the tool made of these sets of ids, in this order.
using IdDependency =
    std::pair<std::vector<AttributeId>, std::vector<AttributeId>>;
fdpreserve::DependencyList list_of(const std::vector<IdDependency>& sets);

}  // namespace reference

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REFERENCE_TEXTBOOK_H_
