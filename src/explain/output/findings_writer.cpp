// findings_writer.cpp: the writer of a run's options.
#include "explain/output/findings_writer.h"

#include "explain/output/json_writer.h"
#include "explain/output/text_writer.h"

namespace fdpreserve::internal {

// The choice rests on options.json alone: only the JSON writer receives the count already written,
// and only the text writer receives options.why, so that option changes nothing here once json is
// set.
std::unique_ptr<FindingsWriter> make_findings_writer(
    const ExplainOptions& options, std::size_t written,
    const NameOrder* order) {
  if (options.json) {
    return std::make_unique<JsonWriter>(written, order,
                                        options.counterexamples);
  }
  return std::make_unique<TextWriter>(options.why, options.counterexamples,
                                      order);
}

}  // namespace fdpreserve::internal
