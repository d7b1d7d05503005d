// run_internal.h: the companion's runs over an input read, to any
// TextOutput: the findings (text or JSON), the repaired input, and the
// comparison of its list with another file's. The
// door's calls are these runs on the input they read; tests drive them
// with outputs of their own. Each gives back what it found and, on
// trouble, the message to give (else nullptr); neither prints anything of
// its own nor ends the run.
#ifndef FDPRESERVE_EXPLAIN_RUN_INTERNAL_H_
#define FDPRESERVE_EXPLAIN_RUN_INTERNAL_H_

#include <cstddef>
#include <string>

#include "explain/findings/findings.h"
#include "explain/input/explain_input.h"
#include "explain/input/read_input.h"
#include "explain/output/text_output.h"
#include "explain/write/write_findings.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/repair.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// What the findings came to.
struct Explanation {
  std::size_t preserved = 0;
  std::size_t total = 0;
  // Whether the join was chased (--json, --lossless), and its answer.
  bool join_asked = false;
  JoinFinding join;
};

// The text or the JSON document, one dependency at a time, in one pass:
// the analysis (with the chase beside it when asked), for an input read
// without its lines the lost dependencies found beside the check of the
// file and their lines fetched, then the findings written, the join's
// answer and the forms. The analysis runs on options.threads threads.
const char* explain_findings(const ExplainOptions& options, ExplainInput* input,
                             TextOutput* output, Explanation* found,
                             const FindingSink& examined = {});

// The input with the components that repair it; *plan is set to the
// components added, in the order written.
const char* explain_repair(const ExplainInput& input, std::size_t threads,
                           TextOutput* output, Repair* plan);

// The decomposition options.synthesize or options.bcnf ask for, of every
// name the input read, as a whole input file or JSON; *notes gets a line
// for each dependency it does not preserve, and *all_kept whether there
// is none.
const char* explain_design(const ExplainOptions& options,
                           const ExplainInput& input, TextOutput* output,
                           std::string* notes, bool* all_kept);

// Whether the dependency lists of `input` and of the file options.equivalent
// are equivalent, with every dependency of either that the other does not
// imply, in text or JSON. The file is read as an input is (its components
// read and not used); the names of its dependencies are interned in
// `input`'s name table. *equivalent is set to the answer.
const char* explain_equivalence(const ExplainOptions& options,
                                ExplainInput* input, TextOutput* output,
                                bool* equivalent);

// The two steps of that run after the second input is read, which the
// run on bytes shares. compare_inputs interns the names of other's
// dependencies in input's name table and renumbers other's list to them,
// compares the two lists (beside the check of each input whose lines were
// not kept) and fetches the lines of the dependencies not implied.
// write_equivalence writes them and the answer, in text or JSON.
const char* compare_inputs(ExplainInput* input, ExplainInput* other,
                           Equivalence* found);
const char* write_equivalence(bool json, const ExplainInput& input,
                              const ExplainInput& other,
                              const Equivalence& found, TextOutput* output);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_RUN_INTERNAL_H_
