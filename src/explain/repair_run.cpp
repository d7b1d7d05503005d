// repair_run.cpp: the repair run: the analysis, the plan of new
// components, and the input written again with them.
#include <string>
#include <string_view>
#include <vector>

#include "explain/run_internal.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/name_lists.h"

namespace fdpreserve::internal {

namespace {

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

const char* explain_repair(const ExplainInput& input, std::size_t threads,
                           TextOutput* output, Repair* plan) {
  const SchemaInput& schema = input.schema;
  const AttributeNames& names = schema.names;
  const DependencyList& list = schema.dependencies;
  const std::size_t total = dependency_count(list);
  AnalysisOptions options;
  options.threads = threads;
  Analysis analysis(schema.decomposition, list, options);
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

}  // namespace fdpreserve::internal
