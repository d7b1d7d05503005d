// write_findings.h: the last step of a findings run: each dependency shown
// examined and written, in input order, then the counts, the join's
// answer and the forms.
#ifndef FDPRESERVE_EXPLAIN_WRITE_FINDINGS_H_
#define FDPRESERVE_EXPLAIN_WRITE_FINDINGS_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "explain/findings/findings.h"
#include "explain/findings/forms.h"
#include "explain/findings/textbook.h"
#include "explain/input/explain_input.h"
#include "explain/output/findings_writer.h"
#include "explain/output/name_format.h"
#include "explain/output/text_output.h"
#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/explain.h"

namespace fdpreserve::internal {

// Told of each dependency examined, once it is written: its index, what
// was found, and how many of how many have been examined so far.
using FindingSink = std::function<void(std::size_t index, const Finding&,
                                       std::size_t done, std::size_t of)>;

class FindingsWrite {
 public:
  // Writes the findings of `input`'s dependencies `shown` (ascending, each
  // found lost already), or of every one when `shown` is null, to
  // *output; all must outlive it. Puts the names in order first when
  // enough sets are shown to pay for it, and begins the output.
  FindingsWrite(const ExplainOptions& options, const ExplainInput& input,
                const std::vector<std::size_t>* shown, TextOutput* output);

  // Examines each dependency shown with `analysis` and writes it out,
  // telling `examined` of each when it is set. With no one to tell and
  // enough of them, they are examined on several threads in blocks, each
  // with a helper of `analysis`. False when the output could not be
  // written.
  bool findings(Analysis* analysis, const FindingSink& examined);

  // Writes the counts, and the join's answer, the forms and the textbook
  // answers when not null, and drains what is left; false when the output
  // could not be written.
  bool end(const JoinFinding* join, const FormsFinding* forms,
           const TextbookFinding* textbook);

  std::size_t preserved() const { return preserved_; }
  std::size_t total() const { return total_; }

 private:
  const ExplainOptions& options_;
  const ExplainInput& input_;
  const std::vector<std::size_t>* shown_;
  TextOutput* output_;
  std::size_t total_;
  std::size_t shown_count_;
  std::size_t preserved_;
  std::unique_ptr<NameOrder> order_;
  std::unique_ptr<FindingsWriter> writer_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_WRITE_FINDINGS_H_
