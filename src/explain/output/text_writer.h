// text_writer.h: the companion's text, a line per dependency shown:
//   LINE<TAB>TEXT<TAB>reached: Z<TAB>missing: M
//   LINE<TAB>TEXT<TAB>derivation: line L {R} adds N, then ...
// (each lost one followed by its counterexample when asked, see
// textbook_text.h), then "preserved: P of T" and, when asked, the
// lossless-join answer:
//   lossless: yes, by the row of line L {R}
// or
//   lossless: no
//   tableau:<TAB>NAME<TAB>NAME...
//   line L<TAB>SYMBOL<TAB>SYMBOL...
// the forms, and the textbook answers (textbook_text.h).
#ifndef FDPRESERVE_EXPLAIN_TEXT_WRITER_H_
#define FDPRESERVE_EXPLAIN_TEXT_WRITER_H_

#include <functional>
#include <vector>

#include "explain/output/findings_writer.h"
#include "explain/output/name_format.h"

namespace fdpreserve::internal {

// Appends the tableau lines above ("tableau:" and a line per row) of a
// final tableau of `input`'s chase.
// With `row_written`, called after each row, the rows stop once it gives
// false.
void format_tableau_text(const ExplainInput& input, const JoinTableau& tableau,
                         std::string* out,
                         const std::function<bool()>& row_written = nullptr);

class TextWriter : public FindingsWriter {
 public:
  // Shows preserved dependencies too when `why` is set, and a lost one's
  // counterexample with `counterexamples`. With `order`, which must
  // outlive the writer, names sort by it.
  TextWriter(bool why, bool counterexamples, const NameOrder* order = nullptr)
      : why_(why), counterexamples_(counterexamples), order_(order) {}

  void begin(std::string* out) override;
  void dependency(const ExplainInput& input, std::size_t index,
                  const Finding& finding, std::string* out) override;
  void end(const ExplainInput& input, const JoinFinding* join,
           const FormsFinding* forms, const TextbookFinding* textbook,
           std::size_t preserved, std::size_t total, std::string* out) override;

 private:
  // Appends the names of `ids` sorted and joined.
  void names(const ExplainInput& input, const std::vector<AttributeId>& ids,
             std::string* out) const;

  bool why_;
  bool counterexamples_;
  const NameOrder* order_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXT_WRITER_H_
