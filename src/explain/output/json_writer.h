// json_writer.h: the companion's JSON document: every dependency with its
// line number, text, sides, verdict, and either its derivation or its
// reached and missing names (and, when asked, its counterexample); the
// lossless-join answer; the forms and projections, the closure and the
// cover when asked; the counts. Names are JSON strings as json_text.h
// makes them.
#ifndef FDPRESERVE_EXPLAIN_JSON_WRITER_H_
#define FDPRESERVE_EXPLAIN_JSON_WRITER_H_

#include <string>
#include <vector>

#include "explain/output/findings_writer.h"
#include "explain/output/name_format.h"
#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"
#include "fdpreserve/textbook.h"

namespace fdpreserve::internal {

// Appends the names of `ids` as a JSON list of strings, sorted byte by
// byte (by `order` when not null).
void append_json_names(const AttributeNames& names,
                       const std::vector<AttributeId>& ids, std::string* out,
                       const NameOrder* order = nullptr);

// Appends the members of the normal forms and the projections, each line
// indented and ended by a comma: with `forms`, "schema_keys" (and
// "schema_keys_complete": false when the list is cut short); and
// "components", each with its line and names, with `forms` its keys, form
// and certificates, with `projections` (one for each component) its
// projection.
void append_json_forms(const ExplainInput& input, const FormsFinding* forms,
                       const std::vector<Projection>* projections,
                       std::string* out);

class JsonWriter : public FindingsWriter {
 public:
  // A writer that goes on after `written` dependencies another wrote. With
  // `order`, which must outlive the writer, names sort by it. With
  // `counterexamples`, each lost dependency has its counterexample.
  explicit JsonWriter(std::size_t written = 0, const NameOrder* order = nullptr,
                      bool counterexamples = false)
      : written_(written), order_(order), counterexamples_(counterexamples) {}

  void begin(std::string* out) override;
  void dependency(const ExplainInput& input, std::size_t index,
                  const Finding& finding, std::string* out) override;
  // `join` must not be null: the document always answers it.
  void end(const ExplainInput& input, const JoinFinding* join,
           const FormsFinding* forms, const TextbookFinding* textbook,
           std::size_t preserved, std::size_t total, std::string* out) override;

 private:
  std::size_t written_ = 0;  // dependencies written so far
  const NameOrder* order_;
  bool counterexamples_;
  // The columns of a counterexample, made at the first: every name of the
  // input in name order; and a flag for each.
  bool columns_made_ = false;
  std::vector<AttributeId> columns_;
  std::vector<char> in_reached_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_JSON_WRITER_H_
