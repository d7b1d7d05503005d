// textbook.cpp: asking the analysis's textbook door what the options ask.
#include "explain/findings/textbook.h"

#include "explain/input/name_argument.h"
#include "fdpreserve/messages.h"

namespace fdpreserve::internal {

const char* intern_closure_names(const ExplainOptions& options,
                                 ExplainInput* input, TextbookFinding* found) {
  if (options.closure == nullptr) return nullptr;
  found->closure_asked = true;
  if (!intern_name_list(options.closure, &input->schema.names,
                        &found->closure_of)) {
    return kOutOfMemory;
  }
  return nullptr;
}

void find_textbook(const ExplainOptions& options, const SchemaInput& schema,
                   TextbookFinding* found) {
  const DependencyList& list = schema.dependencies;
  if (found->closure_asked) {
    const std::vector<AttributeId>& of = found->closure_of;
    found->closure = closure_steps({of.data(), of.data() + of.size()}, list);
  }
  found->cover_asked = options.cover;
  if (options.cover) found->cover = minimal_cover(list);
  found->projections_asked = options.project;
  if (options.project) {
    const Decomposition& decomposition = schema.decomposition;
    for (std::size_t c = 0; c < component_count(decomposition); ++c) {
      found->projections.push_back(
          projection(ids_of(component_at(decomposition, c)), list));
    }
  }
}

}  // namespace fdpreserve::internal
