// repair_run.cpp: the repair run: the analysis, the plan of new
// components, and the input written again with them.
#include <vector>

#include "explain/run_internal.h"
#include "explain/write/input_lines.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/messages.h"

namespace fdpreserve::internal {

// Analyses the decomposition, plans components for the lost dependencies, and writes the existing
// components, then the new ones, then the dependency lines. The plan is stored before any output,
// so it is set even when writing fails.
const char* explain_repair(const ExplainInput& input, std::size_t threads,
                           TextOutput* output, Repair* plan) {
  const SchemaInput& schema = input.schema;
  AnalysisOptions options;
  options.threads = threads;
  Analysis analysis(schema.decomposition, schema.dependencies, options);
  *plan = plan_repair(&analysis, schema.dependencies, analysis.lost());

  std::string* out = &output->text;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    append_component_line(input, c, out);
    // Draining is tried after each component, so a failed write ends the run at once with its
    // message instead of formatting the rest.
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  for (const std::vector<AttributeId>& component : plan->components) {
    append_new_component(input, component, out);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  if (!write_dependency_lines(input, output)) return kOutputNotWritten;
  return nullptr;
}

}  // namespace fdpreserve::internal
