// json_writer.h: the companion's JSON document: every dependency with its
// line number, text, sides, verdict, and either its derivation or its
// reached and missing names; the lossless-join answer; the counts. Names
// are JSON strings as json_text.h makes them.
#ifndef FDPRESERVE_EXPLAIN_JSON_WRITER_H_
#define FDPRESERVE_EXPLAIN_JSON_WRITER_H_

#include <string>
#include <vector>

#include "explain/output/findings_writer.h"
#include "explain/output/name_format.h"
#include "fdpreserve/attribute_names.h"
#include "fdpreserve/schema.h"

namespace fdpreserve::internal {

// Appends the names of `ids` as a JSON list of strings, sorted byte by
// byte (by `order` when not null).
void append_json_names(const AttributeNames& names,
                       const std::vector<AttributeId>& ids, std::string* out,
                       const NameOrder* order = nullptr);

// Appends the members of the normal forms, each line indented and ended
// by a comma: "schema_keys" (and "schema_keys_complete": false when the
// list is cut short), and "components", each with its line, names, keys,
// form and certificates.
void append_json_forms(const ExplainInput& input, const FormsFinding& found,
                       std::string* out);

class JsonWriter : public FindingsWriter {
 public:
  // A writer that goes on after `written` dependencies another wrote. With
  // `order`, which must outlive the writer, names sort by it.
  explicit JsonWriter(std::size_t written = 0, const NameOrder* order = nullptr)
      : written_(written), order_(order) {}

  void begin(std::string* out) override;
  void dependency(const ExplainInput& input, std::size_t index,
                  const Finding& finding, std::string* out) override;
  // `join` must not be null: the document always answers it.
  void end(const ExplainInput& input, const JoinFinding* join,
           const FormsFinding* forms, std::size_t preserved, std::size_t total,
           std::string* out) override;

 private:
  std::size_t written_ = 0;  // dependencies written so far
  const NameOrder* order_;
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_JSON_WRITER_H_
