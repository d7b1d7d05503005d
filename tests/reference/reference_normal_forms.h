// reference_normal_forms.h: keys, prime names and normal forms exactly as
// the textbook states them, by going through every part of the relation
// and, for each, every one of its own parts. Slow on purpose, and only
// for relations of a dozen names or so.
//
// A part X of R is a superkey when closure(X) holds R; a key is a superkey
// none of whose proper parts is one; a name is prime when a key holds it.
// For every X and every A of (closure(X) & R) - X: BCNF wants X a
// superkey; 3NF, X a superkey or A prime; 2NF, not both X a proper part
// of a key and A not prime.
#ifndef FDPRESERVE_TESTS_REFERENCE_NORMAL_FORMS_H_
#define FDPRESERVE_TESTS_REFERENCE_NORMAL_FORMS_H_

#include <vector>

#include "reference_analysis.h"

namespace fdpreserve::internal {

namespace reference {

struct Forms {
  std::vector<AttributeSet> keys;  // in the order found
  AttributeSet prime;
  // 1 to 3 for 1NF to 3NF, 4 for BCNF.
  int form = 4;
};

Forms normal_forms(const AttributeSet& relation, const DependencyList& list);

bool is_superkey(const AttributeSet& x, const AttributeSet& relation,
                 const DependencyList& list);

}  // namespace reference

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_REFERENCE_NORMAL_FORMS_H_
