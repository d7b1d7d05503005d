// fdpreserve-explain [OPTIONS] INPUT: says which dependencies of INPUT the
// decomposition loses, and why; on request, how each preserved one is
// derived, a repaired input, or all of it as one JSON document.
//
// By default, for every dependency that is not preserved it prints one
// line on standard output: the input line number, the dependency as read,
// the names that its left side does reach (Z) and the names of its right
// side missing from Z, as four fields separated by tabs:
//
//   5<TAB>B->C<TAB>reached: B<TAB>missing: C
//
// Names are sorted byte by byte and joined by commas, each written as it
// stands in the input (a name never holds a comma; the empty name shows as
// nothing between two commas, so a set of only the empty name shows as
// nothing, like an empty set). A last line counts how many dependencies
// are preserved: "preserved: 1 of 2".
//
//   --why     also a line for every preserved dependency, with the steps
//             that bring its right side into Z:
//             6<TAB>C->A<TAB>derivation: line 2 {B,C} adds B, then line 1
//             {A,B} adds A
//   --json    one JSON document instead of the text (see the man page)
//   --repair  a complete input file that keeps every component and every
//             dependency and adds components until every dependency with
//             a non-empty left side is preserved
//   --lossless  also whether the join of the components is lossless, by
//             the chase: the row that became all distinguished, or the
//             final tableau
//   --normal-forms, --project, --counterexamples, --closure NAMES, --cover
//             also the keys and forms, what each component keeps, two
//             rows that break each lost dependency, a closure with its
//             steps, a minimal cover (see the man page)
//   --synthesize, --bcnf  instead, an input of the same dependencies
//             whose components are a 3NF synthesis of every name, or a
//             lossless decomposition into BCNF; each dependency it loses is
//             named on standard error
//   --equivalent FILE  instead, whether INPUT's dependencies and FILE's
//             are equivalent, and which of either the other does not imply
//   --exercise PROPERTIES  with no INPUT: an input made up with the
//             properties asked, checked by the analysis; with --json, its
//             answers
//
// Exit status, as grep and diff use them: 0 when every dependency is
// preserved (with --repair: when the repaired input preserves every one;
// with --equivalent: when the lists are equivalent; with --synthesize or
// --bcnf: when the input written preserves every one; with --exercise:
// when the input was written), 1 when one or more
// are not (the lists are not), 2 for any trouble, with the message
// fdpreserve gives for it, or a usage line for a wrong option.

#include <cstdio>
#include <new>

#include "fdpreserve/explain.h"
#include "tools/common/exit_status.h"
#include "tools/common/out_of_memory.h"
#include "tools/common/standard_descriptors.h"
#include "tools/explain/explain_options.h"

using namespace fdpreserve;
using namespace fdpreserve::internal;

int main(int argc, char** argv) {
  keep_standard_descriptors();
  std::set_new_handler(report_out_of_memory);
  // The analysis tests the whole list on as many threads as the machine
  // runs (the options' threads left at 0).
  ExplainOptions options;
  if (int status = parse_explain_options(argc, argv, &options); status >= 0) {
    return status;
  }
  if (options.exercise != nullptr) {
    const char* message = run_exercise(options);
    if (message == nullptr) return kStatusAllPreserved;  // it was written
    std::fputs(message, stderr);
    return kStatusTrouble;
  }
  const ExplainRun run = run_explain(options);
  if (run.message != nullptr) {
    std::fputs(run.message, stderr);
    return kStatusTrouble;
  }
  for (std::size_t at = 0; at < run.notes.size();) {
    std::size_t end = run.notes.find('\n', at) + 1;
    std::fputs("fdpreserve-explain: ", stderr);
    std::fwrite(run.notes.data() + at, 1, end - at, stderr);
    at = end;
  }
  return run.all_preserved ? kStatusAllPreserved : kStatusSomeLost;
}
