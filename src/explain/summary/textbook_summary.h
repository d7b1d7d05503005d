// textbook_summary.h: the page's summaries of the textbook answers, each
// list cut to its SummaryLimits: a lost finding's counterexample over the
// columns the text shows, the closure with its steps, the cover's length
// and each component's projection, and the comparison of two lists.
#ifndef FDPRESERVE_EXPLAIN_TEXTBOOK_SUMMARY_H_
#define FDPRESERVE_EXPLAIN_TEXTBOOK_SUMMARY_H_

#include <cstddef>
#include <string>

#include "explain/findings/findings.h"
#include "explain/findings/textbook.h"
#include "explain/input/explain_input.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// Appends, after a comma, the member "counterexample" of the row of lost
// dependency `index`: the columns the text of --counterexamples shows,
// sorted byte by byte, the two rows over them, how many columns there are
// in all and how many of those left out the rows agree and differ on.
void append_counterexample_summary(const ExplainInput& input, std::size_t index,
                                   const Finding& finding, std::string* out);

// The closure, the cover and the projections the finding holds, in one
// object.
void append_textbook_summary(const ExplainInput& input,
                             const TextbookFinding& found,
                             const SummaryLimits& limits, std::string* out);

// The comparison of input's list with other's (whose names are input's).
void append_equivalence_summary(const ExplainInput& input,
                                const ExplainInput& other,
                                const Equivalence& found,
                                const SummaryLimits& limits, std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXTBOOK_SUMMARY_H_
