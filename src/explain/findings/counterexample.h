// counterexample.h: two rows that break a lost dependency X->Y although
// every component keeps all its dependencies (--counterexamples).
//
// The rows run over every name of the input. The first holds 0 in every
// column; the second 0 in the columns of Z, the names X reaches through
// the components (the lost finding's `reached`), and 1 in every other: the
// two agree exactly on Z. A dependency V->A that holds on a component R
// (V and A in R, A in the closure of V) and whose V the rows agree on has
// V inside Z and R, so A is in the closure of Z's part of R, which Z holds
// at its fixpoint: the rows agree on A too. They agree on X, which Z
// holds, and differ on each missing name of Y.
#ifndef FDPRESERVE_EXPLAIN_COUNTEREXAMPLE_H_
#define FDPRESERVE_EXPLAIN_COUNTEREXAMPLE_H_

#include <cstddef>
#include <vector>

#include "explain/findings/findings.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// The text shows at most this many columns of the two rows.
constexpr std::size_t kShownColumns = 12;

// The columns shown of a counterexample, and how many of those left out
// the two rows agree and differ on.
struct ShownColumns {
  std::vector<AttributeId> ids;  // as picked, not sorted
  std::size_t other_agree = 0;
  std::size_t other_differ = 0;
};

// The columns the text shows of the counterexample of a lost dependency
// with left side `left` and `finding`, over the names 0 to `names` - 1:
// up to `limit` of them, the left side's first, then the missing names,
// then the rest of Z, then the names outside it, each group in the order
// of their ids.
ShownColumns shown_columns(const std::vector<AttributeId>& left,
                           const Finding& finding, std::size_t names,
                           std::size_t limit = kShownColumns);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_COUNTEREXAMPLE_H_
