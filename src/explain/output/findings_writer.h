// findings_writer.h: the shape shared by the companion's two outputs, the
// text and the JSON document, and the one a run's options ask for.
//
// A run hands the writer the findings in order: begin(), then dependency()
// for each dependency examined (for a plain text of a large file, only the
// lost ones), then end(). Each appends its bytes to *out, which the run
// writes out as it grows.
#ifndef FDPRESERVE_EXPLAIN_FINDINGS_WRITER_H_
#define FDPRESERVE_EXPLAIN_FINDINGS_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>

#include "explain/findings/findings.h"
#include "explain/findings/forms.h"
#include "explain/findings/textbook.h"
#include "explain/input/explain_input.h"
#include "explain/output/name_format.h"
#include "explain/output/text_output.h"
#include "fdpreserve/explain.h"

namespace fdpreserve::internal {

class FindingsWriter {
 public:
  virtual ~FindingsWriter() = default;

  virtual void begin(std::string* out) = 0;
  // Dependency `index` of `input` and what was found of it.
  virtual void dependency(const ExplainInput& input, std::size_t index,
                          const Finding& finding, std::string* out) = 0;
  // The counts, and the join's answer, the normal forms and the textbook
  // answers (the projections, the closure, the cover) when they were asked
  // (else null).
  virtual void end(const ExplainInput& input, const JoinFinding* join,
                   const FormsFinding* forms, const TextbookFinding* textbook,
                   std::size_t preserved, std::size_t total,
                   std::string* out) = 0;

  // The output *out of end() is the text of, so that a long answer (the
  // final tableau, rows times columns) is written out row by row as it is
  // made rather than held whole; without it, it stays in *out.
  void stream_to(TextOutput* output) { stream_ = output; }
  // True when writing out a long answer failed; end() stopped it then.
  bool stream_failed() const { return stream_failed_; }

 protected:
  // After a row of a long answer: writes out what is full; false once that
  // failed, when the answer stops.
  bool row_written() {
    if (!stream_failed_ && stream_ != nullptr && !stream_->drain_when_full()) {
      stream_failed_ = true;
    }
    return !stream_failed_;
  }

 private:
  TextOutput* stream_ = nullptr;
  bool stream_failed_ = false;
};

// The JSON writer with `options.json`, else the text; it goes on after
// `written` dependencies another wrote. With `order`, which must outlive
// the writer, names sort by it.
std::unique_ptr<FindingsWriter> make_findings_writer(
    const ExplainOptions& options, std::size_t written, const NameOrder* order);

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_FINDINGS_WRITER_H_
