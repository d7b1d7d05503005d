// design.h: decompositions the tool designs for a schema: a 3NF synthesis
// (lossless, every dependency kept that any decomposition keeps) and a
// decomposition into BCNF (lossless, keeping what it can).
//
// The schema is a set of names (sorted ids), every name of the list among
// them. Closures are those of the rest of the tool (see normal_forms.h):
// a dependency with an empty left side adds its right side to the closure
// of every non-empty set, so over the schema it stands for B -> Y for
// every name B, and it is kept by no decomposition (the closure of the
// empty set is empty). Normal forms are those of normal_forms.h, and a
// dependency is kept (preserved) as dependency_analysis.h says. Nothing
// here fails except by running out of memory.
#ifndef FDPRESERVE_DESIGN_H_
#define FDPRESERVE_DESIGN_H_

#include <cstddef>
#include <vector>

#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve {

// One component of a synthesis and how it arose: the pairs of the cover
// it holds whole (left side and right name), the group of one left side
// that made it first; or, when no group held a key of the schema, that
// key.
struct SynthesisComponent {
  std::vector<AttributeId> names;   // sorted
  std::vector<std::size_t> groups;  // indices into Synthesis::cover
  // The left side of the group that made it (it gives every name of the
  // component), or empty for the key added.
  std::vector<AttributeId> left;
  bool key = false;  // the key added
};

// The textbook's synthesis: a minimal cover of the list over the schema
// (an empty left side taken as every name of the schema), one component
// per left side of it with that side and its right names, a key of the
// schema when no component's closure is the schema, and no component
// inside another. Every component is in 3NF, the join of them all is
// lossless, their names are the schema's, and every dependency with a
// non-empty left side is kept. `never_kept` names the dependencies with
// an empty left side and a right side not empty, ascending.
struct Synthesis {
  std::vector<CoverDependency> cover;  // left sides never empty
  std::vector<SynthesisComponent>
      components;  // groups in cover order, key last
  std::vector<std::size_t> never_kept;
};

Synthesis synthesize(const std::vector<AttributeId>& schema,
                     const DependencyList& dependencies);

// How a component of a decomposition is known to be in BCNF.
enum class BcnfCertificate {
  // Every part of it (of at most 12 names) was closed: each gives no
  // other name of it or all of them.
  kEveryPart,
  // No two names A, B of it with A in the closure of the others but B
  // (then no part X of it with a name A in closure(X) - X misses any name
  // B of it: X lies inside the others but A and B, so X holds it).
  kNoPair,
};

struct BcnfComponent {
  std::vector<AttributeId> names;  // sorted
  BcnfCertificate certificate = BcnfCertificate::kEveryPart;
  // The component of the synthesis it is, or comes from by splitting.
  std::size_t from = 0;
};

struct BcnfDecomposition {
  // The synthesis, its components each certified as they are or split,
  // none inside another. When no component needed splitting,
  // `components` are the synthesis's in its order.
  Synthesis synthesis;
  std::vector<BcnfComponent> components;
  bool split = false;  // some component of the synthesis was split
  // The dependencies the components do not keep, ascending: never_kept
  // alone when nothing was split.
  std::vector<std::size_t> lost;
};

// The synthesis, each component of it that is not certified in BCNF split
// until every part is: a part Y with two names A, B where A lies in the
// closure of Y less A and B loses B, until no such pair is left; Y is a
// component, and what is split goes on without A (Y less A gives A, so
// the two join back losslessly). Polynomial at every width: at most
// width^4 closures of a component, each under the cover.
BcnfDecomposition bcnf_decomposition(const std::vector<AttributeId>& schema,
                                     const DependencyList& dependencies);

}  // namespace fdpreserve

#endif  // FDPRESERVE_DESIGN_H_
