// text_writer.h: the companion's text, a line per dependency shown:
//   LINE<TAB>TEXT<TAB>reached: Z<TAB>missing: M
//   LINE<TAB>TEXT<TAB>derivation: line L {R} adds N, then ...
// then "preserved: P of T" and, when asked, the lossless-join answer:
//   lossless: yes, by the row of line L {R}
// or
//   lossless: no
//   tableau:<TAB>NAME<TAB>NAME...
//   line L<TAB>SYMBOL<TAB>SYMBOL...
#ifndef FDPRESERVE_EXPLAIN_TEXT_WRITER_H_
#define FDPRESERVE_EXPLAIN_TEXT_WRITER_H_

#include <vector>

#include "explain/output/findings_writer.h"
#include "explain/output/name_format.h"

namespace fdpreserve::internal {

// Appends the tableau lines above ("tableau:" and a line per row) of a
// final tableau of `input`'s chase.
void format_tableau_text(const ExplainInput& input, const JoinTableau& tableau,
                         std::string* out);

class TextWriter : public FindingsWriter {
 public:
  // Shows preserved dependencies too when `why` is set. With `order`, which
  // must outlive the writer, names sort by it.
  explicit TextWriter(bool why, const NameOrder* order = nullptr)
      : why_(why), order_(order) {}

  void begin(std::string* out) override;
  void dependency(const ExplainInput& input, std::size_t index,
                  const Finding& finding, std::string* out) override;
  void end(const ExplainInput& input, const JoinFinding* join,
           const FormsFinding* forms, std::size_t preserved, std::size_t total,
           std::string* out) override;

 private:
  // Appends the names of `ids` sorted and joined.
  void names(const ExplainInput& input, const std::vector<AttributeId>& ids,
             std::string* out) const;

  bool why_;
  const NameOrder* order_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXT_WRITER_H_
