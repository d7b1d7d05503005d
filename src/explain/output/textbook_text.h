// textbook_text.h: the companion's text of the textbook modes, after the
// count (and the join's answer and the forms):
//   projection of line L {R}: N dependencies[, not complete]
//   V->A                      (a line each, N of them)
//   closure of {X}: {C}
//   step K<TAB>line L<TAB>V->W<TAB>adds N
//   cover: N dependencies
//   V->A                      (a line each, N of them)
// each dependency written as an input writes it; after a lost
// dependency's line, its counterexample:
//   counterexample<TAB>NAME...[<TAB>(S of T columns; of the others, A agree and
//   D differ)] row 1<TAB>0...[<TAB>...] row 2<TAB>0 or 1...[<TAB>...]
// and the comparison of two lists (--equivalent):
//   input I line L<TAB>TEXT<TAB>reached: Z<TAB>missing: M
//   equivalent: yes|no
#ifndef FDPRESERVE_EXPLAIN_TEXTBOOK_TEXT_H_
#define FDPRESERVE_EXPLAIN_TEXTBOOK_TEXT_H_

#include <string>
#include <vector>

#include "explain/findings/findings.h"
#include "explain/findings/textbook.h"
#include "explain/input/explain_input.h"
#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// Appends V->W as a line of an input writes it, names sorted byte by
// byte, so that the reader gives back these very sets (but for a left
// side with a hyphen-minus in a name, which no line can write).
void append_dependency_line(const AttributeNames& names,
                            const std::vector<AttributeId>& left,
                            const std::vector<AttributeId>& right,
                            std::string* out);

// The dependencies of a cover, a line each.
void append_cover_lines(const AttributeNames& names,
                        const std::vector<CoverDependency>& cover,
                        std::string* out);

// The projections, the closure and the cover the finding holds.
void append_textbook_text(const ExplainInput& input,
                          const TextbookFinding& found, std::string* out);

// The counterexample of a lost dependency with left side `left`.
void append_counterexample_text(const ExplainInput& input,
                                const std::vector<AttributeId>& left,
                                const Finding& finding, std::string* out);

// A dependency of input `which` (1 or 2), `of`, that the other list does
// not imply.
void append_not_implied_text(const ExplainInput& of, int which,
                             const AttributeNames& names,
                             const NotImplied& found, std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXTBOOK_TEXT_H_
