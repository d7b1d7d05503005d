// textbook.cpp: asking the analysis's textbook door what the options ask,
// each answer on a thread of its own.
#include "explain/findings/textbook.h"

#include "explain/input/name_argument.h"
#include "fdpreserve/messages.h"
#include "fdpreserve/parallel_jobs.h"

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
  const Decomposition& decomposition = schema.decomposition;
  found->cover_asked = options.cover;
  found->projections_asked = options.project;
  const std::size_t components =
      options.project ? component_count(decomposition) : 0;
  found->projections.resize(components);
  // Each answer is a job of its own, the cover (the longest of one list)
  // first, then the closure and each component's projection: they only
  // read the lists, and each writes its own answer.
  run_jobs(2 + components, thread_count(options.threads), [&](std::size_t k) {
    if (k == 0) {
      if (options.cover) found->cover = minimal_cover(list);
    } else if (k == 1) {
      if (found->closure_asked) {
        const std::vector<AttributeId>& of = found->closure_of;
        found->closure =
            closure_steps({of.data(), of.data() + of.size()}, list);
      }
    } else {
      const std::size_t c = k - 2;
      found->projections[c] =
          projection(ids_of(component_at(decomposition, c)), list);
    }
  });
}

}  // namespace fdpreserve::internal
