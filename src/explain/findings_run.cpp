// findings_run.cpp: the findings run, a straight pass over its steps:
// analyse, check, fetch, write.
#include <vector>

#include "explain/findings/chase_beside.h"
#include "explain/findings/forms.h"
#include "explain/findings/textbook.h"
#include "explain/input/check_unchanged.h"
#include "explain/input/fetch_lines.h"
#include "explain/run_internal.h"
#include "explain/side_by_side.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/messages.h"

namespace fdpreserve::internal {

const char* explain_findings(const ExplainOptions& options, ExplainInput* input,
                             TextOutput* output, Explanation* found,
                             const FindingSink& examined) {
  const SchemaInput& schema = input->schema;
  // The names of the closure asked first: the table stays as it is from
  // here on.
  TextbookFinding textbook;
  if (const char* message = intern_closure_names(options, input, &textbook)) {
    return message;
  }
  // Analyse. The chase, when asked, runs beside the analysis and the
  // findings, and every way out waits for it.
  found->join_asked = options.json || options.lossless;
  ChaseBeside chase(options, schema, found->join_asked, &found->join);
  AnalysisOptions analysis_options;
  analysis_options.threads = options.threads;
  Analysis analysis(schema.decomposition, schema.dependencies,
                    analysis_options);
  // When the lines were not kept, only the lost dependencies are shown.
  // Check: the file is read again beside the search for the lost ones,
  // even when none is lost, and the answer waits for that read. Fetch:
  // their lines, when there are some, come from one more read, checked as
  // well.
  const bool all_shown = input->complete;
  std::vector<std::size_t> shown;
  if (!all_shown) {
    const char* changed = nullptr;
    side_by_side([&changed, input] { changed = check_unchanged(*input); },
                 [&shown, &analysis] { shown = analysis.lost(); });
    if (changed != nullptr) return changed;
    if (!shown.empty()) {
      if (const char* message = fetch_lines(shown, input)) return message;
    }
  }
  // Write: the findings, then the join's answer, the forms and the
  // textbook answers after them.
  FindingsWrite write(options, *input, all_shown ? nullptr : &shown, output);
  if (!write.findings(&analysis, examined)) return kOutputNotWritten;
  chase.finish();
  FormsFinding forms;
  if (options.normal_forms) {
    forms = find_forms(schema.decomposition, schema.dependencies);
  }
  const bool textbook_wanted = textbook_asked(options);
  if (textbook_wanted) find_textbook(options, schema, &textbook);
  if (!write.end(found->join_asked ? &found->join : nullptr,
                 options.normal_forms ? &forms : nullptr,
                 textbook_wanted ? &textbook : nullptr)) {
    return kOutputNotWritten;
  }
  found->preserved = write.preserved();
  found->total = write.total();
  return nullptr;
}

}  // namespace fdpreserve::internal
