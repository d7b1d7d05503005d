// textbook.h: what the companion finds of the whole list when asked
// (--closure, --cover, --project): a closure with its steps, a minimal
// cover, and what each component keeps.
#ifndef FDPRESERVE_EXPLAIN_TEXTBOOK_H_
#define FDPRESERVE_EXPLAIN_TEXTBOOK_H_

#include <vector>

#include "explain/input/explain_input.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

struct TextbookFinding {
  bool closure_asked = false;
  std::vector<AttributeId> closure_of;  // the names asked, sorted by id
  ClosureSteps closure;
  bool cover_asked = false;
  std::vector<CoverDependency> cover;
  bool projections_asked = false;
  std::vector<Projection> projections;  // one per component, in input order
};

// Interns the names of options.closure in input's name table, as the set
// found->closure_of. The message to give when a new name finds no id left
// (running out of ids is running out of memory), else nullptr. Before the
// findings: the name table must not change while they are written.
const char* intern_closure_names(const ExplainOptions& options,
                                 ExplainInput* input, TextbookFinding* found);

// The closure (of found->closure_of), the cover and the projections the
// options ask for, side by side on up to options.threads threads (0 for
// as many as the machine runs, up to eight).
void find_textbook(const ExplainOptions& options, const SchemaInput& schema,
                   TextbookFinding* found);

// Whether the options ask for anything above.
inline bool textbook_asked(const ExplainOptions& options) {
  return options.closure != nullptr || options.cover || options.project;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXTBOOK_H_
