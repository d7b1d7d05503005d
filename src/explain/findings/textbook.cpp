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
  // The cover, the projections and the closure are jobs of their own,
  // the longest first: they only read the lists, and each writes its own
  // answer. The projections are one job, all on one index of the list, so
  // that what they hold does not grow with the threads.
  run_jobs(3, thread_count(options.threads), [&](std::size_t k) {
    if (k == 0) {
      if (options.cover) found->cover = minimal_cover(list);
    } else if (k == 1) {
      if (options.project) {
        std::vector<std::vector<AttributeId>> relations;
        relations.reserve(component_count(decomposition));
        for (std::size_t c = 0; c < component_count(decomposition); ++c) {
          relations.push_back(ids_of(component_at(decomposition, c)));
        }
        found->projections = projections(relations, list);
      }
    } else if (found->closure_asked) {
      const std::vector<AttributeId>& of = found->closure_of;
      found->closure = closure_steps({of.data(), of.data() + of.size()}, list);
    }
  });
}

}  // namespace fdpreserve::internal
