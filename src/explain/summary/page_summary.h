// page_summary.h: the summaries the page draws of the runs on bytes:
// UTF-8 JSON documents that hold at most SummaryLimits of each list and
// say how long each list is in all.
#ifndef FDPRESERVE_EXPLAIN_PAGE_SUMMARY_H_
#define FDPRESERVE_EXPLAIN_PAGE_SUMMARY_H_

#include <cstddef>
#include <string>

#include "explain/findings/findings.h"
#include "explain/findings/forms.h"
#include "explain/input/explain_input.h"
#include "fdpreserve/explain.h"
#include "fdpreserve/repair.h"

namespace fdpreserve::internal {

// The findings: the verdict, the counts, the first components, `rows` (the
// first findings as the JSON document writes them, each after a comma but
// the first) and, when not null, the join's answer and the first rows and
// columns of its final tableau.
void append_findings_summary(const ExplainInput& input, std::size_t preserved,
                             std::size_t total, const std::string& rows,
                             const JoinFinding* join,
                             const SummaryLimits& limits, std::string* out);

// The components a repair adds, and how many lost dependencies it leaves.
void append_repair_summary(const ExplainInput& input, const Repair& plan,
                           const SummaryLimits& limits, std::string* out);

// The keys and forms of `--json --normal-forms`, in one object.
void append_forms_summary(const FormsFinding& forms, const ExplainInput& input,
                          std::string* out);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_PAGE_SUMMARY_H_
