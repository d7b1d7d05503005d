// explain.cpp: the door's calls: each reads its input, runs the findings
// or the repair over it, and gives back what came of it.
#include "fdpreserve/explain.h"

#include <utility>

#include "explain/findings/forms.h"
#include "explain/findings/textbook.h"
#include "explain/output/json_writer.h"
#include "explain/output/text_writer.h"
#include "explain/output/textbook_text.h"
#include "explain/run_internal.h"
#include "explain/summary/page_summary.h"
#include "explain/summary/textbook_summary.h"

namespace fdpreserve {

using internal::append_counterexample_summary;
using internal::append_cover_lines;
using internal::append_equivalence_summary;
using internal::append_findings_summary;
using internal::append_forms_summary;
using internal::append_repair_summary;
using internal::append_textbook_summary;
using internal::compare_inputs;
using internal::explain_equivalence;
using internal::explain_findings;
using internal::explain_repair;
using internal::ExplainInput;
using internal::Explanation;
using internal::find_forms;
using internal::find_textbook;
using internal::Finding;
using internal::FindingSink;
using internal::format_tableau_text;
using internal::FormsFinding;
using internal::intern_closure_names;
using internal::JsonWriter;
using internal::read_explain_bytes;
using internal::read_explain_input;
using internal::standard_output;
using internal::TextbookFinding;
using internal::TextOutput;
using internal::write_equivalence;

namespace {

// Runs one operation per call, either on the input the options name, writing to standard output,
// or on bytes in memory, gathering the output in strings. The calls on bytes share a shape:
// read_bytes reports the phase and fills an ExplainInput, one step of findings, design, repair or
// comparison works on it, and a summary, where there is one, is built last from the same input.
// The first message that is not null stops such a call and is returned in its result. Progress
// goes through tell, so that an empty callback is allowed.
void tell(const ExplainProgress& progress, const char* phase, std::size_t done,
          std::size_t of) {
  if (progress) progress(phase, done, of);
}

// Reads `bytes` into *input, telling `progress` the run's `phase` first;
// false, with *message set, when that fails.
bool read_bytes(std::string_view bytes, const char* phase,
                const ExplainProgress& progress, ExplainInput* input,
                std::string* message) {
  tell(progress, phase, 0, 0);
  if (const char* trouble = read_explain_bytes(bytes, input)) {
    *message = trouble;
    return false;
  }
  return true;
}

}  // namespace

// The modes exclude each other in a fixed order: equivalent wins over synthesize and bcnf, these
// over repair, and the findings run only when none of them is set. all_preserved is an answer only
// while message is nullptr.
ExplainRun run_explain(const ExplainOptions& options) {
  ExplainRun run;
  ExplainInput input;
  // Only the plain text needs no more than the lost lines, and the
  // comparison no more than those of the dependencies not implied.
  const bool keep_lines = options.equivalent == nullptr &&
                          (options.why || options.json || options.repair ||
                           options.synthesize || options.bcnf);
  // When the lines are not kept and the input comes back incomplete, explain_findings reads the
  // file again, to check it and to fetch the lines of the lost dependencies.
  run.message = read_explain_input(options.input, keep_lines, &input);
  if (run.message != nullptr) return run;
  TextOutput output = standard_output();
  if (options.equivalent != nullptr) {
    run.message =
        explain_equivalence(options, &input, &output, &run.all_preserved);
  } else if (options.synthesize || options.bcnf) {
    run.message = internal::explain_design(options, input, &output, &run.notes,
                                           &run.all_preserved);
  } else if (options.repair) {
    Repair plan;
    run.message = explain_repair(input, options.threads, &output, &plan);
    run.all_preserved = plan.unrepairable == 0;
  } else {
    Explanation found;
    run.message = explain_findings(options, &input, &output, &found);
    run.all_preserved = found.preserved == found.total;
  }
  return run;
}

// One pass of explain_findings feeds both results: the document itself goes to the output, while
// the callback below collects the leading rows of the summary. The callback reads the input that
// explain_findings may add closure names to, which works because those names are interned before
// the first finding.
ExplainedBytes explain_bytes(std::string_view bytes,
                             const ExplainOptions& options,
                             const SummaryLimits& limits,
                             const ExplainProgress& progress) {
  ExplainedBytes result;
  ExplainInput input;
  if (!read_bytes(bytes, "reading", progress, &input, &result.message)) {
    return result;
  }
  // The findings as the options ask; the first of them also as the JSON
  // document writes each one, for the summary's rows, a lost one's with
  // its counterexample cut as the text cuts it.
  tell(progress, "testing", 0, 0);
  // Not made by standard_output(): it serves as a buffer whose text is moved into the result at
  // the end.
  TextOutput output;
  std::string rows;
  JsonWriter row_writer;
  const FindingSink examined = [&](std::size_t index, const Finding& finding,
                                   std::size_t done, std::size_t of) {
    // done counts the finding in hand too, so with a limit of 1000 the 1000th still gets a row and
    // the 1001st does not.
    if (done <= limits.dependencies) {
      row_writer.dependency(input, index, finding, &rows);
      // The counterexample becomes further members of the row's own object. This depends on
      // dependency() ending the row with its closing brace and nothing after it, neither a comma
      // nor a newline.
      if (!finding.preserved) {
        rows.pop_back();  // the row's closing brace
        append_counterexample_summary(input, index, finding, &rows);
        rows += '}';
      }
    }
    // Reports are thinned to each 1024th finding and the last: 3000 dependencies are reported at
    // 1024, 2048 and 3000.
    if (done == of || done % 1024 == 0) tell(progress, "deriving", done, of);
    // explain_findings waits for the chase once the findings are written, so the last finding
    // marks the change of phase, even if the chase has been running on its own thread all along.
    if (done == of) tell(progress, "chasing", 0, 0);
  };
  Explanation found;
  if (const char* message =
          explain_findings(options, &input, &output, &found, examined)) {
    result.message = message;
    return result;
  }
  // A null join tells the summary that no chase was asked for; explain_findings sets join_asked
  // from json or lossless before it starts one.
  append_findings_summary(input, found.preserved, found.total, rows,
                          found.join_asked ? &found.join : nullptr, limits,
                          &result.summary);
  format_tableau_text(input, found.join.tableau, &result.tableau);
  result.output = std::move(output.text);
  return result;
}

// Uses the same explain_design as run_explain, with a buffer in place of standard output. The
// notes and the verdict are written straight into the result, and there is no summary, hence no
// limits.
DesignedBytes design_bytes(std::string_view bytes,
                           const ExplainOptions& options,
                           const ExplainProgress& progress) {
  DesignedBytes result;
  ExplainInput input;
  if (!read_bytes(bytes, "designing", progress, &input, &result.message)) {
    return result;
  }
  TextOutput output;
  if (const char* message = internal::explain_design(
          options, input, &output, &result.notes, &result.all_preserved)) {
    result.message = message;
    return result;
  }
  result.output = std::move(output.text);
  return result;
}

RepairedBytes repair_bytes(std::string_view bytes,
                           const ExplainOptions& options,
                           const SummaryLimits& limits,
                           const ExplainProgress& progress) {
  RepairedBytes result;
  ExplainInput input;
  if (!read_bytes(bytes, "repairing", progress, &input, &result.message)) {
    return result;
  }
  TextOutput repaired;
  Repair plan;
  if (const char* message =
          explain_repair(input, options.threads, &repaired, &plan)) {
    result.message = message;
    return result;
  }
  // The plan was filled by the call that wrote the repaired text, so the summary describes that
  // very repair.
  append_repair_summary(input, plan, limits, &result.summary);
  result.repaired = std::move(repaired.text);
  return result;
}

FormsOfBytes forms_of_bytes(std::string_view bytes,
                            const ExplainProgress& progress) {
  FormsOfBytes result;
  ExplainInput input;
  if (!read_bytes(bytes, "forms", progress, &input, &result.message)) {
    return result;
  }
  // Keys and forms need only the components and the list, so no preservation analysis is run and
  // no options are taken.
  const FormsFinding forms =
      find_forms(input.schema.decomposition, input.schema.dependencies);
  append_forms_summary(forms, input, &result.summary);
  return result;
}

TextbookOfBytes textbook_of_bytes(std::string_view bytes,
                                  const ExplainOptions& options,
                                  const SummaryLimits& limits,
                                  const ExplainProgress& progress) {
  TextbookOfBytes result;
  ExplainInput input;
  if (!read_bytes(bytes, "textbook", progress, &input, &result.message)) {
    return result;
  }
  TextbookFinding found;
  // Must come before find_textbook, which takes closure_asked and closure_of from found and may
  // read the schema from several threads. A name new to the input also has to be in the table
  // before the summary is written from it.
  if (const char* message = intern_closure_names(options, &input, &found)) {
    result.message = message;
    return result;
  }
  find_textbook(options, input.schema, &found);
  if (found.cover_asked) {
    // The cover's lines are given in full; the limits go only to the summary.
    append_cover_lines(input.schema.names, found.cover, &result.cover);
  }
  append_textbook_summary(input, found, limits, &result.summary);
  return result;
}

EquivalenceOfBytes equivalence_of_bytes(std::string_view bytes,
                                        std::string_view other,
                                        const ExplainOptions& options,
                                        const SummaryLimits& limits,
                                        const ExplainProgress& progress) {
  EquivalenceOfBytes result;
  ExplainInput first;
  ExplainInput second;
  // The second list is not read when the first fails, so the message is that of the first list in
  // trouble.
  if (!read_bytes(bytes, "comparing", progress, &first, &result.message) ||
      !read_bytes(other, "comparing", progress, &second, &result.message)) {
    return result;
  }
  Equivalence found;
  TextOutput output;
  // One message carries both steps: the writer runs only after a comparison without trouble, so it
  // never sees an unfinished result.
  const char* message = compare_inputs(&first, &second, &found);
  if (message == nullptr) {
    message = write_equivalence(options.json, first, second, found, &output);
  }
  if (message != nullptr) {
    result.message = message;
    return result;
  }
  append_equivalence_summary(first, second, found, limits, &result.summary);
  result.output = std::move(output.text);
  return result;
}

}  // namespace fdpreserve
