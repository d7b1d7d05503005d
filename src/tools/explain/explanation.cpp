// explanation.cpp: the findings and the repair, from the analysis to a
// TextOutput.
#include "tools/explain/explanation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/name_lists.h"
#include "tools/common/messages.h"
#include "tools/explain/json_writer.h"
#include "tools/explain/text_writer.h"

namespace {

AnalysisOptions analysis_options(std::size_t threads) {
  AnalysisOptions options;
  options.threads = threads;
  return options;
}

// Appends a line as read, or, when the reader would not give back the same
// sets for it followed by a line feed (it ends in a carriage return, which
// only a last line without a line feed can), the same sets written anew.
void append_line(std::string_view line, const std::string& rewritten,
                 std::string* out) {
  if (!line.empty() && line.back() == '\r') {
    *out += rewritten;
  } else {
    *out += line;
  }
  *out += '\n';
}

}  // namespace

const char* explain(const ExplainOptions& options, std::size_t threads,
                    ExplainInput* input, TextOutput* output, Explanation* found,
                    const FindingSink& examined) {
  const DependencyList& list = input->schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(input->schema.decomposition, list,
                    analysis_options(threads));
  // When the lines were not kept, only the lost dependencies are shown:
  // they are found first, on as many threads as asked, and their lines
  // read again.
  std::vector<std::size_t> shown;
  const bool all_shown = input->complete;
  if (!all_shown) {
    shown = analysis.lost();
    // Read again even when none is lost: the answer waits for that read.
    const char* message = fetch_lines(shown, input);
    if (message != nullptr) return message;
  }
  const std::size_t shown_count = all_shown ? total : shown.size();
  std::unique_ptr<FindingsWriter> writer;
  if (options.json) {
    writer = std::make_unique<JsonWriter>();
  } else {
    writer = std::make_unique<TextWriter>(options.why);
  }
  writer->begin(&output->text);
  std::size_t preserved = total - shown_count;
  for (std::size_t k = 0; k < shown_count; ++k) {
    const std::size_t i = all_shown ? k : shown[k];
    const bool derive = options.why || options.json;
    // The lines read again are those of dependencies already found lost.
    Finding finding = all_shown ? examine(&analysis, list, i, derive)
                                : lost_finding(&analysis, list, i);
    if (finding.preserved) ++preserved;
    writer->dependency(*input, i, finding, &output->text);
    if (!output->drain_when_full()) return kOutputNotWritten;
    if (examined) examined(i, finding, k + 1, shown_count);
  }
  found->join_asked = options.json || options.lossless;
  if (found->join_asked) {
    found->join.join = chase_lossless_join(input->schema.decomposition, list,
                                           &found->join.tableau);
  }
  FormsFinding forms;
  if (options.normal_forms) {
    forms = find_forms(input->schema.decomposition, list);
  }
  writer->end(*input, found->join_asked ? &found->join : nullptr,
              options.normal_forms ? &forms : nullptr, preserved, total,
              &output->text);
  if (!output->finish()) return kOutputNotWritten;
  found->preserved = preserved;
  found->total = total;
  return nullptr;
}

const char* repair(const ExplainInput& input, std::size_t threads,
                   TextOutput* output, Repair* plan) {
  const SchemaInput& schema = input.schema;
  const AttributeNames& names = schema.names;
  const DependencyList& list = schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(schema.decomposition, list, analysis_options(threads));
  *plan = plan_repair(&analysis, list, analysis.lost());

  std::string* out = &output->text;
  std::string rewritten;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    rewritten.clear();
    append_name_list(names, ids_of(component_at(schema.decomposition, c)), true,
                     &rewritten);
    append_line(component_text(input, c), rewritten, out);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  for (const std::vector<AttributeId>& component : plan->components) {
    append_name_list(names, component, true, out);
    *out += '\n';
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  *out += '\n';
  for (std::size_t i = 0; i < total; ++i) {
    const Dependency d = dependency_at(list, i);
    rewritten.clear();
    append_name_list(names, ids_of(d.left), false, &rewritten);
    rewritten += "->";
    append_name_list(names, ids_of(d.right), true, &rewritten);
    append_line(dependency_text(input, i), rewritten, out);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  if (!output->finish()) return kOutputNotWritten;
  return nullptr;
}
