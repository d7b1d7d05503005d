// reference_design.h: the textbook's designs of a schema, a 3NF synthesis
// and a BCNF decomposition, and the checks they are held to, by going
// through every part of the schema and of each component. Slow on
// purpose, for schemas of a handful of names.
//
// Closures are the tool's: the closure of the empty set is empty, and a
// dependency with an empty left side adds its right side to the closure
// of every non-empty set; over the schema it stands for B -> Y for every
// name B of it. A minimal cover over the schema is the list with each
// such dependency written out as those, right sides split, left sides
// reduced against the list and then, in order, every pair the others
// imply dropped. The synthesis groups the cover by left side (in the
// order of each side's first pair), adds the first key of the schema
// (parts in order of their bits) when no group is a superkey of it, and
// drops every set another holds (of equal sets, the later). The BCNF
// decomposition splits a component R on a part X of it that is not a
// superkey of R while (closure(X) & R) - X is not empty, into
// closure(X) & R and X | (R - closure(X)), until no component has such a
// part. Each check gives the empty string when the answer holds, else
// what fails.
#ifndef FDPRESERVE_TESTS_REFERENCE_DESIGN_H_
#define FDPRESERVE_TESTS_REFERENCE_DESIGN_H_

#include <cstddef>
#include <string>
#include <vector>

#include "reference_analysis.h"
#include "reference_textbook.h"

namespace fdpreserve::internal {

namespace reference {

// The minimal cover of `list` over `schema` (every name of the list among
// them): left sides never empty, each pair's source the dependency of
// `list` it comes from.
std::vector<CoverDependency> schema_cover(const AttributeSet& schema,
                                          const DependencyList& list);

// The dependencies of `list` with an empty left side and a right side not
// empty, ascending: no decomposition keeps them.
std::vector<std::size_t> never_kept(const DependencyList& list);

// The dependencies of `list` that `decomposition` does not preserve
// (reference_analysis.h's test), ascending.
std::vector<std::size_t> not_preserved(const Decomposition& decomposition,
                                       const DependencyList& list);

// Whether `x` is a superkey of `relation` none of whose proper parts is.
bool is_key(const AttributeSet& x, const AttributeSet& relation,
            const DependencyList& list);

struct SynthesisComponent {
  AttributeSet names;
  std::vector<std::size_t> groups;  // the cover's pairs it took, ascending
  AttributeSet left;  // of the group that made it, empty for the key
  bool key = false;
};

struct Synthesis {
  std::vector<CoverDependency> cover;
  std::vector<SynthesisComponent> components;
  std::vector<std::size_t> never_kept;
};

Synthesis synthesize(const AttributeSet& schema, const DependencyList& list);

// `start` split as above, component by component in place, then every
// component another holds dropped (of equal ones, the later).
Decomposition bcnf_split(const Decomposition& start,
                         const DependencyList& list);

struct Bcnf {
  Decomposition components;
  bool split = false;
  std::vector<std::size_t> lost;
};

// The synthesis as it is when each of its components is in BCNF, else its
// components split by bcnf_split; what they lose.
Bcnf bcnf_decomposition(const AttributeSet& schema, const DependencyList& list);

// The names of the components of a synthesis.
Decomposition names_of(const std::vector<SynthesisComponent>& components);

// Whether no part X of `relation` that is not a superkey of it has a name
// of (closure(X) & relation) - X: the form 4 of normal_forms().
bool is_bcnf(const AttributeSet& relation, const DependencyList& list);

// Whether no two names A, B of `relation` have A in the closure of the
// relation less A and B.
bool no_pair(const AttributeSet& relation, const DependencyList& list);

// `cover` is a minimal cover of `list` over `schema`: each pair inside the
// schema, with a left side not empty and a right name not in it, from its
// source (the right name in the source's right side, its left side
// inside the source's unless that is empty); no pair twice; every non-empty
// part of the schema has the same closure under both; no pair the others imply,
// no name of a left side the cover can do without.
std::string check_schema_cover(const std::vector<CoverDependency>& cover,
                               const AttributeSet& schema,
                               const DependencyList& list);

// The components together hold exactly `schema`, no component is held by
// another (nor equal to it), the join of them is lossless by the chase
// (for no component at all, the schema is empty), and each component is
// in normal form `form` or better (4 for BCNF by is_bcnf(), below that
// by normal_forms()).
std::string check_decomposition(const Decomposition& components,
                                const AttributeSet& schema,
                                const DependencyList& list, int form);

// A synthesis of `list` over `schema`: its cover is a minimal cover over
// the schema; its components are, in order, the outermost of the cover's
// groups by left side (in the order of each side's first pair) followed,
// exactly when no group is a superkey of a non-empty schema, by a key of
// the schema (the one component marked key, with no left side); each
// other component names a left side whose group it is; each pair of the cover
// is taken by exactly one component that holds it; check_decomposition holds
// for 3NF; never_kept is that of the list, and exactly those dependencies are
// not preserved.
std::string check_synthesis(const Synthesis& synthesis,
                            const AttributeSet& schema,
                            const DependencyList& list);

// A BCNF decomposition that `synthesis` (already checked) was taken
// from: check_decomposition holds for BCNF; `lost` is exactly what the
// components do not preserve; it is split exactly when some component of
// the synthesis is not in BCNF, and when not, its components are the
// synthesis's in order and it loses exactly never_kept.
std::string check_bcnf(const Bcnf& bcnf, const Synthesis& synthesis,
                       const AttributeSet& schema, const DependencyList& list);

}  // namespace reference

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REFERENCE_DESIGN_H_
