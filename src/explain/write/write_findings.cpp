// write_findings.cpp: the findings, one at a time or in blocks, to a
// TextOutput.
#include "explain/write/write_findings.h"

#include "explain/write/findings_blocks.h"

namespace fdpreserve::internal {

FindingsWrite::FindingsWrite(const ExplainOptions& options,
                             const ExplainInput& input,
                             const std::vector<std::size_t>* shown,
                             TextOutput* output)
    : options_(options),
      input_(input),
      shown_(shown),
      output_(output),
      total_(dependency_count(input.schema.dependencies)),
      shown_count_(shown != nullptr ? shown->size() : total_),
      preserved_(total_ - shown_count_) {
  // Every name set of every dependency is shown, or of enough of them to
  // pay for it, or every name for each lost one (a counterexample in the
  // JSON document): the names are put in order once.
  const bool all_shown = shown == nullptr;
  if ((all_shown && (options.why || options.json) && total_ > 0) ||
      (shown_count_ > 0 && shown_count_ * 32 >= input.schema.names.count()) ||
      (options.json && options.counterexamples && shown_count_ > 0)) {
    order_ = std::make_unique<NameOrder>(
        input.schema.names, input.schema.decomposition, options.json);
  }
  writer_ = make_findings_writer(options, 0, order_.get());
  writer_->begin(&output->text);
}

bool FindingsWrite::findings(Analysis* analysis, const FindingSink& examined) {
  const DependencyList& list = input_.schema.dependencies;
  const bool all_shown = shown_ == nullptr;
  // No one to tell of each finding as it goes, and enough of them (every
  // dependency, or the lost ones, each of which costs a search of Z): the
  // findings are examined on several threads, written out in order.
  const std::size_t helpers = analysis->worthwhile_threads(options_.threads);
  const bool in_blocks = !examined && helpers > 1 &&
                         (all_shown ? total_ >= 2 * kFindingsBlock
                                    : shown_count_ >= 2 * kLostBlock);
  if (in_blocks) {
    std::vector<Analysis> analyses = analysis->helpers(helpers);
    if (!examine_in_blocks(options_, input_, shown_, order_.get(), &analyses,
                           output_, &preserved_)) {
      return false;
    }
    // Ends what the blocks began.
    writer_ = make_findings_writer(options_, shown_count_, order_.get());
    return true;
  }
  const bool derive = options_.why || options_.json;
  for (std::size_t k = 0; k < shown_count_; ++k) {
    const std::size_t i = all_shown ? k : (*shown_)[k];
    // The lines read again are those of dependencies already found lost.
    Finding finding = all_shown ? examine(analysis, list, i, derive)
                                : lost_finding(analysis, list, i);
    if (finding.preserved) ++preserved_;
    writer_->dependency(input_, i, finding, &output_->text);
    if (!output_->drain_when_full()) return false;
    if (examined) examined(i, finding, k + 1, shown_count_);
  }
  return true;
}

bool FindingsWrite::end(const JoinFinding* join, const FormsFinding* forms,
                        const TextbookFinding* textbook) {
  writer_->stream_to(output_);
  writer_->end(input_, join, forms, textbook, preserved_, total_,
               &output_->text);
  return !writer_->stream_failed() && output_->finish();
}

}  // namespace fdpreserve::internal
