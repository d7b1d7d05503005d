// page_analysis.h: everything the page shows of one input, from the
// companion's own runs on bytes (fdpreserve/explain.h).
//
// In: the input's bytes, read exactly as fdpreserve reads a file of them.
// Out: the companion's JSON document (the bytes `fdpreserve-explain --json`
// writes) and the final tableau of the chase as text; apart, since it
// takes longer and is shown later, the repaired input (the bytes of
// `--repair`), the minimal cover and each component's projection
// (`--cover --project`) and the keys and normal forms of `--normal-forms`;
// and, asked on their own, a closure with its steps (`--closure NAMES`),
// the comparison with another list (`--equivalent`) and a decomposition
// designed for every name (`--synthesize`, `--bcnf`). Each of these comes
// with a summary for drawing (see the door); a design comes with its JSON
// document. And apart from any input, an exercise made up (`--exercise`)
// with its answer key. Nothing runs on a thread of its own.
// Memory running out gives back the companion's message, as does any other
// trouble.
#ifndef FDPRESERVE_WEB_PAGE_ANALYSIS_H_
#define FDPRESERVE_WEB_PAGE_ANALYSIS_H_

#include <string>
#include <string_view>

#include "fdpreserve/explain.h"

namespace fdpreserve::internal {

// The findings with --json, `output` holding the document.
ExplainedBytes analyse_page_input(std::string_view bytes,
                                  const SummaryLimits& limits,
                                  const ExplainProgress& progress);

FormsOfBytes forms_page_input(std::string_view bytes,
                              const ExplainProgress& progress);

RepairedBytes repair_page_input(std::string_view bytes,
                                const SummaryLimits& limits,
                                const ExplainProgress& progress);

// The cover and the projections.
TextbookOfBytes textbook_page_input(std::string_view bytes,
                                    const SummaryLimits& limits,
                                    const ExplainProgress& progress);

// The closure of `names`, written as a component line writes them.
TextbookOfBytes closure_page_input(std::string_view bytes, const char* names,
                                   const SummaryLimits& limits,
                                   const ExplainProgress& progress);

// The comparison of the dependency lists of `bytes` and `other`.
EquivalenceOfBytes compare_page_input(std::string_view bytes,
                                      std::string_view other,
                                      const SummaryLimits& limits,
                                      const ExplainProgress& progress);

// A designed decomposition: the bytes `fdpreserve-explain --synthesize`
// (or `--bcnf`) writes, the document they write with `--json`, the notes
// of the dependencies it does not preserve, and whether it preserves
// every one.
struct DesignedPageInput {
  std::string message;  // the message of the trouble met, or empty
  std::string designed;
  std::string json;
  std::string notes;
  bool all_preserved = false;
};

// The 3NF synthesis, or with `bcnf` the BCNF decomposition.
DesignedPageInput design_page_input(std::string_view bytes, bool bcnf,
                                    const ExplainProgress& progress);

// The input `fdpreserve-explain --exercise ASKED` writes, and the answer
// key of --json with it.
ExerciseBytes exercise_page_input(const char* asked);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_WEB_PAGE_ANALYSIS_H_
